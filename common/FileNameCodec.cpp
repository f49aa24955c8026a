/*
 * Converts between file-name bytes and QString without losing any byte, and opens or stats files
 * by the exact bytes. DecodeFileName keeps ASCII as is and turns each UTF-8 sequence that
 * SequenceLength accepts into its characters. It maps every other byte b to the code unit
 * U+DC00+b. EncodeFileName reverses this: such a code unit goes back out as byte b, and any other
 * character as UTF-8. OpenFileForReading, FileExists and IsRegularFile all encode first and refuse
 * an empty path or one containing a NUL byte, since the system call would see a shorter name.
 */
#include "common/FileNameCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Added to a byte that cannot be decoded, so 0x80..0xFF become U+DC80..U+DCFF. These are lone low
// surrogates, which SequenceLength never lets valid UTF-8 produce.
constexpr char16_t EscapeBase = 0xDC00;
// Bytes below this are ASCII and always decode as themselves, so only 0x80..0xFF are ever escaped.
constexpr unsigned char FirstEscapedByte = 0x80;

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[at], or 0 when there is
// none (overlong forms, surrogates and code points past U+10FFFF are invalid).
int SequenceLength(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 are left out because they only start overlong two-byte forms. 80..BF are
    // continuation bytes and F5..FF never lead a sequence.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // low and high bound only the second byte. After E0, 80..9F would be overlong; after ED,
        // A0..BF would encode surrogates; after F0, 80..8F is overlong; after F4, 90..BF lies past
        // U+10FFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is checked before byte(i) is read, so a lone E2 at the end of the name returns 0
    // and is escaped instead of being read past the end.
    if (at + length > bytes.size() || byte(1) < low || byte(1) > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (!IsContinuation(byte(i)))
            return 0;
    return length;
}

// Writes one code point as 1 to 4 UTF-8 bytes; e.g. U+00E9 gives C3 A9 (0xC0|0x03, then
// 0x80|0x29).
void AppendUtf8(QByteArray& out, char32_t code) {
    if (code < 0x80) {
        out.append(static_cast<char>(code));
    } else if (code < 0x800) {
        out.append(static_cast<char>(0xC0 | (code >> 6)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(static_cast<char>(0xE0 | (code >> 12)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (code >> 18)));
        out.append(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

} // namespace

QString DecodeFileName(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    qsizetype at = 0;
    while (at < bytes.size()) {
        const unsigned char lead = static_cast<unsigned char>(bytes[at]);
        if (lead < FirstEscapedByte) {
            name.append(QChar(lead));
            ++at;
            continue;
        }
        // An invalid sequence escapes only its lead byte. The bytes after it are examined again on
        // their own, so E2 41 becomes U+DCE2 followed by 'A'.
        const int length = SequenceLength(bytes, at);
        if (length == 0) {
            name.append(QChar(static_cast<char16_t>(EscapeBase + lead)));
            ++at;
            continue;
        }
        name.append(QString::fromUtf8(bytes.constData() + at, length));
        at += length;
    }
    return name;
}

QByteArray EncodeFileName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // A valid surrogate pair is one character and goes out as one four-byte sequence.
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (unit >= EscapeBase + FirstEscapedByte && unit <= EscapeBase + 0xFF) {
            bytes.append(static_cast<char>(unit - EscapeBase));
        } else if (QChar::isSurrogate(unit)) {
            AppendUtf8(bytes, QChar::ReplacementCharacter);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
    return bytes;
}

bool OpenFileForReading(QFile& file, const QString& name, QIODevice::OpenMode mode) {
    const QByteArray path = EncodeFileName(name);
    if (path.isEmpty() || path.contains('\0'))
        return false;
    // Without O_NONBLOCK, opening a FIFO would wait for a writer; reading one
    // without a writer just ends at once.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    // A folder also opens read-only, so it is refused here. O_NONBLOCK is then cleared so that
    // later reads block as they would for any file.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return false;
    }
    // With AutoCloseHandle the QFile owns fd once open succeeds; if open fails, fd is closed here
    // so it does not stay open.
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

namespace {
// stat follows symbolic links, so a dangling link counts as not existing.
bool Stat(const QString& name, struct stat& info) {
    const QByteArray path = EncodeFileName(name);
    return !path.isEmpty() && !path.contains('\0') && ::stat(path.constData(), &info) == 0;
}
} // namespace

bool FileExists(const QString& name) {
    struct stat info;
    return Stat(name, info);
}

bool IsRegularFile(const QString& name) {
    struct stat info;
    return Stat(name, info) && S_ISREG(info.st_mode);
}
