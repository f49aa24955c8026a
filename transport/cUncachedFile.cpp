/*
 * Opens a file with O_DIRECT, or with O_SYNC when the file system answers EINVAL at open or at a
 * transfer. In O_SYNC mode, cached pages are dropped with posix_fadvise around each transfer. The
 * descriptor, the mode flag and the last errno live in the object. Every system call is repeated
 * when a signal interrupts it.
 */
#include "transport/cUncachedFile.h"

#include "common/FileNameCodec.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Read by every Open; only ForceSynchronous sets it.
std::atomic<bool> gForceSynchronous{false};

int OpenFile(const QString& path, int extraFlags) {
    int fd;
    do {
        // Repeats only when a signal interrupted the open; any other failure leaves errno for the
        // caller.
        fd = ::open(EncodeFileName(path).constData(), O_RDWR | O_CLOEXEC | extraFlags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

} // namespace

void cUncachedFile::ForceSynchronous(bool synchronous) {
    gForceSynchronous = synchronous;
}

cUncachedFile::~cUncachedFile() {
    Close();
}

bool cUncachedFile::Open(const QString& path) {
    Close();
    path_ = path;
    error_ = 0;
    if (!gForceSynchronous) {
        fd_ = OpenFile(path, O_DIRECT);
        if (fd_ >= 0) {
            direct_ = true;
            return true;
        }
        // Only EINVAL means O_DIRECT is refused; any other error, such as ENOENT, fails the open
        // without trying O_SYNC.
        if (errno != EINVAL) {
            error_ = errno;
            return false;
        }
    }
    return OpenSynchronous();
}

bool cUncachedFile::OpenSynchronous() {
    direct_ = false;
    fd_ = OpenFile(path_, O_SYNC);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

void cUncachedFile::Close() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    direct_ = false;
}

// A file system that opened with O_DIRECT may still refuse the transfer
// (EINVAL: alignment it does not accept): the file is opened again the
// synchronous way and the transfer repeated once.
bool cUncachedFile::FallBack() {
    // errno still holds the failed transfer's error here. After a fallback direct_ is false, so it
    // happens at most once per open.
    if (!direct_ || errno != EINVAL)
        return false;
    ::close(fd_);
    fd_ = -1;
    return OpenSynchronous();
}

std::int64_t cUncachedFile::ReadAt(void* buffer, std::size_t size, off_t offset) {
    for (;;) {
        if (fd_ < 0) {
            error_ = EBADF;
            return -1;
        }
        if (!direct_)
            posix_fadvise(fd_, offset, off_t(size), POSIX_FADV_DONTNEED);
        const ssize_t done = ::pread(fd_, buffer, size, offset);
        if (done >= 0)
            return done;
        if (errno == EINTR)
            continue;
        // Saved because FallBack's close and open may overwrite errno.
        const int failure = errno;
        if (!FallBack()) {
            error_ = failure;
            return -1;
        }
    }
}

std::int64_t cUncachedFile::WriteAt(const void* buffer, std::size_t size, off_t offset) {
    std::size_t written = 0;
    while (written < size) {
        if (fd_ < 0) {
            error_ = EBADF;
            return -1;
        }
        const ssize_t done = ::pwrite(fd_, static_cast<const char*>(buffer) + written,
                                      size - written, offset + off_t(written));
        if (done > 0) {
            written += std::size_t(done);
            continue;
        }
        if (done < 0 && errno == EINTR)
            continue;
        const int failure = done < 0 ? errno : EIO;
        // Falls back only when nothing is written yet, so a partly done direct write is never
        // repeated in the other mode.
        if (done < 0 && written == 0 && FallBack())
            continue;
        error_ = failure;
        return -1;
    }
    // The data are already on the device after an O_SYNC write; dropping the pages keeps a later
    // read from being served from them.
    if (!direct_)
        posix_fadvise(fd_, offset, off_t(size), POSIX_FADV_DONTNEED);
    return std::int64_t(written);
}
