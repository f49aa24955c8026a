/*
 * Reads and changes a pseudo-terminal's line settings through the kernel's TCGETS2 and TCSETS2
 * ioctls. Rate reports the output speed as a plain number, and MakeRaw clears the input, output
 * and local processing flags.
 */
#include "PtyLine.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace ptyline {

int Rate(int fd) {
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return 0;
    return int(settings.c_ospeed);
}

bool MakeRaw(int fd) {
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0)
        return false;
    settings.c_iflag &=
        ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    settings.c_oflag &= ~tcflag_t(OPOST);
    settings.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    // Eight data bits and no parity.
    settings.c_cflag &= ~tcflag_t(CSIZE | PARENB);
    settings.c_cflag |= CS8;
    return ioctl(fd, TCSETS2, &settings) == 0;
}

} // namespace ptyline
