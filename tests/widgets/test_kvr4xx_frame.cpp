// The KVR4XX page in its main window, as a user meets it: captions in the
// three languages, the device list the wake timer keeps current with the
// start/stop group of the chosen type, status, set-up and a read-out that
// adds rows, the calibration tab and the service functions behind their key
// chords. The simulated loggers sit on a simulated USB bus on a virtual
// clock, so the page's operations end at once.
#include "app/TMainForm.h"
#include "app/TStatusPanel.h"
#include "app/cWindowList.h"
#include "document/cFile.h"
#include "loggers/LoggerFixtures.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/cDeviceActivity.h"
#include "loggers/pages/kvr4xx/TKVR4XXFrame.h"
#include "settings/cAppSettings.h"
#include "sim/kvr4xx/KVR4xxRecordings.h"
#include "sim/kvr4xx/cKVR4xxSimulator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// Bus locations of the two simulated adapters. The same values look up each adapter's EEPROM and
// line state on the bus later.
constexpr std::uint32_t CellarLocation = 0x01100000;
constexpr std::uint32_t MastLocation = 0x01200000;
constexpr std::uint32_t T0 = 771768000; // 2024-06-15 12:00:00
// The fixture's member function Chord hides this name, so the helper writes ::Chord.
constexpr Qt::KeyboardModifiers Chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

class KVR4XXFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = std::make_unique<cAppSettings>(
            cAppSettings::Paths{QStringLiteral(REVODE_SOURCE_DIR "/data"), dir_.path(), QString()});
        // English captions. LoggerType 7 matches frame 7, which every helper below uses.
        settings_->Language = 1;
        settings_->LoggerType = 7;
        SetSettings(settings_.get());
        cellar_.Logger().type = QStringLiteral("KVR470");
        cellar_.Logger().name = QStringLiteral("Cellar");
        cellar_.Logger().clock = T0;
        // Memory built from LayoutB; the read-out test expects 120 rows from it.
        cellar_.Logger().memory = kvr4xxsim::LayoutB(10, T0, 10);
        mast_.Logger().type = QStringLiteral("KVRPQB");
        mast_.Logger().name = QStringLiteral("Mast");
        // devices_ takes ownership of the bus; bus_ keeps a raw pointer for plugging, unplugging
        // and inspection, valid while devices_ lives.
        auto bus = std::make_unique<cSimulatedUsbBus>(ticks_);
        bus_ = bus.get();
        ASSERT_TRUE(bus_->Plug(cellar_.Adapter(CellarLocation)));
        ASSERT_TRUE(bus_->Plug(mast_.Adapter(MastLocation)));
        // Serial traffic also reaches the cellar simulator, sharing the virtual tick clock with
        // the bus.
        devices_ = std::make_unique<cLoggerDevices>(
            std::make_unique<cSimulatedPorts>(cellar_, ticks_), std::move(bus), ticks_);
        cLoggerDevices::SetShared(devices_.get());
        TLoggerFrame::SetQuestion([this](QWidget*, const QString& title, const QString&, bool) {
            questions_ << title;
            // Questions are recorded and answered with answer_, Yes unless a test sets it to
            // false.
            return answer_;
        });
    }
    void TearDown() override {
        for (TMainForm* window : cWindowList::Windows()) {
            window->Document().Saved = true;
            window->close();
        }
        window_.reset();
        QCoreApplication::processEvents();
        TLoggerFrame::SetQuestion({});
        cLoggerDevices::SetShared(nullptr);
        SetSettings(nullptr);
    }

    TKVR4XXFrame& ShowPage() {
        window_ = std::make_unique<TMainForm>();
        window_->show();
        auto* page = qobject_cast<TKVR4XXFrame*>(window_->LoggerFrame(7));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    template <typename T> T* Child(const char* name) {
        T* child = window_->LoggerFrame(7)->findChild<T*>(QString::fromLatin1(name));
        // A missing child fails the test by name but is still returned as null, so the caller must
        // not use it.
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    bool Shown(const char* name) {
        // Visibility is judged relative to the page frame.
        return Child<QWidget>(name)->isVisibleTo(window_->LoggerFrame(7));
    }
    void Click(const char* button) {
        // The click may start an operation. Waiting for it and then processing events means its
        // results are in the controls and the simulators when Click returns.
        Child<QPushButton>(button)->click();
        window_->LoggerFrame(7)->WaitForOperation();
        QCoreApplication::processEvents();
    }
    void Chord(QWidget* target, int key) {
        // The key goes as a key release with Ctrl, Alt and Shift.
        QKeyEvent event(QEvent::KeyRelease, key, ::Chord);
        QCoreApplication::sendEvent(target, &event);
    }
    QString StatusText() const { return window_->StatusPanel()->Text(); }
    QString Cell(int row, int column) {
        // Needs an item at that cell; row 0 holds the column headers and column 0 the row names.
        return Child<QTableWidget>("mCalGrid")->item(row, column)->text();
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    cVirtualTicks ticks_;
    cKVR4xxSimulator cellar_;
    cKVR4xxSimulator mast_;
    cSimulatedUsbBus* bus_ = nullptr;
    std::unique_ptr<cLoggerDevices> devices_;
    std::unique_ptr<TMainForm> window_;
    QStringList questions_;
    bool answer_ = true;
};

} // namespace

TEST_F(KVR4XXFrameTest, CaptionsInThreeLanguages) {
    ShowPage();
    const struct {
        const char* control;
        const char* german;
        const char* english;
        const char* polish;
    } buttons[] = {
        {"mReadLoggerDatasButton", "Daten auslesen", "Read data", "Przeczytaj dane"},
        {"mReadLoggerStatusButton", "Status einlesen", "Read status", "Wczytaj stan"},
        {"mSetStartLoggerButton", "Logger einstellen/starten", "Start/set logger",
         "Ustaw/uruchom rejestrator"},
        {"mShowNBCombo", "Natürlichen Auftrieb anzeigen", "Show natural buoyancy",
         "Depresja naturalna"},
        {"mSECheckBox", "Start/Stopzeit verwenden", "Use start/stop time",
         "Uzyj czasu startu/zatrzymania"},
        {"mReadCalButton", "Einlesen", "Read", "Wczytywanie"},
        {"mCalButton", "Kalibrierung schreiben", "Write calibration", "Zapisz kalibracje?"},
        {"mClearCalButton", "Löschen", "Clear calibration", "Skasuj kalibracje?"},
    };
    for (int language : {0, 1, 2}) {
        window_->SetLanguage(language);
        // Language 0 picks German, 2 Polish, and any other English.
        const auto pick = [language](const char* german, const char* english, const char* polish) {
            return QString::fromUtf8(language == 0 ? german : language == 2 ? polish : english);
        };
        for (const auto& c : buttons)
            EXPECT_EQ(Child<QAbstractButton>(c.control)->text(),
                      pick(c.german, c.english, c.polish))
                << c.control << " " << language;
        EXPECT_EQ(Child<QLabel>("mDeviceLabel")->text(), pick("Gerät", "Device", "Rejestrator"));
        EXPECT_EQ(Child<QGroupBox>("mStartStopGroup")->title(),
                  pick("Start/Stopzeit", "Start/Stop time", "Czas startu/zatrzymania"));
        EXPECT_EQ(Child<QTabWidget>("mPageControl")->tabText(1),
                  pick("Kalibrierung", "Calibration", "Kalibracja"));
        EXPECT_EQ(Cell(0, 1), pick("Versatz", "Offset", "Przesuniecie"));
        EXPECT_EQ(Cell(0, 2), pick("Steigung", "Slope", "Wzrost"));
        EXPECT_EQ(Cell(1, 0), pick("T1", "T1", "Temperatura powietrza"));
        EXPECT_EQ(Cell(3, 0), pick("T2", "T2", ""));
        EXPECT_EQ(Cell(8, 0), pick("Luftgeschwindigkeit", "Wind speed", "Predkosc ponietrza"));
        // Set when the page is bound, not by a language switch.
        EXPECT_EQ(Child<QLabel>("mIntervalLabel")->text(), "Intervall in seconds");
        EXPECT_EQ(Child<QLabel>("mEndLabel")->text(), "E");
    }
    // Checked once, after all switches: the first tab reads "KVR" whatever the language.
    EXPECT_EQ(Child<QTabWidget>("mPageControl")->tabText(0), "KVR");
}

TEST_F(KVR4XXFrameTest, TheDeviceListFollowsTheBusAndTheTypeShowsTheStartStopGroup) {
    TKVR4XXFrame& page = ShowPage();
    auto* devices = Child<QComboBox>("mDeviceComboBox");
    // Entries are type/name in the order the adapters were plugged. The first is chosen, and its
    // KVR470 type shows the start/stop group while the calibration tab stays hidden.
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->itemText(0), "KVR470/Cellar");
    EXPECT_EQ(devices->itemText(1), "KVRPQB/Mast");
    EXPECT_EQ(devices->currentIndex(), 0);
    EXPECT_TRUE(Shown("mStartStopGroup"));
    EXPECT_FALSE(Child<QTabWidget>("mPageControl")->isTabVisible(1));
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "3");
    // Item 57 is 60, while the first device's interval reads 3.
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->itemText(57), "60");

    cKVR4xxSimulator other;
    other.Logger().type = QStringLiteral("KVR430");
    other.Logger().name = QStringLiteral("Attic");
    ASSERT_TRUE(bus_->Plug(other.Adapter(0x01300000)));
    devices->setCurrentIndex(1);
    // The rescan adds the third logger and keeps Mast chosen.
    page.mWakeTimerTimer();
    ASSERT_EQ(devices->count(), 3);
    EXPECT_EQ(devices->currentText(), "KVRPQB/Mast") << "the chosen device stays chosen";
    EXPECT_TRUE(Shown("mStartStopGroup"));

    devices->setCurrentIndex(2);
    EXPECT_FALSE(Shown("mStartStopGroup")) << "no timed start on a KVR430";
    // Changing the interval does not bring the group back for a KVR430.
    Child<QComboBox>("mIntervalComboBox")->setCurrentIndex(5);
    EXPECT_FALSE(Shown("mStartStopGroup"));

    // While an operation runs anywhere, the list is left alone.
    ASSERT_TRUE(bus_->Unplug(0x01300000));
    // Begin marks an operation as running. While it runs, the rescan keeps the three entries even
    // though one adapter is gone.
    ASSERT_TRUE(cDeviceActivity::Instance().Begin());
    page.mWakeTimerTimer();
    EXPECT_EQ(devices->count(), 3);
    cDeviceActivity::Instance().End();
    page.mWakeTimerTimer();
    // After End the rescan drops the unplugged logger, and since the chosen one vanished, the
    // first device, a KVR470, is chosen and shows the group.
    ASSERT_EQ(devices->count(), 2);
    EXPECT_EQ(devices->currentText(), "KVR470/Cellar") << "gone: the first device";
    EXPECT_TRUE(Shown("mStartStopGroup"));
}

TEST_F(KVR4XXFrameTest, StatusFillsTheControls) {
    cellar_.Logger().interval = 75;
    cellar_.Logger().start = T0 + 3600;
    cellar_.Logger().stop = T0 + 7200;
    cellar_.Logger().showBuoyancy = false;
    cellar_.Logger().language = 2;
    ShowPage();
    Click("mReadLoggerStatusButton");
    EXPECT_EQ(Child<QLineEdit>("mNameEdit")->text(), "Cellar");
    // An interval of 75 shows as "60". T0+3600 and T0+7200 show as 13:00 and 14:00, one and two
    // hours after the 12:00 of T0.
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "60");
    EXPECT_TRUE(Child<QCheckBox>("mSECheckBox")->isChecked());
    EXPECT_EQ(Child<QDateEdit>("mStartDate")->date(), QDate(2024, 6, 15));
    EXPECT_EQ(Child<QTimeEdit>("mStartTime")->time(), QTime(13, 0));
    EXPECT_EQ(Child<QTimeEdit>("mStopTime")->time(), QTime(14, 0));
    EXPECT_FALSE(Child<QCheckBox>("mShowNBCombo")->isChecked());
    EXPECT_EQ(Child<QComboBox>("mLanguageCombo")->currentIndex(), 2);
    EXPECT_TRUE(window_->LoggerFrame(7)->Memo()->toPlainText().startsWith("Version: 1.07\nTime: "));

    cellar_.Logger().interval = 2;
    // A silent logger yields the status message and leaves every control as it was, so the
    // interval still reads 60.
    cellar_.Misbehave().silent = true;
    Click("mReadLoggerStatusButton");
    EXPECT_EQ(StatusText(), "Data logger possibly not connected.");
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "60") << "nothing shown";
    cellar_.Misbehave().silent = false;
    Click("mReadLoggerStatusButton");
    // Once the logger answers again, an interval of 2 shows as 3.
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "3");
}

TEST_F(KVR4XXFrameTest, SetUpSendsTheControlsAndReportsTheLogger) {
    ShowPage();
    Child<QComboBox>("mIntervalComboBox")->setCurrentText("15");
    Child<QLineEdit>("mNameEdit")->setText("North wall");
    Child<QCheckBox>("mSECheckBox")->setChecked(true);
    Child<QDateEdit>("mStartDate")->setDate(QDate(2024, 7, 1));
    Child<QTimeEdit>("mStartTime")->setTime(QTime(8, 0));
    Child<QDateEdit>("mStopDate")->setDate(QDate(2024, 7, 2));
    Child<QTimeEdit>("mStopTime")->setTime(QTime(8, 0));
    Click("mSetStartLoggerButton");
    EXPECT_EQ(questions_, QStringList{"Data logger settings"});
    EXPECT_EQ(cellar_.Logger().interval, 15);
    EXPECT_EQ(cellar_.Logger().loggerName, "North wall");
    // 2024-07-01 08:00 to 2024-07-02 08:00 is 86400 seconds. The name also goes into the adapter's
    // EEPROM, and the line is left at 250000 baud.
    EXPECT_EQ(cellar_.Logger().stop - cellar_.Logger().start, 86400u);
    EXPECT_EQ(bus_->Eeprom(CellarLocation).description, "North wall");
    EXPECT_EQ(StatusText(), "Data logger programmed!");
    EXPECT_EQ(bus_->Line(CellarLocation).baud, 250000);

    // Answering No to the settings question sends nothing, so the logger keeps its interval of 10.
    answer_ = false;
    questions_.clear();
    cellar_.Logger().interval = 10;
    Click("mSetStartLoggerButton");
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_EQ(cellar_.Logger().interval, 10) << "No: nothing sent";
}

TEST_F(KVR4XXFrameTest, ReadOutAppendsRowsAndResetsItsBar) {
    TKVR4XXFrame& page = ShowPage();
    const int rowsBefore = window_->Document().GetRowCount();
    window_->mReadDataExecute();
    page.WaitForOperation();
    QCoreApplication::sendPostedEvents();
    const cFile& document = window_->Document();
    // The posted refresh is delivered first. A failed count prints the memo, which holds the
    // page's log.
    ASSERT_EQ(document.GetRowCount(), rowsBefore + 120) << page.Memo()->toPlainText().toStdString();
    EXPECT_EQ(document.LoggerType(), 7);
    EXPECT_EQ(StatusText(), "Data received!");
    // A finished read-out sets the progress bar back to 0.
    EXPECT_EQ(Child<QProgressBar>("mLogProg")->value(), 0);
    Click("mReadLoggerDatasButton");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(document.GetRowCount(), rowsBefore + 240) << "a second read-out follows the first";

    // With 20 identical bytes as memory, the read-out reports no data and the row count stays at
    // its earlier value.
    cellar_.Logger().memory = QByteArray(20, 0x7F);
    Click("mReadLoggerDatasButton");
    EXPECT_EQ(StatusText(), "No data received!");
    EXPECT_EQ(document.GetRowCount(), rowsBefore + 240);
}

TEST_F(KVR4XXFrameTest, CalibrationTabBehindItsChordWithTheCellCheck) {
    TKVR4XXFrame& page = ShowPage();
    auto* tabs = Child<QTabWidget>("mPageControl");
    // Ctrl+Alt+Shift+X and Ctrl+Alt+K without Shift leave the tab hidden; only the C chord shows
    // it.
    Chord(page.Memo(), Qt::Key_X);
    EXPECT_FALSE(tabs->isTabVisible(1));
    QKeyEvent withoutShift(QEvent::KeyRelease, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::sendEvent(page.Memo(), &withoutShift);
    EXPECT_FALSE(tabs->isTabVisible(1));
    Chord(page.Memo(), Qt::Key_C);
    EXPECT_TRUE(tabs->isTabVisible(1));
    // Without a service code in the settings, the service panel stays hidden.
    EXPECT_TRUE(Child<QWidget>("mSPPanel")->isHidden()) << "only with the service code";
    EXPECT_EQ(Cell(1, 0), "T1");
    EXPECT_EQ(Cell(3, 0), "");
    EXPECT_EQ(Cell(7, 0), "Air pressure");

    cellar_.Logger().calibration[2] = -0.5f;
    cellar_.Logger().calibration[3] = 1.0123f;
    Click("mReadCalButton");
    // Row r shows calibration values 2(r-1) as offset and 2(r-1)+1 as slope, with five decimals.
    // Row 2 thus holds [2] = -0.5 as "-0.50000" and [3] as "1.01230"; row 1 offset is [0], and row
    // 8 slope is [15].
    EXPECT_EQ(Cell(2, 1), "-0.50000");
    EXPECT_EQ(Cell(2, 2), "1.01230");

    auto* grid = Child<QTableWidget>("mCalGrid");
    // Each edit is checked at once. A non-number disables the write button and sets the status,
    // and a valid number enables it again and clears the status.
    grid->item(1, 1)->setText("abc");
    EXPECT_FALSE(Child<QPushButton>("mCalButton")->isEnabled());
    EXPECT_EQ(StatusText(), "Please enter a valid number");
    grid->item(1, 1)->setText("0.25");
    EXPECT_TRUE(Child<QPushButton>("mCalButton")->isEnabled());
    EXPECT_EQ(StatusText(), "");
    Click("mCalButton");
    EXPECT_EQ(cellar_.Logger().calibration[0], 0.25f);
    // The write sends row 1's new offset as [0] and leaves [3] as it was read.
    EXPECT_EQ(cellar_.Logger().calibration[3], 1.0123f);

    grid->item(8, 2)->setText("x");
    Click("mReadLoggerStatusButton");
    // The wrong entry in row 8 survives the status read, and so does the disabled button.
    EXPECT_FALSE(Child<QPushButton>("mCalButton")->isEnabled())
        << "an operation leaves a wrong entry's button disabled";
    Click("mClearCalButton");
    // Clearing resets every offset to 0 and every slope to 1, in the grid and on the logger.
    EXPECT_EQ(Cell(8, 2), "1");
    EXPECT_EQ(Cell(2, 1), "0");
    EXPECT_EQ(cellar_.Logger().calibration[2], 0.0f);
    EXPECT_EQ(cellar_.Logger().calibration[15], 1.0f);
}

TEST_F(KVR4XXFrameTest, ClimateStationRowsOpenOnlyWithTheRowChord) {
    TKVR4XXFrame& page = ShowPage();
    auto* grid = Child<QTableWidget>("mCalGrid");
    Chord(page.Memo(), Qt::Key_K);
    // On a KVR470 the K chord leaves every row editable.
    EXPECT_TRUE(grid->item(5, 1)->flags() & Qt::ItemIsEditable) << "a KVR470: every row";
    Child<QComboBox>("mDeviceComboBox")->setCurrentIndex(1);
    // Choosing the KVRPQB makes rows 5 and 6 unselectable while row 4 stays editable.
    EXPECT_FALSE(grid->item(5, 1)->flags() & Qt::ItemIsSelectable);
    EXPECT_FALSE(grid->item(6, 2)->flags() & Qt::ItemIsSelectable);
    EXPECT_TRUE(grid->item(4, 1)->flags() & Qt::ItemIsEditable);
    // The R chord, sent here to the help memo, renames rows 5 and 6, unlocks them, and fills the
    // help text.
    Chord(Child<QPlainTextEdit>("mHelpMemo"), Qt::Key_R);
    EXPECT_EQ(Cell(5, 0), "VBH/___");
    EXPECT_EQ(Cell(6, 0), "NBA/WSM");
    EXPECT_EQ(Cell(3, 0), "");
    EXPECT_TRUE(grid->item(5, 1)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(Child<QPlainTextEdit>("mHelpMemo")
                    ->toPlainText()
                    .startsWith("Steps for calibration:\nSingle point calibration\n"));
}

TEST_F(KVR4XXFrameTest, ServiceBlockBaudOverrideAndDeviceLanguage) {
    // A service code in the settings lets the K chord show the service panel. 62500 is the stored
    // data rate the baud box shows later.
    settings_->KVR4xxKey = QStringLiteral("k7m2pq9x");
    settings_->DataRate = 62500;
    TKVR4XXFrame& page = ShowPage();
    Chord(page.Memo(), Qt::Key_K);
    ASSERT_FALSE(Child<QWidget>("mSPPanel")->isHidden());
    Child<QLineEdit>("mSerialEdit")->setText("SN4711");
    Child<QLineEdit>("mContrastEdit")->setText("300"); // its low byte is sent
    Click("mProgButton");
    EXPECT_EQ(cellar_.Logger().serviceSerial, "SN4711");
    EXPECT_EQ(cellar_.Logger().referenceVoltage, 2.2f);
    // 300 does not fit a byte; 300 & 0xFF sends 44.
    EXPECT_EQ(cellar_.Logger().contrast, 300 & 0xFF);
    Child<QLineEdit>("mVREFEdit")->setText("2,x");
    cellar_.Logger().serviceSerial.clear();
    // "2,x" is not a number, so programming stops with no message and the serial stays empty.
    Click("mProgButton");
    EXPECT_TRUE(cellar_.Logger().serviceSerial.isEmpty()) << "a wrong number stops it silently";

    EXPECT_FALSE(Shown("mBRCombo"));
    Chord(page.Memo(), Qt::Key_B);
    ASSERT_TRUE(Shown("mBRCombo"));
    EXPECT_TRUE(Shown("mBRCheck"));
    // The box shows the stored rate of 62500 as 62.5 kBit/s. Choosing index 1 stores 1500000 in
    // the settings at once, and the check turns on UseDataRate.
    EXPECT_EQ(Child<QComboBox>("mBRCombo")->currentText(), "BR: 62.5 kBit/s");
    Child<QComboBox>("mBRCombo")->setCurrentIndex(1);
    EXPECT_EQ(settings_->DataRate, 1500000);
    Child<QCheckBox>("mBRCheck")->click();
    EXPECT_TRUE(settings_->UseDataRate);
    Click("mReadLoggerStatusButton");
    // The next status read opens the line at 1500000 baud, where the KVR470 does not answer.
    EXPECT_EQ(bus_->Line(CellarLocation).baud, 1500000);
    EXPECT_EQ(StatusText(), "Data logger possibly not connected.")
        << "a KVR470 at another rate hears nothing";
    // The D chord hides the baud controls again; the L chord switches the language box on and off.
    Chord(page.Memo(), Qt::Key_D);
    EXPECT_FALSE(Shown("mBRCombo"));

    EXPECT_FALSE(Shown("mLanguageCombo"));
    Chord(page.Memo(), Qt::Key_L);
    EXPECT_TRUE(Shown("mLanguageCombo"));
    Chord(page.Memo(), Qt::Key_L);
    EXPECT_FALSE(Shown("mLanguageCombo"));
}
