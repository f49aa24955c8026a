// The HGX57S's table of the ASCII family: status, set-up and read-out only,
// no display word, no sensor switches, configuration 8, the two-channel
// stream. Its operations are the family's driver (ascii::cAsciiLoggerDriver)
// with this table.
#pragma once

#include "loggers/ascii/AsciiFamily.h"

namespace hgx57s {

extern const ascii::FamilyTable Family;

} // namespace hgx57s
