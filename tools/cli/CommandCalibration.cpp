// revode-cli calibration --logger FAMILY (--read OUT | --write IN): the
// logger's calibration into a template file, or a template into the logger,
// as the page's calibration tab does.
#include "CliCommand.h"
#include "DeviceCli.h"

namespace {

const QString ReadOption = QStringLiteral("--read");
const QString WriteOption = QStringLiteral("--write");

int RunCalibration(const QStringList& args) {
    cli::DeviceCommand command(QStringLiteral("calibration"));
    // Start gets --read and --write as value options and no flags. A set result is the exit status
    // to return at once.
    if (const auto failed = command.Start(args, {ReadOption, WriteOption}, {}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    const bool read = command.Args().Has(ReadOption);
    // Both Has calls giving the same answer means both options were given or neither was, so
    // exactly one must be present.
    if (read == command.Args().Has(WriteOption))
        return command.Usage(QStringLiteral("give either --read OUT or --write IN"));
    const QString path = command.Args().Value(read ? ReadOption : WriteOption);
    // This catches an option that was given with an empty value.
    if (path.isEmpty())
        return command.Usage(QStringLiteral("the template file is missing"));
    cli::DeviceContext context = command.Context();
    // The context is checked before either transfer, so a context that does not fit stops before
    // the family's read or write code runs.
    if (const auto failed = command.ContextFits(context))
        return *failed;
    QString problem;
    const cli::DeviceFamily& family = command.Family();
    const bool done = read ? family.ReadCalibration(context, path, problem)
                           : family.WriteCalibration(context, path, problem);
    // The memo is printed whether the transfer succeeded or not, and before any problem text.
    command.Ui().PrintMemo();
    if (!problem.isEmpty())
        cli::Err(QStringLiteral("revode-cli calibration: ") + problem);
    // Only the family's return value decides the status. A problem reported alongside a true
    // result is printed, but the command still exits 0.
    return done ? cli::ExitOk : cli::ExitBadInput;
}

const cli::CliCommand
    command("calibration", "read or write a logger's calibration",
            "Usage: revode-cli calibration --logger wd|vx [--port PORT | --drive PATH]\n"
            "                              (--read OUT | --write IN) [--verbose] [--ini PATH]\n"
            "\n"
            "WD: --read reads the logger's calibration area (872 bytes in 8-byte pieces,\n"
            "about two minutes) and saves it as a .wdc template, byte for byte as the\n"
            "page's \"Save as template\" does. --write sends a template to the logger\n"
            "(the logger first clears its area, up to 22 seconds). A template that is\n"
            "shorter than 872 bytes or does not begin with VOREV4 is refused before the\n"
            "logger is touched.\n"
            "VX: --read reads the calibration of all 64 channels from the logger and\n"
            "saves it as a .vxc template: exactly 32768 bytes, as every installation\n"
            "reads them. --write sends a template to the logger (\"Open template\", then\n"
            "\"Write calibration settings\"); a file of any other size is refused and\n"
            "the logger keeps its calibration.\n"
            "A file there is replaced only once the new one is complete.\n"
            "\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 the port cannot be opened, no logger found, the\n"
            "calibration or the file cannot be read or written, 2 bad usage.",
            RunCalibration);

} // namespace
