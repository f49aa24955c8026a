/*
 * Builds the Duzaz protocol's 4-byte command frames, checks a reply frame, and lays out the set-up
 * payload from a local moment.
 */
#include "loggers/duzaz/DuzazProtocol.h"

#include "common/base/DayTime.h"

#include <algorithm>
#include <cmath>

namespace duzaz {

namespace {

constexpr std::uint8_t Complement = 0xFF;
// Day count of 1970-01-01.
constexpr std::int64_t UnixEpochDay = 25569;
constexpr std::int64_t SecondsPerDay = 86400;

void PutLittleEndian(QByteArray& bytes, std::size_t offset, std::uint32_t value) {
    // Least significant byte first: 600 becomes 58 02 00 00 in hexadecimal.
    for (std::size_t i = 0; i < 4; ++i)
        bytes[qsizetype(offset + i)] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray Frame(std::uint8_t code, std::uint8_t argument) {
    // Example: Frame(SetUp) is 03 00 FC FF.
    QByteArray frame(qsizetype(FrameSize), '\0');
    frame[0] = char(code);
    frame[1] = char(argument);
    frame[2] = char(code ^ Complement);
    frame[3] = char(argument ^ Complement);
    return frame;
}

bool IsAcknowledgement(const std::uint8_t* received, std::size_t count, std::uint8_t replyCode) {
    // Only the first four bytes are checked, so data after them does not spoil an acknowledgement;
    // a Status reply reads 02 00 FD FF.
    return count >= FrameSize && received[0] == replyCode && received[1] == 0 &&
           received[2] == std::uint8_t(replyCode ^ Complement) && received[3] == Complement;
}

// The parts come from the decoded moment, so that a time like 14:05:09 is
// never a second short through the day count's binary fraction.
QByteArray SetUpPayload(double now) {
    const daytime::DateTimeParts parts = daytime::Decode(now);
    const std::int64_t days =
        daytime::DaysFromCivil(parts.year, parts.month, parts.day) - UnixEpochDay;
    const std::int64_t seconds =
        days * SecondsPerDay + parts.hour * 3600 + parts.minute * 60 + parts.second;
    // Bytes 14 to 21 are never written and keep the zeros the payload starts with.
    QByteArray payload(qsizetype(PayloadSize), '\0');
    // The count passes through int32 before uint32, so a moment before the epoch wraps modulo
    // 2^32.
    PutLittleEndian(payload, ClockOffset, std::uint32_t(std::int32_t(seconds)));
    payload[qsizetype(DateOffset)] = char(std::clamp(parts.year - PayloadBaseYear, 0, 255));
    payload[qsizetype(DateOffset + 1)] = char(parts.month);
    payload[qsizetype(DateOffset + 2)] = char(parts.day);
    payload[qsizetype(TimeOffset)] = char(parts.hour);
    payload[qsizetype(TimeOffset + 1)] = char(parts.minute);
    payload[qsizetype(TimeOffset + 2)] = char(parts.second);
    PutLittleEndian(payload, IntervalOffset, PayloadInterval);
    return payload;
}

} // namespace duzaz
