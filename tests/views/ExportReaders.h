// Small readers for the files the exports write, built from the documented
// record layouts: spreadsheet cells and metafile records.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace exportreaders {

// An unreadable file gives an empty array, so callers cannot tell it from an empty file.
inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Little-endian: bytes 0x34 0x12 give 0x1234; the casts through uint8_t stop a byte such as 0xFF
// from sign-extending. There is no bounds check, so at + 1 must lie inside the bytes.
inline std::uint16_t U16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8));
}
// The bits are reinterpreted, so 0xFFFF reads as -1.
inline std::int16_t I16(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::int16_t>(U16(bytes, at));
}
// Two little-endian halves, the low one first.
inline std::uint32_t U32(const QByteArray& bytes, qsizetype at) {
    return U16(bytes, at) | (static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16);
}

// One record without its 4-byte header of number and length.
struct BiffRecord {
    std::uint16_t number;
    QByteArray body;
};

// Splits a spreadsheet file into records; nullopt when a length runs past
// the end of the file.
inline std::optional<std::vector<BiffRecord>> ReadBiffRecords(const QByteArray& file) {
    // Each record is a 2-byte number, a 2-byte length, then the body; the loop stops once fewer
    // than 4 bytes remain.
    std::vector<BiffRecord> records;
    qsizetype at = 0;
    while (at + 4 <= file.size()) {
        const std::uint16_t number = U16(file, at);
        const std::uint16_t length = U16(file, at + 2);
        // For example, length 10 at offset 0 in a 12-byte file needs 14 bytes and fails.
        if (at + 4 + length > file.size())
            return std::nullopt;
        records.push_back({number, file.mid(at + 4, length)});
        at += 4 + length;
    }
    // One to three bytes left over after the last record also fail the read.
    if (at != file.size())
        return std::nullopt;
    return records;
}

// Cell contents by (row, column), both from 0: a number or text bytes.
using BiffCell = std::variant<double, QByteArray>;
using BiffCells = std::map<std::pair<int, int>, BiffCell>;

// Cells of a file; a cell address seen twice fails the read (nullopt).
inline std::optional<BiffCells> ReadBiffCells(const QByteArray& file) {
    const auto records = ReadBiffRecords(file);
    if (!records)
        return std::nullopt;
    BiffCells cells;
    for (const BiffRecord& record : *records) {
        // Only records 0x0003 and 0x0004 carry cells; all others are skipped.
        if (record.number != 0x0003 && record.number != 0x0004)
            continue;
        // The row is at body offset 0, the column at offset 2.
        const std::pair<int, int> address{U16(record.body, 0), U16(record.body, 2)};
        if (cells.count(address))
            return std::nullopt;
        if (record.number == 0x0003) {
            double value;
            // The double sits at offset 7, in host byte order; memcpy avoids an unaligned read.
            std::memcpy(&value, record.body.constData() + 7, sizeof value);
            cells[address] = value;
        } else {
            const int length = static_cast<std::uint8_t>(record.body[7]);
            // The length byte must cover the whole body, 8 bytes plus the text, so extra or
            // missing bytes fail.
            if (record.body.size() != 8 + length)
                return std::nullopt;
            cells[address] = record.body.mid(8, length);
        }
    }
    return cells;
}

struct WmfRecord {
    std::uint16_t function;
    QByteArray params; // the bytes after size and function
};

struct WmfFile {
    std::vector<WmfRecord> records; // without the end record
    std::uint16_t objectSlots = 0;
    std::uint32_t sizeWords = 0;
    std::uint32_t maxRecordWords = 0;
    std::int16_t boxRight = 0;
    std::int16_t boxBottom = 0;
    std::uint16_t unitsPerInch = 0;
    bool checksumOk = false;
    bool endRecordLast = false;
};

// Reads a placeable metafile; nullopt on a broken layout.
inline std::optional<WmfFile> ReadWmf(const QByteArray& file) {
    // A 22-byte placeable header precedes the 18-byte standard header.
    constexpr qsizetype PlaceableBytes = 22;
    constexpr qsizetype HeaderBytes = 18;
    // The first 32 bits must match the placeable key.
    if (file.size() < PlaceableBytes + HeaderBytes || U32(file, 0) != 0x9AC6CDD7u)
        return std::nullopt;
    WmfFile wmf;
    wmf.boxRight = I16(file, 10);
    wmf.boxBottom = I16(file, 12);
    wmf.unitsPerInch = U16(file, 14);
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the first ten 16-bit words, bytes 0 to 19, compared with the word
    // at 20; a mismatch is recorded, not refused.
    for (int i = 0; i < 10; ++i)
        checksum ^= U16(file, 2 * i);
    wmf.checksumOk = checksum == U16(file, 20);
    const qsizetype header = PlaceableBytes;
    // The header must have type 1 and a size of 9 words, i.e. 18 bytes.
    if (U16(file, header) != 1 || U16(file, header + 2) != 9)
        return std::nullopt;
    wmf.sizeWords = U32(file, header + 6);
    wmf.objectSlots = U16(file, header + 10);
    wmf.maxRecordWords = U32(file, header + 12);
    qsizetype at = header + HeaderBytes;
    // Each record has a 32-bit size in words, then a 16-bit function; fewer than 3 words cannot
    // hold those 6 bytes.
    while (at + 6 <= file.size()) {
        const std::uint32_t words = U32(file, at);
        const std::uint16_t function = U16(file, at + 4);
        if (words < 3 || at + 2 * qsizetype(words) > file.size())
            return std::nullopt;
        // Function 0 ends the records, and anything after it is ignored; endRecordLast stays false
        // when no end record is found.
        if (function == 0) {
            wmf.endRecordLast = at + 2 * qsizetype(words) == file.size();
            break;
        }
        wmf.records.push_back({function, file.mid(at + 6, 2 * qsizetype(words) - 6)});
        at += 2 * qsizetype(words);
    }
    return wmf;
}

} // namespace exportreaders
