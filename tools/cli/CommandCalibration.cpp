// revode-cli calibration --logger wd (--read OUT.wdc | --write IN.wdc): the
// logger's calibration area into a template file, or a template into the
// logger, as the page's calibration tab does.
#include "CliCommand.h"
#include "DeviceCli.h"

namespace {

const QString ReadOption = QStringLiteral("--read");
const QString WriteOption = QStringLiteral("--write");

int RunCalibration(const QStringList& args) {
    cli::DeviceCommand command(QStringLiteral("calibration"));
    if (const auto failed = command.Start(args, {ReadOption, WriteOption}, {}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    const bool read = command.Args().Has(ReadOption);
    if (read == command.Args().Has(WriteOption))
        return command.Usage(QStringLiteral("give either --read OUT.wdc or --write IN.wdc"));
    const QString path = command.Args().Value(read ? ReadOption : WriteOption);
    if (path.isEmpty())
        return command.Usage(QStringLiteral("the template file is missing"));
    cli::DeviceSession session = command.Session();
    QString problem;
    const cli::DeviceFamily& family = command.Family();
    const bool done = read ? family.ReadCalibration(session, path, problem)
                           : family.WriteCalibration(session, path, problem);
    command.Ui().PrintMemo();
    if (!problem.isEmpty())
        cli::Err(QStringLiteral("revode-cli calibration: ") + problem);
    return done ? cli::ExitOk : cli::ExitBadInput;
}

const cli::CliCommand
    command("calibration", "read or write a logger's calibration area",
            "Usage: revode-cli calibration --logger wd [--port PORT] (--read OUT.wdc |\n"
            "                              --write IN.wdc) [--verbose] [--ini PATH]\n"
            "\n"
            "--read reads the logger's calibration area (872 bytes in 8-byte pieces, about\n"
            "two minutes) and saves it as a calibration template, byte for byte as the\n"
            "page's \"Save as template\" does. --write sends a template to the logger\n"
            "(the logger first clears its area, up to 22 seconds). A template that is\n"
            "shorter than 872 bytes or does not begin with VOREV4 is refused before the\n"
            "logger is touched.\n"
            "\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 the port cannot be opened, the logger did not answer\n"
            "every piece, or the file cannot be read or written, 2 bad usage.",
            RunCalibration);

} // namespace
