#include "DocumentCli.h"

#include "common/FileNameCodec.h"

#include <QFile>

namespace cli {

ToolSettings::~ToolSettings() {
    if (settings_)
        SetSettings(nullptr);
}

bool ToolSettings::Install(const QString& iniPath, bool iniGiven) {
    if (iniGiven) {
        QFile file;
        if (!IsRegularFile(iniPath) || !OpenFileForReading(file, iniPath)) {
            error_ = QStringLiteral("cannot read the settings file %1").arg(iniPath);
            return false;
        }
    }
    settings_ = std::make_unique<cAppSettings>(cAppSettings::ToolPaths(iniPath));
    SetSettings(settings_.get());
    return true;
}

} // namespace cli
