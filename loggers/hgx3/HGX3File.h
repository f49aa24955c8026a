// The HGX3's recordings: tab-separated text files on its card. Lines end
// with a carriage return (a line feed after it stays at the start of the
// next line, where numbers skip it as white space). A line is a record when
// it has at least 3 fields and its first field does not begin with "Place"
// (the heading). Record fields: 0 place number, 1 date (yyyy-mm-dd), 2 time
// of day (hh:mm:ss), then measured values in 3, 5, ... 19 (a "," counts as
// the decimal point); 4, 6, ... 18 are units. At most 20 fields count.
#pragma once

#include "loggers/cReadOut.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace hgx3 {

// Channels of a record's fields: 0 -> 0, 3 -> 2, 5 -> 1, 7..19 -> 3..9.
int ChannelOfField(int field);

struct Decoded {
    cReadOut rows;
    // 1-based line of a record with an impossible date or time; the rows
    // before it are kept. 0 when there was none.
    std::size_t badLine = 0;
};

Decoded DecodeRecords(const char* text, std::size_t size);

struct FileReadOut {
    enum class Outcome { Rows, NoRecords, BadDateTime, NotOpened, NotRead };
    Outcome outcome = Outcome::NotOpened;
    qint64 bytes = 0; // the file's size
    Decoded decoded;
};

// Reads the whole file and decodes it.
FileReadOut ReadFile(const QString& path);

// What the page shows for an outcome: the status-bar text ("Datei ... konnte
// nicht geöffnet werden", ...), empty for rows.
QString OutcomeText(const FileReadOut& readOut, const QString& path, int language);
// The label after a read-out with rows: "Es wurden 1234 Bytes eingelesen" /
// "1234 bytes read".
QString BytesReadText(qint64 bytes, int language);

} // namespace hgx3
