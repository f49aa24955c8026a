/*
 * Simulates the WD logger's side of a line protocol. Answer matches each received command against
 * the query and set forms, reading or changing the shared State. Anything it does not match goes
 * to AnswerCalibration, which reads and writes the calibration area in 8-byte pieces. The
 * recording is rebuilt from State::blocks on each request by BuildRecordingText, which also
 * applies the Faults switches, so the "R" reply, the free memory in the "L" reply and UsedBytes
 * all come from the same text. The public readers take mutex_ before building it.
 */
#include "sim/wd/cWDSimulator.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int LineBaud = 250000;
constexpr std::size_t PieceBytes = 8;
// The set-ups follow one another 61 bytes apart, starting at byte 18. Each holds a mode byte and
// then six 4-byte points.
constexpr std::size_t FirstSetupOffset = 18;
constexpr std::size_t SetupBytes = 61;
constexpr int SetupCount = 14; // 4 channels × 3, CJC, VREF
// Three bytes of this value, lowest first, mark a point as unset; the constructor writes it into
// every point.
constexpr std::uint32_t EmptyPoint = 0x7FFFFF;
constexpr int Points = 6;

// snprintf reports the length it wanted, so the clamp keeps a cut-off result at the 95 bytes
// actually written and turns an error (negative) into an empty array.
QByteArray Text(const char* format, unsigned a = 0, unsigned b = 0, unsigned c = 0,
                unsigned d = 0) {
    char buffer[96];
    const int n = std::snprintf(buffer, sizeof buffer, format, a, b, c, d);
    return QByteArray(buffer, std::clamp(n, 0, int(sizeof buffer) - 1));
}

// Parses the given number of hex characters starting at from. -1 stands both for too short and for
// not hex, which is why callers test for >= 0 before they use a value.
long long Hex(const QByteArray& text, qsizetype from, int digits) {
    if (from + digits > text.size())
        return -1;
    bool ok = false;
    const long long value = text.mid(from, digits).toLongLong(&ok, 16);
    return ok ? value : -1;
}

} // namespace

QByteArray WDReadingFields(const cWDSimulator::Readings& readings) {
    // Each value gives three bytes, lowest first, and any bits above 24 are dropped. For example
    // 0x123456 becomes "563412", so five readings make 30 characters.
    QByteArray text;
    for (std::uint32_t value : readings)
        text += Text("%02X%02X%02X", value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF);
    return text;
}

cWDSimulator::cWDSimulator() : cLineCommandSimulator(LineBaud, false) {
    std::array<std::uint8_t, AreaBytes>& area = state_.area;
    const char header[] = "HOREV4";
    std::copy(header, header + 7, area.begin()); // with its 0 byte
    // Set-ups in use 0; every set-up mode 0 with empty points.
    for (int s = 0; s < SetupCount; ++s) {
        // Example: set-up 13 starts at 18 + 61 × 13 = 811, so its last point ends at byte 834,
        // inside the 872-byte area.
        const std::size_t offset = FirstSetupOffset + SetupBytes * std::size_t(s);
        for (int j = 0; j < Points; ++j) {
            // The mode byte at the set-up's offset and the fourth byte of every point keep the
            // zero of the value-initialised area.
            const std::size_t at = offset + 1 + 4 * std::size_t(j);
            area[at] = EmptyPoint & 0xFF;
            area[at + 1] = EmptyPoint >> 8 & 0xFF;
            area[at + 2] = EmptyPoint >> 16 & 0xFF;
        }
    }
}

QByteArray cWDSimulator::RecordingText() const {
    std::lock_guard lock(mutex_);
    return BuildRecordingText();
}

std::uint32_t cWDSimulator::UsedBytes() const {
    std::lock_guard lock(mutex_);
    // Counts the bytes of the text that "R" would send, faults included.
    return std::uint32_t(BuildRecordingText().size());
}

QByteArray cWDSimulator::Answer(const QByteArray& command) {
    State& s = state_;
    // Exact queries are tested before the set form of the same letter. The set forms need their
    // exact length and valid hex; anything else falls through to AnswerCalibration.
    if (command == "M")
        return Text("M%02X\n", unsigned(s.mode));
    if (command.startsWith('M') && command.size() == 11 && Hex(command, 1, 2) >= 0) {
        s.mode = int(Hex(command, 1, 2));
        return "M\n";
    }
    if (command == "I")
        return Text("I%04X\n", unsigned(s.intervalCode));
    if (command.startsWith('I') && command.size() == 5 && Hex(command, 1, 4) >= 0) {
        s.intervalCode = int(Hex(command, 1, 4));
        return "I\n";
    }
    if (command == "S")
        return Text("S%08X%08X\n", s.start, s.end);
    if (command.startsWith('S') && command.size() == 17 && Hex(command, 1, 16) >= 0) {
        // Example: "S0000000A000000FF" sets start to 10 and end to 255.
        s.start = std::uint32_t(Hex(command, 1, 8));
        s.end = std::uint32_t(Hex(command, 9, 8));
        return "S\n";
    }
    if (command == "L") {
        // Free memory is the total minus the size of the recording's text. The min keeps it at 0
        // instead of wrapping when the text is larger than memoryBytes.
        const std::uint32_t used = std::uint32_t(BuildRecordingText().size());
        return Text("L%08X%08X%08X%08X\n", 0u, s.memoryBytes,
                    s.memoryBytes - std::min(used, s.memoryBytes), s.batteryMillivolts);
    }
    if (command == "T")
        return Text("T%08X\n", s.clock);
    if (command.startsWith('T') && command.size() == 9 && Hex(command, 1, 8) >= 0) {
        s.clock = std::uint32_t(Hex(command, 1, 8));
        return "T\n";
    }
    if (command == "H1" || command == "H0") {
        s.held = command == "H1";
        return command + "\n";
    }
    if (command == "E2E") {
        // Only the recorded blocks are cleared; the calibration area, the clock and the settings
        // stay.
        s.blocks.clear();
        return faults_.eraseSilent ? QByteArray() : QByteArray("E0\n");
    }
    if (command == "N") {
        s.recording = true;
        return "N\n";
    }
    if (command == "R")
        return BuildRecordingText();
    if (command == "C")
        return "C" + WDReadingFields(s.live) + "\n";
    return AnswerCalibration(command);
}

QByteArray cWDSimulator::AnswerCalibration(const QByteArray& command) {
    State& s = state_;
    if (command == "X")
        return faults_.eraseSilent ? QByteArray() : QByteArray("X0\n");
    const bool read = command.startsWith('Z') && command.size() == 9;
    const bool write = command.startsWith('Y') && command.size() == 25;
    // A command in neither form yields -1, which the range test below answers with "?".
    const long long address = read || write ? Hex(command, 1, 8) : -1;
    // Example: 0x2408 gives offset 8, which is piece 1. The last accepted address is 0x2760, whose
    // piece ends at byte 872. An address that is not a multiple of 8 past 0x2400 is refused.
    if (address < AreaAddress || address + PieceBytes > AreaAddress + AreaBytes ||
        (address - AreaAddress) % PieceBytes != 0)
        return "?\n";
    const std::size_t offset = std::size_t(address - AreaAddress);
    if (read) {
        // calibrationFailsAt counts pieces, not bytes.
        if (faults_.calibrationFailsAt == int(offset / PieceBytes))
            return "?\n";
        QByteArray reply = "Z";
        for (std::size_t i = 0; i < PieceBytes; ++i)
            reply += Text("%02X", s.area[offset + i]);
        return reply + "\n";
    }
    // Bytes are stored as their pairs parse, so a bad pair answers "?" after the pairs before it
    // are already in the area.
    for (std::size_t i = 0; i < PieceBytes; ++i) {
        const long long byte = Hex(command, 9 + 2 * qsizetype(i), 2);
        if (byte < 0)
            return "?\n";
        s.area[offset + i] = std::uint8_t(byte);
    }
    // Only a write to piece 0 can set the mark.
    if (offset == 0 && s.area[0] == 'V')
        s.area[0] = 'H';
    return "Y0\n";
}

QByteArray cWDSimulator::BuildRecordingText() const {
    QByteArray text = "RWD4\n";
    // record counts data records across all blocks from 0, so badDigitInRecord picks one record of
    // the whole recording. Index 3 is the first character after "R40".
    long long record = 0;
    for (const Block& block : state_.blocks) {
        text += Text("R80%08X%04X\n", block.time, unsigned(block.intervalCode) & 0xFFFF);
        for (const Readings& readings : block.readings) {
            QByteArray line = "R40" + WDReadingFields(readings) + "\n";
            if (record++ == faults_.badDigitInRecord)
                line[3] = 'G';
            text += line;
        }
    }
    if (!faults_.noEndLine)
        text += "RXXXX\n";
    // The cut is applied last, so it can drop the end line and split any record.
    if (faults_.cutStreamAfter >= 0 && faults_.cutStreamAfter < text.size())
        text.truncate(qsizetype(faults_.cutStreamAfter));
    return text;
}
