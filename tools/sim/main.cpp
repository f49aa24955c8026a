// revode-sim FAMILY [options]: a simulated logger on a pseudo-terminal, so
// that the desktop program and revode-cli can be tried without hardware.
// The first line of standard output is the device path to open.
#include "SimFamily.h"
#include "cPtyServer.h"

#include "common/FileNameCodec.h"

#include <QCoreApplication>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

// Exit codes: 0 after a stop signal, --help or --version; 1 when the pseudo-terminal or log file
// cannot be opened or the server fails; 2 for bad usage, including running with no arguments at
// all.
constexpr int ExitOk = 0;
constexpr int ExitFailed = 1;
constexpr int ExitBadUsage = 2;

// Set only by the signal handler and read by the serving loops of both the pseudo-terminal and the
// folder logger, which end once it turns true.
std::atomic<bool> gStop{false};

// The handler does nothing but store the flag, so the serving loop notices the request on its next
// round.
void RequestStop(int) {
    gStop = true;
}

// No SA_RESTART: a signal ends the server's wait at once.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = RequestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, a write to a standard stream whose reader has gone fails instead of
    // ending the process.
    std::signal(SIGPIPE, SIG_IGN);
}

// Text is encoded with the same codec as file names, so a printed path can be opened as it stands.
// The flush lets a process reading the pipe see the device path line at once.
void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = EncodeFileName(text) + '\n';
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

const QString CommonHelp =
    QStringLiteral("  --pace             send at the line's byte rate (a tenth of the baud rate\n"
                   "                     per second) like a real line; default as fast as the\n"
                   "                     terminal takes the bytes\n"
                   "  --log FILE         write every command received to FILE, one per line\n"
                   "  --help             show this text\n");

void PrintOverview(std::FILE* stream) {
    Print(stream, QStringLiteral("Usage: revode-sim FAMILY [options]\n\n"
                                 "Runs a simulated logger on a pseudo-terminal and prints its\n"
                                 "device path on the first line; open that path as the port\n"
                                 "(revode --port PATH, revode-cli status --port PATH). A logger\n"
                                 "that appears as a drive (vx) lives in a folder instead and\n"
                                 "prints that; open it as the drive (revode --drive FOLDER).\n"
                                 "Ends on Ctrl+C or SIGTERM.\n\nFamilies:"));
    // A negative field width left-aligns the name and pads it to 8 characters, so the summaries
    // line up.
    for (const sim::SimFamily& family : sim::SimFamilies())
        Print(stream, QStringLiteral("  %1  %2").arg(family.name, -8).arg(family.summary));
    Print(stream, QStringLiteral("\n'revode-sim FAMILY --help' lists the family's options."));
}

void PrintFamilyHelp(const sim::SimFamily& family) {
    // Folder families get no --pace line because CommonHelp is left out; their text lists only
    // --log and --help.
    if (family.inFolder) {
        Print(stdout, QStringLiteral("Usage: revode-sim %1 --dir FOLDER [options]\n\nRuns %2 in "
                                     "FOLDER and prints the folder on the first\nline of standard "
                                     "output.\n\n%3  --log FILE         write every command "
                                     "received to FILE, one per line\n  --help             show "
                                     "this text\n\nExit status: 0 after Ctrl+C or SIGTERM, 1 "
                                     "the folder or log file cannot be\nwritten, 2 bad usage.")
                          .arg(family.name, family.summary, family.help));
        return;
    }
    Print(stdout, QStringLiteral("Usage: revode-sim %1 [options]\n\nRuns %2 on a pseudo-terminal "
                                 "and prints its device path on the\nfirst line of standard "
                                 "output.\n\n%3%4\nExit status: 0 after Ctrl+C or SIGTERM, 1 no "
                                 "pseudo-terminal or log\nfile, 2 bad usage.")
                      .arg(family.name, family.summary, family.help, CommonHelp));
}

struct ServerOptions {
    bool paced = false;
    QString logPath;
};

// Takes the options every family shares out of args; false with the reason.
bool TakeServerOptions(QStringList& args, ServerOptions& options, QString& error) {
    // i advances only when nothing was removed, because a removal moves the next argument into
    // slot i. Whatever is left goes to the family, and a later --log replaces an earlier one.
    for (qsizetype i = 0; i < args.size();) {
        if (args[i] == QLatin1String("--pace")) {
            options.paced = true;
            args.removeAt(i);
        } else if (args[i] == QLatin1String("--log")) {
            // The word after --log is always taken as its value, even when it starts with "--".
            if (i + 1 >= args.size()) {
                error = QStringLiteral("option --log needs a value");
                return false;
            }
            options.logPath = args[i + 1];
            args.remove(i, 2);
        } else if (args[i].startsWith(QLatin1String("--log="))) {
            // mid(6) skips the six characters of "--log=". "--log=" with nothing after it leaves
            // the path empty, which callers treat as no log.
            options.logPath = args[i].mid(6);
            args.removeAt(i);
        } else {
            ++i;
        }
    }
    return true;
}

int UsageError(const QString& message) {
    Print(stderr, QStringLiteral("revode-sim: ") + message);
    Print(stderr, QStringLiteral("Try 'revode-sim --help'."));
    return ExitBadUsage;
}

// A logger that lives in a folder: it works until a stop signal comes.
int ServeFolder(const sim::SimFamily& family, sim::SimulatedLogger& logger,
                const ServerOptions& options) {
    constexpr int RoundMs = 100;
    cCommandLog log;
    // The log is opened before signals are caught and before the folder is printed, so a failure
    // leaves stdout empty.
    if (!options.logPath.isEmpty() && !log.Open(options.logPath)) {
        Print(stderr, QStringLiteral("revode-sim: cannot write the log file ") + options.logPath);
        return ExitFailed;
    }
    CatchStopSignals();
    Print(stdout, logger.folder);
    Print(stderr, QStringLiteral("revode-sim: %1 in %2; Ctrl+C ends")
                      .arg(family.name.toUpper(), logger.folder));
    // gStop is checked between calls to serveFolder, each given RoundMs. New commands are written
    // after every round.
    while (!gStop) {
        logger.serveFolder(RoundMs);
        if (!options.logPath.isEmpty() && logger.commands)
            log.Update(logger.commands());
    }
    return ExitOk;
}

int Run(const sim::SimFamily& family, QStringList args) {
    ServerOptions options;
    QString error;
    // The shared options are removed first, so family.make sees only the family's own arguments.
    if (!TakeServerOptions(args, options, error))
        return UsageError(error);
    std::optional<sim::SimulatedLogger> logger = family.make(args, error);
    if (!logger)
        return UsageError(error);
    // A logger with serveFolder works from a folder and never opens a pseudo-terminal.
    if (logger->serveFolder)
        return ServeFolder(family, *logger, options);
    cPtyServer server;
    if (!server.Open(error)) {
        Print(stderr, QStringLiteral("revode-sim: ") + error);
        return ExitFailed;
    }
    server.SetPaced(options.paced);
    // The logger's commands callable goes to the server, which calls it after every piece
    // received.
    if (!options.logPath.isEmpty() && !server.OpenLog(options.logPath, logger->commands)) {
        Print(stderr, QStringLiteral("revode-sim: cannot write the log file ") + options.logPath);
        return ExitFailed;
    }
    // The device path is printed only after the terminal, pacing and log are all set up, so
    // whoever reads the first line can open it right away.
    CatchStopSignals();
    Print(stdout, server.DevicePath());
    Print(stderr, QStringLiteral("revode-sim: %1 on %2; Ctrl+C ends")
                      .arg(family.name.toUpper(), server.DevicePath()));
    // Serve returns true only when gStop ends it; a poll failure gives ExitFailed.
    return server.Serve(*logger->device, gStop) ? ExitOk : ExitFailed;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args;
    // Arguments are decoded with the codec that Print encodes with, so non-ASCII paths survive
    // both ways.
    for (int i = 1; i < argc; ++i)
        args.append(DecodeFileName(QByteArray(argv[i])));
    // --version counts only as the first argument; anywhere else it goes to the family like any
    // other option.
    if (!args.isEmpty() && args.first() == QLatin1String("--version")) {
        Print(stdout, QStringLiteral("revode-sim %1").arg(QStringLiteral(REVODE_VERSION)));
        return ExitOk;
    }
    if (args.isEmpty() || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        // With no arguments the overview goes to stderr and ends with exit code 2. An explicit
        // --help or -h sends it to stdout with exit code 0.
        PrintOverview(args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? ExitBadUsage : ExitOk;
    }
    const sim::SimFamily* family = sim::FindSimFamily(args.first());
    if (!family)
        return UsageError(QStringLiteral("unknown logger family '%1'").arg(args.first()));
    args.removeFirst();
    // --help anywhere after the family name wins over every other option, so bad options are never
    // checked in that case.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        PrintFamilyHelp(*family);
        return ExitOk;
    }
    return Run(*family, args);
}
