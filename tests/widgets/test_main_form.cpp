// The main window as a user meets it: start-up with a file or the standard
// template, the discard question, files that cannot be read or written,
// column widths kept in the document, track bars, the language menu, the
// refresh message, drag and drop, and the limit of 16 windows.
#include "app/TMainForm.h"
#include "app/TNewFileDialog.h"
#include "app/TStatusPanel.h"
#include "views/widgets/UmRefresh.h"
#include "app/cWindowList.h"
#include "document/cFile.h"
#include "document/cSafeFileWriter.h"
#include "settings/cAppSettings.h"
#include "views/widgets/TGraphView.h"
#include "views/widgets/TStatFrame.h"
#include "views/widgets/TTableGrid.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A day number whose fraction is the time of day; the track bar labels show it as 2024-01-08
// 00:00:00 for row 0.
constexpr double Day0 = 45299.0; // 2024-01-08
// One day has 1440 minutes, so row r sits at Day0 + r*Minute and row 40 reads 00:40:00.
constexpr double Minute = 1.0 / 1440;

// Writes a data file with `rows` rows of one channel and a description.
QString WriteDataFile(const QString& path, int rows, const QString& description) {
    // Fills channel 0 with row*0.5 (0, 0.5, 1.0, ...) at one-minute steps. It sets the row count,
    // a view over every row and the ranges before saving. With zero rows the view end is kept at 0
    // rather than -1. It returns the file's own FileName after SaveAs rather than path, so callers
    // compare against the name the document itself holds.
    cFile file;
    for (int row = 0; row < rows; ++row) {
        file.SetTime(row, Day0 + row * Minute);
        file.SetValue(0, row, row * 0.5);
    }
    file.SetRowCount(rows);
    file.SetViewStart(0);
    file.SetViewEnd(rows > 0 ? rows - 1 : 0);
    file.SetDescription(description);
    // Ranges are computed last, once every value and the row count are in place.
    file.CalcRanges();
    EXPECT_TRUE(file.SaveAs(path)) << path.toStdString();
    return file.FileName;
}

// Flushes queued work so a test sees its effects: first posted events such as the refresh message,
// then an explicit DeferredDelete pass so windows closed with deleteLater are really gone outside
// a running event loop, then anything still pending.
void ProcessPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Each test gets a temporary folder, fresh settings and hooks that replace the question box, the
// message box and the file dialog with recorders. No modal dialog ever opens, and a test can read
// what was asked or said and choose the answer.
class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Asserting in SetUp stops the test when the temporary folder could not be made.
        ASSERT_TRUE(dir_.isValid());
        // The second path is the temporary folder, under which WriteStandardTemplate places
        // templates/standard.zlv and where the template dialog starts.
        settings_ = std::make_unique<cAppSettings>(
            cAppSettings::Paths{QStringLiteral(REVODE_SOURCE_DIR "/data"), dir_.path(), QString()});
        // Language 1 gives the English captions checked in LanguageSwitchRecaptionsLive; the same
        // test shows 0 as German and 2 as Polish.
        settings_->Language = 1;
        settings_->LoggerType = 0;
        // Sixteen visible columns give a grid of 17 columns once the time column is counted.
        settings_->VisibleColumns = 16;
        settings_->VisibleLanguages = 7;
        // These format codes yield texts such as "2024-01-08 00:40:00", as the track bar labels
        // are checked against.
        settings_->DateFormat = QStringLiteral("yyyy-mm-dd");
        settings_->TimeFormat = QStringLiteral("hh:nn:ss");
        // Settings are installed before any window is built; TearDown removes them only after
        // every window is gone.
        SetSettings(settings_.get());
        // Each question is recorded as "caption|text" and answered with answer_.
        TMainForm::SetQuestion([this](QWidget*, const QString& caption, const QString& text) {
            questions_ << caption + QLatin1Char('|') + text;
            return answer_;
        });
        // Messages are recorded in the same "caption|text" form and need no answer.
        TMainForm::SetMessage([this](QWidget*, const QString& caption, const QString& text) {
            messages_ << caption + QLatin1Char('|') + text;
        });
        // Each request is kept so tests can check that a dialog ran and from which folder. An
        // empty chosenFile_ makes the answer unconfirmed, which acts as Cancel.
        TNewFileDialog::SetRunner([this](QWidget*, const TNewFileDialog::Request& request) {
            dialogRuns_ << request;
            TNewFileDialog::Answer answer;
            answer.confirmed = !chosenFile_.isEmpty();
            answer.fileName = chosenFile_;
            return answer;
        });
    }
    // windows_ is emptied first, destroying the windows the test made with Show. Windows made by
    // mNewWindowExecute remain in cWindowList; each is marked Saved so closing asks no question.
    // Posted events then run so deferred deletions finish before the hooks and settings are
    // removed.
    void TearDown() override {
        windows_.clear();
        for (TMainForm* window : cWindowList::Windows()) {
            window->Document().Saved = true;
            window->close();
        }
        ProcessPostedEvents();
        TMainForm::SetQuestion({});
        TMainForm::SetMessage({});
        TNewFileDialog::SetRunner({});
        SetSettings(nullptr);
    }

    // The window gets arguments as its command line. The reference stays valid as windows_ grows,
    // because the vector moves only the unique_ptr and not the window.
    TMainForm& Show(const QStringList& arguments = {}) {
        windows_.push_back(std::make_unique<TMainForm>(arguments));
        windows_.back()->show();
        return *windows_.back();
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Writes a zero-row document as the standard template, creating the templates subfolder first;
    // a window started without exactly one file loads it.
    void WriteStandardTemplate(const QString& description) {
        QDir(dir_.path()).mkpath(QStringLiteral("templates"));
        WriteDataFile(Path(QStringLiteral("templates/standard.zlv")), 0, description);
    }

    // Members are destroyed in reverse order, so windows_ goes before settings_, and dir_ with its
    // files goes last.
    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    // Holds only windows made with Show; TearDown reaches the others through cWindowList.
    std::vector<std::unique_ptr<TMainForm>> windows_;
    QStringList questions_;
    QStringList messages_;
    // Starts as No, so every discard or exit question is refused unless a test sets it.
    bool answer_ = false;
    QList<TNewFileDialog::Request> dialogRuns_;
    QString chosenFile_;
};

// One argument loads that file; two arguments or none fall back to the standard template, with no
// file name and a bare title.
TEST_F(MainFormTest, StartsWithTheCommandLineFileOrTheStandardTemplate) {
    WriteStandardTemplate(QStringLiteral("standard template"));
    const QString data =
        WriteDataFile(Path(QStringLiteral("run1.zlv")), 12, QStringLiteral("run 1"));
    struct Case {
        QStringList arguments;
        QString description;
        QString fileName;
        QString title;
    };
    // The title carries only the file name, not its folder.
    const Case cases[] = {
        {{data}, QStringLiteral("run 1"), data, QStringLiteral("Revode - run1.zlv")},
        {{data, data}, QStringLiteral("standard template"), QString(), QStringLiteral("Revode")},
        {{}, QStringLiteral("standard template"), QString(), QStringLiteral("Revode")},
    };
    // Each case opens another window, and all of them stay open until TearDown.
    for (const Case& c : cases) {
        TMainForm& window = Show(c.arguments);
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(window.Document().GetDescription(), c.description);
        EXPECT_EQ(window.Document().FileName, c.fileName);
        // Saved even after a template, so closing at once asks nothing.
        EXPECT_TRUE(window.Document().Saved);
        EXPECT_EQ(window.windowTitle(), c.title);
    }
    // The first window shows its 12 data rows plus the FixedRows header rows.
    EXPECT_EQ(windows_.front()->GridRowCount(), 12 + TMainForm::FixedRows);
}

TEST_F(MainFormTest, AMissingStartFileLeavesAnEmptySavedDocument) {
    // The message is "Revode - Open file", then the path, a blank line and the reason.
    TMainForm& window = Show({Path(QStringLiteral("missing.zlv"))});
    EXPECT_EQ(messages_, QStringList(QStringLiteral("Revode - Open file|") +
                                     Path(QStringLiteral("missing.zlv")) +
                                     QStringLiteral("\n\nThe file cannot be read: the file does "
                                                    "not exist.")));
    EXPECT_TRUE(window.Document().Saved);
    EXPECT_EQ(window.Document().GetRowCount(), 0);
    // Four header rows and one empty data row; track bars without range.
    EXPECT_EQ(window.GridRowCount(), 5);
    // A maximum of 0 leaves both bars a single position.
    EXPECT_EQ(window.LeftTrackBar()->maximum(), 0);
    EXPECT_EQ(window.RightTrackBar()->maximum(), 0);
}

TEST_F(MainFormTest, DiscardQuestionGuardsNewAndOpen) {
    const QString data = WriteDataFile(Path(QStringLiteral("run.zlv")), 8, QStringLiteral("run"));
    const QString other =
        WriteDataFile(Path(QStringLiteral("other.zlv")), 3, QStringLiteral("other"));
    TMainForm& window = Show({data});

    // Unchanged: no question.
    chosenFile_ = other;
    // The freshly opened document is unchanged, so Open goes straight to the dialog, which returns
    // other with its 3 rows.
    window.mOpenFileExecute();
    EXPECT_TRUE(questions_.isEmpty());
    EXPECT_EQ(window.Document().GetRowCount(), 3);

    // Changed and answered No: nothing happens, not even the file dialog.
    window.Document().SetAxisMin(0, -10);
    ASSERT_FALSE(window.Document().Saved);
    // The earlier Open's run is dropped so the check below sees only runs made after the No
    // answers.
    dialogRuns_.clear();
    answer_ = false;
    // With No, both commands stop at the question, giving two questions, no dialog run and still 3
    // rows.
    window.mNewFileExecute();
    window.mOpenFileExecute();
    EXPECT_EQ(questions_.size(), 2);
    EXPECT_TRUE(dialogRuns_.isEmpty());
    EXPECT_EQ(window.Document().GetRowCount(), 3);
    EXPECT_EQ(questions_.first(),
              QStringLiteral("Revode - Discard changes|Do You really want do open a new file\n"
                             "and discard all changes?"));

    // Answered Yes: the command runs.
    answer_ = true;
    chosenFile_ = data;
    // With Yes, the dialog returns data, so 8 rows load and the title names run.zlv.
    window.mOpenFileExecute();
    EXPECT_EQ(window.Document().GetRowCount(), 8);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Revode - run.zlv"));
}

TEST_F(MainFormTest, AfterOpeningATemplateTheTitleIsBareAndNewAsks) {
    WriteStandardTemplate(QStringLiteral("standard template"));
    TMainForm& window = Show();
    chosenFile_ = Path(QStringLiteral("templates/standard.zlv"));
    // The template dialog starts in the templates folder. The loaded template has no file name, so
    // the title stays bare, and it counts as unsaved, so New asks.
    window.mOpenTemplateExecute();
    ASSERT_EQ(dialogRuns_.size(), 1);
    EXPECT_EQ(dialogRuns_.first().initialFolder, Path(QStringLiteral("templates")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Revode"));
    EXPECT_FALSE(window.Document().Saved);
    window.mNewFileExecute();
    EXPECT_EQ(questions_.size(), 1);
}

// With No, close returns false: the window stays visible and listed. With Yes, close succeeds and
// the window leaves cWindowList at once, before any events are processed.
TEST_F(MainFormTest, ClosingWithUnsavedChangesAsksTheExitQuestion) {
    TMainForm& window = Show();
    window.Document().SetDescription(QStringLiteral("changed"));
    answer_ = false;
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(cWindowList::Contains(&window));
    ASSERT_EQ(questions_.size(), 1);
    EXPECT_TRUE(questions_.first().endsWith(
        QStringLiteral("Do You really want do exit this application\nand discard all changes?")));
    answer_ = true;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(cWindowList::Contains(&window));
}

// A save that fails says which file and why, and the document keeps the
// name and the Saved state of the last file really written.
TEST_F(MainFormTest, AFailedSaveSaysWhyAndKeepsNameAndSavedState) {
    const QString data = WriteDataFile(Path(QStringLiteral("run.zlv")), 8, QStringLiteral("run"));
    // Bytes of the file on disk before any save attempt, compared at the end to show a failed
    // write left it alone; unreadable gives an empty array.
    const QByteArray before = [&] {
        QFile file(data);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    TMainForm& window = Show({data});
    window.Document().SetDescription(QStringLiteral("changed"));

    // The folder does not exist, so Save As fails. The message gives caption, target path, reason
    // and that nothing was saved.
    chosenFile_ = Path(QStringLiteral("no/such/folder/copy.zlv"));
    window.mSaveFileAsExecute();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_EQ(messages_.last(), QStringLiteral("Revode - Save|") + chosenFile_ +
                                    QStringLiteral("\n\nThe file cannot be written: the folder "
                                                   "does not exist.\nThe data are not saved."));
    // The document keeps the name of the file last written, stays unsaved and keeps its title.
    EXPECT_EQ(window.Document().FileName, data);
    EXPECT_FALSE(window.Document().Saved);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Revode - run.zlv"));

    // The next Save goes to the file last written; a full disk is told too
    // and leaves that file as it was.
    cSafeFileWriter::InjectFault(cSafeFileWriter::Fault::Write, 100);
    window.mSaveFileExecute();
    cSafeFileWriter::InjectFault(cSafeFileWriter::Fault::None);
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_TRUE(messages_.last().contains(QStringLiteral("the disk is full")));
    EXPECT_FALSE(window.Document().Saved);
    // The file must still match its earlier bytes exactly.
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);

    // Without the fault the same Save succeeds, adds no message and marks the document saved.
    window.mSaveFileExecute();
    EXPECT_EQ(messages_.size(), 2);
    EXPECT_TRUE(window.Document().Saved);
}

TEST_F(MainFormTest, OpeningADamagedFileSaysWhatIsWrong) {
    const QString data = WriteDataFile(Path(QStringLiteral("run.zlv")), 8, QStringLiteral("run"));
    TMainForm& window = Show({data});
    QFile source(data);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray whole = source.readAll();

    // No data file: nothing changes.
    QFile garbage(Path(QStringLiteral("notes.zlv")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("shopping list");
    garbage.close();
    chosenFile_ = garbage.fileName();
    window.mOpenFileExecute();
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_.last().endsWith(QStringLiteral("This is not a Revode data file.")));
    EXPECT_EQ(window.Document().FileName, data);

    // Cut inside row 6 (two records a row): rows 1 to 5 load.
    QFile cut(Path(QStringLiteral("cut.zlv")));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() - 3 * 24 + 5));
    cut.close();
    chosenFile_ = cut.fileName();
    window.mOpenFileExecute();
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_TRUE(messages_.last().endsWith(
        QStringLiteral("The file ends inside row 6 — the rows before it were read.")));
    // A partial file still opens: 5 rows load, the document takes the cut file's name, and the
    // message says where it ended.
    EXPECT_EQ(window.Document().GetRowCount(), 5);
    EXPECT_EQ(window.Document().FileName, cut.fileName());
}

// Moving a table column moves its item: the statistics page shows the names
// in the new order and keeps the chosen item, its range and its results.
TEST_F(MainFormTest, StatisticsFollowAMovedColumn) {
    TMainForm& window = Show();
    cFile& document = window.Document();
    // Rows 0 to 9 hold 0..9 in value column 0 and 100..109 in column 1; by the comment below, item
    // B covers the second column's range.
    for (int row = 0; row < 10; ++row) {
        document.SetTime(row, Day0 + row * Minute);
        document.SetValue(0, row, row);
        document.SetValue(1, row, 100 + row);
    }
    document.SetRowCount(10);
    document.SetItem(0, ItemChannel, 0, 0, 1, true, 0, QStringLiteral("A"));
    document.SetItem(1, ItemChannel, 1, 0, 1, true, 0, QStringLiteral("B"));
    document.SetItem(2, ItemChannel, 0, 0, 1, true, 0, QStringLiteral("C"));
    document.CalcRanges();
    // The view is rebuilt so the statistics combo box lists the three items.
    window.UpdateView(true);
    TStatFrame& stats = *window.StatSheet();
    QComboBox& modules = *stats.mStatModuleComboBox;
    // The change handler is called by hand after setting the index, so B is the chosen item before
    // the drag.
    modules.setCurrentIndex(1);
    stats.mStatModuleComboBoxChange(1); // B, range 100..109

    // Drag the header of column 2 (item B) onto column 3 (item C).
    TTableGrid& grid = *window.TableGrid();
    // Press and move hold the left button; release reports no held buttons. Positions are mapped
    // to global coordinates for the event.
    auto mouse = [&](QEvent::Type type, QPoint pos) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(pos), grid.viewport()->mapToGlobal(QPointF(pos)),
                          Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &event);
    };
    // Column 0 holds the time, so column 2 shows item 1 (B) and column 3 item 2 (C); after the
    // drop B is item 2.
    const QPoint from = grid.CellRect(2, 0).center();
    const QPoint to = grid.CellRect(3, 0).center();
    mouse(QEvent::MouseButtonPress, from);
    mouse(QEvent::MouseMove, to);
    mouse(QEvent::MouseButtonRelease, to);
    ASSERT_EQ(document.GetItem(2).Title, QStringLiteral("B"));

    // Combo index i names item i, so C now sits at 1 and B at 2, and the selection follows B to
    // index 2.
    EXPECT_TRUE(modules.itemText(1).startsWith(QStringLiteral("C / ")));
    EXPECT_TRUE(modules.itemText(2).startsWith(QStringLiteral("B / ")));
    EXPECT_EQ(modules.currentIndex(), 2);
    // Calculating on the moved item reports item 2, B's minimum of 100 and all 10 values.
    stats.mStatCalcButton->click();
    EXPECT_EQ(stats.Values().item, 2);
    EXPECT_TRUE(stats.Values().title.startsWith(QStringLiteral("B")));
    EXPECT_EQ(stats.Values().rangeMin, 100.0);
    EXPECT_EQ(stats.Values().count[0], 10);
}

TEST_F(MainFormTest, ColumnWidthsAreStoredInDescriptorsOneToSixteen) {
    TMainForm& window = Show();
    // 17 columns: the time column plus the 16 visible ones, with the time column at its fixed
    // width.
    ASSERT_EQ(window.GridColumnCount(), 17);
    EXPECT_EQ(window.GridColumnWidth(0), TMainForm::TimeColumnWidth);
    // Widths 41 to 56 go to columns 1 to 16.
    for (int column = 1; column <= 16; ++column)
        window.SetGridColumnWidth(column, 40 + column);
    // Descriptor 17 has no column in this grid; its width is noted to show the save leaves it
    // alone.
    const int untouched = window.Document().GetItem(17).Width;
    // The chosen name has no extension; the assert below shows the save adds ".zlv".
    chosenFile_ = Path(QStringLiteral("widths"));
    window.mSaveFileAsExecute();
    ASSERT_EQ(window.Document().FileName, Path(QStringLiteral("widths.zlv")));

    // A separate cFile reads the saved file, so the widths are checked as stored on disk, not in
    // the window.
    cFile saved;
    ASSERT_TRUE(saved.Open(Path(QStringLiteral("widths.zlv"))));
    for (int column = 1; column <= 16; ++column)
        EXPECT_EQ(saved.GetItem(column).Width, 40 + column) << column;
    EXPECT_EQ(saved.GetItem(17).Width, untouched);

    // Save under the known name stores the widths as well, without a dialog.
    dialogRuns_.clear();
    // Save under the known name runs no dialog; the 90 read by the second window shows the width
    // was stored anyway.
    window.SetGridColumnWidth(1, 90);
    window.mSaveFileExecute();
    EXPECT_TRUE(dialogRuns_.isEmpty());

    // Opening it again applies descriptor c to column c.
    TMainForm& second = Show({Path(QStringLiteral("widths.zlv"))});
    EXPECT_EQ(second.GridColumnWidth(1), 90);
    for (int column = 2; column <= 16; ++column)
        EXPECT_EQ(second.GridColumnWidth(column), 40 + column) << column;
}

TEST_F(MainFormTest, TheLastOf288ColumnsKeepsItsWidthOutOfTheFile) {
    // 288 visible columns give 289 grid columns with the time column.
    settings_->VisibleColumns = 288;
    TMainForm& window = Show();
    ASSERT_EQ(window.GridColumnCount(), 289);
    window.SetGridColumnWidth(287, 77);
    window.SetGridColumnWidth(288, 99);
    chosenFile_ = Path(QStringLiteral("wide.zlv"));
    // Only column 287's width is read back from the file; column 288 is checked in the window,
    // where the save must not reset it.
    window.mSaveFileAsExecute();
    // The save reapplies the stored widths; column 288 keeps its own.
    EXPECT_EQ(window.GridColumnWidth(287), 77);
    EXPECT_EQ(window.GridColumnWidth(288), 99);

    cFile saved;
    ASSERT_TRUE(saved.Open(Path(QStringLiteral("wide.zlv"))));
    EXPECT_EQ(saved.GetItem(287).Width, 77);
    // Every axis maximum in the file matches the document's, so storing the widths left the axes
    // alone.
    for (int axis = 0; axis < cFile::AxisCount; ++axis)
        EXPECT_EQ(saved.GetAxisMax(axis), window.Document().GetAxisMax(axis));
}

TEST_F(MainFormTest, VisibleLanguagesChoosesTheLanguageEntries) {
    // With this setting the German and Polish entries show and the English one is hidden.
    settings_->VisibleLanguages = 5;
    TMainForm& window = Show();
    EXPECT_TRUE(window.Action(QStringLiteral("mLanguageDE"))->isVisible());
    EXPECT_FALSE(window.Action(QStringLiteral("mLanguageEN"))->isVisible());
    EXPECT_TRUE(window.Action(QStringLiteral("mPolskiItem"))->isVisible());
}

TEST_F(MainFormTest, LanguageSwitchRecaptionsLive) {
    TMainForm& window = Show();
    // Collects the first tool button, two menu actions and the statistics tab, so one comparison
    // covers buttons, menus and tabs.
    auto captions = [&] {
        return QStringList{window.ToolButton(0)->text(),
                           window.Action(QStringLiteral("mNewFile"))->text(),
                           window.Action(QStringLiteral("mOpenTemplate"))->text(),
                           window.PageControl()->tabText(TMainForm::StatPage)};
    };
    // Qt's own texts (here the Yes button) follow where Qt's translations
    // are installed.
    const bool qtTranslations = QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                                              QStringLiteral("/qtbase_de.qm"));
    // Qt's translation of its Yes button, looked up in the same context Qt uses.
    auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    const QStringList english = captions();
    EXPECT_EQ(english, (QStringList{"&File", "&New", "Open &template...", "St&atistics"}));
    // Triggering the menu action switches captions at once, stores Language 0 in the settings and
    // checks the German entry.
    window.Action(QStringLiteral("mLanguageDE"))->trigger();
    EXPECT_EQ(captions(), (QStringList{"&Datei", "&Neu", "Vor&lage öffnen...", "St&atistik"}));
    EXPECT_EQ(settings_->Language, 0);
    EXPECT_TRUE(window.Action(QStringLiteral("mLanguageDE"))->isChecked());
    if (qtTranslations) {
        EXPECT_EQ(yes(), QStringLiteral("&Ja"));
    }
    // Polish by number; the German entry is no longer checked.
    window.SetLanguage(2);
    EXPECT_EQ(captions(), (QStringList{"Plik", "Nowy", "Istniejacy otwórz...", "Statystyka"}));
    EXPECT_FALSE(window.Action(QStringLiteral("mLanguageDE"))->isChecked());
    if (qtTranslations) {
        EXPECT_EQ(yes(), QStringLiteral("&Tak"));
    }
    // Back to English; Qt's Yes is English whether or not translations are installed, so it is
    // checked unconditionally.
    window.SetLanguage(1);
    EXPECT_EQ(captions(), english);
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));
}

class TrackBarTest : public MainFormTest {
protected:
    // A 100-row recording with the view set to rows 10..50 and pushed to the track bars.
    TMainForm& ShowRecording() {
        const QString data = WriteDataFile(Path(QStringLiteral("rec.zlv")), 100, QString());
        TMainForm& window = Show({data});
        window.Document().SetViewStart(10);
        window.Document().SetViewEnd(50);
        window.UpdateView(false);
        return window;
    }
    // The key goes straight to the slider with the given modifiers, as if it had focus.
    static void PageUp(QSlider* bar, Qt::KeyboardModifiers modifiers) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, modifiers);
        QApplication::sendEvent(bar, &press);
    }
};

TEST_F(TrackBarTest, CtrlCouplesTheTrackBars) {
    TMainForm& window = ShowRecording();
    // The maximum is the last row, 99, and one page is 10 rows.
    ASSERT_EQ(window.LeftTrackBar()->maximum(), 99);
    ASSERT_EQ(window.LeftTrackBar()->pageStep(), 10);

    // Ctrl+PageUp on the left bar moves it 10 to 20 and the right bar by the same step from 50 to
    // 60; the view follows both.
    PageUp(window.LeftTrackBar(), Qt::ControlModifier);
    EXPECT_EQ(window.LeftTrackBar()->value(), 20);
    EXPECT_EQ(window.RightTrackBar()->value(), 60);
    EXPECT_EQ(window.Document().GetViewStart(), 20);
    EXPECT_EQ(window.Document().GetViewEnd(), 60);

    // Ctrl on the right bar: right 60 to 70, and left 20 to 30.
    PageUp(window.RightTrackBar(), Qt::ControlModifier);
    EXPECT_EQ(window.LeftTrackBar()->value(), 30);
    EXPECT_EQ(window.Document().GetViewEnd(), 70);

    // Without Ctrl only the moved bar follows.
    PageUp(window.LeftTrackBar(), Qt::NoModifier);
    EXPECT_EQ(window.Document().GetViewStart(), 40);
    EXPECT_EQ(window.Document().GetViewEnd(), 70);
    // The labels show the rows' times.
    EXPECT_EQ(window.LeftDateTime()->text(), QStringLiteral("2024-01-08 00:40:00"));
    EXPECT_EQ(window.RightDateTime()->text(), QStringLiteral("2024-01-08 01:10:00"));
}

TEST_F(TrackBarTest, TheLeftBarNeverPassesTheRightOne) {
    TMainForm& window = ShowRecording();
    // The left bar set to 80 stops at the right bar's 50; the right bar set to 5 then stops at the
    // left bar's 50.
    window.LeftTrackBar()->setValue(80);
    EXPECT_EQ(window.LeftTrackBar()->value(), 50);
    EXPECT_EQ(window.Document().GetViewStart(), 50);
    window.RightTrackBar()->setValue(5);
    EXPECT_EQ(window.RightTrackBar()->value(), 50);
    EXPECT_EQ(window.Document().GetViewEnd(), 50);
}

TEST_F(TrackBarTest, ReadDataRereadsTheViewEnd) {
    settings_->LoggerType = 3;
    TMainForm& window = ShowRecording();
    // Read Data moves the right bar to the document's view end of 75 and leaves the 100 rows.
    window.Document().SetViewEnd(75);
    window.mReadDataExecute();
    EXPECT_EQ(window.RightTrackBar()->value(), 75);
    EXPECT_EQ(window.Document().GetRowCount(), 100);

    // Rows that arrived meanwhile widen the bar before it takes the view
    // end, so the view end is not cut back to the old last row.
    for (int row = 100; row < 150; ++row)
        window.Document().SetTime(row, Day0 + row * Minute);
    window.Document().SetRowCount(150);
    window.Document().SetViewEnd(149);
    window.mReadDataExecute();
    EXPECT_EQ(window.RightTrackBar()->value(), 149);
    EXPECT_EQ(window.Document().GetViewEnd(), 149);
}

TEST_F(MainFormTest, RefreshReachesOnlyTheWindowWhoseDocumentChanged) {
    const QString data = WriteDataFile(Path(QStringLiteral("ten.zlv")), 10, QString());
    TMainForm& first = Show();
    TMainForm& second = Show({data});
    // The second window starts with 10 rows and its view end at 5.
    second.Document().SetViewEnd(5);
    second.UpdateView(false);
    ASSERT_EQ(second.RightTrackBar()->value(), 5);
    // A read-out appends rows to the second window's document.
    for (int row = 0; row < 30; ++row) {
        second.Document().SetTime(row, Day0 + row * Minute);
        second.Document().SetValue(0, row, row);
    }
    second.Document().SetRowCount(30);
    second.Document().SetViewEnd(29);
    first.Document().SetRowCount(0);

    // Only the window showing this document refreshes: 30 rows plus 4 header rows give 34; the
    // first window keeps 5, four header rows and one empty row.
    TMainForm::PostRefresh(second.Document());
    // Posted, not sent: nothing changes before the event loop runs.
    EXPECT_EQ(second.GridRowCount(), 14);
    ProcessPostedEvents();
    EXPECT_EQ(second.GridRowCount(), 34);
    EXPECT_EQ(second.RightTrackBar()->maximum(), 29);
    EXPECT_EQ(second.RightTrackBar()->value(), 29);
    EXPECT_EQ(second.Document().GetViewEnd(), 29);
    EXPECT_EQ(first.GridRowCount(), 5);

    // Posting from a control of the window (as a logger page does) works alike.
    second.Document().SetRowCount(20);
    ::PostRefresh(second.LoggerPage(0));
    // The posting control's own window refreshes: 20 rows plus 4 header rows give 24.
    ProcessPostedEvents();
    EXPECT_EQ(second.GridRowCount(), 24);
    EXPECT_EQ(first.GridRowCount(), 5);
}

TEST_F(MainFormTest, ASeventeenthWindowIsRefused) {
    TMainForm& first = Show();
    QList<TMainForm*> created;
    // The first window counts too, so 15 more reach MaxWindows of 16.
    while (cWindowList::Count() < cWindowList::MaxWindows) {
        TMainForm* window = first.mNewWindowExecute();
        ASSERT_NE(window, nullptr);
        created << window;
    }
    EXPECT_EQ(created.size(), 15);
    // A seventeenth is refused with nullptr and the count stays 16.
    EXPECT_EQ(first.mNewWindowExecute(), nullptr);
    EXPECT_EQ(cWindowList::Count(), 16);
    // Closing one makes room again.
    created.last()->close();
    ProcessPostedEvents();
    EXPECT_EQ(cWindowList::Count(), 15);
    EXPECT_NE(first.mNewWindowExecute(), nullptr);
}

TEST_F(MainFormTest, ADroppedDataFileOpensThroughTheDiscardQuestion) {
    const QString data = WriteDataFile(Path(QStringLiteral("drop.zlv")), 6, QString());
    TMainForm& window = Show();
    window.Document().SetDescription(QStringLiteral("unsaved"));
    // Sends drag enter, then drop, for one local file; mime stays alive for both events. Returns
    // whether drag enter was accepted.
    auto drop = [&](const QString& path) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        const bool accepted = enter.isAccepted();
        QDropEvent dropEvent(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(&window, &dropEvent);
        ProcessPostedEvents();
        return accepted;
    };
    // A file that is not a data file is refused at drag enter; the question count below shows its
    // drop asked nothing.
    EXPECT_FALSE(drop(Path(QStringLiteral("notes.txt"))));
    answer_ = false;
    // A data file is accepted; the unsaved document asks, and No leaves it with 0 rows.
    EXPECT_TRUE(drop(data));
    EXPECT_EQ(questions_.size(), 1);
    EXPECT_EQ(window.Document().GetRowCount(), 0);
    answer_ = true;
    // With Yes the dropped file loads its 6 rows and the document takes its name.
    drop(data);
    EXPECT_EQ(window.Document().GetRowCount(), 6);
    EXPECT_EQ(window.Document().FileName, data);
}

TEST(NewFileDialog, OffersTheFilterPairsAndRemembersTheChoice) {
    QList<TNewFileDialog::Request> runs;
    // The runner confirms only the first run, naming a file in /data/run, and reports the second
    // filter pair (index 1) each time.
    TNewFileDialog::SetRunner([&](QWidget*, const TNewFileDialog::Request& request) {
        runs << request;
        TNewFileDialog::Answer answer;
        answer.confirmed = runs.size() == 1;
        answer.fileName = answer.confirmed ? QStringLiteral("/data/run/a.zlv") : QString();
        answer.filterIndex = 1;
        return answer;
    });
    TNewFileDialog dialog(TNewFileDialog::OpenMode);
    // Pairs are "label|patterns"; the request shows each as "label (patterns)" with ';' turned
    // into spaces, and a label already holding parentheses is kept as it is.
    dialog.Filter = QStringLiteral("Revode (*.zlv)|*.zlv|Text|*.txt;*.csv|All files|*");
    dialog.InitialFolder = QStringLiteral("/data");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, QStringLiteral("/data/run/a.zlv"));
    // The runner's index 1 becomes FilterIndex 2, so FilterIndex counts from 1.
    EXPECT_EQ(dialog.FilterIndex, 2);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].nameFilters,
              (QStringList{"Revode (*.zlv)", "Text (*.txt *.csv)", "All files (*)"}));
    // The first run preselects the first pair.
    EXPECT_EQ(runs[0].filterIndex, 0);

    // The next run preselects the second pair in the last file's folder;
    // cancelling leaves no file name.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(runs[1].filterIndex, 1);
    EXPECT_EQ(runs[1].initialFolder, QStringLiteral("/data/run"));
    EXPECT_TRUE(dialog.FileName.isEmpty());
    EXPECT_EQ(dialog.FilterIndex, 2);
    // This test is outside the fixture, so it removes its own runner.
    TNewFileDialog::SetRunner({});
}

} // namespace

namespace {

TEST_F(MainFormTest, TheStatusBarShowsTheValuesUnderTheGraphCursor) {
    const QString path = Path(QStringLiteral("cursor.zlv"));
    {
        cFile file;
        // Every item is emptied before three channel items are set, so only these can show. The
        // colour values keep red in the low byte: 0x000000FF shows as QColor(255,0,0) for T and
        // 0x00FF0000 as blue for H. "hidden" is set not visible.
        for (int item = 0; item < cFile::ItemCount; ++item)
            file.SetItem(item, ItemEmpty, 0, 0, 0, false, 0);
        file.SetItem(0, ItemChannel, 0, 0x000000FF, 1, true, 0, QStringLiteral("T"));
        file.SetItem(1, ItemChannel, 1, 0x00FF0000, 1, true, 2, QStringLiteral("H"));
        file.SetItem(2, ItemChannel, 1, 0x0000FF00, 1, false, 2, QStringLiteral("hidden"));
        for (int row = 0; row < 50; ++row) {
            file.SetTime(row, Day0 + row * Minute);
            file.SetValue(0, row, 20.0);
            file.SetValue(1, row, 55.0);
        }
        file.SetRowCount(50);
        file.SetViewEnd(49);
        file.SetAxisMax(0, 40);
        file.SetAxisMax(2, 100);
        ASSERT_TRUE(file.SaveAs(path));
    }
    TMainForm& window = Show({path});
    // Cursor values appear in the status panel only while the graph page is current; the table
    // page turns them off.
    window.PageControl()->setCurrentIndex(TMainForm::GraphPage);
    EXPECT_TRUE(window.StatusPanel()->ShowsCursorValues());
    QWidget* graph = window.GraphPaintBox();
    graph->resize(800, 500);
    graph->grab(); // paints, so every pixel column knows its row

    // The middle of the graph is some row of the 50. The time is checked only up to the hour,
    // since all rows fall within the first hour. T then reads 20.0 in its colour, and H's 55.0
    // appears in the panel text.
    const QPointF middle(graph->width() / 2, graph->height() / 2);
    QMouseEvent move(QEvent::MouseMove, middle, graph->mapToGlobal(middle), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &move);
    const auto& entries = window.StatusPanel()->CursorValues();
    ASSERT_EQ(entries.size(), 3); // the time, then the two visible items
    EXPECT_TRUE(entries[0].text.startsWith(QStringLiteral("2024-01-08 00:")));
    EXPECT_TRUE(entries[1].text.endsWith(QStringLiteral("= 20.0")))
        << entries[1].text.toStdString();
    EXPECT_EQ(entries[1].colour, QColor(255, 0, 0));
    EXPECT_EQ(entries[2].colour, QColor(0, 0, 255));
    EXPECT_TRUE(window.StatusPanel()->Text().contains(QStringLiteral("= 55.0")));

    window.PageControl()->setCurrentIndex(TMainForm::TablePage);
    EXPECT_FALSE(window.StatusPanel()->ShowsCursorValues());
}

} // namespace

namespace {

// Alt+F, Alt+E and Alt+S belong to formulas, export and save-as; a tool
// button whose caption underlines the same letter must not claim the key as
// well, or Qt would find the key ambiguous and run neither.
TEST_F(MainFormTest, CommandShortcutsWinOverToolButtonMnemonics) {
    // Each case gives language, tool button index and the expected shortcut; an empty key makes an
    // empty QKeySequence, meaning no shortcut.
    TMainForm& window = Show();
    const struct {
        int language;
        int button;
        const char* key; // empty: the button gives up its mnemonic
    } cases[] = {
        {1, 0, ""},      {1, 1, ""},      {1, 2, ""}, {1, 3, "Alt+W"}, {1, 4, "Alt+H"},
        {0, 0, "Alt+D"}, {0, 1, "Alt+B"}, {0, 2, ""}, {0, 3, ""},      {0, 4, "Alt+H"},
    };
    for (const auto& c : cases) {
        // The language is switched first, since captions and so mnemonics change with it.
        window.SetLanguage(c.language);
        EXPECT_EQ(window.ToolButton(c.button)->shortcut(), QKeySequence(QString::fromLatin1(c.key)))
            << c.language << " " << window.ToolButton(c.button)->text().toStdString();
    }
}

} // namespace

namespace {

TEST_F(MainFormTest, PageTabsLeaveAltTToTheThermocoupleCalculator) {
    TMainForm& window = Show();
    // The main window's page control, found as its QTabWidget child.
    QTabWidget* pages = window.findChild<QTabWidget*>();
    ASSERT_NE(pages, nullptr);
    // In each of the three languages, no tab may take Alt+T as its mnemonic.
    for (int language : {0, 1, 2}) {
        window.SetLanguage(language);
        for (int tab = 0; tab < pages->count(); ++tab) {
            const QString text = pages->tabText(tab);
            EXPECT_NE(QKeySequence::mnemonic(text), QKeySequence(QStringLiteral("Alt+T")))
                << language << " " << text.toStdString();
        }
    }
    // In English the Table tab has no mnemonic at all, and Graph uses G.
    window.SetLanguage(1);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("Table"));
    EXPECT_EQ(pages->tabText(1), QStringLiteral("&Graph"));
}

} // namespace
