// The part the text-command loggers share: bytes arrive at one line rate, a
// command is a line, each command gets the text its logger answers (nothing
// while the logger is silent), and everything received is logged. A byte at
// another rate is logged and otherwise not understood.
#pragma once

#include "transport/cDeviceSide.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class cLineCommandSimulator : public cDeviceSide {
public:
    // Every write, as it came, and every command line.
    std::vector<QByteArray> Writes() const;
    std::vector<QByteArray> Commands() const;

    void Receive(const std::uint8_t* data, std::size_t count, int baud) override;
    std::size_t Take(std::uint8_t* out, std::size_t max) override;
    std::size_t Pending() const override;
    void Discard() override;

protected:
    // dropCarriageReturn: a CR before the line end is no part of the command.
    cLineCommandSimulator(int lineBaud, bool dropCarriageReturn);

    // The reply to one command; called with mutex_ held.
    virtual QByteArray Answer(const QByteArray& command) = 0;
    // True while the logger answers nothing; called with mutex_ held.
    virtual bool Silent() const = 0;

    mutable std::mutex mutex_;

private:
    static constexpr char LineEnd = '\n';

    void HandleLine(const QByteArray& line);

    int lineBaud_;
    bool dropCarriageReturn_;
    QByteArray line_;
    std::deque<std::uint8_t> output_;
    std::vector<QByteArray> writes_;
    std::vector<QByteArray> commands_;
};
