/*
 * Builds the wd family's serial logger. ParseOptions checks the options into an Options record,
 * and LoadArea can replace the calibration area from a template file. Make then puts one recorded
 * block, the interval, the clock and the live readings into the simulator's state and copies the
 * faults. ReadingsOf turns temperatures into raw readings for both the generated recording and the
 * live values, so both pass through the same type K and cold-junction conversion.
 */
#include "SimWD.h"

#include "SimOptions.h"

#include "common/FileNameCodec.h"
#include "common/base/DayTime.h"
#include "formulas/PhysicalFunctions.h"
#include "formulas/cThermocouple.h"
#include "sim/wd/cWDSimulator.h"

#include <QFile>

#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr long long MaxRecords = 600000;
constexpr int Thermocouples = 4;
constexpr double SecondsPerDay = 86400.0;
constexpr double RtdR0 = 100.0;
constexpr std::size_t AreaBytes = cWDSimulator::AreaBytes;

// IntervalTexts and IntervalCodes run in parallel: the index of the matched text picks the code.
// "1s" at index 4 gives 32, and "10m" gives 19200 = 600 × 32.
const QStringList IntervalTexts{"62.5ms", "125ms", "250ms", "500ms", "1s", "2s",  "3s",  "4s",
                                "5s",     "6s",    "7s",    "8s",    "9s", "10s", "15s", "20s",
                                "30s",    "60s",   "2m",    "3m",    "4m", "5m",  "10m"};
// Codes in 1/32 s of those texts.
const int IntervalCodes[] = {2,   4,   8,   16,  32,  64,   96,   128,  160,  192,  224,  256,
                             288, 320, 480, 640, 960, 1920, 3840, 5760, 7680, 9600, 19200};

const QString Help = QStringLiteral(
    "  --records N        a recording of N data records (0 to 600000, default 0):\n"
    "                     temperatures made from the record number, every run the same\n"
    "  --interval I       62.5ms, 125ms, 250ms, 500ms, 1s ... 10s, 15s, 20s, 30s, 60s,\n"
    "                     2m, 3m, 4m, 5m or 10m (default 1s)\n"
    "  --start 'yyyy-mm-dd hh:nn:ss'\n"
    "                     time of the first record, also the logger's clock (default now)\n"
    "  --live T1,T2,T3,T4,CJC\n"
    "                     the actual values in degrees (default 20,20,20,20,20)\n"
    "  --calibration FILE.wdc\n"
    "                     the calibration area from a template (default: valid, no\n"
    "                     set-up with points)\n"
    "  --silent           answer nothing\n"
    "  --erase-silent     no reply to erasing (the page waits 22 s)\n"
    "  --cut-after BYTES  stop the recording's text after this many bytes\n"
    "  --bad-record N     data record N (from 0) gets a G in its first field\n"
    "  --no-end-line      leave out the recording's last line \"RXXXX\"\n"
    "  --calibration-fails-at PIECE\n"
    "                     answer the read of this 8-byte piece (0 to 108) with \"?\"\n");

struct Options {
    long long records = 0;
    // 32 is the default of one second in 1/32 s.
    int intervalCode = 32;
    double start = 0;
    // Four thermocouple temperatures, then the cold junction, all in degrees.
    std::vector<double> live{20, 20, 20, 20, 20};
    QString calibrationFile;
    cWDSimulator::Faults faults;
};

double KVolts(double temperature) {
    return cThermocouple::Voltage(cThermocouple::TypeK, temperature);
}

std::uint32_t RawOfVoltage(double volts) {
    // The voltage is scaled by 2^30, offset by 41943040 and divided by 5, then clamped to 24 bits.
    // 0 V gives 8388608 (0x800000) and 1 mV gives 8603356. Beyond about ±39 mV the value stays at
    // 0 or 0xFFFFFF.
    const double raw = (std::ldexp(volts, 30) + 41943040.0) / 5.0;
    return std::uint32_t(std::clamp(std::lround(raw), 0L, 0xFFFFFFL));
}

// The readings of four thermocouple temperatures and the cold junction: the
// sensor reads whole ohms, and the thermocouples see their temperature
// against the cold junction that reading gives.
cWDSimulator::Readings ReadingsOf(const double (&temperatures)[Thermocouples],
                                  double coldJunction) {
    // The RTD resistance is rounded to whole ohms and converted back, giving the temperature the
    // sensor reads. The thermocouples are then compensated with that rounded value rather than the
    // exact cold junction.
    const std::uint32_t sensor = std::uint32_t(std::lround(RtdResistance(RtdR0, coldJunction)));
    const double sensed = RtdTemperature(RtdR0, sensor);
    cWDSimulator::Readings readings{};
    for (int c = 0; c < Thermocouples; ++c)
        readings[std::size_t(c)] = RawOfVoltage(KVolts(temperatures[c]) - KVolts(sensed));
    // The fifth reading is the resistance in ohms, not a voltage count.
    readings[Thermocouples] = sensor;
    return readings;
}

cWDSimulator::Block Recording(const Options& options) {
    cWDSimulator::Block block;
    // The start is a day count; this turns it into seconds since 1970-01-01, rounded to the
    // nearest second.
    block.time = std::uint32_t(
        std::llround((options.start - double(daytime::DaysFromCivil(1970, 1, 1))) * SecondsPerDay));
    block.intervalCode = options.intervalCode;
    block.readings.reserve(std::size_t(options.records));
    for (long long k = 0; k < options.records; ++k) {
        const double phase = 2 * std::numbers::pi * double(k);
        double temperatures[Thermocouples];
        for (int c = 0; c < Thermocouples; ++c)
            temperatures[c] = 50.0 + 100.0 * c + 20.0 * std::sin(phase / (100.0 + 20 * c));
        block.readings.push_back(ReadingsOf(temperatures, 22.0 + 2.0 * std::sin(phase / 500.0)));
    }
    return block;
}

bool ParseFaults(cli::CliArgs& parsed, Options& options, QString& error) {
    // -1 leaves each fault off when its option is absent; the calibration piece runs from 0 to
    // 108.
    long long cut = -1, bad = -1, piece = -1;
    if (!Ranged(parsed, "--cut-after", 0, 1LL << 30, cut, error) ||
        !Ranged(parsed, "--bad-record", 0, MaxRecords, bad, error) ||
        !Ranged(parsed, "--calibration-fails-at", 0, 108, piece, error))
        return false;
    options.faults.cutStreamAfter = cut;
    options.faults.badDigitInRecord = bad;
    options.faults.calibrationFailsAt = int(piece);
    options.faults.silent = parsed.Has("--silent");
    options.faults.eraseSilent = parsed.Has("--erase-silent");
    options.faults.noEndLine = parsed.Has("--no-end-line");
    return true;
}

bool ParseOptions(const QStringList& args, Options& options, QString& error) {
    cli::CliArgs parsed({"--records", "--interval", "--start", "--live", "--calibration",
                         "--cut-after", "--bad-record", "--calibration-fails-at"},
                        {"--silent", "--erase-silent", "--no-end-line"});
    if (!parsed.Parse(args)) {
        error = parsed.Error();
        return false;
    }
    if (!parsed.Positionals().isEmpty()) {
        error = QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first());
        return false;
    }
    if (!Ranged(parsed, "--records", 0, MaxRecords, options.records, error) ||
        !ParseFaults(parsed, options, error))
        return false;
    if (parsed.Has("--interval")) {
        // The interval must match a text exactly, case included, so "1m" is refused and "60s" is
        // taken.
        const qsizetype item = IntervalTexts.indexOf(parsed.Value("--interval"));
        if (item < 0) {
            error = QStringLiteral("--interval must be one of ") +
                    IntervalTexts.join(QStringLiteral(", "));
            return false;
        }
        options.intervalCode = IntervalCodes[item];
    }
    options.start = daytime::Now();
    if (parsed.Has("--start")) {
        const auto start = ParseMoment(parsed.Value("--start"));
        // A start earlier than 2007-01-01 is refused; without --start the clock starts now, read
        // once above.
        if (!start || *start < daytime::DaysFromCivil(2007, 1, 1)) {
            error =
                QStringLiteral("--start must be a time like '2024-03-15 12:00:00' from 2007 on");
            return false;
        }
        options.start = *start;
    }
    if (parsed.Has("--live")) {
        // Five values, the last being the cold junction.
        const auto live = ParseNumbers(parsed.Value("--live"), Thermocouples + 1);
        if (!live) {
            error = QStringLiteral("--live takes five temperatures separated by commas");
            return false;
        }
        options.live = *live;
    }
    // Make loads a template only when this is not empty; otherwise the simulator keeps its own
    // area.
    options.calibrationFile = parsed.Value("--calibration");
    return true;
}

bool LoadArea(const QString& path, cWDSimulator& logger, QString& error) {
    QFile file;
    if (!OpenFileForReading(file, path)) {
        error = QStringLiteral("cannot read the calibration template %1").arg(path);
        return false;
    }
    // At most AreaBytes are read. A shorter file, or one that does not start with the seven bytes
    // "VOREV4" and a NUL, is refused.
    const QByteArray bytes = file.read(qint64(AreaBytes));
    if (std::size_t(bytes.size()) < AreaBytes || !bytes.startsWith(QByteArray("VOREV4\0", 7))) {
        error = QStringLiteral("%1 is no calibration template").arg(path);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), logger.Logger().area.begin());
    logger.Logger().area[0] = 'H'; // the logger's mark of a valid area
    return true;
}

std::optional<SimulatedLogger> Make(const QStringList& args, QString& error) {
    Options options;
    if (!ParseOptions(args, options, error))
        return std::nullopt;
    auto logger = std::make_unique<cWDSimulator>();
    if (!options.calibrationFile.isEmpty() && !LoadArea(options.calibrationFile, *logger, error))
        return std::nullopt;
    cWDSimulator::State& s = logger->Logger();
    // One block holds the whole recording, and the logger's clock starts at its first record's
    // time.
    s.blocks = {Recording(options)};
    s.intervalCode = options.intervalCode;
    s.clock = s.blocks.front().time;
    // ReadingsOf takes a fixed array of four, so the first four live values are copied out; the
    // fifth is the cold junction.
    const double live[Thermocouples] = {options.live[0], options.live[1], options.live[2],
                                        options.live[3]};
    s.live = ReadingsOf(live, options.live[Thermocouples]);
    logger->Misbehave() = options.faults;
    cWDSimulator* raw = logger.get();
    // The raw pointer in the lambda stays valid while the SimulatedLogger's device owns the
    // simulator.
    return SimulatedLogger{std::move(logger), [raw] { return raw->Commands(); }};
}

} // namespace

SimFamily WDFamily() {
    return {QStringLiteral("wd"), QStringLiteral("a WD four-channel type K logger at 250000 baud"),
            Help, Make};
}

} // namespace sim
