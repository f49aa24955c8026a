/*
 * Implements the document's state apart from file I/O: the reset to defaults, rows, item
 * descriptors, axes, header texts and the stored channel and formula ranges. Each change to rows,
 * values, times or formulas bumps dataVersion_, which together with serial_ forms DataVersion. A
 * cFormulaRangeTask may read datas_ and formulas_ on another thread. So before either of them
 * changes, rangeTask_ is either finished through FinishFormulaRanges or dropped with reset when
 * its results no longer matter. Getters that need formula ranges finish the task first, while the
 * ...SoFar getters read whatever is stored.
 */
#include "document/cFile.h"

#include "common/base/DayTime.h"
#include "document/cDocumentFormulas.h"
#include "document/cFormulaRangeTask.h"
#include "formulas/VectorState.h"
#include "settings/cAppSettings.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace {

constexpr std::uint32_t FormulaItemColour = 0xFF0000; // blue in 0x00BBGGRR
constexpr int FormulaItemAxis = 2;
constexpr int DefaultAxisDigits = 2;
constexpr double DefaultAxisMin = 0.0;
constexpr double DefaultAxisMax = 100.0;
// This is the lower bound on the number of channel items, and on the number of formula items, that
// ResetItems creates, whatever the settings ask for.
constexpr int MinVisibleSources = 8;
// Formula evaluations (rows x formulas) from which CalcRanges hands the
// formula ranges to a thread when asked to: below, they take a few
// milliseconds and are computed at once.
constexpr std::int64_t BackgroundEvaluations = 1 << 18;

// The counter is atomic, so documents made on different threads still get distinct serials. The
// first serial is 1, so a default Version with document 0 matches no document.
std::uint64_t NextSerial() {
    static std::atomic<std::uint64_t> serial{0};
    return ++serial;
}

// GetItem returns this for a bad number; because it is static, the reference outlives the call.
const ItemDesc& EmptyItem() {
    static const ItemDesc empty;
    return empty;
}

} // namespace

cFile::cFile() : formulas_(std::make_unique<cDocumentFormulas>()), serial_(NextSerial()) {
    Clear();
}

cFile::~cFile() {
    rangeTask_.reset(); // cancels: the ranges of a closed document are of no use
}

void cFile::Clear() {
    // The task is dropped before CompileFormulas, which would otherwise wait for ranges of data
    // about to be cleared, and before datas_.Clear, whose store the task reads.
    rangeTask_.reset();
    ++dataVersion_;
    Saved = true;
    loggerType_ = Settings().LoggerType;
    CompileFormulas();
    datas_.Clear();
    header_ = FileHeader{};
    header_.ColoredTable = 1;
    header_.RowCount = 0;
    FileName.clear();
    // The ranges return to 0.0 along with the rows and stay there until the next CalcRanges.
    channelMin_.fill(0.0);
    channelMax_.fill(0.0);
    formulaMin_.fill(0.0);
    formulaMax_.fill(0.0);
    ResetItems();
    header_.ViewStart = 0;
    header_.ViewEnd = 0;
    ResetAxes();
    header_.Description.clear();
    header_.Comment.clear();
}

// Items 0..C-1 show the channels, the next F items the formulas, the rest are
// empty (C = VisibleChannels, F = VisibleFormulas).
void cFile::ResetItems() {
    const cAppSettings& settings = Settings();
    // Each count is at least 8, whatever the settings say. Example: with VisibleChannels 4 and
    // VisibleFormulas 10, items 0..7 show channels M0..M7, items 8..17 show formulas F1..F10, and
    // the rest stay empty.
    const int channels = std::clamp(settings.VisibleChannels, MinVisibleSources, ChannelCount);
    const int formulas = std::clamp(settings.VisibleFormulas, MinVisibleSources, FormulaCount);
    for (int i = 0; i < ItemCount; ++i) {
        ItemDesc& item = header_.Items[i];
        item = ItemDesc{};
        if (i < channels) {
            item.ItemKind = ItemChannel;
            item.Source = i;
            item.Title = QStringLiteral("M%1").arg(i);
            item.Colour = 0;
            item.Digits = settings.VisibleDigits;
            item.Axis = 0;
            item.Visible = 1;
        } else if (i < channels + formulas) {
            const int formula = i - channels;
            item.ItemKind = ItemFormula;
            item.Source = formula;
            item.Title = QStringLiteral("F%1").arg(formula + 1);
            item.Colour = FormulaItemColour;
            item.Digits = settings.VisibleDigits;
            item.Axis = FormulaItemAxis;
            item.Visible = 1;
        }
        // Width is set for every item, empty ones included, after the reset to ItemDesc{}.
        item.Width = ItemDesc::DefaultWidth;
    }
}

void cFile::ResetAxes() {
    for (int axis = 0; axis < AxisCount; ++axis) {
        header_.AxisDigits[axis] = DefaultAxisDigits;
        header_.AxisMin[axis] = DefaultAxisMin;
        header_.AxisMax[axis] = DefaultAxisMax;
        header_.AxisName[axis] = QStringLiteral("Y%1").arg(axis + 1);
    }
}

// ---- Rows ----

double cFile::GetTime(int row) const {
    return row < 0 ? daytime::Now() : datas_.GetTime(row);
}

bool cFile::SetTime(int row, double time) {
    // A negative row is refused before anything is marked as changed.
    if (row < 0)
        return false;
    // The range task reads the value store, so it must end before a time or value changes.
    FinishFormulaRanges();
    Saved = false;
    ++dataVersion_;
    return datas_.SetTime(row, time);
}

double cFile::GetValue(int channel, int row) const {
    if (row < 0 || !ValidSource(channel))
        return 0.0;
    return datas_.GetValue(channel, row);
}

bool cFile::SetValue(int channel, int row, double value) {
    if (row < 0 || !ValidSource(channel))
        return false;
    // Same order as SetTime: finish the task, clear Saved, bump the version, then write. The marks
    // are made even when the store refuses the row.
    FinishFormulaRanges();
    Saved = false;
    ++dataVersion_;
    return datas_.SetValue(channel, row, value);
}

double cFile::GetFormulaValue(int formula, int row) const {
    if (row < 0 || !ValidSource(formula))
        return 0.0;
    return formulas_->Evaluate(datas_, formula, row);
}

bool cFile::FormulaAlwaysZero(int formula) const {
    return ValidSource(formula) && formulas_->AlwaysZero(formula);
}

double cFile::GetItemValue(int item, int row) const {
    if (row < 0 || !ValidItem(item))
        return 0.0;
    const ItemDesc& desc = header_.Items[item];
    // Any other kind, empty items included, reads as 0.0.
    switch (desc.ItemKind) {
    case ItemChannel:
        return GetValue(desc.Source, row);
    case ItemFormula:
        return GetFormulaValue(desc.Source, row);
    default:
        return 0.0;
    }
}

void cFile::CalcRanges() {
    rangeTask_.reset(); // replaced by the ranges computed now
    CalcChannelRanges();
    // With FormulaMinMax off, the formula ranges keep whatever values they had.
    if (Settings().FormulaMinMax)
        CalcFormulaRanges();
}

void cFile::ComputeFormulaRangesInBackground(std::function<void()> ready) {
    // This only stores the callback; it takes effect at the next CalcFormulaRanges.
    formulaRangesReady_ = std::move(ready);
}

void cFile::CalcChannelRanges() {
    vectorstate::CleanUpperHalves();
    for (int channel = 0; channel < ChannelCount; ++channel)
        datas_.ChannelRange(channel, channelMin_[channel], channelMax_[channel]);
}

// Range of every formula an item shows, over RowCount rows (see
// ComputeFormulaRange); a formula shown by none keeps its range. Many rows
// go to a thread when the document was asked to.
void cFile::CalcFormulaRanges() {
    // Each formula source is collected once, in item order, so a formula shown by several items is
    // evaluated only once.
    std::vector<int> shown;
    std::int64_t evaluations = 0;
    for (const ItemDesc& item : header_.Items) {
        if (item.ItemKind != ItemFormula || !ValidSource(item.Source) ||
            std::find(shown.begin(), shown.end(), item.Source) != shown.end())
            continue;
        shown.push_back(item.Source);
        // Always-zero formulas stay in the list but add nothing to the cost, and a negative
        // RowCount counts as 0 rows.
        if (!formulas_->AlwaysZero(item.Source))
            evaluations += std::max(header_.RowCount, 0);
    }
    // Example: 3 formulas over 100000 rows make 300000 evaluations, which reaches 262144, so with
    // a callback set they go to the task. 2 formulas make 200000 and are computed here. Without a
    // callback the size never matters.
    if (formulaRangesReady_ && evaluations >= BackgroundEvaluations) {
        // The stored formula ranges stay as they were until FinishFormulaRanges copies in the
        // task's results.
        rangeTask_ = std::make_unique<cFormulaRangeTask>(datas_, *formulas_, std::move(shown),
                                                         header_.RowCount, formulaRangesReady_);
        return;
    }
    for (int formula : shown) {
        const FormulaRange range =
            ComputeFormulaRange(*formulas_, datas_, formula, header_.RowCount);
        StoreFormulaRange(formula, range.minimum, range.maximum);
    }
}

// This is const so that const getters can complete the ranges. Wait blocks until the task is done,
// and the reset afterwards makes FormulaRangesPending false again.
void cFile::FinishFormulaRanges() const {
    if (!rangeTask_)
        return;
    for (const FormulaRange& range : rangeTask_->Wait())
        StoreFormulaRange(range.slot, range.minimum, range.maximum);
    rangeTask_.reset();
}

// There is no bounds check; the formula numbers come from sources that passed ValidSource in
// CalcFormulaRanges.
void cFile::StoreFormulaRange(int formula, double minimum, double maximum) const {
    formulaMin_[formula] = minimum;
    formulaMax_[formula] = maximum;
}

// ---- Items ----

const ItemDesc& cFile::GetItem(int item) const {
    return ValidItem(item) ? header_.Items[item] : EmptyItem();
}

void cFile::SetItem(int item, int kind, int source, std::uint32_t colour, int digits, bool visible,
                    int axis, const QString& title, int width) {
    // Only the item number is checked. Kind, source, axis, colour and digits are stored unchecked,
    // and the title is cut.
    if (!ValidItem(item))
        return;
    ItemDesc& desc = header_.Items[item];
    desc.ItemKind = kind;
    desc.Source = source;
    desc.Colour = colour;
    desc.Digits = digits;
    desc.Visible = visible ? 1 : 0;
    desc.Axis = axis;
    desc.Title = title.left(ItemDesc::MaxTitleLength);
    desc.Width = width;
    Saved = false;
}

void cFile::SetItemWidth(int item, int width) {
    if (ValidItem(item))
        header_.Items[item].Width = width;
}

void cFile::MoveItem(int from, int to) {
    // Positions count from 1, so 0 or anything above ItemCount is ignored, as is a move onto the
    // same position.
    const int first = from - 1;
    const int last = to - 1;
    if (!ValidItem(first) || !ValidItem(last) || first == last)
        return;
    auto begin = header_.Items.begin();
    // Forward example: from 2 to 5 gives first 1 and last 4, so descriptor 1 moves to 4 and
    // descriptors 2..4 move down to 1..3. Backward, from 5 to 2 moves descriptor 4 to 1 and
    // descriptors 1..3 up to 2..4.
    if (first < last)
        std::rotate(begin + first, begin + first + 1, begin + last + 1);
    else
        std::rotate(begin + last, begin + first, begin + first + 1);
}

QString cFile::GetSourceName(int item) const {
    const ItemDesc& desc = GetItem(item);
    if (!ValidSource(desc.Source))
        return QString();
    if (desc.ItemKind == ItemChannel)
        return Settings().ChannelNames[desc.Source];
    if (desc.ItemKind == ItemFormula)
        return Settings().FormulaNames[desc.Source];
    return QString();
}

double cFile::GetItemMin(int item) const {
    // Channel ranges are never computed in the background, so only formula items need to wait.
    if (GetItem(item).ItemKind == ItemFormula)
        FinishFormulaRanges();
    return ItemLimit(item, false);
}

double cFile::GetItemMax(int item) const {
    if (GetItem(item).ItemKind == ItemFormula)
        FinishFormulaRanges();
    return ItemLimit(item, true);
}

double cFile::GetItemMinSoFar(int item) const {
    // This never waits; while a task runs, a formula item gives the range stored before the task
    // started.
    return ItemLimit(item, false);
}

double cFile::GetItemMaxSoFar(int item) const {
    return ItemLimit(item, true);
}

double cFile::ItemLimit(int item, bool maximum) const {
    const ItemDesc& desc = GetItem(item);
    if (!ValidSource(desc.Source))
        return 0.0;
    if (desc.ItemKind == ItemChannel)
        return maximum ? channelMax_[desc.Source] : channelMin_[desc.Source];
    if (desc.ItemKind == ItemFormula)
        return maximum ? formulaMax_[desc.Source] : formulaMin_[desc.Source];
    return 0.0;
}

double cFile::GetChannelMin(int channel) const {
    return ValidSource(channel) ? channelMin_[channel] : 0.0;
}
double cFile::GetChannelMax(int channel) const {
    return ValidSource(channel) ? channelMax_[channel] : 0.0;
}
double cFile::GetFormulaMin(int formula) const {
    FinishFormulaRanges();
    return ValidSource(formula) ? formulaMin_[formula] : 0.0;
}
double cFile::GetFormulaMax(int formula) const {
    FinishFormulaRanges();
    return ValidSource(formula) ? formulaMax_[formula] : 0.0;
}

// ---- Header fields ----

void cFile::SetDescription(const QString& text) {
    header_.Description = text.left(FileHeader::MaxDescriptionLength);
    Saved = false;
}

void cFile::SetComment(const QString& text) {
    header_.Comment = text.left(FileHeader::MaxCommentLength);
    Saved = false;
}

void cFile::SetColoredTable(bool coloured) {
    header_.ColoredTable = coloured ? 1 : 0;
}

int cFile::GetAxisDigits(int axis) const {
    return ValidAxis(axis) ? header_.AxisDigits[axis] : 0;
}
double cFile::GetAxisMin(int axis) const {
    return ValidAxis(axis) ? header_.AxisMin[axis] : 0.0;
}
double cFile::GetAxisMax(int axis) const {
    return ValidAxis(axis) ? header_.AxisMax[axis] : 0.0;
}
QString cFile::GetAxisName(int axis) const {
    return ValidAxis(axis) ? header_.AxisName[axis] : QString();
}

void cFile::SetAxisDigits(int axis, int digits) {
    if (!ValidAxis(axis))
        return;
    header_.AxisDigits[axis] = digits;
    Saved = false;
}

void cFile::SetAxisMin(int axis, double value) {
    if (!ValidAxis(axis))
        return;
    header_.AxisMin[axis] = value;
    Saved = false;
}

void cFile::SetAxisMax(int axis, double value) {
    if (!ValidAxis(axis))
        return;
    header_.AxisMax[axis] = value;
    Saved = false;
}

void cFile::SetAxisName(int axis, const QString& text) {
    if (!ValidAxis(axis))
        return;
    header_.AxisName[axis] = text.left(FileHeader::MaxAxisNameLength);
    Saved = false;
}

// ---- Formulas ----

int cFile::CompileFormulas() {
    // The task reads the compiled formulas, so it must end before any slot is recompiled.
    FinishFormulaRanges();
    // The version is bumped even when no text changed, so views recompute formula values after
    // every call.
    ++dataVersion_;
    const cAppSettings& settings = Settings();
    for (int formula = 0; formula < FormulaCount; ++formula) {
        // Compilation stops at the first failure: later slots are not compiled in this call, and
        // the caller learns only that first number.
        if (!formulas_->Compile(formula, settings.FormulaTexts[formula]))
            return formula;
    }
    return -1;
}
