/*
 * Builds cFileError values for failed reads and writes and turns them into user text. The
 * factories set the kind and path, then derive a Reason from the file system or from an errno
 * value. Reasons the program can name get a translated text; anything else keeps the system's own
 * words in detail.
 */
#include "document/cFileError.h"

#include "settings/Texts.h"
#include "settings/cAppSettings.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

// Reason stays None and detail stays empty; the other factories fill them in afterwards.
cFileError cFileError::Read(Kind kind, const QString& path, int number) {
    cFileError error;
    error.kind = kind;
    error.path = path;
    error.number = number;
    return error;
}

// The cause is judged after the failure: a missing file, then an unreadable one, and otherwise the
// system text for EISDIR when the path is a folder or EIO in every other case.
cFileError cFileError::CannotOpen(const QString& path) {
    cFileError error = Read(Kind::CannotRead, path);
    const QFileInfo info(path);
    if (!info.exists()) {
        error.reason = Reason::FileMissing;
    } else if (!info.isReadable()) {
        error.reason = Reason::Permission;
    } else {
        error.reason = Reason::Other;
        error.detail = QString::fromLocal8Bit(std::strerror(info.isDir() ? EISDIR : EIO));
    }
    return error;
}

// A zero number becomes EIO, so such a failure reports Other with the system's input/output error
// text.
cFileError cFileError::CannotWrite(const QString& path, int errorNumber) {
    if (errorNumber == 0) // a failure the system gave no number for
        errorNumber = EIO;
    cFileError error = Read(Kind::CannotWrite, path);
    error.reason = ReasonOfError(errorNumber, true);
    if (error.reason == Reason::Other)
        error.detail = QString::fromLocal8Bit(std::strerror(errorNumber));
    return error;
}

cFileError::Reason ReasonOfError(int errorNumber, bool writing) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        // When writing, a missing path component points at the folder, since the file itself need
        // not exist yet.
        return writing ? cFileError::Reason::FolderMissing : cFileError::Reason::FileMissing;
    case EACCES:
    case EPERM:
    case EROFS:
        return cFileError::Reason::Permission;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return cFileError::Reason::DiskFull;
    default:
        return cFileError::Reason::Other;
    }
}

namespace {

QString ReasonText(const cFileError& error, int language) {
    switch (error.reason) {
    case cFileError::Reason::FileMissing:
        return Texts::ReasonFileMissing.Get(language);
    case cFileError::Reason::FolderMissing:
        return Texts::ReasonFolderMissing.Get(language);
    case cFileError::Reason::Permission:
        return Texts::ReasonPermission.Get(language);
    case cFileError::Reason::DiskFull:
        return Texts::ReasonDiskFull.Get(language);
    case cFileError::Reason::Other:
    case cFileError::Reason::None:
        break;
    }
    // None falls back to detail as well, which these factories leave empty.
    return error.detail;
}

} // namespace

QString FileErrorText(const cFileError& error) {
    return FileErrorText(error, Settings().Language);
}

QString FileErrorText(const cFileError& error, int language) {
    using Kind = cFileError::Kind;
    // Kinds that carry a Reason wrap its text, and number fills in the version or the row counted
    // from 1.
    switch (error.kind) {
    case Kind::None:
        return QString();
    case Kind::CannotRead:
        return Texts::FileCannotRead.Get(language).arg(ReasonText(error, language));
    case Kind::NotDataFile:
        return Texts::FileNotDataFile.Get(language);
    case Kind::UnsupportedVersion:
        return Texts::FileUnsupportedVersion.Get(language).arg(error.number);
    case Kind::HeaderCutShort:
        return Texts::FileHeaderCutShort.Get(language);
    case Kind::RowsCutShort:
        return Texts::FileRowsCutShort.Get(language).arg(error.number);
    case Kind::NotImportFile:
        return Texts::FileNotImportFile.Get(language);
    case Kind::CannotWrite:
        return Texts::FileCannotWrite.Get(language).arg(ReasonText(error, language));
    }
    // This is reached only for a value outside the enumerators.
    return QString();
}
