/*
 * SetSettings stores the shared settings pointer without deleting any earlier one; Settings()
 * asserts it was set.
 */
#include "settings/cAppSettings.h"

#include <cassert>

namespace {
cAppSettings* gSettings = nullptr;
}

cAppSettings& Settings() {
    assert(gSettings && "the settings object is created at program start");
    return *gSettings;
}

void SetSettings(cAppSettings* settings) {
    gSettings = settings;
}
