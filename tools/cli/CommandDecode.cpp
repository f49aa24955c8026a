// revode-cli decode --logger FAMILY STREAM -o OUT.zlv ...: decodes a saved
// stream (a .raw file a read-out kept) into a new data file, or with
// --append after the rows of an existing one.
#include "CliCommand.h"
#include "DeviceCli.h"

#include "common/FileNameCodec.h"
#include "document/cFile.h"

#include <QFile>

namespace {

const QString Name = QStringLiteral("decode");
// The longest interval a logger offers: 60 hours.
constexpr long long MaxIntervalSeconds = 60LL * 3600;
// The accepted --config range is 20 to 31, both ends included.
constexpr int FirstConfiguration = 20;
constexpr int LastConfiguration = 31;

// A whole-number option that must be given and lie in [low, high].
std::optional<int> Required(cli::CliArgs& parsed, const QString& option, long long low,
                            long long high, QString& problem) {
    // Integer sets the parser's error for a value that is not a number, and that error takes
    // precedence over the missing and range checks. int(*value) is taken only after the range
    // check, so the bounds must fit in int: the largest used here is 60 × 3600 = 216000.
    const std::optional<long long> value = parsed.Integer(option);
    if (!parsed.Error().isEmpty())
        problem = parsed.Error();
    else if (!value)
        problem = QStringLiteral("%1 is required").arg(option);
    else if (*value < low || *value > high)
        problem = QStringLiteral("%1 must be %2 to %3").arg(option).arg(low).arg(high);
    // Success is tested by problem being empty, so problem must be empty on entry. ParseRequest
    // reuses one string, which is still empty after a successful first call.
    return problem.isEmpty() ? std::optional<int>(int(*value)) : std::nullopt;
}

// These are the logger-fact options that a family may take. SharedDecodeOptions says which of them
// the current family accepts.
const QStringList SharedOptions{QStringLiteral("--config"), QStringLiteral("--start-stop"),
                                QStringLiteral("--offset")};

// A family whose stream carries its own times, or that has decode options
// of its own, takes none of the ASCII family's logger facts.
bool DecodesWithoutFacts(const cli::DeviceFamily& family) {
    const cli::FamilyOptions own = family.Options(QStringLiteral("decode"));
    // The family counts as fact-free when its stream needs no logger facts, or when it declares
    // even one decode value or flag of its own, whether or not it needs facts.
    return !family.StreamNeedsLoggerFacts() || !own.values.isEmpty() || !own.flags.isEmpty();
}

// The logger facts are refused rather than passed over.
QString ParseFamilyRequest(const cli::DeviceCommand& command, cli::CliArgs& parsed,
                           cli::DecodeRequest& request) {
    // --offset is not in this list; RunDecode reads it through Offset for every family.
    for (const char* option : {"--date", "--config", "--interval", "--start-stop"}) {
        if (parsed.Has(QLatin1String(option)))
            return QStringLiteral("%1 does not apply to the %2 logger")
                .arg(QLatin1String(option), command.Family().Name());
    }
    // The family's own option values and the settings go into the request, and the family's
    // CheckDecode decides. Any text it returns becomes the usage error.
    request.options = command.FamilyValues();
    request.settings = &command.Settings();
    return command.Family().CheckDecode(request);
}

QString ParseRequest(const cli::DeviceCommand& command, cli::CliArgs& parsed,
                     const QStringList& taken, cli::DecodeRequest& request) {
    // These two checks run before the split by family, so every family needs exactly one stream
    // file and an output.
    if (parsed.Positionals().size() != 1)
        return QStringLiteral("expected one stream file to decode");
    if (parsed.Value(QStringLiteral("--output")).isEmpty())
        return QStringLiteral("-o OUT is required");
    if (DecodesWithoutFacts(command.Family()))
        return ParseFamilyRequest(command, parsed, request);
    const std::optional<double> date =
        cli::ParseDate(parsed.Value(QStringLiteral("--date")), false);
    if (!date)
        return QStringLiteral("--date yyyy-mm-dd (the logger's date) is required");
    request.loggerDate = *date;
    QString problem;
    // --config is read only when the family takes it; otherwise request.configuration keeps its
    // default.
    if (taken.contains(QStringLiteral("--config"))) {
        const auto configuration = Required(parsed, QStringLiteral("--config"), FirstConfiguration,
                                            LastConfiguration, problem);
        if (!configuration)
            return problem;
        request.configuration = *configuration;
    }
    // The interval must be 1 to 216000 seconds. For example, --interval 0 gives "--interval must
    // be 1 to 216000".
    const auto interval =
        Required(parsed, QStringLiteral("--interval"), 1, MaxIntervalSeconds, problem);
    if (!interval)
        return problem;
    request.intervalSeconds = *interval;
    request.startStop = parsed.Has(QStringLiteral("--start-stop"));
    return QString();
}

int DecodeInto(cli::DeviceCommand& command, const cli::DecodeRequest& request,
               const QString& streamPath) {
    QFile file;
    // The whole stream is read into memory before the target document is prepared.
    if (!OpenFileForReading(file, streamPath))
        return cli::InputError(QStringLiteral("cannot read the stream file %1").arg(streamPath));
    const QByteArray stream = file.readAll();
    const int loggerType = command.Family().LoggerType();
    const QString path = cli::DataFilePath(command.Args().Value(QStringLiteral("--output")));
    int status = cli::ExitOk;
    // With --append an existing OUT is used, otherwise a new document is made. A null result means
    // status already holds the exit code.
    const std::unique_ptr<cFile> document =
        cli::TargetDocument(command.Settings(), loggerType, path,
                            command.Args().Has(QStringLiteral("--append")), status);
    if (!document)
        return status;
    // Decoding runs only after the target is ready, so a failure there stops before the stream is
    // decoded.
    const cli::DecodeOutcome outcome = command.Family().Decode(stream, request);
    // Notes go to standard error even when decoding then gives no rows.
    for (const QString& note : outcome.notes)
        cli::Err(note);
    // When there are no rows, the family's failure text is reported and StoreRows is never
    // reached.
    if (outcome.rows.Empty())
        return cli::InputError(
            QStringLiteral("no rows in %1: %2").arg(streamPath, outcome.failure));
    return cli::StoreRows(*document, outcome.rows, loggerType, path);
}

int RunDecode(const QStringList& args) {
    cli::DeviceCommand command(Name);
    // Every option that any family could take is declared here, so parsing accepts them all. Which
    // ones apply is decided per family afterwards.
    if (const auto failed = command.Start(
            args,
            {QStringLiteral("--output"), QStringLiteral("--date"), QStringLiteral("--config"),
             QStringLiteral("--interval"), QStringLiteral("--offset")},
            {QStringLiteral("--start-stop"), QStringLiteral("--append")}))
        return *failed;
    const QStringList taken = command.Family().SharedDecodeOptions();
    // A family that takes no shared options and still needs logger facts has nothing that decode
    // can work on.
    if (taken.isEmpty() && !DecodesWithoutFacts(command.Family()))
        return command.Usage(QStringLiteral("the %1 logger's read-out is kept as the bytes it "
                                            "sent; there is nothing to decode")
                                 .arg(command.Family().Name()));
    // Fact-free families skip this check; ParseFamilyRequest refuses the logger facts for them by
    // name instead.
    if (!DecodesWithoutFacts(command.Family())) {
        if (const auto failed = command.OnlyTaken(SharedOptions, taken))
            return *failed;
    }
    cli::DecodeRequest request;
    if (const QString problem = ParseRequest(command, command.Args(), taken, request);
        !problem.isEmpty())
        return command.Usage(problem);
    int status = cli::ExitOk;
    // The offset is resolved for every family, after the request has been checked. On failure,
    // status carries the exit code.
    const std::optional<int> offset = command.Offset(status);
    if (!offset)
        return status;
    request.offset = *offset;
    // Positionals is known to hold exactly one entry here, because ParseRequest checked it.
    return DecodeInto(command, request, command.Args().Positionals().first());
}

const cli::CliCommand command(
    "decode", "decode a saved logger stream into a data file",
    "Usage: revode-cli decode --logger FAMILY STREAM -o OUT.zlv [--append]\n"
    "                         --date yyyy-mm-dd [--config C] --interval SECONDS [--start-stop]\n"
    "                         [--offset K] [--ini PATH]\n"
    "       revode-cli decode --logger thermo STREAM -o OUT.zlv [--vref MV]\n"
    "                         [--smoothing on|off] [--ini PATH]\n"
    "       revode-cli decode --logger wd STREAM -o OUT.zlv [--calibration FILE.wdc]\n"
    "                         [--smoothing on|off] [--ini PATH]\n"
    "\n"
    "Decodes the bytes a logger sent for its memory (what a read-out keeps in a\n"
    ".raw file when they gave no rows) as a read-out would, into a new\n"
    "document from the family's standard template, saved as OUT (\".zlv\"\n"
    "appended when OUT does not contain it), or with --append after the rows\n"
    "already in OUT. Prints the number of rows.\n"
    "\n"
    "Families and their options: kvr410 (--config, --start-stop, --offset),\n"
    "kvr420 (--config, --offset: blocks of five channels), hgx57s (channels 1\n"
    "and 2, no further options), thermo, wd and kvr4xx (below), vx (a DATA\n"
    "file of the logger, decoded without calibration) and hgx3 (a data file of\n"
    "the card), which need no --date, --config or --interval. A Duzaz read-out\n"
    "is kept as it came.\n"
    "\n"
    "  -o, --output OUT    the data file to write\n"
    "  --append            add the rows to OUT, which must exist\n"
    "  --date yyyy-mm-dd   the logger's date, for headers that give only a time\n"
    "  --config C          sensor configuration 20 to 31 (kvr410: 20, 23, 28\n"
    "                      and 31 carry values, the others only times)\n"
    "  --interval SECONDS  the measuring interval\n"
    "  --start-stop        the header carries the date (firmware 62 and later)\n"
    "  --offset K          channel block 0 to 3 (kvr410: channels 7K+1 ... 7K+7)\n"
    "  --logger FAMILY     the logger family\n"
    "\n"
    "Thermo: the reply to the read command (\"F0:\" and the recording, the line\n"
    "\"F0:X\" last). --vref is the reference voltage in mV for samples before\n"
    "the first header (the status reply's; default 0). --smoothing applies the\n"
    "15-tap PostFIR filter to channels 1 to 5 (default: the PostFIR setting of\n"
    "section uThermoI).\n"
    "WD: the reply to the read command (a first line with \"R\", the records,\n"
    "\"RXXXX\" last). --calibration gives the calibration area (a .wdc\n"
    "template, as revode-cli calibration --read writes it) whose set-ups in use\n"
    "correct the channels; without it the values are uncorrected. --smoothing\n"
    "applies PostFIR to channels 1 to 15 (default: the PostFIR setting of section\n"
    "Zodiv).\n"
    "KVR4XX: a memory image (as the page writes it with DumpRaw) carries its\n"
    "times; its record layout (A, B or C) is found in it. At most 8 MiB and 64\n"
    "bytes are decoded, as a read-out would.\n" REVODE_CLI_INI_HELP "\n"
    "Exit status: 0 done, 1 the stream cannot be read or gives no rows, or OUT\n"
    "cannot be read or written, 2 bad usage.",
    RunDecode);

} // namespace
