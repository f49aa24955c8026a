// INI files with Windows profile semantics: section and key names are
// case-insensitive, values are raw text (no quote or comma processing), and
// writing a key changes its line in place or appends it to its section, so
// every other line, key and comment stays as it was.
#pragma once

#include <QString>
#include <QStringList>

class cIniFile {
public:
    cIniFile() = default;
    explicit cIniFile(const QString& path);

    // Reads the file; false when it cannot be read (the contents are then
    // empty). The path is kept for Save().
    bool Load(const QString& path);
    const QString& Path() const { return mPath; }

    bool HasSection(const QString& section) const;
    bool HasKey(const QString& section, const QString& key) const;

    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue) const;
    // Integer value (decimal, or hex with a 0x prefix); default when missing
    // or not a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // "0" is false, any other number is true; default when missing or not a
    // number.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);

    // The whole text as it would be saved.
    QString Text() const;

    // Writes to a temporary file in the same folder and renames it over the
    // old file. False on any failure; the old file is then untouched.
    bool Save() const;
    bool SaveAs(const QString& path) const;

private:
    int FindSection(const QString& section) const;
    int FindKey(int sectionLine, const QString& key) const;
    int SectionEnd(int sectionLine) const;

    QString mPath;
    QStringList mLines;
};
