/*
 * Writes a file through a temporary file beside it and puts it in place of the target only after
 * every byte is written and synced. Open resolves a symbolic link, creates the temporary file and
 * copies the old file's permissions. Write collects bytes in a 1 MiB buffer, and Commit flushes,
 * syncs, closes, renames and then syncs the folder. Any failure records the first error number,
 * removes the temporary file through Discard and sets failed_, after which Write and Commit
 * refuse; the destructor discards an uncommitted file.
 */
#include "document/cSafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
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

// One setting for the whole process, so a fault injected by a test strikes every writer until it
// is replaced.
InjectedFault& Injected() {
    static InjectedFault injected;
    return injected;
}

bool Strikes(cSafeFileWriter::Fault fault) {
    return Injected().fault == fault;
}

// Creates a new file beside `target` with a name nobody else uses. The
// permissions follow the umask, as for any newly created file.
int CreateBeside(const QByteArray& folder, const QByteArray& name, QByteArray& path) {
    // O_EXCL never opens an existing file; only a name clash (EEXIST) tries another random name,
    // up to 100 times.
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + "/." + name + '.' +
               QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".tmp";
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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

bool cSafeFileWriter::Fail(int errorNumber) {
    if (error_ == 0)
        error_ = errorNumber != 0 ? errorNumber : EIO;
    failed_ = true;
    return false;
}

bool cSafeFileWriter::Open() {
    if (target_.isEmpty())
        return Fail(ENOENT);
    if (Strikes(Fault::Create))
        return Fail(EACCES);
    // Saving over a symbolic link replaces the file it points to, not the link.
    QFileInfo info(target_);
    // A dangling link has an empty canonical path and is replaced as the link itself.
    if (info.isSymLink() && !info.canonicalFilePath().isEmpty())
        info = QFileInfo(info.canonicalFilePath());
    final_ = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    fd_ = CreateBeside(folder, QFile::encodeName(info.fileName()), tempPath_);
    if (fd_ < 0) {
        tempPath_.clear();
        return Fail(errno);
    }
    // The new file keeps the permissions of the one it replaces.
    struct stat previous;
    // When no target exists yet, stat fails and the permissions from the umask stay.
    if (::stat(final_.constData(), &previous) == 0 &&
        ::fchmod(fd_, previous.st_mode & 07777) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    buffer_.resize(BufferSize);
    return true;
}

bool cSafeFileWriter::WriteAll(const char* data, std::int64_t size) {
    const InjectedFault& injected = Injected();
    if (injected.fault == Fault::Write && written_ + size > injected.afterBytes)
        return Fail(ENOSPC);
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, static_cast<std::size_t>(size));
        if (done < 0 && errno == EINTR)
            continue;
        // A write returning 0 is taken as a full disk; partial writes advance data and written_,
        // which the Write fault compares against.
        if (done <= 0)
            return Fail(done == 0 ? ENOSPC : errno);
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
    // The buffer is emptied even when the write failed; failed_ then stops later writes.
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
        Fail(EBADF); // keeps the error of the step that failed first
        Discard();
        return false;
    }
    // Syncing before the rename means the name never points at a file whose bytes are not on disk;
    // a failing close also counts as an error.
    int error = Strikes(Fault::Sync) ? EIO : ::fsync(fd_) == 0 ? 0 : errno;
    if (::close(fd_) != 0 && error == 0)
        error = errno;
    fd_ = -1;
    if (error == 0 && Strikes(Fault::Rename))
        error = EIO;
    else if (error == 0 && ::rename(tempPath_.constData(), final_.constData()) != 0)
        error = errno;
    if (error != 0) {
        Fail(error);
        Discard();
        return false;
    }
    committed_ = true;
    SyncFolder(QFile::encodeName(QFileInfo(QFile::decodeName(final_)).absolutePath()));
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
