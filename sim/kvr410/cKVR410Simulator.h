// A simulated KVR410 logger: answers every command of the logger's ASCII
// protocol (status, set-up, read-out at 4800 or 19200 baud, sensor readings
// and calibration, service), keeps a memory with a recording you give it,
// logs every byte it received, and misbehaves on request. It sits behind an
// in-memory link, the simulated USB bus or a pseudo-terminal alike.
#pragma once

#include "transport/cDeviceSide.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class cKVR410Simulator : public cDeviceSide {
public:
    // Values of one record in tenths, in the order the logger sends them for
    // its configuration (20: T1 F1 state; 23: T3 T4 T1 F1 state; 28: T1 F1
    // state T2 F2; 31: T3 T4 T1 F1 state T2 F2).
    using Record = std::vector<int>;

    // What the logger holds and reports.
    struct State {
        int version = 62;
        int configuration = 31;
        int intervalValue = 10;
        char intervalUnit = 'm'; // 's', 'm' or 'h'
        int displayWord = 32;
        int batteryWord = 0;
        int totalBlocks = 128;
        // The logger's clock and its start and stop times, as day counts.
        double clock = 45366.5; // 2024-03-15 12:00
        double start = 45366.5;
        double stop = 45380.5;
        // Time of the last record, sent in the stream's header.
        double lastRecord = 45366.5;
        std::vector<Record> records;
        // Sensor readings in tenths: internal T1, F1, T3, T4 and the probe's
        // T2, F2; a logger with internal sensors answers the probe request
        // with its version (starting with "6").
        std::map<std::string, int> readings{{"T1", 215}, {"F1", 450}, {"T3", 198},
                                            {"T4", 202}, {"T2", 234}, {"F2", 567}};
        // Offsets and humidity points as last written (codes as sent).
        std::map<std::string, int> calibration;
        int savedCalibrations = 0;
        int selectedChannel = 3;
    };

    // Misbehaviour on request.
    struct Faults {
        bool silent = false;           // no reply at all
        bool shortReplies = false;     // every reply cut to its first character
        bool garbage = false;          // replies replaced by bytes that mean nothing
        long long cutStreamAfter = -1; // the stream stops after this many bytes
        bool noHeader = false;         // the stream ends without its "@" header
        bool hexStream = false;        // the stream as given by SetStream, not built
    };

    cKVR410Simulator();

    State& Logger() { return state_; }
    Faults& Misbehave() { return faults_; }
    // Replaces the built stream by these exact bytes (with Faults::hexStream).
    void SetStream(const QByteArray& bytes);
    // The stream the logger sends for "R" now.
    QByteArray Stream() const;

    // Every chunk of bytes received, in order, and the command lines parsed.
    std::vector<QByteArray> Writes() const;
    std::vector<QByteArray> Commands() const;
    int Baud() const;
    bool MemoryDeleted() const { return memoryDeleted_; }

    void Receive(const std::uint8_t* data, std::size_t count, int baud) override;
    std::size_t Take(std::uint8_t* out, std::size_t max) override;
    std::size_t Pending() const override;
    void Discard() override;

protected:
    // What a sibling of the same protocol answers differently: its greeting,
    // its sensor commands (null when a command is none), its records and
    // the stream's closing header. Called with the lock held.
    virtual QByteArray Greeting() const;
    virtual QByteArray AnswerSensor(const QByteArray& command);
    virtual QByteArray RecordText(const Record& record) const;
    virtual QByteArray HeaderText() const;
    // A calibration code as a signed offset in tenths (256 minus a negative).
    int Offset(const char* prefix) const;
    // A record of values all written with sign and four digits, and the
    // header "@hh:mm:ss" of the last record's time, for the siblings.
    static QByteArray PlainRecord(const Record& record);
    QByteArray TimeHeader() const;

    State state_;

private:
    void HandleLine(QByteArray line);
    void Reply(const QByteArray& text);
    QByteArray Answer(const QByteArray& command);
    QByteArray AnswerSetting(const QByteArray& command);
    QByteArray Measure() const;
    QByteArray BuildStream() const;

    mutable std::mutex mutex_;
    Faults faults_;
    QByteArray givenStream_;
    QByteArray line_;
    std::deque<std::uint8_t> output_;
    std::vector<QByteArray> writes_;
    std::vector<QByteArray> commands_;
    int baud_ = 4800;
    bool memoryDeleted_ = false;
    std::uint32_t noise_ = 0x2545F491;
};
