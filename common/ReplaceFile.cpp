#include "common/ReplaceFile.h"

#include "common/FileNameCodec.h"

#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Fault = cFileReplacement::Fault;
using FaultEffect = cFileReplacement::FaultEffect;

// ".NAME.revode-" + RandomLength of [0-9a-z]. Long names are cut so that the
// temporary name stays within the 255 bytes a file name may have.
constexpr char TemporaryMarker[] = ".revode-";
constexpr int RandomLength = 12;
constexpr qsizetype MaxNameInTemporary = 200;
// What earlier versions named their temporary files: ".NAME." + up to 13 of
// [0-9a-z] + ".tmp".
constexpr char LegacySuffix[] = ".tmp";
constexpr qsizetype MaxLegacyRandomLength = 13;
constexpr int CreateAttempts = 100;
constexpr mode_t NewFileMode = 0666; // less the umask, as for any new file

struct InjectedFault {
    Fault fault = Fault::None;
    std::int64_t afterBytes = 0;
    FaultEffect effect = FaultEffect::Fail;
    bool namedTemporary = false;
};

InjectedFault& Injected() {
    static InjectedFault injected;
    return injected;
}

// True when an injected fault strikes at this step (and the process is
// killed there when that is the effect asked for).
bool Strikes(Fault fault) {
    const InjectedFault& injected = Injected();
    if (injected.fault != fault)
        return false;
    if (injected.effect == FaultEffect::Kill)
        ::raise(SIGKILL);
    return true;
}

bool IsNameCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

bool AllNameCharacters(QByteArrayView text) {
    for (char c : text)
        if (!IsNameCharacter(c))
            return false;
    return true;
}

QByteArray TemporaryPrefix(const QByteArray& name) {
    return '.' + name.left(MaxNameInTemporary) + TemporaryMarker;
}

QByteArray NewTemporaryName(const QByteArray& name) {
    static constexpr char Characters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    quint64 random = QRandomGenerator::global()->generate64();
    QByteArray text = TemporaryPrefix(name);
    for (int i = 0; i < RandomLength; ++i) {
        text.append(Characters[random % 36]);
        random /= 36;
    }
    return text;
}

// Whether `entry` is a temporary file of a save of `name`, by this version or
// an earlier one.
bool IsTemporaryOf(QByteArrayView entry, const QByteArray& name) {
    const QByteArray prefix = TemporaryPrefix(name);
    if (entry.size() == prefix.size() + RandomLength && entry.startsWith(prefix))
        return AllNameCharacters(entry.sliced(prefix.size()));
    const QByteArray legacyPrefix = '.' + name + '.';
    const qsizetype random =
        entry.size() - legacyPrefix.size() - qsizetype(sizeof LegacySuffix - 1);
    return random > 0 && random <= MaxLegacyRandomLength && entry.startsWith(legacyPrefix) &&
           entry.endsWith(LegacySuffix) &&
           AllNameCharacters(entry.sliced(legacyPrefix.size(), random));
}

void LockExclusively(int fd) {
    // Best effort: where locks are not supported, clean-up never gets one
    // either and so removes nothing.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

int OpenForLock(int folderFd, const char* entry) {
    constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const int fd = ::openat(folderFd, entry, O_RDONLY | Flags);
    return fd >= 0 ? fd : ::openat(folderFd, entry, O_WRONLY | Flags);
}

// Removes a temporary file whose save has ended without removing it: one
// that nobody holds a lock on. A save in progress holds its lock until its
// file is renamed or removed.
void RemoveIfAbandoned(int folderFd, const QByteArray& entry) {
    const int fd = OpenForLock(folderFd, entry.constData());
    if (fd < 0)
        return;
    struct stat opened;
    struct stat named;
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folderFd, entry.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlinkat(folderFd, entry.constData(), 0);
    ::close(fd);
}

void RemoveAbandonedTemporaries(int folderFd, const QByteArray& name) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR* folder = ::fdopendir(listFd);
    if (!folder) {
        ::close(listFd);
        return;
    }
    std::vector<QByteArray> found;
    while (const dirent* entry = ::readdir(folder))
        if (IsTemporaryOf(QByteArrayView(entry->d_name), name))
            found.emplace_back(entry->d_name);
    ::closedir(folder);
    for (const QByteArray& entry : found)
        RemoveIfAbandoned(folderFd, entry);
}

void SyncFolder(int folderFd) {
    const int fd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // best effort: the rename itself has already succeeded
    ::close(fd);
}

// The file a save of `path` replaces: where a symbolic link points, else the
// path itself (also for a link that points nowhere, which the save replaces).
QByteArray ReplacedPath(const QByteArray& path) {
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return path;
    const QByteArray real(resolved);
    std::free(resolved);
    return real;
}

bool IsUsablePath(const QByteArray& path) {
    return !path.isEmpty() && !path.contains('\0');
}

} // namespace

bool IsReplaceableTarget(const QString& fileName) {
    const QByteArray path = EncodeFileName(fileName);
    if (!IsUsablePath(path))
        return false;
    struct stat info;
    if (::stat(path.constData(), &info) == 0)
        return S_ISREG(info.st_mode);
    return errno == ENOENT;
}

bool ReplaceFileContents(const QString& fileName, const QByteArray& bytes) {
    cFileReplacement file(fileName);
    return file.Open() && file.Write(bytes.constData(), bytes.size()) && file.Commit();
}

void cFileReplacement::InjectFault(Fault fault, std::int64_t afterBytes, FaultEffect effect) {
    InjectedFault& injected = Injected();
    injected.fault = fault;
    injected.afterBytes = afterBytes;
    injected.effect = effect;
}

void cFileReplacement::ForceNamedTemporary(bool named) {
    Injected().namedTemporary = named;
}

cFileReplacement::cFileReplacement(const QString& target) : target_(target) {}

cFileReplacement::~cFileReplacement() {
    if (!committed_)
        Discard();
    if (folderFd_ >= 0)
        ::close(folderFd_);
}

// Splits the replaced path into its folder (opened) and name, and refuses a
// target that exists as anything but a regular file.
bool cFileReplacement::FindTarget() {
    const QByteArray encoded = EncodeFileName(target_);
    if (!IsUsablePath(encoded))
        return Fail(EINVAL);
    const QByteArray path = ReplacedPath(encoded);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : path.left(qMax<qsizetype>(slash, 1));
    name_ = path.mid(slash + 1);
    if (name_.isEmpty() || name_ == "." || name_ == "..")
        return Fail(EINVAL);
    folderFd_ = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0)
        return Fail(errno);
    struct stat info;
    if (::fstatat(folderFd_, name_.constData(), &info, 0) == 0) {
        previousMode_ = static_cast<int>(info.st_mode & 07777);
        return S_ISREG(info.st_mode) || Fail(EISDIR);
    }
    return errno == ENOENT || Fail(errno);
}

bool cFileReplacement::TargetStillReplaceable() const {
    struct stat info;
    if (::fstatat(folderFd_, name_.constData(), &info, 0) == 0)
        return S_ISREG(info.st_mode);
    return errno == ENOENT;
}

bool cFileReplacement::Fail(int error) {
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
    failed_ = true;
    return false;
}

bool cFileReplacement::Open() {
    if (fd_ >= 0 || committed_)
        return Fail(EBUSY);
    if (Strikes(Fault::Create))
        return Fail(EACCES);
    if (!FindTarget())
        return false;
    RemoveAbandonedTemporaries(folderFd_, name_);
    if (!CreateTemporary())
        return Fail(errno);
    // The new file keeps the permissions of the one it replaces.
    if (previousMode_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(previousMode_)) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    return true;
}

bool cFileReplacement::CreateTemporary() {
    if (!Injected().namedTemporary) {
        fd_ = ::openat(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, NewFileMode);
        if (fd_ >= 0) {
            LockExclusively(fd_);
            return true;
        }
        // Only a file system (or kernel) without unnamed files falls back.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return false;
    }
    return CreateNamedTemporary();
}

bool cFileReplacement::CreateNamedTemporary() {
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const QByteArray name = NewTemporaryName(name_);
        const int fd = ::openat(folderFd_, name.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        LockExclusively(fd);
        // Another save's clean-up may have removed the file before the lock
        // was ours: then start again with a new name.
        struct stat info;
        if (::fstat(fd, &info) == 0 && info.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        temporaryName_ = name;
        return true;
    }
    return false;
}

bool cFileReplacement::Write(const char* data, std::int64_t size) {
    if (fd_ < 0 || failed_ || size < 0)
        return false;
    const InjectedFault& injected = Injected();
    if (written_ + size > injected.afterBytes && Strikes(Fault::Write)) {
        Fail(ENOSPC);
        Discard();
        return false;
    }
    while (size > 0) {
        const ssize_t done = ::write(fd_, data, static_cast<std::size_t>(size));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            Fail(done == 0 ? ENOSPC : errno);
            Discard(); // frees the space of what was written at once
            return false;
        }
        data += done;
        size -= done;
        written_ += done;
    }
    return true;
}

// Syncs the complete file, names it and renames it over the target.
bool cFileReplacement::PutInPlace() {
    if (fd_ < 0 || failed_)
        return Fail(EBADF);
    if (Strikes(Fault::Sync))
        return Fail(EIO);
    if (::fsync(fd_) != 0)
        return Fail(errno);
    if (temporaryName_.isEmpty() && !LinkIn())
        return Fail(errno);
    if (!TargetStillReplaceable())
        return Fail(EISDIR);
    if (Strikes(Fault::Rename))
        return Fail(EIO);
    if (::renameat(folderFd_, temporaryName_.constData(), folderFd_, name_.constData()) != 0)
        return Fail(errno);
    return true;
}

// Gives the complete unnamed file a hidden name in the target's folder.
bool cFileReplacement::LinkIn() {
    if (Strikes(Fault::Link)) {
        errno = EIO;
        return false;
    }
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_);
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        const QByteArray name = NewTemporaryName(name_);
        int linked =
            ::linkat(AT_FDCWD, self.constData(), folderFd_, name.constData(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) // no /proc: needs the right to link by handle
            linked = ::linkat(fd_, "", folderFd_, name.constData(), AT_EMPTY_PATH);
        if (linked == 0) {
            temporaryName_ = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool cFileReplacement::Commit() {
    if (!PutInPlace()) {
        Discard();
        return false;
    }
    temporaryName_.clear();
    ::close(fd_);
    fd_ = -1;
    committed_ = true;
    SyncFolder(folderFd_);
    return true;
}

void cFileReplacement::Discard() {
    // The name goes first, while the lock is still held.
    if (!temporaryName_.isEmpty()) {
        ::unlinkat(folderFd_, temporaryName_.constData(), 0);
        temporaryName_.clear();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    failed_ = true;
}
