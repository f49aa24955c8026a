/*
 * Turns the text of /proc/self/mountinfo into MountEntry values. The text is split into lines and
 * each line at single blanks. ParseLine takes the six fixed fields, finds the "-" that ends the
 * optional tags, and reads the file system type and source after it. Paths go through
 * UnescapeMountPath, which undoes the octal escapes and decodes the bytes as a file name. Lines
 * that fail any check are dropped without an error.
 */
#include "transport/MountInfo.h"

#include "common/FileNameCodec.h"

#include <QList>

namespace {

// Fields before the optional tags, and the separator that ends the tags.
constexpr int FixedFields = 6;
// Because blanks inside paths are escaped, the "-" is always a field of its own.
const QByteArray TagsEnd("-");
constexpr int EscapeDigits = 3;

bool IsOctalDigit(char c) {
    return c >= '0' && c <= '7';
}

bool ParseDevice(const QByteArray& field, unsigned& major, unsigned& minor) {
    const qsizetype colon = field.indexOf(':');
    // Rejects a missing colon and an empty major: "8:17" gives major 8 and minor 17.
    if (colon <= 0)
        return false;
    bool majorOk = false, minorOk = false;
    major = field.left(colon).toUInt(&majorOk);
    minor = field.mid(colon + 1).toUInt(&minorOk);
    return majorOk && minorOk;
}

bool ParseLine(const QByteArray& line, MountEntry& entry) {
    const QList<QByteArray> fields = line.split(' ');
    // Nine fields is the least a line can have: six fixed fields, "-", the type and the source,
    // with no tags.
    if (fields.size() < FixedFields + 3)
        return false;
    // The search starts at index 6, where the tags begin, so the "-" must be followed by at least
    // the type and the source.
    const qsizetype end = fields.indexOf(TagsEnd, FixedFields);
    if (end < 0 || end + 2 >= fields.size())
        return false;
    bool idOk = false;
    entry.id = fields[0].toInt(&idOk);
    if (!idOk || !ParseDevice(fields[2], entry.major, entry.minor))
        return false;
    entry.root = UnescapeMountPath(fields[3]);
    entry.mountPoint = UnescapeMountPath(fields[4]);
    entry.fsType = QString::fromLatin1(fields[end + 1]);
    entry.source = UnescapeMountPath(fields[end + 2]);
    return true;
}

} // namespace

QString UnescapeMountPath(const QByteArray& field) {
    QByteArray bytes;
    bytes.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // A backslash counts as an escape only when three octal digits follow it inside the field.
        // Otherwise it is copied as it stands.
        const bool escape = field[i] == '\\' && i + EscapeDigits < field.size() &&
                            IsOctalDigit(field[i + 1]) && IsOctalDigit(field[i + 2]) &&
                            IsOctalDigit(field[i + 3]);
        if (!escape) {
            bytes.append(field[i]);
            continue;
        }
        // "\040" gives (4 << 3) | 0 = 32, a blank.
        bytes.append(
            char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
        i += EscapeDigits;
    }
    return DecodeFileName(bytes);
}

std::vector<MountEntry> ParseMountInfo(const QByteArray& text) {
    std::vector<MountEntry> entries;
    // A trailing newline leaves an empty last line, which ParseLine rejects.
    for (const QByteArray& line : text.split('\n')) {
        MountEntry entry;
        if (ParseLine(line, entry))
            entries.push_back(std::move(entry));
    }
    return entries;
}
