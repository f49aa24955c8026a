// Keeping received bytes that gave no rows: a read-out never drops what the
// logger sent. The bytes go to "<family>-yyyymmdd-hhnnss.raw" in the given
// folder (with "-2", "-3" … when that name exists).
#pragma once

#include <QByteArray>
#include <QString>

// The path written, or empty when the file could not be written.
QString KeepRawStream(const QString& folder, const QString& family, double now,
                      const QByteArray& bytes);
