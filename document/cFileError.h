// What went wrong when a data file was read or written, and the text that
// tells the user: which file, what is wrong with it, and why the system
// refused it (missing file or folder, permission, full disk).
#pragma once

#include <QString>

struct cFileError {
    enum class Kind {
        None,
        CannotRead,         // the file cannot be opened for reading
        NotDataFile,        // no data-file magic at its start
        UnsupportedVersion, // a data file of a version this program cannot read
        HeaderCutShort,     // the file ends inside its header
        RowsCutShort,       // the file ends inside row `number`; the rows before it were read
        NotImportFile,      // not a .mrt file
        CannotWrite,        // the file cannot be written; nothing was replaced
    };
    enum class Reason { None, FileMissing, FolderMissing, Permission, DiskFull, Other };

    Kind kind = Kind::None;
    QString path;
    int number = 0; // the version, or the row counted from 1
    Reason reason = Reason::None;
    QString detail; // the system's own words for Reason::Other

    // Nothing was loaded or written. A file cut short inside its rows still
    // loads the rows before the cut: that is a warning, not a failure.
    bool Failed() const { return kind != Kind::None && kind != Kind::RowsCutShort; }
    bool Any() const { return kind != Kind::None; }

    static cFileError Read(Kind kind, const QString& path, int number = 0);
    // A failed open of an existing or missing file, judged from the file system.
    static cFileError CannotOpen(const QString& path);
    // A failed write with the system's error number.
    static cFileError CannotWrite(const QString& path, int errorNumber);
};

// The reason for a system error number, as a user reads it.
cFileError::Reason ReasonOfError(int errorNumber, bool writing);

// What is wrong, in the current language or in the given one (without the
// path, which the caller places where it fits).
QString FileErrorText(const cFileError& error);
QString FileErrorText(const cFileError& error, int language);
