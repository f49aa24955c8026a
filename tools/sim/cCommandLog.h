// --log FILE: every command the simulated logger received, one per line, as
// it arrives. Bytes outside printable ASCII are written as \xNN so that a
// garbled command stays one readable line.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

class cCommandLog {
public:
    cCommandLog() = default;
    cCommandLog(const cCommandLog&) = delete;
    cCommandLog& operator=(const cCommandLog&) = delete;
    // Starts an empty log at path; false when it cannot be written.
    bool Open(const QString& path);
    ~cCommandLog();
    // Writes the commands of `all` that were not written yet.
    void Update(const std::vector<QByteArray>& all);

    static QByteArray Printable(const QByteArray& command);

private:
    std::FILE* file_ = nullptr;
    std::size_t written_ = 0;
};
