/*
 * Makes the KVR410 simulator behave as an HGX57S: the constructor writes version 12 and
 * configuration 8 into the shared state, and the overridden hooks change the greeting, drop all
 * sensor commands and close the stream with a time-only header.
 */
#include "sim/hgx57s/cHGX57SSimulator.h"

#include <QString>

namespace {

constexpr int Version = 12;
constexpr int Configuration = 8;

} // namespace

cHGX57SSimulator::cHGX57SSimulator() {
    Logger().version = Version;
    Logger().configuration = Configuration;
}

QByteArray cHGX57SSimulator::Greeting() const {
    return QByteArrayLiteral("HGX57S Datenlogger\r");
}

// The HGX57S has no sensor commands.
QByteArray cHGX57SSimulator::AnswerSensor(const QByteArray&) {
    // A null answer sends the command on to the base's AnswerSetting, so commands such as "M" or
    // "N3" get a plain "OK\r".
    return QByteArray();
}

QByteArray cHGX57SSimulator::RecordText(const Record& record) const {
    return PlainRecord(record);
}

QByteArray cHGX57SSimulator::HeaderText() const {
    return TimeHeader() + "\r";
}
