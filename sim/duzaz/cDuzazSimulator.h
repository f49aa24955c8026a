// A simulated Duzaz logger: reads the 4-byte command frames (code, argument
// and their one's complements; the set-up's frame is followed by a 22-byte
// payload), acknowledges each with the reply code's frame, sends its memory
// after the read-out's acknowledgement and a few value bytes after the
// others'. It logs what it received and misbehaves on request, also by
// refusing the first acknowledgements.
#pragma once

#include "transport/cDeviceSide.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class cDuzazSimulator final : public cDeviceSide {
public:
    struct State {
        QByteArray memory;                            // what the read-out sends
        std::vector<int> values{215, 450, -12, 1000}; // channels 1..4 in tenths
        QByteArray payload;                           // the last set-up payload received
        int setUps = 0;                               // set-ups confirmed (each deletes the memory)
    };

    struct Faults {
        bool silent = false;           // no reply at all
        bool shortReplies = false;     // every reply cut to its first byte
        bool garbage = false;          // replies replaced by bytes that mean nothing
        long long cutStreamAfter = -1; // the memory stops after this many bytes
        int refuseFirst = 0;           // the first N frames get a refused acknowledgement
    };

    State& Logger() { return state_; }
    Faults& Misbehave() { return faults_; }

    // Every chunk received, and the frames read from them ("07 00 F8 FF",
    // a payload as "payload " and its bytes), in order.
    std::vector<QByteArray> Writes() const;
    std::vector<QByteArray> Commands() const;
    // How many frames of a command code arrived.
    int FramesOf(std::uint8_t code) const;

    void Receive(const std::uint8_t* data, std::size_t count, int baud) override;
    std::size_t Take(std::uint8_t* out, std::size_t max) override;
    std::size_t Pending() const override;
    void Discard() override;

private:
    bool ReadFrame();
    void Answer(std::uint8_t code);
    void Send(const QByteArray& bytes);
    QByteArray Acknowledgement(std::uint8_t replyCode);

    mutable std::mutex mutex_;
    State state_;
    Faults faults_;
    QByteArray input_;
    bool awaitingPayload_ = false;
    std::deque<std::uint8_t> output_;
    std::vector<QByteArray> writes_;
    std::vector<QByteArray> commands_;
    std::vector<std::uint8_t> codes_;
    int framesSeen_ = 0;
    std::uint32_t noise_ = 0x2545F491;
};
