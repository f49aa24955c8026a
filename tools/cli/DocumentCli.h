// Shared parts of the data-file subcommands: the settings the document reads,
// installed for the duration of a command, and the data file it works on.
#pragma once

#include "document/cFile.h"
#include "document/cFileError.h"
#include "settings/cAppSettings.h"

#include <QString>

#include <memory>
#include <optional>

namespace cli {

// The settings of the program (read-only) or of an --ini file, installed as
// the process-wide settings while the object lives.
class ToolSettings {
public:
    ToolSettings() = default;
    ~ToolSettings();
    ToolSettings(const ToolSettings&) = delete;
    ToolSettings& operator=(const ToolSettings&) = delete;

    // False (with a message in Error()) when an --ini file was named but
    // cannot be read: it would silently give the defaults otherwise.
    bool Install(const QString& iniPath, bool iniGiven);
    const QString& Error() const { return error_; }
    const cAppSettings& Get() const { return *settings_; }

private:
    std::unique_ptr<cAppSettings> settings_;
    QString error_;
};

class CliArgs;

// What a data-file command starts with: the settings of --ini (or the
// program's) installed, then the named data file opened.
class DataFileCommand {
public:
    // nullopt when both worked; otherwise the reason has been printed and the
    // value is the exit status to end the command with. An empty path opens
    // nothing and leaves an empty document.
    std::optional<int> Start(const CliArgs& parsed, const QString& path);

    const cAppSettings& Settings() const { return settings_.Get(); }
    cFile& File() { return *file_; }

private:
    ToolSettings settings_;
    std::unique_ptr<cFile> file_; // made once the settings are installed
};

// What is wrong with a file, as "PATH: reason" in the tool's language
// (English), with the same reason the program gives.
QString FileProblem(const cFileError& error);
// Prints the warning of a file that loaded only in part (cut short inside
// its rows) to standard error; nothing for a file that loaded whole.
void WarnIfCutShort(const cFileError& error);

} // namespace cli

// Help text shared by the commands for the --ini option.
#define REVODE_CLI_INI_HELP                                                                        \
    "  --ini PATH    read this file as the working defaults.ini (formulas, channel\n"              \
    "                names, date and time formats); without it the program's own\n"                \
    "                settings are read. Nothing is written back.\n"
