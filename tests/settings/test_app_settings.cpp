/*
 * Exercises cAppSettings against a temporary root that holds a program folder for the master
 * defaults.ini and a user folder for the working copy. Each test writes one or both files, builds
 * a cAppSettings from a Paths value, and reads the result back from the public fields, from
 * Listing() or from the files on disk. The tests cover range rules, first-start copying, language
 * chosen from the locale, the fallback list for unreadable files, WriteBack and the process-wide
 * date conventions. The fixture saves the date conventions and the default QLocale and restores
 * them after each test, because building a cAppSettings or switching the locale changes both for
 * the whole process.
 */
#include "common/DateTimeFormat.h"
#include "settings/cAppSettings.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives an empty array when the file cannot be opened, for example when the path is a folder. A
// comparison with the expected text then fails instead of the test crashing.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERTs only return from this helper, but gtest still records the failure. WriteOnly
// truncates an existing QFile, so a loop can rewrite the same file each round.
void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A program folder and a user folder in a temporary folder.
class AppSettingsTest : public ::testing::Test {
protected:
    // Only the program folder is made here. The user folder is left missing so that tests can
    // check whether cAppSettings creates it.
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        ASSERT_TRUE(QDir(root_.path()).mkdir("program"));
        savedConventions_ = ProcessDateConventions();
    }
    // savedLocale_ was default-constructed with the fixture, so it holds the default locale from
    // before the test.
    void TearDown() override {
        SetProcessDateConventions(savedConventions_);
        QLocale::setDefault(savedLocale_);
    }

    QString ProgramFolder() const { return root_.filePath("program"); }
    QString UserFolder() const { return root_.filePath("user"); }
    QString MasterFile() const { return ProgramFolder() + "/defaults.ini"; }
    QString WorkingFile() const { return UserFolder() + "/defaults.ini"; }
    // The third element stays empty here. IniOverrideReadsOnlyThatFile passes an override file in
    // that place.
    cAppSettings::Paths Paths() const { return {ProgramFolder(), UserFolder(), {}}; }

    // mkpath is needed because SetUp does not create the user folder.
    void WriteWorkingFile(const QByteArray& text) {
        QDir().mkpath(UserFolder());
        WriteBytes(WorkingFile(), text);
    }

    QTemporaryDir root_;
    DateConventions savedConventions_;
    QLocale savedLocale_;
};

// Matching on "key=" with startsWith keeps "Language" from matching "VisibleLanguages=1". The
// "<missing>" marker makes an absent key fail visibly rather than match an empty expectation.
QString ListedValue(const cAppSettings& settings, const QString& key) {
    for (const QString& line : settings.Listing())
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

} // namespace

// Out-of-range values are not simply clamped: VisibleChannels=70 and =7 both give 8 while 64
// stays, and VisibleLanguages=0 and =8 both give 1. YAxisVisible=16 gives 15. Language=3 and -1
// give 1, but a non-number gives 0, the same as a missing key. TimeHasMilliseconds is derived from
// TimeFormat: hh:nn:ss gives 0, while the default's lowercase zzzz and an uppercase .ZZZ both give
// 1. An unmatched quote in DateFormat or TimeFormat brings back that key's default, and the other
// key on the next line is still read.
TEST_F(AppSettingsTest, RangeRulesAndDefaults) {
    struct Case {
        const char* ini;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"VisibleChannels=70", "VisibleChannels", "8"},
        {"VisibleChannels=64", "VisibleChannels", "64"},
        {"VisibleChannels=7", "VisibleChannels", "8"},
        {"VisibleFormulas=65", "VisibleFormulas", "8"},
        {"VisibleFormulas=20", "VisibleFormulas", "20"},
        {"Language=3", "Language", "1"},
        {"Language=-1", "Language", "1"},
        {"Language=2", "Language", "2"},
        {"Language=abc", "Language", "0"}, // not a number: the default
        {"", "Language", "0"},
        {"VisibleLanguages=0", "VisibleLanguages", "1"},
        {"VisibleLanguages=6", "VisibleLanguages", "6"},
        {"VisibleLanguages=8", "VisibleLanguages", "1"},
        {"VisibleColumns=288", "VisibleColumns", "288"},
        {"VisibleColumns=289", "VisibleColumns", "16"},
        {"YAxisVisible=16", "YAxisVisible", "15"},
        {"YAxisVisible=0", "YAxisVisible", "0"},
        {"LoggerType=10", "LoggerType", "0"},
        {"LoggerType=9", "LoggerType", "9"},
        {"GraphDateTimeFormat=12", "GraphDateTimeFormat", "0"},
        {"VisibleTicks=3", "VisibleTicks", "10"},
        {"VisibleTicks=24", "VisibleTicks", "24"},
        {"VisibleDigits=9", "VisibleDigits", "1"},
        {"YAxisPos=5", "YAxisPos", "5"}, // no range rule
        {"DataRate=460800", "DataRate", "460800"},
        {"CommPortName=/dev/ttyUSB0", "CommPortName", "/dev/ttyUSB0"},
        {"", "CommPortName", "USB"},
        {"TimeFormat=hh:nn:ss", "TimeHasMilliseconds", "0"},
        {"", "TimeHasMilliseconds", "1"},
        {"TimeFormat=hh:nn:ss.ZZZ", "TimeHasMilliseconds", "1"},
        {"DateFormat=dd.mm.yyyy 'x\nTimeFormat=hh:nn", "DateFormat", "yyyy-mm-dd"},
        {"DateFormat=dd.mm.yyyy 'x\nTimeFormat=hh:nn", "TimeFormat", "hh:nn"},
        {"TimeFormat=\"hh\nDateFormat=dd.mm.yy", "TimeFormat", "hh:nn:sszzzz"},
        {"TimeFormat=\"hh\nDateFormat=dd.mm.yy", "DateFormat", "dd.mm.yy"},
        {"FullStat=0", "FullStat", "0"},
        {"Guides=1", "Guides", "1"},
        {"DumpRaw=1", "DumpRaw", "1"},
    };
    for (const Case& c : cases) {
        // Each pass overwrites the working file. The cases with an embedded newline put two keys
        // into one [App] section.
        WriteWorkingFile(QByteArray("[App]\n") + c.ini + "\n");
        const cAppSettings settings(Paths());
        // All cases share one test, so the streamed text names the case that failed.
        EXPECT_EQ(ListedValue(settings, c.key), QString::fromUtf8(c.expected))
            << c.ini << " -> " << c.key;
    }
}

// The same key name maps to different fields by section: TCalVisible under [KVR420] sets only
// TCalVisible420, and PostFIR sets ThermoPostFIR under [uThermoI] but WDPostFIR under [Zodiv].
TEST_F(AppSettingsTest, OtherSectionsNamesAndFormulas) {
    WriteWorkingFile("[KVR420]\nTCalVisible=1\n[KVR]\nHighDataRate=0\nKVR4xxKey=AB,CD\n"
                     "[ChannelNames]\nChannel1=Temp\nChannel64=Last\n"
                     "[FormulaNames]\nFormula2=Dew\n[Formulas]\nFormula2=TAUPUNKT(M1,M2)\n"
                     "[uThermoI]\nPostFIR=0\n[Zodiv]\nPostFIR=1\n[VXRT7X]\nUseCal=0\nTestCal=1\n");
    const cAppSettings settings(Paths());
    EXPECT_FALSE(settings.TCalVisible);
    EXPECT_TRUE(settings.TCalVisible420);
    EXPECT_FALSE(settings.HighDataRate);
    EXPECT_EQ(settings.KVR4xxKey, QStringLiteral("AB,CD"));
    // Array indexes are the key number minus one. Channel64 is read even though only 8 channels
    // are visible by default, and an unnamed channel gets "M" plus its number.
    EXPECT_EQ(settings.ChannelNames[0], QStringLiteral("Temp"));
    EXPECT_EQ(settings.ChannelNames[1], QStringLiteral("M2"));
    EXPECT_EQ(settings.ChannelNames[63], QStringLiteral("Last"));
    // An unnamed formula gets "F" plus its number, and a formula without text stays empty.
    EXPECT_EQ(settings.FormulaNames[0], QStringLiteral("F1"));
    EXPECT_EQ(settings.FormulaNames[1], QStringLiteral("Dew"));
    EXPECT_EQ(settings.FormulaTexts[1], QStringLiteral("TAUPUNKT(M1,M2)"));
    EXPECT_TRUE(settings.FormulaTexts[0].isEmpty());
    EXPECT_FALSE(settings.ThermoPostFIR);
    EXPECT_TRUE(settings.WDPostFIR);
    EXPECT_FALSE(settings.UseCal);
    EXPECT_TRUE(settings.TestCal);
}

// The first start copies the master file into the user folder, but with Language replaced by the
// locale's choice. Under German (Austria) the master's 2 becomes 0.
TEST_F(AppSettingsTest, FirstStartCopiesTheMasterFileOnce) {
    WriteBytes(MasterFile(), "[App]\nAppName=Logbook\nLanguage=2\n");
    {
        // No language was chosen before the first start: the desktop's
        // locale decides, not the master copy.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        const cAppSettings settings(Paths());
        EXPECT_EQ(settings.AppName, QStringLiteral("Logbook"));
        EXPECT_EQ(settings.Language, 0);
        // The copy already holds that language, in case the program never
        // writes back.
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
        // The working file exists now, so the Polish locale, which LanguageOfLocale maps to 2, no
        // longer changes the value.
        EXPECT_EQ(cAppSettings(Paths()).Language, 0);
        EXPECT_EQ(settings.ProgramFolder, ProgramFolder());
        EXPECT_EQ(settings.WorkingFile(), WorkingFile());
        // Apart from the Language value, the copy matches the master text exactly.
        EXPECT_EQ(ReadBytes(WorkingFile()), "[App]\nAppName=Logbook\nLanguage=0\n");
    }
    // An existing working file is never overwritten; AppName comes from the
    // master file only; the saved language wins over the locale.
    WriteBytes(WorkingFile(), "[App]\nAppName=Other\nLanguage=1\n");
    const cAppSettings settings(Paths());
    EXPECT_EQ(settings.AppName, QStringLiteral("Logbook"));
    EXPECT_EQ(settings.Language, 1);
}

// Any German country gives 0 and Polish gives 2. Every other locale tried, including the C locale,
// gives 1.
TEST_F(AppSettingsTest, FirstStartLanguageFollowsTheLocale) {
    struct Case {
        QLocale locale;
        int language;
    } const cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), 0},
        {QLocale(QLocale::German, QLocale::Switzerland), 0},
        {QLocale(QLocale::Polish, QLocale::Poland), 2},
        {QLocale(QLocale::English, QLocale::UnitedStates), 1},
        {QLocale(QLocale::French, QLocale::France), 1},
        {QLocale::c(), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cAppSettings::LanguageOfLocale(c.locale), c.language)
            << c.locale.name().toStdString();

    // The command-line tool reading the master copy before any first start
    // speaks the same language the program would choose.
    WriteBytes(MasterFile(), "[App]\nLanguage=0\n");
    QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    // With an empty --ini argument and no working file yet, the master's Language=0 gives way to
    // the locale's 2.
    EXPECT_EQ(cAppSettings(cAppSettings::ToolPaths(QString())).Language, 2);
    // A file named with --ini is the user's own choice.
    const QString own = root_.filePath("own.ini");
    WriteBytes(own, "[App]\nLanguage=0\n");
    // The named file's 0 is kept even though the default locale is still Polish.
    EXPECT_EQ(cAppSettings(cAppSettings::ToolPaths(own)).Language, 0);
}

// With neither file present, the built-in ini defaults apply. The user folder is still created,
// but no working file is written because there is nothing to copy.
TEST_F(AppSettingsTest, MissingMasterFileGivesTheIniDefaults) {
    const cAppSettings settings(Paths());
    EXPECT_EQ(settings.AppName, QStringLiteral("Revode"));
    EXPECT_EQ(settings.VisibleLanguages, 3); // not the fallback list's 1
    EXPECT_EQ(settings.DataRate, 250000);
    EXPECT_TRUE(QDir(UserFolder()).exists());
    EXPECT_FALSE(QFile::exists(WorkingFile()));
}

// AppName names the user folder under Documents (see DocumentsFolderAndUserFolderAreCreated). An
// empty name, "..", and a name containing either kind of slash all give Revode.
TEST_F(AppSettingsTest, UnusableAppNameGivesRevode) {
    for (const char* name : {"", "..", "a/b", "a\\b"}) {
        // AppName is taken only from the master file, so rewriting that file each round is enough
        // even after a working copy exists.
        WriteBytes(MasterFile(), QByteArray("[App]\nAppName=") + name + "\n");
        const cAppSettings settings(Paths());
        EXPECT_EQ(settings.AppName, QStringLiteral("Revode")) << name;
    }
}

TEST_F(AppSettingsTest, UnreadableWorkingFileGivesTheFallbackList) {
    WriteBytes(MasterFile(), "[App]\nAppName=Logbook\n");
    // A folder where the working file should be cannot be read.
    ASSERT_TRUE(QDir().mkpath(WorkingFile()));
    cAppSettings settings(Paths());
    EXPECT_EQ(settings.AppName, QStringLiteral("Revode"));
    EXPECT_EQ(settings.Language, 1);
    EXPECT_EQ(settings.VisibleColumns, 16);
    EXPECT_TRUE(settings.TimeHasMilliseconds);
    EXPECT_FALSE(settings.WriteBack());
    EXPECT_TRUE(QFileInfo(WorkingFile()).isDir());
}

// Write-back replaces a working file that is a regular file, also through a
// symbolic link, and leaves anything else (here a FIFO) as it is.
TEST_F(AppSettingsTest, WriteBackReplacesOnlyARegularFile) {
    ASSERT_TRUE(QDir().mkpath(UserFolder()));
    WriteBytes(root_.filePath("real.ini"), "[App]\nLanguage=2\n");
    // QFile::link makes WorkingFile() a symbolic link to real.ini, so reading follows the link and
    // finds Language=2.
    ASSERT_TRUE(QFile::link(root_.filePath("real.ini"), WorkingFile()));
    cAppSettings linked(Paths());
    EXPECT_EQ(linked.Language, 2);
    linked.VisibleColumns = 20;
    ASSERT_TRUE(linked.WriteBack());
    // The link itself survives the write-back, and its target receives the new content.
    EXPECT_TRUE(QFileInfo(WorkingFile()).isSymLink());
    EXPECT_TRUE(ReadBytes(root_.filePath("real.ini")).contains("VisibleColumns=20"));

    ASSERT_TRUE(QFile::remove(WorkingFile()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(WorkingFile()).constData(), 0644), 0);
    cAppSettings fifo(Paths());
    EXPECT_FALSE(fifo.WriteBack());
    struct stat info;
    // lstat does not follow links, so it checks the entry at the path itself.
    ASSERT_EQ(::lstat(QFile::encodeName(WorkingFile()).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // Hidden and system entries are listed too, so this also shows that no other file, such as a
    // temporary one, was left beside the FIFO.
    EXPECT_EQ(QDir(UserFolder())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"defaults.ini"});
}

TEST_F(AppSettingsTest, UserFolderThatCannotBeCreatedGivesTheFallbackList) {
    WriteBytes(root_.filePath("file"), "x");
    // A path below a regular file cannot be created as a folder, so the fallback list's Language 1
    // appears.
    const cAppSettings settings({ProgramFolder(), root_.filePath("file/user"), {}});
    EXPECT_EQ(settings.Language, 1);
}

TEST_F(AppSettingsTest, DocumentsFolderAndUserFolderAreCreated) {
    // The documents folder of a fresh account ($HOME/Documents) may be missing.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Both variables point into root_, so the documents folder is looked up inside the fake home.
    // They are restored right after construction, before any expectation runs.
    qputenv("HOME", root_.filePath("home").toUtf8());
    qputenv("XDG_CONFIG_HOME", root_.filePath("home/.config").toUtf8());
    WriteBytes(MasterFile(), "[App]\nAppName=Logbook\nVisibleColumns=20\n");
    // With no user folder given, it becomes Documents/AppName, using the master's AppName. The
    // missing Documents folder is created as well, and the master's VisibleColumns reaches the new
    // copy.
    const cAppSettings settings({ProgramFolder(), {}, {}});
    qputenv("HOME", savedHome);
    if (savedConfig.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", savedConfig);
    EXPECT_EQ(settings.UserFolder, root_.filePath("home/Documents/Logbook"));
    EXPECT_TRUE(QFile::exists(root_.filePath("home/Documents/Logbook/defaults.ini")));
    EXPECT_EQ(settings.VisibleColumns, 20);
}

// Building the settings sets the process-wide conventions. ShortDateFormat takes DateFormat as
// written, but DateSeparator stays '-' despite the dots, and the default TimeFormat hh:nn:sszzzz
// appears as LongTimeFormat hh:nn:ss.
TEST_F(AppSettingsTest, ProcessDateConventionsFollowTheSettings) {
    WriteWorkingFile("[App]\nDateFormat=dd.mm.yyyy\n");
    const cAppSettings settings(Paths());
    const DateConventions& conventions = ProcessDateConventions();
    EXPECT_EQ(conventions.ShortDateFormat, QStringLiteral("dd.mm.yyyy"));
    EXPECT_EQ(conventions.DateSeparator, QLatin1Char('-'));
    EXPECT_EQ(conventions.LongTimeFormat, QStringLiteral("hh:nn:ss"));
    EXPECT_EQ(conventions.TimeSeparator, QLatin1Char(':'));
}

// Lines already in the file stay as written, including the comment line and YAxisVisible=99 even
// though it was read as 15. Keys missing from a section are appended at its end in a fixed order,
// and missing sections follow. Some listed keys, such as VisibleLanguages, DumpRaw and
// TimeHasMilliseconds, get no line of their own.
TEST_F(AppSettingsTest, WriteBackKeepsUnwrittenKeysAndRewritesTheRestInOrder) {
    WriteWorkingFile("; my notes\n"
                     "[App]\n"
                     "DumpRaw=1\n"
                     "VisibleFormulas=8\n"
                     "YAxisVisible=99\n"
                     "[Formulas]\n"
                     "Formula9=M1*2\n");
    cAppSettings settings(Paths());
    EXPECT_EQ(settings.YAxisVisible, 15);
    settings.Language = 2;
    settings.FormulaTexts[0] = QStringLiteral("TAUPUNKT(M1,M2)");
    settings.ChannelNames[7] = QStringLiteral("Last");
    ASSERT_TRUE(settings.WriteBack());

    QString expected = "; my notes\n"
                       "[App]\n"
                       "DumpRaw=1\n"
                       "VisibleFormulas=8\n"
                       "YAxisVisible=99\n"
                       "AppName=Revode\n"
                       "Language=2\n"
                       "VisibleChannels=8\n"
                       "VisibleColumns=16\n"
                       "VisibleTicks=10\n"
                       "VisibleDigits=1\n"
                       "LoggerType=0\n"
                       "CommPortName=USB\n"
                       "DateFormat=yyyy-mm-dd\n"
                       "GraphDateTimeFormat=0\n"
                       "TimeFormat=hh:nn:sszzzz\n"
                       "FullStat=1\n"
                       "FormulaMinMax=1\n"
                       "ToleranceVisible=1\n"
                       "Guides=0\n"
                       "YAxisPos=0\n"
                       "TAxisPos=0\n"
                       "DataRate=250000\n"
                       "UseDataRate=0\n"
                       "[Formulas]\n"
                       "Formula9=M1*2\n"
                       "Formula1=TAUPUNKT(M1,M2)\n";
    // Formula lines are written up to VisibleFormulas (8). Formula9 keeps only its original line,
    // and formulas 2 to 8 are written with empty text.
    for (int i = 2; i <= 8; ++i)
        expected += QStringLiteral("Formula%1=\n").arg(i);
    expected += "[KVR410]\nTCalVisible=0\nHCal2Visible=0\nOffsetVisible=0\nHCalSingleUsesP2=0\n"
                "[KVR420]\nTCalVisible=0\nHCal2Visible=0\nOffsetVisible=0\nHCalSingleUsesP2=0\n"
                "[KVR]\nHighDataRate=1\n[ChannelNames]\n";
    // ChannelNames[7] is Channel8, so only that line carries "Last". The others keep the default
    // M<n>.
    for (int i = 1; i <= 8; ++i)
        expected +=
            QStringLiteral("Channel%1=%2\n").arg(i).arg(i == 8 ? "Last" : "M" + QString::number(i));
    expected += "[FormulaNames]\n";
    for (int i = 1; i <= 8; ++i)
        expected += QStringLiteral("Formula%1=F%1\n").arg(i);
    expected += "[VXRT7X]\nUseCal=1\nTestCal=0\n";
    EXPECT_EQ(QString::fromUtf8(ReadBytes(WorkingFile())), expected);

    // A second start reads back what was written.
    const cAppSettings again(Paths());
    EXPECT_EQ(again.Language, 2);
    EXPECT_EQ(again.FormulaTexts[0], QStringLiteral("TAUPUNKT(M1,M2)"));
    // Formula9 is read back into index 8 even though only 8 formulas are visible.
    EXPECT_EQ(again.FormulaTexts[8], QStringLiteral("M1*2"));
    EXPECT_TRUE(again.DumpRaw);
}

// Only the override file is read: the master's Language=2 is ignored while the range rules still
// apply (70 becomes 8 and 3 becomes 1). WriteBack reports success but leaves the file's bytes as
// they were, and no user folder is created.
TEST_F(AppSettingsTest, IniOverrideReadsOnlyThatFile) {
    WriteBytes(MasterFile(), "[App]\nLanguage=2\n");
    const QString overrideFile = root_.filePath("override.ini");
    const QByteArray text = "[App]\nVisibleChannels=70\nLanguage=3\n";
    WriteBytes(overrideFile, text);
    cAppSettings settings({ProgramFolder(), UserFolder(), overrideFile});
    EXPECT_EQ(settings.VisibleChannels, 8);
    EXPECT_EQ(settings.Language, 1);
    EXPECT_EQ(settings.WorkingFile(), overrideFile);
    settings.Language = 0;
    EXPECT_TRUE(settings.WriteBack());
    EXPECT_EQ(ReadBytes(overrideFile), text);
    EXPECT_FALSE(QDir(UserFolder()).exists()); // nothing created or copied
}

// With readOnly set and no working file, the master's values are used. WriteBack succeeds without
// creating anything.
TEST_F(AppSettingsTest, ReadOnlyUsesTheMasterFileWhenNoWorkingFileExists) {
    WriteBytes(MasterFile(), "[App]\nVisibleTicks=12\n");
    cAppSettings::Paths paths = Paths();
    paths.readOnly = true;
    cAppSettings settings(paths);
    EXPECT_EQ(settings.VisibleTicks, 12);
    EXPECT_TRUE(settings.WriteBack());
    EXPECT_FALSE(QDir(UserFolder()).exists());
}

TEST_F(AppSettingsTest, ListingOrder) {
    WriteWorkingFile("[App]\nVisibleChannels=9\n");
    const QStringList lines = cAppSettings(Paths()).Listing();
    // At least 30 lines are required, so the mid() call for the last 11 lines below stays in
    // range.
    ASSERT_GE(lines.size(), 30);
    EXPECT_EQ(lines.first(), QStringLiteral("AppName=Revode"));
    EXPECT_EQ(lines[1], QStringLiteral("Language=0"));
    // Nine Channel lines follow VisibleChannels=9. The sixteen Formula lines are the 8 formula
    // texts plus the 8 formula names, and TCalVisible appears once each for KVR410 and KVR420.
    EXPECT_EQ(lines.filter(QRegularExpression("^Channel\\d+=")).size(), 9);
    EXPECT_EQ(lines.filter(QRegularExpression("^Formula\\d+=")).size(), 16);
    EXPECT_EQ(lines.filter(QRegularExpression("^TCalVisible=")).size(), 2);
    // The listing ends with the VXRT7X keys, then DumpRaw, then derived values such as
    // TimeHasMilliseconds, and finally the two folders.
    const QStringList tail = lines.mid(lines.size() - 11);
    EXPECT_EQ(tail[0], QStringLiteral("UseCal=1"));
    EXPECT_EQ(tail[1], QStringLiteral("TestCal=0"));
    EXPECT_EQ(tail[2], QStringLiteral("DumpRaw=0"));
    EXPECT_EQ(tail[8], QStringLiteral("TimeHasMilliseconds=1"));
    EXPECT_EQ(tail[9], QStringLiteral("UserFolder=") + UserFolder());
    EXPECT_EQ(tail[10], QStringLiteral("ProgramFolder=") + ProgramFolder());
}
