/*
 * Prepares what each data-file command starts from. ToolSettings reads an --ini file, or the
 * program's own paths, and installs the result as the process-wide settings until it is destroyed.
 * DataFileCommand::Start installs those settings before it creates the cFile, then opens the named
 * file. File errors become "PATH: reason" text in English, and a file cut short inside its rows
 * only raises a warning.
 */
#include "DocumentCli.h"

#include "CliArgs.h"
#include "CliCommand.h"
#include "common/FileNameCodec.h"
#include "settings/LString.h"

#include <QFile>

namespace cli {

// Uninstalls only when Install ran, so an object that never installed leaves the process settings
// alone.
ToolSettings::~ToolSettings() {
    if (settings_)
        SetSettings(nullptr);
}

bool ToolSettings::Install(const QString& iniPath, bool iniGiven) {
    if (iniGiven) {
        QFile file;
        // A named --ini must be a readable regular file; without --ini no check is made.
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
    if (path.isEmpty())
        return std::nullopt;
    if (!file_->Open(path))
        return InputError(FileProblem(file_->LastError()));
    // A partly loaded file is still used; only a warning is printed.
    WarnIfCutShort(file_->LastError());
    return std::nullopt;
}

QString FileProblem(const cFileError& error) {
    return QStringLiteral("%1: %2").arg(error.path, FileErrorText(error, LString::English));
}

void WarnIfCutShort(const cFileError& error) {
    if (error.kind == cFileError::Kind::RowsCutShort)
        Err(QStringLiteral("revode-cli: ") + FileProblem(error));
}

} // namespace cli
