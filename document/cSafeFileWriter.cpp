#include "document/cSafeFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t BufferSize = 1 << 20;

struct InjectedFault {
    cSafeFileWriter::Fault fault = cSafeFileWriter::Fault::None;
    std::int64_t afterBytes = 0;
};

InjectedFault& Injected() {
    static InjectedFault injected;
    return injected;
}

bool Strikes(cSafeFileWriter::Fault fault) {
    return Injected().fault == fault;
}

// Permissions for the new file: those of the file it replaces, or the
// ordinary ones of a newly created file.
mode_t NewFileMode(const QByteArray& target) {
    struct stat info;
    if (::stat(target.constData(), &info) == 0)
        return info.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // best effort: the rename itself has already succeeded
    ::close(fd);
}

} // namespace

cSafeFileWriter::cSafeFileWriter(const QString& target) : target_(target) {}

cSafeFileWriter::~cSafeFileWriter() {
    if (!committed_)
        Discard();
}

void cSafeFileWriter::InjectFault(Fault fault, std::int64_t afterBytes) {
    Injected() = InjectedFault{fault, afterBytes};
}

bool cSafeFileWriter::Open() {
    if (target_.isEmpty() || Strikes(Fault::Create))
        return false;
    const QFileInfo info(target_);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    tempPath_ = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    fd_ = ::mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        tempPath_.clear();
        return false;
    }
    if (::fchmod(fd_, NewFileMode(QFile::encodeName(info.absoluteFilePath()))) != 0) {
        Discard();
        return false;
    }
    buffer_.resize(BufferSize);
    return true;
}

bool cSafeFileWriter::WriteAll(const char* data, std::int64_t size) {
    const InjectedFault& injected = Injected();
    if (injected.fault == Fault::Write && written_ + size > injected.afterBytes) {
        failed_ = true;
        return false;
    }
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, static_cast<std::size_t>(size));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            failed_ = true;
            return false;
        }
        data += done;
        size -= done;
        written_ += done;
    }
    return true;
}

bool cSafeFileWriter::Flush() {
    if (used_ == 0)
        return true;
    const bool ok = WriteAll(buffer_.data(), static_cast<std::int64_t>(used_));
    used_ = 0;
    return ok;
}

bool cSafeFileWriter::Write(const char* data, std::int64_t size) {
    if (fd_ < 0 || failed_ || size < 0)
        return false;
    const std::size_t length = static_cast<std::size_t>(size);
    if (used_ + length <= buffer_.size()) {
        std::memcpy(buffer_.data() + used_, data, length);
        used_ += length;
        return true;
    }
    // A large block goes straight to the file after what is buffered.
    return Flush() && WriteAll(data, size);
}

bool cSafeFileWriter::Commit() {
    if (fd_ < 0 || failed_ || !Flush()) {
        Discard();
        return false;
    }
    const bool synced = !Strikes(Fault::Sync) && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    const QByteArray target = QFile::encodeName(target_);
    if (!synced || !closed || Strikes(Fault::Rename) ||
        ::rename(tempPath_.constData(), target.constData()) != 0) {
        Discard();
        return false;
    }
    committed_ = true;
    SyncFolder(QFile::encodeName(QFileInfo(target_).absolutePath()));
    return true;
}

void cSafeFileWriter::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempPath_.isEmpty()) {
        ::unlink(tempPath_.constData());
        tempPath_.clear();
    }
    failed_ = true;
}
