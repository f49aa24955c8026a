// The line settings of a pseudo-terminal as its master sees them. The
// program on the device path sets the rate (4800 baud, 19200 for a fast
// read-out); the master reads it back through the kernel's termios2 calls,
// which report any rate as a number. Kept apart from <termios.h>: the
// kernel's termios headers clash with it.
#pragma once

namespace ptyline {

// The output rate the other side set; 0 when it cannot be read.
int Rate(int fd);
// Raw mode (no echo, no line editing, no character translation) for both
// sides until the program on the device path sets its own; false on failure.
bool MakeRaw(int fd);

} // namespace ptyline
