// The WD page in its main window, as a user meets it: captions in both
// languages, the port list without "USB", status and read-out, and the
// calibration tab: set-ups shown and edited, the active set-up, templates,
// the logger's area read and written, the copy buttons and the timer of the
// actual values.
#include "app/TMainForm.h"
#include "app/cWindowList.h"
#include "document/cFile.h"
#include "loggers/LoggerFixtures.h"
#include "loggers/WDFixtures.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/wd/TWDFrame.h"
#include "loggers/wd/cWDCalibration.h"
#include "settings/cAppSettings.h"
#include "sim/wd/cWDSimulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Serves both as the index of the WD page among the logger frames and as the LoggerType setting,
// so the two uses must agree.
constexpr int WDType = 6;

// Builds its own settings, simulator and devices, with hooks that stand in for port listing,
// questions and file choice.
class WDFrameTest : public ::testing::Test {
protected:
    // Settings read data from the source tree and write to the temporary folder. Language 1 gives
    // English captions, and COM12 is the preselected port.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = std::make_unique<cAppSettings>(
            cAppSettings::Paths{QStringLiteral(REVODE_SOURCE_DIR "/data"), dir_.path(), QString()});
        settings_->Language = 1;
        settings_->LoggerType = WDType;
        settings_->CommPortName = QStringLiteral("COM12");
        SetSettings(settings_.get());
        cWDSimulator::Block block;
        block.time = wdtest::Seconds(19797, 12);
        // One block with two readings, which the read-out test later expects as two new rows.
        block.readings = {{wdtest::RawOfVoltage(0.004096), 0, 0, 0, 100},
                          {wdtest::RawOfVoltage(0.012209), 0, 0, 0, 100}};
        logger_.Logger().blocks = {block};
        // Ports are simulated over logger_ and ticks_, and the USB side is empty, so the serial
        // path is the only one the page can use.
        devices_ =
            std::make_unique<cLoggerDevices>(std::make_unique<cSimulatedPorts>(logger_, ticks_),
                                             std::make_unique<cEmptyUsb>(), ticks_);
        cLoggerDevices::SetShared(devices_.get());
        // An empty device list leaves the port combo with only the ports it lists itself.
        TPortComboBox::SetDeviceList([] { return std::vector<TPortComboBox::Device>{}; });
        // Records each question's title and answers yes, so operations that ask for confirmation
        // go ahead without a dialog.
        TLoggerFrame::SetQuestion([this](QWidget*, const QString& title, const QString&, bool) {
            questions_ << title;
            return true;
        });
    }
    // Each document is marked saved so closing its window asks nothing.
    void TearDown() override {
        for (TMainForm* window : cWindowList::Windows()) {
            window->Document().Saved = true;
            window->close();
        }
        window_.reset();
        // Lets events queued by the closing windows run while the devices and settings still
        // exist.
        QCoreApplication::processEvents();
        // Every hook and shared pointer set in SetUp is cleared, so a later test cannot reach
        // objects destroyed with this fixture.
        TLoggerFrame::SetQuestion({});
        TWDFrame::SetFileChooser({});
        TPortComboBox::SetDeviceList({});
        cLoggerDevices::SetShared(nullptr);
        SetSettings(nullptr);
    }

    // A new main window is made on each call. EXPECT is used because an ASSERT_ macro cannot
    // appear in a function that returns a value.
    TWDFrame& ShowPage() {
        window_ = std::make_unique<TMainForm>();
        window_->show();
        auto* page = qobject_cast<TWDFrame*>(window_->LoggerFrame(WDType));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Searches only inside the WD frame, so same-named widgets on other pages are not found.
    template <typename T> T* Child(const char* name) {
        return window_->LoggerFrame(WDType)->findChild<T*>(QString::fromLatin1(name));
    }
    // Waits for the running operation, then processes events so queued results reach the widgets
    // before they are checked.
    void WaitForPage() {
        window_->LoggerFrame(WDType)->WaitForOperation();
        QCoreApplication::processEvents();
    }
    // A missing item reads as an empty string, which matches how empty points are shown.
    QString Cell(const char* grid, int row, int column) {
        QTableWidgetItem* item = Child<QTableWidget>(grid)->item(row, column);
        return item ? item->text() : QString();
    }
    // setText fires the grid's change handling; processing events lets any queued re-display run
    // before the cell is read.
    void Edit(const char* grid, int row, int column, const QString& text) {
        Child<QTableWidget>(grid)->item(row, column)->setText(text);
        QCoreApplication::processEvents();
    }

    // Declared before settings_, which takes its path in SetUp.
    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    // logger_ and ticks_ are declared before devices_, which refers to them, so they outlive it.
    cWDSimulator logger_;
    cVirtualTicks ticks_;
    std::unique_ptr<cLoggerDevices> devices_;
    std::unique_ptr<TMainForm> window_;
    QStringList questions_;
};

} // namespace

TEST_F(WDFrameTest, CaptionsListsAndPorts) {
    ShowPage();
    // Languages 1 and 2 share the English captions, so only German is checked apart.
    for (int language : {0, 1, 2}) {
        window_->SetLanguage(language);
        const bool german = language == 0;
        EXPECT_EQ(Child<QTabWidget>("mPageControl")->tabText(1),
                  german ? "Kalibrierung" : "Calibration");
        EXPECT_EQ(Child<QPushButton>("mReadLoggerDatasButton")->text(),
                  german ? "Daten auslesen" : "Read datas");
        EXPECT_EQ(Child<QComboBox>("mModeComboBox")->itemText(0),
                  german ? "Stop bei Speicherende" : "Stop if memory full");
        EXPECT_EQ(Child<QComboBox>("mIntMode1Combo")->itemText(5), german ? "Steigung" : "Slope");
        EXPECT_EQ(Child<QComboBox>("mIntMode3Combo")->itemText(2),
                  german ? "B-Spline interpolation" : "Spline interpolation");
        EXPECT_EQ(Child<QTableWidget>("mSetup2Grid")->horizontalHeaderItem(2)->text(),
                  german ? "CJC Ist" : "CJC Act");
    }
    // The first port is COM1, there is no "USB" entry, and COM12 comes from the settings.
    auto* ports = Child<TPortComboBox>("mCommPortComboBox");
    EXPECT_EQ(ports->itemText(0), "COM1");
    EXPECT_EQ(ports->findText(QStringLiteral("USB")), -1);
    EXPECT_EQ(ports->currentText(), "COM12");
    auto* intervals = Child<QComboBox>("mIntervalComboBox");
    // Twenty-three intervals, with the first as the default.
    EXPECT_EQ(intervals->count(), 23);
    EXPECT_EQ(intervals->currentText(), "1 sec (every second)");
}

TEST_F(WDFrameTest, StatusFillsTheSettingsAndReadOutAddsRows) {
    logger_.Logger().intervalCode = 9600; // 5 min
    logger_.Logger().mode = 1;
    // A start time is set, so the status should enable the start date.
    logger_.Logger().start = wdtest::Seconds(19797, 8);
    TWDFrame& page = ShowPage();
    Child<QPushButton>("mReadLoggerStatusButton")->click();
    WaitForPage();
    // The status copies the logger's interval, mode and start into the controls.
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "5 min");
    EXPECT_EQ(Child<QComboBox>("mModeComboBox")->currentIndex(), 1);
    EXPECT_TRUE(Child<QCheckBox>("mSECheckBox")->isChecked());
    // The date edit follows the SE box; it is disabled when the box is not ticked.
    EXPECT_TRUE(Child<QDateEdit>("mStartDate")->isEnabled());
    EXPECT_EQ(Child<QDateEdit>("mStartDate")->date(), QDate(2024, 3, 15));
    EXPECT_TRUE(page.Memo()->toPlainText().contains("Batt: 3.600 Volt"));

    const int rowsBefore = window_->Document().GetRowCount();
    window_->mReadDataExecute();
    WaitForPage();
    // Sends the events still posted, so the rows they add are in the document before it is
    // counted.
    QCoreApplication::sendPostedEvents();
    const cFile& document = window_->Document();
    ASSERT_EQ(document.GetRowCount(), rowsBefore + 2) << page.Memo()->toPlainText().toStdString();
    // The second new row's first column is checked within 0.02.
    EXPECT_NEAR(document.GetValue(0, rowsBefore + 1), 300.0, 0.02);
    // Neither the status nor the read-out asked a question.
    EXPECT_TRUE(questions_.isEmpty());
}

TEST_F(WDFrameTest, CalibrationTabShowsAndEditsTheSetUps) {
    ShowPage();
    Child<QTabWidget>("mPageControl")->setCurrentIndex(1);
    QWidget* sheet = Child<QWidget>("mCalSheet");
    auto* tabs = Child<QTabBar>("mTabControl");
    // Tab 4 shows a single set-up without an active box, and tab 5 hides the actual column.
    ASSERT_EQ(tabs->count(), 6);
    // Empty points show empty cells; the three set-ups of a channel and the
    // single one of CJC without an active box.
    EXPECT_EQ(Cell("mSetup1Grid", 0, 0), "");
    EXPECT_TRUE(Child<QGroupBox>("mCal3Group")->isVisibleTo(sheet));
    tabs->setCurrentIndex(4);
    EXPECT_FALSE(Child<QGroupBox>("mCal2Group")->isVisibleTo(sheet));
    EXPECT_FALSE(Child<QCheckBox>("mActive1CB")->isVisibleTo(sheet));
    // VREF: four decimals, and no actual value to copy.
    tabs->setCurrentIndex(5);
    Edit("mSetup1Grid", 0, 0, QStringLiteral("1.23456"));
    // Stored in thousandths after adding 0.0005: 1.23456 + 0.0005 = 1.23506 becomes 1235, shown
    // with four decimals as 1.2350.
    EXPECT_EQ(Cell("mSetup1Grid", 0, 0), "1.2350");
    // The actual column is hidden only while tab 5 is shown.
    EXPECT_TRUE(Child<QTableWidget>("mSetup1Grid")->isColumnHidden(3));
    tabs->setCurrentIndex(1);
    EXPECT_FALSE(Child<QTableWidget>("mSetup1Grid")->isColumnHidden(3));

    // A value is stored in thousandths after adding 0.0005; the point's
    // other cells start at 0.
    Edit("mSetup2Grid", 3, 0, QStringLiteral("100.1234"));
    EXPECT_EQ(Cell("mSetup2Grid", 3, 0), "100.123");
    EXPECT_EQ(Cell("mSetup2Grid", 3, 1), "0.000");
    Edit("mSetup2Grid", 3, 2, QStringLiteral("21.456"));
    // The CJC column shows two decimals. 21.456 is kept as 2146, as the template check below
    // confirms.
    EXPECT_EQ(Cell("mSetup2Grid", 3, 2), "21.46");
    // Not a number, out of range, or empty: the image keeps its value.
    for (const char* text : {"abc", "801", ""}) {
        // "801" is out of range, and an empty text is refused like "abc".
        Edit("mSetup2Grid", 3, 0, QString::fromLatin1(text));
        EXPECT_EQ(Cell("mSetup2Grid", 3, 0), "100.123") << text;
    }
    Child<QComboBox>("mIntMode2Combo")->setCurrentIndex(4);
    // setCurrentIndex does not emit activated, so the test emits it to store the mode.
    emit Child<QComboBox>("mIntMode2Combo")->activated(4);
    Child<QCheckBox>("mActive2CB")->click();
    EXPECT_FALSE(Child<QCheckBox>("mActive1CB")->isChecked());

    // Saved as a template: the header, the set-up in use and the point at
    // their places.
    const QString path = dir_.filePath(QStringLiteral("lab.wdc"));
    // Checks that the page asks for a file to save under the template filter, and answers with
    // path.
    TWDFrame::SetFileChooser([path](QWidget*, bool save, const QString& filter) {
        EXPECT_TRUE(save);
        EXPECT_EQ(filter, "Zodiv calibration template (*.wdc)");
        return path;
    });
    Child<QPushButton>("mSaveAsTemplate")->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The template is 872 bytes and starts with a seven-byte header that ends in a zero byte.
    ASSERT_EQ(bytes.size(), 872);
    EXPECT_EQ(bytes.left(7), QByteArray("VOREV4\0", 7));
    EXPECT_EQ(bytes.at(9), 1); // channel 2 uses set-up 2
    const wd::CalibrationSetup setup =
        wd::cWDCalibration::FromBytes(bytes)->Setup(wd::cWDCalibration::SlotOf(1, 1));
    EXPECT_EQ(setup.mode, 4);
    // The stored values are the 100123 thousandths and 2146 worked out above.
    EXPECT_EQ(setup.nominal[3], 100123);
    EXPECT_EQ(setup.coldJunction[3], 2146);
}

TEST_F(WDFrameTest, LoggerAreaTemplatesAndTheCopyButtons) {
    ShowPage();
    // A template with one point on channel 1, set-up 1.
    wd::cWDCalibration calibration;
    wd::CalibrationSetup setup;
    setup.mode = 1;
    // EmptyPoint marks unused points, so only point 0 carries values: nominal 10.000 and actual
    // 10.500.
    setup.nominal = {10000,          wd::EmptyPoint, wd::EmptyPoint,
                     wd::EmptyPoint, wd::EmptyPoint, wd::EmptyPoint};
    setup.actual = {10500, 0, 0, 0, 0, 0};
    calibration.SetSetup(0, setup);
    const QString path = dir_.filePath(QStringLiteral("in.wdc"));
    // The template is written directly, without the page.
    ASSERT_EQ(wd::SaveTemplate(path, calibration), wd::TemplateResult::Done);
    TWDFrame::SetFileChooser([path](QWidget*, bool, const QString&) { return path; });
    Child<QPushButton>("mOpenTemplate")->click();
    EXPECT_EQ(Cell("mSetup1Grid", 0, 1), "10.500");

    // Written to the logger, read back.
    Child<QPushButton>("mWriteCalSettingsButton")->click();
    WaitForPage();
    EXPECT_EQ(logger_.Logger().area[18 + 1], 0x10); // 10000 = 0x2710
    EXPECT_EQ(logger_.Logger().area[0], 'H');
    // The byte replaced is the low byte of the stored actual value. 10500 is 0x2904; with its low
    // byte set to 0x44 it becomes 0x2944, or 10564, shown as 10.564.
    logger_.Logger().area[18 + 25] = 0x44; // the actual value changes in the logger
    Child<QPushButton>("mReadCalSettingsButton")->click();
    WaitForPage();
    EXPECT_EQ(Cell("mSetup1Grid", 0, 1),
              QString::number(((10500 & ~0xFF) | 0x44) / 1000.0, 'f', 3));

    // The copy buttons take the last actual values.
    logger_.Logger().live = {wdtest::RawOfVoltage(0.004096), 0, 0, 0, 100};
    // There are no actual values yet, so the button copies nothing and the cell stays empty.
    Child<QToolButton>("mCopy11")->click(); // no actual values yet: nothing
    EXPECT_EQ(Cell("mSetup1Grid", 1, 0), "");
    Child<QPushButton>("mReadActualButton")->click();
    WaitForPage();
    // The value grid shows this reading with seven decimals.
    EXPECT_EQ(Child<QTableWidget>("mValueGrid")->item(0, 4)->text(), "0.0000000");
    Child<QToolButton>("mCopy11")->click();
    // The copy fills point 2 with a nominal starting 99.99 and a CJC value of 0.00.
    EXPECT_EQ(Cell("mSetup1Grid", 1, 1).left(5), "99.99");
    EXPECT_EQ(Cell("mSetup1Grid", 1, 2), "0.00");
}

TEST_F(WDFrameTest, ActualValuesTimerIsPausedAroundOtherOperations) {
    TWDFrame& page = ShowPage();
    QTimer* timer = page.ContTimer();
    Child<QCheckBox>("mAutoCheckBox")->setChecked(true);
    // Ticking the auto box starts the timer with a 3000 ms interval.
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    Child<QPushButton>("mStopLoggerButton")->click();
    // The stop operation pauses the timer and restarts it once the operation is done.
    EXPECT_FALSE(timer->isActive());
    WaitForPage();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(page.Memo()->toPlainText(), "Logger stopped");
    EXPECT_FALSE(Child<QDateEdit>("mStartDate")->isEnabled()) << "the box is not ticked";
    // Calling the timer's handler directly shows which command it sends: "C", the last command the
    // logger received.
    page.mContTimerTimer();
    WaitForPage();
    EXPECT_EQ(logger_.Commands().back(), "C");
}

// Operations that count a few steps (a status read: 5) move the progress bar
// as well as those that count megabytes.
TEST_F(WDFrameTest, ProgressShowsFewStepsAndManyBytes) {
    TWDFrame& page = ShowPage();
    // Three steps of five.
    page.SetProgress(3, 5);
    // Every page has its bar in the status bar: this page's is the one moved.
    QProgressBar* bar = nullptr;
    // The bar is chosen by its maximum, 5, since other pages' bars have the same name.
    for (QProgressBar* candidate :
         window_->findChildren<QProgressBar*>(QStringLiteral("mLoggerProgress"))) {
        if (candidate->maximum() == 5)
            bar = candidate;
    }
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->value(), 3);
    // Both values exceed the int range of QProgressBar, so the bar must scale them. The 3 to 4
    // ratio must survive as 0.75 within 1e-3.
    page.SetProgress(std::int64_t(3) << 32, std::int64_t(4) << 32);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_NEAR(double(bar->value()) / bar->maximum(), 0.75, 1e-3);
}
