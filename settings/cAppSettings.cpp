#include "settings/cAppSettings.h"

#include "common/DateTimeFormat.h"
#include "common/FileNameCodec.h"
#include "common/base/DayTime.h"
#include "common/cIniFile.h"
#include "settings/SettingKeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <variant>

#ifndef REVODE_DATA_DIR
#define REVODE_DATA_DIR ""
#endif

namespace {

const QString SettingsFileName = QStringLiteral("defaults.ini");
const QString DefaultAppName = QStringLiteral("Revode");

const QString App = QStringLiteral("App");

using settingkeys::Key;

QString KeyName(const Key& key) {
    return QString::fromLatin1(key.name);
}
QString Section(const Key& key) {
    return QString::fromLatin1(key.section);
}
QString BoolText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// The executable's folder when it holds defaults.ini, else the installed
// data folder.
QString DefaultProgramFolder() {
    if (QCoreApplication::instance()) {
        const QString executableFolder = QCoreApplication::applicationDirPath();
        if (QFileInfo::exists(executableFolder + QLatin1Char('/') + SettingsFileName))
            return executableFolder;
    }
    return QStringLiteral(REVODE_DATA_DIR);
}

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

// AppName names the user folder: it must be one plain folder name.
bool IsUsableAppName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString ReadAppName(const QString& masterFile) {
    cIniFile master;
    if (!master.Load(masterFile))
        return DefaultAppName;
    const QString name = master.ReadString(App, QStringLiteral("AppName"), DefaultAppName);
    return IsUsableAppName(name) ? name : DefaultAppName;
}

} // namespace

cAppSettings::Paths cAppSettings::ToolPaths(const QString& iniOverride) {
    Paths paths;
    paths.iniOverride = iniOverride;
    paths.readOnly = true;
    return paths;
}

cAppSettings::cAppSettings() : cAppSettings(Paths{}) {}

cAppSettings::cAppSettings(const Paths& paths)
    : paths_(paths), readOnly_(paths.readOnly || !paths.iniOverride.isEmpty()) {
    ReadKeys(cIniFile()); // every key at its default
    ProgramFolder = paths.programFolder.isEmpty() ? DefaultProgramFolder() : paths.programFolder;
    while (ProgramFolder.size() > 1 && ProgramFolder.endsWith(QLatin1Char('/')))
        ProgramFolder.chop(1);
    const QString documentsFolder = DocumentsFolder();
    AppName = ReadAppName(MasterFile());
    UserFolder = paths.userFolder.isEmpty() ? documentsFolder + QLatin1Char('/') + AppName
                                            : paths.userFolder;
    if (!ReadWorkingFile(documentsFolder))
        ApplyFallback();
    TimeHasMilliseconds = TimeFormat.contains(QLatin1Char('z'), Qt::CaseInsensitive);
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
    if (QFileInfo(UserFolder).isDir())
        return true;
    // On Linux the documents folder itself may not exist yet.
    if (paths_.userFolder.isEmpty() && !QDir().mkpath(documentsFolder))
        return false;
    return QDir().mkdir(UserFolder);
}

// A missing working file starts as a copy of the master file; an existing
// one is never overwritten.
void cAppSettings::CopyMasterIfMissing() const {
    if (QFileInfo::exists(workingFile_) || !QFileInfo::exists(MasterFile()))
        return;
    if (QFile::copy(MasterFile(), workingFile_))
        QFile::setPermissions(workingFile_, QFile::permissions(workingFile_) |
                                                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Steps that may fail as a whole: false when the user folder cannot be
// created or an existing working file cannot be read.
bool cAppSettings::ReadWorkingFile(const QString& documentsFolder) {
    workingFile_ = paths_.iniOverride.isEmpty() ? UserFolder + QLatin1Char('/') + SettingsFileName
                                                : paths_.iniOverride;
    // Before the first start there is no working file: no language has been
    // chosen yet, whatever the master copy says.
    const bool firstStart = paths_.iniOverride.isEmpty() && !QFileInfo::exists(workingFile_);
    if (!readOnly_) {
        if (!PrepareUserFolder(documentsFolder))
            return false;
        CopyMasterIfMissing();
    } else if (paths_.iniOverride.isEmpty() && !QFileInfo::exists(workingFile_)) {
        workingFile_ = MasterFile(); // what the desktop program would copy
    }
    cIniFile ini;
    if (FileExists(workingFile_) && !ini.Load(workingFile_))
        return false;
    ReadKeys(ini);
    if (firstStart) {
        Language = LanguageOfLocale(QLocale());
        // The fresh copy keeps the language at once: a program that ends
        // without writing back must not meet the master's language as a
        // choice of the user's at the next start.
        if (!readOnly_ && FileExists(workingFile_)) {
            ini.WriteString(App, QStringLiteral("Language"), QString::number(Language));
            ini.SaveAs(workingFile_);
        }
    }
    return true;
}

int cAppSettings::LanguageOfLocale(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::German:
        return 0;
    case QLocale::Polish:
        return 2;
    default:
        return 1;
    }
}

namespace {

// Reads one key into the settings and applies its range rule.
struct KeyReader {
    cAppSettings& settings;
    const cIniFile& ini;
    const Key& key;

    void operator()(const settingkeys::Integer& rule) const {
        int value = ini.ReadInteger(Section(key), KeyName(key), rule.defaultValue);
        if (value < rule.minimum || value > rule.maximum)
            value = rule.outOfRange;
        settings.*rule.field = value;
    }
    void operator()(const settingkeys::Boolean& rule) const {
        settings.*rule.field = ini.ReadBool(Section(key), KeyName(key), rule.defaultValue);
    }
    void operator()(const settingkeys::Text& rule) const {
        const QString defaultValue = QString::fromLatin1(rule.defaultValue);
        QString value = ini.ReadString(Section(key), KeyName(key), defaultValue);
        if (rule.usable && !rule.usable(value))
            value = defaultValue;
        settings.*rule.field = value;
    }
    void operator()(const settingkeys::TextList& rule) const {
        auto& texts = settings.*rule.field;
        for (int i = 0; i < int(texts.size()); ++i) {
            const QString defaultValue =
                *rule.defaultPrefix
                    ? QString::fromLatin1(rule.defaultPrefix) + QString::number(i + 1)
                    : QString();
            texts[std::size_t(i)] =
                ini.ReadString(Section(key), settingkeys::ListKey(key, i), defaultValue);
        }
    }
};

// Sets a key to its value of the fallback list; keys without one keep theirs.
struct FallbackSetter {
    cAppSettings& settings;

    template <typename Rule> void operator()(const Rule& rule) const {
        if (rule.fallback)
            settings.*rule.field = *rule.fallback;
    }
    void operator()(const settingkeys::TextList&) const {}
};

// The "Key=Value" entries of one key as written back or listed.
struct EntryMaker {
    const cAppSettings& settings;
    const Key& key;
    std::vector<cAppSettings::Entry>& entries;

    void Add(const QString& name, const QString& value) const {
        entries.push_back({Section(key), name, value});
    }
    void operator()(const settingkeys::Integer& rule) const {
        Add(KeyName(key), QString::number(settings.*rule.field));
    }
    void operator()(const settingkeys::Boolean& rule) const {
        Add(KeyName(key), BoolText(settings.*rule.field));
    }
    void operator()(const settingkeys::Text& rule) const {
        Add(KeyName(key), settings.*rule.field);
    }
    void operator()(const settingkeys::TextList& rule) const {
        // The visible counts may have been changed at run time; stay in bounds.
        const auto& texts = settings.*rule.field;
        const int count = std::clamp(settings.*rule.writtenCount, 0, int(texts.size()));
        for (int i = 0; i < count; ++i)
            Add(settingkeys::ListKey(key, i), texts[std::size_t(i)]);
    }
};

} // namespace

void cAppSettings::ReadKeys(const cIniFile& ini) {
    for (const Key& key : settingkeys::Table()) {
        if (key.readFrom == settingkeys::ReadFrom::WorkingFile)
            std::visit(KeyReader{*this, ini, key}, key.value);
    }
}

void cAppSettings::ApplyFallback() {
    for (const Key& key : settingkeys::Table())
        std::visit(FallbackSetter{*this}, key.value);
}

void cAppSettings::ApplyDateConventions() const {
    DateConventions& conventions = ProcessDateConventions();
    conventions.ShortDateFormat = DateFormat;
    conventions.DateSeparator = QLatin1Char('-');
    conventions.LongTimeFormat = QStringLiteral("hh:nn:ss");
    conventions.TimeSeparator = QLatin1Char(':');
}

std::vector<cAppSettings::Entry> cAppSettings::Entries(bool written) const {
    std::vector<Entry> entries;
    for (const Key& key : settingkeys::Table()) {
        if ((key.written == settingkeys::Written::Yes) == written)
            std::visit(EntryMaker{*this, key, entries}, key.value);
    }
    return entries;
}

bool cAppSettings::WriteBack() {
    if (readOnly_)
        return true;
    cIniFile ini;
    if (!ini.Load(workingFile_) && QFileInfo::exists(workingFile_))
        return false; // never replace a file that could not be read
    for (const Entry& entry : Entries(true))
        ini.WriteString(entry.section, entry.key, entry.value);
    return ini.SaveAs(workingFile_);
}

QStringList cAppSettings::Listing() const {
    QStringList lines;
    for (const Entry& entry : Entries(true))
        lines << entry.key + QLatin1Char('=') + entry.value;
    for (const Entry& entry : Entries(false))
        lines << entry.key + QLatin1Char('=') + entry.value;
    lines << QStringLiteral("TimeHasMilliseconds=") + BoolText(TimeHasMilliseconds);
    lines << QStringLiteral("UserFolder=") + UserFolder;
    lines << QStringLiteral("ProgramFolder=") + ProgramFolder;
    return lines;
}

QString cAppSettings::DateTimeText(double dayCount) const {
    return FormatDateAndTime(DateFormat, TimeFormat, dayCount);
}
