#include "views/ExportFiles.h"

#include <QSaveFile>

QString WithExportExtension(const QString& fileName, const char* extension) {
    const QString lower = QString::fromLatin1(extension).toLower();
    const QString upper = lower.toUpper();
    if (fileName.contains(lower, Qt::CaseSensitive) || fileName.contains(upper, Qt::CaseSensitive))
        return fileName;
    return fileName + lower;
}

bool ReplaceFileContents(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
