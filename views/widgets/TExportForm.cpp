/*
 * Builds the six-page export dialog and runs the export of whichever page is current. Bind or
 * Execute stores the table, graph, grid, graph surface and writer that every export step reads;
 * until then table_ is null and the Export button does nothing. A click goes from
 * mExportButtonClick, which checks the CSV character edits and asks ChooseFileName for a path, to
 * ExportTo. ExportTo may widen the grid selection, calls RunPageExport to dispatch to the table or
 * picture export, then puts the selection and scroll position back. ChooseFileName and ShowMessage
 * are replaceable function members that the constructor points at a file dialog and a message box.
 */
#include "views/widgets/TExportForm.h"

#include "document/cFile.h"
#include "settings/LString.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"
#include "views/GraphExport.h"
#include "views/TXLSfile.h"
#include "views/TableExport.h"
#include "views/cGraph.h"
#include "views/cTable.h"
#include "views/widgets/TGraphView.h"
#include "views/widgets/TTableGrid.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Indexed by the Page enum, so the order must match it and the tab order built in the constructor;
// UpdateExportButton also splices these strings into the Export button caption.
const char* const PageCaptions[TExportForm::PageCount] = {"&XLS", "&CSV", "&HTML",
                                                          "&BMP", "JPG",  "WMF"};
// File dialog filters, as "description|pattern" pairs.
const char* const PageFilters[TExportForm::PageCount] = {
    "Excel (*.xls)|*.xls", "CSV (*.csv)|*.csv|Text (*.txt)|*.txt",
    "HTML (*.htm)|*.htm",  "Bitmap (*.bmp)|*.bmp",
    "JPEG (*.jpg)|*.jpg",  "WMF (*.wmf)|*.wmf"};

// Max length 1 plus a one-character pattern keeps the edit to at most one character, but it can
// still be emptied, which EmptyCharacterEdit catches. The width fits two 'W' glyphs of the edit's
// font plus a 12-pixel margin.
QLineEdit* MakeCharacterEdit(QWidget* parent, const QString& text) {
    auto* edit = new QLineEdit(text, parent);
    edit->setMaxLength(1);
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".")), edit));
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 12);
    return edit;
}

// The list separator the desktop would use: ';' where the comma is the
// decimal separator, else ','.
QChar SystemListSeparator(QChar decimal) {
    // For example a German locale reports ',' as decimal separator and gets ';' as list separator,
    // so the two never clash in a CSV line.
    return decimal == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}

// QLocale returns the decimal point as a string; anything that is not exactly one character falls
// back to '.'.
QChar SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 ? point.front() : QLatin1Char('.');
}

} // namespace

// Pages are created in Page enum order, and the four option-less pages take slots 0 to 3 of
// mNoOptionsLabels. Activate runs last because it writes into every widget created above.
TExportForm::TExportForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TExportForm"));
    mPageControl = new QTabWidget(this);
    mPageControl->setObjectName(QStringLiteral("mPageControl"));
    // The page builders parent their pages to mPageControl, so the tab widget must exist before
    // them.
    mXLSSheet = MakeXlsPage();
    mCSVSheet = MakeCsvPage();
    mHTMLSheet = MakeNoOptionsPage(0);
    mBMPSheet = MakeNoOptionsPage(1);
    mJPGSheet = MakeNoOptionsPage(2);
    mWMFSheet = MakeNoOptionsPage(3);
    QWidget* pages[PageCount] = {mXLSSheet, mCSVSheet, mHTMLSheet, mBMPSheet, mJPGSheet, mWMFSheet};
    for (int page = 0; page < PageCount; ++page)
        mPageControl->addTab(pages[page], QString::fromLatin1(PageCaptions[page]));
    mPageControl->setCurrentIndex(XlsPage);

    mExportAllRadio = new QRadioButton(this);
    mExportSelectionRadio = new QRadioButton(this);
    // "All" starts checked; the two radios are exclusive through rangeGroup.
    mExportAllRadio->setChecked(true);
    auto* rangeGroup = new QButtonGroup(this);
    rangeGroup->addButton(mExportAllRadio);
    rangeGroup->addButton(mExportSelectionRadio);
    mCloseButton = new QPushButton(this);
    mExportButton = new QPushButton(this);
    // As the default button, Enter in the dialog starts an export.
    mExportButton->setDefault(true);

    auto* range = new QHBoxLayout;
    range->addWidget(mExportAllRadio);
    range->addWidget(mExportSelectionRadio);
    range->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mExportButton);
    buttons->addWidget(mCloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mPageControl);
    layout->addLayout(range);
    layout->addLayout(buttons);

    // Keeps the Export button caption naming the format of the page just chosen.
    connect(mPageControl, &QTabWidget::currentChanged, this, [this] { UpdateExportButton(); });
    connect(mCloseButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(mExportButton, &QPushButton::clicked, this, [this] { mExportButtonClick(); });

    // An empty return means the user cancelled, and mExportButtonClick stops there.
    ChooseFileName = [this](const QString& filter) {
        return QFileDialog::getSaveFileName(this, windowTitle(), QString(), filter);
    };
    ShowMessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    Activate();
}

// The text radio starts checked; RunPageExport passes its state to cTable::ExportXls as the choice
// between text and number cells.
QWidget* TExportForm::MakeXlsPage() {
    auto* page = new QWidget(mPageControl);
    mXLSTextRadio = new QRadioButton(page);
    mXLSNumberRadio = new QRadioButton(page);
    mXLSTextRadio->setChecked(true);
    auto* group = new QButtonGroup(page);
    group->addButton(mXLSTextRadio);
    group->addButton(mXLSNumberRadio);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(mXLSTextRadio);
    layout->addWidget(mXLSNumberRadio);
    layout->addStretch();
    return page;
}

// Rows 0 to 2 hold the check boxes across both columns, rows 3 to 5 pair each label with its
// character edit, and the stretch goes to row 6. The delimiter and decimal defaults set here are
// overwritten by Activate with the system separators.
QWidget* TExportForm::MakeCsvPage() {
    auto* page = new QWidget(mPageControl);
    mCSVEncloseTextCB = new QCheckBox(page);
    mCSVEncloseTextCB->setChecked(true);
    mCSVEncloseNumbersCB = new QCheckBox(page);
    mCSVSystemDTF = new QCheckBox(page);
    mCSVSystemDTF->setChecked(true);
    mCSVEncCharEdit = MakeCharacterEdit(page, QStringLiteral("\""));
    mCSVDelimEdit = MakeCharacterEdit(page, QStringLiteral(","));
    mCSVDecSepEdit = MakeCharacterEdit(page, QStringLiteral("."));
    mCSVEncCharLabel = new QLabel(page);
    mCSVDelimLabel = new QLabel(page);
    mCSVDecSepLabel = new QLabel(page);
    auto* layout = new QGridLayout(page);
    layout->addWidget(mCSVEncloseTextCB, 0, 0, 1, 2);
    layout->addWidget(mCSVEncloseNumbersCB, 1, 0, 1, 2);
    layout->addWidget(mCSVSystemDTF, 2, 0, 1, 2);
    const std::pair<QLabel*, QLineEdit*> rows[] = {{mCSVEncCharLabel, mCSVEncCharEdit},
                                                   {mCSVDelimLabel, mCSVDelimEdit},
                                                   {mCSVDecSepLabel, mCSVDecSepEdit}};
    int row = 3;
    for (const auto& [label, edit] : rows) {
        // The buddy lets a mnemonic in the label text move focus to the edit.
        label->setBuddy(edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(edit, row++, 1, Qt::AlignLeft);
    }
    layout->setRowStretch(row, 1);
    return page;
}

// index must lie in 0 to 3, the size of mNoOptionsLabels.
QWidget* TExportForm::MakeNoOptionsPage(int index) {
    auto* page = new QWidget(mPageControl);
    mNoOptionsLabels[index] = new QLabel(page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(mNoOptionsLabels[index]);
    layout->addStretch();
    return page;
}

// Only pointers are stored, none owned; grid and screen may be null, and every bound object must
// outlive any later export.
void TExportForm::Bind(cTable& table, cGraph& graph, int pictureWidth, int pictureHeight,
                       TTableGrid* grid, TGraphView* screen, TXLSfile& writer) {
    table_ = &table;
    graph_ = &graph;
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    grid_ = grid;
    screen_ = screen;
    writer_ = &writer;
}

int TExportForm::Execute(cTable& table, cGraph& graph, int pictureWidth, int pictureHeight,
                         TTableGrid* grid, TGraphView* screen, TXLSfile& writer) {
    Bind(table, graph, pictureWidth, pictureHeight, grid, screen, writer);
    return exec();
}

// Re-running Activate on each showing picks up a language change, but it also resets the delimiter
// and decimal edits to the system separators, discarding the user's last choice.
void TExportForm::showEvent(QShowEvent* event) {
    Activate();
    QDialog::showEvent(event);
}

void TExportForm::Activate() {
    setWindowTitle(Settings().AppName + Texts::ExportCaption.Get());
    mXLSTextRadio->setText(Texts::ExportXlsText.Get());
    mXLSNumberRadio->setText(Texts::ExportXlsNumbers.Get());
    mCSVEncloseTextCB->setText(Texts::ExportEncloseText.Get());
    mCSVEncloseNumbersCB->setText(Texts::ExportEncloseNumbers.Get());
    mCSVSystemDTF->setText(Texts::ExportSystemDateTime.Get());
    mCSVEncCharLabel->setText(Texts::ExportEnclosingChar.Get());
    mCSVDelimLabel->setText(Texts::ExportDelimiter.Get());
    mCSVDecSepLabel->setText(Texts::ExportDecimalSeparator.Get());
    for (QLabel* label : mNoOptionsLabels)
        label->setText(Texts::ExportNoOptions.Get());
    mExportAllRadio->setText(Texts::ExportAll.Get());
    mExportSelectionRadio->setText(Texts::ExportSelection.Get());
    mCloseButton->setText(Texts::ExportClose.Get());
    // The delimiter is derived from the decimal separator so the two edits never start equal.
    const QChar decimal = SystemDecimalSeparator();
    mCSVDelimEdit->setText(QString(SystemListSeparator(decimal)));
    mCSVDecSepEdit->setText(QString(decimal));
    UpdateExportButton();
}

// currentIndex is -1 when there are no tabs; the caption part is then empty instead of reading
// outside PageCaptions.
void TExportForm::UpdateExportButton() {
    const int page = mPageControl->currentIndex();
    const QString caption =
        page >= 0 && page < PageCount ? QString::fromLatin1(PageCaptions[page]) : QString();
    mExportButton->setText(Texts::ExportButton.Get() + caption + Texts::ExportAs.Get());
}

// Keeps only the description of each "description|pattern" pair, since Qt reads the pattern from
// the parentheses, and joins them with ";;". CSV example: four parts give "CSV (*.csv);;Text
// (*.txt)". A trailing unpaired part is dropped by the i + 1 < size test.
QString TExportForm::FilterOfPage(int page) {
    if (page < 0 || page >= PageCount)
        return QString();
    const QStringList parts = QString::fromLatin1(PageFilters[page]).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i];
    return filters.join(QStringLiteral(";;"));
}

// Checks in the order enclosing character, delimiter, decimal separator and returns the first edit
// not holding exactly one character; nullptr means all three are usable.
QLineEdit* TExportForm::EmptyCharacterEdit() const {
    for (QLineEdit* edit : {mCSVEncCharEdit, mCSVDelimEdit, mCSVDecSepEdit})
        if (edit->text().size() != 1)
            return edit;
    return nullptr;
}

// Does nothing without a bound table that has a document. The character check runs only on the CSV
// page, because only that page reads the edits.
void TExportForm::mExportButtonClick() {
    if (!table_ || !table_->Document())
        return;
    if (mPageControl->currentIndex() == CsvPage) {
        // Each of the three edits needs exactly one character.
        if (QLineEdit* edit = EmptyCharacterEdit()) {
            mPageControl->setCurrentIndex(CsvPage);
            edit->setFocus();
            QApplication::beep();
            return;
        }
    }
    const QString fileName = ChooseFileName(FilterOfPage(mPageControl->currentIndex()));
    if (fileName.isEmpty())
        return;
    // The result is not used here; RunPageExport has already told the user about a failure through
    // ShowMessage.
    ExportTo(fileName);
}

// Without a grid the export uses RunPageExport's default block. With one, a single-cell selection
// is widened to the whole table only when "All" is checked; a larger selection is exported as it
// stands even with "All".
bool TExportForm::ExportTo(const QString& fileName) {
    if (!table_ || !table_->Document())
        return false;
    if (!grid_)
        return RunPageExport(fileName);
    const cTableSelection saved = grid_->Selection();
    const int savedTop = grid_->TopRow();
    const int savedLeft = grid_->LeftColumn();
    const bool oneCell = saved.left == saved.right && saved.top == saved.bottom;
    if (mExportAllRadio->isChecked() && oneCell)
        grid_->SelectRange(1, cTable::HeaderRows, grid_->ColumnCount() - 1, grid_->RowCount() - 1);
    const bool written = RunPageExport(fileName);
    // The anchor is the corner opposite the focused cell.
    const int anchorColumn = saved.focusColumn == saved.left ? saved.right : saved.left;
    const int anchorRow = saved.focusRow == saved.top ? saved.bottom : saved.top;
    grid_->SelectRange(anchorColumn, anchorRow, saved.focusColumn, saved.focusRow);
    // Scroll position is restored after the selection calls.
    grid_->SetTopRow(savedTop);
    grid_->SetLeftColumn(savedLeft);
    return written;
}

// Without a grid the block spans columns 1 to VisibleColumns and rows 0 to the last row; with a
// grid it is the grid's current selection, which ExportTo may just have widened.
bool TExportForm::RunPageExport(const QString& fileName) {
    const cFile& document = *table_->Document();
    TableBlock block{1, grid_ ? grid_->ColumnCount() - 1 : Settings().VisibleColumns, 0,
                     document.GetRowCount() - 1};
    if (grid_) {
        const cTableSelection& s = grid_->Selection();
        block = BlockOfGridSelection(s.left, s.top, s.right, s.bottom);
    }
    const int page = mPageControl->currentIndex();
    bool written = false;
    if (page == XlsPage) {
        int rows = 0;
        written = table_->ExportXls(block, fileName, *writer_, mXLSTextRadio->isChecked(), &rows);
        // wanted is the row count of the block clamped to the document; ExportXls reports in rows
        // how many it wrote.
        const int wanted = ClampedBlock(document, block).RowCount();
        // A partial XLS write, e.g. rows = 400 of wanted = 1000, gets its own message naming the
        // writer's file; a write of 0 rows falls through to the general failure message.
        if (!written && rows > 0 && rows < wanted) {
            ShowMessage(GermanEnglish(
                QStringLiteral("Nur %1 von %2 Zeilen passen in eine Excel-Datei. %3 enthält die "
                               "ersten %1 Zeilen.")
                    .arg(rows)
                    .arg(wanted)
                    .arg(writer_->FileName),
                QStringLiteral("Only %1 of %2 rows fit into an Excel file. %3 holds the first "
                               "%1 rows.")
                    .arg(rows)
                    .arg(wanted)
                    .arg(writer_->FileName)));
            // Returns here so the general "could not be written" message is not shown as well.
            return false;
        }
    } else if (page == CsvPage) {
        CsvOptions options;
        options.encloseText = mCSVEncloseTextCB->isChecked();
        options.encloseNumbers = mCSVEncloseNumbersCB->isChecked();
        // mExportButtonClick has checked that each of the three edits holds exactly one character
        // before it gets here.
        options.enclosingChar = mCSVEncCharEdit->text().front();
        options.delimiter = mCSVDelimEdit->text().front();
        options.decimalSeparator = mCSVDecSepEdit->text().front();
        options.systemDateTime = mCSVSystemDTF->isChecked();
        written = table_->ExportCsv(block, fileName, options);
    } else if (page == HtmlPage) {
        written = table_->ExportHtml(block, fileName);
    } else {
        // BMP, JPG and WMF pages all go to the picture export.
        written = ExportPicture(fileName);
    }
    if (!written)
        ShowMessage(GermanEnglish(
            QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(fileName),
            QStringLiteral("The file %1 could not be written.").arg(fileName)));
    return written;
}

// Needs a bound graph. Any page other than BMP or JPG writes a WMF, and all three use the picture
// size given to Bind. repaint() draws the surface at once, before and after the export, rather
// than queueing a paint as update() does.
bool TExportForm::ExportPicture(const QString& fileName) {
    if (!graph_)
        return false;
    if (screen_)
        screen_->repaint();
    const int page = mPageControl->currentIndex();
    bool written = false;
    if (page == BmpPage)
        written = graph_->ExportBmp(fileName, pictureWidth_, pictureHeight_);
    else if (page == JpgPage)
        written = graph_->ExportJpeg(fileName, pictureWidth_, pictureHeight_);
    else
        written = graph_->ExportWmf(fileName, pictureWidth_, pictureHeight_);
    if (screen_)
        screen_->repaint();
    return written;
}
