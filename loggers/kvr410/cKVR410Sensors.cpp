#include "loggers/kvr410/cKVR410Sensors.h"

#include "common/NumberFormat.h"
#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/SerialPortOpening.h"
#include "loggers/ascii/AsciiText.h"
#include "loggers/ascii/cAsciiExchange.h"
#include "loggers/kvr410/KVR410Protocol.h"
#include "transport/cSerial.h"

#include <cmath>

namespace kvr410 {

using ascii::LeadingInt;
using loggermessages::Pick;

namespace {

// Readings and calibration values travel in tenths.
constexpr double Tenth = 0.1;
constexpr double TenthsPerUnit = 10.0;
// A negative offset travels as 25.6 plus the offset (256 minus its tenths).
constexpr double NegativeOffsetBase = 25.6;
// Products like 25.1 * 10 must not lose a tenth to binary rounding.
constexpr double TruncationGuard = 1e-9;
// Desired values the logger accepts.
constexpr double MinTemperature = -20.0;
constexpr double MaxTemperature = 100.0;
constexpr double MaxOffset = 12.7;
constexpr double MinHumidity = 0.0;
constexpr double MaxHumidity = 100.0;
constexpr double LimitTolerance = 1e-9;

constexpr std::uint32_t ProbeDelayMs = 1000;
constexpr std::uint32_t MeasureDelayMs = 800;
constexpr std::uint32_t ResetOffsetDelayMs = 500;
constexpr std::uint32_t SelectDelayMs = 400;
constexpr std::uint32_t WriteValueDelayMs = 800;
constexpr std::uint32_t BeforeSaveDelayMs = 1000;
constexpr std::uint32_t SaveDelayMs = 800;
constexpr std::uint32_t ResetHumidityDelayMs = 300;

// A reply to the probe request that begins with this character comes from a
// logger with internal sensors.
constexpr char InternalSensorsMark = '6';

const QByteArray ProbeRequest = QByteArrayLiteral("P\r");
const QByteArray SelectionRequest = QByteArrayLiteral("N\r");
const QByteArray MeasureRequest = QByteArrayLiteral("M\r");
const QByteArray SaveCalibration = QByteArrayLiteral("D\r");

struct TemperatureCommands {
    const char* resetOffset;
    const char* select; // empty: measured directly
    const char* offsetPrefix;
};

TemperatureCommands CommandsOf(TemperatureSensor sensor) {
    switch (sensor) {
    case TemperatureSensor::T1:
        return {"Q3,0\r", "N3\r", "Q3"};
    case TemperatureSensor::T2:
        return {"P3,0\r", "", "P3"};
    case TemperatureSensor::T3:
        return {"Q1,0\r", "N1\r", "Q1"};
    default:
        return {"Q2,0\r", "N2\r", "Q2"};
    }
}

const char* SensorName(TemperatureSensor sensor) {
    static const char* const names[] = {"T1", "T2", "T3", "T4"};
    return names[int(sensor)];
}

int Tenths(double value) {
    return int(
        std::trunc(value * TenthsPerUnit + (value >= 0 ? TruncationGuard : -TruncationGuard)));
}

std::optional<double> Number(const QString& text) {
    return ParseNumber(text.trimmed(), DecimalSeparator());
}

QString CalibratedText(int language, const QString& sensor) {
    return language == 0 ? QStringLiteral("\nSensor %1 wurde kalibriert\n").arg(sensor)
                         : QStringLiteral("\nSensor %1 was calibrated\n").arg(sensor);
}

} // namespace

std::optional<double> ValidDesiredTemperature(const QString& desired, const QString& actual) {
    const std::optional<double> d = Number(desired);
    const std::optional<double> a = Number(actual);
    if (!d || !a)
        return std::nullopt;
    const bool inRange = *d >= MinTemperature && *d <= MaxTemperature;
    const bool nearActual =
        *d >= *a - MaxOffset - LimitTolerance && *d <= *a + MaxOffset + LimitTolerance;
    return inRange && nearActual ? d : std::nullopt;
}

std::optional<double> ValidDesiredHumidity(const QString& desired, const QString& actual) {
    const std::optional<double> d = Number(desired);
    if (!d || !Number(actual))
        return std::nullopt;
    return *d >= MinHumidity && *d <= MaxHumidity ? d : std::nullopt;
}

QString ReadingText(double value) {
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), DecimalSeparator());
    return text;
}

QByteArray TemperatureOffsetCommand(TemperatureSensor sensor, double desired, double measured) {
    double offset = desired - measured;
    if (offset < 0)
        offset += NegativeOffsetBase;
    return ascii::Format("%s,%d\r", CommandsOf(sensor).offsetPrefix, Tenths(offset));
}

QByteArray HumidityCommand(HumiditySensor sensor, int point, double desired,
                           const HumidityForm& form) {
    const bool second = form.secondPointVisible ? point == 2 : form.singleUsesSecond;
    const bool f1 = sensor == HumiditySensor::F1;
    const char* prefix = second ? (f1 ? "H2" : "M2") : (f1 ? "H1" : "M1");
    return ascii::Format(second ? "%s, %d\r" : "%s,%d\r", prefix, Tenths(desired));
}

cKVR410Sensors::cKVR410Sensors(cSerial& serial, LoggerUi& ui) : serial_(serial), ui_(ui) {}

bool cKVR410Sensors::OpenPort(const Job& job, bool showFailure) {
    return OpenLoggerPort(serial_, ui_,
                          {job.port, QString::fromLatin1(LineMode), job.language, showFailure});
}

// ---- Sensor status ----

bool cKVR410Sensors::ReadSensorStatus(const Job& job, SensorReadings& readings) {
    ui_.SetStatusText(Pick(job.language, "Sensorstatus wird eingelesen", "Reading sensor status"));
    if (!OpenPort(job))
        return false;
    ascii::cAsciiExchange line(serial_);
    const QByteArray probe = line.Exchange(ProbeRequest, ProbeDelayMs);
    if (probe.startsWith(InternalSensorsMark)) {
        const QByteArray selected = line.Exchange(SelectionRequest, 0, ascii::SensorReply);
        QByteArray restore = QByteArrayLiteral("N0\r");
        if (selected.startsWith('0') && selected.size() > 1)
            restore[1] = selected[1]; // re-select the channel selected before
        const auto measure = [&](const char* select) {
            line.Exchange(QByteArray(select), 0, ascii::SensorReply);
            return LeadingInt(line.Exchange(MeasureRequest, 0, ascii::SensorReply)) * Tenth;
        };
        readings.t1 = measure("N3\r");
        readings.f1 = measure("N4\r");
        readings.t3 = measure("N1\r");
        readings.t4 = measure("N2\r");
        line.Exchange(restore, 0, ascii::SensorReply);
        readings.t2 = readings.f2 = 0.0;
    } else {
        readings.t1 = readings.f1 = readings.t3 = readings.t4 = 0.0;
        const ascii::ReplyRead wholeReply{128, 5, 1000, false};
        StoreProbeReply(line.Exchange(MeasureRequest, MeasureDelayMs, wholeReply), readings);
    }
    serial_.Close();
    ui_.SetStatusText(QStringLiteral(" "));
    return true;
}

// The external probe answers "M" and its values, or the values alone; the
// humidity is the number after the last blank.
void cKVR410Sensors::StoreProbeReply(const QByteArray& reply, SensorReadings& readings) {
    qsizetype firstBlank = 0;
    if (reply.startsWith('M')) {
        readings.t2 = LeadingInt(reply, 2) * Tenth;
    } else if (reply.startsWith('+') || reply.startsWith('-')) {
        readings.t2 = LeadingInt(reply, 0) * Tenth;
        firstBlank = 2;
    } else {
        return;
    }
    for (qsizetype i = firstBlank; i < reply.size(); ++i) {
        if (reply.at(i) == ' ')
            readings.f2 = LeadingInt(reply, std::size_t(i + 1)) * Tenth;
    }
}

// ---- Calibration ----

double cKVR410Sensors::MeasureTemperature(TemperatureSensor sensor) {
    ascii::cAsciiExchange line(serial_);
    const TemperatureCommands commands = CommandsOf(sensor);
    if (*commands.select == '\0')
        return LeadingInt(line.WriteAndRead(MeasureRequest, SelectDelayMs), 1) * Tenth;
    line.WriteAndRead(QByteArray(commands.select), SelectDelayMs);
    return LeadingInt(line.WriteAndRead(MeasureRequest, SelectDelayMs)) * Tenth;
}

void cKVR410Sensors::SaveToLogger() {
    ascii::cAsciiExchange line(serial_);
    serial_.Delay(BeforeSaveDelayMs);
    line.WriteAndRead(SaveCalibration, SaveDelayMs);
}

bool cKVR410Sensors::CalibrateTemperature(const Job& job, TemperatureSensor sensor, double desired,
                                          SensorReadings& readings) {
    const int language = job.language;
    if (!ui_.Ask(Pick(language, "Sensor kalibrieren", "Calibrate sensor"),
                 Pick(language, "Sind Sie sicher, daß Sie den Temperatursensor kalibrieren wollen?",
                      "Are you sure that you want to calibrate the temperature sensor?"),
                 true))
        return false;
    if (!OpenPort(job))
        return false;
    ui_.SetStatusText(Pick(language, "Sensor wird kalibriert", "Calibrating sensor"));
    ascii::cAsciiExchange line(serial_);
    line.WriteAndRead(QByteArray(CommandsOf(sensor).resetOffset), ResetOffsetDelayMs);
    const double measured = MeasureTemperature(sensor);
    line.WriteAndRead(TemperatureOffsetCommand(sensor, desired, measured), WriteValueDelayMs);
    SaveToLogger();
    serial_.Close();
    ui_.SetStatusText(QStringLiteral(" "));
    ReadSensorStatus(job, readings);
    if (sensor == TemperatureSensor::T1 || sensor == TemperatureSensor::T2)
        ui_.Inform(Pick(language, "Sensorkalibrierung", "Sensor calibration"),
                   CalibratedText(language, QString::fromLatin1(SensorName(sensor))));
    return true;
}

bool cKVR410Sensors::CalibrateHumidity(const Job& job, HumiditySensor sensor, int point,
                                       double desired, const HumidityForm& form,
                                       SensorReadings& readings) {
    const int language = job.language;
    if (!ui_.Ask(Pick(language, "Sensor kalibrieren", "Calibrate sensor"),
                 Pick(language, "Sind Sie sicher, daß Sie den Feuchtesensor kalibrieren wollen?",
                      "Are you sure that you want to calibrate the humidity sensor?"),
                 true))
        return false;
    if (!OpenPort(job))
        return false;
    ui_.SetStatusText(Pick(language, "Sensor wird kalibriert", "Calibrating sensor"));
    ascii::cAsciiExchange line(serial_);
    line.WriteAndRead(HumidityCommand(sensor, point, desired, form), WriteValueDelayMs);
    SaveToLogger();
    serial_.Close();
    ui_.SetStatusText(QStringLiteral(" "));
    ReadSensorStatus(job, readings);
    const QString name =
        (sensor == HumiditySensor::F1 ? QStringLiteral("F1") : QStringLiteral("F2")) +
        (point == 2 ? QStringLiteral("(P2)") : QString());
    ui_.Inform(Pick(language, "Sensorkalibrierung", "Sensor calibration"),
               CalibratedText(language, name));
    return true;
}

bool cKVR410Sensors::ResetHumidity(const Job& job, HumiditySensor sensor,
                                   SensorReadings& readings) {
    const int language = job.language;
    if (!ui_.Ask(Pick(language, "Kalibrierung löschen", "Reset calibration"),
                 Pick(language, "Sind Sie sicher, daß Sie die Kalibrierung löschen wollen?",
                      "Are you sure that you want to reset the sensor calibration?"),
                 true))
        return false;
    if (!OpenPort(job, false))
        return false; // this operation ends without a message
    ui_.SetStatusText(Pick(language, "Sensor wird gelöscht", "Resetting sensor"));
    ascii::cAsciiExchange line(serial_);
    // The reset goes without its carriage return: six bytes.
    line.WriteAndRead(sensor == HumiditySensor::F1 ? QByteArrayLiteral("H1,0,0")
                                                   : QByteArrayLiteral("M1,0,0"),
                      ResetHumidityDelayMs);
    line.WriteAndRead(SaveCalibration, ResetHumidityDelayMs);
    serial_.Close();
    ReadSensorStatus(job, readings);
    return true;
}

} // namespace kvr410
