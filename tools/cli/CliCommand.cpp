/*
 * Keeps the list of subcommands, writes lines to standard output and standard error, turns
 * failures into the shared exit statuses, and holds the --verbose setting. Each CliCommand
 * constructor appends itself to one function-local list, so the command files register themselves
 * while statics are being initialised, and Commands() gives the full set only after that.
 * Arguments are decoded and output text encoded with the file-name codec, so a file name given on
 * the command line is printed back as the same bytes.
 */
#include "CliCommand.h"

#include "common/FileNameCodec.h"
#include "common/ReplaceFile.h"

#include <cstdio>

namespace cli {

namespace {
// A function-local static is built on first use, so commands constructed during static
// initialisation in other files can register whatever order those files are initialised in.
std::vector<const CliCommand*>& Registry() {
    static std::vector<const CliCommand*> registry;
    return registry;
}
} // namespace

CliCommand::CliCommand(const char* name_, const char* summary_, const char* help_, Handler handler)
    : name(QString::fromUtf8(name_)), summary(QString::fromUtf8(summary_)),
      help(QString::fromUtf8(help_)), run(std::move(handler)) {
    Registry().push_back(this);
}

const std::vector<const CliCommand*>& Commands() {
    return Registry();
}

void Out(const QString& text) {
    const QByteArray bytes = EncodeFileName(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
}

void Err(const QString& text) {
    const QByteArray bytes = EncodeFileName(text);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
}

int UsageError(const QString& command, const QString& message) {
    Err(QStringLiteral("revode-cli %1: %2").arg(command, message));
    Err(QStringLiteral("Try 'revode-cli %1 --help'.").arg(command));
    return ExitBadUsage;
}

int InputError(const QString& message) {
    Err(QStringLiteral("revode-cli: %1").arg(message));
    return ExitBadInput;
}

int WriteError(const QString& path, const QString& message) {
    // A path that exists but is not a regular file gets this specific reason, which replaces
    // message. An empty path skips the check.
    if (!path.isEmpty() && !IsReplaceableTarget(path))
        return InputError(QStringLiteral("cannot write %1: it exists and is not a regular file "
                                         "(a folder, device, FIFO or socket); it was left as it is")
                              .arg(path));
    return InputError(message.isEmpty() ? QStringLiteral("cannot write %1").arg(path) : message);
}

namespace {
bool gVerbose = false;
} // namespace

bool Verbose() {
    return gVerbose;
}

void SetVerbose(bool verbose) {
    gVerbose = verbose;
}

QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArray(argv[i])));
    return arguments;
}

} // namespace cli
