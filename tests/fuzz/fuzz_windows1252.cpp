// Windows-1252 text: every byte string decodes and encodes back to itself;
// any text (the input read as UTF-16) encodes to one byte per character, and
// the decoded bytes encode to the same bytes again.
#include "FuzzInput.h"

#include "common/Windows1252.h"

#include <QList>
#include <QString>

// Texts as long as a data file's comment and more.
REVODE_FUZZ_MAX_LENGTH(4096)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString decoded = FromWindows1252(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(ToWindows1252(decoded) == bytes);

    const QString text(reinterpret_cast<const QChar*>(bytes.constData()),
                       static_cast<qsizetype>(size / 2));
    const QByteArray encoded = ToWindows1252(text);
    FUZZ_CHECK(encoded.size() == text.toUcs4().size());
    FUZZ_CHECK(ToWindows1252(FromWindows1252(encoded)) == encoded);
    return 0;
}
