/*
 * Parses the host's bytes into Duzaz command frames and answers each through Answer, which builds
 * the acknowledgement and any data and passes it to Send, where the faults reshape it before it
 * joins output_ for the line to take. Receive loops ReadFrame until the input runs short; a set-up
 * frame first waits for its 22-byte payload. Every public call takes mutex_.
 */
#include "sim/duzaz/cDuzazSimulator.h"

#include "sim/ByteQueue.h"

#include <algorithm>

namespace {

constexpr int FrameSize = 4;
constexpr int PayloadSize = 22;
constexpr std::uint8_t Complement = 0xFF;
constexpr int GarbageLength = 7;
// Command codes as the logger knows them.
constexpr std::uint8_t StatusCode = 1;
constexpr std::uint8_t SetUpCode = 3;
constexpr std::uint8_t ConfirmCode = 5;
constexpr std::uint8_t ReadOutCode = 7;
constexpr std::uint8_t ValuesCode = 9;
// What the status reply carries after its acknowledgement.
const QByteArray StatusBytes = QByteArrayLiteral("DUZAZ 1.0");

std::uint8_t At(const QByteArray& bytes, qsizetype i) {
    return std::uint8_t(bytes.at(i));
}

} // namespace

std::vector<QByteArray> cDuzazSimulator::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<QByteArray> cDuzazSimulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

int cDuzazSimulator::FramesOf(std::uint8_t code) const {
    std::lock_guard lock(mutex_);
    return int(std::count(codes_.begin(), codes_.end(), code));
}

void cDuzazSimulator::Receive(const std::uint8_t* data, std::size_t count, int) {
    std::lock_guard lock(mutex_);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count));
    writes_.push_back(bytes);
    input_.append(bytes);
    // Several frames in one write are all handled; a partial frame stays in input_ for the next
    // write. The baud is not looked at.
    while (ReadFrame()) {
    }
}

// Takes one frame (or the awaited payload) off the input; false when the
// input holds too few bytes. Bytes that begin no frame are passed over.
bool cDuzazSimulator::ReadFrame() {
    if (awaitingPayload_) {
        if (input_.size() < PayloadSize)
            return false;
        state_.payload = input_.left(PayloadSize);
        input_.remove(0, PayloadSize);
        awaitingPayload_ = false;
        commands_.push_back("payload " + state_.payload.toHex(' ').toUpper());
        Answer(SetUpCode);
        return true;
    }
    if (input_.size() < FrameSize)
        return false;
    const bool valid = At(input_, 2) == (At(input_, 0) ^ Complement) &&
                       At(input_, 3) == (At(input_, 1) ^ Complement);
    // A byte that begins no valid frame is dropped alone and true returned, so the loop tries
    // again one byte later and finds the next frame.
    if (!valid) {
        input_.remove(0, 1);
        return true;
    }
    const std::uint8_t code = At(input_, 0);
    commands_.push_back(input_.left(FrameSize).toHex(' ').toUpper());
    codes_.push_back(code);
    input_.remove(0, FrameSize);
    // The set-up is acknowledged only after its payload arrives, by the branch above.
    if (code == SetUpCode)
        awaitingPayload_ = true;
    else
        Answer(code);
    return true;
}

QByteArray cDuzazSimulator::Acknowledgement(std::uint8_t replyCode) {
    // Counts acknowledgements, not frames: a silent logger never gets here. A refused one repeats
    // the code where its complement belongs: the read-out's 07 gets 08 00 F7 FF, refused 08 00 08
    // FF.
    const bool refused = framesSeen_++ < faults_.refuseFirst;
    QByteArray ack(FrameSize, '\0');
    ack[0] = char(replyCode);
    ack[2] = char(refused ? replyCode : std::uint8_t(replyCode ^ Complement));
    ack[3] = char(Complement);
    return ack;
}

void cDuzazSimulator::Answer(std::uint8_t code) {
    if (faults_.silent)
        return;
    const QByteArray ack = Acknowledgement(std::uint8_t(code + 1));
    // Answer checks its own acknowledgement, so a refused one carries no data and, for the
    // confirmation, leaves the memory alone.
    const bool accepted = At(ack, 2) == (At(ack, 0) ^ Complement);
    QByteArray reply = ack;
    if (accepted) {
        switch (code) {
        case StatusCode:
            reply.append(StatusBytes);
            break;
        case ConfirmCode:
            state_.memory.clear();
            ++state_.setUps;
            break;
        case ReadOutCode:
            // A cut past the memory's length sends all of it.
            reply.append(faults_.cutStreamAfter >= 0 ? state_.memory.left(faults_.cutStreamAfter)
                                                     : state_.memory);
            break;
        case ValuesCode:
            for (int value : state_.values) {
                // Low byte first, as 16-bit two's complement: -12 goes out as F4 FF.
                reply.append(char(value & 0xFF));
                reply.append(char((value >> 8) & 0xFF));
            }
            break;
        default:
            break;
        }
    }
    Send(reply);
}

void cDuzazSimulator::Send(const QByteArray& bytes) {
    QByteArray reply = bytes;
    if (faults_.garbage) {
        reply.clear();
        for (int i = 0; i < GarbageLength; ++i) {
            // A linear congruential step whose top byte is sent; the state persists, so the noise
            // differs from reply to reply yet repeats from run to run.
            noise_ = noise_ * 1664525u + 1013904223u;
            reply.append(char(noise_ >> 24));
        }
    } else if (faults_.shortReplies) {
        reply = reply.left(1);
    }
    output_.insert(output_.end(), reply.begin(), reply.end());
}

std::size_t cDuzazSimulator::Take(std::uint8_t* out, std::size_t max) {
    std::lock_guard lock(mutex_);
    const std::size_t n = TakeBytes(output_, out, max);
    return n;
}

std::size_t cDuzazSimulator::Pending() const {
    std::lock_guard lock(mutex_);
    return output_.size();
}

void cDuzazSimulator::Discard() {
    std::lock_guard lock(mutex_);
    output_.clear();
}
