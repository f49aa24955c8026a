// Writes a file so that the previous file of that name survives any failure:
// the bytes are buffered and go to a temporary file in the same folder, every
// write is checked, the file is flushed to disk and only then put in place of
// the target (see common/ReplaceFile.h, which also says what is refused).
#pragma once

#include "common/ReplaceFile.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class cSafeFileWriter {
public:
    // Where an injected failure strikes (tests of the failure paths).
    using Fault = cFileReplacement::Fault;

    explicit cSafeFileWriter(const QString& target);
    cSafeFileWriter(const cSafeFileWriter&) = delete;
    cSafeFileWriter& operator=(const cSafeFileWriter&) = delete;

    // Creates the temporary file. False when it cannot be created or the
    // target is not a regular file.
    bool Open();
    // Appends bytes (buffered). False once any write has failed.
    bool Write(const char* data, std::int64_t size);
    bool Write(const QByteArray& bytes) { return Write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and puts the file in place of the target. False on any
    // failure; the temporary file is then removed and the target untouched.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    const QString& Target() const { return file_.Target(); }
    // The system error number of the step that failed; 0 while none has.
    int ErrorNumber() const { return file_.ErrorNumber(); }

    // Test hook: make the given step fail. For Fault::Write the failure
    // strikes once more than `afterBytes` bytes would have reached the file.
    static void InjectFault(Fault fault, std::int64_t afterBytes = 0) {
        cFileReplacement::InjectFault(fault, afterBytes);
    }

private:
    bool Flush();

    cFileReplacement file_;
    bool open_ = false;
    bool failed_ = false;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};
