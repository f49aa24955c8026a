#include "DocumentCli.h"

#include "CliCommand.h"
#include "settings/LString.h"

#include <QFile>
#include <QFileInfo>

namespace cli {

ToolSettings::~ToolSettings() {
    if (settings_)
        SetSettings(nullptr);
}

bool ToolSettings::Install(const QString& iniPath, bool iniGiven) {
    if (iniGiven) {
        QFile file(iniPath);
        if (!QFileInfo(iniPath).isFile() || !file.open(QIODevice::ReadOnly)) {
            error_ = QStringLiteral("cannot read the settings file %1").arg(iniPath);
            return false;
        }
    }
    settings_ = std::make_unique<cAppSettings>(cAppSettings::ToolPaths(iniPath));
    SetSettings(settings_.get());
    return true;
}

QString FileProblem(const cFileError& error) {
    return QStringLiteral("%1: %2").arg(error.path, FileErrorText(error, LString::English));
}

void WarnIfCutShort(const cFileError& error) {
    if (error.kind == cFileError::Kind::RowsCutShort)
        Err(QStringLiteral("revode-cli: ") + FileProblem(error));
}

} // namespace cli
