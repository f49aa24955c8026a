#include "cPtyServer.h"

#include "PtyLine.h"

#include "transport/cDeviceSide.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

// How long one wait for the terminal lasts at most, so a stop request is
// seen quickly.
constexpr int IdlePollMs = 50;
// While nobody holds the device path the master reports a hang-up at once:
// look again after this pause.
constexpr auto NobodyListensPause = std::chrono::milliseconds(20);
constexpr std::size_t ChunkBytes = 4096;
// A byte on the line: start bit, 8 data bits, stop bit.
constexpr int BitsPerByte = 10;
constexpr int DefaultRate = 4800;

} // namespace

cPtyServer::~cPtyServer() {
    if (master_ >= 0)
        ::close(master_);
}

bool cPtyServer::Open(QString& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = QStringLiteral("cannot create a pseudo-terminal: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // No echo of what the program writes before it sets its own line up.
    ptyline::MakeRaw(master_);
    devicePath_ = QString::fromLocal8Bit(ptsname(master_));
    return true;
}

bool cPtyServer::OpenLog(const QString& path, std::function<std::vector<QByteArray>()> commands) {
    commands_ = std::move(commands);
    return log_.Open(path);
}

bool cPtyServer::Serve(cDeviceSide& logger, const std::atomic<bool>& stop) {
    while (!stop.load()) {
        const bool sending = !outbox_.isEmpty() || logger.Pending() > 0;
        if (sending && paced_)
            KeepPace();
        else if (!sending)
            inBurst_ = false;
        // A paced line waits for the next byte's turn rather than for room.
        const bool due = sending && (!paced_ || BytesDue() > 0);
        pollfd entry{master_, short(POLLIN | (due ? POLLOUT : 0)), 0};
        const int ready = ::poll(&entry, 1, sending && !due ? MsToNextByte() : IdlePollMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        if (entry.revents & POLLIN) {
            if (!ReceiveFromComputer(logger))
                Dropped(logger);
        } else if (entry.revents & (POLLHUP | POLLERR)) {
            Dropped(logger);
            continue;
        }
        if (entry.revents & POLLOUT)
            SendToComputer(logger);
    }
    return true;
}

// False when nobody holds the device path (the master reads EIO then).
bool cPtyServer::ReceiveFromComputer(cDeviceSide& logger) {
    std::uint8_t buffer[ChunkBytes];
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    if (got == 0)
        return true;
    // The rate the program's side runs at now: bytes sent at another rate
    // mean nothing to the logger.
    const int rate = ptyline::Rate(master_);
    logger.Receive(buffer, std::size_t(got), rate);
    if (commands_)
        log_.Update(commands_());
    return true;
}

void cPtyServer::SendToComputer(cDeviceSide& logger) {
    if (outbox_.isEmpty()) {
        std::uint8_t buffer[ChunkBytes];
        const std::size_t taken = logger.Take(buffer, sizeof buffer);
        outbox_.append(reinterpret_cast<const char*>(buffer), qsizetype(taken));
    }
    const std::size_t allowed =
        std::min(paced_ ? BytesDue() : ChunkBytes, std::size_t(outbox_.size()));
    if (allowed == 0)
        return;
    const ssize_t written = ::write(master_, outbox_.constData(), allowed);
    if (written <= 0)
        return; // full, or nobody listens: poll says which
    outbox_.remove(0, qsizetype(written));
    burstSent_ += written;
}

void cPtyServer::KeepPace() {
    const int reported = ptyline::Rate(master_);
    const int rate = reported > 0 ? reported : DefaultRate;
    if (inBurst_ && rate == burstRate_)
        return;
    inBurst_ = true;
    burstRate_ = rate;
    burstStart_ = Clock::now();
    burstSent_ = 0;
}

// What the line could have carried since the burst began, less what went.
std::size_t cPtyServer::BytesDue() const {
    const auto elapsedUs =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - burstStart_).count();
    const long long due = 1 + elapsedUs * burstRate_ / BitsPerByte / 1000000;
    return due > burstSent_ ? std::size_t(due - burstSent_) : 0;
}

int cPtyServer::MsToNextByte() const {
    const long long nextUs = burstSent_ * BitsPerByte * 1000000 / std::max(burstRate_, 1);
    const auto elapsedUs =
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - burstStart_).count();
    return std::clamp(int((nextUs - elapsedUs) / 1000) + 1, 1, IdlePollMs);
}

// Nobody holds the device path: what the logger still had to send is lost.
void cPtyServer::Dropped(cDeviceSide& logger) {
    outbox_.clear();
    logger.Discard();
    inBurst_ = false;
    std::this_thread::sleep_for(NobodyListensPause);
}
