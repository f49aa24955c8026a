// The logger families revode-sim can run: each family names itself, describes
// its options, and builds its simulated logger from them. Adding a family is
// one entry in SimFamilies.cpp and one file with its options, nothing more.
#pragma once

#include "transport/cDeviceSide.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sim {

// A simulated logger as revode-sim serves it, and every command it has
// received so far (for --log). A serial logger is the logger's end of the
// line, served on a pseudo-terminal. A drive logger lives in a folder
// instead: revode-sim prints the folder and runs `serveFolder` (wait up to
// the given milliseconds for the program to write, then act) until stopped.
struct SimulatedLogger {
    SimulatedLogger() = default;
    // A serial logger.
    SimulatedLogger(std::unique_ptr<cDeviceSide> serialDevice,
                    std::function<std::vector<QByteArray>()> received)
        : device(std::move(serialDevice)), commands(std::move(received)) {}

    std::unique_ptr<cDeviceSide> device;
    std::function<std::vector<QByteArray>()> commands;
    QString folder;
    std::function<void(int timeoutMs)> serveFolder;
    std::shared_ptr<void> owner; // keeps what serveFolder works on
};

struct SimFamily {
    QString name;    // as typed after revode-sim: "kvr410"
    QString summary; // one line for the overview
    QString help;    // the family's options, printed by --help
    // Builds the logger from the family's options; nullopt with the reason in
    // `error` when an option is wrong.
    std::function<std::optional<SimulatedLogger>(const QStringList& args, QString& error)> make;
    bool inFolder = false; // a drive logger: lives in a folder, not on a terminal
};

// Every family, in the order the overview lists them.
const std::vector<SimFamily>& SimFamilies();
// The family of that name (any case); nullptr when there is none.
const SimFamily* FindSimFamily(const QString& name);

} // namespace sim
