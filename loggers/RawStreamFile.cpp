/*
 * Writes a read-out's unused bytes to a new file named after the family and the current moment,
 * never overwriting an existing file.
 */
#include "loggers/RawStreamFile.h"

#include "common/DateTimeFormat.h"
#include "common/ReplaceFile.h"

#include <QDir>
#include <QFileInfo>

QString KeepRawStream(const QString& folder, const QString& family, double now,
                      const QByteArray& bytes) {
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QString stem =
        QDir(folder).filePath(family + FormatDateTime(QStringLiteral("'-'yyyymmdd'-'hhnnss"), now));
    QString path = stem + QStringLiteral(".raw");
    // If stem.raw exists, the next name is stem-2.raw, then stem-3.raw, until one is free.
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = stem + QStringLiteral("-%1.raw").arg(copy);
    return ReplaceFileContents(path, bytes) ? path : QString();
}
