/*
 * Converts a recording in the .mrt import format into a .zlv data file. Convert checks the magic
 * bytes and the full header, opens the target writer, then reads the records twice. CountRows
 * settles the row count and whether the file was cut short, so the header written first carries
 * the final count, and WriteRecords then encodes the records after it. A cut-short file still
 * yields a target, with RowsCutShort in the error.
 */
#include "document/RozuraImport.h"

#include "common/FileNameCodec.h"
#include "common/base/ByteOrder.h"
#include "common/base/DayTime.h"
#include "document/ZlvFormat.h"
#include "document/ZlvIO.h"
#include "document/cSafeFileWriter.h"

#include <QFile>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace rozura {

namespace {

// A file whose first eight bytes, trailing zero included, differ from these is refused as
// NotImportFile.
constexpr char Magic[8] = {'Z', 'I', 'R', 'I', '1', '0', '0', '\0'};
const QLatin1String SourceExtension(".mrt");
const QLatin1String TargetExtension(".zlv");

// Header offsets.
constexpr int LeftAxisNameOffset = 4360;
constexpr int RightAxisNameOffset = 4408;
constexpr int LeftAxisMinOffset = 4456;
constexpr int LeftAxisMaxOffset = 4460;
constexpr int RightAxisMinOffset = 4464;
constexpr int RightAxisMaxOffset = 4468;
constexpr int ViewStartOffset = 4472;
constexpr int ViewEndOffset = 4476;
constexpr int ColumnsOffset = 4484;
constexpr int ColoredTableOffset = 17732;

// Column record offsets and types.
constexpr int ColumnTypeOffset = 0;
constexpr int ColumnWidthOffset = 4;
constexpr int ColumnNumberOffset = 8;
constexpr int ColumnTitleOffset = 12;
constexpr int ColumnColourOffset = 60;
constexpr int ColumnAxisOffset = 64;
constexpr int ColumnVisibleOffset = 65;
constexpr int ColumnDigitsOffset = 68;
constexpr std::uint8_t ColumnEmpty = 0;
constexpr std::uint8_t ColumnChannel = 2;
constexpr std::uint8_t ColumnFormula = 3;
constexpr std::uint8_t ColumnLeftAxis = 1;

// Data record: 4-byte payload, one unused byte, the type byte.
constexpr int RecordTypeOffset = 5;
constexpr std::uint8_t RecordTime = 0;
constexpr std::uint8_t MaxRecordType = 8;

// The two sibling axes land on Y axes 1 and 4.
constexpr int LeftAxis = 0;
constexpr int RightAxis = 3;
constexpr int AxisDigits = 2;
constexpr int EmptyItemDigits = 2;
constexpr int NameFieldSize = 32; // at most 31 characters are taken over

// For example, a value record of type 2 goes to channel 0, and the time, sibling channel 0, goes
// to channel 5.
constexpr std::array<int, 8> ChannelMap{5, 4, 0, 1, 2, 3, 7, 8};
constexpr double QuarterSecondsPerDay = 86400.0 / 0.25;
constexpr std::int64_t BlockRecords = 1 << 16;

// Only channel numbers go through MapChannel; a formula keeps its number, and a negative number
// turns either kind into an empty item.
ItemDesc ConvertColumn(const char* column) {
    ItemDesc item;
    const std::uint8_t type = static_cast<std::uint8_t>(column[ColumnTypeOffset]);
    const std::int32_t number = le::Load<std::int32_t>(column + ColumnNumberOffset);
    item.ItemKind = type;
    item.Source = type == ColumnChannel ? MapChannel(number) : number;
    if (number < 0) { // no channel or formula of the system: an empty item
        item.ItemKind = ItemEmpty;
        item.Source = 0;
    }
    item.Colour = le::Load<std::uint32_t>(column + ColumnColourOffset);
    item.Visible = static_cast<std::uint8_t>(column[ColumnVisibleOffset]);
    item.Digits = le::Load<std::int32_t>(column + ColumnDigitsOffset);
    item.Axis = static_cast<std::uint8_t>(column[ColumnAxisOffset]) == ColumnLeftAxis ? LeftAxis
                                                                                      : RightAxis;
    item.Width = le::Load<std::int32_t>(column + ColumnWidthOffset);
    item.Title = zlv::DecodeText(column + ColumnTitleOffset, NameFieldSize);
    return item;
}

// Calls `visit` for every whole 6-byte record from the current position on.
template <typename Visit> void ForEachRecord(QFile& file, Visit visit) {
    std::vector<char> block(static_cast<std::size_t>(BlockRecords * RecordSize));
    for (;;) {
        const std::int64_t got = zlv::ReadFully(file, block.data(), BlockRecords * RecordSize);
        // A read that ends mid-record leaves the tail bytes uncounted: 20 bytes give 3 records,
        // and the last 2 bytes are dropped.
        const std::int64_t records = got / RecordSize;
        for (std::int64_t i = 0; i < records; ++i) {
            if (!visit(block.data() + i * RecordSize))
                return;
        }
        // A block that comes back short ends the walk, so the end of the file needs no separate
        // check.
        if (got < BlockRecords * RecordSize)
            return;
    }
}

// First pass: the rows, and how many values each holds, to tell whether and
// where the file was cut short.
std::int32_t CountRows(QFile& file, zlv::RecordTally& tally) {
    std::int32_t rows = 0;
    ForEachRecord(file, [&rows, &tally](const char* record) {
        const std::uint8_t type = static_cast<std::uint8_t>(record[RecordTypeOffset]);
        if (type == RecordTime)
            tally.StartRow(rows++);
        else if (type <= MaxRecordType && rows > 0)
            tally.AddValue(rows - 1);
        return rows < std::numeric_limits<std::int32_t>::max();
    });
    // Leftover bytes after the header that do not fill a whole record mark a partial one: 14 bytes
    // give 14 % 6 = 2, so the flag is true.
    tally.partialRecord = (file.size() - HeaderSize) % RecordSize != 0;
    return rows;
}

// Second pass: each record becomes a 12-byte record of the data file.
bool WriteRecords(QFile& file, std::int32_t rows, cSafeFileWriter& writer) {
    std::vector<char> out(static_cast<std::size_t>(BlockRecords * zlv::RecordSize));
    char* end = out.data();
    std::int32_t written = 0;
    bool ok = true;
    // Once a write fails, ok stays false, later writes are skipped, and the returned false ends
    // the record walk.
    auto flush = [&]() {
        ok = ok && writer.Write(out.data(), end - out.data());
        end = out.data();
        return ok;
    };
    ForEachRecord(file, [&](const char* record) {
        const std::uint8_t type = static_cast<std::uint8_t>(record[RecordTypeOffset]);
        if (type == RecordTime) {
            if (written == rows) // rows counted by the first pass are all there is
                return false;
            ++written;
            // The time goes to channel MapChannel(0), that is 5, as a day count from
            // QuarterSecondsToTime.
            end = zlv::EncodeRecord(end, zlv::RecordTime, static_cast<std::int16_t>(MapChannel(0)),
                                    QuarterSecondsToTime(le::Load<std::uint32_t>(record)));
        } else if (type <= MaxRecordType) {
            end = zlv::EncodeRecord(end, zlv::RecordValue,
                                    static_cast<std::int16_t>(MapChannel(type)),
                                    static_cast<double>(le::Load<float>(record)));
        }
        // The buffer holds BlockRecords output records; a full buffer is written out here, and the
        // rest by the final flush.
        if (end == out.data() + out.size())
            return flush();
        return true;
    });
    return flush();
}

} // namespace

// Numbers outside 0..7 come back unchanged: MapChannel(8) is 8, and MapChannel(-1) is -1.
int MapChannel(int siblingChannel) {
    if (siblingChannel >= 0 && siblingChannel < static_cast<int>(ChannelMap.size()))
        return ChannelMap[static_cast<std::size_t>(siblingChannel)];
    return siblingChannel;
}

// Example: 345600 quarter seconds is one day, so the result is start + 1.0, and 4 quarter seconds
// add one second.
double QuarterSecondsToTime(std::uint32_t quarterSeconds) {
    static const double start = static_cast<double>(daytime::DaysFromCivil(1999, 1, 1));
    return start + quarterSeconds / QuarterSecondsPerDay;
}

FileHeader ConvertHeader(const char* mrt, std::int32_t rowCount) {
    FileHeader header;
    header.AxisName = {zlv::DecodeText(mrt + LeftAxisNameOffset, NameFieldSize), QString(),
                       QString(), zlv::DecodeText(mrt + RightAxisNameOffset, NameFieldSize)};
    header.AxisMin = {le::Load<float>(mrt + LeftAxisMinOffset), 0.0, 0.0,
                      le::Load<float>(mrt + RightAxisMinOffset)};
    header.AxisMax = {le::Load<float>(mrt + LeftAxisMaxOffset), 0.0, 0.0,
                      le::Load<float>(mrt + RightAxisMaxOffset)};
    header.AxisDigits.fill(AxisDigits);
    header.ColoredTable = static_cast<std::uint8_t>(mrt[ColoredTableOffset]);
    header.ViewStart = le::Load<std::int32_t>(mrt + ViewStartOffset);
    header.ViewEnd = le::Load<std::int32_t>(mrt + ViewEndOffset);
    header.RowCount = rowCount;

    // Columns of types 0, 2 and 3 take the next item; others take none.
    std::size_t next = 0;
    for (int column = 0; column < ColumnCount; ++column) {
        const char* record = mrt + ColumnsOffset + column * ColumnSize;
        const std::uint8_t type = static_cast<std::uint8_t>(record[ColumnTypeOffset]);
        if (type == ColumnEmpty || type == ColumnChannel || type == ColumnFormula)
            header.Items[next++] = ConvertColumn(record);
    }
    // Items after the converted columns are reset to empty with 2 digits: 10 converted columns
    // leave items 10..287 reset.
    for (; next < header.Items.size(); ++next) {
        header.Items[next] = ItemDesc{};
        header.Items[next].Digits = EmptyItemDigits;
    }
    return header;
}

QString SourcePath(const QString& path) {
    // The extension is matched anywhere in the path: "log" becomes "log.mrt", and "a.mrt" stays as
    // it is.
    return path.contains(SourceExtension) ? path : path + SourceExtension;
}

QString TargetPath(const QString& sourcePath) {
    // Cuts at the first ".mrt", so "a.mrt" gives "a.zlv". Convert passes paths from SourcePath,
    // which hold one unless the path is empty.
    return sourcePath.left(sourcePath.indexOf(SourceExtension)) + TargetExtension;
}

namespace {

QString Convert(const QString& path, cFileError& error) {
    using Kind = cFileError::Kind;
    // An empty path stays empty, so it fails as CannotOpen instead of opening a bare ".mrt".
    const QString source = path.isEmpty() ? path : SourcePath(path);
    const QString target = TargetPath(source);
    QFile file;
    if (source.isEmpty() || !OpenFileForReading(file, source)) {
        error = cFileError::CannotOpen(source);
        return QString();
    }
    std::vector<char> mrtHeader(HeaderSize);
    const std::int64_t got = zlv::ReadFully(file, mrtHeader.data(), HeaderSize);
    // Fewer than eight bytes or the wrong magic mean NotImportFile; the right magic in a short
    // header means HeaderCutShort.
    if (got < std::int64_t(sizeof Magic) ||
        std::memcmp(mrtHeader.data(), Magic, sizeof Magic) != 0) {
        error = cFileError::Read(Kind::NotImportFile, source);
        return QString();
    }
    if (got != HeaderSize) {
        error = cFileError::Read(Kind::HeaderCutShort, source);
        return QString();
    }
    cSafeFileWriter writer(target);
    if (!writer.Open()) {
        error = cFileError::CannotWrite(target, writer.ErrorNumber());
        return QString();
    }
    zlv::RecordTally tally;
    const std::int32_t counted = CountRows(file, tally);
    // A cut-short file keeps only its complete rows, and that count goes into the header before
    // any record is written.
    const bool cut = zlv::CutShort(counted, 0, tally);
    const std::int32_t rows = cut ? zlv::CompleteRows(counted, tally) : counted;
    const FileHeader header = ConvertHeader(mrtHeader.data(), rows);
    // The seek returns to the first record, since the counting pass read to the end.
    if (!writer.Write(zlv::EncodeHeader(header)) || !file.seek(HeaderSize) ||
        !WriteRecords(file, rows, writer) || !writer.Commit()) {
        error = cFileError::CannotWrite(target, writer.ErrorNumber());
        return QString();
    }
    if (cut)
        error = cFileError::Read(Kind::RowsCutShort, source, rows + 1);
    return target;
}

} // namespace

// The outcome goes to error only when one is given; an empty result means the conversion failed.
QString ConvertToDataFile(const QString& path, cFileError* error) {
    cFileError outcome;
    const QString target = Convert(path, outcome);
    if (error)
        *error = outcome;
    return target;
}

} // namespace rozura
