// revode-cli live --logger FAMILY [--drive PATH]: the logger's live
// readings, as the page's "Read actual values" shows them.
#include "CliCommand.h"
#include "DeviceCli.h"

namespace {

const QString Name = QStringLiteral("live");

int RunLive(const QStringList& args) {
    cli::DeviceCommand command(Name);
    if (const auto failed = command.Start(args, {}, {}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    if (!command.Family().HasLive())
        return command.Usage(
            QStringLiteral("%1 shows no live readings").arg(command.Family().Name()));
    cli::DeviceSession session = command.Session();
    if (const auto failed = command.SessionFits(session))
        return *failed;
    const bool read = command.Family().Live(session);
    command.Ui().PrintMemo();
    return read ? cli::ExitOk : cli::ExitBadInput;
}

const cli::CliCommand
    command("live", "show a logger's live readings",
            "Usage: revode-cli live --logger vx [--drive PATH] [--verbose] [--ini PATH]\n"
            "\n"
            "Reads the logger's calibration and live readings and prints one line per\n"
            "channel (CK1 ... CK12, CJC1, CJC2), tab-separated: the reading through the\n"
            "channel's calibration curve, the raw reading and the logger's reading, as\n"
            "the calibration tab of the page shows them (\"---\" for a value that is no\n"
            "number). With TestCal on in the settings, fixed test readings are shown\n"
            "instead. The logger must be running.\n"
            "\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 no logger found or its readings cannot be read,\n"
            "2 bad usage (also a family without live readings).",
            RunLive);

} // namespace
