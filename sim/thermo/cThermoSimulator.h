// A simulated Thermo logger: answers the hexadecimal command protocol at
// 460800 baud (status, interval and clock, start and end, channel types,
// calibration words, live readings, the recording, erasing), holds a
// recording of samples you give it, logs what it received and misbehaves on
// request. Written from the documented protocol; it shares no code with the
// driver.
#pragma once

#include "sim/cLineCommandSimulator.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

class cThermoSimulator final : public cLineCommandSimulator {
public:
    static constexpr int Channels = 5;
    using Words = std::array<int, Channels>;

    // One recorded sample: the raw readings of the channels whose type is not
    // 0 are sent, in channel order.
    using Sample = std::array<std::int16_t, Channels>;

    struct State {
        Words types{10, 10, 10, 10, 7};
        Words calibration{};                       // 16-bit words
        Sample live{1000, 2000, 3000, 4000, 2150}; // raw readings of "H"
        int vrefMillivolts = 2500;
        // Clock and times in 0.1 ms since 2006-01-01, interval in 1/16 s.
        std::uint64_t clock = 5744304000000; // 2024-03-15 12:00
        int intervalCode = 16;
        std::uint64_t start = 0;
        std::uint64_t end = 0x7FFFFFFFFFFF;
        std::uint32_t freeBytes = 0x7E000;
        // The recording: one header with the types, the clock of its first
        // sample, the interval and the reference voltage, then the samples.
        Words recordingTypes{10, 10, 10, 10, 7};
        std::uint64_t recordingClock = 5744304000000;
        int recordingInterval = 16;
        int recordingVref = 2500;
        std::vector<Sample> samples;
        int applied = 0; // "G" commands received
    };

    struct Faults {
        bool silent = false;           // no reply at all
        long long cutStreamAfter = -1; // the recording's text stops after this many bytes
        long long badDigitAt = -1;     // this character of the first line becomes "G"
        bool noEndLine = false;        // the recording's "F0:X" line is left out
    };

    cThermoSimulator();

    State& Logger() { return state_; }
    Faults& Misbehave() { return faults_; }

    // The text the logger sends for "F" now, and the recording's bytes.
    QByteArray RecordingText() const;
    QByteArray RecordingBytes() const;

    bool Erased() const;

private:
    QByteArray Answer(const QByteArray& command) override;
    bool Silent() const override { return faults_.silent; }
    QByteArray StatusText() const;
    QByteArray BuildRecordingBytes() const;
    QByteArray BuildRecordingText() const;

    State state_;
    Faults faults_;
    bool erased_ = false;
};
