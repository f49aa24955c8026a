#include "views/cExportTextFile.h"

namespace {
constexpr qsizetype FlushThreshold = 1 << 20;
}

cExportTextFile::cExportTextFile(const QString& fileName) : file_(fileName) {
    open_ = file_.Open();
    buffer_.reserve(FlushThreshold + 4096);
}

void cExportTextFile::FlushIfFull() {
    if (buffer_.size() >= FlushThreshold)
        Flush();
}

void cExportTextFile::Flush() {
    // resize(0) keeps the buffer's memory for the next lines; clear() would
    // give it back and make them grow it again.
    if (!open_ || failed_ || buffer_.isEmpty()) {
        buffer_.resize(0);
        return;
    }
    if (!file_.Write(buffer_.constData(), buffer_.size()))
        failed_ = true;
    buffer_.resize(0);
}

bool cExportTextFile::Commit() {
    if (!open_)
        return false;
    Flush();
    if (failed_) {
        file_.Discard();
        return false;
    }
    return file_.Commit();
}
