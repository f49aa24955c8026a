#include "document/ZlvIO.h"

#include "common/base/cDatas.h"
#include "document/ZlvFormat.h"
#include "document/cSafeFileWriter.h"

#include <QIODevice>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace zlv {

namespace {

// Records are read and written in blocks of many rows; the 780-byte row is
// the file's shape, not a limit on the size of one read or write.
constexpr std::int64_t ReadBlockSize = std::int64_t(RecordSize) * MaxRecordsPerRow * 1024;
constexpr std::int32_t RowsPerWriteBlock = 4096;
constexpr std::int32_t MaxRows = std::numeric_limits<std::int32_t>::max() - 1;

// Channels of the first row when the record area starts with a row; used to
// recognise a file of this program's shape (every row has the same channels).
std::vector<int> ChannelsOfFirstRow(const char* data, std::int64_t records) {
    std::vector<int> channels;
    if (records == 0 || DecodeRecord(data).kind != RecordTime)
        return channels;
    for (std::int64_t i = 1; i < records; ++i) {
        const Record record = DecodeRecord(data + i * RecordSize);
        if (record.kind != RecordValue || record.channel < 0 ||
            record.channel >= cDatas::ChannelCount)
            break;
        channels.push_back(record.channel);
    }
    return channels;
}

// Sizes the store in one step when the record count matches rowHint rows of
// the first row's channels exactly, so that growth never copies or
// over-allocates. Any other file grows the store as it goes.
void ReserveForShape(QIODevice& file, const char* firstBlock, std::int64_t blockRecords,
                     std::int32_t rowHint, cDatas& datas) {
    if (rowHint <= 0 || file.isSequential())
        return;
    const std::vector<int> channels = ChannelsOfFirstRow(firstBlock, blockRecords);
    const std::int64_t recordArea = file.size() - file.pos() + blockRecords * RecordSize;
    const std::int64_t expected = std::int64_t(rowHint) * std::int64_t(channels.size() + 1);
    if (channels.empty() || recordArea / RecordSize != expected)
        return;
    datas.ReserveTime(rowHint);
    for (int channel : channels)
        datas.ReserveChannel(channel, rowHint);
}

// The start of a file shorter than the magic: is it the start of one?
bool StartsLikeMagic(const char* bytes, int size) {
    return std::memcmp(bytes, MagicV6, std::size_t(size)) == 0 ||
           std::memcmp(bytes, MagicV5, std::size_t(size)) == 0;
}

// The version a magic of this program's form names ("Voduzo" or "Rizodu",
// one digit, a zero byte); 0 for any other magic.
int ClaimedVersion(const char* magic) {
    constexpr std::size_t NameSize = MagicSize - 2;
    const char digit = magic[NameSize];
    const bool named =
        std::memcmp(magic, MagicV6, NameSize) == 0 || std::memcmp(magic, MagicV5, NameSize) == 0;
    if (!named || digit < '0' || digit > '9' || magic[MagicSize - 1] != '\0')
        return 0;
    return digit - '0';
}

std::int32_t Finish(RecordTally* tally, const RecordTally& counts, std::int32_t rows) {
    if (tally)
        *tally = counts;
    return rows;
}

} // namespace

int ReadHeader(QIODevice& file, FileHeader& header, cFileError* refusal) {
    const auto refuse = [refusal](cFileError::Kind kind, int number = 0) {
        if (refusal)
            *refusal = cFileError::Read(kind, refusal->path, number);
        return 0;
    };
    char magic[MagicSize];
    const std::int64_t got = ReadFully(file, magic, MagicSize);
    if (got != MagicSize)
        return refuse(StartsLikeMagic(magic, int(got)) ? cFileError::Kind::HeaderCutShort
                                                       : cFileError::Kind::NotDataFile);
    const int version = VersionOfMagic(magic);
    if (version == 0) {
        const int claimed = ClaimedVersion(magic);
        return claimed > 0 && claimed != 5 && claimed != 6
                   ? refuse(cFileError::Kind::UnsupportedVersion, claimed)
                   : refuse(cFileError::Kind::NotDataFile);
    }
    if (!file.seek(0))
        return refuse(cFileError::Kind::HeaderCutShort);
    const int size = version == 6 ? HeaderSizeV6 : HeaderSizeV5;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    if (ReadFully(file, bytes.data(), size) != size)
        return refuse(cFileError::Kind::HeaderCutShort);
    DecodeHeader(version, bytes.data(), header);
    return version;
}

void RecordTally::StartRow(std::int32_t row) {
    // The row before this one has ended: rows after the first must match it.
    if (row > 1 && lastRowValues != firstRowValues)
        sameValuesPerRow = false;
    lastRowValues = 0;
}

void RecordTally::AddValue(std::int32_t row) {
    ++lastRowValues;
    if (row == 0)
        ++firstRowValues;
}

std::int32_t CompleteRows(std::int32_t rows, const RecordTally& tally) {
    if (rows <= 0)
        return 0;
    const bool lastIncomplete =
        rows == 1 ? tally.partialRecord
                  : tally.sameValuesPerRow && tally.lastRowValues < tally.firstRowValues;
    return lastIncomplete ? rows - 1 : rows;
}

bool CutShort(std::int32_t rows, std::int32_t declaredRows, const RecordTally& tally) {
    return tally.partialRecord || rows < declaredRows || CompleteRows(rows, tally) < rows;
}

std::int32_t ReadRecords(QIODevice& file, std::int32_t rowHint, cDatas& datas, RecordTally* tally) {
    std::vector<char> buffer(static_cast<std::size_t>(ReadBlockSize));
    std::int64_t filled = 0; // bytes of a part-record carried to the next read
    std::int32_t row = -1;
    bool first = true;
    RecordTally counts;
    for (;;) {
        const qint64 got = file.read(buffer.data() + filled, ReadBlockSize - filled);
        if (got <= 0)
            break;
        filled += got;
        const std::int64_t records = filled / RecordSize;
        if (first) {
            ReserveForShape(file, buffer.data(), records, rowHint, datas);
            first = false;
        }
        const char* p = buffer.data();
        for (std::int64_t i = 0; i < records; ++i, p += RecordSize) {
            Record record = DecodeRecord(p);
            if (std::isnan(record.value))
                record.value = 0.0;
            if (record.kind == RecordTime) {
                if (row == MaxRows)
                    return Finish(tally, counts, row + 1);
                datas.SetTime(++row, record.value);
                counts.StartRow(row);
            } else if (record.kind == RecordValue && row >= 0 && record.channel >= 0 &&
                       record.channel < cDatas::ChannelCount) {
                datas.SetValue(record.channel, row, record.value);
                counts.AddValue(row);
            }
        }
        const std::int64_t used = records * RecordSize;
        filled -= used;
        std::memmove(buffer.data(), buffer.data() + used, static_cast<std::size_t>(filled));
    }
    counts.partialRecord = filled > 0;
    return Finish(tally, counts, row + 1);
}

bool WriteDocument(cSafeFileWriter& writer, const FileHeader& header, const cDatas& datas) {
    if (!writer.Write(EncodeHeader(header)))
        return false;
    // Every channel that holds any data is written in every row; read its
    // array directly and write 0.0 past its count.
    struct Column {
        std::int16_t channel;
        const double* values;
        std::int32_t count;
    };
    std::vector<Column> columns;
    for (int channel = 0; channel < cDatas::ChannelCount; ++channel) {
        if (datas.Count(channel) > 0)
            columns.push_back({static_cast<std::int16_t>(channel), datas.ChannelData(channel),
                               datas.Count(channel)});
    }
    const std::size_t rowBytes = (columns.size() + 1) * RecordSize;
    std::vector<char> block(rowBytes * RowsPerWriteBlock);
    char* out = block.data();
    const double* times = datas.TimeData();
    const std::int32_t timeCount = datas.TimeCount();
    for (std::int32_t row = 0; row < header.RowCount; ++row) {
        // A row past the stored times is written with the time of saving.
        out = EncodeRecord(out, RecordTime, 0, row < timeCount ? times[row] : datas.GetTime(row));
        for (const Column& column : columns)
            out = EncodeRecord(out, RecordValue, column.channel,
                               row < column.count ? column.values[row] : 0.0);
        if (out == block.data() + block.size()) {
            if (!writer.Write(block.data(), static_cast<std::int64_t>(block.size())))
                return false;
            out = block.data();
        }
    }
    return writer.Write(block.data(), out - block.data());
}

std::int64_t ReadFully(QIODevice& file, char* data, std::int64_t size) {
    std::int64_t total = 0;
    while (total < size) {
        const qint64 got = file.read(data + total, size - total);
        if (got <= 0)
            break;
        total += got;
    }
    return total;
}

} // namespace zlv
