// Keeps the records of a spreadsheet file in the order they were added and
// writes them, each as record number, body length and body, followed by the
// end-of-file record. Owns the records.
#pragma once

#include "views/XlsRecords.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class TDispatcher {
public:
    static constexpr std::uint16_t EndOfFileNumber = 0x000A;

    void Clear() { records_.clear(); }
    void Add(std::unique_ptr<TXLSRecord> record) { records_.push_back(std::move(record)); }
    std::size_t Count() const { return records_.size(); }

    // The whole file: every record, then the end-of-file record.
    QByteArray Bytes() const;
    // Creates or replaces the file; false when it cannot be written.
    bool Write(const QString& fileName) const;

private:
    std::vector<std::unique_ptr<TXLSRecord>> records_;
};
