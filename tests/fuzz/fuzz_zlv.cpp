// .zlv data files: the input is a whole file. Whatever it holds, reading
// stays within its bytes and yields a consistent store; a file that reads is
// written back and must read again to the same header and values.
#include "FuzzInput.h"
#include "FuzzScratch.h"

#include "common/base/cDatas.h"
#include "document/FileHeader.h"
#include "document/ZlvFormat.h"
#include "document/ZlvIO.h"
#include "document/cSafeFileWriter.h"

#include <QBuffer>
#include <QFile>

#include <memory>

namespace {

struct LoadedFile {
    FileHeader header;
    cDatas datas;
    int version = 0;
};

// Reads a data file the way the document opens it; false when the header is
// refused.
bool Load(QIODevice& device, LoadedFile& loaded) {
    loaded.version = zlv::ReadHeader(device, loaded.header);
    if (loaded.version == 0)
        return false;
    loaded.header.RowCount = zlv::ReadRecords(device, loaded.header.RowCount, loaded.datas);
    return true;
}

void CheckConsistent(const LoadedFile& loaded, std::size_t fileSize) {
    const std::int32_t rows = loaded.header.RowCount;
    FUZZ_CHECK(rows >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(rows) * zlv::RecordSize <= fileSize);
    FUZZ_CHECK(loaded.datas.TimeCount() == rows);
    for (int channel = 0; channel < cDatas::ChannelCount; ++channel)
        FUZZ_CHECK(loaded.datas.Count(channel) <= rows);
}

void CheckSameContents(const LoadedFile& original, const LoadedFile& reread) {
    FUZZ_CHECK(reread.version == 6);
    FUZZ_CHECK(zlv::EncodeHeader(reread.header) == zlv::EncodeHeader(original.header));
    const std::int32_t rows = original.header.RowCount;
    for (std::int32_t row = 0; row < rows; ++row) {
        FUZZ_CHECK(reread.datas.GetTime(row) == original.datas.GetTime(row));
        for (int channel = 0; channel < cDatas::ChannelCount; ++channel)
            FUZZ_CHECK(reread.datas.GetValue(channel, row) ==
                       original.datas.GetValue(channel, row));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    auto original = std::make_unique<LoadedFile>();
    if (!Load(buffer, *original))
        return 0;
    CheckConsistent(*original, size);

    const fuzz::cScratchFolder scratch;
    const QString path = scratch.Path(QStringLiteral("roundtrip.zlv"));
    cSafeFileWriter writer(path);
    FUZZ_CHECK(writer.Open());
    FUZZ_CHECK(zlv::WriteDocument(writer, original->header, original->datas));
    FUZZ_CHECK(writer.Commit());

    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    auto reread = std::make_unique<LoadedFile>();
    FUZZ_CHECK(Load(file, *reread));
    CheckSameContents(*original, *reread);
    return 0;
}
