// The export dialog as a person uses it: captions in three languages, the
// page's file filter, "All" against "Selection", the selection restored
// afterwards, and the messages when a file cannot be written completely.
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/TXLSfile.h"
#include "views/TableExport.h"
#include "views/cGraph.h"
#include "views/cTable.h"
#include "views/widgets/TExportForm.h"
#include "views/widgets/TGraphView.h"
#include "views/widgets/TTableGrid.h"

#include "TestSettings.h"
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture holds a four-channel, 100-row document shown in both a table grid and a graph view,
// and binds the export form to them. ShowMessage is redirected into messages_, so tests count
// messages instead of facing dialogs.
class ExportFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        settings_->Language = 1;
        settings_->VisibleColumns = 4;
        settings_->DateFormat = QStringLiteral("yyyy-mm-dd");
        settings_->TimeFormat = QStringLiteral("hh:nn:ss");
        file_ = std::make_unique<cFile>();
        // The document is filled before the grid gets it, so LoadDocument sees all rows.
        Fill(100);
        grid_ = std::make_unique<TTableGrid>();
        grid_->resize(700, 400);
        grid_->SetTable(&table_, file_.get());
        grid_->LoadDocument(true);
        view_ = std::make_unique<TGraphView>();
        view_->resize(400, 300);
        view_->SetGraph(&graph_, file_.get());
        form_ = std::make_unique<TExportForm>();
        form_->Bind(table_, graph_, 400, 300, grid_.get(), view_.get(), xls_);
        form_->ShowMessage = [this](const QString& text) { messages_ << text; };
    }
    // Teardown destroys the form before the widgets and the document it was bound to. The settings
    // are cleared last.
    void TearDown() override {
        form_.reset();
        view_.reset();
        grid_.reset();
        file_.reset();
        SetSettings(nullptr);
    }
    // Four channels are titled A to D. Rows are one minute apart (1/1440 of a day) from time
    // 45000. Channel c at a row holds c*10 + row%100, so channel 2 at row 105 holds 25. Calling
    // Fill again overwrites the same cFile with more rows.
    void Fill(int rows) {
        const char* titles[] = {"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i)
            file_->SetItem(i, ItemChannel, i, 0, 1, true, 0, QString::fromLatin1(titles[i]));
        for (int row = 0; row < rows; ++row) {
            file_->SetTime(row, 45000.0 + row / 1440.0);
            for (int c = 0; c < 4; ++c)
                file_->SetValue(c, row, c * 10 + row % 100);
        }
        file_->SetRowCount(rows);
        file_->SetViewEnd(rows - 1);
        file_->CalcRanges();
    }
    QString Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    // Lines end in CRLF, so splitting leaves an empty piece after the last terminator, which
    // removeLast drops. A file that cannot be opened yields an empty list, and the size assertions
    // then fail.
    QStringList CsvLines(const QString& path) const {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    // Both sides are compared as QRect, so a failure prints the whole selection at once.
    void ExpectSelection(int left, int top, int right, int bottom) {
        const cTableSelection& s = grid_->Selection();
        EXPECT_EQ(QRect(QPoint(s.left, s.top), QPoint(s.right, s.bottom)),
                  QRect(QPoint(left, top), QPoint(right, bottom)));
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    std::unique_ptr<cFile> file_;
    cTable table_;
    cGraph graph_;
    TXLSfile xls_;
    std::unique_ptr<TTableGrid> grid_;
    std::unique_ptr<TGraphView> view_;
    std::unique_ptr<TExportForm> form_;
    QStringList messages_;
};

// Activate re-reads Language and relabels the form. After the loop the language is 2, so the
// checks below expect the Polish captions. The export button's caption also follows the current
// page, which the WMF check shows.
TEST_F(ExportFormTest, CaptionsFollowTheLanguage) {
    const struct {
        int language;
        const char* title;
        const char* button;
        const char* all;
        const char* close;
    } cases[] = {
        {0, "RevodeExport", "&Export &XLS als...", "A&lles", "&Schließen"},
        {1, "RevodeExport", "&Export &XLSas...", "&All", "Cl&ose"},
        {2, "RevodeWyslij", "&Eksportuj &XLSjako...", "&Wszystko", "&Zamknij"},
    };
    for (const auto& c : cases) {
        settings_->Language = c.language;
        form_->Activate();
        EXPECT_EQ(form_->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(form_->mExportButton->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(form_->mExportAllRadio->text(), QString::fromUtf8(c.all));
        EXPECT_EQ(form_->mCloseButton->text(), QString::fromUtf8(c.close));
    }
    EXPECT_EQ(form_->mCSVEncloseNumbersCB->text(),
              QStringLiteral("Otocz liczby (np.\"123\",\"234\""));
    form_->mPageControl->setCurrentIndex(TExportForm::WmfPage);
    EXPECT_EQ(form_->mExportButton->text(), QStringLiteral("&Eksportuj WMFjako..."));
}

TEST_F(ExportFormTest, StartsOnTheSpreadsheetPageWithTheDocumentedChoices) {
    EXPECT_EQ(form_->mPageControl->currentWidget(), form_->mXLSSheet);
    EXPECT_TRUE(form_->mXLSTextRadio->isChecked());
    EXPECT_TRUE(form_->mCSVEncloseTextCB->isChecked());
    EXPECT_FALSE(form_->mCSVEncloseNumbersCB->isChecked());
    EXPECT_TRUE(form_->mCSVSystemDTF->isChecked());
    EXPECT_EQ(form_->mCSVEncCharEdit->text(), QStringLiteral("\""));
    // Only the length and the difference between delimiter and decimal separator are checked,
    // because both come from the system's number format.
    EXPECT_EQ(form_->mCSVDecSepEdit->text().size(), 1);
    EXPECT_EQ(form_->mCSVDelimEdit->text().size(), 1);
    EXPECT_NE(form_->mCSVDelimEdit->text(), form_->mCSVDecSepEdit->text());
    EXPECT_TRUE(form_->mExportAllRadio->isChecked());
}

// An empty name from ChooseFileName counts as a cancel. The filters are listed in page index
// order, 0 to PageCount - 1.
TEST_F(ExportFormTest, EachPageOffersItsFileFilter) {
    const char* filters[] = {"Excel (*.xls)", "CSV (*.csv);;Text (*.txt)",
                             "HTML (*.htm)",  "Bitmap (*.bmp)",
                             "JPEG (*.jpg)",  "WMF (*.wmf)"};
    QStringList asked;
    form_->ChooseFileName = [&](const QString& filter) {
        asked << filter;
        return QString();
    };
    for (int page = 0; page < TExportForm::PageCount; ++page) {
        form_->mPageControl->setCurrentIndex(page);
        form_->mExportButton->click();
    }
    EXPECT_EQ(asked.size(), TExportForm::PageCount);
    for (int page = 0; page < asked.size(); ++page)
        EXPECT_EQ(asked[page], QString::fromLatin1(filters[page]));
    // Cancelled every time: nothing written, nothing to tell.
    const QStringList exports = {"*.xls", "*.csv", "*.htm", "*.bmp", "*.jpg", "*.wmf"};
    // Every page was cancelled, so no export file of any kind may appear and no message may be
    // shown.
    EXPECT_TRUE(QDir(dir_.path()).entryList(exports, QDir::Files).isEmpty());
    EXPECT_TRUE(messages_.isEmpty());
}

// Three cases. "All" with a one-cell selection exports the whole table: 4 columns, 100 rows.
// "Selection" with that cell exports 1 × 1. "All" with a larger range exports only that range: 2
// columns, 3 rows. The file has 4 lines besides the data rows, and its first line holds columns +
// 1 semicolons. After each export the grid's selection must be back as it was.
TEST_F(ExportFormTest, AllWidensOnlyAOneCellSelectionAndTheSelectionComesBack) {
    form_->mPageControl->setCurrentIndex(TExportForm::CsvPage);
    form_->mCSVSystemDTF->setChecked(false);
    form_->mCSVDelimEdit->setText(QStringLiteral(";"));
    const struct {
        bool all;
        QRect selection; // grid columns and rows
        int columns;
        int rows;
    } cases[] = {
        {true, QRect(QPoint(2, 5), QPoint(2, 5)), 4, 100},
        {false, QRect(QPoint(2, 5), QPoint(2, 5)), 1, 1},
        {true, QRect(QPoint(1, 4), QPoint(2, 6)), 2, 3},
    };
    for (const auto& c : cases) {
        (c.all ? form_->mExportAllRadio : form_->mExportSelectionRadio)->setChecked(true);
        grid_->SelectRange(c.selection.left(), c.selection.top(), c.selection.right(),
                           c.selection.bottom());
        // ExportTo gets a name without extension, and the form adds ".csv" for this page.
        ASSERT_TRUE(form_->ExportTo(Path("sel")));
        const QStringList lines = CsvLines(Path("sel.csv"));
        ASSERT_EQ(lines.size(), 4 + c.rows);
        EXPECT_EQ(lines[0].count(';'), c.columns + 1) << lines[0].toStdString();
        ExpectSelection(c.selection.left(), c.selection.top(), c.selection.right(),
                        c.selection.bottom());
    }
    // The one cell of the second case is column 2 (item B) at document row 1.
    grid_->SelectRange(2, 5, 2, 5);
    form_->mExportSelectionRadio->setChecked(true);
    ASSERT_TRUE(form_->ExportTo(Path("one")));
    // The default of enclosing text wraps the title in quotes, and the numbers are not enclosed.
    EXPECT_EQ(CsvLines(Path("one.csv")).value(0), QStringLiteral(";\"B\";"));
    EXPECT_TRUE(messages_.isEmpty());
}

// Cancelling writes nothing. The answer "t" gains the page's ".htm". With the CSV delimiter
// cleared, the button stops before asking for a file name, so the count stays at 2.
TEST_F(ExportFormTest, ExportButtonWritesTheChosenFileOrNothing) {
    form_->mPageControl->setCurrentIndex(TExportForm::HtmlPage);
    QString answer;
    int asked = 0;
    form_->ChooseFileName = [&](const QString&) {
        ++asked;
        return answer;
    };
    form_->mExportButton->click(); // cancelled
    EXPECT_FALSE(QFile::exists(Path("t.htm")));
    answer = Path("t");
    form_->mExportButton->click();
    EXPECT_TRUE(QFile::exists(Path("t.htm")));
    // An empty one-character edit stops the CSV export before the file dialog.
    form_->mPageControl->setCurrentIndex(TExportForm::CsvPage);
    form_->mCSVDelimEdit->clear();
    form_->mExportButton->click();
    EXPECT_EQ(asked, 2);
}

// The bitmap takes the 400 × 300 size given to Bind. For the WMF file only its first four bytes
// are checked.
TEST_F(ExportFormTest, PicturePagesPaintTheGraphAtThePaintBoxSize) {
    form_->mPageControl->setCurrentIndex(TExportForm::BmpPage);
    ASSERT_TRUE(form_->ExportTo(Path("g")));
    const QImage image(Path("g.bmp"));
    EXPECT_EQ(image.size(), QSize(400, 300));
    form_->mPageControl->setCurrentIndex(TExportForm::WmfPage);
    ASSERT_TRUE(form_->ExportTo(Path("g")));
    QFile wmf(Path("g.wmf"));
    ASSERT_TRUE(wmf.open(QIODevice::ReadOnly));
    EXPECT_EQ(wmf.read(4), QByteArray::fromHex("d7cdc69a"));
}

// An unwritable path makes ExportTo return false with one message. Then MaxXlsDataRows + 9 rows
// are exported as numbers, giving "Only 65531 of 65540 rows". The export counts as failed, yet the
// cut file is still written.
TEST_F(ExportFormTest, FailuresAndCutSpreadsheetsAreTold) {
    form_->mPageControl->setCurrentIndex(TExportForm::CsvPage);
    EXPECT_FALSE(form_->ExportTo(Path("missing/x")));
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(QStringLiteral("could not be written")));

    Fill(MaxXlsDataRows + 9);
    // The grid must reload after Fill, or it would keep the old row count.
    grid_->LoadDocument(true);
    form_->mPageControl->setCurrentIndex(TExportForm::XlsPage);
    form_->mXLSNumberRadio->setChecked(true);
    EXPECT_FALSE(form_->ExportTo(Path("big")));
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_TRUE(messages_[1].startsWith(QStringLiteral("Only 65531 of 65540 rows")))
        << messages_[1].toStdString();
    EXPECT_TRUE(QFile::exists(Path("big.xls")));
}

} // namespace
