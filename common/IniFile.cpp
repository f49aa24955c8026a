/*
 * Holds an INI file as a vector of lines, each with its text and its own ending ("\r\n", "\n", or
 * empty for a last line without one). Text() therefore reproduces the input exactly until a key is
 * written. Load reads at most MaxFileSize bytes and strips one UTF-8 byte order mark. It falls
 * back to Windows-1252 when the bytes are not valid UTF-8, and SaveAs writes back in that same
 * encoding, with the same mark, through ReplaceFileContents. FindSection and FindKey scan linearly
 * and compare names case-insensitively, so the first matching section, and the first matching key
 * inside it, win.
 */
#include "common/IniFile.h"

#include "common/ReplaceFile.h"

#include "common/Windows1252.h"

#include <QFile>
#include <QStringDecoder>

#include <limits>
#include <optional>

namespace {

const QLatin1StringView Utf8ByteOrderMark("\xEF\xBB\xBF");

// A line starting with ';' or '#' after trimming is never a key, even when it contains '='.
bool IsComment(const QString& trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The name of a "[Section]" line; nothing for any other line.
std::optional<QString> SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    // Anything after the first ']' is ignored, so "[Main] ; note" names Main. A '[' without a ']'
    // is not a section line.
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

bool IsSectionLine(const QString& line) {
    return SectionName(line).has_value();
}

// The key of a "Key=Value" line; nothing for any other line.
std::optional<QString> KeyName(const QString& line) {
    const QString trimmed = line.trimmed();
    // Section lines are ruled out before '=' is searched for, so "[a=b]" is a section, not a key.
    if (trimmed.isEmpty() || IsComment(trimmed) || IsSectionLine(line))
        return std::nullopt;
    // The key is everything before the first '=', so "a=b=c" has key a and, through ValueOf, value
    // "b=c".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return line.left(equals).trimmed();
}

// A line break inside a name or value would split its line in two.
QString SingleLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

QString ValueOf(const QString& line) {
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Accepts an optional sign, then decimal digits or hex digits after 0x or $; e.g. "-0x10" gives
// -16. A text that is empty after the prefix fails in toLongLong.
std::optional<int> ParseInteger(const QString& raw) {
    QString text = raw.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.startsWith(QLatin1Char('-'));
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    } else if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    }
    // toLongLong would accept blanks and signs inside; allow digits only.
    for (QChar c : text)
        if (!(c.isDigit() || (base == 16 && QStringLiteral("abcdefABCDEF").contains(c))) ||
            c.unicode() >= 128)
            return std::nullopt;
    bool ok = false;
    const qlonglong magnitude = text.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // The range is checked after the sign is applied, so "-2147483648" is accepted but
    // "2147483648" is not. A magnitude too large for qlonglong already fails in toLongLong.
    const qlonglong value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

} // namespace

cIniFile::cIniFile(const QString& path) {
    Load(path);
}

bool cIniFile::Load(const QString& path) {
    // Everything is reset before the file is opened, so a failed load leaves no lines but keeps
    // the path for Save().
    mPath = path;
    mLines.clear();
    mWindows1252 = false;
    mByteOrderMark = false;
    QFile file(path);
    // Both the size check and the read of one byte more than the limit reject a file over
    // MaxFileSize, including one that grows while it is read.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxFileSize)
        return false;
    QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
        return false;
    if (bytes.startsWith(Utf8ByteOrderMark.data())) {
        mByteOrderMark = true;
        bytes.remove(0, Utf8ByteOrderMark.size());
    }
    // Only the first byte order mark is one; a second is text, kept as read.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 makes the whole file Windows-1252; the two are never mixed.
    if (utf8.hasError()) {
        mWindows1252 = true;
        text = FromWindows1252(bytes);
    }
    // SetText resets both flags, so they are saved before the call and restored after it.
    const bool byteOrderMark = mByteOrderMark;
    const bool windows1252 = mWindows1252;
    SetText(text);
    mByteOrderMark = byteOrderMark;
    mWindows1252 = windows1252;
    return true;
}

// Splits at each '\n', and a '\r' just before it becomes part of that line's end. Text after the
// last '\n' is a line with an empty end, and a text ending in '\n' adds no empty last line.
// Example: "a\r\nb" gives {"a","\r\n"} and {"b",""}.
void cIniFile::SetText(const QString& text) {
    mLines.clear();
    mWindows1252 = false;
    mByteOrderMark = false;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        if (newline < 0) {
            mLines.push_back({text.mid(start), QString()});
            break;
        }
        const bool crlf = newline > start && text.at(newline - 1) == QLatin1Char('\r');
        const qsizetype length = newline - start - (crlf ? 1 : 0);
        mLines.push_back(
            {text.mid(start, length), crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = newline + 1;
    }
}

// Returns the index of the first matching section line, or -1. Lines before the first section line
// belong to no section and are never read or changed by key.
int cIniFile::FindSection(const QString& section) const {
    for (int i = 0; i < static_cast<int>(mLines.size()); ++i) {
        const std::optional<QString> name = SectionName(mLines[static_cast<std::size_t>(i)].text);
        if (name && SameName(*name, section))
            return i;
    }
    return -1;
}

// Scans only up to the next section line, so a later section with the same name is never searched.
int cIniFile::FindKey(int sectionLine, const QString& key) const {
    for (int i = sectionLine + 1; i < static_cast<int>(mLines.size()); ++i) {
        const QString& line = mLines[static_cast<std::size_t>(i)].text;
        if (IsSectionLine(line))
            break;
        const std::optional<QString> name = KeyName(line);
        if (name && SameName(*name, key))
            return i;
    }
    return -1;
}

// The last line of the section that is not blank (the section line itself
// when the section is empty).
int cIniFile::LastContentLine(int sectionLine) const {
    // Trailing blank lines are skipped, so a new key lands before the empty line that separates
    // this section from the next.
    int last = sectionLine;
    for (int i = sectionLine + 1; i < static_cast<int>(mLines.size()); ++i) {
        const QString& line = mLines[static_cast<std::size_t>(i)].text;
        if (IsSectionLine(line))
            break;
        if (!line.trimmed().isEmpty())
            last = i;
    }
    return last;
}

// New lines take the ending of the first line that has one, so a CRLF file stays CRLF. An empty
// file, or one with a single unterminated line, gets "\n".
QString cIniFile::NewLineEnd() const {
    for (const Line& line : mLines)
        if (!line.end.isEmpty())
            return line.end;
    return QStringLiteral("\n");
}

bool cIniFile::HasSection(const QString& section) const {
    return FindSection(section) >= 0;
}

bool cIniFile::HasKey(const QString& section, const QString& key) const {
    const int sectionLine = FindSection(section);
    return sectionLine >= 0 && FindKey(sectionLine, key) >= 0;
}

QString cIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const int sectionLine = FindSection(section);
    const int keyLine = sectionLine < 0 ? -1 : FindKey(sectionLine, key);
    if (keyLine < 0)
        return defaultValue;
    return ValueOf(mLines[static_cast<std::size_t>(keyLine)].text);
}

int cIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    // A missing key reads as empty text, which ParseInteger rejects, so the default is returned.
    return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool cIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString value = ReadString(section, key, QString());
    // "true" and "false" are accepted in any case besides numbers, so "TRUE" and "2" are both
    // true.
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<int> number = ParseInteger(value);
    return number ? *number != 0 : defaultValue;
}

void cIniFile::WriteString(const QString& sectionText, const QString& keyText,
                           const QString& valueText) {
    // Line breaks become blanks before the lookup, so the names searched for are the same as the
    // names written.
    const QString section = SingleLine(sectionText);
    const QString key = SingleLine(keyText);
    const QString value = SingleLine(valueText);
    const QString end = NewLineEnd();
    int sectionLine = FindSection(section);
    if (sectionLine < 0) {
        // A last line without an ending gets one first; otherwise the new section line would be
        // joined onto it.
        if (!mLines.empty() && mLines.back().end.isEmpty())
            mLines.back().end = end;
        mLines.push_back({QStringLiteral("[%1]").arg(section), end});
        mLines.push_back({key + QLatin1Char('=') + value, end});
        return;
    }
    const int keyLine = FindKey(sectionLine, key);
    if (keyLine >= 0) {
        // Keep the key as spelled in the file, and the blanks before '='.
        QString& line = mLines[static_cast<std::size_t>(keyLine)].text;
        // Only the text after '=' is replaced; e.g. "Width = 10" written with 20 becomes "Width
        // =20".
        line = line.left(line.indexOf(QLatin1Char('=')) + 1) + value;
        return;
    }
    // The key goes right after the section's last non-blank line. If that line was the file's last
    // and had no ending, it gets one, and the new line takes the empty ending, so the file still
    // ends without a line break.
    const int after = LastContentLine(sectionLine);
    Line& previous = mLines[static_cast<std::size_t>(after)];
    const QString newEnd = previous.end.isEmpty() ? QString() : end;
    if (previous.end.isEmpty())
        previous.end = end;
    mLines.insert(mLines.begin() + after + 1, Line{key + QLatin1Char('=') + value, newEnd});
}

void cIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void cIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    // 1 and 0 read back as true and false through ParseInteger in ReadBool.
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString cIniFile::Text() const {
    QString text;
    for (const Line& line : mLines)
        text += line.text + line.end;
    return text;
}

bool cIniFile::Save() const {
    return SaveAs(mPath);
}

bool cIniFile::SaveAs(const QString& path) const {
    // An empty path, as in an object that was never loaded, fails without touching the disk.
    if (path.isEmpty())
        return false;
    // Written in the encoding it was loaded in, and with a byte order mark only when the loaded
    // file had one.
    QByteArray bytes = mWindows1252 ? ToWindows1252(Text()) : Text().toUtf8();
    if (mByteOrderMark)
        bytes.prepend(Utf8ByteOrderMark.data(), Utf8ByteOrderMark.size());
    return ReplaceFileContents(path, bytes);
}
