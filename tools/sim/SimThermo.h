// revode-sim thermo: a Thermo logger with a recording of generated values on
// the channel types you give, live readings you set, and the faults asked
// for.
#pragma once

#include "SimFamily.h"

namespace sim {

SimFamily ThermoFamily();

} // namespace sim
