// Byte layout of .zlv data files: the version 5 and 6 headers and the 12-byte
// records. All numbers little-endian; texts Windows-1252, zero-terminated in
// fixed-size fields.
#pragma once

#include "common/base/ByteOrder.h"
#include "document/FileHeader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>

namespace zlv {

constexpr int MagicSize = 8;
constexpr char MagicV5[MagicSize] = {'R', 'i', 'z', 'o', 'd', 'u', '5', '\0'};
constexpr char MagicV6[MagicSize] = {'V', 'o', 'd', 'u', 'z', 'o', '6', '\0'};

constexpr int HeaderSizeV6 = 18664;
constexpr int HeaderSizeV5 = 16360;
constexpr int ItemSizeV6 = 60;
constexpr int ItemSizeV5 = 56;
constexpr int TitleFieldSize = 32;
constexpr int AxisNameFieldSize = 32;
constexpr int DescriptionFieldSize = 128;
constexpr int CommentFieldSize = 1024;

constexpr int RecordSize = 12;
// Records of one row: its time and at most 64 channel values.
constexpr int MaxRecordsPerRow = 65;

enum RecordKind : std::int16_t {
    RecordTime = 1,  // starts a new row; the value is its time
    RecordValue = 2, // a channel value of the current row
};

// Version of a file from its first 8 bytes: 5, 6, or 0 for neither.
int VersionOfMagic(const char* bytes);

// Decode a header of the given version (HeaderSizeV5 or HeaderSizeV6 bytes)
// into `header`. Version 5 items get the default width and empty texts.
// Widths outside 1..512 become the default width.
void DecodeHeader(int version, const char* bytes, FileHeader& header);

// The version 6 header as written to a file (HeaderSizeV6 bytes).
QByteArray EncodeHeader(const FileHeader& header);

struct Record {
    std::int16_t kind = 0;
    std::int16_t channel = 0;
    double value = 0.0;
};

Record DecodeRecord(const char* bytes);
// Writes one record at `out` (RecordSize bytes) and returns the byte after it.
inline char* EncodeRecord(char* out, std::int16_t kind, std::int16_t channel, double value) {
    le::Store(out, kind);
    le::Store(out + 2, channel);
    le::Store(out + 4, value);
    return out + RecordSize;
}

// Text of a fixed field: up to the first zero byte, at most size - 1 bytes.
QString DecodeText(const char* field, int size);
// Writes text into a fixed field of `size` bytes: at most size - 1
// characters, zero-filled after them.
void EncodeText(const QString& text, char* field, int size);

} // namespace zlv
