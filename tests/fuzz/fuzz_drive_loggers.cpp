// The files of the drive loggers as the program reads them. The first byte
// chooses the reader, the rest is its input: 0 the VX recording (DATA)
// walked raw, 1 the same with curves built from a CAL block and channel
// types in the input, 2 an HGX3 card file, 3 the mount table, 4 a VX
// SETTINGS block as a status read shows it. Every reader stays in bounds;
// the rows never outnumber what their input can hold.
#include "FuzzInput.h"

#include "loggers/hgx3/HGX3File.h"
#include "loggers/vx/VxDataWalk.h"
#include "loggers/vx/VxSetup.h"
#include "loggers/vx/cVxCurves.h"
#include "transport/MountInfo.h"
#include "transport/VxBlocks.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A block of `size` bytes from the front of the input (zeros past its end).
std::vector<std::uint8_t> Block(const std::uint8_t*& data, std::size_t& size, std::size_t block) {
    std::vector<std::uint8_t> bytes(block, 0);
    const std::size_t taken = std::min(size, block);
    std::memcpy(bytes.data(), data, taken);
    data += taken;
    size -= taken;
    return bytes;
}

void WalkData(const std::uint8_t* data, std::size_t size, bool calibrated) {
    vx::cVxCurves curves;
    if (calibrated) {
        const std::vector<std::uint8_t> cal = Block(data, size, vx::CalSize);
        const std::vector<std::uint8_t> settings = Block(data, size, vx::SettingsSize);
        curves.Build(cal.data(), settings.data());
    }
    const vx::DataWalk walk = vx::WalkData(data, size, calibrated ? &curves : nullptr);
    FUZZ_CHECK(walk.rows.Rows() <= size / vx::DataRecordSize);
}

} // namespace

REVODE_FUZZ_MAX_LENGTH(65536)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::uint8_t reader = data[0] % 5;
    ++data;
    --size;
    switch (reader) {
    case 0:
    case 1:
        WalkData(data, size, reader == 1);
        break;
    case 2: {
        const hgx3::Decoded decoded =
            hgx3::DecodeRecords(reinterpret_cast<const char*>(data), size);
        FUZZ_CHECK(decoded.rows.Rows() <=
                   std::size_t(std::count(data, data + size, std::uint8_t('\r'))) + 1);
        break;
    }
    case 3: {
        const QByteArray table(reinterpret_cast<const char*>(data), qsizetype(size));
        FUZZ_CHECK(ParseMountInfo(table).size() <= std::size_t(table.count('\n')) + 1);
        break;
    }
    default: {
        const std::vector<std::uint8_t> settings = Block(data, size, vx::SettingsSize);
        const vx::StatusView view = vx::ReadStatusView(settings.data(), 45000.0);
        FUZZ_CHECK(view.memo.size() == 4);
        break;
    }
    }
    return 0;
}
