/*
 * Serialises the owned records in the order they were added, each as its number, body length and
 * body, and closes with an empty end-of-file record.
 */
#include "views/TDispatcher.h"

#include "views/ExportFiles.h"
#include "common/base/ByteOrder.h"

namespace {

void AppendRecord(QByteArray& out, std::uint16_t number, const QByteArray& body) {
    le::PutU16(out, number);
    le::PutU16(out, static_cast<std::uint16_t>(body.size()));
    out.append(body);
}

} // namespace

QByteArray TDispatcher::Bytes() const {
    QByteArray out;
    QByteArray body;
    for (const std::unique_ptr<TXLSRecord>& record : records_) {
        body.clear();
        record->WriteBody(body);
        AppendRecord(out, record->RecordNumber(), body);
    }
    // The end-of-file record has no body, so it adds just the four bytes 0A 00 00 00.
    AppendRecord(out, EndOfFileNumber, QByteArray());
    return out;
}

bool TDispatcher::Write(const QString& fileName) const {
    return ReplaceFileContents(fileName, Bytes());
}
