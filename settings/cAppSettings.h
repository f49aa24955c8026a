// The one settings object of the process: reads defaults.ini at start and
// writes most values back at the end. Every field is public and named after
// its defaults.ini key; readers take the current value at the moment of use.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class cIniFile;

class cAppSettings {
public:
    static constexpr int ChannelCount = 64;
    static constexpr int FormulaCount = 64;

    // Where the settings come from.
    struct Paths {
        // Folder of the master defaults.ini; empty: the program folder rule
        // (the executable's folder when it holds defaults.ini, else the
        // installed data folder).
        QString programFolder;
        // Folder that holds the working defaults.ini; empty: the documents
        // folder + "/" + AppName (created when missing).
        QString userFolder;
        // When set, this file is read as the working defaults.ini: nothing is
        // copied to it and nothing is written back (the command-line tool).
        QString iniOverride;
        // Reads the same files as the desktop program but creates, copies
        // and writes nothing (the command-line tool without --ini): a missing
        // working file is then read from the master file.
        bool readOnly = false;
    };

    // The paths of the command-line tool: the --ini file when given (may be
    // empty), else the desktop program's files, read-only either way.
    static Paths ToolPaths(const QString& iniOverride);

    cAppSettings(); // the desktop program's files
    explicit cAppSettings(const Paths& paths);
    ~cAppSettings(); // does not write; call WriteBack()

    cAppSettings(const cAppSettings&) = delete;
    cAppSettings& operator=(const cAppSettings&) = delete;

    // Writes the settings back to the working defaults.ini in the documented
    // order. Silently does nothing for an --ini override. Returns false when
    // the file could not be written.
    bool WriteBack();

    // "Key=Value" lines in write-back order, then the keys that are read but
    // never written, then TimeHasMilliseconds, UserFolder and ProgramFolder.
    QStringList Listing() const;

    // Path of the working defaults.ini actually used.
    QString WorkingFile() const;

    QString UserFolder;
    QString ProgramFolder;

    QString AppName = QStringLiteral("Revode");
    int Language = 0;
    int VisibleChannels = 8;
    int VisibleFormulas = 8;
    int VisibleColumns = 16;
    int VisibleTicks = 10;
    int VisibleDigits = 1;
    int LoggerType = 0;
    QString CommPortName = QStringLiteral("USB");

    // KVR410 page
    bool TCalVisible = false;
    bool HCal2Visible = false;
    bool OffsetVisible = false;
    bool HCalSingleUsesP2 = false;
    // KVR420 page
    bool TCalVisible420 = false;
    bool HCal2Visible420 = false;
    bool OffsetVisible420 = false;
    bool HCalSingleUsesP2420 = false;

    bool DumpRaw = false;
    bool HighDataRate = true;
    bool ThermoPostFIR = true; // [uThermoI] PostFIR
    bool WDPostFIR = false;    // [Zodiv] PostFIR
    bool UseCal = true;
    bool TestCal = false;

    bool FullStat = true;
    bool FormulaMinMax = true;
    bool ToleranceVisible = true;

    QString DateFormat = QStringLiteral("yyyy-mm-dd");
    QString TimeFormat = QStringLiteral("hh:nn:sszzzz");
    int GraphDateTimeFormat = 0;
    bool TimeHasMilliseconds = true;

    QString KVR4xxKey;

    bool Guides = false;
    int YAxisPos = 0;
    int TAxisPos = 0;
    int YAxisVisible = 15;
    int VisibleLanguages = 3;

    int DataRate = 250000;
    bool UseDataRate = false;

    std::array<QString, ChannelCount> ChannelNames;
    std::array<QString, FormulaCount> FormulaNames;
    std::array<QString, FormulaCount> FormulaTexts;

private:
    // The values used when the working file cannot be read.
    void ApplyFallback();
    bool ReadWorkingFile(const QString& documentsFolder);
    bool PrepareUserFolder(const QString& documentsFolder) const;
    void CopyMasterIfMissing() const;
    void ReadKeys(const cIniFile& ini);
    void CheckFormats();
    void ApplyDateConventions() const;
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    std::vector<Entry> WrittenEntries() const;
    std::vector<Entry> UnwrittenEntries() const;
    QString MasterFile() const;

    Paths paths_;
    QString workingFile_;
    bool readOnly_ = false;
};

// The process-wide settings object. The desktop program and revode-cli create
// it at start (SetSettings); tests may swap in their own.
cAppSettings& Settings();
void SetSettings(cAppSettings* settings);
