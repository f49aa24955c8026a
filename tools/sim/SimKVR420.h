// revode-sim kvr420: a KVR420 with a recording of five values a record made
// from the options (or a stream given byte for byte) and the faults asked for.
#pragma once

#include "SimFamily.h"

namespace sim {

SimFamily KVR420Family();

} // namespace sim
