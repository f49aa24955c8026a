// revode-sim kvr410: a KVR410 with a recording made from the options (or a
// stream given byte for byte) and the faults asked for.
#pragma once

#include "SimFamily.h"

namespace sim {

SimFamily KVR410Family();

} // namespace sim
