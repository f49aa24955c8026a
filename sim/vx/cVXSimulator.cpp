/*
 * Presents the logger as a folder of files. Create writes the six files and then opens an inotify
 * watch on the folder. Poll drains the watch, passes each finished CONTROL write to HandleControl,
 * and then lets Sample add a row while recording. Any change to the recording goes through
 * SetRecording, which rewrites DATA and then calls StampSettings to refresh the fields the logger
 * owns in SETTINGS. mutex_ guards only the logs of blocks and commands.
 */
#include "sim/vx/cVXSimulator.h"

#include "common/FileNameCodec.h"
#include "common/base/ByteOrder.h"
#include "transport/VxBlocks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// DATA as the logger keeps it: the records, then erased flash (0xFF) up to
// a whole number of these.
constexpr int DataChunk = 32768;
constexpr std::size_t InotifyBuffer = 4096;
// The 2^32 scale of the fixed-point fraction of a second; 0.5 s has a fraction of 2147483648.
constexpr double FractionUnit = 4294967296.0;
constexpr std::int64_t MsPerSecond = 1000;
constexpr int DefaultIntervalSeconds = 1;
constexpr std::uint16_t MarkerRecord = 0x00AA;
constexpr std::uint16_t TimeRecord = 0x0088;
constexpr double SampleBase = 20.0;   // degC of channel 1 in a made recording
constexpr double ColdJunction = 23.5; // degC of the cold junctions

const char* const Files[] = {vx::ControlFile,  vx::CurrentFile, vx::CalFile,
                             vx::SettingsFile, vx::TriggerFile, vx::DataFile};

void AppendRecord(QByteArray& out, std::uint16_t type, std::uint64_t payload) {
    le::PutU16(out, type);
    char bytes[8];
    byteorder::Store<std::endian::little>(bytes, payload);
    out.append(bytes, sizeof bytes);
}

void AppendValue(QByteArray& out, std::uint16_t channel, double value) {
    le::PutU16(out, channel);
    le::PutDouble(out, value);
}

// 100.25 s gives whole 100 and fraction 0.25 × 2^32 = 1073741824. The fraction is written before
// the whole seconds.
void AppendTime(QByteArray& out, double secondsSince2000) {
    const double whole = std::floor(secondsSince2000);
    const auto fraction = std::uint32_t((secondsSince2000 - whole) * FractionUnit);
    le::PutU16(out, TimeRecord);
    le::PutU32(out, fraction);
    le::PutU32(out, std::uint32_t(whole));
}

QByteArray Erased(int size) {
    return QByteArray(size, char(vx::ErasedByte));
}

// Falls back to 1 s when SETTINGS is too short or its interval is zero or negative.
double IntervalSeconds(const QByteArray& settings) {
    if (settings.size() < qsizetype(vx::SettingsSize))
        return DefaultIntervalSeconds;
    const auto* p = reinterpret_cast<const std::uint8_t*>(settings.constData());
    const vx::FixedTime interval = vx::LoadTime(p, vx::IntervalOffset);
    const double seconds = interval.seconds + interval.fraction / FractionUnit;
    return seconds > 0 ? seconds : DefaultIntervalSeconds;
}

} // namespace

// Channels below FirstColdJunction read 20 + i degC, and the others read 23.5. Raw is reading ×
// 4e-5, so channel 2 reads 22 degC and raw 0.00088.
cVXSimulator::cVXSimulator(QString folder) : folder_(std::move(folder)) {
    for (int i = 0; i < Readings; ++i) {
        state_.readings[std::size_t(i)] = i < vx::FirstColdJunction ? SampleBase + i : ColdJunction;
        state_.raw[std::size_t(i)] = state_.readings[std::size_t(i)] * 4.0e-5;
    }
}

cVXSimulator::~cVXSimulator() {
    if (watch_ >= 0)
        ::close(watch_);
}

// Opened ReadWrite, which does not truncate, and resized after the write so that no tail of longer
// old contents remains. If the open fails, the file is left as it was.
void cVXSimulator::WriteFile(const char* name, const QByteArray& bytes) const {
    QFile file(folder_ + QLatin1Char('/') + QString::fromLatin1(name));
    if (file.open(QIODevice::ReadWrite)) {
        file.write(bytes);
        file.resize(bytes.size());
    }
}

QByteArray cVXSimulator::File(const char* name) const {
    QFile file(folder_ + QLatin1Char('/') + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file is first opened WriteOnly, which creates it empty, so a failure is reported before
// any contents are written. SETTINGS gets its magic before SetRecording stamps it. The watch is
// added last, so Create's own writes raise no events.
bool cVXSimulator::Create(QString& error) {
    if (!QDir().mkpath(folder_)) {
        error = QStringLiteral("cannot make the folder %1").arg(folder_);
        return false;
    }
    for (const char* name : Files) {
        QFile file(folder_ + QLatin1Char('/') + QString::fromLatin1(name));
        if (!file.open(QIODevice::WriteOnly)) {
            error = QStringLiteral("cannot write %1").arg(file.fileName());
            return false;
        }
    }
    WriteFile(vx::ControlFile, QByteArray(int(vx::ControlSize), 0));
    WriteFile(vx::TriggerFile, QByteArray(int(vx::TriggerSize), 0));
    QByteArray cal(int(vx::CalSize), 0);
    vx::SetEmptyCalibration(reinterpret_cast<std::uint8_t*>(cal.data()));
    WriteFile(vx::CalFile, cal);
    QByteArray settings(int(vx::SettingsSize), 0);
    auto* p = reinterpret_cast<std::uint8_t*>(settings.data());
    le::Store(p, vx::Magic);
    le::Store(p + sizeof(vx::Magic), vx::Magic2);
    vx::StoreTime(p, vx::IntervalOffset, {0, DefaultIntervalSeconds});
    vx::StoreTime(p, vx::TimedEndOffset, vx::NoTimedEnd);
    WriteFile(vx::SettingsFile, settings);
    SetReadings(state_.readings, state_.raw);
    SetRecording(QByteArray());
    // Non-blocking, so Poll's read loop ends when no events are queued instead of waiting.
    watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ < 0 || inotify_add_watch(watch_, EncodeFileName(folder_).constData(),
                                        IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        error = QStringLiteral("cannot watch %1: %2")
                    .arg(folder_, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void cVXSimulator::SetReadings(const std::array<double, Readings>& readings,
                               const std::array<double, Readings>& raw) {
    state_.readings = readings;
    state_.raw = raw;
    QByteArray current(int(vx::CurrentSize), 0);
    auto* p = reinterpret_cast<std::uint8_t*>(current.data());
    for (int i = 0; i < Readings; ++i) {
        vx::SetReading(p, i, readings[std::size_t(i)]);
        // Raw readings sit RawReadingsIndex slots after the readings of the same channel.
        vx::SetReading(p, vx::RawReadingsIndex + i, raw[std::size_t(i)]);
    }
    WriteFile(vx::CurrentFile, current);
}

void cVXSimulator::SetRecording(const QByteArray& records) {
    recorded_ = records;
    // One erased record follows the records, and then padding up to a multiple of 32768. With
    // 40000 bytes the pad is (32768 − 7232) % 32768 = 25536, giving 65536. The outer % gives an
    // exact multiple no extra chunk.
    QByteArray data = records + Erased(int(vx::DataRecordSize));
    data += Erased(int((DataChunk - data.size() % DataChunk) % DataChunk));
    WriteFile(vx::DataFile, data);
    // Integer division: whole records only.
    state_.memoryUsed = std::int32_t(records.size() / qsizetype(vx::DataRecordSize));
    StampSettings();
}

// The fields the logger itself keeps: serial number, memory figures,
// battery and its clock.
void cVXSimulator::StampSettings() {
    // Starts from the file as it is, so the set-up that the program wrote into SETTINGS survives.
    // A short file is padded with zeros.
    QByteArray settings = File(vx::SettingsFile);
    if (settings.size() < qsizetype(vx::SettingsSize))
        settings.resize(qsizetype(vx::SettingsSize), '\0');
    auto* p = reinterpret_cast<std::uint8_t*>(settings.data());
    // Zero-filled first, so a serial shorter than the field leaves no old characters. A longer
    // serial is cut to the field.
    std::memset(p + vx::SerialOffset, 0, vx::SerialField);
    std::memcpy(p + vx::SerialOffset, state_.serial.constData(),
                std::min<std::size_t>(std::size_t(state_.serial.size()), vx::SerialField));
    le::Store(p + vx::MemoryBeforeSlashOffset, state_.memoryUsed);
    le::Store(p + vx::MemoryAfterSlashOffset, state_.memoryTotal);
    le::Store(p + vx::BatteryOffset, state_.batteryMv);
    vx::StoreTime(p, vx::ClockOffset, {0, NowSince2000()});
    WriteFile(vx::SettingsFile, settings);
}

std::uint32_t cVXSimulator::NowSince2000() const {
    const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0));
    // Local time. A system clock earlier than 2000 gives 0 rather than a wrapped value.
    return std::uint32_t(std::max<qint64>(0, epoch.secsTo(QDateTime::currentDateTime())));
}

void cVXSimulator::HandleControl(const QByteArray& block) {
    {
        std::lock_guard lock(mutex_);
        // Logged before any check, so short and invalid blocks are also kept.
        blocks_.push_back(block);
    }
    if (block.size() < qsizetype(vx::ControlSize))
        return;
    const auto* p = reinterpret_cast<const std::uint8_t*>(block.constData());
    const std::uint32_t code = le::Load<std::uint32_t>(p + vx::ControlCommandOffset);
    // Valid only with both magics, the fixed 1 and 0 bytes, and the command code repeated at its
    // second offset. Only valid codes reach commands_.
    const bool valid = le::Load<std::uint32_t>(p) == vx::Magic &&
                       le::Load<std::uint16_t>(p + vx::ControlMagic2Offset) == vx::Magic2 &&
                       p[vx::ControlOneOffset] == 1 && p[vx::ControlZeroOffset] == 0 &&
                       le::Load<std::uint32_t>(p + vx::ControlCommandAgainOffset) == code;
    if (!valid)
        return;
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(code);
    }
    switch (vx::Command(code)) {
    case vx::Command::Stop:
        state_.recording = false;
        break;
    case vx::Command::Erase:
        SetRecording(QByteArray());
        break;
    case vx::Command::Start:
        state_.recording = true;
        // Zero makes the first row come on the next Poll.
        nextSampleMs_ = 0;
        break;
    }
    // Reached for any valid code, including codes the switch does not handle.
    StampSettings();
}

void cVXSimulator::Sample() {
    if (!sampling_ || !state_.recording)
        return;
    const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
    if (now < nextSampleMs_)
        return;
    // The interval is re-read from SETTINGS for each row, so a new set-up takes effect at once. An
    // interval of 2.5 s schedules the next row 2500 ms ahead.
    nextSampleMs_ = now + std::int64_t(IntervalSeconds(File(vx::SettingsFile)) * MsPerSecond);
    QByteArray row;
    AppendTime(row, NowSince2000());
    for (int i = 0; i < Readings; ++i)
        AppendValue(row, std::uint16_t(i), state_.readings[std::size_t(i)]);
    // Rewrites the whole DATA file for each row.
    SetRecording(recorded_ + row);
}

int cVXSimulator::Poll() {
    int handled = 0;
    if (watch_ >= 0) {
        // Aligned so that each event header read in place is properly aligned.
        alignas(inotify_event) char buffer[InotifyBuffer];
        for (;;) {
            const ssize_t got = ::read(watch_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const bool control =
                    event->len > 0 && std::strcmp(event->name, vx::ControlFile) == 0;
                // The program opens CONTROL for writing also to read it: only
                // a write that happened counts when the file is closed.
                if (control && (event->mask & IN_MODIFY))
                    controlWritten_ = true;
                // Each handled close reads CONTROL as it is at Poll time, not as it was at that
                // close.
                if (control && (event->mask & IN_CLOSE_WRITE) && controlWritten_) {
                    controlWritten_ = false;
                    HandleControl(File(vx::ControlFile));
                    ++handled;
                }
                // Each event is its header plus `len` bytes of name.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
    }
    // Runs even when no event came, so sampling goes on while the program is idle.
    Sample();
    return handled;
}

int cVXSimulator::WaitAndPoll(int timeoutMs) {
    if (watch_ >= 0) {
        pollfd entry{watch_, POLLIN, 0};
        ::poll(&entry, 1, timeoutMs);
    }
    return Poll();
}

std::vector<QByteArray> cVXSimulator::ControlBlocks() const {
    std::lock_guard lock(mutex_);
    return blocks_;
}

std::vector<std::uint32_t> cVXSimulator::Commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

QByteArray cVXSimulator::MakeRecording(int rows, std::uint32_t firstSecond, double intervalSeconds,
                                       int markerEvery) {
    QByteArray out;
    out.reserve(qsizetype(rows) * (Readings + 1) * qsizetype(vx::DataRecordSize));
    int marker = 1;
    for (int row = 0; row < rows; ++row) {
        // Marker payloads start at 2. With markerEvery 3, markers holding 2 and 3 come before rows
        // 3 and 6.
        if (markerEvery > 0 && row > 0 && row % markerEvery == 0)
            AppendRecord(out, MarkerRecord, std::uint16_t(++marker));
        AppendTime(out, firstSecond + row * intervalSeconds);
        for (int i = 0; i < Readings; ++i) {
            const double base = i < vx::FirstColdJunction ? SampleBase + i : ColdJunction;
            // The added step repeats every 50 rows, so row 51 of channel 0 reads 20.01.
            AppendValue(out, std::uint16_t(i), base + (row % 50) * 0.01);
        }
    }
    return out;
}
