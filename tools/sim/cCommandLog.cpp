/*
 * Writes every command once, as a single printable line, to the file opened by Open. Update is
 * given the whole growing command list each time and uses written_ to skip the entries already
 * written.
 */
#include "cCommandLog.h"

#include "common/FileNameCodec.h"

bool cCommandLog::Open(const QString& path) {
    file_ = std::fopen(EncodeFileName(path).constData(), "wb");
    return file_ != nullptr;
}

cCommandLog::~cCommandLog() {
    if (file_)
        std::fclose(file_);
}

void cCommandLog::Update(const std::vector<QByteArray>& all) {
    if (!file_ || all.size() <= written_)
        return;
    for (; written_ < all.size(); ++written_) {
        const QByteArray line = Printable(all[written_]) + '\n';
        std::fwrite(line.constData(), 1, std::size_t(line.size()), file_);
    }
    std::fflush(file_); // readable at once by whoever watches the log
}

QByteArray cCommandLog::Printable(const QByteArray& command) {
    QByteArray line;
    for (const char c : command) {
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, so a literal \x in a command cannot be read as an
        // escaped byte; 0x0D becomes \x0d.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\')
            line.append(c);
        else
            line.append(QByteArrayLiteral("\\x") +
                        QByteArray::number(byte, 16).rightJustified(2, '0'));
    }
    return line;
}
