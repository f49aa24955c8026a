// revode-cli decode --logger FAMILY STREAM -o OUT.zlv ...: decodes a saved
// stream (a .raw file a read-out kept) into a new data file.
#include "CliCommand.h"
#include "DeviceCli.h"

#include "common/FileNameCodec.h"
#include "document/cFile.h"

#include <QFile>

namespace {

const QString Name = QStringLiteral("decode");
// The longest interval a logger offers: 60 hours.
constexpr long long MaxIntervalSeconds = 60LL * 3600;
constexpr int FirstConfiguration = 20;
constexpr int LastConfiguration = 31;

// A whole-number option that must be given and lie in [low, high].
std::optional<int> Required(cli::CliArgs& parsed, const QString& option, long long low,
                            long long high, QString& problem) {
    const std::optional<long long> value = parsed.Integer(option);
    if (!parsed.Error().isEmpty())
        problem = parsed.Error();
    else if (!value)
        problem = QStringLiteral("%1 is required").arg(option);
    else if (*value < low || *value > high)
        problem = QStringLiteral("%1 must be %2 to %3").arg(option).arg(low).arg(high);
    return problem.isEmpty() ? std::optional<int>(int(*value)) : std::nullopt;
}

QString ParseRequest(cli::CliArgs& parsed, const cli::DeviceFamily& family,
                     cli::DecodeRequest& request) {
    if (parsed.Positionals().size() != 1)
        return QStringLiteral("expected one stream file to decode");
    if (parsed.Value(QStringLiteral("--output")).isEmpty())
        return QStringLiteral("-o OUT is required");
    if (!family.DecodeNeedsFacts())
        return QString(); // the stream carries its own times
    const std::optional<double> date =
        cli::ParseDate(parsed.Value(QStringLiteral("--date")), false);
    if (!date)
        return QStringLiteral("--date yyyy-mm-dd (the logger's date) is required");
    request.loggerDate = *date;
    QString problem;
    const auto configuration = Required(parsed, QStringLiteral("--config"), FirstConfiguration,
                                        LastConfiguration, problem);
    if (!configuration)
        return problem;
    const auto interval =
        Required(parsed, QStringLiteral("--interval"), 1, MaxIntervalSeconds, problem);
    if (!interval)
        return problem;
    request.configuration = *configuration;
    request.intervalSeconds = *interval;
    request.startStop = parsed.Has(QStringLiteral("--start-stop"));
    return QString();
}

int DecodeInto(cli::DeviceCommand& command, const cli::DecodeRequest& request,
               const QString& streamPath) {
    QFile file;
    if (!OpenFileForReading(file, streamPath))
        return cli::InputError(QStringLiteral("cannot read the stream file %1").arg(streamPath));
    const QByteArray stream = file.readAll();
    const int loggerType = command.Family().LoggerType();
    const QString path = cli::DataFilePath(command.Args().Value(QStringLiteral("--output")));
    int status = cli::ExitOk;
    const std::unique_ptr<cFile> document =
        cli::TargetDocument(command.Settings(), loggerType, path, false, status);
    if (!document)
        return status;
    const cli::DecodeOutcome outcome = command.Family().Decode(stream, request);
    for (const QString& note : outcome.notes)
        cli::Err(note);
    if (outcome.rows.Empty())
        return cli::InputError(
            QStringLiteral("no rows in %1: %2").arg(streamPath, outcome.failure));
    return cli::StoreRows(*document, outcome.rows, loggerType, path);
}

int RunDecode(const QStringList& args) {
    cli::DeviceCommand command(Name);
    if (const auto failed = command.Start(args,
                                          {QStringLiteral("--output"), QStringLiteral("--date"),
                                           QStringLiteral("--config"), QStringLiteral("--interval"),
                                           QStringLiteral("--offset")},
                                          {QStringLiteral("--start-stop")}))
        return *failed;
    cli::DecodeRequest request;
    if (const QString problem = ParseRequest(command.Args(), command.Family(), request);
        !problem.isEmpty())
        return command.Usage(problem);
    int status = cli::ExitOk;
    const std::optional<int> offset = command.Offset(status);
    if (!offset)
        return status;
    request.offset = *offset;
    return DecodeInto(command, request, command.Args().Positionals().first());
}

const cli::CliCommand
    command("decode", "decode a saved logger stream into a data file",
            "Usage: revode-cli decode --logger FAMILY STREAM -o OUT.zlv --date yyyy-mm-dd\n"
            "                         --config C --interval SECONDS [--start-stop]\n"
            "                         [--offset K] [--ini PATH]\n"
            "\n"
            "Decodes the bytes a logger sent for its memory (what a read-out keeps in a\n"
            ".raw file when they gave no rows) as a read-out would, into a new\n"
            "document from the family's standard template, saved as OUT (\".zlv\"\n"
            "appended when OUT does not contain it). Prints the number of rows.\n"
            "\n"
            "  -o, --output OUT    the data file to write\n"
            "  --date yyyy-mm-dd   the logger's date, for headers that give only a time\n"
            "  --config C          sensor configuration 20 to 31 (20, 23, 28 and 31\n"
            "                      carry values; the others only times)\n"
            "  --interval SECONDS  the measuring interval\n"
            "  --start-stop        the header carries the date (firmware 62 and later)\n"
            "  --offset K          channel block 0 to 3 (channels 7K+1 ... 7K+7)\n"
            "  --logger FAMILY     the logger family: kvr410; also vx (a DATA file of\n"
            "                      the logger, decoded without calibration) and hgx3\n"
            "                      (a data file of the card), which need no --date,\n"
            "                      --config or --interval\n" REVODE_CLI_INI_HELP "\n"
            "Exit status: 0 done, 1 the stream cannot be read or gives no rows, or OUT\n"
            "cannot be written, 2 bad usage.",
            RunDecode);

} // namespace
