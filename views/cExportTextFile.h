// A text export file written through a buffer: text goes out as UTF-8 into
// a temporary file that replaces the target only when everything was
// written, so a failed export leaves any previous file untouched (and a
// target that is not a regular file is refused, see common/ReplaceFile.h).
#pragma once

#include "common/ReplaceFile.h"

#include <QByteArray>
#include <QString>

class cExportTextFile {
public:
    explicit cExportTextFile(const QString& fileName);
    cExportTextFile(const cExportTextFile&) = delete;
    cExportTextFile& operator=(const cExportTextFile&) = delete;

    // False when the file could not be created.
    bool IsOpen() const { return open_; }

    void Append(const QString& text) {
        buffer_.append(text.toUtf8());
        FlushIfFull();
    }
    void Append(QByteArrayView bytes) {
        buffer_.append(bytes);
        FlushIfFull();
    }
    void Append(char c) { buffer_.append(c); }

    // Direct access for bulk writers, which call FlushIfFull() after a line.
    QByteArray& Buffer() { return buffer_; }
    void FlushIfFull();

    // Writes what is buffered and puts the file in place of the target.
    // False when any write failed; the target then stays as it was.
    bool Commit();

private:
    void Flush();

    cFileReplacement file_;
    QByteArray buffer_;
    bool open_ = false;
    bool failed_ = false;
};
