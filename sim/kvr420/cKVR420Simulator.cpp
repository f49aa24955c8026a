/*
 * Adapts the KVR410 simulator to the KVR420. The constructor writes version 30 and configuration
 * 27 into the shared state. The overridden hooks replace the sensor commands, write every record
 * value padded to four digits and close the stream with the time-only header.
 */
#include "sim/kvr420/cKVR420Simulator.h"

#include <QString>

namespace {

constexpr int Version = 30;
constexpr int Configuration = 27;

QByteArray Signed(int tenths) {
    return QString::asprintf("%+05d", tenths).toLatin1();
}

} // namespace

cKVR420Simulator::cKVR420Simulator() {
    Logger().version = Version;
    Logger().configuration = Configuration;
}

QByteArray cKVR420Simulator::Greeting() const {
    return QByteArrayLiteral("KVR420 Datenlogger\r");
}

QByteArray cKVR420Simulator::AnswerSensor(const QByteArray& command) {
    // A non-null empty answer keeps the command away from AnswerSetting, so a prompt gets no "OK".
    if (command.isEmpty())
        return QByteArray(""); // a prompt: nothing to say
    if (command == "M") {
        const auto reading = [this](const char* name) { return state_.readings.at(name); };
        return "M" + Signed(reading("T1") + Offset("P3")) + " " + Signed(reading("F1")) + " " +
               Signed(reading("T2") + Offset("P4")) + "\r";
    }
    if (command == "D") {
        ++state_.savedCalibrations;
        return QByteArrayLiteral("OK\r");
    }
    for (const char* prefix : {"P3", "P4", "M1", "M2"}) {
        if (command.startsWith(QByteArray(prefix) + ",")) {
            state_.calibration[prefix] = command.mid(3).trimmed().toInt();
            return QByteArrayLiteral("OK\r");
        }
    }
    // Channel commands such as "N" or "N3" are not claimed here, so the base answers them with a
    // plain OK.
    return QByteArray();
}

QByteArray cKVR420Simulator::RecordText(const Record& record) const {
    return PlainRecord(record);
}

QByteArray cKVR420Simulator::HeaderText() const {
    return TimeHeader() + "\r";
}
