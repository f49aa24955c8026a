// Captions of the settings dialogs begin with the program's name.
#pragma once

#include "settings/cAppSettings.h"

#include <QString>

inline QString AppCaption(const QString& suffix) {
    return Settings().AppName + suffix;
}
