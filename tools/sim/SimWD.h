// revode-sim wd: a WD logger with a recording of generated temperatures,
// actual values you set, a calibration area (empty or from a template) and
// the faults asked for.
#pragma once

#include "SimFamily.h"

namespace sim {

SimFamily WDFamily();

} // namespace sim
