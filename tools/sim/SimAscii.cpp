/*
 * Builds command-line-driven simulated ASCII loggers on top of cKVR410Simulator. AsciiSimFamily
 * wraps a family's facts into a SimFamily whose factory parses the arguments, fills the
 * simulator's state, and may replace its stream with a file's bytes. Options are parsed in a fixed
 * order (numbers, interval, last time, stream file, fault flags), and FillLogger then derives the
 * clock, start, stop and generated records from them. Values come from the record number and
 * position alone, so the same arguments always give the same recording.
 */
#include "SimAscii.h"

#include "tools/cli/CliArgs.h"

#include "common/FileNameCodec.h"
#include "common/base/DayTime.h"
#include "sim/kvr410/cKVR410Simulator.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace sim {

namespace {

// Upper bound accepted for --records.
constexpr long long MaxRecords = 1000000;
constexpr int MaxIntervalValue = 99; // the logger answers two digits
constexpr int MaxVersion = 999;
// Block size used to round the stream up to whole blocks when sizing memory.
constexpr int MemoryBlockBytes = 512;
// Day counts are fractional days, so seconds convert by this factor.
constexpr double SecondsPerDay = 86400.0;
// The stop time lies this many days after the clock.
constexpr int StopDays = 14;
// Generated values: temperatures around 20 °C, humidity around 45 %rH, in
// tenths; the state switches every StateRun records.
constexpr int TemperatureBase = 200;
// Temperatures run from base minus half the spread upward by 0 to spread-1, so 170 to 229 tenths;
// humidity runs 400 to 499 in the same way.
constexpr int TemperatureSpread = 60;
constexpr int HumidityBase = 450;
constexpr int HumiditySpread = 100;
constexpr int StateRun = 10;

// --configuration is listed only when the family has configurations, which matches ParseOptions
// accepting it only then.
QString Help(const AsciiSimFacts& facts) {
    QString help = QStringLiteral(
        "  --records N        a recording of N records (0 to 1000000, default 0) with\n"
        "                     values made from the record number: every run the same\n");
    if (facts.configurations)
        help += QStringLiteral("  --configuration C  sensor configuration %1 (default %2)\n")
                    .arg(facts.configurations)
                    .arg(facts.defaultConfiguration);
    help +=
        QStringLiteral("  --interval Nu      measuring interval, N 1 to 99 and u one of s, m, h\n"
                       "                     (default 10m)\n"
                       "  --version N        firmware version (default %1)\n"
                       "  --last 'yyyy-mm-dd hh:nn:ss'\n"
                       "                     time of the last record, also the logger's clock\n"
                       "                     (default now)\n"
                       "  --stream FILE      send these exact bytes for the read command instead\n"
                       "  --silent           answer nothing\n"
                       "  --short-replies    cut every reply to its first character\n"
                       "  --garbage          answer with bytes that mean nothing\n"
                       "  --cut-after BYTES  stop the stream after this many bytes\n"
                       "  --no-header        end the stream without its '@' header\n")
            .arg(facts.versionHelp);
    return help;
}

// Gives the value of a layout character at a record and position: T a temperature, F a humidity,
// any other character a state that flips every StateRun records. For example, T at record 1,
// position 0 gives 170 + 13 % 60 = 183, and the state is 1 for records 10 to 19.
int GeneratedValue(char kind, long long record, int position) {
    switch (kind) {
    case 'T':
        return TemperatureBase - TemperatureSpread / 2 +
               int((record * 13 + position * 37) % TemperatureSpread);
    case 'F':
        return HumidityBase - HumiditySpread / 2 +
               int((record * 7 + position * 11) % HumiditySpread);
    default:
        return int(record / StateRun % 2);
    }
}

// Makes one record per count, each holding one generated value per layout character, in layout
// order.
std::vector<cKVR410Simulator::Record> Recording(long long count, const QByteArray& layout) {
    std::vector<cKVR410Simulator::Record> records(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) {
        cKVR410Simulator::Record& record = records[std::size_t(i)];
        for (int j = 0; j < layout.size(); ++j)
            record.push_back(GeneratedValue(layout[j], i, j));
    }
    return records;
}

// "yyyy-mm-dd hh:nn:ss" (seconds may be left out) as a day count.
std::optional<double> ParseMoment(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    // Surrounding spaces are ignored, and a missing seconds group captures nothing, which toInt
    // reads as 0.
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    daytime::DateTimeParts parts;
    parts.year = m.captured(1).toInt();
    parts.month = m.captured(2).toInt();
    parts.day = m.captured(3).toInt();
    parts.hour = m.captured(4).toInt();
    parts.minute = m.captured(5).toInt();
    parts.second = m.captured(6).toInt();
    // The pattern checks digit counts only; this check rejects out-of-range fields such as month
    // 13.
    if (!daytime::IsValidDate(parts.year, parts.month, parts.day) ||
        !daytime::IsValidTime(parts.hour, parts.minute, parts.second, 0))
        return std::nullopt;
    return daytime::Encode(parts);
}

// Parsed arguments and their defaults; Make replaces configuration and version with the family's
// defaults before parsing.
struct Options {
    long long records = 0;
    int configuration = 0;
    int intervalValue = 10;
    char intervalUnit = 'm';
    int version = 0;
    double last = 0;
    QString streamFile;
    cKVR410Simulator::Faults faults;
};

// Accepts one or two digits followed by a unit, and refuses 0 and 00, so the value is 1 to 99; for
// example, "90s" keeps 90 and 's'.
bool ParseInterval(const QString& text, Options& options) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})([smh])$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || m.captured(1).toInt() < 1)
        return false;
    options.intervalValue = m.captured(1).toInt();
    options.intervalUnit = m.captured(2).at(0).toLatin1();
    return true;
}

// A whole number option within [low, high]; false with the reason otherwise.
bool Ranged(cli::CliArgs& parsed, const char* option, long long low, long long high,
            long long& value, QString& error) {
    const std::optional<long long> number = parsed.Integer(QString::fromLatin1(option));
    // Checked before the value, since a non-number leaves parsed.Error() set.
    if (!parsed.Error().isEmpty()) {
        error = parsed.Error();
        return false;
    }
    // An absent option leaves value at its default and succeeds.
    if (!number)
        return true;
    if (*number < low || *number > high) {
        error = QStringLiteral("%1 must be %2 to %3").arg(option).arg(low).arg(high);
        return false;
    }
    value = *number;
    return true;
}

bool ParseNumbers(cli::CliArgs& parsed, const AsciiSimFacts& facts, Options& options,
                  QString& error) {
    // cut starts at -1 and is stored as cutStreamAfter when --cut-after is absent.
    long long configuration = options.configuration, version = options.version, cut = -1;
    // Short-circuit order means only the first failing option's message is reported.
    if (!Ranged(parsed, "--records", 0, MaxRecords, options.records, error) ||
        !Ranged(parsed, "--configuration", 20, 31, configuration, error) ||
        !Ranged(parsed, "--version", 0, MaxVersion, version, error) ||
        !Ranged(parsed, "--cut-after", 0, std::numeric_limits<int>::max(), cut, error))
        return false;
    // A configuration is valid only if the family gives it a non-empty layout.
    if (!facts.layout(int(configuration)).size()) {
        error = QStringLiteral("--configuration must be %1").arg(facts.configurations);
        return false;
    }
    options.configuration = int(configuration);
    options.version = int(version);
    options.faults.cutStreamAfter = cut;
    return true;
}

bool ParseOptions(const QStringList& args, const AsciiSimFacts& facts, Options& options,
                  QString& error) {
    // Options that take values; --configuration is added only for families that have
    // configurations.
    QStringList values{"--records", "--interval", "--version", "--last", "--stream", "--cut-after"};
    if (facts.configurations)
        values << "--configuration";
    cli::CliArgs parsed(values, {"--silent", "--short-replies", "--garbage", "--no-header"});
    if (!parsed.Parse(args)) {
        error = parsed.Error();
        return false;
    }
    // Positional arguments are refused.
    if (!parsed.Positionals().isEmpty()) {
        error = QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first());
        return false;
    }
    if (!ParseNumbers(parsed, facts, options, error))
        return false;
    if (parsed.Has("--interval") && !ParseInterval(parsed.Value("--interval"), options)) {
        error = QStringLiteral("--interval must be 1 to %1 followed by s, m or h (like 10m)")
                    .arg(MaxIntervalValue);
        return false;
    }
    // Without --last, the last time is the moment of parsing.
    options.last = daytime::Now();
    if (parsed.Has("--last")) {
        const std::optional<double> last = ParseMoment(parsed.Value("--last"));
        if (!last) {
            error = QStringLiteral("--last must be a time like '2024-03-15 12:00:00'");
            return false;
        }
        options.last = *last;
    }
    options.streamFile = parsed.Value("--stream");
    options.faults.silent = parsed.Has("--silent");
    options.faults.shortReplies = parsed.Has("--short-replies");
    options.faults.garbage = parsed.Has("--garbage");
    options.faults.noHeader = parsed.Has("--no-header");
    return true;
}

int IntervalSeconds(const Options& options) {
    // For example, 10m gives 600 seconds; any unit other than h or m counts as seconds.
    const int unit = options.intervalUnit == 'h' ? 3600 : options.intervalUnit == 'm' ? 60 : 1;
    return options.intervalValue * unit;
}

// The logger's state: the recording ends at `last`, which is also its clock;
// its start time is the first record's, its stop two weeks after the clock;
// its memory holds at least the stream.
void FillLogger(cKVR410Simulator& logger, const AsciiSimFacts& facts, const Options& options) {
    cKVR410Simulator::State& state = logger.Logger();
    state.version = options.version;
    state.configuration = options.configuration;
    state.intervalValue = options.intervalValue;
    state.intervalUnit = options.intervalUnit;
    // Rounds the last time to a whole second: multiply days by 86400, add 0.5, floor, then divide
    // back.
    const double last = std::floor(options.last * SecondsPerDay + 0.5) / SecondsPerDay;
    state.clock = last;
    state.lastRecord = last;
    // start lies records-1 intervals before last, so 5 records at 10m start 2400 s earlier; 0 or 1
    // record gives start equal to last.
    state.start = last - double(std::max(0LL, options.records - 1)) * IntervalSeconds(options) /
                             SecondsPerDay;
    state.stop = last + StopDays;
    state.records = Recording(options.records, facts.layout(options.configuration));
    logger.Misbehave() = options.faults;
}

// Sizes memory only after any stream file has replaced the stream, so totalBlocks covers the bytes
// actually sent.
std::optional<SimulatedLogger> Make(const AsciiSimFacts& facts, const QStringList& args,
                                    QString& error) {
    Options options;
    options.configuration = facts.defaultConfiguration;
    options.version = facts.defaultVersion;
    if (!ParseOptions(args, facts, options, error))
        return std::nullopt;
    std::unique_ptr<cKVR410Simulator> logger = facts.make();
    FillLogger(*logger, facts, options);
    if (!options.streamFile.isEmpty()) {
        QFile file;
        if (!OpenFileForReading(file, options.streamFile)) {
            error = QStringLiteral("cannot read the stream file %1").arg(options.streamFile);
            return std::nullopt;
        }
        logger->SetStream(file.readAll());
    }
    // Rounds up to whole blocks, so 1025 bytes need 3 blocks of 512; the state's own totalBlocks
    // is kept when it is larger.
    const int usedBlocks = int((logger->Stream().size() + MemoryBlockBytes - 1) / MemoryBlockBytes);
    logger->Logger().totalBlocks = std::max(logger->Logger().totalBlocks, usedBlocks);
    // The returned lambda calls through this pointer, which points into the simulator the
    // SimulatedLogger then owns.
    cKVR410Simulator* raw = logger.get();
    return SimulatedLogger{std::move(logger), [raw] { return raw->Commands(); }};
}

} // namespace

SimFamily AsciiSimFamily(const AsciiSimFacts& facts) {
    // facts is captured by value, so each call of the factory works from this family's own copy.
    return {facts.name, facts.summary, Help(facts),
            [facts](const QStringList& args, QString& error) { return Make(facts, args, error); }};
}

} // namespace sim
