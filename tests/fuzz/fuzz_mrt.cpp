// .mrt import: the input is the whole .mrt file. A file without the magic or
// shorter than its header is refused without a target; any other converts
// into a data file of one 12-byte record per time record and per value
// record of a known type, whose row count matches its time records. A file
// cut short inside its last row leaves that row out.
#include "FuzzInput.h"
#include "FuzzScratch.h"

#include "common/base/cDatas.h"
#include "document/FileHeader.h"
#include "document/RozuraImport.h"
#include "document/ZlvFormat.h"
#include "document/ZlvIO.h"

#include <QFile>

#include <memory>

namespace {

constexpr char Magic[8] = {'Z', 'I', 'R', 'I', '1', '0', '0', '\0'};
constexpr int TypeOffset = 5;
constexpr std::uint8_t TimeType = 0;
constexpr std::uint8_t LastValueType = 8;

struct Expected {
    std::int32_t rows = 0;
    std::int64_t records = 0;
};

// Counts what the conversion must write: records up to the last whole one.
Expected ExpectedOutput(const std::uint8_t* data, std::size_t size) {
    Expected expected;
    for (std::size_t at = rozura::HeaderSize; at + rozura::RecordSize <= size;
         at += rozura::RecordSize) {
        const std::uint8_t type = data[at + TypeOffset];
        if (type == TimeType)
            ++expected.rows;
        if (type <= LastValueType)
            ++expected.records;
    }
    return expected;
}

} // namespace

// A header (17736 bytes) and a few thousand records.
REVODE_FUZZ_MAX_LENGTH(65536)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::cScratchFolder scratch;
    const QString source = scratch.Path(QStringLiteral("import.mrt"));
    const QString target = scratch.Path(QStringLiteral("import.zlv"));
    FUZZ_CHECK(fuzz::WriteWholeFile(
        source, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));

    const QString converted = rozura::ConvertToDataFile(source);
    const bool acceptable =
        size >= static_cast<std::size_t>(rozura::HeaderSize) && std::memcmp(data, Magic, 8) == 0;
    if (!acceptable) {
        FUZZ_CHECK(converted.isEmpty());
        FUZZ_CHECK(!QFile::exists(target));
        return 0;
    }
    FUZZ_CHECK(converted == target);

    const Expected expected = ExpectedOutput(data, size);
    QFile file(target);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly));
    const std::int64_t records = (file.size() - zlv::HeaderSizeV6) / zlv::RecordSize;
    FUZZ_CHECK(file.size() == zlv::HeaderSizeV6 + records * zlv::RecordSize);
    auto header = std::make_unique<FileHeader>();
    FUZZ_CHECK(zlv::ReadHeader(file, *header) == 6);
    const bool allRows = header->RowCount == expected.rows;
    FUZZ_CHECK(allRows || header->RowCount == expected.rows - 1);
    FUZZ_CHECK(allRows ? records == expected.records : records < expected.records);
    cDatas datas;
    FUZZ_CHECK(zlv::ReadRecords(file, header->RowCount, datas) == header->RowCount);
    return 0;
}
