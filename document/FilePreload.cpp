/*
 * Runs one background read of a data file and hands the result to whoever asks for the same path.
 * A single slot, guarded by one mutex, holds the path and the future. Start fills the slot, Take
 * or Discard empties it, and a new Start is ignored while the slot is full. The future is always
 * waited on outside the lock.
 */
#include "document/FilePreload.h"

#include "common/FileNameCodec.h"

#include <QFile>
#include <QThread>

#include <future>
#include <mutex>

namespace filepreload {

namespace {

struct Reading {
    QString path;
    std::future<std::unique_ptr<LoadedFile>> result;
};

std::mutex& ReadingMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Reading>& Current() {
    static std::unique_ptr<Reading> reading;
    return reading;
}

std::unique_ptr<LoadedFile> Read(const QString& path) {
    auto loaded = std::make_unique<LoadedFile>();
    QFile file;
    if (!OpenFileForReading(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        loaded->refusal = cFileError::CannotOpen(path);
        return loaded;
    }
    // The refusal starts as Kind::None for this path, so a file that reads fine carries a refusal
    // of Kind::None.
    loaded->refusal = cFileError::Read(cFileError::Kind::None, path);
    loaded->version = zlv::ReadHeader(file, loaded->header, &loaded->refusal);
    if (loaded->version == 0)
        return loaded;
    loaded->declaredRows = loaded->header.RowCount;
    loaded->rows = zlv::ReadRecords(file, loaded->declaredRows, loaded->datas, &loaded->tally);
    for (int channel = 0; channel < cDatas::ChannelCount; ++channel)
        loaded->datas.ChannelRange(channel, loaded->channelMin[channel],
                                   loaded->channelMax[channel]);
    return loaded;
}

} // namespace

void Start(const QString& path) {
    const std::lock_guard lock(ReadingMutex());
    if (Current() || path.isEmpty())
        return;
    // Qt takes the first thread that touches a QObject for the main thread:
    // this one must be it, before the reading thread opens its QFile.
    QThread::currentThread();
    Current() =
        std::make_unique<Reading>(Reading{path, std::async(std::launch::async, Read, path)});
}

std::unique_ptr<LoadedFile> Take(const QString& path) {
    std::unique_ptr<Reading> reading;
    {
        const std::lock_guard lock(ReadingMutex());
        // A different path or an already consumed future leaves the slot as it is and returns
        // nullptr.
        if (!Current() || Current()->path != path || !Current()->result.valid())
            return nullptr;
        reading = std::move(Current());
    }
    // get() blocks until the reading thread is done; the lock is released first so Start and
    // Discard are not held up meanwhile.
    return reading->result.get();
}

void Discard() {
    std::unique_ptr<Reading> reading;
    {
        const std::lock_guard lock(ReadingMutex());
        reading = std::move(Current());
    }
    if (reading && reading->result.valid())
        reading->result.wait();
}

} // namespace filepreload
