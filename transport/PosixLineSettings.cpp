#include "transport/PosixLineSettings.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdlib>

namespace posixline {

namespace {

tcflag_t DataBitsFlag(int dataBits) {
    switch (dataBits) {
    case 5:
        return CS5;
    case 6:
        return CS6;
    case 7:
        return CS7;
    default:
        return CS8;
    }
}

tcflag_t ParityFlags(char parity) {
    switch (parity) {
    case 'E':
        return PARENB;
    case 'O':
        return PARENB | PARODD;
    default:
        return 0;
    }
}

// Raw mode as cfmakeraw sets it, plus a receiver that ignores modem lines
// and reads that return at once (the link waits with poll).
void MakeRaw(termios2& settings) {
    settings.c_iflag &=
        ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    settings.c_oflag &= ~tcflag_t(OPOST);
    settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~tcflag_t(CRTSCTS);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
}

void SetLine(termios2& settings, const SerialMode& mode) {
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |=
        DataBitsFlag(mode.dataBits) | ParityFlags(mode.parity) | BOTHER | (BOTHER << IBSHIFT);
    if (mode.stopBits == 2)
        settings.c_cflag |= CSTOPB;
    settings.c_ispeed = speed_t(mode.baud);
    settings.c_ospeed = speed_t(mode.baud);
}

bool LineMatches(const termios2& actual, const SerialMode& mode) {
    const tcflag_t wantedStop = mode.stopBits == 2 ? CSTOPB : 0;
    return (actual.c_cflag & CSIZE) == DataBitsFlag(mode.dataBits) &&
           (actual.c_cflag & (PARENB | PARODD)) == ParityFlags(mode.parity) &&
           (actual.c_cflag & CSTOPB) == wantedStop;
}

} // namespace

bool SameRate(int wanted, int actual) {
    if (wanted <= 0 || actual <= 0)
        return false;
    const long long difference = std::llabs((long long)actual - wanted);
    return difference * 1000 <= (long long)wanted * MaxRateDeviationPerMille;
}

bool Apply(int fd, const SerialMode& mode, int& actualBaud) {
    actualBaud = 0;
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    MakeRaw(settings);
    SetLine(settings, mode);
    if (ioctl(fd, TCSETS2, &settings) != 0)
        return false;
    // A driver may keep its old rate or pick the nearest it can make without
    // an error: only the settings read back say what the line runs at.
    termios2 actual{};
    if (ioctl(fd, TCGETS2, &actual) != 0)
        return false;
    actualBaud = int(actual.c_ospeed);
    return SameRate(mode.baud, actualBaud) && LineMatches(actual, mode);
}

} // namespace posixline
