// The one settings object of the process: reads defaults.ini at start and
// writes most values back at the end. Every field is public and named after
// its defaults.ini key; readers take the current value at the moment of use.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class cIniFile;
class QLocale;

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

    // The language a first start chooses for the desktop's locale: German,
    // Polish, else English.
    static int LanguageOfLocale(const QLocale& locale);

    // A time as shown and exported: DateFormat, a blank, TimeFormat.
    QString DateTimeText(double dayCount) const;

    // Path of the working defaults.ini actually used.
    QString WorkingFile() const;

    // One key as written back or listed.
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    // The written keys in write-back order (written), or the keys that are
    // only read.
    std::vector<Entry> Entries(bool written) const;

    QString UserFolder;
    QString ProgramFolder;

    // Every key starts at its default from the key table (SettingKeys.cpp).
    QString AppName;
    int Language{};
    int VisibleChannels{};
    int VisibleFormulas{};
    int VisibleColumns{};
    int VisibleTicks{};
    int VisibleDigits{};
    int LoggerType{};
    QString CommPortName;

    // KVR410 page
    bool TCalVisible{};
    bool HCal2Visible{};
    bool OffsetVisible{};
    bool HCalSingleUsesP2{};
    // KVR420 page
    bool TCalVisible420{};
    bool HCal2Visible420{};
    bool OffsetVisible420{};
    bool HCalSingleUsesP2420{};

    bool DumpRaw{};
    bool HighDataRate{};
    bool ThermoPostFIR{}; // [uThermoI] PostFIR
    bool WDPostFIR{};     // [Zodiv] PostFIR
    bool UseCal{};
    bool TestCal{};

    bool FullStat{};
    bool FormulaMinMax{};
    bool ToleranceVisible{};

    QString DateFormat;
    QString TimeFormat;
    int GraphDateTimeFormat{};
    bool TimeHasMilliseconds = true; // TimeFormat contains "z"

    QString KVR4xxKey;

    bool Guides{};
    int YAxisPos{};
    int TAxisPos{};
    int YAxisVisible{};
    int VisibleLanguages{};

    int DataRate{};
    bool UseDataRate{};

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
    void ApplyDateConventions() const;
    QString MasterFile() const;

    Paths paths_;
    QString workingFile_;
    bool readOnly_ = false;
};

// The process-wide settings object. The desktop program and revode-cli create
// it at start (SetSettings); tests may swap in their own.
cAppSettings& Settings();
void SetSettings(cAppSettings* settings);
