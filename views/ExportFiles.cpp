/*
 * Appends the extension unless its all-lower or all-upper form appears anywhere in the name,
 * matched case-sensitively.
 */
#include "views/ExportFiles.h"

QString WithExportExtension(const QString& fileName, const char* extension) {
    const QString lower = QString::fromLatin1(extension).toLower();
    const QString upper = lower.toUpper();
    if (fileName.contains(lower, Qt::CaseSensitive) || fileName.contains(upper, Qt::CaseSensitive))
        return fileName;
    return fileName + lower;
}
