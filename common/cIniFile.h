// INI files with Windows profile semantics: section and key names are
// case-insensitive, values are raw text (no quote or comma processing), and
// writing a key changes its line in place or appends it to its section, so
// every other line, key and comment stays as it was, byte for byte.
//
// Lines starting with ';' or '#' are comments. The first of two equal
// sections or keys is the one read and written. A file that is valid UTF-8
// is read and written as UTF-8; a UTF-16 file (with a byte order mark, or
// plain text whose first character is ASCII) as UTF-16 of the same byte
// order; any other file as Windows-1252. Byte order marks at the start (one,
// or a doubled one) are kept as they were. Line ends (CR LF or LF) are kept
// per line; new lines take the file's first line end.
//
// Sections and keys are indexed once per read, so a lookup costs the same in
// a file of any length.
#pragma once

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class cIniFile {
public:
    // Files larger than this are not read (a settings file is a few KiB).
    static constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

    cIniFile() = default;
    explicit cIniFile(const QString& path);

    // Reads the file; false when it does not exist, cannot be read or is too
    // large (the contents are then empty). The path is kept for Save().
    bool Load(const QString& path);
    // Replaces the contents by text, as if read from a file.
    void SetText(const QString& text);
    const QString& Path() const { return path_; }

    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;

    // The trimmed raw value, or defaultValue when the key is missing.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Decimal, or hexadecimal with a "0x" or "$" prefix; defaultValue when the
    // key is missing, the value is not a number or does not fit an int.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // A number: 0 is false, any other true; also "true"/"false".
    // defaultValue when missing or anything else.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    // Writes 1 or 0.
    void WriteBool(const QString& section, const QString& key, bool value);

    // The whole text as it would be saved.
    QString Text() const;

    // Writes to a temporary file in the same folder and renames it over the
    // old file. False on any failure; the old file is then untouched.
    bool Save() const;
    bool SaveAs(const QString& path) const;

private:
    enum class Encoding { Utf8, Windows1252, Utf16LittleEndian, Utf16BigEndian };

    struct Line {
        QString text;
        QString end; // "\r\n", "\n" or empty (last line without line end)
    };
    // The first section of a name: its line and the first line of each key
    // in it (names case-folded).
    struct Section {
        int line = 0;
        QHash<QString, int> keys;
    };

    void Decode(const QByteArray& bytes);
    QByteArray Encode() const;
    void AppendSection(const QString& section, const QString& keyLine, const QString& end);
    void RebuildIndex();
    void ShiftIndex(int from);
    void IndexWrittenLine(std::size_t section, int line);
    std::optional<std::size_t> SectionIndex(const QString& section) const;
    const Section* FindSection(const QString& section) const;
    int FindKey(const Section& section, const QString& key) const;
    int SectionEnd(int sectionLine) const;
    int LastContentLine(int sectionLine) const;
    QString NewLineEnd() const;

    QString path_;
    std::vector<Line> lines_;
    Encoding encoding_ = Encoding::Utf8;
    int byteOrderMarks_ = 0;
    std::vector<Section> sections_;         // the first section of each name
    QHash<QString, std::size_t> sectionOf_; // folded name -> index in sections_
    std::vector<int> sectionLines_;         // every section line, ascending
};
