// The lines of a logger's text reply, as positions into the text (a read-out
// stream can be megabytes long: nothing is copied). A line ends at CR LF, LF
// or CR; a line break at the very end starts no further, empty line.
#pragma once

#include <QByteArray>

#include <vector>

struct TextLine {
    qsizetype begin = 0;
    qsizetype end = 0; // one past the last character, the line break excluded

    qsizetype Size() const { return end - begin; }
};

std::vector<TextLine> SplitLines(const QByteArray& text);

// A line's characters (a copy; for short lines).
inline QByteArray LineText(const QByteArray& text, const TextLine& line) {
    return text.mid(line.begin, line.Size());
}
