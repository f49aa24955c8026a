// The Thermo page in its main window, as a user meets it: captions in both
// languages, the interval, start and end edits, the calibration controls
// behind the key chord, live readings once and every 2 s with the timer
// stopped around other operations, and a read-out that adds rows.
#include "app/TMainForm.h"
#include "app/cWindowList.h"
#include "common/DateTimeFormat.h"
#include "document/cFile.h"
#include "loggers/LoggerFixtures.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/thermo/TThermoFrame.h"
#include "settings/cAppSettings.h"
#include "sim/thermo/cThermoSimulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// This value serves both as the LoggerType setting and as the key that picks the page out of the
// main window.
constexpr int ThermoType = 5;

class ThermoFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Data files come from the source tree's data directory and user files go to the temporary
        // one. The simulated logger starts with recording types for five channels and three stored
        // samples. The devices reach it through simulated ports on virtual ticks with no USB
        // device, and the port list is empty. Every question is recorded by title and answered no.
        settings_ = std::make_unique<cAppSettings>(
            cAppSettings::Paths{QStringLiteral(REVODE_SOURCE_DIR "/data"), dir_.path(), QString()});
        settings_->Language = 1;
        settings_->LoggerType = ThermoType;
        settings_->CommPortName = QStringLiteral("COM3");
        settings_->ThermoPostFIR = false;
        SetSettings(settings_.get());
        cThermoSimulator::State& s = logger_.Logger();
        s.recordingTypes = {7, 0, 0, 0, 7};
        s.recordingClock = 0;
        s.samples = {{2000, 0, 0, 0, 2100}, {2001, 0, 0, 0, 2101}, {2002, 0, 0, 0, 2102}};
        devices_ =
            std::make_unique<cLoggerDevices>(std::make_unique<cSimulatedPorts>(logger_, ticks_),
                                             std::make_unique<cEmptyUsb>(), ticks_);
        cLoggerDevices::SetShared(devices_.get());
        TPortComboBox::SetDeviceList([] { return std::vector<TPortComboBox::Device>{}; });
        TLoggerFrame::SetQuestion([this](QWidget*, const QString& title, const QString&, bool) {
            questions_ << title;
            return false;
        });
    }
    void TearDown() override {
        // Each open window, not only window_, gets its document marked saved before it is closed.
        // Pending events then run before the question hook, port list, shared devices and settings
        // are cleared.
        for (TMainForm* window : cWindowList::Windows()) {
            window->Document().Saved = true;
            window->close();
        }
        window_.reset();
        QCoreApplication::processEvents();
        TLoggerFrame::SetQuestion({});
        TPortComboBox::SetDeviceList({});
        cLoggerDevices::SetShared(nullptr);
        SetSettings(nullptr);
    }

    TThermoFrame& ShowPage() {
        // Each call builds a new main window, replacing any earlier one, and returns the thermo
        // page it holds.
        window_ = std::make_unique<TMainForm>();
        window_->show();
        auto* page = qobject_cast<TThermoFrame*>(window_->LoggerFrame(ThermoType));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    template <typename T> T* Child(const char* name) {
        // Looks the child up by object name below the page; a wrong name gives a null pointer.
        return window_->LoggerFrame(ThermoType)->findChild<T*>(QString::fromLatin1(name));
    }
    void WaitForPage() {
        // Waits for the page's running operation, then processes events so its results reach the
        // widgets.
        window_->LoggerFrame(ThermoType)->WaitForOperation();
        QCoreApplication::processEvents();
    }
    static void Chord(TThermoFrame& page) {
        // Ctrl+Alt+Shift+K is sent as a key release on the memo, and each chord toggles the
        // calibration controls.
        QKeyEvent chord(QEvent::KeyRelease, Qt::Key_K,
                        Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QCoreApplication::sendEvent(page.Memo(), &chord);
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    cThermoSimulator logger_;
    cVirtualTicks ticks_;
    std::unique_ptr<cLoggerDevices> devices_;
    std::unique_ptr<TMainForm> window_;
    QStringList questions_;
};

} // namespace

TEST_F(ThermoFrameTest, CaptionsFollowTheLanguageAndTheRestStaysGerman) {
    ShowPage();
    // Language 0 is German, while 1 and 2 both give the English logger captions. The sensor group,
    // its read button and the two check boxes stay German in all three languages. Recaptioning the
    // unit list keeps its chosen index.
    for (int language : {0, 1, 2}) {
        window_->SetLanguage(language);
        const bool german = language == 0;
        EXPECT_EQ(Child<QGroupBox>("mLoggerGroupBox")->title(),
                  german ? "Loggereinstellungen" : "Logger settings");
        EXPECT_EQ(Child<QLabel>("mCommPortLabel")->text(), german ? "Schnittstelle" : "Comm port");
        EXPECT_EQ(Child<QPushButton>("mReadLoggerDatasButton")->text(),
                  german ? "Daten auslesen" : "Read datas");
        EXPECT_EQ(Child<QLabel>("mIntervalLabel")->text(), german ? "Meßintervall" : "Interval");
        EXPECT_EQ(Child<QPushButton>("mReadLoggerStatusButton")->text(),
                  german ? "Status einlesen" : "Read status");
        EXPECT_EQ(Child<QPushButton>("mSetLoggerButton")->text(),
                  german ? "Logger einstellen / Daten löschen" : "Set logger / Delete datas");
        auto* units = Child<QComboBox>("mIntervalUnitsComboBox");
        EXPECT_EQ(units->itemText(0), german ? "Millisekunden" : "Milliseconds");
        EXPECT_EQ(units->currentIndex(), 0) << "the chosen unit stays chosen";
        EXPECT_EQ(Child<QGroupBox>("mSensorGroupBox")->title(), "Sensoreinstellungen");
        EXPECT_EQ(Child<QPushButton>("mReadSensorStatusButton")->text(), "Einlesen");
        EXPECT_EQ(Child<QCheckBox>("mContCheckBox")->text(), "kont. Einlesen");
        EXPECT_EQ(Child<QCheckBox>("mSECheckBox")->text(), "Start/Endzeit verwenden");
    }
    // The interval list holds 64 entries and starts at 62.5; item 16 of a channel type list is
    // "Type T".
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "62.5");
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->count(), 64);
    EXPECT_EQ(Child<QComboBox>("mC3Combo")->itemText(16), "Type T");
}

TEST_F(ThermoFrameTest, StartAndEndEditsAndTheCorrectionEditsShowWhatTheyHold) {
    TThermoFrame& page = ShowPage();
    auto* start = Child<QLineEdit>("mStartEdit");
    auto* end = Child<QLineEdit>("mEndEdit");
    // The start and end edits are enabled only while the start/end box is ticked. Their default
    // texts read with the process date conventions and lie one day apart, within 1e-4 day (about 9
    // s).
    EXPECT_FALSE(start->isEnabled());
    Child<QCheckBox>("mSECheckBox")->setChecked(true);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(end->isEnabled());
    const DateConventions& conventions = ProcessDateConventions();
    const auto startTime =
        ParseDateTime(start->text(), conventions.ShortDateFormat, conventions.LongTimeFormat);
    const auto endTime =
        ParseDateTime(end->text(), conventions.ShortDateFormat, conventions.LongTimeFormat);
    ASSERT_TRUE(startTime && endTime);
    EXPECT_NEAR(*endTime - *startTime, 1.0, 1e-4);
    // 2024 is a leap year, so 29 February reads and turns the text black, while 30 February stays
    // red.
    start->setText(QStringLiteral("2024-02-30 10:00:00"));
    EXPECT_EQ(start->palette().color(QPalette::Text), QColor(Qt::red));
    start->setText(QStringLiteral("2024-02-29 10:00:00"));
    EXPECT_EQ(start->palette().color(QPalette::Text), QColor(Qt::black));

    // The key chord shows and hides the correction edits and their buttons.
    auto* edit = Child<QLineEdit>("mC2Edit");
    EXPECT_FALSE(edit->isVisibleTo(&page));
    Chord(page);
    EXPECT_TRUE(edit->isVisibleTo(&page));
    EXPECT_TRUE(Child<QPushButton>("mC5Button")->isVisibleTo(&page));
    EXPECT_TRUE(Child<QPushButton>("mClearCalButton")->isVisibleTo(&page));
    // The correction starts at "0.0" and accepts only a point as separator: "1,5" turns red and
    // "-1.5" reads.
    EXPECT_EQ(edit->text(), "0.0");
    edit->setText(QStringLiteral("1,5"));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
    edit->setText(QStringLiteral("-1.5"));
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::black));
    Chord(page);
    EXPECT_FALSE(edit->isVisibleTo(&page));
}

TEST_F(ThermoFrameTest, LiveReadingsOnceAndContinuouslyWithTheTimerPausedMeanwhile) {
    cThermoSimulator::State& s = logger_.Logger();
    // The channel types and live raw readings are set before the page is shown. One read of the
    // sensor status sets each channel's type list and writes its reading with six decimals.
    s.types = {10, 12, 0, 1, 7};
    s.live = {818, 554, 0, 1000, 2150};
    ShowPage();
    Child<QPushButton>("mReadSensorStatusButton")->click();
    WaitForPage();
    EXPECT_EQ(Child<QComboBox>("mC1Combo")->currentText(), "Type K");
    EXPECT_EQ(Child<QComboBox>("mC4Combo")->currentText(), "V ± 500mV");
    EXPECT_EQ(Child<QLineEdit>("mC5Val")->text(), "21.500000");
    EXPECT_EQ(Child<QLineEdit>("mC4Val")->text(), "0.038147");
    EXPECT_EQ(Child<QLineEdit>("mC3Val")->text(), "0.000000");

    TThermoFrame& page = *qobject_cast<TThermoFrame*>(window_->LoggerFrame(ThermoType));
    QTimer* timer = page.ContTimer();
    EXPECT_FALSE(timer->isActive());
    // Ticking the box starts the 2000 ms timer. The logger status read makes the page busy and
    // stops the timer until WaitForPage; afterwards the timer runs again and the start edit stays
    // disabled.
    Child<QCheckBox>("mContCheckBox")->setChecked(true);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 2000);
    // Another operation stops the timer for its time and restores it.
    Child<QPushButton>("mReadLoggerStatusButton")->click();
    EXPECT_TRUE(page.Busy());
    EXPECT_FALSE(timer->isActive());
    WaitForPage();
    EXPECT_TRUE(timer->isActive());
    EXPECT_FALSE(Child<QLineEdit>("mStartEdit")->isEnabled()) << "the box is not ticked";
    const std::size_t before = logger_.Commands().size();
    // Calling the timer slot directly performs one continuous reading, and unticking the box stops
    // the timer.
    page.mContTimerTimer();
    WaitForPage();
    EXPECT_EQ(logger_.Commands().size(), before + 3); // D, E, H
    Child<QCheckBox>("mContCheckBox")->setChecked(false);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(ThermoFrameTest, CalibrationUsesTheChosenTypeAndTheCorrection) {
    cThermoSimulator::State& s = logger_.Logger();
    // The chord is needed first, since the correction edit and its button are hidden until then.
    // Channel 2 writes to calibration[1], as the logger's array counts from zero. After the
    // button, both type lists still show index 7.
    s.types = {7, 7, 7, 7, 7};
    s.live = {2000, 2150, 0, 0, 0};
    TThermoFrame& page = ShowPage();
    Chord(page);
    Child<QComboBox>("mC2Combo")->setCurrentIndex(7);
    Child<QLineEdit>("mC2Edit")->setText(QStringLiteral("20.0"));
    Child<QPushButton>("mC2Button")->click();
    WaitForPage();
    // 21.50 measured, 20 wanted: 150 hundredths of a degree.
    EXPECT_EQ(logger_.Logger().calibration[1], 150);
    EXPECT_EQ(Child<QComboBox>("mC2Combo")->currentIndex(), 7);
    EXPECT_EQ(Child<QComboBox>("mC1Combo")->currentIndex(), 7);
}

TEST_F(ThermoFrameTest, StatusAndReadOut) {
    // The status read sets the interval to 2 with unit index 2 from the simulated interval code,
    // and the memo lists the reference voltage.
    logger_.Logger().intervalCode = 1920;
    TThermoFrame& page = ShowPage();
    Child<QPushButton>("mReadLoggerStatusButton")->click();
    WaitForPage();
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "2");
    EXPECT_EQ(Child<QComboBox>("mIntervalUnitsComboBox")->currentIndex(), 2);
    EXPECT_TRUE(page.Memo()->toPlainText().contains("VRef: 2.5"));

    // Reading data appends one row per stored sample, three here, after the rows already present.
    // Posted events are delivered before the document is read, and the fifth channel's last
    // sample, 2102, arrives as 21.02. The delete question is asked exactly once.
    const int rowsBefore = window_->Document().GetRowCount();
    window_->mReadDataExecute();
    WaitForPage();
    QCoreApplication::sendPostedEvents();
    const cFile& document = window_->Document();
    ASSERT_EQ(document.GetRowCount(), rowsBefore + 3) << page.Memo()->toPlainText().toStdString();
    EXPECT_DOUBLE_EQ(document.GetValue(4, rowsBefore + 2), 21.02);
    EXPECT_EQ(questions_, QStringList({"Data logger delete"}));
}

// A recording cut short or without its end line adds nothing to the window's
// document, and nothing is offered for erasing.
TEST_F(ThermoFrameTest, AFaultyRecordingLeavesTheDocument) {
    using Misbehave = void (*)(cThermoSimulator&);
    // Each case sets one fault, opens a fresh window and reads out. The row count stays the same,
    // no delete question is asked, and the memo mentions ".raw". The fault is cleared at the end
    // of each pass so the next case runs with only its own fault.
    for (const Misbehave misbehave : {
             Misbehave([](cThermoSimulator& l) { l.Misbehave().cutStreamAfter = 20; }),
             Misbehave([](cThermoSimulator& l) { l.Misbehave().noEndLine = true; }),
         }) {
        misbehave(logger_);
        TThermoFrame& page = ShowPage();
        const int rowsBefore = window_->Document().GetRowCount();
        window_->mReadDataExecute();
        WaitForPage();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(window_->Document().GetRowCount(), rowsBefore)
            << page.Memo()->toPlainText().toStdString();
        EXPECT_TRUE(questions_.isEmpty());
        EXPECT_TRUE(page.Memo()->toPlainText().contains(".raw"))
            << page.Memo()->toPlainText().toStdString();
        logger_.Misbehave() = {};
    }
}
