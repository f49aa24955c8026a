// The KVR420, HGX57S, Duzaz and P318 pages in their main window, as a user
// meets them: captions in both languages, which controls each page shows,
// the key chords, read-outs from the simulated loggers, the Duzaz page's
// checked calibration edits and timed reading, the main window's Read data
// per logger type, and a P318 page that starts no device operation.
#include "app/TMainForm.h"
#include "app/TStatusPanel.h"
#include "app/cWindowList.h"
#include "document/cFile.h"
#include "loggers/LoggerFixtures.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/cDeviceActivity.h"
#include "loggers/pages/duzaz/TDuzazFrame.h"
#include "settings/cAppSettings.h"
#include "sim/duzaz/cDuzazSimulator.h"
#include "sim/hgx57s/cHGX57SSimulator.h"
#include "sim/kvr420/cKVR420Simulator.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// These values go into settings LoggerType and select the page through LoggerFrame.
enum LoggerType { P318 = 1, KVR420 = 2, HGX57S = 3, Duzaz = 4 };

// The logger at the end of the line: whichever the test put there; counts
// what the computer sent.
class cSwitchedDevice : public cDeviceSide {
public:
    // With no device, bytes sent are still counted but dropped, and the line has nothing to read.
    void Use(cDeviceSide* device) { device_ = device; }
    // The count comes before forwarding, so Received also counts bytes sent while no logger is
    // attached.
    void Receive(const std::uint8_t* data, std::size_t count, int baud) override {
        received_ += count;
        if (device_)
            device_->Receive(data, count, baud);
    }
    std::size_t Take(std::uint8_t* out, std::size_t max) override {
        return device_ ? device_->Take(out, max) : 0;
    }
    std::size_t Pending() const override { return device_ ? device_->Pending() : 0; }
    void Discard() override {
        if (device_)
            device_->Discard();
    }
    std::size_t Received() const { return received_; }

private:
    cDeviceSide* device_ = nullptr;
    std::atomic<std::size_t> received_{0};
};

// Pages talk to simulated ports over line_ on port COM3, on a virtual clock. The USB and port
// device lists are empty. Every question is recorded by title and answered "no".
class FamilyPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = std::make_unique<cAppSettings>(
            cAppSettings::Paths{QStringLiteral(REVODE_SOURCE_DIR "/data"), dir_.path(), QString()});
        settings_->Language = 1;
        settings_->CommPortName = QStringLiteral("COM3");
        SetSettings(settings_.get());
        devices_ =
            std::make_unique<cLoggerDevices>(std::make_unique<cSimulatedPorts>(line_, ticks_),
                                             std::make_unique<cEmptyUsb>(), ticks_);
        cLoggerDevices::SetShared(devices_.get());
        TPortComboBox::SetDeviceList([] { return std::vector<TPortComboBox::Device>{}; });
        TLoggerFrame::SetQuestion([this](QWidget*, const QString& title, const QString&, bool) {
            questions_ << title;
            return false;
        });
    }
    // Each open window is marked saved so closing it asks nothing. The event loop runs once before
    // the shared hooks and settings are reset.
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

    // LoggerType is set before the window is built. Replacing window_ destroys the previous
    // window.
    TLoggerFrame& ShowPage(int loggerType) {
        settings_->LoggerType = loggerType;
        type_ = loggerType;
        window_ = std::make_unique<TMainForm>();
        window_->show();
        return *window_->LoggerFrame(loggerType);
    }
    template <typename T> T* Child(const char* name) {
        return window_->LoggerFrame(type_)->findChild<T*>(QString::fromLatin1(name));
    }
    // A control that is not found counts as hidden. isVisibleTo is measured against the page
    // itself.
    bool Shown(const char* name) {
        QWidget* widget = Child<QWidget>(name);
        return widget && widget->isVisibleTo(window_->LoggerFrame(type_));
    }
    void WaitForPage() {
        window_->LoggerFrame(type_)->WaitForOperation();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    QString StatusText() {
        return window_->findChild<TStatusPanel*>(QStringLiteral("mStatusPanel"))->Text();
    }
    static QColor TextColour(QWidget* widget) { return widget->palette().color(QPalette::Text); }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    cSwitchedDevice line_;
    cVirtualTicks ticks_;
    std::unique_ptr<cLoggerDevices> devices_;
    std::unique_ptr<TMainForm> window_;
    int type_ = 0;
    QStringList questions_;
};

// Gives the caption of a button, label or group box, and "?" for any other widget, so a wrong kind
// of control fails the comparison.
QString TextOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    return QStringLiteral("?");
}

} // namespace

// Every page is shown in languages 0, 1 and 2. Language 0 expects the German caption and both
// others the English one. Some captions are the same in both.
TEST_F(FamilyPagesTest, CaptionsFollowTheLanguage) {
    const struct {
        int type;
        const char* control;
        const char* german;
        const char* english;
    } cases[] = {
        {KVR420, "mT1F1GroupBox", "T1 / F1 intern", "T1 / F1 internal"},
        {KVR420, "mT2GroupBox", "T2 extern", "T2 external"},
        {KVR420, "mDisplayValuesCheckBox", "Meßwerte im Display anzeigen",
         "Show values in display"},
        {KVR420, "mT2CalButton", "T2 kalibrieren", "Calibrate T2"},
        {HGX57S, "mSetLoggerButton", "Logger einstellen / Daten löschen",
         "Set logger / Delete datas"},
        {HGX57S, "mIntervalLabel", "Meßintervall", "Interval"},
        {Duzaz, "mLoggerGroupBox", "Loggereinstellungen", "Loggereinstellungen"},
        {Duzaz, "mValueGroupBox", "Momentanwerte/Kalibrierung", "Actual values / calibration"},
        {Duzaz, "mContinuousCheck", "kontinuierlich einlesen", "read continuously"},
        {Duzaz, "mCalButton4", "Kalibrieren", "Calibrate"},
        {Duzaz, "Label3", "Ch3", "Ch3"},
        {P318, "mSetLoggerButton", "Logger einstellen", "Set logger"},
        {P318, "mChannelGroupBox", "Kanaleinstellungen", "Channel settings"},
        {P318, "mOffsetLabel", "Kanalversatz", "Kanalversatz"},
        {P318, "mTestLCDButton", "Test LCD", "Test LCD"},
    };
    for (int type : {KVR420, HGX57S, Duzaz, P318}) {
        ShowPage(type);
        for (int language : {0, 1, 2}) {
            window_->SetLanguage(language);
            for (const auto& c : cases) {
                if (c.type != type)
                    continue;
                QWidget* widget = Child<QWidget>(c.control);
                ASSERT_NE(widget, nullptr) << c.control;
                EXPECT_EQ(TextOf(widget), QString::fromUtf8(language == 0 ? c.german : c.english))
                    << c.control << " " << language;
            }
        }
    }
    // The channel grid's header row, and the Duzaz calibration edits at "0".
    ShowPage(P318);
    auto* grid = Child<QTableWidget>("mChannelGrid");
    QStringList headers;
    for (int column = 0; column < grid->columnCount(); ++column)
        headers << grid->horizontalHeaderItem(column)->text();
    EXPECT_EQ(headers,
              QStringList({"Name", "Units", "pos", "neg", "Digits", "Linearization / active"}));
    // Rows of the channel grid are numbered from 1, so row index 7 shows "8".
    EXPECT_EQ(grid->verticalHeaderItem(7)->text(), "8");
    ShowPage(Duzaz);
    EXPECT_EQ(Child<QLineEdit>("mCalEdit2")->text(), "0");
    // The channel edit shows zero with a decimal comma.
    EXPECT_EQ(Child<QLineEdit>("mChannelEdit2")->text(), "0,0");
}

// Checks whether each listed control is shown on its page. The first port entry is "USB" on the
// KVR420 and HGX57S pages and "COM1" on the others.
TEST_F(FamilyPagesTest, WhichControlsEachPageShows) {
    const struct {
        int type;
        const char* control;
        bool shown;
    } cases[] = {
        {KVR420, "mT2GroupBox", true},
        {KVR420, "mT1ActualEdit", true},
        {KVR420, "mF1Cal1Button", true},
        {KVR420, "mF1Cal2Button", false},
        {KVR420, "mT2CalButton", false},
        {KVR420, "mT3T4ActiveCheckBox", false},
        {KVR420, "mT2F2ActiveCheckBox", false},
        {KVR420, "mStartStopBox", false},
        {KVR420, "mT3T4GroupBox", false},
        {KVR420, "mF2ActualEdit", false},
        {KVR420, "mOffsetComboBox", false},
        {KVR420, "mResetLoggerButton", false},
        {HGX57S, "mIntervalUnitsComboBox", true},
        {HGX57S, "mOffsetComboBox", false},
        {HGX57S, "mDisplayValuesCheckBox", false},
        {HGX57S, "mSensorGroupBox", false},
        {HGX57S, "mResetLoggerButton", false},
        {Duzaz, "mCalBox", true},
        {Duzaz, "mChannelEdit4", true},
        {Duzaz, "mReadActualButton", true},
        {P318, "mLin8Combo", true},
        {P318, "mResetLoggerButton", false},
        {P318, "mTestLCDButton", false},
        {P318, "mIntervalComboBox", true},
    };
    for (int type : {KVR420, HGX57S, Duzaz, P318}) {
        ShowPage(type);
        for (const auto& c : cases) {
            if (c.type == type) {
                EXPECT_EQ(Shown(c.control), c.shown) << c.control;
            }
        }
        auto* ports = Child<QComboBox>("mCommPortComboBox");
        EXPECT_EQ(ports->itemText(0), type == KVR420 || type == HGX57S ? "USB" : "COM1");
    }
    // The settings of section KVR420 show the calibration controls and the
    // offset list of five channels a block.
    settings_->TCalVisible420 = true;
    settings_->HCal2Visible420 = true;
    settings_->OffsetVisible420 = true;
    ShowPage(KVR420);
    EXPECT_TRUE(Shown("mT2CalButton"));
    EXPECT_TRUE(Shown("mF1Cal2Button"));
    EXPECT_TRUE(Shown("mF1ClearButton"));
    // Offset entries cover five channels each: entry 0 is 1 - 5, so entry 3 is 16 - 20.
    EXPECT_EQ(Child<QComboBox>("mOffsetComboBox")->itemText(3), "16 - 20");
}

// Releasing S with Ctrl+Alt+Shift on the memo flips a control: the KVR420 reset button appears and
// the Duzaz calibration box disappears. The same key without Alt must leave the control in its
// first state.
TEST_F(FamilyPagesTest, KeyChordsShowTheHiddenControls) {
    const Qt::KeyboardModifiers chord = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    const struct {
        int type;
        const char* control;
        bool shownAfter;
    } cases[] = {{KVR420, "mResetLoggerButton", true}, {Duzaz, "mCalBox", false}};
    for (const auto& c : cases) {
        TLoggerFrame& page = ShowPage(c.type);
        QKeyEvent withoutAlt(QEvent::KeyRelease, Qt::Key_S,
                             Qt::ControlModifier | Qt::ShiftModifier);
        QCoreApplication::sendEvent(page.Memo(), &withoutAlt);
        EXPECT_NE(Shown(c.control), c.shownAfter) << c.control;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, chord);
        QCoreApplication::sendEvent(page.Memo(), &release);
        EXPECT_EQ(Shown(c.control), c.shownAfter) << c.control;
    }
}

// None of the P318 page's buttons, nor the main window's Read data, touches
// a port, the memo or the document; a language switch drops picked input
// kinds.
TEST_F(FamilyPagesTest, TheP318PageStartsNoDeviceOperation) {
    // A logger is attached, so any byte the page sent would show in Received.
    cKVR420Simulator logger;
    line_.Use(&logger);
    TLoggerFrame& page = ShowPage(P318);
    const int rows = window_->Document().GetRowCount();
    for (const char* button :
         {"mReadLoggerDatasButton", "mSetLoggerButton", "mReadLoggerStatusButton"}) {
        Child<QAbstractButton>(button)->click();
        EXPECT_FALSE(page.Busy()) << button;
    }
    window_->mReadDataExecute();
    EXPECT_FALSE(cDeviceActivity::Instance().Busy());
    EXPECT_EQ(line_.Received(), 0u);
    EXPECT_TRUE(page.Memo()->toPlainText().isEmpty());
    EXPECT_EQ(window_->Document().GetRowCount(), rows);
    EXPECT_TRUE(window_->Document().Saved);

    auto* lin3 = Child<QComboBox>("mLin3Combo");
    ASSERT_EQ(lin3->count(), 16);
    // The list has 16 entries. Switching to German clears the chosen entry (index -1) and relabels
    // the items.
    lin3->setCurrentIndex(1);
    EXPECT_EQ(lin3->currentText(), "Voltage");
    window_->SetLanguage(0);
    EXPECT_EQ(lin3->currentIndex(), -1);
    EXPECT_EQ(lin3->itemText(1), "Spannung");
    EXPECT_EQ(lin3->itemText(15), "PT1000");
}

// Read data of the main window: the KVR420 page reads out, the HGX57S and
// Duzaz pages do not (their own buttons do).
TEST_F(FamilyPagesTest, ReadDataFollowsTheLoggerType) {
    // Two records on the KVR420 become two new rows. The delete question is recorded once; since
    // it is answered "no", the logger is not cleared.
    cKVR420Simulator kvr420;
    kvr420.Logger().records = {{110, 120, 215, 450, 5}, {111, 121, 216, 451, 6}};
    line_.Use(&kvr420);
    ShowPage(KVR420);
    int before = window_->Document().GetRowCount();
    window_->mReadDataExecute();
    WaitForPage();
    EXPECT_EQ(window_->Document().GetRowCount(), before + 2);
    EXPECT_NEAR(window_->Document().GetValue(2, before), 11.0, 1e-9);
    EXPECT_EQ(questions_, QStringList({"Data logger delete"}));

    cHGX57SSimulator hgx57s;
    hgx57s.Logger().records = {{215, 450}, {216, 451}, {217, 452}};
    line_.Use(&hgx57s);
    // On these pages Read data sends no byte and leaves the page idle.
    for (int type : {HGX57S, Duzaz}) {
        ShowPage(type);
        const std::size_t received = line_.Received();
        window_->mReadDataExecute();
        EXPECT_FALSE(window_->LoggerFrame(type)->Busy()) << type;
        EXPECT_EQ(line_.Received(), received) << type;
    }
    ShowPage(HGX57S);
    before = window_->Document().GetRowCount();
    // The HGX57S page's own button reads all three records. The right track bar then points at the
    // last row.
    Child<QAbstractButton>("mReadLoggerDatasButton")->click();
    WaitForPage();
    EXPECT_EQ(window_->Document().GetRowCount(), before + 3);
    EXPECT_NEAR(window_->Document().GetValue(1, before + 2), 45.2, 1e-9);
    EXPECT_EQ(window_->RightTrackBar()->value(), window_->Document().GetRowCount() - 1);
}

// With a port name that cannot be opened, the memo shows the error in red and the document gains
// no rows. Once a logger is on COM3, the next status read turns the memo black again.
TEST_F(FamilyPagesTest, TheKVR420MemoTurnsRedWhenThePortFails) {
    settings_->CommPortName = QStringLiteral("missing");
    TLoggerFrame& page = ShowPage(KVR420);
    const int rows = window_->Document().GetRowCount();
    Child<QAbstractButton>("mReadLoggerStatusButton")->click();
    WaitForPage();
    EXPECT_EQ(page.Memo()->toPlainText(),
              "Serial port missing could not be opened!\nno such device");
    EXPECT_EQ(TextColour(page.Memo()), QColor(Qt::red));
    EXPECT_EQ(window_->Document().GetRowCount(), rows);

    cKVR420Simulator logger;
    line_.Use(&logger);
    settings_->CommPortName = QStringLiteral("COM3");
    Child<QAbstractButton>("mReadLoggerStatusButton")->click();
    WaitForPage();
    EXPECT_EQ(TextColour(page.Memo()), QColor(Qt::black));
    EXPECT_TRUE(page.Memo()->toPlainText().startsWith("KVR420 Datenlogger"));
}

TEST_F(FamilyPagesTest, DuzazCalibrationEditsAreCheckedAsNumbers) {
    ShowPage(Duzaz);
    auto* edit = Child<QLineEdit>("mCalEdit1");
    const struct {
        const char* text;
        bool valid;
    } cases[] = {{"abc", false}, {"12.5", true}, {"", false}, {"-3", true}};
    for (const auto& c : cases) {
        edit->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(TextColour(edit), QColor(c.valid ? Qt::black : Qt::red)) << c.text;
    }
}

// Checking "read continuously" starts the 10-second reading; a tick while
// another operation runs is skipped.
TEST_F(FamilyPagesTest, DuzazReadsValuesOnceAndEveryTenSeconds) {
    // FramesOf(9) counts the frames of that kind that the simulator received: one after the
    // button, two after the second timer tick.
    cDuzazSimulator logger;
    line_.Use(&logger);
    TLoggerFrame& page = ShowPage(Duzaz);
    Child<QAbstractButton>("mReadActualButton")->click();
    WaitForPage();
    EXPECT_EQ(logger.FramesOf(9), 1);

    auto* timer = Child<QTimer>("mTimer");
    EXPECT_FALSE(timer->isActive());
    Child<QCheckBox>("mContinuousCheck")->click();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 10000);
    auto& duzaz = static_cast<TDuzazFrame&>(page);
    // Begin claims the shared device activity as another page would. A timer tick during it starts
    // nothing, and after End the next tick reads.
    ASSERT_TRUE(cDeviceActivity::Instance().Begin()); // another page's operation
    duzaz.mTimerTimer();
    EXPECT_FALSE(page.Busy());
    cDeviceActivity::Instance().End();
    duzaz.mTimerTimer();
    WaitForPage();
    EXPECT_EQ(logger.FramesOf(9), 2);
    // Unchecking stops the timer.
    Child<QCheckBox>("mContinuousCheck")->click();
    EXPECT_FALSE(timer->isActive());
}

// 3000 bytes of logger memory are saved as one Duzaz-*.raw file in the user folder. The status
// line gives the byte count and the file name, and the document gains no rows.
TEST_F(FamilyPagesTest, DuzazReadOutKeepsTheBytesAndSaysWhere) {
    cDuzazSimulator logger;
    logger.Logger().memory = QByteArray(3000, 'z');
    line_.Use(&logger);
    ShowPage(Duzaz);
    const int rows = window_->Document().GetRowCount();
    Child<QAbstractButton>("mReadLoggerDatasButton")->click();
    WaitForPage();
    const QStringList raw = QDir(settings_->UserFolder).entryList({QStringLiteral("Duzaz-*.raw")});
    ASSERT_EQ(raw.size(), 1);
    EXPECT_TRUE(StatusText().startsWith("3000 Bytes read - saved in "));
    EXPECT_TRUE(StatusText().endsWith(raw.first()));
    EXPECT_EQ(window_->Document().GetRowCount(), rows);
}
