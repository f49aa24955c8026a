#include "transport/VxComm.h"

#include "transport/cUncachedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Reads of more than this many bytes start from 0xFF (an erased recording),
// smaller ones from 0.
constexpr std::size_t ErasedFillAbove = 99999;
constexpr int ErrorCodeDigits = 8;
constexpr int Hexadecimal = 16;

} // namespace

static_assert(vx::DataSize % VxComm::MaxDataRequest == 0 &&
              VxComm::MaxDataRequest % VxComm::DataPiece == 0);

QString ErrorCodeText(std::int32_t error) {
    return QStringLiteral("%1")
        .arg(std::uint32_t(error), ErrorCodeDigits, Hexadecimal, QLatin1Char('0'))
        .toUpper();
}

void VxComm::FreeDeleter::operator()(std::uint8_t* p) const {
    std::free(p);
}

VxComm::Buffer VxComm::Allocate(std::size_t size) {
    void* memory = std::aligned_alloc(Alignment, size);
    if (!memory)
        throw std::bad_alloc();
    std::memset(memory, 0, size);
    return Buffer(static_cast<std::uint8_t*>(memory));
}

VxComm::VxComm()
    : control_(Allocate(vx::ControlSize)), current_(Allocate(vx::CurrentSize)),
      cal_(Allocate(vx::CalSize)), settings_(Allocate(vx::SettingsSize)),
      trigger_(Allocate(vx::TriggerSize)), data_(Allocate(vx::DataSize)),
      scratchCal_(Allocate(vx::CalSize)) {
    vx::SetEmptyCalibration(cal_.get());
}

QString VxComm::FilePath(const QString& root, const char* name) {
    const QString file = QString::fromLatin1(name);
    return root.endsWith(QLatin1Char('/')) ? root + file : root + QLatin1Char('/') + file;
}

const std::uint8_t* VxComm::ReadBlock(const QString& root, const char* name, std::uint8_t* target,
                                      std::size_t size) {
    lastError_ = 0;
    if (root.isEmpty())
        return nullptr;
    cUncachedFile file;
    if (!file.Open(FilePath(root, name))) {
        lastError_ = file.Error();
        return nullptr;
    }
    const std::uint8_t fill = size > ErasedFillAbove ? vx::ErasedByte : 0;
    std::memset(target, fill, size);
    const std::int64_t read = file.ReadAt(target, size, 0);
    if (read < 0) {
        lastError_ = file.Error();
        return nullptr;
    }
    RefillAfter(target, std::size_t(read), size, fill);
    return target;
}

const std::uint8_t* VxComm::ReadControl(const QString& root) {
    return ReadBlock(root, vx::ControlFile, control_.get(), vx::ControlSize);
}

const std::uint8_t* VxComm::ReadCurrent(const QString& root) {
    return ReadBlock(root, vx::CurrentFile, current_.get(), vx::CurrentSize);
}

const std::uint8_t* VxComm::ReadTrigger(const QString& root) {
    return ReadBlock(root, vx::TriggerFile, trigger_.get(), vx::TriggerSize);
}

const std::uint8_t* VxComm::ReadSettings(const QString& root) {
    return ReadBlock(root, vx::SettingsFile, settings_.get(), vx::SettingsSize);
}

const std::uint8_t* VxComm::ReadCal(const QString& root, std::uint8_t* target) {
    if (!target)
        target = cal_.get();
    vx::SetEmptyCalibration(target);
    if (target == cal_.get())
        return ReadBlock(root, vx::CalFile, target, vx::CalSize);
    // Another target may lie anywhere: it is read through an aligned buffer.
    vx::SetEmptyCalibration(scratchCal_.get());
    if (!ReadBlock(root, vx::CalFile, scratchCal_.get(), vx::CalSize))
        return nullptr;
    std::memcpy(target, scratchCal_.get(), vx::CalSize);
    return target;
}

// A direct read transfers whole device blocks: past the end of the file the
// rest of its last block lands in the buffer as zeros. What lies beyond the
// bytes read gets the fill again.
void VxComm::RefillAfter(std::uint8_t* target, std::size_t read, std::size_t size,
                         std::uint8_t fill) {
    if (read < size)
        std::memset(target + read, fill, size - read);
}

bool VxComm::EndInPiece(const std::uint8_t* data, std::size_t begin, std::size_t end) {
    const std::size_t first =
        (begin + vx::DataRecordSize - 1) / vx::DataRecordSize * vx::DataRecordSize;
    for (std::size_t record = first; record < end; record += vx::DataRecordSize) {
        if (data[record] == vx::ErasedByte)
            return true;
    }
    return false;
}

// The size of the next DATA request: one piece at first, then as much as
// was read so far, at most MaxDataRequest.
std::size_t VxComm::RequestSize(std::size_t position) {
    const std::size_t grown = std::clamp(position, DataPiece, MaxDataRequest);
    return std::min(grown, vx::DataSize - position);
}

// DATA is looked at in 32 KiB pieces (progress after each, the end looked
// for in each) but fetched in requests that grow from one piece to 4 MiB
// (each as large as all read before it): a short recording costs a transfer
// or two, a full one nine instead of 256 round trips to the device, and what
// is fetched beyond the recording's end is never more than what came before
// it. What a request brought beyond the piece with the end is erased again,
// so the buffer holds what reading piece by piece would have given.
std::optional<std::size_t> VxComm::ReadData(const QString& root, const DataProgress& progress) {
    lastError_ = 0;
    if (root.isEmpty())
        return std::nullopt;
    cUncachedFile file;
    if (!file.Open(FilePath(root, vx::DataFile))) {
        lastError_ = file.Error();
        return std::nullopt;
    }
    std::uint8_t* data = data_.get();
    std::memset(data, vx::ErasedByte, vx::DataSize);
    std::size_t position = 0;
    while (position < vx::DataSize) {
        const std::size_t request = RequestSize(position);
        const std::int64_t read = file.ReadAt(data + position, request, off_t(position));
        if (read < 0)
            lastError_ = file.Error();
        RefillAfter(data + position, std::size_t(std::max<std::int64_t>(read, 0)), request,
                    vx::ErasedByte);
        const std::size_t fetched = position + request;
        while (position < fetched) {
            const std::size_t begin = position;
            position += DataPiece;
            const std::size_t reached = position / vx::DataRecordSize * vx::DataRecordSize;
            if (progress && !progress(reached, vx::DataSize))
                return std::nullopt;
            if (EndInPiece(data, begin, position)) {
                RefillAfter(data + position, 0, fetched - position, vx::ErasedByte);
                return position;
            }
        }
    }
    return position;
}

bool VxComm::WriteBlock(const QString& root, const char* name, const std::uint8_t* source,
                        std::size_t size) {
    if (root.isEmpty())
        return false;
    cUncachedFile file;
    const bool opened = file.Open(FilePath(root, name));
    lastError_ = opened ? 0 : file.Error();
    if (!opened)
        return false;
    if (file.WriteAt(source, size, 0) != std::int64_t(size)) {
        lastError_ = file.Error();
        return false;
    }
    return true;
}

bool VxComm::WriteControl(const QString& root) {
    return WriteBlock(root, vx::ControlFile, control_.get(), vx::ControlSize);
}

bool VxComm::WriteCal(const QString& root) {
    return WriteBlock(root, vx::CalFile, cal_.get(), vx::CalSize);
}

bool VxComm::WriteSettings(const QString& root) {
    return WriteBlock(root, vx::SettingsFile, settings_.get(), vx::SettingsSize);
}
