#include "cPtyServer.h"

#include "PtyLine.h"

#include "transport/cDeviceSide.h"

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
        pollfd entry{master_, short(POLLIN | (sending ? POLLOUT : 0)), 0};
        const int ready = ::poll(&entry, 1, PollTimeoutMs(logger));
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

// Paced sending wakes up for the next byte's turn; otherwise the wait is
// bounded only so that a stop request is seen.
int cPtyServer::PollTimeoutMs(cDeviceSide& logger) const {
    if (!paced_ || !inBurst_ || (outbox_.isEmpty() && logger.Pending() == 0))
        return IdlePollMs;
    const double bytesPerMs = double(burstRate_) / BitsPerByte / 1000.0;
    const double dueMs = double(burstSent_ + 1) / bytesPerMs;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - burstStart_);
    return std::clamp(int(dueMs - double(elapsed.count())) + 1, 1, IdlePollMs);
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
    const std::size_t allowed = std::min(BytesAllowedNow(), std::size_t(outbox_.size()));
    if (allowed == 0)
        return;
    const ssize_t written = ::write(master_, outbox_.constData(), allowed);
    if (written <= 0)
        return; // full, or nobody listens: poll says which
    outbox_.remove(0, qsizetype(written));
    burstSent_ += written;
    if (outbox_.isEmpty() && logger.Pending() == 0)
        inBurst_ = false;
}

// Unpaced: everything. Paced: what the line could have carried since the
// burst began at the rate the program set, which may change between bursts.
std::size_t cPtyServer::BytesAllowedNow() {
    if (!paced_)
        return ChunkBytes;
    const int rate = ptyline::Rate(master_) > 0 ? ptyline::Rate(master_) : DefaultRate;
    const Clock::time_point now = Clock::now();
    if (!inBurst_ || rate != burstRate_) {
        inBurst_ = true;
        burstRate_ = rate;
        burstStart_ = now;
        burstSent_ = 0;
    }
    const auto elapsedUs =
        std::chrono::duration_cast<std::chrono::microseconds>(now - burstStart_).count();
    const long long due = 1 + elapsedUs * rate / BitsPerByte / 1000000;
    return due > burstSent_ ? std::size_t(due - burstSent_) : 0;
}

// Nobody holds the device path: what the logger still had to send is lost.
void cPtyServer::Dropped(cDeviceSide& logger) {
    outbox_.clear();
    logger.Discard();
    inBurst_ = false;
    std::this_thread::sleep_for(NobodyListensPause);
}
