/*
 * Builds the thermo family's serial logger. ParseOptions starts from the defaults in Options, then
 * takes the checked types, interval code, start, reference voltage, live values and faults.
 * FillLogger writes these into the simulator's state, giving the recording the same settings as
 * the live logger. Recording makes each sample's values from its number and turns them into counts
 * with RawOf, the same conversion used for the live readings.
 */
#include "SimThermo.h"

#include "SimOptions.h"

#include "common/base/DayTime.h"
#include "formulas/cThermocouple.h"
#include "sim/thermo/cThermoSimulator.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr long long MaxRecords = 100000;
// Clock counts per day: 864000000 / 86400 s gives 10000 counts a second.
constexpr double CountsPerDay = 864000000.0;
constexpr int Channels = cThermoSimulator::Channels;
// This is the code of "th" in TypeNames. A code is its index in that list: 0 is off, 1 to 6 are
// the voltage ranges, and 8 to 16 are E to T.
constexpr int Thermistor = 7;
constexpr double FullScaleCounts = 32768.0;
constexpr double ThermocoupleGain = 7.62;
// The gains of voltage types 1 to 6, indexed by the type minus 1.
constexpr double VoltageGains[] = {1.0, 1.96, 3.86, 7.62, 15.04, 28.35};

const QStringList TypeNames{"off", "500mV", "250mV", "125mV", "62mV", "31mV", "15mV", "th", "E",
                            "J",   "K",     "L",     "N",     "R",    "S",    "B",    "T"};

const QString Help = QStringLiteral(
    "  --types T1,T2,T3,T4,T5  channel types of the logger and its recording: off,\n"
    "                     500mV, 250mV, 125mV, 62mV, 31mV, 15mV, th (thermistor),\n"
    "                     E, J, K, L, N, R, S, B, T (default K,K,K,K,th)\n"
    "  --records N        a recording of N samples (0 to 100000, default 0) with\n"
    "                     values made from the sample number: every run the same\n"
    "  --interval I       62.5ms, 125ms, 250ms, 500ms, Ns, Nm or 1h (default 1s)\n"
    "  --start 'yyyy-mm-dd hh:nn:ss'\n"
    "                     time of the first sample, also the logger's clock\n"
    "                     (default now)\n"
    "  --vref MV          reference voltage in mV (default 2500)\n"
    "  --live V1,V2,V3,V4,V5\n"
    "                     the live readings in the channels' units (degrees, volts;\n"
    "                     thermocouples against the thermistor on channel 5)\n"
    "  --silent           answer nothing\n"
    "  --cut-after BYTES  stop the recording's text after this many bytes\n"
    "  --bad-digit-at N   put a G at character N (from 0) of the recording's line\n"
    "  --no-end-line      leave out the recording's last line \"F0:X\"\n");

struct Options {
    // The defaults are K on channels 1 to 4 (code 10) and a thermistor on channel 5. An
    // intervalCode of 16 is one second in the 1/16 s units ParseInterval uses.
    cThermoSimulator::Words types{10, 10, 10, 10, Thermistor};
    long long records = 0;
    int intervalCode = 16;
    double start = 0;
    int vref = 2500;
    std::optional<std::vector<double>> live;
    cThermoSimulator::Faults faults;
};

// Covers codes 8 to 16 except 11, the L type, which RawOf therefore reads as 0.
bool IsThermocouple(int type) {
    return type >= 8 && type <= 16 && type != 11;
}

std::uint8_t ThermocoupleOf(int type) {
    const std::uint8_t types[] = {
        cThermocouple::TypeE, cThermocouple::TypeJ, cThermocouple::TypeK, 0,
        cThermocouple::TypeN, cThermocouple::TypeR, cThermocouple::TypeS, cThermocouple::TypeB,
        cThermocouple::TypeT};
    // Type 8 picks index 0 (E) and type 16 picks index 8 (T). The 0 at index 3 is never reached,
    // because IsThermocouple excludes 11.
    return types[type - 8];
}

// The raw reading of a value in the channel's unit; thermocouples measure
// against the cold junction `coldJunction`.
std::int16_t RawOf(int type, double value, double coldJunction, int vref) {
    // Full scale is half the reference in volts. With vref 2500 that is 1.25 V, so 0.5 V on the
    // 500mV type (gain 1) gives 0.5 / (1.25 / 32768) = 13107 counts.
    const double volts = vref * 0.001 / 2.0;
    double raw = 0;
    if (type >= 1 && type <= 6)
        raw = value / (volts / VoltageGains[type - 1] / FullScaleCounts);
    else if (type == Thermistor)
        raw = value * 100.0;
    else if (IsThermocouple(type))
        raw = cThermocouple::Voltage(ThermocoupleOf(type), value - coldJunction) /
              (volts / ThermocoupleGain / FullScaleCounts);
    else if (type > 16)
        raw = value;
    // A thermistor reads in hundredths of a degree, so 21.5 gives 2150, and a type-0 channel stays
    // 0. The result is rounded and clamped to the int16 range.
    return std::int16_t(std::clamp(std::lround(raw), -32768L, 32767L));
}

// A value of sample k on channel i of the given type.
double Generated(int type, int channel, long long k) {
    // The phase is whole cycles per sample, so dividing by 120 gives a sine with a period of 120
    // samples. Thermocouple channel i swings ±10 degrees around 25 + 15 i; channel 1, for example,
    // runs from 30 to 50.
    const double phase = 2 * std::numbers::pi * double(k);
    if (IsThermocouple(type))
        return 25.0 + 15.0 * channel + 10.0 * std::sin(phase / 120.0);
    if (type == Thermistor)
        return 21.5 + 0.5 * std::sin(phase / 600.0);
    if (type >= 1 && type <= 6)
        return 0.05 / VoltageGains[type - 1] * std::sin(phase / 90.0);
    // Any other type, off included, gets k modulo 1000.
    return double(k % 1000);
}

// The recording's cold junction: the thermistor when it is the last active
// channel, for E, J and K only (as the logger's recording is decoded).
std::vector<cThermoSimulator::Sample> Recording(const Options& options) {
    const cThermoSimulator::Words& types = options.types;
    // `last` ends as the highest channel that is not off, or -1 when every channel is off.
    int last = -1;
    for (int i = 0; i < Channels; ++i)
        last = types[std::size_t(i)] != 0 ? i : last;
    std::vector<cThermoSimulator::Sample> samples(std::size_t(options.records));
    for (long long k = 0; k < options.records; ++k) {
        const double coldJunction = last >= 0 && types[std::size_t(last)] == Thermistor
                                        ? Generated(Thermistor, last, k)
                                        : 0;
        for (int i = 0; i < Channels; ++i) {
            const int type = types[std::size_t(i)];
            // Only E, J and K (codes 8 to 10) are measured against the cold junction; the other
            // thermocouples get 0.
            const bool compensated = type >= 8 && type <= 10;
            samples[std::size_t(k)][std::size_t(i)] =
                RawOf(type, Generated(type, i, k), compensated ? coldJunction : 0.0, options.vref);
        }
    }
    return samples;
}

std::optional<cThermoSimulator::Words> ParseTypes(const QString& text) {
    const QStringList names = text.split(QLatin1Char(','));
    if (names.size() != Channels)
        return std::nullopt;
    cThermoSimulator::Words types{};
    for (int i = 0; i < Channels; ++i) {
        // Every name in the list is compared, and the names differ even ignoring case, so each
        // matches at most one code. An unknown name, or a count other than five, fails.
        qsizetype code = -1;
        for (qsizetype k = 0; k < TypeNames.size(); ++k) {
            if (TypeNames[k].compare(names[i].trimmed(), Qt::CaseInsensitive) == 0)
                code = k;
        }
        if (code < 0)
            return std::nullopt;
        types[std::size_t(i)] = int(code);
    }
    return types;
}

std::optional<int> ParseInterval(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^(62\\.5|\\d{1,3})(ms|s|m|h)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString unit = m.captured(2);
    // 62.5 truncates to 62, which the table below maps to code 1. Other units multiply the count,
    // so 30s gives 30 × 16 = 480.
    const int n = int(m.captured(1).toDouble());
    if (unit == QLatin1String("ms")) {
        const int codes[][2] = {{62, 1}, {125, 2}, {250, 4}, {500, 8}};
        for (const auto& [ms, code] : codes)
            if (n == ms)
                return code;
        return std::nullopt;
    }
    const int perUnit = unit == QLatin1String("s") ? 16 : unit == QLatin1String("m") ? 960 : 57600;
    // The code must fit in 16 bits. Seconds pass up to 999, the pattern's three-digit limit;
    // minutes pass up to 68 (68 × 960 = 65280); hours pass only as 1, since 2 × 57600 exceeds
    // 65535.
    if (n < 1 || n * perUnit > 0xFFFF)
        return std::nullopt;
    return n * perUnit;
}

bool ParseFaults(cli::CliArgs& parsed, Options& options, QString& error) {
    // -1 leaves a fault off when its option is absent; --bad-digit-at starts at 3.
    long long cut = -1, bad = -1;
    if (!Ranged(parsed, "--cut-after", 0, 1LL << 30, cut, error) ||
        !Ranged(parsed, "--bad-digit-at", 3, 1LL << 30, bad, error))
        return false;
    options.faults.cutStreamAfter = cut;
    options.faults.badDigitAt = bad;
    options.faults.silent = parsed.Has("--silent");
    options.faults.noEndLine = parsed.Has("--no-end-line");
    return true;
}

bool ParseOptions(const QStringList& args, Options& options, QString& error) {
    cli::CliArgs parsed({"--types", "--records", "--interval", "--start", "--vref", "--live",
                         "--cut-after", "--bad-digit-at"},
                        {"--silent", "--no-end-line"});
    if (!parsed.Parse(args)) {
        error = parsed.Error();
        return false;
    }
    if (!parsed.Positionals().isEmpty()) {
        error = QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first());
        return false;
    }
    // Ranged works on long long, so vref goes through a copy and is narrowed after the check; the
    // range 1 to 65535 fits in an int.
    long long vref = options.vref;
    if (!Ranged(parsed, "--records", 0, MaxRecords, options.records, error) ||
        !Ranged(parsed, "--vref", 1, 0xFFFF, vref, error) || !ParseFaults(parsed, options, error))
        return false;
    options.vref = int(vref);
    if (parsed.Has("--types")) {
        const auto types = ParseTypes(parsed.Value("--types"));
        if (!types) {
            error = QStringLiteral("--types takes five of ") + TypeNames.join(QStringLiteral(", "));
            return false;
        }
        options.types = *types;
    }
    if (parsed.Has("--interval")) {
        const auto code = ParseInterval(parsed.Value("--interval"));
        if (!code) {
            error = QStringLiteral("--interval must be 62.5ms, 125ms, 250ms, 500ms, Ns, Nm or 1h");
            return false;
        }
        options.intervalCode = *code;
    }
    // The clock defaults to now, read here. A --start before 2006-01-01 is refused, because
    // FillLogger counts from that day.
    options.start = daytime::Now();
    if (parsed.Has("--start")) {
        const auto start = ParseMoment(parsed.Value("--start"));
        if (!start || *start < daytime::DaysFromCivil(2006, 1, 1)) {
            error =
                QStringLiteral("--start must be a time like '2024-03-15 12:00:00' from 2006 on");
            return false;
        }
        options.start = *start;
    }
    if (parsed.Has("--live")) {
        options.live = ParseNumbers(parsed.Value("--live"), Channels);
        if (!options.live) {
            error = QStringLiteral("--live takes five numbers separated by commas");
            return false;
        }
    }
    return true;
}

void FillLogger(cThermoSimulator& logger, const Options& options) {
    cThermoSimulator::State& s = logger.Logger();
    s.types = options.types;
    s.recordingTypes = options.types;
    s.vrefMillivolts = options.vref;
    s.recordingVref = options.vref;
    s.intervalCode = options.intervalCode;
    s.recordingInterval = options.intervalCode;
    const double epoch = double(daytime::DaysFromCivil(2006, 1, 1));
    // This counts from 2006-01-01, so a start one day later gives 864000000; the live clock starts
    // at the recording's start.
    s.recordingClock = std::uint64_t((options.start - epoch) * CountsPerDay);
    s.clock = s.recordingClock;
    s.samples = Recording(options);
    if (options.live) {
        const std::vector<double>& live = *options.live;
        // Live thermocouples on channels 1 to 4 are referred to the fifth live value only when
        // channel 5 is a thermistor, otherwise to 0. Unlike Recording, this applies to every
        // thermocouple type.
        const double coldJunction = options.types[Channels - 1] == Thermistor ? live.back() : 0.0;
        for (int i = 0; i < Channels; ++i) {
            const int type = options.types[std::size_t(i)];
            s.live[std::size_t(i)] =
                RawOf(type, live[std::size_t(i)],
                      i < Channels - 1 && type >= 8 ? coldJunction : 0.0, options.vref);
        }
    }
    // The faults are copied whole, replacing whatever the simulator held.
    logger.Misbehave() = options.faults;
}

std::optional<SimulatedLogger> Make(const QStringList& args, QString& error) {
    Options options;
    if (!ParseOptions(args, options, error))
        return std::nullopt;
    auto logger = std::make_unique<cThermoSimulator>();
    FillLogger(*logger, options);
    // The lambda keeps a raw pointer, which stays valid only while the SimulatedLogger's device
    // owns the simulator.
    cThermoSimulator* raw = logger.get();
    return SimulatedLogger{std::move(logger), [raw] { return raw->Commands(); }};
}

} // namespace

SimFamily ThermoFamily() {
    return {QStringLiteral("thermo"), QStringLiteral("a Thermo five-channel logger at 460800 baud"),
            Help, Make};
}

} // namespace sim
