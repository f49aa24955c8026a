// INI files: the input is "file bytes \0 section \0 key \0 value". The file
// is loaded and saved again byte for byte; so is the whole input read as a
// file (UTF-16 files hold zero bytes). The text is read with the given names;
// writing a value changes one line or adds lines, leaves every other line as
// it was, and reads back as written, also through the index after lines moved.
#include "FuzzInput.h"
#include "FuzzScratch.h"

#include "common/cIniFile.h"

#include <QStringList>

namespace {

// Names as a program writes them: letters, digits and a few marks, no
// characters that would end a section name or a key.
QString PlainName(std::string_view bytes) {
    QString name;
    for (char c : bytes) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '.' || c == ' ';
        if (plain)
            name += QLatin1Char(c);
    }
    return name.trimmed();
}

// Lines of a text without line ends; no empty piece after a last line end.
// Carriage returns at the end of a line count as part of its end: a lone one
// on the last line becomes part of "\r\n" once a line is appended after it.
QStringList LinesOf(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        while (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool IsSubsequence(const QStringList& part, const QStringList& whole) {
    qsizetype next = 0;
    for (const QString& line : whole)
        if (next < part.size() && line == part[next])
            ++next;
    return next == part.size();
}

void CheckFileRoundTrip(const QByteArray& bytes) {
    const fuzz::cScratchFolder scratch;
    const QString path = scratch.Path(QStringLiteral("in.ini"));
    const QString copy = scratch.Path(QStringLiteral("out.ini"));
    FUZZ_CHECK(fuzz::WriteWholeFile(path, bytes));
    cIniFile ini;
    FUZZ_CHECK(ini.Load(path));
    FUZZ_CHECK(ini.SaveAs(copy));
    FUZZ_CHECK(fuzz::ReadWholeFile(copy) == bytes);
}

void CheckReads(const cIniFile& ini, const QString& section, const QString& key) {
    const QString missing = QStringLiteral("\x01missing");
    const QString value = ini.ReadString(section, key, missing);
    FUZZ_CHECK(ini.HasKey(section, key) == (value != missing));
    FUZZ_CHECK(!ini.HasKey(section, key) || ini.HasSection(section));
    ini.ReadInteger(section, key, 0);
    ini.ReadBool(section, key, false);
}

void CheckWrite(cIniFile& ini, const QString& section, const QString& key, const QString& value) {
    const QStringList before = LinesOf(ini.Text());
    ini.WriteString(section, key, value);
    const QStringList after = LinesOf(ini.Text());
    QString expected = value;
    expected.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), ' ');
    FUZZ_CHECK(ini.ReadString(section, key, QString()) == expected.trimmed());
    if (after.size() == before.size()) {
        qsizetype changed = 0;
        for (qsizetype i = 0; i < before.size(); ++i)
            changed += before[i] != after[i];
        FUZZ_CHECK(changed <= 1);
    } else {
        FUZZ_CHECK(after.size() - before.size() <= 2);
        FUZZ_CHECK(IsSubsequence(before, after));
    }
}

// Every section and key of the text reads the same through the index kept up
// by the writes as through the index of a fresh read of that text.
void CheckIndexMatchesFreshRead(const cIniFile& ini) {
    cIniFile fresh;
    fresh.SetText(ini.Text());
    const QString missing = QStringLiteral("\x01missing");
    QString section;
    for (const QString& line : LinesOf(ini.Text())) {
        const QString trimmed = line.trimmed();
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (trimmed.startsWith(QLatin1Char('[')) && close > 0) {
            section = trimmed.mid(1, close - 1).trimmed();
            FUZZ_CHECK(ini.HasSection(section) && fresh.HasSection(section));
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        FUZZ_CHECK(ini.ReadString(section, key, missing) ==
                   fresh.ReadString(section, key, missing));
    }
}

} // namespace

// A settings file of a few kilobytes, as the program writes it.
REVODE_FUZZ_MAX_LENGTH(8192)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> fields =
        fuzz::SplitFields({reinterpret_cast<const char*>(data), size}, 4);
    const QByteArray bytes(fields[0].data(), static_cast<qsizetype>(fields[0].size()));
    CheckFileRoundTrip(bytes);
    if (fields[0].size() != size)
        CheckFileRoundTrip(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));

    cIniFile ini;
    const QString text = QString::fromUtf8(bytes);
    ini.SetText(text);
    FUZZ_CHECK(ini.Text() == text);

    const QString section = QString::fromUtf8(fields[1].data(), fields[1].size());
    const QString key = QString::fromUtf8(fields[2].data(), fields[2].size());
    const QString value = QString::fromUtf8(fields[3].data(), fields[3].size());
    CheckReads(ini, section, key);

    const QString plainSection = PlainName(fields[1]);
    const QString plainKey = PlainName(fields[2]);
    if (!plainSection.isEmpty() && !plainKey.isEmpty()) {
        CheckWrite(ini, plainSection, plainKey, value);
        CheckIndexMatchesFreshRead(ini);
    }
    return 0;
}
