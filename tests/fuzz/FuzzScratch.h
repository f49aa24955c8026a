// A private folder for fuzz targets whose code under test reads and writes
// files: on the memory file system when there is one, so that the many runs
// per second do not wear a disk. Removed when the program ends normally.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace fuzz {

inline const QString& ScratchFolder() {
    static const QString memoryFolder = QStringLiteral("/dev/shm");
    static QTemporaryDir folder((QDir(memoryFolder).exists() ? memoryFolder : QDir::tempPath()) +
                                QStringLiteral("/revode-fuzz-XXXXXX"));
    static const QString path = folder.path();
    return path;
}

inline QString ScratchPath(const QString& name) {
    return ScratchFolder() + QLatin1Char('/') + name;
}

inline bool WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace fuzz
