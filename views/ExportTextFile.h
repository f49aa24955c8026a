// A text export file written through a buffer: text goes out as UTF-8 into
// a temporary file that replaces the target only when everything was
// written, so a failed export leaves any previous file untouched.
#pragma once

#include <QByteArray>
#include <QSaveFile>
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

    // Writes what is buffered and renames the file over the target. False
    // when any write failed; the target then stays as it was.
    bool Commit();

private:
    void Flush();

    QSaveFile file_;
    QByteArray buffer_;
    bool open_ = false;
    bool failed_ = false;
};
