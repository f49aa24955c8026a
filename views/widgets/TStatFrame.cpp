/*
 * Drives the statistics page: the user picks an item, a time window and value ranges, and the
 * results fill a grid whose range columns carry histogram bars. All controls read and write one
 * shared cStatValues, stats_, which the bar delegate also reads by reference, so a repaint always
 * shows its current contents. Choosing a module sets the item, then computes an automatic range
 * and time window; edits parse back into stats_, and Calculate runs file_->CalcStatistics and
 * FillGrid. When the code itself writes into the edits it blocks their signals, so the change
 * handlers run only on user typing.
 */
#include "views/widgets/TStatFrame.h"

#include "common/NumberFormat.h"
#include "document/cFile.h"
#include "settings/LString.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"
#include "views/ColourRamp.h"
#include "views/cStatOutput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Edit text colours marking readable and unreadable input.
const QColor ValidText = Qt::black;
const QColor InvalidText = Qt::red;

void SetTextColour(QLineEdit* edit, const QColor& colour) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit->setPalette(palette);
}

// The labels of the summary rows, in grid order.
const LString* const SummaryLabels[cStatValues::SummaryCount] = {
    &Texts::StatMean, &Texts::StatVariance, &Texts::StatM3,     &Texts::StatM4,
    &Texts::StatSkew, &Texts::StatKurtosis, &Texts::StatStdDev, &Texts::StatTotalVariance,
    &Texts::StatNorm, &Texts::StatMin,      &Texts::StatMax,    &Texts::StatWeightedAvg};

// Paints the histogram bar of a range column across rows 4 to 13: it stands
// on the bottom of row 13 and reaches up percent % of the bar area.
class cHistogramDelegate : public QStyledItemDelegate {
public:
    // Holds a reference to the frame's stats_; the delegate is parented to the grid, a child of
    // the frame, so it does not outlive the values it reads.
    cHistogramDelegate(const cStatValues& stats, QObject* parent)
        : QStyledItemDelegate(parent), stats_(stats) {}

    // Column 2 onward shows range column - 2. Each cell between FirstBarRow and LastBarRow paints
    // its own slice of one tall bar. Example with ten bar rows of 20 pixels and percent 25: the
    // area is 200 high and the bar top lies 150 below areaTop, so the cell at offset 7 rows (140
    // to 159) fills its bottom 10 pixels, lower cells fill completely, and higher cells get a
    // negative height and are skipped.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const int range = index.column() - 2;
        const int row = index.row();
        if (range < 0 || range >= stats_.Ranges() || row < TStatFrame::FirstBarRow ||
            row > TStatFrame::LastBarRow)
            return;
        const double percent = stats_.percent[range];
        // Written as !(percent > 0) so that NaN is rejected along with zero and negatives.
        if (!(percent > 0))
            return;
        const int rowHeight = option.rect.height();
        const int areaHeight = (TStatFrame::LastBarRow - TStatFrame::FirstBarRow + 1) * rowHeight;
        const int areaTop = option.rect.top() - (row - TStatFrame::FirstBarRow) * rowHeight;
        // percent is capped at 100 so the bar never rises above the area.
        const int barTop =
            areaTop + areaHeight - int(std::lround(areaHeight * std::min(percent, 100.0) / 100));
        const QRect bar(option.rect.left(), std::max(barTop, option.rect.top()),
                        option.rect.width(),
                        option.rect.bottom() + 1 - std::max(barTop, option.rect.top()));
        if (bar.height() > 0)
            painter->fillRect(bar, ToQColor(ValueColour(percent, 0, 100)));
    }

private:
    const cStatValues& stats_;
};

} // namespace

TStatFrame::TStatFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mStatSheet"));
    CreateControls();
    SetLanguage();
}

void TStatFrame::CreateControls() {
    mStatDateTimeGroup = new QGroupBox(this);
    mStatDateFromLabel = new QLabel(mStatDateTimeGroup);
    mStatDateFromEdit = new QLineEdit(mStatDateTimeGroup);
    mStatDateToLabel = new QLabel(mStatDateTimeGroup);
    mStatDateToEdit = new QLineEdit(mStatDateTimeGroup);
    mStatAutoDateTime = new QPushButton(mStatDateTimeGroup);
    mStatUseSelection = new QCheckBox(mStatDateTimeGroup);
    auto* dateLayout = new QGridLayout(mStatDateTimeGroup);
    dateLayout->addWidget(mStatDateFromLabel, 0, 0);
    dateLayout->addWidget(mStatDateFromEdit, 0, 1);
    dateLayout->addWidget(mStatDateToLabel, 1, 0);
    dateLayout->addWidget(mStatDateToEdit, 1, 1);
    dateLayout->addWidget(mStatAutoDateTime, 2, 0);
    dateLayout->addWidget(mStatUseSelection, 2, 1);

    mStatRangeGroup = new QGroupBox(this);
    mStatNumRangesLabel = new QLabel(mStatRangeGroup);
    mStatNumRanges = new QSpinBox(mStatRangeGroup);
    // The range count is kept between 1 and MaxRanges, the same limits mStatNumRangesChange clamps
    // to.
    mStatNumRanges->setRange(1, cStatValues::MaxRanges);
    mStatNumRanges->setValue(1);
    mStatMinLabel = new QLabel(mStatRangeGroup);
    mStatMinEdit = new QLineEdit(mStatRangeGroup);
    mStatMaxLabel = new QLabel(mStatRangeGroup);
    mStatMaxEdit = new QLineEdit(mStatRangeGroup);
    mStatAutoRange = new QPushButton(mStatRangeGroup);
    mStatWAvgLabel = new QLabel(mStatRangeGroup);
    mStatWAvgEdit = new QLineEdit(mStatRangeGroup);
    // Read-only: FillGrid writes the weighted average here.
    mStatWAvgEdit->setReadOnly(true);
    auto* rangeLayout = new QGridLayout(mStatRangeGroup);
    rangeLayout->addWidget(mStatNumRangesLabel, 0, 0);
    rangeLayout->addWidget(mStatNumRanges, 0, 1);
    rangeLayout->addWidget(mStatMinLabel, 1, 0);
    rangeLayout->addWidget(mStatMinEdit, 1, 1);
    rangeLayout->addWidget(mStatMaxLabel, 2, 0);
    rangeLayout->addWidget(mStatMaxEdit, 2, 1);
    rangeLayout->addWidget(mStatAutoRange, 3, 0);
    rangeLayout->addWidget(mStatWAvgLabel, 4, 0);
    rangeLayout->addWidget(mStatWAvgEdit, 4, 1);

    mStatModuleGroup = new QGroupBox(this);
    mStatModuleComboBox = new QComboBox(mStatModuleGroup);
    mStatModuleComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mStatModuleComboBox->setMinimumContentsLength(24);
    mStatCalcButton = new QPushButton(mStatModuleGroup);
    auto* moduleLayout = new QVBoxLayout(mStatModuleGroup);
    moduleLayout->addWidget(mStatModuleComboBox);
    moduleLayout->addWidget(mStatCalcButton);
    moduleLayout->addStretch();

    // Starts with three columns: labels, summary values and one range column; each range count
    // change resizes to count + 2.
    mStatGrid = new QTableWidget(GridRows, 3, this);
    mStatGrid->horizontalHeader()->hide();
    mStatGrid->verticalHeader()->hide();
    mStatGrid->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    mStatGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
    mStatGrid->verticalHeader()->setMinimumSectionSize(1);
    mStatGrid->setColumnWidth(0, LabelColumnWidth);
    mStatGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mStatGrid->setShowGrid(true);
    // Because the delegate reads stats_ directly, new results need only a viewport update to
    // redraw the bars.
    mStatGrid->setItemDelegate(new cHistogramDelegate(stats_, mStatGrid));
    // The filter catches font changes so the label column can be refitted.
    mStatGrid->installEventFilter(this);

    auto* controls = new QHBoxLayout;
    controls->addWidget(mStatDateTimeGroup);
    controls->addWidget(mStatRangeGroup);
    controls->addWidget(mStatModuleGroup);
    controls->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(mStatGrid, 1);

    // activated fires only on user choice, so the programmatic setCurrentIndex calls in Refresh
    // and ItemMoved never recompute; SelectFirstModule calls the handler itself.
    connect(mStatModuleComboBox, &QComboBox::activated, this,
            &TStatFrame::mStatModuleComboBoxChange);
    connect(mStatAutoRange, &QPushButton::clicked, this, &TStatFrame::mStatAutoRangeClick);
    connect(mStatAutoDateTime, &QPushButton::clicked, this, &TStatFrame::mStatAutoDateTimeClick);
    // textChanged also fires on setText, which is why ShowRangeEdits and ShowWindowEdits block
    // these signals.
    connect(mStatDateFromEdit, &QLineEdit::textChanged, this, &TStatFrame::mStatDateFromEditChange);
    connect(mStatDateToEdit, &QLineEdit::textChanged, this, &TStatFrame::mStatDateToEditChange);
    connect(mStatMinEdit, &QLineEdit::textChanged, this, &TStatFrame::mStatMinEditChange);
    connect(mStatMaxEdit, &QLineEdit::textChanged, this, &TStatFrame::mStatMaxEditChange);
    connect(mStatNumRanges, &QSpinBox::valueChanged, this, &TStatFrame::mStatNumRangesChange);
    connect(mStatCalcButton, &QPushButton::clicked, this, &TStatFrame::mStatCalcButtonClick);
}

void TStatFrame::SetDocument(cFile* file) {
    file_ = file;
    Refresh();
}

void TStatFrame::SetLanguage() {
    mStatDateTimeGroup->setTitle(Texts::StatDateTimeGroup.Get());
    mStatDateFromLabel->setText(Texts::StatDateFrom.Get());
    mStatDateToLabel->setText(Texts::StatDateTo.Get());
    mStatAutoDateTime->setText(Texts::StatAutoDateTime.Get());
    mStatUseSelection->setText(Texts::StatUseSelection.Get());
    mStatRangeGroup->setTitle(Texts::StatRangeGroup.Get());
    mStatNumRangesLabel->setText(Texts::StatNumRanges.Get());
    mStatMinLabel->setText(Texts::StatMinValue.Get());
    mStatMaxLabel->setText(Texts::StatMaxValue.Get());
    mStatAutoRange->setText(Texts::StatAutoRange.Get());
    mStatWAvgLabel->setText(Texts::StatWeightedAvg.Get().trimmed());
    mStatModuleGroup->setTitle(Texts::StatModuleGroup.Get());
    mStatCalcButton->setText(Texts::StatCalculate.Get());
    SetCell(0, 0, Texts::StatLowerLimit.Get());
    SetCell(1, 0, Texts::StatUpperLimit.Get());
    SetCell(2, 0, Texts::StatCount.Get());
    SetCell(3, 0, Texts::StatPercent.Get());
    // Without FullStat the summary labels are blank.
    const bool full = Settings().FullStat;
    for (int i = 0; i < cStatValues::SummaryCount; ++i)
        SetCell(FirstSummaryRow + i, 0, full ? SummaryLabels[i]->Get() : QString());
    FitLabelColumn();
}

// The label column holds the longest label of the language in the grid's
// font ("Standardabweichung"), and is never narrower than its usual width.
void TStatFrame::FitLabelColumn() {
    // Fits the widest label in the current font, then widens back to LabelColumnWidth if that came
    // out smaller.
    mStatGrid->resizeColumnToContents(0);
    mStatGrid->setColumnWidth(0, std::max(LabelColumnWidth, mStatGrid->columnWidth(0)));
}

bool TStatFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mStatGrid && event->type() == QEvent::FontChange)
        FitLabelColumn();
    return QWidget::eventFilter(watched, event);
}

// Grid cells are created on first write; later writes reuse the item.
void TStatFrame::SetCell(int row, int column, const QString& text) {
    QTableWidgetItem* cell = mStatGrid->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        mStatGrid->setItem(row, column, cell);
    }
    cell->setText(text);
}

// Decimals come from the item's digits, clamped to 0 to 18, with the same decimal separator that
// ParseNumber reads back in the range edits.
QString TStatFrame::Number(double value) const {
    return FormatFixed(value, cStatValues::Precision, std::clamp(stats_.digits, 0, 18),
                       DecimalSeparator());
}

// ---- Module list ----

void TStatFrame::Refresh() {
    // The combo is rebuilt with one entry per visible column, capped at ItemCount; items that are
    // neither channel nor formula get an empty entry, so combo index always equals item index. The
    // previous index is restored when still in range, with signals blocked so nothing is
    // recomputed. Without a file the combo stays empty.
    const int previous = mStatModuleComboBox->currentIndex();
    const QSignalBlocker blocker(mStatModuleComboBox);
    mStatModuleComboBox->clear();
    if (!file_)
        return;
    const int columns = std::clamp(Settings().VisibleColumns, 0, cFile::ItemCount);
    for (int item = 0; item < columns; ++item) {
        const int kind = file_->GetItem(item).ItemKind;
        const bool shown = kind == ItemChannel || kind == ItemFormula;
        mStatModuleComboBox->addItem(shown ? file_->GetItem(item).Title + QStringLiteral(" / ") +
                                                 file_->GetSourceName(item)
                                           : QString());
    }
    if (previous >= 0 && previous < mStatModuleComboBox->count())
        mStatModuleComboBox->setCurrentIndex(previous);
}

void TStatFrame::SelectFirstModule() {
    if (mStatModuleComboBox->count() == 0)
        return;
    // setCurrentIndex does not emit activated, so the change handler is called directly.
    mStatModuleComboBox->setCurrentIndex(0);
    mStatModuleComboBoxChange(0);
}

namespace {

// The place an item at `index` takes when the item at `from` moves to `to`
// and those between shift by one.
int PlaceAfterMove(int index, int from, int to) {
    // Example with from 2 and to 5: index 2 becomes 5, indices 3 to 5 become 2 to 4, and all
    // others stay. With from 5 and to 2, indices 2 to 4 become 3 to 5.
    if (index == from)
        return to;
    if (from < to && index > from && index <= to)
        return index - 1;
    if (to < from && index >= to && index < from)
        return index + 1;
    return index;
}

} // namespace

// Keeps the chosen item following its column when the columns are reordered. Refresh restores the
// old combo index, which is then replaced by the new place with signals blocked, so ranges and
// window are not recomputed.
void TStatFrame::ItemMoved(int from, int to) {
    const int chosen = PlaceAfterMove(stats_.item, from, to);
    stats_.item = chosen;
    Refresh();
    // A place outside the combo, e.g. -1 when nothing was chosen, leaves the restored index as it
    // is.
    if (chosen >= 0 && chosen < mStatModuleComboBox->count()) {
        const QSignalBlocker blocker(mStatModuleComboBox);
        mStatModuleComboBox->setCurrentIndex(chosen);
    }
}

void TStatFrame::mStatModuleComboBoxChange(int index) {
    if (!file_ || index < 0)
        return;
    stats_.item = index;
    mStatAutoRangeClick();
    mStatAutoDateTimeClick();
}

// ---- Ranges ----

void TStatFrame::mStatAutoRangeClick() {
    if (!file_)
        return;
    // StatAutoRange fills the range from the chosen item; the display digits are taken from the
    // item as well.
    StatAutoRange(*file_, stats_);
    stats_.digits = file_->GetItem(stats_.item).Digits;
    ShowRangeEdits();
}

void TStatFrame::ShowRangeEdits() {
    // Without the blockers setText would re-enter mStatMinEditChange and mStatMaxEditChange.
    const QSignalBlocker minBlocker(mStatMinEdit);
    const QSignalBlocker maxBlocker(mStatMaxEdit);
    mStatMinEdit->setText(Number(stats_.rangeMin));
    mStatMaxEdit->setText(Number(stats_.rangeMax));
    SetTextColour(mStatMinEdit, ValidText);
    SetTextColour(mStatMaxEdit, ValidText);
}

void TStatFrame::mStatMinEditChange(const QString& text) {
    // Unreadable text turns the edit red and falls back to the item's minimum, or 0 without a
    // file; unlike the window edits, it does not disable Calculate.
    const std::optional<double> value = ParseNumber(text, DecimalSeparator());
    stats_.rangeMin = value ? *value : (file_ ? file_->GetItemMin(stats_.item) : 0.0);
    SetTextColour(mStatMinEdit, value ? ValidText : InvalidText);
}

void TStatFrame::mStatMaxEditChange(const QString& text) {
    const std::optional<double> value = ParseNumber(text, DecimalSeparator());
    stats_.rangeMax = value ? *value : (file_ ? file_->GetItemMax(stats_.item) : 0.0);
    SetTextColour(mStatMaxEdit, value ? ValidText : InvalidText);
}

void TStatFrame::mStatNumRangesChange(int value) {
    // Only the column count changes here; FillGrid sizes the grid again from stats_.Ranges() after
    // calculating.
    stats_.rangeCount = std::clamp(value, 1, cStatValues::MaxRanges);
    mStatGrid->setColumnCount(stats_.rangeCount + 2);
}

// ---- Time window ----

void TStatFrame::mStatAutoDateTimeClick() {
    if (!file_)
        return;
    // The default window covers every row of the document. With "use selection" checked, the
    // selection callback's first and last rows replace it, and the whole document is used when no
    // callback is set or it returns nothing.
    int first = 0;
    int last = file_->GetRowCount() - 1;
    if (mStatUseSelection->isChecked() && selection_) {
        if (const auto rows = selection_()) {
            first = rows->first;
            last = rows->second;
        }
    }
    StatAutoDateTime(*file_, stats_, first, last);
    ShowWindowEdits();
}

// The edits show the window without milliseconds; the window itself keeps
// the exact row times so that the last row stays inside it.
void TStatFrame::ShowWindowEdits() {
    const QSignalBlocker fromBlocker(mStatDateFromEdit);
    const QSignalBlocker toBlocker(mStatDateToEdit);
    mStatDateFromEdit->setText(StatWindowTimeText(stats_.from));
    mStatDateToEdit->setText(StatWindowTimeText(stats_.to));
    SetTextColour(mStatDateFromEdit, ValidText);
    SetTextColour(mStatDateToEdit, ValidText);
    // The change handlers were blocked, so the valid flags and the Calculate button are set here
    // directly.
    fromValid_ = toValid_ = true;
    UpdateCalcButton();
}

void TStatFrame::mStatDateFromEditChange(const QString& text) {
    const std::optional<double> time = StatParseWindowTime(text);
    // Unreadable text falls back to the first row's time and marks the edge invalid, which
    // disables Calculate until both edits are readable again.
    stats_.from = time ? *time : (file_ ? file_->GetTime(0) : 0.0);
    fromValid_ = time.has_value();
    SetTextColour(mStatDateFromEdit, fromValid_ ? ValidText : InvalidText);
    UpdateCalcButton();
}

void TStatFrame::mStatDateToEditChange(const QString& text) {
    const std::optional<double> time = StatParseWindowTime(text);
    stats_.to = time ? *time : (file_ ? file_->GetTime(0) : 0.0);
    toValid_ = time.has_value();
    SetTextColour(mStatDateToEdit, toValid_ ? ValidText : InvalidText);
    UpdateCalcButton();
}

// Calculating needs both window edits readable.
void TStatFrame::UpdateCalcButton() {
    mStatCalcButton->setEnabled(fromValid_ && toValid_);
}

// ---- Calculate ----

void TStatFrame::mStatCalcButtonClick() {
    if (!file_)
        return;
    // The title, the statistics and the display digits all follow stats_.item as it stands now.
    stats_.title = StatTitle(*file_, stats_.item);
    file_->CalcStatistics(stats_);
    stats_.digits = file_->GetItem(stats_.item).Digits;
    FillGrid();
}

// The grid is resized to the computed range count, and rows 0 to 3 of each range column get lower
// limit, upper limit, count and percent. Without FullStat the summary labels and values are blank.
// If any summary value is not finite, column 1 is emptied from FirstBarRow to the last grid row.
// The weighted average edit is always written.
void TStatFrame::FillGrid() {
    const int n = stats_.Ranges();
    mStatGrid->setColumnCount(n + 2);
    for (int i = 0; i < n; ++i) {
        SetCell(0, i + 2, Number(stats_.lower[i]));
        SetCell(1, i + 2, Number(stats_.upper[i]));
        SetCell(2, i + 2, QString::number(stats_.count[i]));
        SetCell(3, i + 2, Number(stats_.percent[i]));
    }
    const bool full = Settings().FullStat;
    const auto values = stats_.Summary();
    bool allNumbers = true;
    for (int i = 0; i < cStatValues::SummaryCount; ++i) {
        const double value = static_cast<double>(values[i]);
        allNumbers = allNumbers && std::isfinite(value);
        SetCell(FirstSummaryRow + i, 0, full ? SummaryLabels[i]->Get() : QString());
        SetCell(FirstSummaryRow + i, 1, full ? Number(value) : QString());
    }
    // A result that is no number empties the value column.
    if (!allNumbers) {
        for (int row = FirstBarRow; row < GridRows; ++row)
            SetCell(row, 1, QString());
    }
    mStatWAvgEdit->setText(Number(stats_.weightedAverage));
    // Redraws the histogram bars, which the delegate paints from stats_.
    mStatGrid->viewport()->update();
}

// ---- Output ----

bool TStatFrame::Copy() const {
    // Exports whatever stats_ holds at the moment, including edits made since the last
    // calculation.
    return cStatOutput::ExportText(stats_, QString(), true);
}

bool TStatFrame::Print(QPrinter& printer, const QString& documentLine) const {
    // The current combo text becomes the item heading of the printout.
    return cStatOutput::Print(stats_, printer, mStatModuleComboBox->currentText(), documentLine);
}
