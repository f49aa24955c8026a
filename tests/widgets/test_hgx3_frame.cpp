// The HGX3 page in its main window: captions in both languages, the places
// the 5-second scan finds on folders standing in for drives, and the
// read-out through the file dialog: rows appended, the byte count shown, a
// cancelled dialog or a file that cannot be read leaving the document as it
// was.
#include "DriveLoggerFixture.h"

#include "document/cFile.h"
#include "loggers/pages/hgx3/THGX3Frame.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

class HGX3FrameTest : public DriveLoggerPage {
protected:
    // The static cast takes frame 9 to be the HGX3 page without checking. Unlike a qobject_cast,
    // it would not turn another frame type into null.
    THGX3Frame& Page() { return static_cast<THGX3Frame&>(*window_->LoggerFrame(9)); }
    // A card with the given folders, standing in for a drive.
    QString AddCard(const char* name, const QStringList& folders) {
        // Each card is a folder inside the fixture's temporary folder, named by the given letter,
        // for example dir_/E for "E".
        const QString root = dir_.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QDir().mkpath(root));
        for (const QString& folder : folders)
            EXPECT_TRUE(QDir().mkpath(root + QLatin1Char('/') + folder));
        cards_ << root;
        devices_->Drives().SetStandIns(cards_);
        return root;
    }
    // The QFile closes when it leaves scope, so the bytes are on disk before the page reads the
    // file. Returning the path lets a call write the file and name it in one step.
    QString WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // The dialog answers with `file` (cancels when empty) and remembers where
    // it started.
    void Answer(const QString& file) {
        // The runner captures `file` by value, so it still answers after Answer returns. Each
        // dialog records its starting folder and checks that only the XLS filter is offered. An
        // empty `file` gives a false accepted flag, which is a cancel.
        cPageFileDialog::SetRunner([this, file](QWidget*, const cPageFileDialog::Request& request) {
            dialogFolders_ << request.folder;
            EXPECT_EQ(request.nameFilters, QStringList{"XLS (*.xls)"});
            return cPageFileDialog::Answer{!file.isEmpty(), file, 0};
        });
    }

    QStringList cards_;
    // Starting folders of every dialog shown, in order, so a test can check where the dialog
    // opened.
    QStringList dialogFolders_;
};

TEST_F(HGX3FrameTest, CaptionsFollowTheLanguage) {
    ShowPage(9);
    // Language 0 gives German. Languages 1 and 2 both expect the English captions.
    for (int language : {0, 1, 2}) {
        window_->SetLanguage(language);
        EXPECT_EQ(Child<QPushButton>("mReadLoggerDatasButton")->text(),
                  language == 0 ? "Daten auslesen..." : "Read data...");
        EXPECT_EQ(Child<QLabel>("mDevLabel")->text(),
                  language == 0 ? "Erkannte Speicherorte" : "Detected SD Cards");
    }
}

TEST_F(HGX3FrameTest, TheScanOffersEachCardsPlace) {
    // The expectations say card E, holding WDA01 and WDA03, is offered once, as its WDA03 folder.
    // F's WDA02 is not offered at all, G is offered as WDA01, and each entry ends with a slash.
    const QString e = AddCard("E", {"WDA01", "WDA03"});
    AddCard("F", {"WDA02"});
    const QString g = AddCard("G", {"WDA01"});
    ShowPage(9);
    auto* places = Child<QComboBox>("mDeviceComboBox");
    // Showing the page does not scan; the list stays empty until the timer slot runs.
    EXPECT_EQ(places->count(), 0); // the first scan comes with the timer
    Page().mWakeTimerTimer();
    ASSERT_EQ(places->count(), 2);
    EXPECT_EQ(places->itemText(0), e + "/WDA03/");
    EXPECT_EQ(places->itemText(1), g + "/WDA01/");
    places->setCurrentIndex(1);
    // A rescan that finds the chosen place again keeps it chosen at index 1.
    Page().mWakeTimerTimer();
    EXPECT_EQ(places->currentIndex(), 1);
    ASSERT_TRUE(QDir(g).removeRecursively()); // the card is pulled out
    // With G's place gone, one entry remains and the choice falls back to index 0.
    Page().mWakeTimerTimer();
    ASSERT_EQ(places->count(), 1);
    EXPECT_EQ(places->currentIndex(), 0);
    ASSERT_TRUE(QDir(e).removeRecursively());
    Page().mWakeTimerTimer();
    EXPECT_EQ(places->count(), 0);
}

TEST_F(HGX3FrameTest, ReadOutAppendsTheRecordsOfTheChosenFile) {
    const QString card = AddCard("E", {"WDA01"});
    // Tab-separated header plus two records with decimal commas. Each literal is split after the
    // hex escape because "\xb0C" would otherwise be read as a single longer escape, C being a hex
    // digit.
    const QByteArray text = "Place\tDate\tTime\tT\tu\tH\tu\r\n"
                            "3\t2014-05-12\t13:45:10\t21,5\t\xb0"
                            "C\t48,0\t%\r\n"
                            "3\t2014-05-12\t13:45:20\t21,6\t\xb0"
                            "C\t48,5\t%\r\n";
    const QString file = WriteFile(card + "/WDA01/DATA01.XLS", text);
    ShowPage(9);
    // The scan must run first: the dialog starts in the offered place, as the cancelled read below
    // shows.
    Page().mWakeTimerTimer();
    cFile& document = window_->Document();
    const int rowsBefore = document.GetRowCount();

    Answer(QString()); // cancelled: nothing happens
    window_->mReadDataExecute();
    WaitForPage();
    EXPECT_EQ(dialogFolders_, QStringList{card + "/WDA01/"});
    EXPECT_EQ(document.GetRowCount(), rowsBefore);

    Answer(file);
    // The second read-out goes through the page's own button rather than the main window action;
    // both must reach the same dialog.
    Child<QPushButton>("mReadLoggerDatasButton")->click();
    WaitForPage();
    // Two records add two rows. Value 0 takes the place number, 2 the T column and 1 the H column,
    // and decimal commas are read as points, so "21,6" becomes 21.6.
    ASSERT_EQ(document.GetRowCount(), rowsBefore + 2);
    EXPECT_EQ(document.GetValue(0, rowsBefore), 3.0);
    EXPECT_EQ(document.GetValue(2, rowsBefore + 1), 21.6);
    EXPECT_EQ(document.GetValue(1, rowsBefore + 1), 48.5);
    EXPECT_EQ(Child<QLabel>("mStatLabel")->text(),
              QStringLiteral("%1 bytes read").arg(text.size()));
    EXPECT_EQ(StatusText(), QString());
}

TEST_F(HGX3FrameTest, FilesThatCannotBeReadOrHoldNoRecordLeaveTheDocument) {
    // German, so the expected status messages below are the German texts.
    settings_->Language = 0;
    ShowPage(9);
    cFile& document = window_->Document();
    const int rowsBefore = document.GetRowCount();
    const QString missing = dir_.filePath(QStringLiteral("missing.xls"));
    const QString empty = WriteFile(dir_.filePath(QStringLiteral("empty.xls")), "a\tb\r\n");
    const struct {
        QString file;
        QString status;
    } cases[] = {
        {missing, "Datei " + missing + " konnte nicht geöffnet werden"},
        {dir_.path(), "Datei " + dir_.path() + " konnte nicht geöffnet werden"}, // a folder
        {empty, QStringLiteral("Datei enthielt keine oder ungültige Daten")},
    };
    for (const auto& c : cases) {
        Answer(c.file);
        Page().mReadLoggerDatasButtonClick();
        WaitForPage();
        EXPECT_EQ(StatusText(), c.status);
        EXPECT_EQ(document.GetRowCount(), rowsBefore);
        // Saved stays true, so a failed read marks nothing changed.
        EXPECT_TRUE(document.Saved);
        EXPECT_EQ(Child<QLabel>("mStatLabel")->text(), QString());
    }
}

} // namespace
