// Subcommand registry of revode-cli. Each Command*.cpp file defines one
// static CliCommand; its constructor adds it to the registry, so adding a
// subcommand needs no change anywhere else.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace cli {

// Exit statuses shared by every subcommand.
constexpr int ExitOk = 0;
constexpr int ExitBadInput = 1;
constexpr int ExitBadUsage = 2;

struct CliCommand {
    using Handler = std::function<int(const QStringList& args)>;
    CliCommand(const char* name, const char* summary, const char* help, Handler handler);

    QString name;
    QString summary;
    QString help; // full text printed for `revode-cli NAME --help`
    Handler run;  // receives the arguments after the command name
};

const std::vector<const CliCommand*>& Commands();

// Output helpers: results to standard output, messages to standard error.
// File names in the text come out as the bytes they were given as.
void Out(const QString& text); // writes text followed by a line break
void Err(const QString& text); // writes text followed by a line break
int UsageError(const QString& command, const QString& message);
int InputError(const QString& message);
// A file that could not be written: the reason when PATH exists and is not a
// regular file (which is never replaced), else message ("cannot write PATH"
// when empty).
int WriteError(const QString& path, const QString& message = QString());

// The command-line arguments after the program name, file names byte for
// byte (see common/FileNameCodec.h).
QStringList Arguments(int argc, char** argv);

// Whether --verbose was given: the program takes it from every command line
// (it also shows Qt's notes), the commands ask here.
bool Verbose();
void SetVerbose(bool verbose);

} // namespace cli
