// revode-sim vx --dir FOLDER: a VX logger whose six files live in FOLDER,
// with the readings and the recording made from the options.
#pragma once

#include "SimFamily.h"

namespace sim {

SimFamily VXFamily();

} // namespace sim
