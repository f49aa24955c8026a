/*
 * Splits text into line positions in one pass, without copying any characters.
 */
#include "loggers/TextLines.h"

std::vector<TextLine> SplitLines(const QByteArray& text) {
    std::vector<TextLine> lines;
    const char* data = text.constData();
    const qsizetype size = text.size();
    qsizetype begin = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.push_back({begin, i});
        // A CR directly followed by LF is one break, so CR LF gives no empty line between them.
        if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
            ++i;
        begin = i + 1;
    }
    if (begin < size)
        lines.push_back({begin, size});
    return lines;
}
