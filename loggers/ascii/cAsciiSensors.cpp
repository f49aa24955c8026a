/*
 * Checks the desired values a page offers, forms the calibration commands in tenths, and runs the
 * steps of a sensor operation that every ASCII family shares. A humidity calibration or reset asks
 * first, opens the port, writes its command, waits, and sends "D\r" so the logger keeps the value.
 * It then closes the port and reads the sensor status again through the family's own
 * ReadSensorStatus. Families supply their prefixes through Humidity() and their status read
 * through the virtual methods, so the order here is the same for each of them.
 */
#include "loggers/ascii/cAsciiSensors.h"

#include "common/NumberFormat.h"
#include "loggers/LoggerMessages.h"
#include "loggers/LoggerUi.h"
#include "loggers/SerialPortOpening.h"
#include "loggers/ascii/AsciiProtocol.h"
#include "loggers/ascii/AsciiText.h"
#include "loggers/ascii/cAsciiExchange.h"
#include "transport/cSerial.h"

#include <cmath>

namespace ascii {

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
constexpr std::uint32_t ResetHumidityDelayMs = 300;

const QByteArray ProbeRequest = QByteArrayLiteral("P\r");

int TenthsOf(double value) {
    return int(
        std::trunc(value * TenthsPerUnit + (value >= 0 ? TruncationGuard : -TruncationGuard)));
}

// Leading and trailing blanks are dropped before parsing with the current decimal separator.
std::optional<double> Number(const QString& text) {
    return ParseNumber(text.trimmed(), DecimalSeparator());
}

// Language 0 gives the German text and any other value the English; the newlines set the sensor
// name apart in the information box.
QString CalibratedText(int language, const QString& sensor) {
    return language == 0 ? QStringLiteral("\nSensor %1 wurde kalibriert\n").arg(sensor)
                         : QStringLiteral("\nSensor %1 was calibrated\n").arg(sensor);
}

QString CalibrateTitle(int language) {
    return Pick(language, "Sensor kalibrieren", "Calibrate sensor");
}

} // namespace

std::optional<double> ValidDesiredTemperature(const QString& desired, const QString& actual) {
    const std::optional<double> d = Number(desired);
    const std::optional<double> a = Number(actual);
    if (!d || !a)
        return std::nullopt;
    // Example: an actual 22.0 accepts a desired 34.7 but refuses 35.0, which lies 13.0 above it
    // although inside -20..100; the tolerance keeps an offset of exactly 12.7 from failing on
    // binary rounding.
    const bool inRange = *d >= MinTemperature && *d <= MaxTemperature;
    const bool nearActual =
        *d >= *a - MaxOffset - LimitTolerance && *d <= *a + MaxOffset + LimitTolerance;
    return inRange && nearActual ? d : std::nullopt;
}

std::optional<double> ValidDesiredHumidity(const QString& desired, const QString& actual) {
    const std::optional<double> d = Number(desired);
    // The actual text must be a number, but only the desired value is checked against the range.
    if (!d || !Number(actual))
        return std::nullopt;
    return *d >= MinHumidity && *d <= MaxHumidity ? d : std::nullopt;
}

QString ReadingText(double value) {
    // Fifteen significant digits show a reading built from tenths, such as 234 * 0.1, as 23.4
    // rather than its binary tail; the point is then swapped for the current separator.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), DecimalSeparator());
    return text;
}

double Tenths(int value) {
    return value * Tenth;
}

QByteArray OffsetCommand(const char* prefix, double desired, double measured) {
    double offset = desired - measured;
    // Example: a desired 20.0 over a measured 21.5 gives -1.5, which travels as 24.1, that is 241
    // tenths or 256 - 15; a desired 23.4 over a measured 22.0 gives 14.
    if (offset < 0)
        offset += NegativeOffsetBase;
    return Format("%s,%d\r", prefix, TenthsOf(offset));
}

QByteArray HumidityPointCommand(const char* prefix1, const char* prefix2, int point, double desired,
                                const HumidityForm& form) {
    // With both points shown, only point 2 takes the second form; with one point shown, the form
    // setting alone chooses, whatever point is. A desired 75.3 is sent as 753 in either form.
    const bool second = form.secondPointVisible ? point == 2 : form.singleUsesSecond;
    return Format(second ? "%s, %d\r" : "%s,%d\r", second ? prefix2 : prefix1, TenthsOf(desired));
}

bool cAsciiSensors::OpenPort(const Job& job, bool showFailure) {
    return OpenLoggerPort(serial_, ui_,
                          {job.port, QString::fromLatin1(LineMode), job.language, showFailure});
}

std::optional<QByteArray> cAsciiSensors::BeginSensorStatus(const Job& job, cAsciiExchange& line) {
    ui_.SetStatusText(Pick(job.language, "Sensorstatus wird eingelesen", "Reading sensor status"));
    if (!OpenPort(job))
        return std::nullopt;
    // The port stays open after the probe for the caller's further exchanges, until
    // EndSensorStatus closes it.
    return line.Exchange(ProbeRequest, ProbeDelayMs);
}

void cAsciiSensors::EndSensorStatus() {
    serial_.Close();
    ui_.SetStatusText(QStringLiteral(" "));
}

bool cAsciiSensors::AskTemperature(int language) {
    return ui_.Ask(CalibrateTitle(language),
                   Pick(language,
                        "Sind Sie sicher, daß Sie den Temperatursensor kalibrieren wollen?",
                        "Are you sure that you want to calibrate the temperature sensor?"),
                   true);
}

void cAsciiSensors::ShowCalibrating(int language) {
    ui_.SetStatusText(Pick(language, "Sensor wird kalibriert", "Calibrating sensor"));
}

void cAsciiSensors::SaveToLogger(std::uint32_t beforeMs, std::uint32_t replyMs) {
    cAsciiExchange line(serial_);
    // A zero wait skips the delay, as the reset does, since its own write has already waited for
    // the reply.
    if (beforeMs > 0)
        serial_.Delay(beforeMs);
    line.WriteAndRead(SaveCalibration, replyMs);
}

void cAsciiSensors::InformCalibrated(int language, const QString& sensor) {
    ui_.Inform(Pick(language, "Sensorkalibrierung", "Sensor calibration"),
               CalibratedText(language, sensor));
}

// ---- Humidity ----

bool cAsciiSensors::CalibrateHumidity(const Job& job, HumiditySensor sensor, int point,
                                      double desired, const HumidityForm& form,
                                      SensorReadings& readings) {
    const int language = job.language;
    // Declining the question ends here, before the port is opened, so nothing is sent.
    if (!ui_.Ask(CalibrateTitle(language),
                 Pick(language, "Sind Sie sicher, daß Sie den Feuchtesensor kalibrieren wollen?",
                      "Are you sure that you want to calibrate the humidity sensor?"),
                 true))
        return false;
    if (!OpenPort(job))
        return false;
    ShowCalibrating(language);
    cAsciiExchange line(serial_);
    const HumidityCommands commands = Humidity(sensor);
    // The point command's reply wait, then the one-second pause and the "D\r" exchange, all run
    // before the port is closed.
    line.WriteAndRead(HumidityPointCommand(commands.point1, commands.point2, point, desired, form),
                      WriteValueDelayMs);
    SaveToLogger(BeforeSaveDelayMs, SaveDelayMs);
    // The port is closed and the status text cleared before the status is read again; that read's
    // result is not checked, so success is reported once the value was sent.
    serial_.Close();
    ui_.SetStatusText(QStringLiteral(" "));
    ReadSensorStatus(job, readings);
    // Only point 2 adds "(P2)" to the name, so a single point sent in the second form is named
    // without it.
    InformCalibrated(language, QString::fromLatin1(commands.name) +
                                   (point == 2 ? QStringLiteral("(P2)") : QString()));
    return true;
}

bool cAsciiSensors::ResetHumidity(const Job& job, HumiditySensor sensor, SensorReadings& readings) {
    const int language = job.language;
    if (!ui_.Ask(Pick(language, "Kalibrierung löschen", "Reset calibration"),
                 Pick(language, "Sind Sie sicher, daß Sie die Kalibrierung löschen wollen?",
                      "Are you sure that you want to reset the sensor calibration?"),
                 true))
        return false;
    // Unlike the calibration, a port that will not open is opened with showFailure false.
    if (!OpenPort(job, false))
        return false; // this operation ends without a message
    ui_.SetStatusText(Pick(language, "Sensor wird gelöscht", "Resetting sensor"));
    cAsciiExchange line(serial_);
    // The reset goes without its carriage return: six bytes.
    line.WriteAndRead(QByteArray(Humidity(sensor).reset), ResetHumidityDelayMs);
    SaveToLogger(0, ResetHumidityDelayMs);
    serial_.Close();
    ReadSensorStatus(job, readings);
    return true;
}

} // namespace ascii
