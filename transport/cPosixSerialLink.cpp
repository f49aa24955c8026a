#include "transport/cPosixSerialLink.h"

#include "transport/PosixLineSettings.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until the device is ready for `events` or the time point has come.
// False on time-out, on a hang-up or error of the device, and when poll fails.
bool WaitFor(int fd, short events, Clock::time_point until) {
    for (;;) {
        const auto left = until - Clock::now();
        if (left <= Clock::duration::zero())
            return false;
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
        const auto nanoseconds =
            std::chrono::duration_cast<std::chrono::nanoseconds>(left - seconds);
        const timespec timeout{time_t(seconds.count()), long(nanoseconds.count())};
        pollfd entry{fd, events, 0};
        const int ready = ppoll(&entry, 1, &timeout, nullptr);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        return (entry.revents & events) != 0;
    }
}

// Exclusive use: flock keeps out every other program that locks (and every
// second open here, also for root), TIOCEXCL every other open of the tty.
int HoldExclusively(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno;
    if (ioctl(fd, TIOCEXCL) != 0)
        return errno;
    return 0;
}

} // namespace

std::unique_ptr<cPosixSerialLink> cPosixSerialLink::Open(const QString& path, int& error) {
    error = 0;
    const int fd =
        ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    // The termios query both proves a serial device and keeps its settings
    // as the starting point of Configure.
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        error = errno == EINVAL ? ENOTTY : errno;
        ::close(fd);
        return nullptr;
    }
    error = HoldExclusively(fd);
    if (error != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<cPosixSerialLink>(new cPosixSerialLink(fd));
}

cPosixSerialLink::~cPosixSerialLink() {
    ioctl(fd_, TIOCNXCL);
    ::close(fd_); // also releases the lock
}

bool cPosixSerialLink::Configure(const SerialMode& mode) {
    return posixline::Apply(fd_, mode, actualBaud_);
}

void cPosixSerialLink::Purge() {
    tcflush(fd_, TCIOFLUSH);
}

std::size_t cPosixSerialLink::Write(const std::uint8_t* data, std::size_t count, int timeoutMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t written = 0;
    while (written < count) {
        const ssize_t done = ::write(fd_, data + written, count - written);
        if (done > 0) {
            written += std::size_t(done);
            continue;
        }
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0 && errno != EAGAIN)
            break;
        if (!WaitFor(fd_, POLLOUT, until))
            break;
    }
    return written;
}

// One read call: the bytes that arrive until `count` are there, a gap of more
// than intervalMs follows a byte, or totalMs have passed since the start.
std::size_t cPosixSerialLink::Read(std::uint8_t* data, std::size_t count, int intervalMs,
                                   int totalMs) {
    const auto start = Clock::now();
    const auto totalEnd = start + std::chrono::milliseconds(totalMs);
    const auto interval = std::chrono::milliseconds(intervalMs);
    std::size_t got = 0;
    Clock::time_point lastByte = start;
    while (got < count) {
        const auto until = got > 0 ? std::min(totalEnd, lastByte + interval) : totalEnd;
        if (!WaitFor(fd_, POLLIN, until))
            break;
        const ssize_t done = ::read(fd_, data + got, count - got);
        if (done > 0) {
            got += std::size_t(done);
            lastByte = Clock::now();
            continue;
        }
        if (done < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        break; // end of file or a device error: what arrived is the result
    }
    return got;
}
