// revode-cli settings [--ini PATH]: the settings as the program reads them.
#include "CliArgs.h"
#include "CliCommand.h"

#include "common/FileNameCodec.h"
#include "settings/cAppSettings.h"

#include <QFile>

namespace {

// Command name for usage messages.
const QString Name = QStringLiteral("settings");

int RunSettings(const QStringList& args) {
    cli::CliArgs parsed({"--ini"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (!parsed.Positionals().isEmpty())
        return cli::UsageError(
            Name, QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first()));
    const QString ini = parsed.Value(QStringLiteral("--ini"));
    // Only an explicit --ini is checked. IsRegularFile refuses directories and missing paths, and
    // opening the file proves it can be read; the QFile closes when this block ends.
    if (parsed.Has(QStringLiteral("--ini"))) {
        // A missing file would silently give the defaults: say so instead.
        QFile file;
        if (!IsRegularFile(ini) || !OpenFileForReading(file, ini))
            return cli::InputError(QStringLiteral("cannot read the settings file %1").arg(ini));
    }
    // Without --ini the empty path is passed to ToolPaths; the listing is printed line by line and
    // nothing is written.
    const cAppSettings settings(cAppSettings::ToolPaths(ini));
    for (const QString& line : settings.Listing())
        cli::Out(line);
    return cli::ExitOk;
}

const cli::CliCommand
    command("settings", "print the settings as the program reads them",
            "Usage: revode-cli settings [--ini PATH]\n"
            "\n"
            "Prints one Key=Value line per setting, in the order the program writes\n"
            "them back to defaults.ini (section names are not printed; the four\n"
            "KVR410 and the four KVR420 switches appear twice under the same names),\n"
            "then the keys that are read but never written (DumpRaw, YAxisVisible,\n"
            "VisibleLanguages, KVR4xxKey, PostFIR of the Thermo page, PostFIR of the\n"
            "WD page), then TimeHasMilliseconds, UserFolder and ProgramFolder.\n"
            "Range rules and format checks are applied as at program start.\n"
            "\n"
            "  --ini PATH    read this file as the working defaults.ini; without it the\n"
            "                user's working file is read (or the master file when there\n"
            "                is none yet). Nothing is created, copied or written.\n"
            "\n"
            "Exit status: 0 done, 1 the --ini file cannot be read, 2 bad usage.",
            RunSettings);

} // namespace
