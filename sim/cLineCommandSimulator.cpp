/*
 * Splits the bytes a text-command logger receives into command lines and queues each line's answer
 * for the line to take. Every public call takes mutex_, so Answer and Silent run under it through
 * HandleLine.
 */
#include "sim/cLineCommandSimulator.h"

#include "sim/ByteQueue.h"

cLineCommandSimulator::cLineCommandSimulator(int lineBaud, bool dropCarriageReturn)
    : lineBaud_(lineBaud), dropCarriageReturn_(dropCarriageReturn) {}

std::vector<QByteArray> cLineCommandSimulator::Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

std::vector<QByteArray> cLineCommandSimulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void cLineCommandSimulator::Receive(const std::uint8_t* data, std::size_t count, int baud) {
    std::lock_guard lock(mutex_);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(count));
    writes_.push_back(bytes);
    if (baud != lineBaud_)
        return; // another rate: the logger hears nothing it understands
    // A line may span several writes: line_ keeps its partial text between calls, and bytes at a
    // wrong rate never reach it.
    for (char c : bytes) {
        if (c != LineEnd) {
            line_.append(c);
            continue;
        }
        if (dropCarriageReturn_ && line_.endsWith('\r'))
            line_.chop(1);
        HandleLine(line_);
        line_.clear();
    }
}

std::size_t cLineCommandSimulator::Take(std::uint8_t* out, std::size_t max) {
    std::lock_guard lock(mutex_);
    return TakeBytes(output_, out, max);
}

std::size_t cLineCommandSimulator::Pending() const {
    std::lock_guard lock(mutex_);
    return output_.size();
}

void cLineCommandSimulator::Discard() {
    std::lock_guard lock(mutex_);
    output_.clear();
}

// The command is logged and answered even while silent, so Answer may still change the logger's
// state; only its reply is dropped.
void cLineCommandSimulator::HandleLine(const QByteArray& line) {
    commands_.push_back(line);
    const QByteArray reply = Answer(line);
    if (!Silent())
        output_.insert(output_.end(), reply.begin(), reply.end());
}
