// .zlv data files: the input is a whole file. Whatever it holds, reading
// stays within its bytes and yields a consistent store; a file that reads is
// written back and must read again to the same header and values. A second
// save of it then fails at a step chosen from the input (an injected fault)
// and must leave the first file as it was and nothing beside it.
#include "FuzzInput.h"
#include "FuzzScratch.h"

#include "common/base/cDatas.h"
#include "document/FileHeader.h"
#include "document/ZlvFormat.h"
#include "document/ZlvIO.h"
#include "document/cSafeFileWriter.h"

#include <QBuffer>
#include <QFile>

#include <iterator>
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

bool Save(const QString& path, const LoadedFile& loaded) {
    cSafeFileWriter writer(path);
    return writer.Open() && zlv::WriteDocument(writer, loaded.header, loaded.datas) &&
           writer.Commit();
}

void CheckFailedSave(const fuzz::cScratchFolder& scratch, const QString& path,
                     const LoadedFile& loaded, std::size_t choice) {
    using Fault = cFileReplacement::Fault;
    constexpr Fault Faults[] = {Fault::Create, Fault::Write, Fault::Sync, Fault::Link,
                                Fault::Rename};
    const Fault fault = Faults[choice % std::size(Faults)];
    const QByteArray before = fuzz::ReadWholeFile(path);
    // Any byte of the file; the unnamed temporary file and (where there is
    // no link step) the named one of file systems without it.
    const std::int64_t after = static_cast<std::int64_t>(choice * 7919 % before.size());
    cFileReplacement::ForceNamedTemporary(fault != Fault::Link && choice % 2 == 1);
    cFileReplacement::InjectFault(fault, after);
    const bool saved = Save(path, loaded);
    cFileReplacement::InjectFault(Fault::None);
    cFileReplacement::ForceNamedTemporary(false);
    FUZZ_CHECK(!saved);
    FUZZ_CHECK(fuzz::ReadWholeFile(path) == before);
    FUZZ_CHECK(scratch.Entries() == QStringList{QStringLiteral("roundtrip.zlv")});
}

} // namespace

// A header (18664 bytes) and about a thousand rows of a few channels.
REVODE_FUZZ_MAX_LENGTH(65536)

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
    FUZZ_CHECK(Save(path, *original));

    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    auto reread = std::make_unique<LoadedFile>();
    FUZZ_CHECK(Load(file, *reread));
    CheckSameContents(*original, *reread);
    CheckFailedSave(scratch, path, *original, size);
    return 0;
}
