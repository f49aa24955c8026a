#include "common/cIniFile.h"

#include "common/FileNameCodec.h"
#include "common/ReplaceFile.h"

#include "common/Windows1252.h"

#include <QFile>
#include <QStringDecoder>

#include <QStringEncoder>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

const QLatin1StringView Utf8ByteOrderMark("\xEF\xBB\xBF");
constexpr QChar ByteOrderMark(0xFEFF);

// UTF-16 text starts with a byte order mark, or (without one) with an ASCII
// character: one zero byte and one that is not.
bool LooksLikeUtf16(const QByteArray& bytes, bool bigEndian) {
    if (bytes.size() < 2 || bytes.size() % 2 != 0)
        return false;
    const char first = bytes[bigEndian ? 0 : 1];
    const char second = bytes[bigEndian ? 1 : 0];
    const bool mark = bigEndian ? bytes.startsWith("\xFE\xFF") : bytes.startsWith("\xFF\xFE");
    return mark || (first == '\0' && second != '\0' && static_cast<unsigned char>(second) < 0x80);
}

// Removes the byte order marks at the start of text; returns how many.
int RemoveLeadingMarks(QString& text) {
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == ByteOrderMark)
        ++marks;
    text.remove(0, marks);
    return static_cast<int>(marks);
}

// Names are views into their line: reading a long file parses every line
// without copying it.
bool IsComment(QStringView trimmed) {
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

// The name of a "[Section]" line; nothing for any other line.
std::optional<QStringView> SectionName(QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (!trimmed.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return trimmed.sliced(1, close - 1).trimmed();
}

// The key of a "Key=Value" line; nothing for any other line.
std::optional<QStringView> KeyName(QStringView line) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.isEmpty() || IsComment(trimmed) || SectionName(trimmed))
        return std::nullopt;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return line.first(equals).trimmed();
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
    path_ = path;
    SetText(QString());
    QFile file;
    if (!OpenFileForReading(file, path) || file.size() > MaxFileSize)
        return false;
    const QByteArray bytes = file.read(MaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MaxFileSize)
        return false;
    Decode(bytes);
    return true;
}

// Sets the lines, encoding and byte order marks from the bytes of a file.
void cIniFile::Decode(const QByteArray& bytes) {
    for (Encoding utf16 : {Encoding::Utf16LittleEndian, Encoding::Utf16BigEndian}) {
        if (!LooksLikeUtf16(bytes, utf16 == Encoding::Utf16BigEndian))
            continue;
        QStringDecoder decoder(
            utf16 == Encoding::Utf16BigEndian ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = decoder.decode(bytes);
        const int marks = RemoveLeadingMarks(text);
        SetText(text);
        encoding_ = utf16;
        byteOrderMarks_ = marks;
        // Only text that is written back byte for byte counts as UTF-16.
        if (!decoder.hasError() && Encode() == bytes)
            return;
    }
    qsizetype start = 0;
    int marks = 0;
    while (QByteArrayView(bytes).sliced(start).startsWith(Utf8ByteOrderMark.data())) {
        start += Utf8ByteOrderMark.size();
        ++marks;
    }
    const QByteArray body = bytes.mid(start);
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(body);
    const bool windows1252 = utf8.hasError();
    if (windows1252)
        text = FromWindows1252(body);
    SetText(text);
    encoding_ = windows1252 ? Encoding::Windows1252 : Encoding::Utf8;
    byteOrderMarks_ = marks;
}

QByteArray cIniFile::Encode() const {
    const QString text = QString(byteOrderMarks_, ByteOrderMark) + Text();
    switch (encoding_) {
    case Encoding::Utf16LittleEndian:
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless)(text);
    case Encoding::Utf16BigEndian:
        return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless)(text);
    case Encoding::Windows1252:
        return QByteArray(Utf8ByteOrderMark.data(), Utf8ByteOrderMark.size())
                   .repeated(byteOrderMarks_) +
               ToWindows1252(Text());
    case Encoding::Utf8:
        break;
    }
    return text.toUtf8();
}

void cIniFile::SetText(const QString& text) {
    lines_.clear();
    encoding_ = Encoding::Utf8;
    byteOrderMarks_ = 0;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        if (newline < 0) {
            lines_.push_back({text.mid(start), QString()});
            break;
        }
        const bool crlf = newline > start && text.at(newline - 1) == QLatin1Char('\r');
        const qsizetype length = newline - start - (crlf ? 1 : 0);
        lines_.push_back(
            {text.mid(start, length), crlf ? QStringLiteral("\r\n") : QStringLiteral("\n")});
        start = newline + 1;
    }
    RebuildIndex();
}

void cIniFile::RebuildIndex() {
    sections_.clear();
    sectionOf_.clear();
    sectionLines_.clear();
    Section* current = nullptr;
    for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
        const QString& line = lines_[static_cast<std::size_t>(i)].text;
        if (const std::optional<QStringView> section = SectionName(line)) {
            sectionLines_.push_back(i);
            const QString folded = section->toString().toCaseFolded();
            current = nullptr;
            // Keys of a later section of the same name are never read.
            if (!sectionOf_.contains(folded)) {
                sectionOf_.insert(folded, sections_.size());
                sections_.push_back(Section{i, {}});
                current = &sections_.back();
            }
        } else if (const std::optional<QStringView> key = KeyName(line); key && current) {
            const QString folded = key->toString().toCaseFolded();
            if (!current->keys.contains(folded)) // the first of equal keys counts
                current->keys.insert(folded, i);
        }
    }
}

// Moves every indexed line at or below `from` one line down.
void cIniFile::ShiftIndex(int from) {
    const auto shift = [from](int& line) {
        if (line >= from)
            ++line;
    };
    for (int& line : sectionLines_)
        shift(line);
    for (Section& section : sections_) {
        shift(section.line);
        for (int& line : section.keys)
            shift(line);
    }
}

// Indexes a line just written into the block of sections_[section], as a
// fresh read would see it.
void cIniFile::IndexWrittenLine(std::size_t section, int line) {
    const QString& text = lines_[static_cast<std::size_t>(line)].text;
    if (SectionName(text)) {
        RebuildIndex(); // a key spelled like a section: rare, and it splits the block
        return;
    }
    // The line ends its section's block, so an equal key before it stays first.
    QHash<QString, int>& keys = sections_[section].keys;
    if (const std::optional<QStringView> key = KeyName(text)) {
        const QString folded = key->toString().toCaseFolded();
        if (!keys.contains(folded))
            keys.insert(folded, line);
    }
}

std::optional<std::size_t> cIniFile::SectionIndex(const QString& section) const {
    const auto found = sectionOf_.constFind(section.toCaseFolded());
    return found == sectionOf_.cend() ? std::nullopt : std::optional<std::size_t>(*found);
}

const cIniFile::Section* cIniFile::FindSection(const QString& section) const {
    const std::optional<std::size_t> index = SectionIndex(section);
    return index ? &sections_[*index] : nullptr;
}

int cIniFile::FindKey(const Section& section, const QString& key) const {
    return section.keys.value(key.toCaseFolded(), -1);
}

// The line after the last line of the section (the next section line, or the
// end of the file).
int cIniFile::SectionEnd(int sectionLine) const {
    const auto next = std::upper_bound(sectionLines_.begin(), sectionLines_.end(), sectionLine);
    return next == sectionLines_.end() ? static_cast<int>(lines_.size()) : *next;
}

// The last line of the section that is not blank (the section line itself
// when the section is empty).
int cIniFile::LastContentLine(int sectionLine) const {
    for (int i = SectionEnd(sectionLine) - 1; i > sectionLine; --i)
        if (!lines_[static_cast<std::size_t>(i)].text.trimmed().isEmpty())
            return i;
    return sectionLine;
}

QString cIniFile::NewLineEnd() const {
    for (const Line& line : lines_)
        if (!line.end.isEmpty())
            return line.end;
    return QStringLiteral("\n");
}

bool cIniFile::HasSection(const QString& section) const {
    return FindSection(section) != nullptr;
}

bool cIniFile::HasKey(const QString& section, const QString& key) const {
    const Section* found = FindSection(section);
    return found && FindKey(*found, key) >= 0;
}

QString cIniFile::ReadString(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    const Section* found = FindSection(section);
    const int keyLine = found ? FindKey(*found, key) : -1;
    if (keyLine < 0)
        return defaultValue;
    return ValueOf(lines_[static_cast<std::size_t>(keyLine)].text);
}

int cIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    return ParseInteger(ReadString(section, key, QString())).value_or(defaultValue);
}

bool cIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const {
    const QString value = ReadString(section, key, QString());
    if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    const std::optional<int> number = ParseInteger(value);
    return number ? *number != 0 : defaultValue;
}

void cIniFile::WriteString(const QString& sectionText, const QString& keyText,
                           const QString& valueText) {
    const QString section = SingleLine(sectionText);
    const QString key = SingleLine(keyText);
    const QString value = SingleLine(valueText);
    const QString end = NewLineEnd();
    const std::optional<std::size_t> index = SectionIndex(section);
    if (!index) {
        AppendSection(section, key + QLatin1Char('=') + value, end);
        return;
    }
    const int sectionLine = sections_[*index].line;
    const int keyLine = FindKey(sections_[*index], key);
    if (keyLine >= 0) {
        // Keep the key as spelled in the file, and the blanks before '='.
        QString& line = lines_[static_cast<std::size_t>(keyLine)].text;
        line = line.left(line.indexOf(QLatin1Char('=')) + 1) + value;
        if (SectionName(line))
            RebuildIndex(); // the value made the line read as a section
        return;
    }
    const int after = LastContentLine(sectionLine);
    Line& previous = lines_[static_cast<std::size_t>(after)];
    const QString newEnd = previous.end.isEmpty() ? QString() : end;
    if (previous.end.isEmpty())
        previous.end = end;
    lines_.insert(lines_.begin() + after + 1, Line{key + QLatin1Char('=') + value, newEnd});
    ShiftIndex(after + 1);
    IndexWrittenLine(*index, after + 1);
}

void cIniFile::AppendSection(const QString& section, const QString& keyLine, const QString& end) {
    if (!lines_.empty() && lines_.back().end.isEmpty())
        lines_.back().end = end;
    const int sectionLine = static_cast<int>(lines_.size());
    lines_.push_back({QStringLiteral("[%1]").arg(section), end});
    lines_.push_back({keyLine, end});
    const QString name = SectionName(lines_[static_cast<std::size_t>(sectionLine)].text)
                             .value_or(QStringView())
                             .toString()
                             .toCaseFolded();
    // A name that reads back as another (one with ']' in it) or a key line
    // that reads as a section: index the file as a fresh read would.
    if (sectionOf_.contains(name) || SectionName(keyLine)) {
        RebuildIndex();
        return;
    }
    sectionLines_.push_back(sectionLine);
    sectionOf_.insert(name, sections_.size());
    sections_.push_back(Section{sectionLine, {}});
    IndexWrittenLine(sections_.size() - 1, sectionLine + 1);
}

void cIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void cIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString cIniFile::Text() const {
    QString text;
    for (const Line& line : lines_)
        text += line.text + line.end;
    return text;
}

bool cIniFile::Save() const {
    return SaveAs(path_);
}

bool cIniFile::SaveAs(const QString& path) const {
    return !path.isEmpty() && ReplaceFileContents(path, Encode());
}
