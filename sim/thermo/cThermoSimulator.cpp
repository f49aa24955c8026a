/*
 * Answers the line commands of a five-channel logger. Answer matches each command text, in a fixed
 * order, to a reply built from State, or takes new values into State from a set command. The
 * recording is built first as bytes (a header, the samples, an end mark) and then as the hex text
 * that "F" sends, with the requested faults applied. The public getters take mutex_ before they
 * read State.
 */
#include "sim/thermo/cThermoSimulator.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int LineBaud = 460800;
constexpr const char* EraseCode = "I8257";
constexpr std::uint8_t HeaderMark = 0xFE;
constexpr std::uint8_t EndMark = 0xFF;
constexpr std::uint8_t FiveChannelSample = 0xF5;
constexpr std::uint64_t ClockMask = 0xFFFFFFFFFFFF;

// snprintf returns the length it needed, not the length it wrote, so the clamp keeps a truncated
// result inside the 96-byte buffer and turns an error (negative) into an empty text.
QByteArray Text(const char* format, unsigned long long a = 0, unsigned long long b = 0,
                unsigned long long c = 0) {
    char buffer[96];
    const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c);
    return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

// Hexadecimal number of `digits` digits at `from`; -1 when it is not one.
long long Hex(const QByteArray& text, qsizetype from, int digits) {
    if (from + digits > text.size())
        return -1;
    bool ok = false;
    const long long value = text.mid(from, digits).toLongLong(&ok, 16);
    return ok ? value : -1;
}

void PutLittleEndian(QByteArray& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes.append(char(value >> (8 * i) & 0xFF));
}

QByteArray WordText(const cThermoSimulator::Words& words, int digits) {
    QByteArray text;
    for (int word : words)
        text += Text(digits == 2 ? "%02llX" : "%04llX",
                     (unsigned long long)(word & (digits == 2 ? 0xFF : 0xFFFF)));
    return text;
}

// Parses into a local array first, so `out` is left unchanged when any of the five fields is not
// hex. For example, "D0A0A0A0A07" read from 1 with 2 digits gives 10,10,10,10,7.
bool ReadWords(const QByteArray& text, qsizetype from, int digits, cThermoSimulator::Words& out) {
    cThermoSimulator::Words words{};
    for (int i = 0; i < cThermoSimulator::Channels; ++i) {
        const long long value = Hex(text, from + i * digits, digits);
        if (value < 0)
            return false;
        words[std::size_t(i)] = int(value);
    }
    out = words;
    return true;
}

} // namespace

cThermoSimulator::cThermoSimulator() : cLineCommandSimulator(LineBaud, true) {}

QByteArray cThermoSimulator::RecordingText() const {
    std::lock_guard lock(mutex_);
    return BuildRecordingText();
}

QByteArray cThermoSimulator::RecordingBytes() const {
    std::lock_guard lock(mutex_);
    return BuildRecordingBytes();
}

bool cThermoSimulator::Erased() const {
    std::lock_guard lock(mutex_);
    return erased_;
}

QByteArray cThermoSimulator::Answer(const QByteArray& command) {
    State& s = state_;
    // Each exact query is tested before the set form that shares its letter, so a bare "B" reads
    // and is not parsed as a set. Characters after the parsed digits are ignored.
    if (command == "A")
        return StatusText();
    if (command == "B")
        return Text("B0:%012llX%04llX\r\n", s.clock & ClockMask,
                    (unsigned long long)(s.intervalCode & 0xFFFF));
    // "B", then 12 hex digits of clock, then 4 of interval code. "B0000000000100010" sets clock 16
    // and interval code 16.
    if (command.startsWith('B') && Hex(command, 1, 12) >= 0 && Hex(command, 13, 4) >= 0) {
        s.clock = std::uint64_t(Hex(command, 1, 12));
        s.intervalCode = int(Hex(command, 13, 4));
        return "B0\r\n";
    }
    if (command == "C")
        return Text("C0: %012llX%012llX\r\n", s.start & ClockMask, s.end & ClockMask);
    if (command.startsWith("C0") && Hex(command, 2, 12) >= 0 && Hex(command, 14, 12) >= 0) {
        s.start = std::uint64_t(Hex(command, 2, 12));
        s.end = std::uint64_t(Hex(command, 14, 12));
        return "C0\r\n";
    }
    if (command == "D")
        return "D0:" + WordText(s.types, 2) + "\r\n";
    if (command.startsWith('D') && ReadWords(command, 1, 2, s.types))
        return "D0\r\n";
    if (command == "E")
        return "E0:" + WordText(s.calibration, 4) + "\r\n";
    if (command.startsWith('E') && ReadWords(command, 1, 4, s.calibration))
        return "E0\r\n";
    // The int16 live readings are widened to int and masked to 16 bits by WordText, so a reading
    // of -1 is sent as "FFFF".
    if (command == "H") {
        Words live{};
        for (int i = 0; i < Channels; ++i)
            live[std::size_t(i)] = s.live[std::size_t(i)];
        return "H0:" + WordText(live, 4) + Text("%04llX\r\n", (unsigned long long)s.vrefMillivolts);
    }
    if (command == "G") {
        ++s.applied;
        return "G0\r\n";
    }
    if (command == "F")
        return BuildRecordingText();
    // Clears only the samples. The header fields stay, so a later "F" still sends a header and an
    // end mark.
    if (command == EraseCode) {
        s.samples.clear();
        erased_ = true;
        return "I0\r\n";
    }
    return "?\r\n";
}

// Five lines of which the page keeps the first three; the third holds memory
// count, free bytes and the reference voltage.
QByteArray cThermoSimulator::StatusText() const {
    // Capped so the count fits its four hex digits.
    const std::uint64_t count = std::min<std::uint64_t>(state_.samples.size(), 0xFFFF);
    return "A0:THERMO5 Datenlogger\r\nA0:Firmware 2.10\r\n" +
           Text("A0:%04llX,%08llX,%04llX\r\n", count, state_.freeBytes,
                (unsigned long long)state_.vrefMillivolts) +
           "A0:Flags 00\r\nA0:X\r\n";
}

QByteArray cThermoSimulator::BuildRecordingBytes() const {
    const State& s = state_;
    QByteArray bytes;
    // The header takes 16 bytes (mark 1, types 5, clock 6, interval 2, vref 2). Each sample takes
    // at most 11 bytes (mark plus 2 per channel), and the end mark takes 1.
    bytes.reserve(qsizetype(16 + s.samples.size() * (1 + 2 * Channels) + 1));
    bytes.append(char(HeaderMark));
    for (int type : s.recordingTypes)
        bytes.append(char(type));
    PutLittleEndian(bytes, s.recordingClock, 6);
    PutLittleEndian(bytes, std::uint64_t(s.recordingInterval), 2);
    PutLittleEndian(bytes, std::uint64_t(s.recordingVref), 2);
    for (const Sample& sample : s.samples) {
        bytes.append(char(FiveChannelSample));
        for (int i = 0; i < Channels; ++i) {
            // A channel whose recording type is 0 takes no bytes in any sample.
            if (s.recordingTypes[std::size_t(i)] != 0)
                PutLittleEndian(bytes, std::uint16_t(sample[std::size_t(i)]), 2);
        }
    }
    bytes.append(char(EndMark));
    return bytes;
}

QByteArray cThermoSimulator::BuildRecordingText() const {
    QByteArray text = "F0:" + BuildRecordingBytes().toHex().toUpper() + "\r\n";
    // The index counts from the "F0:" prefix. It must fall before the first line's "\r\n", and it
    // is applied before the end line is added, so only the data line can be hit.
    if (faults_.badDigitAt >= 0 && faults_.badDigitAt < text.size() - 2)
        text[qsizetype(faults_.badDigitAt)] = 'G';
    if (!faults_.noEndLine)
        text += "F0:X\r\n";
    // Applied last, so the cut can fall inside the data line or inside the end line.
    if (faults_.cutStreamAfter >= 0 && faults_.cutStreamAfter < text.size())
        text.truncate(qsizetype(faults_.cutStreamAfter));
    return text;
}
