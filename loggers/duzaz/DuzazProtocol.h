// The Duzaz logger's binary protocol at 115200 baud: 4-byte frames of a code
// and an argument, each followed by its one's complement; the logger answers
// with a frame of the reply code. The set-up sends a 22-byte payload after
// its frame:
//
//   offset size  content (multi-byte fields little-endian)
//   0      4     local time as whole seconds since 1970-01-01 00:00:00
//   4      1     year - 2000 (0..255; earlier and later years are clamped)
//   5      1     month (1..12)
//   6      1     day (1..31)
//   7      1     hour (0..23)
//   8      1     minute
//   9      1     second
//   10     4     600
//   14     8     0
//
// The three date bytes run from the year down to the day, in front of hour,
// minute and second, so that bytes 4 to 9 read as one date and time.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace duzaz {

constexpr const char* LineMode = "baud=115200 parity=N data=8 stop=1";
constexpr std::size_t FrameSize = 4;
constexpr std::size_t PayloadSize = 22;
// The whole exchange is repeated until the acknowledgement is valid, at most
// this many times.
constexpr int MaxTries = 3;
// The receive buffer: every reply and the read-out's data.
constexpr std::size_t ReceiveBufferSize = 1048576;
// Replies read at the most: the acknowledgement of a read-out, all others.
constexpr std::size_t ReadOutReplyBytes = 64;
constexpr std::size_t ReplyBytes = 1024;

// Command codes; the logger's reply code is the command's plus one.
enum Code : std::uint8_t {
    Status = 1,
    SetUp = 3,
    Confirm = 5, // the set-up's second step
    ReadOut = 7,
    ReadValues = 9,
};

constexpr std::uint8_t ReplyCode(Code command) {
    return std::uint8_t(command + 1);
}

// Code, argument and their one's complements.
QByteArray Frame(std::uint8_t code, std::uint8_t argument = 0);
// Whether the first four of `count` received bytes acknowledge with
// `replyCode`: that code, 0, its complement, 0xFF.
bool IsAcknowledgement(const std::uint8_t* received, std::size_t count, std::uint8_t replyCode);
// The set-up payload for the local moment `now` (day count).
QByteArray SetUpPayload(double now);

// Fields of the payload.
constexpr std::size_t ClockOffset = 0;
constexpr std::size_t DateOffset = 4;
constexpr std::size_t TimeOffset = 7;
constexpr std::size_t IntervalOffset = 10;
constexpr std::uint32_t PayloadInterval = 600;
constexpr int PayloadBaseYear = 2000;

} // namespace duzaz
