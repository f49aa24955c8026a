// A file on a removable drive that is read from and written to the device
// itself, never from or into the system's cache: the VX logger answers
// through its files, so a cached read would show an old answer and a
// delayed write would reach the logger too late.
//
// Two ways, chosen at open:
//  - O_DIRECT: every read and write goes straight between the buffer and
//    the device. It needs buffers, sizes and offsets aligned to the device's
//    block size (512 bytes on the media this is for), so the callers keep
//    512-byte aligned buffers and whole blocks.
//  - O_SYNC with posix_fadvise(POSIX_FADV_DONTNEED): where the file system
//    refuses O_DIRECT (open or the first transfer fails with EINVAL: tmpfs,
//    some FUSE file systems, a device with larger blocks). Each write then
//    returns only once the data are on the device, and the file's cached
//    pages are dropped before each read so that it is fetched from the
//    device again.
// Linux has no share modes: keeping two operations from using the files at
// once is the callers' part (one device operation at a time).
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

class cUncachedFile {
public:
    cUncachedFile() = default;
    ~cUncachedFile();
    cUncachedFile(const cUncachedFile&) = delete;
    cUncachedFile& operator=(const cUncachedFile&) = delete;

    // Opens an existing file for reading and writing; false with errno kept
    // in Error().
    bool Open(const QString& path);
    void Close();

    // Reads up to size bytes at offset; the bytes read, or -1 (Error() set).
    std::int64_t ReadAt(void* buffer, std::size_t size, off_t offset);
    // Writes size bytes at offset; the bytes written, or -1 (Error() set).
    std::int64_t WriteAt(const void* buffer, std::size_t size, off_t offset);

    int Error() const { return error_; }
    // True while transfers go through O_DIRECT.
    bool Direct() const { return direct_; }

    // Tests: open as if the file system refused O_DIRECT.
    static void ForceSynchronous(bool synchronous);

private:
    bool OpenSynchronous();
    bool FallBack();

    QString path_;
    int fd_ = -1;
    bool direct_ = false;
    int error_ = 0;
};
