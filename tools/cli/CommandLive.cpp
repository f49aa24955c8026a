// revode-cli live --logger FAMILY [--port PORT | --drive PATH]: one live
// reading, a line for each channel, as the page's live values show it.
#include "CliCommand.h"
#include "DeviceCli.h"

namespace {

// Runs the device steps in order: Start parses the arguments, NoPositionals rejects extra ones,
// Context builds the connection and ContextFits checks it. The family's Live call then fills the
// lines and the problem text. Start gets two empty lists, so live accepts only the shared device
// options. The memo is printed whether or not the reading succeeded, so its messages come out
// before any error line. A failed read exits with ExitBadInput and prints the problem only when it
// is not empty; a successful one prints each line on standard output.
int RunLive(const QStringList& args) {
    cli::DeviceCommand command(QStringLiteral("live"));
    if (const auto failed = command.Start(args, {}, {}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    cli::DeviceContext context = command.Context();
    if (const auto failed = command.ContextFits(context))
        return *failed;
    QStringList lines;
    QString problem;
    const bool read = command.Family().Live(context, command.FamilyValues(), lines, problem);
    command.Ui().PrintMemo();
    if (!read) {
        if (!problem.isEmpty())
            cli::Err(QStringLiteral("revode-cli live: ") + problem);
        return cli::ExitBadInput;
    }
    for (const QString& line : lines)
        cli::Out(line);
    return cli::ExitOk;
}

// The object carries the command's name, summary, help text and RunLive as its handler.
const cli::CliCommand
    command("live", "one live reading of a logger",
            "Usage: revode-cli live --logger FAMILY [--port PORT | --drive PATH]\n"
            "                       [--calibration FILE.wdc] [--verbose] [--ini PATH]\n"
            "\n"
            "Reads the logger's present values once, as the page's live reading does,\n"
            "and prints a line for each channel.\n"
            "Thermo: the channel types and values (thermocouples with the thermistor on\n"
            "channel 5 as cold junction), then the reference voltage.\n"
            "WD: the four thermocouples and the cold junction (the logger must be\n"
            "started); --calibration applies the set-ups in use of a calibration template\n"
            "as the page applies those of its last read-out.\n"
            "VX: the logger's calibration is read first; one line per channel (CK1 ...\n"
            "CK12, CJC1, CJC2), tab-separated: the reading through the channel's\n"
            "calibration curve, the raw reading and the logger's reading, as the\n"
            "calibration tab shows them (\"---\" for a value that is no number). With\n"
            "TestCal on in the settings, fixed test readings are shown instead. The\n"
            "logger must be running.\n"
            "\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 the port cannot be opened or no reading came, 2 bad\n"
            "usage.",
            RunLive);

} // namespace
