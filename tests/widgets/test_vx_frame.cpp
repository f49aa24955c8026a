// The VX page in its main window, as a user meets it: captions in both
// languages, the loggers the wake timer finds and the variant rule, status
// and set-up, a read-out that adds rows (and one that cannot read, which
// adds nothing), and the calibration tab: editing, copy and paste,
// templates, live readings.
#include "DriveLoggerFixture.h"

#include "document/cFile.h"
#include "loggers/pages/vx/TVXCalibrationSheet.h"
#include "loggers/pages/vx/TVXFrame.h"
#include "loggers/pages/vx/TVxGrid.h"
#include "transport/VxBlocks.h"
#include "transport/VxComm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

class VXFrameTest : public DriveLoggerPage {
protected:
    // A simulated logger in a folder of that name, standing in for a drive.
    cVXSimulator& AddLogger(const char* name) {
        // The pointer goes into ticks_.loggers so the virtual ticks drive this simulator. The
        // folder list is handed to the drives again in full, so each call keeps the loggers added
        // earlier visible.
        loggers_.push_back(
            std::make_unique<cVXSimulator>(dir_.filePath(QString::fromLatin1(name))));
        QString error;
        EXPECT_TRUE(loggers_.back()->Create(error)) << error.toStdString();
        ticks_.loggers.push_back(loggers_.back().get());
        standIns_ << loggers_.back()->Folder();
        devices_->Drives().SetStandIns(standIns_);
        return *loggers_.back();
    }
    // The VX page is logger frame 8. The static_cast relies on that frame being a TVXFrame.
    TVXFrame& Page() { return static_cast<TVXFrame&>(*window_->LoggerFrame(8)); }
    // Calls the wake-timer handler once directly, so the device combo is filled without waiting
    // for the timer to fire.
    TVXFrame& ShowWithLogger() {
        ShowPage(8);
        Page().mWakeTimerTimer();
        return Page();
    }
    TVxGrid* Grid(const char* name) { return Child<TVxGrid>(name); }

    // Holding unique_ptrs means the references AddLogger returns stay valid as the vector grows.
    std::vector<std::unique_ptr<cVXSimulator>> loggers_;
    QStringList standIns_;
};

// Runs each language in turn and compares every listed caption with the column for that language.
TEST_F(VXFrameTest, CaptionsFollowTheLanguage) {
    ShowPage(8);
    const struct {
        const char* control;
        const char* german;
        const char* english;
        const char* polish; // nullptr: English
    } cases[] = {
        {"mReadLoggerDatasButton", "Daten auslesen", "Read data", "Przeczytaj dane"},
        {"mReadStatusLoggerButton", "Status einlesen", "Read status", nullptr},
        {"mSetStartLoggerButton", "Logger einstellen/starten", "Start/set logger", nullptr},
        {"mClearButton", "Anhalten und Daten löschen", "Stop and erase data", nullptr},
        {"mReadActualButton", "Momentanwerte einlesen", "Read actual values", nullptr},
        // Alt+C closes the window: the button gives its underline up.
        {"mCopyCalButton", "Kal. &kopieren", "Copy cal.", nullptr},
        {"mActive1CB", "Aktiv", "Active", nullptr},
        {"mAutoCheckBox", "autom. einlesen", "auto update", nullptr},
    };
    for (int language : {0, 1, 2}) {
        window_->SetLanguage(language);
        for (const auto& c : cases) {
            auto* button = Child<QAbstractButton>(c.control);
            ASSERT_NE(button, nullptr) << c.control;
            // Picks German for 0. For 2 it picks the Polish text only where one is given,
            // otherwise English. For example, mReadStatusLoggerButton in language 2 expects "Read
            // status".
            const char* text = language == 0               ? c.german
                               : language == 2 && c.polish ? c.polish
                                                           : c.english;
            // fromUtf8 is needed because the German texts contain umlauts, such as "löschen".
            EXPECT_EQ(button->text(), QString::fromUtf8(text)) << c.control << " " << language;
        }
        // For these captions only German differs; English and Polish share one text.
        EXPECT_EQ(Child<QGroupBox>("mCal2Group")->title(),
                  language == 0 ? "Kalibrierung 2" : "Calibration setup 2");
        EXPECT_EQ(Grid("mSetup1Grid")->Cell(0, 1), language == 0 ? "Soll" : "Nominal");
        EXPECT_EQ(Grid("mValueGrid")->Cell(2, 0), language == 0 ? "Rohwert" : "Raw value");
        // The value grid's CJC1 header is the same in every language, while the current grid's row
        // 13 reads "Kalt1" in German.
        EXPECT_EQ(Grid("mValueGrid")->Cell(0, 13), "CJC1");
        EXPECT_EQ(Grid("mCurrentGrid")->Cell(13, 0), language == 0 ? "Kalt1" : "CJC1");
        EXPECT_EQ(Child<QComboBox>("mIntMode1Combo")->itemText(1),
                  language == 0 ? "Versatz/Steigung" : "Offset/Gain");
        // This row label is the one caption here with a distinct text in each of the three
        // languages.
        EXPECT_EQ(Child<QLabel>("mChannelRowLabel12")->text(), language == 0   ? "Kanal12"
                                                               : language == 1 ? "Channel12"
                                                                               : "Czujnik12");
    }
    // The defaults of Init.
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentText(), "1 sec ");
    EXPECT_EQ(Child<QComboBox>("mStartTempCombo")->currentText(), "35");
    EXPECT_EQ(Child<QComboBox>("mAutoStopAfterCombo")->currentText(), "5");
    // The channel combo offers 32 entries, and the mode combo stays disabled.
    EXPECT_EQ(Child<QComboBox>("mChannelCombo")->count(), 32);
    EXPECT_FALSE(Child<QComboBox>("mModeComboBox")->isEnabled());
}

TEST_F(VXFrameTest, TheWakeTimerFindsLoggersAndAppliesTheVariant) {
    // Two loggers are added, in this order, which is also their order in the device combo.
    cVXSimulator& x = AddLogger("VXRT7X");
    cVXSimulator& m = AddLogger("VXRT7M");
    TVXFrame& page = ShowWithLogger();
    auto* devices = Child<QComboBox>("mDeviceComboBox");
    ASSERT_EQ(devices->count(), 2);
    // Each entry shows the logger's name followed by its folder in parentheses.
    EXPECT_EQ(devices->itemText(0), "VXRT7X (" + x.Folder() + ")");
    EXPECT_EQ(devices->itemText(1), "VXRT7M (" + m.Folder() + ")");
    // The first logger is selected by default. isVisibleTo checks visibility relative to the page,
    // not the whole screen.
    EXPECT_TRUE(Child<QPushButton>("mStopLoggerButton")->isVisibleTo(&page));
    EXPECT_TRUE(Child<QCheckBox>("mSECheckBox")->isVisibleTo(&page));

    // Only setCurrentIndex changes the selection, and the following tick must leave it in place.
    devices->setCurrentIndex(1);
    page.mWakeTimerTimer(); // keeps the selection and applies its variant
    EXPECT_EQ(devices->currentIndex(), 1);
    // The M variant hides the stop button and the SE box, shows the channel description, and
    // shortens the start button's caption.
    EXPECT_FALSE(Child<QPushButton>("mStopLoggerButton")->isVisibleTo(&page));
    EXPECT_FALSE(Child<QCheckBox>("mSECheckBox")->isVisibleTo(&page));
    EXPECT_TRUE(Child<QLineEdit>("mChannelDescEdit")->isVisibleTo(&page));
    EXPECT_EQ(Child<QPushButton>("mSetStartLoggerButton")->text(), "Set logger");

    // The selected logger is pulled out: the next tick selects the other.
    ASSERT_TRUE(QDir(m.Folder()).removeRecursively());
    // The tick rescans the folders. With one logger left, the selection falls to index 0 and that
    // logger's variant, with its stop button and longer caption, comes back.
    page.mWakeTimerTimer();
    ASSERT_EQ(devices->count(), 1);
    EXPECT_EQ(devices->currentIndex(), 0);
    EXPECT_TRUE(Child<QPushButton>("mStopLoggerButton")->isVisibleTo(&page));
    EXPECT_EQ(Child<QPushButton>("mSetStartLoggerButton")->text(), "Start/set logger");
}

TEST_F(VXFrameTest, WithoutALoggerEveryOperationSaysSo) {
    ShowPage(8);
    // No logger was added, so the click can only report the missing device.
    Child<QPushButton>("mReadStatusLoggerButton")->click();
    EXPECT_EQ(StatusText(), "No device selected or device disconnected");
    // The page must not be left busy after the refusal.
    EXPECT_FALSE(Page().Busy());
}

TEST_F(VXFrameTest, StatusAndSetUpGoThroughTheControls) {
    cVXSimulator& logger = AddLogger("VXRT7X");
    TVXFrame& page = ShowWithLogger();
    Child<QPushButton>("mReadStatusLoggerButton")->click();
    // Waits for the background operation started by the click before the memo is read.
    WaitForPage();
    // The memo opens with the serial number and battery lines the simulator reports.
    EXPECT_TRUE(page.Memo()->toPlainText().startsWith("S/N: VX012345\nBatt: 3.012\n"))
        << page.Memo()->toPlainText().toStdString();
    EXPECT_FALSE(Child<QCheckBox>("mSECheckBox")->isChecked());

    Child<QComboBox>("mIntervalComboBox")->setCurrentIndex(21); // "10 min"
    Child<QLineEdit>("mNameEdit")->setText(QStringLiteral("Kiln"));
    Child<QComboBox>("mChannelType3")->setCurrentIndex(5); // "Typ K"
    Child<QPushButton>("mSetStartLoggerButton")->click();
    WaitForPage();
    // The simulator is polled once more before its commands and recording state are checked.
    logger.Poll();
    // Exactly one confirmation was asked, and the fixture's question hook recorded its title.
    EXPECT_EQ(questions_, QStringList{"Data logger initialization"});
    // Exactly these three command words, in this order.
    EXPECT_EQ(logger.Commands(), (std::vector<std::uint32_t>{0x01725500, 0x53773815, 0x05766254}));
    EXPECT_TRUE(logger.Logger().recording);
    const QByteArray settings = logger.File("SETTINGS");
    // The name is stored at offset 12 followed by a terminating zero, which makes five bytes for
    // "Kiln".
    EXPECT_EQ(settings.mid(12, 5), QByteArray("Kiln\0", 5));
    // Channel 3's type is stored low byte first at offset 152, so 103 becomes 0x67, 0x00.
    EXPECT_EQ(settings.mid(152, 2), QByteArray("\x67\x00", 2)); // channel 3: 103
    // Setting up the logger does not reset the interval the user chose.
    EXPECT_EQ(Child<QComboBox>("mIntervalComboBox")->currentIndex(), 21);
}

TEST_F(VXFrameTest, ReadOutAddsTheRecordingAndAFailedOneAddsNothing) {
    cVXSimulator& logger = AddLogger("VXRT7X");
    // A recording whose read-out yields three rows, as the check below expects.
    logger.SetRecording(cVXSimulator::MakeRecording(3, 86400, 1.0, 2));
    ShowWithLogger();
    cFile& document = window_->Document();
    // Counted first, because the document may already hold rows.
    const int rowsBefore = document.GetRowCount();
    window_->mReadDataExecute();
    WaitForPage();
    ASSERT_EQ(document.GetRowCount(), rowsBefore + 3);
    EXPECT_DOUBLE_EQ(document.GetValue(0, rowsBefore), 20.0);
    EXPECT_DOUBLE_EQ(document.GetValue(8, rowsBefore + 2), 28.02); // channel 8's own value
    // A successful read-out leaves the status empty and marks the document as changed.
    EXPECT_EQ(StatusText(), QString());
    EXPECT_FALSE(document.Saved);

    // Saved is set to true so the test can show that a failed read-out leaves it untouched.
    document.Saved = true;
    // Without its DATA file the logger cannot be read.
    ASSERT_TRUE(QFile::remove(logger.Folder() + QStringLiteral("/DATA")));
    window_->mReadDataExecute();
    WaitForPage();
    EXPECT_EQ(document.GetRowCount(), rowsBefore + 3);
    EXPECT_TRUE(document.Saved);
    // The failed read adds no rows and reports the error code in the status.
    EXPECT_EQ(StatusText(), "Error reading DATA: 00000002");
}

TEST_F(VXFrameTest, TheCalibrationTabEditsCopiesAndKeepsTemplates) {
    AddLogger("VXRT7X");
    TVXFrame& page = ShowWithLogger();
    TVXCalibrationSheet& sheet = *page.CalibrationSheet();
    // The raw calibration image that the page edits in place. The checks read it back through the
    // vx helpers instead of through the grid.
    std::uint8_t* cal = devices_->Vx().Cal();
    TVxGrid* setup1 = Grid("mSetup1Grid");
    // A grid edit is stored; a text that is no number is not.
    setup1->item(2, 1)->setText(QStringLiteral("100.5"));
    // A text that is no number is rejected, so the Actual check below still finds 0.0.
    setup1->item(2, 2)->setText(QStringLiteral("abc"));
    // CalRecord index 0 is channel 1's record, which the sheet shows first.
    EXPECT_EQ(vx::PointValue(vx::CalRecord(cal, 0), 0, 1, vx::PointField::Nominal), 100.5);
    EXPECT_EQ(vx::PointValue(vx::CalRecord(cal, 0), 0, 1, vx::PointField::Actual), 0.0);
    auto* mode = Child<QComboBox>("mIntMode1Combo");
    mode->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, so the test emits it as a user's choice would.
    emit mode->activated(2);
    EXPECT_EQ(vx::CurveMode(vx::CalRecord(cal, 0), 0), 2);
    auto* active2 = Child<QCheckBox>("mActive2CB");
    // The active boxes exclude each other. Ticking set-up 2 makes index 1 active and unticks
    // set-up 1.
    active2->click();
    EXPECT_EQ(vx::ActiveSetup(vx::CalRecord(cal, 0)), 1);
    EXPECT_FALSE(Child<QCheckBox>("mActive1CB")->isChecked());

    // Copy channel 1, paste onto channel 2.
    Child<QPushButton>("mCopyCalButton")->click();
    // Index 1 selects channel 2, whose record is still empty.
    Child<QComboBox>("mChannelCombo")->setCurrentIndex(1);
    EXPECT_EQ(setup1->Cell(2, 1), "0.000");
    Child<QPushButton>("mPasteCalButton")->click();
    // The paste copies the whole record: the pasted nominal appears, and the cell that rejected
    // "abc" stays 0.000.
    EXPECT_EQ(setup1->Cell(2, 1), "100.500");
    EXPECT_EQ(setup1->Cell(2, 2), "0.000");
    // Records 0 and 1 are compared over 512 bytes and must be identical.
    EXPECT_EQ(std::memcmp(vx::CalRecord(cal, 0), vx::CalRecord(cal, 1), 512), 0);

    // A template holds the whole block; one of another size changes nothing.
    const QString path = dir_.filePath(QStringLiteral("kiln.vxc"));
    // Replaces the file dialog: checks the offered filter and answers as if the user had accepted
    // the path.
    cPageFileDialog::SetRunner([&](QWidget*, const cPageFileDialog::Request& request) {
        EXPECT_EQ(request.nameFilters, QStringList{"VXRT7x-Calibration (*.vxc)"});
        return cPageFileDialog::Answer{true, path, 0};
    });
    Child<QPushButton>("mSaveAsTemplate")->click();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The template is exactly the 32768-byte calibration block, byte for byte.
    EXPECT_EQ(saved.readAll(), QByteArray(reinterpret_cast<const char*>(cal), 32768));
    saved.close();
    // The image is cleared so that loading the template can be seen.
    vx::SetEmptyCalibration(cal);
    Child<QPushButton>("mOpenTemplate")->click();
    // Channel 2 is still selected, so both its record and the grid show the restored value.
    EXPECT_EQ(vx::PointValue(vx::CalRecord(cal, 1), 0, 1, vx::PointField::Nominal), 100.5);
    EXPECT_EQ(setup1->Cell(2, 1), "100.500");
    // Appending one byte makes the file 32769 bytes long, a size the page refuses.
    ASSERT_TRUE(saved.open(QIODevice::Append));
    saved.write("x");
    saved.close();
    vx::SetEmptyCalibration(cal);
    Child<QPushButton>("mOpenTemplate")->click();
    // The refused template leaves the cleared image as it was, reports it in the status, and keeps
    // channel 2 selected.
    EXPECT_EQ(vx::PointValue(vx::CalRecord(cal, 1), 0, 1, vx::PointField::Nominal), 0.0);
    EXPECT_TRUE(StatusText().contains("no calibration template")) << StatusText().toStdString();
    EXPECT_EQ(sheet.SelectedChannel(), 1);
}

TEST_F(VXFrameTest, LiveReadingsFillBothGrids) {
    cVXSimulator& logger = AddLogger("VXRT7X");
    // Fourteen readings and raw values, all zero except the ones set below.
    std::array<double, 14> readings{}, raw{};
    readings[0] = 21.25;
    raw[0] = 0.000123456;
    // A NaN reading is shown as "---" instead of a number.
    readings[13] = std::numeric_limits<double>::quiet_NaN();
    logger.SetReadings(readings, raw);
    ShowWithLogger();
    Child<QPushButton>("mReadActualButton")->click();
    WaitForPage();
    TVxGrid* values = Grid("mValueGrid");
    // Row 1 shows the reading to three decimals, row 2 the raw value with more digits, and row 3
    // the reading again.
    EXPECT_EQ(values->Cell(1, 1), "21.250");
    EXPECT_EQ(values->Cell(2, 1), "0.000123456");
    EXPECT_EQ(values->Cell(3, 1), "21.250");
    EXPECT_EQ(values->Cell(1, 14), "---");
    // The current grid shows the same reading with two decimals.
    EXPECT_EQ(Grid("mCurrentGrid")->Cell(1, 1), "21.25");
    EXPECT_FALSE(Grid("mCurrentGrid")->Cell(0, 0).isEmpty()); // the time of the reading

    // The "<-" button of set-up 1, point 2 takes reading 1 and CJC1.
    Child<QPushButton>("mCopy1")->click();
    // The cell takes reading 1 as formatted in the value grid.
    EXPECT_EQ(Grid("mSetup1Grid")->Cell(2, 2), "21.250");
}

} // namespace
