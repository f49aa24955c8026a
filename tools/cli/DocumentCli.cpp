#include "DocumentCli.h"

#include "CliArgs.h"
#include "CliCommand.h"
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

std::optional<int> DataFileCommand::Start(const CliArgs& parsed, const QString& path) {
    if (!settings_.Install(parsed.Value(QStringLiteral("--ini")),
                           parsed.Has(QStringLiteral("--ini"))))
        return InputError(settings_.Error());
    file_ = std::make_unique<cFile>();
    if (!path.isEmpty() && !file_->Open(path))
        return InputError(QStringLiteral("cannot read the data file %1").arg(path));
    return std::nullopt;
}

} // namespace cli
