// A private folder for one run of a fuzz target whose code under test reads
// and writes files: on the memory file system when there is one, so that the
// many runs per second do not wear a disk. Removed with the object, so that
// nothing is left behind when the fuzzer ends the process without cleaning up.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace fuzz {

class cScratchFolder {
public:
    cScratchFolder() : folder_(Template()) {}

    QString Path(const QString& name) const { return folder_.filePath(name); }
    // Every name in the folder, hidden ones included.
    QStringList Entries() const {
        return QDir(folder_.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

private:
    static QString Template() {
        const QString memoryFolder = QStringLiteral("/dev/shm");
        return (QDir(memoryFolder).exists() ? memoryFolder : QDir::tempPath()) +
               QStringLiteral("/revode-fuzz-XXXXXX");
    }

    QTemporaryDir folder_;
};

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
