// Byte-level builders of .zlv and .mrt files following the documented
// layouts: little-endian numbers, texts in fixed zero-terminated fields.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace fixtures {

// Little-endian byte writers into a preallocated buffer.
inline void PutI16(QByteArray& b, int at, std::int16_t v) {
    // Casting to unsigned first lets the shifts work on the two's-complement bits: -2 becomes
    // 0xFFFE and is written FE FF.
    for (int i = 0; i < 2; ++i)
        b[at + i] = static_cast<char>((static_cast<std::uint16_t>(v) >> (8 * i)) & 0xFF);
}
// Same pattern on four bytes: -1 is written FF FF FF FF.
inline void PutI32(QByteArray& b, int at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
// The cast keeps the bit pattern, so 0xFFFFFFFF is also written FF FF FF FF.
inline void PutU32(QByteArray& b, int at, std::uint32_t v) {
    PutI32(b, at, static_cast<std::int32_t>(v));
}
// memcpy takes the double's bits without aliasing problems, and writing them byte by byte gives
// little-endian order whatever the host's order.
inline void PutF64(QByteArray& b, int at, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int i = 0; i < 8; ++i)
        b[at + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}
// A float's four bytes go out through PutU32 in the same little-endian order.
inline void PutF32(QByteArray& b, int at, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PutU32(b, at, bits);
}
// Overwrites exactly bytes.size() bytes at `at`, so the buffer must already be long enough; the
// zeros already there end a shorter text.
inline void PutBytes(QByteArray& b, int at, const QByteArray& bytes) {
    std::memcpy(b.data() + at, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
inline std::int16_t GetI16(const QByteArray& b, int at) {
    // Reassembles the two bytes, low byte first; the final cast turns FE FF back into -2.
    return static_cast<std::int16_t>(static_cast<std::uint8_t>(b[at]) |
                                     (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
inline double GetF64(const QByteArray& b, int at) {
    // The inverse of PutF64: bytes are OR-ed in at rising shifts, then memcpy gives back the
    // double.
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(static_cast<std::uint8_t>(b[at + i])) << (8 * i);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// ---- .zlv version 6 ----
constexpr int V6HeaderSize = 18664;
// The item table starts at 8 and holds 288 items of 60 bytes (17280 bytes), so it ends at 17288,
// where V6AxisMinAt starts.
constexpr int V6ItemsAt = 8;
constexpr int V6ItemSize = 60;
constexpr int V6AxisMinAt = 17288;
constexpr int V6AxisMaxAt = 17320;
constexpr int V6AxisDigitsAt = 17352;
// The gaps between offsets give the field sizes: 32 bytes each for the axis minima and maxima, 16
// for digits, and 128 each for axis names and description.
constexpr int V6AxisNamesAt = 17368;
constexpr int V6DescriptionAt = 17496;
constexpr int V6CommentAt = 17624;
// The comment field before this takes 1024 bytes. The colour flag, view start, view end and row
// count take 4 bytes each, and the row count ends at 18664, the header size.
constexpr int V6ColoredAt = 18648;
constexpr int V6ViewStartAt = 18652;
constexpr int V6ViewEndAt = 18656;
constexpr int V6RowCountAt = 18660;

// ---- .zlv version 5 ----
constexpr int V5HeaderSize = 16360;
// Same arithmetic for version 5: 8 + 288 × 56 = 16136, which is V5AxisMinAt, and the row count at
// 16356 ends at 16360, the header size.
constexpr int V5ItemsAt = 8;
constexpr int V5ItemSize = 56;
constexpr int V5AxisMinAt = 16136;
constexpr int V5AxisMaxAt = 16168;
constexpr int V5AxisDigitsAt = 16200;
constexpr int V5AxisNamesAt = 16216;
constexpr int V5ColoredAt = 16344;
constexpr int V5ViewStartAt = 16348;
constexpr int V5ViewEndAt = 16352;
constexpr int V5RowCountAt = 16356;

// The defaults match the header builders: width 112 and every other field zero.
struct ItemBytes {
    std::int32_t kind = 0, source = 0;
    std::uint32_t colour = 0;
    std::uint8_t visible = 0;
    std::int32_t digits = 0, axis = 0, width = 112;
    QByteArray title;
};

inline QByteArray V6Header(int rowCount = 0) {
    QByteArray b(V6HeaderSize, '\0');
    // The signature takes 8 bytes: the 7 characters and a terminating zero.
    PutBytes(b, 0, QByteArray("Voduzo6", 8));
    // Every one of the 288 items gets width 112 at offset 24, so items no test sets still carry
    // that width.
    for (int i = 0; i < 288; ++i)
        PutI32(b, V6ItemsAt + i * V6ItemSize + 24, 112);
    b[V6ColoredAt] = 1;
    PutI32(b, V6RowCountAt, rowCount);
    return b;
}

// Item layout: kind, source and colour at 0, 4 and 8; the visible byte at 12 with 13 to 15 left
// zero; digits, axis and width at 16, 20 and 24; the title from 28 to the item's end at 60.
inline void PutV6Item(QByteArray& b, int index, const ItemBytes& item) {
    const int at = V6ItemsAt + index * V6ItemSize;
    PutI32(b, at, item.kind);
    PutI32(b, at + 4, item.source);
    PutU32(b, at + 8, item.colour);
    b[at + 12] = static_cast<char>(item.visible);
    PutI32(b, at + 16, item.digits);
    PutI32(b, at + 20, item.axis);
    PutI32(b, at + 24, item.width);
    PutBytes(b, at + 28, item.title);
}

// The version 5 item has no width, so the title moves to 24 and the item ends at 56.
inline void PutV5Item(QByteArray& b, int index, const ItemBytes& item) {
    const int at = V5ItemsAt + index * V5ItemSize;
    PutI32(b, at, item.kind);
    PutI32(b, at + 4, item.source);
    PutU32(b, at + 8, item.colour);
    b[at + 12] = static_cast<char>(item.visible);
    PutI32(b, at + 16, item.digits);
    PutI32(b, at + 20, item.axis);
    PutBytes(b, at + 24, item.title);
}

// One 12-byte record: kind and channel as 16-bit numbers at 0 and 2, and the value as a double at
// 4.
inline QByteArray Record(std::int16_t kind, std::int16_t channel, double value) {
    QByteArray b(12, '\0');
    PutI16(b, 0, kind);
    PutI16(b, 2, channel);
    PutF64(b, 4, value);
    return b;
}

// ---- .mrt ----
constexpr int MrtHeaderSize = 17736;
// Two 48-byte names start at 4360 and 4408, then come four 4-byte axis limits and the view start
// and end at 4472 and 4476.
constexpr int MrtLeftNameAt = 4360;
constexpr int MrtRightNameAt = 4408;
constexpr int MrtLeftMinAt = 4456;
constexpr int MrtLeftMaxAt = 4460;
constexpr int MrtRightMinAt = 4464;
constexpr int MrtRightMaxAt = 4468;
constexpr int MrtViewStartAt = 4472;
constexpr int MrtViewEndAt = 4476;
constexpr int MrtColumnsAt = 4484;
// 144 columns of 92 bytes take 13248 bytes from 4484 and end at 17732, MrtColoredAt, whose 4 bytes
// finish the 17736-byte header.
constexpr int MrtColumnSize = 92;
constexpr int MrtColoredAt = 17732;

struct ColumnBytes {
    std::uint8_t type = 0;
    std::int32_t width = 0, number = 0;
    QByteArray title;
    std::uint32_t colour = 0;
    std::uint8_t axis = 0, visible = 0;
    std::int32_t digits = 0;
};

inline QByteArray MrtHeader() {
    QByteArray b(MrtHeaderSize, '\0');
    PutBytes(b, 0, QByteArray("ZIRI100", 8));
    // Every column not set by a test is one the import does not take over.
    for (int i = 0; i < 144; ++i)
        b[MrtColumnsAt + i * MrtColumnSize] = 1;
    return b;
}

// Column layout: the type byte at 0; width and number at 4 and 8; the title in 48 bytes from 12;
// colour at 60; axis and visible bytes at 64 and 65; digits at 68. The rest up to 92 stays zero.
inline void PutColumn(QByteArray& b, int index, const ColumnBytes& c) {
    const int at = MrtColumnsAt + index * MrtColumnSize;
    b[at] = static_cast<char>(c.type);
    PutI32(b, at + 4, c.width);
    PutI32(b, at + 8, c.number);
    PutBytes(b, at + 12, c.title);
    PutU32(b, at + 60, c.colour);
    b[at + 64] = static_cast<char>(c.axis);
    b[at + 65] = static_cast<char>(c.visible);
    PutI32(b, at + 68, c.digits);
}

// A 6-byte time entry: the count at 0 and a zero in byte 5, the byte where MrtValue puts its type.
inline QByteArray MrtTime(std::uint32_t quarterSeconds) {
    QByteArray b(6, '\0');
    PutU32(b, 0, quarterSeconds);
    b[5] = 0;
    return b;
}

// A 6-byte value entry: the float at 0, byte 4 zero, and the type in byte 5.
inline QByteArray MrtValue(std::uint8_t type, float value) {
    QByteArray b(6, '\0');
    PutF32(b, 0, value);
    b[5] = static_cast<char>(type);
    return b;
}

} // namespace fixtures
