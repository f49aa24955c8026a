// revode-cli COMMAND [options]: the headless face of the program.
#include "CliCommand.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstring>
#include <exception>

namespace {

// Removed from the arguments before dispatch, so it may appear anywhere and no command sees it.
const char* const VerboseOption = "--verbose";

// Qt's own notes (a missing runtime folder, font fallbacks) are not messages
// of this tool: without --verbose only a fatal one is printed.
void QtMessagesOnlyWhenFatal(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtFatalMsg)
        cli::Err(text);
}

// Scans the raw argv before QGuiApplication exists, because the message handler has to be in place
// before Qt starts printing.
bool HasVerboseOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], VerboseOption) == 0)
            return true;
    return false;
}

void PrintOverview() {
    cli::Out(QStringLiteral("Usage: revode-cli COMMAND [options]\n\nCommands:"));
    std::vector<const cli::CliCommand*> commands = cli::Commands();
    // Sorted by name for the overview only; dispatch walks Commands() in its own order.
    std::sort(commands.begin(), commands.end(),
              [](const cli::CliCommand* a, const cli::CliCommand* b) { return a->name < b->name; });
    for (const cli::CliCommand* command : commands)
        cli::Out(QStringLiteral("  %1  %2").arg(command->name, -10).arg(command->summary));
    cli::Out(QStringLiteral("\n'revode-cli COMMAND --help' describes one command; --verbose with\n"
                            "any command also shows the notes of the Qt libraries."));
}

} // namespace

int main(int argc, char** argv) {
    // Painting commands need a GUI application; offscreen keeps the tool headless.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    cli::SetVerbose(HasVerboseOption(argc, argv));
    if (!cli::Verbose())
        qInstallMessageHandler(QtMessagesOnlyWhenFatal);
    QGuiApplication app(argc, argv);
    QStringList args = cli::Arguments(argc, argv);
    args.removeAll(QLatin1String(VerboseOption));
    // --version is honoured only as the first argument, after --verbose has been removed.
    if (!args.isEmpty() && args.first() == QLatin1String("--version")) {
        cli::Out(QStringLiteral("revode-cli %1").arg(QStringLiteral(REVODE_VERSION)));
        return cli::ExitOk;
    }
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        PrintOverview();
        // With no arguments at all, the overview is printed but the exit is a usage error; an
        // explicit --help exits OK.
        return args.isEmpty() ? cli::ExitBadUsage : cli::ExitOk;
    }
    const QString name = args.takeFirst();
    for (const cli::CliCommand* command : cli::Commands()) {
        if (command->name != name)
            continue;
        // --help anywhere after the command name prints that command's help instead of running it.
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            cli::Out(command->help);
            return cli::ExitOk;
        }
        // An exception escaping a command is reported with the command's name, and the tool exits
        // with ExitBadInput.
        try {
            return command->run(args);
        } catch (const std::exception& error) {
            cli::Err(QStringLiteral("revode-cli %1: unexpected error: %2")
                         .arg(name, QString::fromLocal8Bit(error.what())));
        } catch (...) {
            cli::Err(QStringLiteral("revode-cli %1: unexpected error").arg(name));
        }
        return cli::ExitBadInput;
    }
    // An unknown name prints the overview and exits with ExitBadUsage.
    cli::Err(QStringLiteral("revode-cli: unknown command '%1'").arg(name));
    PrintOverview();
    return cli::ExitBadUsage;
}
