/*
 * Wraps a cSerial port for single command-and-reply exchanges. Exchange purges before writing,
 * while WriteAndRead, Send and ReadReply let a caller skip the purge or split the write from the
 * read.
 */
#include "loggers/ascii/cAsciiExchange.h"

#include "transport/cSerial.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ascii {

QByteArray cAsciiExchange::Exchange(const QByteArray& command, std::uint32_t delayMs,
                                    const ReplyRead& read) {
    serial_.Purge();
    return WriteAndRead(command, delayMs, read);
}

QByteArray cAsciiExchange::WriteAndRead(const QByteArray& command, std::uint32_t delayMs,
                                        const ReplyRead& read) {
    Send(command);
    if (delayMs > 0)
        serial_.Delay(delayMs);
    return ReadReply(read);
}

bool cAsciiExchange::Send(const QByteArray& command) {
    return serial_.Write(command.constData(), std::size_t(command.size()));
}

QByteArray cAsciiExchange::ReadReply(const ReplyRead& read) {
    // Zero-filled and one byte larger than the most that is asked for, so a reply of max bytes
    // still ends in a 0 for strlen.
    std::array<char, ReplyBufferSize + 1> reply{};
    const std::size_t max = std::size_t(std::clamp(read.maxBytes, 0, ReplyBufferSize));
    serial_.Read(reply.data(), max, read.attempts, read.timeoutMs, read.stopAtCr);
    return QByteArray(reply.data(), qsizetype(std::strlen(reply.data())));
}

} // namespace ascii
