// revode-cli convert IN.zlv -o OUT.zlv: load a data file and save it as
// version 6.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "document/cFile.h"

namespace {

const QString Name = QStringLiteral("convert");

int RunConvert(const QStringList& args) {
    // Each argument that is exactly "-o" is rewritten to "--output" before parsing, because
    // CliArgs knows only the long name. Words that merely contain "-o" are left alone.
    QStringList normalised = args;
    // "-o" is the documented short form of the output option.
    for (QString& arg : normalised) {
        if (arg == QLatin1String("-o"))
            arg = QStringLiteral("--output");
    }
    cli::CliArgs parsed({"--output", "--ini"}, {});
    if (!parsed.Parse(normalised))
        return cli::UsageError(Name, parsed.Error());
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one data file to convert"));
    if (parsed.Value("--output").isEmpty())
        return cli::UsageError(Name, QStringLiteral("-o OUT is required"));
    const QString in = parsed.Positionals().first();
    cli::DataFileCommand command;
    // Start loads the input file. A set result is the exit status to return.
    if (const auto failed = command.Start(parsed, in))
        return *failed;
    cFile& file = command.File();
    // The path is taken from the file's own error rather than from the option, and decides whether
    // WriteError names a target that is not a regular file.
    if (!file.SaveAs(parsed.Value("--output")))
        return cli::WriteError(file.LastError().path, cli::FileProblem(file.LastError()));
    // The name is printed from FileName and not from the option, because the saved name can differ
    // (".zlv" is appended when missing).
    cli::Out(file.FileName);
    return cli::ExitOk;
}

const cli::CliCommand
    command("convert", "load a data file and save it as version 6",
            "Usage: revode-cli convert IN.zlv -o OUT.zlv [--ini PATH]\n"
            "\n"
            "Loads a .zlv data file (version 5 or 6) and saves it as version 6 under\n"
            "OUT (\".zlv\" is appended when OUT does not contain it); prints the path\n"
            "written. The file is written under a temporary name in the same folder\n"
            "and renamed once complete, so a failure leaves any previous OUT intact.\n"
            "\n"
            "  -o, --output OUT   the file to write\n" REVODE_CLI_INI_HELP "\n"
            "Exit status: 0 done, 1 the input cannot be loaded or the output cannot be\n"
            "written, 2 bad usage.",
            RunConvert);

} // namespace
