// A simulated WD logger: answers the text commands at 250000 baud with their
// hexadecimal replies (mode, interval, start and end, status line, clock,
// set-up, erase, start, hold), keeps the 872-byte calibration area, sends a
// recording of the readings you give it and the actual values you set, logs
// what it received and misbehaves on request. Written from the documented
// protocol; it shares no code with the driver.
//
// How the logger takes a calibration: a write whose first byte is "V" (the
// template header "VOREV4") is stored with "H" there, the mark of a valid area.
#pragma once

#include "sim/cLineCommandSimulator.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

class cWDSimulator final : public cLineCommandSimulator {
public:
    static constexpr int Fields = 5; // four thermocouples and the cold-junction sensor
    using Readings = std::array<std::uint32_t, Fields>;
    static constexpr std::size_t AreaBytes = 872;
    static constexpr std::uint32_t AreaAddress = 0x2400;

    // A block of the recording: a time record, then its data records.
    struct Block {
        std::uint32_t time = 0; // seconds since 1970, local time
        int intervalCode = 32;  // 1/32 s
        std::vector<Readings> readings;
    };

    struct State {
        int mode = 0;
        int intervalCode = 32;
        std::uint32_t start = 0;
        std::uint32_t end = 0x7FFFFFFF;
        std::uint32_t clock = 1710500400; // 2024-03-15 11:00
        std::uint32_t memoryBytes = 0xFFF000;
        std::uint32_t batteryMillivolts = 3600;
        bool held = false;
        bool recording = true;
        std::array<std::uint8_t, AreaBytes> area{};
        std::vector<Block> blocks;
        Readings live{};
    };

    struct Faults {
        bool silent = false;             // no reply at all
        bool eraseSilent = false;        // no reply to "E2E" and "X"
        long long cutStreamAfter = -1;   // the recording's text stops after this many bytes
        long long badDigitInRecord = -1; // this data record (from 0) gets a "G" in its first field
        bool noEndLine = false;          // the recording's "RXXXX" line is left out
        int calibrationFailsAt = -1;     // this piece of the area is answered with "?"
    };

    // A valid area without calibration: every set-up without points.
    cWDSimulator();

    State& Logger() { return state_; }
    Faults& Misbehave() { return faults_; }

    QByteArray RecordingText() const;
    std::uint32_t UsedBytes() const;

private:
    QByteArray Answer(const QByteArray& command) override;
    bool Silent() const override { return faults_.silent; }
    QByteArray AnswerCalibration(const QByteArray& command);
    QByteArray BuildRecordingText() const;

    State state_;
    Faults faults_;
};

// The readings as a data record's fields: six digits each, lowest byte first.
QByteArray WDReadingFields(const cWDSimulator::Readings& readings);
