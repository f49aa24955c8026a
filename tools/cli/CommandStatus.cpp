// revode-cli status --logger FAMILY [--port PORT]: the logger's status lines
// as the page's memo shows them.
#include "CliCommand.h"
#include "DeviceCli.h"

namespace {

// The order matters: Start parses the common options (status has none of its own), positionals are
// refused, and the context is then built and checked against the family.
int RunStatus(const QStringList& args) {
    cli::DeviceCommand command(QStringLiteral("status"));
    if (const auto failed = command.Start(args, {}, {}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    cli::DeviceContext context = command.Context();
    if (const auto failed = command.ContextFits(context))
        return *failed;
    // The memo is printed whether or not the read worked, so the failure lines appear too. The
    // exit status alone tells 0 from 1.
    const bool read = command.Family().Status(context);
    command.Ui().PrintMemo();
    return read ? cli::ExitOk : cli::ExitBadInput;
}

// The command registers itself when this static object is constructed.
const cli::CliCommand
    command("status", "read a logger's status",
            "Usage: revode-cli status --logger FAMILY [--port PORT|--device N|--serial TYPE]\n"
            "                         [--simulate] [--verbose] [--ini PATH]\n"
            "\n"
            "Reads the logger's status and prints the lines the logger page shows in\n"
            "its memo, in the language of the settings (German for Language 0,\n"
            "English otherwise). When the port cannot be opened or no logger answers,\n"
            "the page's failure lines are printed instead (for a port, a second line\n"
            "says why). For a kvr4xx logger the first line is the device chosen (type\n"
            "and name, as the page's device list shows it).\n"
            "\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 the port cannot be opened or no logger answers,\n"
            "2 bad usage (also a family that is not supported yet).",
            RunStatus);

} // namespace
