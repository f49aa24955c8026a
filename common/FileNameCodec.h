// File names as the system stores them: byte strings, usually but not always
// UTF-8. A name is decoded so that every byte survives: valid UTF-8 becomes
// its characters, and each byte of anything else becomes one code unit
// U+DC80..U+DCFF, which encoding turns back into that byte. Files are then
// opened by these exact bytes, never through a conversion that would replace
// them with U+FFFD and so name a different file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

QString DecodeFileName(const QByteArray& bytes);
QByteArray EncodeFileName(const QString& name);

// Opens the file of that name for reading; false when it cannot be opened or
// is a folder.
bool OpenFileForReading(QFile& file, const QString& name,
                        QIODevice::OpenMode mode = QIODevice::ReadOnly);
// Whether the name exists, and whether it is (a link to) a regular file.
bool FileExists(const QString& name);
bool IsRegularFile(const QString& name);
