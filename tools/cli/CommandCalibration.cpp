// revode-cli calibration --logger FAMILY [--drive PATH] (--read | --write)
// FILE.vxc: the logger's calibration into a template file, or a template
// into the logger, as the page's calibration tab does.
#include "CliCommand.h"
#include "DeviceCli.h"

namespace {

const QString Name = QStringLiteral("calibration");

int RunCalibration(const QStringList& args) {
    cli::DeviceCommand command(Name);
    if (const auto failed =
            command.Start(args, {QStringLiteral("--read"), QStringLiteral("--write")}, {}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    if (!command.Family().HasCalibration())
        return command.Usage(
            QStringLiteral("%1 keeps no calibration").arg(command.Family().Name()));
    const cli::CliArgs& parsed = command.Args();
    const bool read = parsed.Has(QStringLiteral("--read"));
    if (read == parsed.Has(QStringLiteral("--write")))
        return command.Usage(QStringLiteral("give one of --read FILE.vxc and --write FILE.vxc"));
    const QString path = parsed.Value(read ? QStringLiteral("--read") : QStringLiteral("--write"));
    if (path.isEmpty())
        return command.Usage(QStringLiteral("the template file is missing"));
    cli::DeviceSession session = command.Session();
    if (const auto failed = command.SessionFits(session))
        return *failed;
    const bool done = read ? command.Family().SaveCalibration(session, path)
                           : command.Family().LoadCalibration(session, path);
    command.Ui().PrintMemo();
    return done ? cli::ExitOk : cli::ExitBadInput;
}

const cli::CliCommand
    command("calibration", "copy a logger's calibration to a template file or back",
            "Usage: revode-cli calibration --logger vx [--drive PATH]\n"
            "                              (--read FILE.vxc | --write FILE.vxc)\n"
            "                              [--verbose] [--ini PATH]\n"
            "\n"
            "--read reads the calibration of all 64 channels from the logger and saves\n"
            "it as a template (the page's \"Save as template\"): exactly 32768 bytes, as\n"
            "every installation reads them; a file there is replaced only once the new\n"
            "one is complete. --write sends a template to the logger (\"Open template\",\n"
            "then \"Write calibration settings\"); a file of any other size is refused\n"
            "and the logger keeps its calibration.\n"
            "\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 no logger found, the calibration or the file cannot\n"
            "be read or written, 2 bad usage.",
            RunCalibration);

} // namespace
