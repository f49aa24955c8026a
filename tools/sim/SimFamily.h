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

// A simulated logger as the pseudo-terminal serves it: the logger's end of
// the line, and every command it has received so far (for --log).
struct SimulatedLogger {
    std::unique_ptr<cDeviceSide> device;
    std::function<std::vector<QByteArray>()> commands;
};

struct SimFamily {
    QString name;    // as typed after revode-sim: "kvr410"
    QString summary; // one line for the overview
    QString help;    // the family's options, printed by --help
    // Builds the logger from the family's options; nullopt with the reason in
    // `error` when an option is wrong.
    std::function<std::optional<SimulatedLogger>(const QStringList& args, QString& error)> make;
};

// Every family, in the order the overview lists them.
const std::vector<SimFamily>& SimFamilies();
// The family of that name (any case); nullptr when there is none.
const SimFamily* FindSimFamily(const QString& name);

} // namespace sim
