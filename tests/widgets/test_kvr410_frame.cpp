// The KVR410 page in its main window, as a user meets it: captions in both
// languages, the port box, the start/stop pickers, the calibration controls
// the settings show, a read-out from the simulated logger that adds rows and
// refreshes the views while the window keeps repainting.
#include "app/TMainForm.h"
#include "app/cWindowList.h"
#include "document/cFile.h"
#include "loggers/LoggerFixtures.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/kvr410/TKVR410Frame.h"
#include "settings/cAppSettings.h"
#include "sim/kvr410/cKVR410Simulator.h"
#include "views/widgets/TTableGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <gtest/gtest.h>

#include <cstring>

#include <condition_variable>
#include <mutex>

namespace {

// The simulated logger behind a gate: once the read command has arrived, the
// stream waits until the test opens the gate, so the test can look at the
// window while the read-out runs.
class cGatedLogger : public cDeviceSide {
public:
    explicit cGatedLogger(cKVR410Simulator& logger) : logger_(logger) {}
    // Only a chunk that is exactly "R\r" in one call starts the gate, and once set it stays set.
    // Every chunk is still forwarded to the simulator, so the logger itself sees the command
    // unchanged.
    void Receive(const std::uint8_t* data, std::size_t count, int baud) override {
        if (QByteArray(reinterpret_cast<const char*>(data), qsizetype(count)) == "R\r")
            streaming_ = true;
        logger_.Receive(data, count, baud);
    }
    // Before the read command, Take passes data straight through, so earlier exchanges never wait.
    // After it, each call blocks until Open or until 10 seconds pass, then takes whatever the
    // simulator holds.
    std::size_t Take(std::uint8_t* out, std::size_t max) override {
        if (streaming_) {
            std::unique_lock lock(mutex_);
            // The predicate makes the wait return at once when Open came first and ignores
            // spurious wakeups. The 10-second limit lets a test that never opens the gate go on
            // instead of hanging.
            opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; });
        }
        return logger_.Take(out, max);
    }
    std::size_t Pending() const override { return logger_.Pending(); }
    void Discard() override { logger_.Discard(); }
    // open_ is set under the same mutex the waiter holds while checking it, so a notification sent
    // between the check and the sleep cannot be lost.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    cKVR410Simulator& logger_;
    // Written in Receive and read in Take without the mutex, hence atomic.
    std::atomic<bool> streaming_{false};
    std::mutex mutex_;
    std::condition_variable opened_;
    // Guarded by mutex_; once true it stays true, so later Take calls pass straight through.
    bool open_ = false;
};

// Counts the paint events a widget receives.
class cPaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the paint event go on to the widget, so counting changes nothing
        // drawn.
        return false;
    }
};

class KVR410FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The settings read from the source tree's data folder and write into the temporary
        // folder; the third path is left empty.
        settings_ = std::make_unique<cAppSettings>(
            cAppSettings::Paths{QStringLiteral(REVODE_SOURCE_DIR "/data"), dir_.path(), QString()});
        // Language 1 gives the English captions the tests expect. LoggerType 0 matches the frame
        // index 0 that every helper below uses.
        settings_->Language = 1;
        settings_->LoggerType = 0;
        settings_->CommPortName = QStringLiteral("COM3");
        SetSettings(settings_.get());
        logger_.Logger().configuration = 20;
        // Three records; the read-out test expects three new rows, and the 502 of the third record
        // shows there as 50.2.
        logger_.Logger().records = {{200, 500, 0}, {201, 501, 1}, {202, 502, 0}};
        // Serial traffic goes through the gate to the simulator, there is no USB device, and both
        // share the virtual tick clock.
        devices_ =
            std::make_unique<cLoggerDevices>(std::make_unique<cSimulatedPorts>(gate_, ticks_),
                                             std::make_unique<cEmptyUsb>(), ticks_);
        cLoggerDevices::SetShared(devices_.get());
        // A fixed device list keeps the port box independent of the machine running the tests.
        TPortComboBox::SetDeviceList([] {
            return std::vector<TPortComboBox::Device>{{"/dev/ttyUSB0", "FT232R USB UART"}};
        });
        // Every question is recorded by title and answered No.
        TLoggerFrame::SetQuestion([this](QWidget*, const QString& title, const QString&, bool) {
            questions_ << title;
            return false;
        });
    }
    // Marking each window saved lets it close without asking. Processing events afterwards lets
    // closed windows finish before the shared devices and settings are unregistered.
    void TearDown() override {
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

    TKVR410Frame& ShowPage() {
        // Each call builds a new main window; assigning it destroys the previous one.
        window_ = std::make_unique<TMainForm>();
        window_->show();
        auto* page = qobject_cast<TKVR410Frame*>(window_->LoggerFrame(0));
        EXPECT_NE(page, nullptr);
        return *page;
    }
    template <typename T> T* Child(const char* name) {
        return window_->LoggerFrame(0)->findChild<T*>(QString::fromLatin1(name));
    }
    // Waiting for the operation is not enough: processEvents then delivers the GUI updates the
    // operation queued.
    void WaitForPage() {
        window_->LoggerFrame(0)->WaitForOperation();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    cKVR410Simulator logger_;
    // Declared after logger_, which it refers to. devices_ is declared later than gate_ and
    // ticks_, so it is destroyed before both of them.
    cGatedLogger gate_{logger_};
    cVirtualTicks ticks_;
    std::unique_ptr<cLoggerDevices> devices_;
    std::unique_ptr<TMainForm> window_;
    QStringList questions_;
};

} // namespace

TEST_F(KVR410FrameTest, CaptionsFollowTheLanguage) {
    ShowPage();
    struct Case {
        const char* control;
        const char* german;
        const char* english;
    } const cases[] = {
        {"mReadLoggerDatasButton", "Daten auslesen", "Read datas"},
        {"mSetLoggerButton", "Logger einstellen / Daten löschen", "Set logger / Delete datas"},
        {"mReadLoggerStatusButton", "Status einlesen", "Read status"},
        {"mReadSensorStatusButton", "Status der Sensoren einlesen", "Read sensor status"},
        {"mT3T4ActiveCheckBox", "ext. NTC's T3 und T4 aktiv", "ext. NTC's T3 and T4 active"},
    };
    // Languages 1 and 2 both expect the English texts; only 0 is German.
    for (int language : {0, 1, 2}) {
        window_->SetLanguage(language);
        for (const Case& c : cases) {
            auto* button = Child<QAbstractButton>(c.control);
            ASSERT_NE(button, nullptr) << c.control;
            EXPECT_EQ(button->text(), QString::fromUtf8(language == 0 ? c.german : c.english))
                << c.control << " " << language;
        }
        EXPECT_EQ(Child<QLabel>("mCommPortLabel")->text(),
                  language == 0 ? "Schnittstelle" : "Comm port");
        EXPECT_EQ(Child<QGroupBox>("mLoggerGroupBox")->title(),
                  language == 0 ? "Loggereinstellungen" : "Logger settings");
        // The unit list is in the language, and the chosen unit stays chosen.
        auto* units = Child<QComboBox>("mIntervalUnitsComboBox");
        EXPECT_EQ(units->itemText(1), language == 0 ? "Minuten" : "Minutes");
        // Index 1 survives every switch, so retranslating the unit list keeps the choice.
        EXPECT_EQ(units->currentIndex(), 1);
    }
}

TEST_F(KVR410FrameTest, PortBoxRules) {
    struct Case {
        const char* stored;
        const char* shown;
    } const cases[] = {
        {"COM5", "COM5"},
        {"COM12", "USB"}, // not offered: the first item, while COM12 still counts
        {"/dev/ttyUSB0", "/dev/ttyUSB0 — FT232R USB UART"},
        {"/dev/pts/7", "/dev/pts/7"}, // a path nobody lists is added
    };
    // Each case stores a port name and builds a new window, so the box is filled from the setting.
    for (const Case& c : cases) {
        settings_->CommPortName = QString::fromUtf8(c.stored);
        window_.reset();
        ShowPage();
        auto* box = Child<TPortComboBox>("mCommPortComboBox");
        // The system's devices are asked for once the list is shown.
        EXPECT_EQ(box->findData(QStringLiteral("/dev/ttyUSB0")) >= 0,
                  std::strcmp(c.stored, "/dev/ttyUSB0") == 0);
        box->showPopup();
        box->hidePopup();
        EXPECT_EQ(box->currentText(), QString::fromUtf8(c.shown)) << c.stored;
        // Showing the box never rewrites the stored setting, even when COM12 is displayed as
        // "USB".
        EXPECT_EQ(settings_->CommPortName, QString::fromUtf8(c.stored));
    }
    // Picking an item stores its port at once, for every page.
    auto* box = Child<TPortComboBox>("mCommPortComboBox");
    const int device = box->findData(QStringLiteral("/dev/ttyUSB0"));
    box->setCurrentIndex(device);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so the
    // signal is emitted by hand.
    emit box->activated(device);
    EXPECT_EQ(settings_->CommPortName, "/dev/ttyUSB0");
}

TEST_F(KVR410FrameTest, PickersKeepStartBeforeStop) {
    ShowPage();
    auto* startDate = Child<QDateEdit>("mStartDate");
    auto* stopDate = Child<QDateEdit>("mStopDate");
    auto* startTime = Child<QTimeEdit>("mStartTime");
    auto* stopTime = Child<QTimeEdit>("mStopTime");
    // The default stop date lies 14 days after the start.
    EXPECT_EQ(startDate->date().daysTo(stopDate->date()), 14);
    EXPECT_EQ(startTime->displayFormat(), "HH:mm' Std:Min'");
    startDate->setDate(QDate(2024, 5, 1));
    stopDate->setDate(QDate(2024, 5, 10));
    stopTime->setTime(QTime(12, 0));
    // Trace: the stop is 2024-05-10 12:00. Setting the start to 05-11 pulls it back to 05-10 and
    // its time to 12:00; then setting the stop to 05-01 pushes it forward to 05-10.
    startDate->setDate(QDate(2024, 5, 11)); // later than the stop: moves to it
    EXPECT_EQ(startDate->date(), QDate(2024, 5, 10));
    EXPECT_EQ(startTime->time(), QTime(12, 0));
    stopDate->setDate(QDate(2024, 5, 1)); // earlier than the start: moves to it
    EXPECT_EQ(stopDate->date(), QDate(2024, 5, 10));
}

TEST_F(KVR410FrameTest, SettingsShowTheCalibrationControlsAndTheKeyChordTheServiceButtons) {
    // TCalVisible shows the T1 button and HCal2Visible false hides the second F1 calibration; the
    // F1 clear button and the offset box stay hidden as well.
    settings_->TCalVisible = true;
    settings_->HCal2Visible = false;
    TKVR410Frame& page = ShowPage();
    EXPECT_TRUE(Child<QPushButton>("mT1CalButton")->isVisibleTo(&page));
    EXPECT_FALSE(Child<QPushButton>("mF1Cal2Button")->isVisibleTo(&page));
    EXPECT_FALSE(Child<QPushButton>("mF1ClearButton")->isVisibleTo(&page));
    EXPECT_EQ(Child<QPushButton>("mF1Cal1Button")->text(), "Calibrate F1 (P1)");
    EXPECT_FALSE(Child<QComboBox>("mOffsetComboBox")->isVisibleTo(&page));

    auto* reset = Child<QPushButton>("mResetLoggerButton");
    EXPECT_FALSE(reset->isVisibleTo(&page));
    // The chord is read on key release at the memo, and Ctrl+Alt+S without Shift does nothing.
    QKeyEvent withoutShift(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier | Qt::AltModifier);
    QCoreApplication::sendEvent(page.Memo(), &withoutShift);
    EXPECT_FALSE(reset->isVisibleTo(&page));
    QKeyEvent chord(QEvent::KeyRelease, Qt::Key_S,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    QCoreApplication::sendEvent(page.Memo(), &chord);
    EXPECT_TRUE(reset->isVisibleTo(&page));
    EXPECT_TRUE(Child<QPushButton>("mTestLCDButton")->isVisibleTo(&page));
}

TEST_F(KVR410FrameTest, ReadOutAddsRowsRefreshesTheViewsAndTheWindowRepaintsMeanwhile) {
    TKVR410Frame& page = ShowPage();
    const int rowsBefore = window_->Document().GetRowCount();
    cPaintCounter counter;
    // Paints of the table's viewport show whether the GUI thread is still handling events during
    // the read-out.
    window_->TableGrid()->viewport()->installEventFilter(&counter);

    window_->mReadDataExecute();
    // The read-out started and is held at the gate, so the page is busy and the read action and
    // status button are disabled.
    ASSERT_TRUE(page.Busy());
    EXPECT_FALSE(window_->Action(QStringLiteral("mReadData"))->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("mReadLoggerStatusButton")->isEnabled());
    // The logger holds its stream back: the window still repaints.
    QElapsedTimer timer;
    timer.start();
    // Up to 5 seconds of asking for repaints; two paints while still busy prove the held stream
    // does not block the GUI thread.
    while (counter.paints < 2 && timer.elapsed() < 5000) {
        window_->TableGrid()->viewport()->update();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_GE(counter.paints, 2);
    EXPECT_TRUE(page.Busy());

    // Opening the gate releases the stream. WaitForPage lets the operation finish, and
    // sendPostedEvents delivers the refresh it posted.
    gate_.Open();
    WaitForPage();
    QCoreApplication::sendPostedEvents(); // the refresh message
    EXPECT_FALSE(page.Busy());
    EXPECT_TRUE(window_->Action(QStringLiteral("mReadData"))->isEnabled());
    const cFile& document = window_->Document();
    EXPECT_EQ(document.GetRowCount(), rowsBefore + 3) << page.Memo()->toPlainText().toStdString();
    EXPECT_DOUBLE_EQ(document.GetValue(1, rowsBefore + 2), 50.2);
    // The view ends at the last new row (the bar stops at the last row).
    EXPECT_EQ(window_->RightTrackBar()->value(), document.GetRowCount() - 1);
    // The grid grew with the document and keeps four rows beyond its row count.
    EXPECT_EQ(window_->TableGrid()->GridRowCount(), document.GetRowCount() + 4);
    // The question about deleting the logger's data was asked once, and the No answer did not stop
    // the rows being added.
    EXPECT_EQ(questions_, QStringList({"Data logger delete"}));
    EXPECT_FALSE(document.Saved);
}

TEST_F(KVR410FrameTest, AFailedReadOutShowsTheReasonAndAddsNothing) {
    // No port has this name, so opening fails before any command is sent.
    settings_->CommPortName = QStringLiteral("missing");
    TKVR410Frame& page = ShowPage();
    const int rowsBefore = window_->Document().GetRowCount();
    Child<QPushButton>("mReadLoggerDatasButton")->click();
    WaitForPage();
    EXPECT_EQ(page.Memo()->toPlainText(),
              "Serial port missing could not be opened!\nno such device");
    EXPECT_EQ(window_->Document().GetRowCount(), rowsBefore);
    // The reason appears in the memo; the row count and Saved flag are as before.
    EXPECT_TRUE(window_->Document().Saved);
}
