#include "document/cSafeFileWriter.h"

#include <cstring>

namespace {
constexpr std::size_t BufferSize = 1 << 20;
} // namespace

cSafeFileWriter::cSafeFileWriter(const QString& target) : file_(target) {}

bool cSafeFileWriter::Open() {
    open_ = file_.Open();
    if (!open_) {
        failed_ = true;
        return false;
    }
    buffer_.resize(BufferSize);
    return true;
}

bool cSafeFileWriter::Flush() {
    if (used_ == 0)
        return true;
    const bool ok = file_.Write(buffer_.data(), static_cast<std::int64_t>(used_));
    used_ = 0;
    failed_ = failed_ || !ok;
    return ok;
}

bool cSafeFileWriter::Write(const char* data, std::int64_t size) {
    if (!open_ || failed_ || size < 0)
        return false;
    const std::size_t length = static_cast<std::size_t>(size);
    if (used_ + length <= buffer_.size()) {
        std::memcpy(buffer_.data() + used_, data, length);
        used_ += length;
        return true;
    }
    // A large block goes straight to the file after what is buffered.
    if (!Flush() || !file_.Write(data, size)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool cSafeFileWriter::Commit() {
    if (!open_ || failed_ || !Flush()) {
        Discard();
        return false;
    }
    return file_.Commit();
}

void cSafeFileWriter::Discard() {
    file_.Discard();
    failed_ = true;
}
