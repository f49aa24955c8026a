// A simulated VX logger: a folder holding its six files (CONTROL, CURRENT,
// CAL, SETTINGS, TRIGGER, DATA), as the logger shows them on its drive. It
// acts on the command blocks written into CONTROL (stop, erase, start with
// the set-up in SETTINGS), serves the live readings you set in CURRENT,
// keeps what is written to SETTINGS and CAL, and holds a DATA recording you
// give it. A running logger can add a row of its readings at every
// interval. Every control block received is kept in order.
//
// It notices writes through inotify: Poll() acts on every CONTROL write
// since the last call (the tests call it, revode-sim waits in WaitAndPoll).
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

class cVXSimulator {
public:
    static constexpr int Readings = 14; // 12 thermocouples, 2 cold junctions

    struct State {
        QByteArray serial = "VX012345";
        std::int16_t batteryMv = 3012;
        std::int32_t memoryUsed = 0;       // shown before the "/" of the flash line
        std::int32_t memoryTotal = 838860; // records the logger holds
        bool recording = false;
        std::array<double, Readings> readings{};
        std::array<double, Readings> raw{};
    };

    // The folder is made when missing; the files are written by Create.
    explicit cVXSimulator(QString folder);
    ~cVXSimulator();
    cVXSimulator(const cVXSimulator&) = delete;
    cVXSimulator& operator=(const cVXSimulator&) = delete;

    // Writes the six files (an empty recording, the empty calibration,
    // SETTINGS with serial number, battery, memory figures, clock and an
    // interval of 1 s) and starts watching; false with the reason.
    bool Create(QString& error);

    const QString& Folder() const { return folder_; }
    State& Logger() { return state_; }

    // Writes the readings (and raw readings) into CURRENT.
    void SetReadings(const std::array<double, Readings>& readings,
                     const std::array<double, Readings>& raw);
    // DATA: these records, then an end record; the rest of the file erased.
    void SetRecording(const QByteArray& records);
    // While recording, every interval of SETTINGS adds a row of the readings.
    void SetSampling(bool sampling) { sampling_ = sampling; }

    // Acts on the control blocks written since the last call; the number of
    // blocks handled.
    int Poll();
    // Waits up to timeoutMs for a write, then polls (revode-sim).
    int WaitAndPoll(int timeoutMs);

    // Every control block received (512 bytes each), and the command codes
    // of the valid ones, in order.
    std::vector<QByteArray> ControlBlocks() const;
    std::vector<std::uint32_t> Commands() const;

    // The file's bytes now.
    QByteArray File(const char* name) const;

    // A recording of `rows` rows: a time record every `intervalSeconds` from
    // `firstSecond` (seconds since 2000), then the 14 readings; a marker
    // record before every `markerEvery`-th row (0: none).
    static QByteArray MakeRecording(int rows, std::uint32_t firstSecond, double intervalSeconds,
                                    int markerEvery);

private:
    void WriteFile(const char* name, const QByteArray& bytes) const;
    void HandleControl(const QByteArray& block);
    void StampSettings();
    void Sample();
    std::uint32_t NowSince2000() const;

    QString folder_;
    State state_;
    int watch_ = -1;
    bool controlWritten_ = false;
    bool sampling_ = false;
    QByteArray recorded_; // the recording's records, without the end record
    std::int64_t nextSampleMs_ = 0;
    mutable std::mutex mutex_;
    std::vector<QByteArray> blocks_;
    std::vector<std::uint32_t> commands_;
};
