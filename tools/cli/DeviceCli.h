// What the device commands (status, read, setup, decode) share: their common
// options (--ini, --logger, --port, --device, --serial, --simulate,
// --verbose), the settings installed read-only, the family of --logger, the
// system's ports and USB adapters (or simulated loggers), and the document a
// read-out or a decoded stream goes into.
#pragma once

#include "CliArgs.h"
#include "DeviceFamily.h"
#include "DocumentCli.h"
#include "cConsoleLoggerUi.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class cFile;
class cLoggerDevices;
class cSimulatedLoggers;
class cVirtualTicks;

namespace cli {

class DeviceCommand {
public:
    explicit DeviceCommand(QString name);
    ~DeviceCommand();

    // Parses args (the command's own options besides the common ones; "-o"
    // stands for "--output"), finds the family and installs the settings.
    // nullopt when all of that worked; otherwise the reason has been printed
    // and the value is the exit status.
    std::optional<int> Start(const QStringList& args, QStringList valueOptions, QStringList flags);

    const QString& Name() const { return name_; }
    CliArgs& Args() { return *args_; }
    const DeviceFamily& Family() const { return *family_; }
    const cAppSettings& Settings() const { return settings_.Get(); }
    cConsoleLoggerUi& Ui() { return *ui_; }
    // The system's ports with COMn mapped by the settings' working file and
    // its USB adapters (with --simulate the family's simulated loggers on a
    // bus whose clock runs only when waited on), the port of --port or
    // CommPortName and the USB logger chosen. Made on first use.
    DeviceContext Context();
    // A usage error when the family cannot run this command with the
    // context's options (CheckContext); nullopt when it can.
    std::optional<int> ContextFits(const DeviceContext& context) const;

    // The family's own options of this command that were given.
    FamilyOptionValues FamilyValues() const;

    int Usage(const QString& message) const;
    // A usage error unless no positional argument was given.
    std::optional<int> NoPositionals() const;
    // --offset K: 0 when absent; nullopt (usage error printed in `status`)
    // when it is not one of the family's channel blocks.
    std::optional<int> Offset(int& status);
    // A usage error when one of `options` is given that the family does not
    // take (`taken`), naming those it takes.
    std::optional<int> OnlyTaken(const QStringList& options, const QStringList& taken) const;

private:
    QString name_;
    std::optional<CliArgs> args_;
    const DeviceFamily* family_ = nullptr;
    ToolSettings settings_;
    std::unique_ptr<cConsoleLoggerUi> ui_;
    DeviceChoice device_;
    std::unique_ptr<cVirtualTicks> simulatedClock_;
    std::unique_ptr<cSimulatedLoggers> simulated_;
    std::unique_ptr<cLoggerDevices> devices_;

    std::optional<int> TakeDeviceChoice();
};

// "yyyy-mm-dd" (day count at midnight) or, withMinutes, "yyyy-mm-dd hh:nn";
// nullopt when the text is not such a date.
std::optional<double> ParseDate(const QString& text, bool withMinutes);

// The data file a read-out or decoded stream is saved to: OUT with ".zlv"
// appended unless it contains it, as saving does.
QString DataFilePath(const QString& out);

// Whether a file can be written at path (a temporary name in its folder,
// then renamed).
bool CanWriteFile(const QString& path);

// The document the rows go into: with `append` the data file at path (which
// must exist), else a new document from the family's standard template (an
// empty one when the template is missing). Before any logger is touched it
// checks that the file can be written. nullptr when not (message printed,
// `status` set).
std::unique_ptr<cFile> TargetDocument(const cAppSettings& settings, int loggerType,
                                      const QString& path, bool append, int& status);

// Appends the rows, saves the document under path and prints the number of
// rows added. ExitOk, or ExitBadInput with the reason printed.
int StoreRows(cFile& document, const cReadOut& rows, int loggerType, const QString& path);

} // namespace cli

// Help text shared by the device commands.
#define REVODE_CLI_DEVICE_HELP                                                                     \
    "  --logger FAMILY  the logger family: kvr410, kvr420, hgx57s, duzaz,\n"                       \
    "                   thermo, wd, kvr4xx, vx, hgx3\n"                                            \
    "  --port PORT      the port: \"USB\", \"COMn\" (mapped by [Ports] of the\n"                   \
    "                   settings) or a device path; default CommPortName\n"                        \
    "  --device N       the USB logger (kvr4xx): the Nth one attached, from 1\n"                   \
    "  --serial TYPE    the USB logger (kvr4xx): the first of this type, like\n"                   \
    "                   KVR470; without either the first one attached\n"                           \
    "  --simulate       talk to simulated loggers of the family instead (kvr4xx,\n"                \
    "                   kvr410 on \"USB\"); they answer at once\n"                                 \
    "  --drive PATH     vx: the logger's drive, or a folder standing in for it;\n"                 \
    "                   default the first drive labelled VXRT7X or VXRT7M\n"                       \
    "  --file PATH      hgx3: the data file of the card to read\n"                                 \
    "  --verbose        show the status texts on standard error\n"                                 \
    "  --ini PATH       read this file as the working defaults.ini (language,\n"                   \
    "                   port, [Ports], user folder); nothing is written back\n"
