// revode-cli read --logger FAMILY -o OUT.zlv [--append] [--offset K]
// [--delete]: reads the logger's memory into a data file.
#include "CliCommand.h"
#include "DeviceCli.h"

#include "document/cFile.h"

namespace {

// Command name used by DeviceCommand for its messages.
const QString Name = QStringLiteral("read");

// Nothing came that gave rows: say why, and where the received bytes are.
int NothingRead(const cli::ReadOutcome& outcome) {
    // Checks are made in order: cancellation first, then a kept raw file whose path is named, then
    // the plain message. Every branch returns InputError, since reaching here means no rows were
    // stored.
    if (outcome.cancelled)
        return cli::InputError(
            QStringLiteral("cancelled; nothing saved, the logger keeps its data"));
    if (!outcome.rawFile.isEmpty())
        return cli::InputError(QStringLiteral("no rows; the bytes received are "
                                              "kept in %1")
                                   .arg(outcome.rawFile));
    return cli::InputError(QStringLiteral("no rows read"));
}

// The memory is deleted only once its rows are saved.
int DeleteMemory(cli::DeviceCommand& command, cli::DeviceContext& context) {
    // The memo is printed before the result is judged, so the logger's messages appear whether the
    // deletion worked or not. A failure still returns InputError, although the rows are already
    // saved.
    const bool deleted = command.Family().DeleteMemory(context);
    command.Ui().PrintMemo();
    if (!deleted)
        return cli::InputError(QStringLiteral(
            "the rows were saved; the logger's data could not be deleted and stay in it"));
    return cli::ExitOk;
}

// The interrupt handler is installed before reading so Ctrl+C can end the read-out with
// outcome.cancelled set. Rows are stored first; deletion runs only when storing returned ExitOk
// and --delete was given, so a failed save leaves the logger's data in place.
int ReadInto(cli::DeviceCommand& command, cFile& document, const QString& path, int offset) {
    cli::cConsoleLoggerUi::CatchInterrupt();
    // One local context serves both the read and a later deletion.
    cli::DeviceContext context = command.Context();
    // The offset chooses which channel block the rows go to; it has already been validated by
    // RunRead.
    const cli::ReadOutcome outcome = command.Family().Read(context, offset);
    command.Ui().PrintMemo();
    if (outcome.rows.Empty())
        return NothingRead(outcome);
    const int status = cli::StoreRows(document, outcome.rows, command.Family().LoggerType(), path);
    if (status != cli::ExitOk || !command.Args().Has(QStringLiteral("--delete")))
        return status;
    return DeleteMemory(command, context);
}

// A family whose read-out gives the logger's bytes: they go to OUT as they
// came; the number of bytes is printed.
int ReadRaw(cli::DeviceCommand& command, const QString& out) {
    for (const char* option : {"--append", "--delete", "--offset"}) {
        if (command.Args().Has(QLatin1String(option)))
            return command.Usage(QStringLiteral("the %1 logger's read-out gives its bytes as "
                                                "they came; %2 does not apply")
                                     .arg(command.Family().Name(), QLatin1String(option)));
    }
    if (!cli::CanWriteFile(out))
        return cli::WriteError(out);
    cli::cConsoleLoggerUi::CatchInterrupt();
    cli::DeviceContext context = command.Context();
    context.rawPath = out;
    const cli::ReadOutcome outcome = command.Family().Read(context, 0);
    command.Ui().PrintMemo();
    // Zero bytes is an error whose text depends on whether the read was cancelled.
    if (outcome.rawBytes == 0)
        return cli::InputError(outcome.cancelled ? QStringLiteral("cancelled; nothing saved")
                                                 : QStringLiteral("no bytes read"));
    cli::Out(QString::number(outcome.rawBytes));
    // A cancelled read that still received bytes prints the count but exits with ExitBadInput.
    return outcome.cancelled ? cli::ExitBadInput : cli::ExitOk;
}

// --output and --offset take values; --append and --delete are flags. Raw-stream families branch
// off before the --delete and offset checks, since ReadRaw rejects those options itself. The order
// is: target document, then logger read, then store, then optional delete.
int RunRead(const QStringList& args) {
    cli::DeviceCommand command(Name);
    if (const auto failed =
            command.Start(args, {QStringLiteral("--output"), QStringLiteral("--offset")},
                          {QStringLiteral("--append"), QStringLiteral("--delete")}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    cli::CliArgs& parsed = command.Args();
    if (parsed.Value(QStringLiteral("--output")).isEmpty())
        return command.Usage(QStringLiteral("-o OUT is required"));
    if (command.Family().ReadsRawStream())
        return ReadRaw(command, parsed.Value(QStringLiteral("--output")));
    // --delete is refused for families whose memory is not deleted by a read.
    if (parsed.Has(QStringLiteral("--delete")) && !command.Family().DeletesMemory())
        return command.Usage(QStringLiteral("--delete does not apply: a %1 logger deletes its "
                                            "memory when it is set up")
                                 .arg(command.Family().Name()));
    int status = cli::ExitOk;
    // Offset reports a failure by returning nothing and leaving the exit code in status.
    const std::optional<int> offset = command.Offset(status);
    if (!offset)
        return status;
    // The device context is checked before the target document is opened.
    if (const auto failed = command.ContextFits(command.Context()))
        return *failed;
    // The path derived from --output is used both to open the target document and to store the
    // rows.
    const QString path = cli::DataFilePath(parsed.Value(QStringLiteral("--output")));
    // The target is checked first: a logger is read only when its rows can
    // be kept.
    const std::unique_ptr<cFile> document =
        cli::TargetDocument(command.Settings(), command.Family().LoggerType(), path,
                            parsed.Has(QStringLiteral("--append")), status);
    // A null document means the target cannot be used; status already holds the exit code, and the
    // logger is never contacted.
    if (!document)
        return status;
    return ReadInto(command, *document, path, *offset);
}

// Registers "read" with its help text and RunRead.
const cli::CliCommand
    command("read", "read a logger's memory into a data file",
            "Usage: revode-cli read --logger FAMILY [--port PORT|--device N|--serial TYPE|\n"
            "                       --drive PATH|--file PATH] -o OUT.zlv [--append]\n"
            "                       [--offset K] [--delete] [--simulate] [--verbose]\n"
            "                       [--ini PATH]\n"
            "\n"
            "Reads the logger's memory as the page's Read data does (fast at 19200 baud\n"
            "when HighDataRate is on) and saves the rows in OUT (\".zlv\" is appended\n"
            "when OUT does not contain it): a new document from the family's standard\n"
            "template in the user folder (an empty one when there is none), or with\n"
            "--append the rows after those already in OUT. Prints the number of rows\n"
            "read. OUT is checked before the logger is read, so a file that cannot be\n"
            "written costs no read-out. When the stream gives no rows, the logger keeps\n"
            "its data and the bytes received are kept in a .raw file in the user\n"
            "folder, named on standard error. Ctrl+C stops a read-out: nothing is\n"
            "saved and the logger keeps its data. A kvr4xx logger's whole memory is\n"
            "read over USB at the rate of its type (DataRate when UseDataRate is on);\n"
            "with DumpRaw on the bytes are also written to yyyymmdd_hhnnss.raw in the\n"
            "user folder.\n"
            "\n"
            "The Duzaz logger's read-out is not decoded: the bytes it sends are written\n"
            "to OUT as they came (up to 1 MiB; name it OUT.raw), and their number is\n"
            "printed; --append, --offset and --delete do not apply to it.\n"
            "A VX logger (--logger vx) is read from its drive with its calibration\n"
            "applied when UseCal is on; the HGX3 card reader (--logger hgx3) reads the\n"
            "data file of --file.\n"
            "\n"
            "  -o, --output OUT  the data file to write\n"
            "  --append          add the rows to OUT, which must exist\n"
            "  --offset K        channel block 0 to 3: the logger's channels go to\n"
            "                    channels 7K+1 ... 7K+7 (kvr410) or 5K+1 ... 5K+5\n"
            "                    (kvr420), the page's \"Channels\" list\n"
            "  --delete          answer Yes to \"delete the data in the logger?\": the\n"
            "                    logger's memory is deleted once OUT is saved (a\n"
            "                    kvr4xx logger's by a set-up only)\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 nothing could be read or decoded, OUT cannot be\n"
            "read or written, or the memory could not be deleted, 2 bad usage.",
            RunRead);

} // namespace
