// Writes a file so that the previous file of that name survives any failure:
// the bytes go to a temporary file in the same folder, every write is
// checked, the file is flushed to disk and only then renamed over the target.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class cSafeFileWriter {
public:
    // Where an injected failure strikes (tests of the failure paths). An
    // injected failure reports what such a failure typically is: Create a
    // refused permission, Write a full disk, Sync and Rename an I/O error.
    enum class Fault { None, Create, Write, Sync, Rename };

    explicit cSafeFileWriter(const QString& target);
    // Removes the temporary file unless Commit() succeeded.
    ~cSafeFileWriter();
    cSafeFileWriter(const cSafeFileWriter&) = delete;
    cSafeFileWriter& operator=(const cSafeFileWriter&) = delete;

    // Creates the temporary file. False when it cannot be created.
    bool Open();
    // Appends bytes (buffered). False once any write has failed.
    bool Write(const char* data, std::int64_t size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Flushes, syncs, closes and renames over the target. False on any
    // failure; the temporary file is then removed and the target untouched.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    const QString& Target() const { return target_; }
    // The system error number of the step that failed; 0 while none has.
    int ErrorNumber() const { return error_; }

    // Test hook: make the given step fail. For Fault::Write the failure
    // strikes once more than `afterBytes` bytes would have reached the file.
    static void InjectFault(Fault fault, std::int64_t afterBytes = 0);

private:
    bool Flush();
    bool WriteAll(const char* data, std::int64_t size);
    bool Fail(int errorNumber);

    QString target_;
    QByteArray final_; // the file replaced: the target, or where its link points
    QByteArray tempPath_;
    int fd_ = -1;
    bool failed_ = false;
    bool committed_ = false;
    int error_ = 0;
    std::int64_t written_ = 0;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};
