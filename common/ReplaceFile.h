// Writing a whole file so that the previous one survives any failure, and a
// failed or interrupted save leaves nothing behind.
//
// The new contents go to a temporary file in the target's folder. Where the
// file system allows it, that file has no name until it is complete
// (O_TMPFILE): it is then linked in under a hidden name and at once renamed
// over the target, so a process killed at any point leaves the previous file
// and at most that hidden name, which the next save of the same target
// removes. Where the file system cannot do that (FAT on a card or stick), the
// temporary file is named from the start. Either name is ".NAME.revode-" and
// twelve letters or digits, beside NAME. Every save removes such files of its
// target that no save in progress holds (each save holds a lock on its own),
// and those an earlier version left (".NAME.<letters or digits>.tmp").
//
// Only a regular file is replaced: a target that exists as anything else
// (device, FIFO, socket, folder) is refused and left as it is. A symbolic
// link is followed: the file it points to is replaced and the link stays.
// File names are encoded byte for byte (common/FileNameCodec.h).
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Whether fileName may be replaced: nothing of that name exists yet, or it is
// (a link to) a regular file.
bool IsReplaceableTarget(const QString& fileName);

// Writes bytes as the new contents of fileName. False on any failure; the
// previous file is then untouched.
bool ReplaceFileContents(const QString& fileName, const QByteArray& bytes);

// One replacement of a file: Open(), Write() as often as needed, Commit().
class cFileReplacement {
public:
    // Where an injected failure strikes (tests of the failure paths).
    enum class Fault { None, Create, Write, Sync, Link, Rename };
    // What an injected failure does: fail the step, or end the process at
    // once with SIGKILL, as a crash or power cut would.
    enum class FaultEffect { Fail, Kill };

    explicit cFileReplacement(const QString& target);
    // Removes the temporary file unless Commit() succeeded.
    ~cFileReplacement();
    cFileReplacement(const cFileReplacement&) = delete;
    cFileReplacement& operator=(const cFileReplacement&) = delete;

    // Checks the target and creates the temporary file. False when the target
    // is not a regular file or the temporary file cannot be created.
    bool Open();
    // Writes all bytes (unbuffered). False once any write has failed; the
    // temporary file is then removed at once.
    bool Write(const char* data, std::int64_t size);
    // Syncs the file to disk and puts it in place of the target. False on any
    // failure; the temporary file is then removed and the target untouched.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    const QString& Target() const { return target_; }
    // The system error number of the first step that failed (an injected
    // failure reports what such a failure typically is: Create a refused
    // permission, Write a full disk, the others an I/O error; a target that
    // is not a regular file EISDIR); 0 while none has.
    int ErrorNumber() const { return error_; }

    // Test hooks. InjectFault makes the given step fail (or kill the
    // process); for Fault::Write it strikes once more than `afterBytes` bytes
    // would have reached the file. ForceNamedTemporary(true) makes saves
    // behave as on a file system without unnamed temporary files.
    static void InjectFault(Fault fault, std::int64_t afterBytes = 0,
                            FaultEffect effect = FaultEffect::Fail);
    static void ForceNamedTemporary(bool named);

private:
    bool FindTarget();
    bool CreateTemporary();
    bool CreateNamedTemporary();
    bool LinkIn();
    bool PutInPlace();
    bool TargetStillReplaceable() const;

    QString target_;
    QByteArray name_; // the file replaced: the target, or where its link points
    int folderFd_ = -1;
    int fd_ = -1;
    QByteArray temporaryName_; // empty while the temporary file has no name
    int previousMode_ = -1;
    bool Fail(int error);

    bool failed_ = false;
    bool committed_ = false;
    std::int64_t written_ = 0;
    int error_ = 0;
};
