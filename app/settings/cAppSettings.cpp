/*
 * Loads the program's settings from an INI file into the public fields of cAppSettings, keeps them
 * within their ranges, and writes a subset back. The constructor resolves the program folder,
 * takes AppName from the master defaults.ini there, and derives the user folder from it. It then
 * reads the working copy in that folder; if that step fails, fixed fallback values are applied
 * instead. Reading is driven by the AppIntKeys and BoolKeys tables, which bind each key to a
 * pointer to member, a default and a range. WriteBack merges WrittenEntries into the existing
 * working file unless the object is read-only, and Listing prints every entry plus the derived
 * folders.
 */
#include "app/settings/cAppSettings.h"

#include "common/DateTimeFormat.h"
#include "common/FileNameCodec.h"
#include "common/IniFile.h"
#include "common/base/DayTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>

#ifndef REVODE_DATA_DIR
// Without a build-time definition the data folder is empty, so ProgramFolder becomes empty
// whenever the executable folder holds no defaults.ini.
#define REVODE_DATA_DIR ""
#endif

namespace {

// One name for both files: the master in ProgramFolder and the working copy in UserFolder.
const QString SettingsFileName = QStringLiteral("defaults.ini");
const QString DefaultAppName = QStringLiteral("Revode");
const QString DefaultDateFormat = QStringLiteral("yyyy-mm-dd");
// The z in this pattern is what later makes TimeHasMilliseconds true.
const QString DefaultTimeFormat = QStringLiteral("hh:nn:sszzzz");

const QString App = QStringLiteral("App");
const QString KVR410 = QStringLiteral("KVR410");
const QString KVR420 = QStringLiteral("KVR420");
const QString KVR = QStringLiteral("KVR");
const QString ChannelNamesSection = QStringLiteral("ChannelNames");
const QString FormulaNamesSection = QStringLiteral("FormulaNames");
const QString FormulasSection = QStringLiteral("Formulas");
const QString ThermoSection = QStringLiteral("uThermoI");
const QString WDSection = QStringLiteral("Zodiv");
const QString VXSection = QStringLiteral("VXRT7X");

// An integer key with its range rule: a value outside [minimum, maximum]
// becomes outOfRange.
struct IntKey {
    const char* key;
    // Pointer to the member the value is stored into, so one loop in ReadKeys fills every integer
    // field.
    int cAppSettings::*field;
    int defaultValue;
    int minimum = INT_MIN;
    int maximum = INT_MAX;
    // This need not equal defaultValue: for Language a missing key gives 0, but a stored 5 lies
    // outside [0, 2] and gives 1. Keys that leave the range open, such as YAxisPos, are never
    // replaced.
    int outOfRange = 0;
};

// Integer keys of section App, in the order they are read.
const IntKey AppIntKeys[] = {
    {"Language", &cAppSettings::Language, 0, 0, 2, 1},
    {"YAxisVisible", &cAppSettings::YAxisVisible, 15, 0, 15, 15},
    {"VisibleLanguages", &cAppSettings::VisibleLanguages, 3, 1, 7, 1},
    {"VisibleChannels", &cAppSettings::VisibleChannels, 8, 8, 64, 8},
    {"VisibleFormulas", &cAppSettings::VisibleFormulas, 8, 8, 64, 8},
    {"VisibleColumns", &cAppSettings::VisibleColumns, 16, 8, 288, 16},
    {"LoggerType", &cAppSettings::LoggerType, 0, 0, 9, 0},
    {"GraphDateTimeFormat", &cAppSettings::GraphDateTimeFormat, 0, 0, 11, 0},
    {"VisibleTicks", &cAppSettings::VisibleTicks, 10, 4, 24, 10},
    {"VisibleDigits", &cAppSettings::VisibleDigits, 1, 0, 8, 1},
    {"YAxisPos", &cAppSettings::YAxisPos, 0},
    {"TAxisPos", &cAppSettings::TAxisPos, 0},
    {"DataRate", &cAppSettings::DataRate, 250000},
};

// A boolean key has no range; section refers to one of the section constants above, which must
// outlive this table.
struct BoolKey {
    const QString& section;
    const char* key;
    bool cAppSettings::*field;
    bool defaultValue;
};

// The same key name in different sections maps to separate fields, e.g. TCalVisible in KVR410 and
// KVR420.
const BoolKey BoolKeys[] = {
    {App, "DumpRaw", &cAppSettings::DumpRaw, false},
    {App, "Guides", &cAppSettings::Guides, false},
    {App, "FullStat", &cAppSettings::FullStat, true},
    {App, "FormulaMinMax", &cAppSettings::FormulaMinMax, true},
    {App, "ToleranceVisible", &cAppSettings::ToleranceVisible, true},
    {App, "UseDataRate", &cAppSettings::UseDataRate, false},
    {KVR410, "TCalVisible", &cAppSettings::TCalVisible, false},
    {KVR410, "HCal2Visible", &cAppSettings::HCal2Visible, false},
    {KVR410, "OffsetVisible", &cAppSettings::OffsetVisible, false},
    {KVR410, "HCalSingleUsesP2", &cAppSettings::HCalSingleUsesP2, false},
    {KVR420, "TCalVisible", &cAppSettings::TCalVisible420, false},
    {KVR420, "HCal2Visible", &cAppSettings::HCal2Visible420, false},
    {KVR420, "OffsetVisible", &cAppSettings::OffsetVisible420, false},
    {KVR420, "HCalSingleUsesP2", &cAppSettings::HCalSingleUsesP2420, false},
    {KVR, "HighDataRate", &cAppSettings::HighDataRate, true},
    {ThermoSection, "PostFIR", &cAppSettings::ThermoPostFIR, true},
    {WDSection, "PostFIR", &cAppSettings::WDPostFIR, false},
    {VXSection, "UseCal", &cAppSettings::UseCal, true},
    {VXSection, "TestCal", &cAppSettings::TestCal, false},
};

QString Key(const char* name) {
    return QString::fromLatin1(name);
}
QString ChannelKey(int index) {
    // Keys are one-based: index 0 gives "Channel1".
    return QStringLiteral("Channel%1").arg(index + 1);
}
QString FormulaKey(int index) {
    return QStringLiteral("Formula%1").arg(index + 1);
}
// Booleans are written as "1" and "0".
QString BoolText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The executable's folder when it holds defaults.ini, else the installed
// data folder.
QString DefaultProgramFolder() {
    // applicationDirPath needs an application object, so without one only the installed data
    // folder is considered.
    if (QCoreApplication::instance()) {
        const QString executableFolder = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(executableFolder + QLatin1Char('/') + SettingsFileName))
            return executableFolder;
    }
    return QStringLiteral(REVODE_DATA_DIR);
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Home folder when the platform reports no documents location.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// AppName names the user folder: it must be one plain folder name.
bool IsUsableAppName(const QString& name) {
    // Rejects ".", ".." and any separator, so UserFolder stays exactly one level below the
    // documents folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString ReadAppName(const QString& masterFile) {
    cIniFile master;
    // A missing or unreadable master yields the default name rather than a failure.
    if (!master.Load(masterFile))
        return DefaultAppName;
    const QString name = master.ReadString(App, QStringLiteral("AppName"), DefaultAppName);
    return IsUsableAppName(name) ? name : DefaultAppName;
}

bool FormatsTheCurrentTime(const QString& pattern) {
    bool ok = false;
    // Only the ok flag matters; the formatted text is discarded.
    FormatDateTime(pattern, daytime::Now(), &ok);
    return ok;
}

} // namespace

// Read-only; the constructor would also set this because iniOverride is not empty.
cAppSettings::Paths cAppSettings::ToolPaths(const QString& iniOverride) {
    Paths paths;
    paths.iniOverride = iniOverride;
    paths.readOnly = true;
    return paths;
}

cAppSettings::cAppSettings() : cAppSettings(Paths{}) {}

cAppSettings::cAppSettings(const Paths& paths)
    : paths_(paths), readOnly_(paths.readOnly || !paths.iniOverride.isEmpty()) {
    // Default names are set before reading because ReadKeys uses the current name as the default
    // for a missing key.
    for (int i = 0; i < ChannelCount; ++i)
        ChannelNames[static_cast<std::size_t>(i)] = QStringLiteral("M%1").arg(i + 1);
    for (int i = 0; i < FormulaCount; ++i)
        FormulaNames[static_cast<std::size_t>(i)] = QStringLiteral("F%1").arg(i + 1);
    ProgramFolder = paths.programFolder.isEmpty() ? DefaultProgramFolder() : paths.programFolder;
    // Trailing slashes are removed so MasterFile has no "//": "/opt/revode//" becomes
    // "/opt/revode", while a lone "/" is kept.
    while (ProgramFolder.size() > 1 && ProgramFolder.endsWith(QLatin1Char('/')))
        ProgramFolder.chop(1);
    const QString documentsFolder = DocumentsFolder();
    // Must follow ProgramFolder, because the master file lives there, and precede UserFolder,
    // which is named after AppName.
    AppName = ReadAppName(MasterFile());
    UserFolder = paths.userFolder.isEmpty() ? documentsFolder + QLatin1Char('/') + AppName
                                            : paths.userFolder;
    // On failure ApplyFallback also resets AppName, but UserFolder keeps the path already derived
    // from the master's name.
    if (!ReadWorkingFile(documentsFolder))
        ApplyFallback();
    // Computed after formats are final (checked or fallback): "hh:nn:sszzzz" gives true.
    TimeHasMilliseconds = TimeFormat.contains(QLatin1Char('z'), Qt::CaseInsensitive);
    // Pushes the chosen date format into state shared by the whole process.
    ApplyDateConventions();
}

cAppSettings::~cAppSettings() = default;

QString cAppSettings::MasterFile() const {
    return ProgramFolder + QLatin1Char('/') + SettingsFileName;
}

QString cAppSettings::WorkingFile() const {
    return workingFile_;
}

// Creates the user folder (one level) below the documents folder.
bool cAppSettings::PrepareUserFolder(const QString& documentsFolder) const {
    // An existing folder needs no work, including one given explicitly in paths_.
    if (QFileInfo(UserFolder).isDir())
        return true;
    // On Linux the documents folder itself may not exist yet.
    if (paths_.userFolder.isEmpty() && !QDir().mkpath(documentsFolder))
        return false;
    // mkdir creates only the last level; an explicit userFolder whose parent is missing fails
    // here, and the constructor then falls back.
    return QDir().mkdir(UserFolder);
}

// A missing working file starts as a copy of the master file; an existing
// one is never overwritten.
void cAppSettings::CopyMasterIfMissing() const {
    // With no master to copy, reading goes on without a file and every key takes its default.
    if (QFileInfo::exists(workingFile_) || !QFileInfo::exists(MasterFile()))
        return;
    // QFile::copy keeps the master's permissions, which may lack owner write in an installed
    // folder; adding owner read and write lets WriteBack save over the copy later.
    if (QFile::copy(MasterFile(), workingFile_))
        QFile::setPermissions(workingFile_, QFile::permissions(workingFile_) |
                                                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Steps that may fail as a whole: false when the user folder cannot be
// created or an existing working file cannot be read.
bool cAppSettings::ReadWorkingFile(const QString& documentsFolder) {
    workingFile_ = paths_.iniOverride.isEmpty() ? UserFolder + QLatin1Char('/') + SettingsFileName
                                                : paths_.iniOverride;
    // Only writable instances create folders or copy files.
    if (!readOnly_) {
        if (!PrepareUserFolder(documentsFolder))
            return false;
        CopyMasterIfMissing();
    } else if (paths_.iniOverride.isEmpty() && !QFileInfo::exists(workingFile_)) {
        workingFile_ = MasterFile(); // what the desktop program would copy
    }
    cIniFile ini;
    // A missing file is not a failure: ini stays empty and each key gets its default. Only an
    // existing file that cannot be loaded fails.
    if (FileExists(workingFile_) && !ini.Load(workingFile_))
        return false;
    ReadKeys(ini);
    // Runs after ReadKeys because it checks the formats just read.
    CheckFormats();
    return true;
}

void cAppSettings::ReadKeys(const cIniFile& ini) {
    for (const IntKey& key : AppIntKeys) {
        // Example: VisibleColumns=300 is above 288 and becomes 16; a missing VisibleChannels reads
        // as 8.
        int value = ini.ReadInteger(App, Key(key.key), key.defaultValue);
        if (value < key.minimum || value > key.maximum)
            value = key.outOfRange;
        this->*key.field = value;
    }
    for (const BoolKey& key : BoolKeys)
        this->*key.field = ini.ReadBool(key.section, Key(key.key), key.defaultValue);
    CommPortName = ini.ReadString(App, QStringLiteral("CommPortName"), QStringLiteral("USB"));
    DateFormat = ini.ReadString(App, QStringLiteral("DateFormat"), DefaultDateFormat);
    TimeFormat = ini.ReadString(App, QStringLiteral("TimeFormat"), DefaultTimeFormat);
    KVR4xxKey = ini.ReadString(KVR, QStringLiteral("KVR4xxKey"), QString());
    for (int i = 0; i < ChannelCount; ++i) {
        QString& name = ChannelNames[static_cast<std::size_t>(i)];
        // The constructor's name (M1, M2, …) is the default, so a missing key keeps it.
        name = ini.ReadString(ChannelNamesSection, ChannelKey(i), name);
    }
    for (int i = 0; i < FormulaCount; ++i) {
        QString& name = FormulaNames[static_cast<std::size_t>(i)];
        name = ini.ReadString(FormulaNamesSection, FormulaKey(i), name);
        // A formula without a stored text is empty.
        FormulaTexts[static_cast<std::size_t>(i)] =
            ini.ReadString(FormulasSection, FormulaKey(i), QString());
    }
}

// A format that cannot be used falls back to its default; the other one is
// left alone.
void cAppSettings::CheckFormats() {
    // Each format is tried on the current time, and the two are checked independently.
    if (!FormatsTheCurrentTime(DateFormat))
        DateFormat = DefaultDateFormat;
    if (!FormatsTheCurrentTime(TimeFormat))
        TimeFormat = DefaultTimeFormat;
}

// Sets only the fields listed here; others, such as the names set in the constructor, keep what
// they held. Language is 1 here, the out-of-range value rather than the read default of 0.
void cAppSettings::ApplyFallback() {
    AppName = DefaultAppName;
    Language = 1;
    VisibleChannels = 8;
    VisibleFormulas = 8;
    VisibleColumns = 16;
    LoggerType = 0;
    CommPortName = QStringLiteral("USB");
    DateFormat = DefaultDateFormat;
    TimeFormat = DefaultTimeFormat;
    VisibleTicks = 10;
    VisibleDigits = 1;
    FullStat = FormulaMinMax = ToleranceVisible = true;
    DataRate = 250000;
    UseDataRate = false;
    DumpRaw = false;
    TCalVisible = HCal2Visible = OffsetVisible = HCalSingleUsesP2 = false;
    TCalVisible420 = HCal2Visible420 = OffsetVisible420 = HCalSingleUsesP2420 = false;
    HighDataRate = true;
    Guides = false;
    YAxisPos = 0;
    TAxisPos = 0;
    UseCal = true;
    TestCal = false;
    ThermoPostFIR = true;
}

void cAppSettings::ApplyDateConventions() const {
    // Although the method is const, it changes process-wide state, and each settings object
    // constructed overwrites it.
    DateConventions& conventions = ProcessDateConventions();
    conventions.ShortDateFormat = DateFormat;
    conventions.DateSeparator = QLatin1Char('-');
    conventions.LongTimeFormat = QStringLiteral("hh:nn:ss");
    conventions.TimeSeparator = QLatin1Char(':');
}

std::vector<cAppSettings::Entry> cAppSettings::WrittenEntries() const {
    const auto number = [](int value) { return QString::number(value); };
    std::vector<Entry> entries = {
        {App, "AppName", AppName},
        {App, "Language", number(Language)},
        {App, "VisibleChannels", number(VisibleChannels)},
        {App, "VisibleFormulas", number(VisibleFormulas)},
        {App, "VisibleColumns", number(VisibleColumns)},
        {App, "VisibleTicks", number(VisibleTicks)},
        {App, "VisibleDigits", number(VisibleDigits)},
        {App, "LoggerType", number(LoggerType)},
        {App, "CommPortName", CommPortName},
        {App, "DateFormat", DateFormat},
        {App, "GraphDateTimeFormat", number(GraphDateTimeFormat)},
        {App, "TimeFormat", TimeFormat},
        {App, "FullStat", BoolText(FullStat)},
        {App, "FormulaMinMax", BoolText(FormulaMinMax)},
        {App, "ToleranceVisible", BoolText(ToleranceVisible)},
        {App, "Guides", BoolText(Guides)},
        {App, "YAxisPos", number(YAxisPos)},
        {App, "TAxisPos", number(TAxisPos)},
        {App, "DataRate", number(DataRate)},
        {App, "UseDataRate", BoolText(UseDataRate)},
        {KVR410, "TCalVisible", BoolText(TCalVisible)},
        {KVR410, "HCal2Visible", BoolText(HCal2Visible)},
        {KVR410, "OffsetVisible", BoolText(OffsetVisible)},
        {KVR410, "HCalSingleUsesP2", BoolText(HCalSingleUsesP2)},
        {KVR420, "TCalVisible", BoolText(TCalVisible420)},
        {KVR420, "HCal2Visible", BoolText(HCal2Visible420)},
        {KVR420, "OffsetVisible", BoolText(OffsetVisible420)},
        {KVR420, "HCalSingleUsesP2", BoolText(HCalSingleUsesP2420)},
        {KVR, "HighDataRate", BoolText(HighDataRate)},
    };
    // The visible counts may have been changed at run time; stay in bounds.
    const int channels = std::clamp(VisibleChannels, 0, ChannelCount);
    // Only the visible count is written: with VisibleChannels 8, Channel1 to Channel8 are saved,
    // and higher keys already in the file stay as they were, because WriteBack loads the file
    // first.
    const int formulas = std::clamp(VisibleFormulas, 0, FormulaCount);
    for (int i = 0; i < channels; ++i)
        entries.push_back({ChannelNamesSection, ChannelKey(i), ChannelNames[std::size_t(i)]});
    for (int i = 0; i < formulas; ++i)
        entries.push_back({FormulaNamesSection, FormulaKey(i), FormulaNames[std::size_t(i)]});
    for (int i = 0; i < formulas; ++i)
        entries.push_back({FormulasSection, FormulaKey(i), FormulaTexts[std::size_t(i)]});
    entries.push_back({VXSection, "UseCal", BoolText(UseCal)});
    entries.push_back({VXSection, "TestCal", BoolText(TestCal)});
    return entries;
}

// These values appear in Listing but are never saved by WriteBack.
std::vector<cAppSettings::Entry> cAppSettings::UnwrittenEntries() const {
    return {
        {App, "DumpRaw", BoolText(DumpRaw)},
        {App, "YAxisVisible", QString::number(YAxisVisible)},
        {App, "VisibleLanguages", QString::number(VisibleLanguages)},
        {KVR, "KVR4xxKey", KVR4xxKey},
        {ThermoSection, "PostFIR", BoolText(ThermoPostFIR)},
        {WDSection, "PostFIR", BoolText(WDPostFIR)},
    };
}

bool cAppSettings::WriteBack() {
    // Read-only instances report success without touching any file.
    if (readOnly_)
        return true;
    cIniFile ini;
    // Load also fails on a missing file; that case goes on and creates a new one.
    if (!ini.Load(workingFile_) && QFileInfo::exists(workingFile_))
        return false; // never replace a file that could not be read
    for (const Entry& entry : WrittenEntries())
        ini.WriteString(entry.section, entry.key, entry.value);
    // Keys not listed in WrittenEntries are saved as they were loaded.
    return ini.SaveAs(workingFile_);
}

// Lines carry no section, so keys shared by KVR410 and KVR420 appear twice with nothing to tell
// them apart; written entries come first, then unwritten ones, then derived values.
QStringList cAppSettings::Listing() const {
    QStringList lines;
    for (const Entry& entry : WrittenEntries())
        lines << entry.key + QLatin1Char('=') + entry.value;
    for (const Entry& entry : UnwrittenEntries())
        lines << entry.key + QLatin1Char('=') + entry.value;
    lines << QStringLiteral("TimeHasMilliseconds=") + BoolText(TimeHasMilliseconds);
    lines << QStringLiteral("UserFolder=") + UserFolder;
    lines << QStringLiteral("ProgramFolder=") + ProgramFolder;
    return lines;
}
