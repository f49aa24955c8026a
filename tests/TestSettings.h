// Settings for a test: every key at its default (read from an empty
// defaults.ini in the test's temporary folder, nothing copied, nothing written
// back), the folder as user folder, installed as the process settings. The
// fixture adjusts fields and calls SetSettings(nullptr) when it ends.
#pragma once

#include "settings/cAppSettings.h"

#include <QFile>
#include <QString>

#include <memory>

inline std::unique_ptr<cAppSettings> InstallTestSettings(const QString& folder) {
    const QString ini = folder + QStringLiteral("/defaults.ini");
    QFile file(ini);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    auto settings = std::make_unique<cAppSettings>(cAppSettings::Paths{folder, folder, ini});
    SetSettings(settings.get());
    return settings;
}
