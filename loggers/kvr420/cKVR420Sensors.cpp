/*
 * Reads and calibrates a KVR420's sensors over a serial line. One "M" request, answered after two
 * carriage-return prompts, yields T1, F1 and T2. Calibration zeroes and saves the offset, then
 * reads the status again. It writes the offset computed from that reading and the desired value.
 */
#include "loggers/kvr420/cKVR420Sensors.h"

#include "loggers/ascii/AsciiText.h"
#include "loggers/ascii/cAsciiExchange.h"
#include "transport/cSerial.h"

namespace kvr420 {

namespace {

// "M\r", then two lone carriage returns, each after this wait; the reply is
// read after one more.
constexpr std::uint32_t PromptDelayMs = 300;
// Wait after each of the two writes in ResetOffset.
constexpr std::uint32_t ResetOffsetDelayMs = 400;
const QByteArray MeasureRequest = QByteArrayLiteral("M\r");
const QByteArray CarriageReturn = QByteArrayLiteral("\r");
// The whole reply: up to 128 bytes without stopping at a carriage return.
constexpr ascii::ReplyRead WholeReply{128, 5, 1000, false};

// Every sensor other than T1 is treated as T2.
const char* OffsetPrefix(ascii::TemperatureSensor sensor) {
    return sensor == ascii::TemperatureSensor::T1 ? "P3" : "P4";
}

} // namespace

void StoreSensorReply(const QByteArray& reply, ascii::SensorReadings& readings) {
    qsizetype walkFrom = 0;
    if (reply.startsWith('M')) {
        readings.t1 = ascii::Tenths(ascii::LeadingInt(reply, 2));
    } else if (reply.startsWith('+') || reply.startsWith('-')) {
        readings.t1 = ascii::Tenths(ascii::LeadingInt(reply, 0));
        walkFrom = 2;
    } else {
        return;
    }
    int blanks = 0;
    // The walk stops after the second blank. In "+215 450 -031" the first two characters are
    // skipped, F1 is read after the first blank and T2 after the second.
    for (qsizetype i = walkFrom; i < reply.size() && blanks < 2; ++i) {
        if (reply.at(i) != ' ')
            continue;
        const double value = ascii::Tenths(ascii::LeadingInt(reply, std::size_t(i + 1)));
        (blanks++ == 0 ? readings.f1 : readings.t2) = value;
    }
}

QByteArray TemperatureOffsetCommand(ascii::TemperatureSensor sensor, double desired,
                                    double measured) {
    return ascii::OffsetCommand(OffsetPrefix(sensor), desired, measured);
}

// The one humidity sensor F1 calibrates with the "M" prefixes.
ascii::cAsciiSensors::HumidityCommands cKVR420Sensors::Humidity(ascii::HumiditySensor) const {
    return {"M1", "M2", "H1,0,0", "F1"};
}

bool cKVR420Sensors::ReadSensorStatus(const ascii::Job& job, ascii::SensorReadings& readings) {
    ascii::cAsciiExchange line(serial_);
    if (!BeginSensorStatus(job, line))
        return false;
    // The probe from BeginSensorStatus is only checked for presence; all readings come from the
    // reply read below.
    serial_.Purge();
    line.Send(MeasureRequest);
    for (int prompt = 0; prompt < 2; ++prompt) {
        serial_.Delay(PromptDelayMs);
        line.Send(CarriageReturn);
    }
    serial_.Delay(PromptDelayMs);
    // If the reply matches neither form, readings keep their old values and true is still
    // returned.
    StoreSensorReply(line.ReadReply(WholeReply), readings);
    EndSensorStatus();
    return true;
}

// Writes the zero offset and lets the logger keep it.
void cKVR420Sensors::ResetOffset(const char* prefix) {
    ascii::cAsciiExchange line(serial_);
    line.WriteAndRead(ascii::Format("%s,%d\r", prefix, 0), ResetOffsetDelayMs, ascii::SensorReply);
    line.WriteAndRead(ascii::SaveCalibration, ResetOffsetDelayMs, ascii::SensorReply);
}

bool cKVR420Sensors::CalibrateTemperature(const ascii::Job& job, ascii::TemperatureSensor sensor,
                                          double desired, ascii::SensorReadings& readings) {
    const int language = job.language;
    // This read's result is ignored; it refreshes what the page shows before the user is asked.
    ReadSensorStatus(job, readings);
    if (!AskTemperature(language) || !OpenPort(job))
        return false;
    // The zeroed offset is saved before the port closes, so the next status read shows the sensor
    // without its old offset.
    ResetOffset(OffsetPrefix(sensor));
    serial_.Close();
    ReadSensorStatus(job, readings);
    if (!OpenPort(job))
        return false;
    ShowCalibrating(language);
    // A reference into readings, so it sees the values stored by the status read above; a missing
    // reading counts as 0.0.
    const std::optional<double>& shown =
        sensor == ascii::TemperatureSensor::T1 ? readings.t1 : readings.t2;
    ascii::cAsciiExchange line(serial_);
    line.WriteAndRead(TemperatureOffsetCommand(sensor, desired, shown.value_or(0.0)),
                      ascii::WriteValueDelayMs);
    SaveToLogger(ascii::BeforeSaveDelayMs, ascii::SaveDelayMs);
    EndSensorStatus();
    ReadSensorStatus(job, readings);
    InformCalibrated(language, sensor == ascii::TemperatureSensor::T1 ? QStringLiteral("T1")
                                                                      : QStringLiteral("T2"));
    return true;
}

} // namespace kvr420
