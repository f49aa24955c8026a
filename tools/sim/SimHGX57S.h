// revode-sim hgx57s: an HGX57S with a recording of two values a record made
// from the options (or a stream given byte for byte) and the faults asked for.
#pragma once

#include "SimFamily.h"

namespace sim {

SimFamily HGX57SFamily();

} // namespace sim
