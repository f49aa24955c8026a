/*
 * Builds the vx family's drive logger, which lives in a folder rather than on a terminal. Make
 * checks the options and sets serial and battery on a shared cVXSimulator before calling Create.
 * After that it sets the readings, the recording and the running and sampling flags. The same
 * shared pointer is held in `owner` and in the `commands` and `serveFolder` lambdas, so the
 * simulator lives as long as any of them.
 */
#include "SimVX.h"

#include "tools/cli/CliArgs.h"

#include "common/FileNameCodec.h"
#include "sim/vx/cVXSimulator.h"
#include "transport/VxBlocks.h"

#include <QDateTime>
#include <QFile>

namespace sim {

namespace {

constexpr long long MaxRows = 550000; // a full 8 MiB DATA holds about 559000 rows
constexpr double RawPerDegree = 4.0e-5;

const QString Help = QStringLiteral(
    "  --dir FOLDER       the logger's folder (made when missing; the six files are\n"
    "                     written anew); a folder named VXRT7M is taken for that\n"
    "                     variant by the programs\n"
    "  --rows N           a recording of N rows (0 to 550000, default 0), one a\n"
    "                     second, ending now, a marker every 100 rows\n"
    "  --data FILE        the recording's records byte for byte instead\n"
    "  --readings LIST    the 12 thermocouple and 2 cold-junction readings in degC,\n"
    "                     comma-separated (default 20 ... 31, 23.5, 23.5)\n"
    "  --recording        the logger is running from the start\n"
    "  --sample           a running logger adds a row of its readings at every\n"
    "                     interval of its set-up\n"
    "  --serial TEXT      serial number (up to 8 characters, default VX012345)\n"
    "  --battery MV       battery voltage in mV (default 3012)\n");

// Names the stop, erase and start commands; any other code is shown in hex after "unknown ".
QByteArray CommandName(std::uint32_t code) {
    switch (vx::Command(code)) {
    case vx::Command::Stop:
        return "stop";
    case vx::Command::Erase:
        return "erase";
    case vx::Command::Start:
        return "start";
    }
    return "unknown " + QByteArray::number(code, 16);
}

bool ParseReadings(const QString& text, cVXSimulator& logger, QString& error) {
    const QStringList parts = text.split(QLatin1Char(','));
    // Starts from the logger's current readings, so a shorter list changes only the first values:
    // "25,26" sets readings 1 and 2 and keeps the other twelve.
    std::array<double, cVXSimulator::Readings> readings = logger.Logger().readings;
    std::array<double, cVXSimulator::Readings> raw{};
    // The count is checked before any value is parsed, so 15 values fail even when all of them are
    // numbers.
    if (parts.size() > cVXSimulator::Readings) {
        error = QStringLiteral("--readings takes at most 14 values");
        return false;
    }
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        readings[std::size_t(i)] = parts[i].trimmed().toDouble(&ok);
        if (!ok) {
            error = QStringLiteral("--readings: '%1' is no number").arg(parts[i]);
            return false;
        }
    }
    // Raw values are made for all 14 readings, kept ones included, at 4e-5 per degree, so 25
    // degrees gives 0.001.
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = readings[i] * RawPerDegree;
    logger.SetReadings(readings, raw);
    return true;
}

bool Recording(const cli::CliArgs& parsed, long long rows, cVXSimulator& logger, QString& error) {
    // --data takes precedence: the file's bytes become the recording and --rows is ignored.
    if (parsed.Has(QStringLiteral("--data"))) {
        QFile file;
        if (!OpenFileForReading(file, parsed.Value(QStringLiteral("--data")))) {
            error = QStringLiteral("cannot read the data file %1")
                        .arg(parsed.Value(QStringLiteral("--data")));
            return false;
        }
        logger.SetRecording(file.readAll());
        return true;
    }
    // Time is counted in seconds since 2000-01-01 00:00 local time. The first row lies `rows`
    // seconds before now, one row a second, so 3600 rows start an hour ago and end now; the start
    // is clamped to 0 when it would fall before 2000.
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0));
    const qint64 now = epoch.secsTo(QDateTime::currentDateTime());
    logger.SetRecording(cVXSimulator::MakeRecording(
        int(rows), std::uint32_t(std::max<qint64>(0, now - rows)), 1.0, 100));
    return true;
}

std::optional<SimulatedLogger> Make(const QStringList& args, QString& error) {
    cli::CliArgs parsed({"--dir", "--rows", "--data", "--readings", "--serial", "--battery"},
                        {"--recording", "--sample"});
    if (!parsed.Parse(args)) {
        error = parsed.Error();
        return std::nullopt;
    }
    if (!parsed.Positionals().isEmpty()) {
        error = QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first());
        return std::nullopt;
    }
    const QString folder = parsed.Value(QStringLiteral("--dir"));
    if (folder.isEmpty()) {
        error = QStringLiteral("--dir FOLDER is required");
        return std::nullopt;
    }
    // A non-number in either option sets the parser's error and gets the same combined message as
    // a value out of range.
    const std::optional<long long> rows = parsed.Integer(QStringLiteral("--rows"));
    const std::optional<long long> battery = parsed.Integer(QStringLiteral("--battery"));
    if (!parsed.Error().isEmpty() || rows.value_or(0) < 0 || rows.value_or(0) > MaxRows ||
        battery.value_or(0) < 0 || battery.value_or(0) > INT16_MAX) {
        error = QStringLiteral("--rows must be 0 to %1 and --battery 0 to 32767").arg(MaxRows);
        return std::nullopt;
    }
    auto logger = std::make_shared<cVXSimulator>(folder);
    if (parsed.Has(QStringLiteral("--serial")))
        logger->Logger().serial = parsed.Value(QStringLiteral("--serial")).toLatin1().left(8);
    if (battery)
        logger->Logger().batteryMv = std::int16_t(*battery);
    // Create runs after serial and battery are set and before readings and recording; its failure
    // reason arrives in `error`.
    if (!logger->Create(error))
        return std::nullopt;
    if (parsed.Has(QStringLiteral("--readings")) &&
        !ParseReadings(parsed.Value(QStringLiteral("--readings")), *logger, error))
        return std::nullopt;
    if (!Recording(parsed, rows.value_or(0), *logger, error))
        return std::nullopt;
    logger->Logger().recording = parsed.Has(QStringLiteral("--recording"));
    logger->SetSampling(parsed.Has(QStringLiteral("--sample")));
    SimulatedLogger simulated;
    simulated.folder = logger->Folder();
    // The lambda maps each received command code to its name for --log.
    simulated.commands = [logger] {
        std::vector<QByteArray> names;
        for (std::uint32_t code : logger->Commands())
            names.push_back(CommandName(code));
        return names;
    };
    simulated.serveFolder = [logger](int timeoutMs) { logger->WaitAndPoll(timeoutMs); };
    simulated.owner = logger;
    return simulated;
}

} // namespace

SimFamily VXFamily() {
    return {QStringLiteral("vx"), QStringLiteral("a VX thermocouple logger (a drive)"), Help, Make,
            true};
}

} // namespace sim
