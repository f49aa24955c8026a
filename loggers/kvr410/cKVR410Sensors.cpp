/*
 * Reads and calibrates a KVR410's sensors over a serial line. A probe reply starting with '6'
 * means internal sensors, which are read channel by channel with a select and an "M" request. Any
 * other probe reply means the external probe, which is read from one "M" reply. Calibration zeroes
 * the offset, measures, writes the computed offset, saves and re-reads the status.
 */
#include "loggers/kvr410/cKVR410Sensors.h"

#include "loggers/ascii/AsciiText.h"
#include "loggers/ascii/cAsciiExchange.h"
#include "transport/cSerial.h"

namespace kvr410 {

using ascii::BeforeSaveDelayMs;
using ascii::LeadingInt;
using ascii::SaveDelayMs;
using ascii::Tenths;
using ascii::WriteValueDelayMs;

namespace {

// Wait before reading the external probe's single reply; SelectDelayMs follows both the select and
// the measure request in MeasureTemperature.
constexpr std::uint32_t MeasureDelayMs = 800;
constexpr std::uint32_t ResetOffsetDelayMs = 500;
constexpr std::uint32_t SelectDelayMs = 400;

// A reply to the probe request that begins with this character comes from a
// logger with internal sensors.
constexpr char InternalSensorsMark = '6';

// Asks which internal channel is selected, so that channel can be selected again after the
// readings.
const QByteArray SelectionRequest = QByteArrayLiteral("N\r");
const QByteArray MeasureRequest = QByteArrayLiteral("M\r");

struct TemperatureCommands {
    const char* resetOffset;
    const char* select; // empty: measured directly
    const char* offsetPrefix;
};

// The select commands match the channels ReadSensorStatus reads (N3 for T1, N1 for T3, N2 for T4);
// T2 has no select, and T4 and any other value take the default case.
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

// Indexes by the enum's value, so T1 to T4 must be 0 to 3 in that order.
const char* SensorName(TemperatureSensor sensor) {
    static const char* const names[] = {"T1", "T2", "T3", "T4"};
    return names[int(sensor)];
}

} // namespace

QByteArray TemperatureOffsetCommand(TemperatureSensor sensor, double desired, double measured) {
    return ascii::OffsetCommand(CommandsOf(sensor).offsetPrefix, desired, measured);
}

// F1 with the "H" prefixes, F2 with the "M" ones.
ascii::cAsciiSensors::HumidityCommands cKVR410Sensors::Humidity(HumiditySensor sensor) const {
    // Any sensor other than F1 gets F2's commands; HumidityCommand below must pick the same first
    // two prefixes.
    if (sensor == HumiditySensor::F1)
        return {"H1", "H2", "H1,0,0", "F1"};
    return {"M1", "M2", "M1,0,0", "F2"};
}

QByteArray HumidityCommand(HumiditySensor sensor, int point, double desired,
                           const HumidityForm& form) {
    const bool f1 = sensor == HumiditySensor::F1;
    return ascii::HumidityPointCommand(f1 ? "H1" : "M1", f1 ? "H2" : "M2", point, desired, form);
}

// ---- Sensor status ----

bool cKVR410Sensors::ReadSensorStatus(const Job& job, SensorReadings& readings) {
    ascii::cAsciiExchange line(serial_);
    const std::optional<QByteArray> probe = BeginSensorStatus(job, line);
    if (!probe)
        return false;
    if (probe->startsWith(InternalSensorsMark)) {
        const QByteArray selected = line.Exchange(SelectionRequest, 0, ascii::SensorReply);
        // When the reply starts with '0' and has a second character, that character replaces the
        // '0', e.g. "03" gives "N3\r".
        QByteArray restore = QByteArrayLiteral("N0\r");
        if (selected.startsWith('0') && selected.size() > 1)
            restore[1] = selected[1]; // re-select the channel selected before
        const auto measure = [&](const char* select) {
            line.Exchange(QByteArray(select), 0, ascii::SensorReply);
            return Tenths(LeadingInt(line.Exchange(MeasureRequest, 0, ascii::SensorReply)));
        };
        readings.t1 = measure("N3\r");
        readings.f1 = measure("N4\r");
        readings.t3 = measure("N1\r");
        readings.t4 = measure("N2\r");
        line.Exchange(restore, 0, ascii::SensorReply);
        // Internal-sensor loggers have no probe, so T2 and F2 are zeroed rather than left from an
        // earlier read.
        readings.t2 = readings.f2 = 0.0;
    } else {
        // If StoreProbeReply rejects the reply, T2 and F2 keep their previous values.
        readings.t1 = readings.f1 = readings.t3 = readings.t4 = 0.0;
        const ascii::ReplyRead wholeReply{128, 5, 1000, false};
        StoreProbeReply(line.Exchange(MeasureRequest, MeasureDelayMs, wholeReply), readings);
    }
    EndSensorStatus();
    return true;
}

// The external probe answers "M" and its values, or the values alone; the
// humidity is the number after the last blank.
void cKVR410Sensors::StoreProbeReply(const QByteArray& reply, SensorReadings& readings) {
    qsizetype firstBlank = 0;
    if (reply.startsWith('M')) {
        readings.t2 = Tenths(LeadingInt(reply, 2));
    } else if (reply.startsWith('+') || reply.startsWith('-')) {
        readings.t2 = Tenths(LeadingInt(reply, 0));
        firstBlank = 2;
    } else {
        return;
    }
    // Every blank overwrites F2, so the last one wins. In "M +215 450" the blank before +215 sets
    // F2 first, then the blank before 450 replaces it.
    for (qsizetype i = firstBlank; i < reply.size(); ++i) {
        if (reply.at(i) == ' ')
            readings.f2 = Tenths(LeadingInt(reply, std::size_t(i + 1)));
    }
}

// ---- Temperature calibration ----

double cKVR410Sensors::MeasureTemperature(TemperatureSensor sensor) {
    ascii::cAsciiExchange line(serial_);
    const TemperatureCommands commands = CommandsOf(sensor);
    // T2's reply is parsed from its second character; a selected channel's reply is parsed from
    // its first.
    if (*commands.select == '\0')
        return Tenths(LeadingInt(line.WriteAndRead(MeasureRequest, SelectDelayMs), 1));
    line.WriteAndRead(QByteArray(commands.select), SelectDelayMs);
    return Tenths(LeadingInt(line.WriteAndRead(MeasureRequest, SelectDelayMs)));
}

bool cKVR410Sensors::CalibrateTemperature(const Job& job, TemperatureSensor sensor, double desired,
                                          SensorReadings& readings) {
    const int language = job.language;
    if (!AskTemperature(language) || !OpenPort(job))
        return false;
    ShowCalibrating(language);
    ascii::cAsciiExchange line(serial_);
    // The offset is zeroed first, so the measured value given to the offset command is not shifted
    // by an older offset.
    line.WriteAndRead(QByteArray(CommandsOf(sensor).resetOffset), ResetOffsetDelayMs);
    const double measured = MeasureTemperature(sensor);
    line.WriteAndRead(TemperatureOffsetCommand(sensor, desired, measured), WriteValueDelayMs);
    SaveToLogger(BeforeSaveDelayMs, SaveDelayMs);
    EndSensorStatus();
    // Refreshes the caller's readings with the new offset; its result is not checked.
    ReadSensorStatus(job, readings);
    // Only T1 and T2 report success; T3 and T4 calibrate without a message.
    if (sensor == TemperatureSensor::T1 || sensor == TemperatureSensor::T2)
        InformCalibrated(language, QString::fromLatin1(SensorName(sensor)));
    return true;
}

} // namespace kvr410
