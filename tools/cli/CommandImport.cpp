// revode-cli import FILE.mrt: convert a file of the sibling logger program
// into a data file beside it.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "document/RozuraImport.h"
#include "document/cFile.h"

namespace {

// Loads the settings through DataFileCommand with an empty path, then converts the single
// positional .mrt path with cFile::ImportRozura, which leaves FileName naming the converted file
// that is printed. On failure the reported path is the target formed by rozura::SourcePath and
// then rozura::TargetPath, and the LastError code is turned into text by FileProblem. A successful
// import can still carry a cut-short warning, printed before the path.
const QString Name = QStringLiteral("import");

int RunImport(const QStringList& args) {
    cli::CliArgs parsed({"--ini"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (parsed.Positionals().size() != 1)
        return cli::UsageError(Name, QStringLiteral("expected one .mrt file"));
    cli::DataFileCommand command;
    // The empty path makes Start set up the settings and the document object without loading a
    // data file, since the import does the loading.
    if (const auto failed = command.Start(parsed, QString()))
        return *failed;
    cFile& file = command.File();
    const QString path = parsed.Positionals().first();
    if (!file.ImportRozura(path))
        return cli::WriteError(rozura::TargetPath(rozura::SourcePath(path)),
                               cli::FileProblem(file.LastError()));
    // A successful import may still leave a cut-short code in LastError, which is reported as a
    // warning.
    cli::WarnIfCutShort(file.LastError());
    cli::Out(file.FileName);
    return cli::ExitOk;
}

const cli::CliCommand
    command("import", "convert a .mrt file into a data file beside it",
            "Usage: revode-cli import FILE.mrt [--ini PATH]\n"
            "\n"
            "Converts a .mrt file of the sibling logger program into a version 6 .zlv\n"
            "file in the same folder with the same base name (\".mrt\" is appended to\n"
            "FILE when it does not contain it; an existing .zlv of that name is\n"
            "replaced once the new one is complete), loads it and prints its path.\n"
            "The eight sibling channels become channels 5, 4, 0, 1, 2, 3, 7, 8; the\n"
            "left and right axes become Y axes 1 and 4.\n"
            "\n" REVODE_CLI_INI_HELP "\n"
            "Exit status: 0 done, 1 the file is no .mrt file or cannot be converted,\n"
            "2 bad usage.",
            RunImport);

} // namespace
