// Writing a whole file so that the previous one survives any failure.
#pragma once

#include <QByteArray>
#include <QString>

// Writes bytes to a temporary file in the target's folder, checks the write,
// flushes it to disk and renames it over fileName. False on any failure; the
// previous file is then untouched.
bool ReplaceFileContents(const QString& fileName, const QByteArray& bytes);
