/*
 * Edits the calibration of one VX channel at a time: two set-ups, each with a grid of points, copy
 * buttons, an interpolation mode and an active box, plus a group of live readings and a row of
 * record and template buttons. It works in place on a calibration buffer handed in by SetBuffers.
 * Record() picks the selected channel's record from that buffer, so the show and edit methods
 * return early until a buffer is set. Each edit writes straight into the record and emits
 * calibrationChanged. Reading, writing and auto-update only emit signals for the page, while the
 * template buttons replace or save the whole buffer.
 */
#include "loggers/pages/vx/TVXCalibrationSheet.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "loggers/LoggerMessages.h"
#include "loggers/pages/vx/TVxGrid.h"
#include "settings/Texts.h"
#include "transport/VxBlocks.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

using loggermessages::Pick;

namespace {

// The list offers channels 1 to 32, and SelectedChannel turns the choice into the index 0 to 31
// given to vx::CalRecord.
constexpr int ChannelItems = 32;
constexpr int SetupRows = vx::PointsUsed + 1; // headings and six points
constexpr int SetupColumns = 4;               // point number, nominal, actual, cold junction
constexpr int ValueRows = 4;                  // headings, actual, raw, logger
constexpr int ValueColumns = vx::CurveChannels + 1;
// Row 0 of the current grid holds the time of the reading (ShowLive writes NowText into cell 0,0),
// and rows 1 onward hold one curve channel each.
constexpr int CurrentRows = vx::CurveChannels + 1;
constexpr int CurrentColumns = 2;
// Shared by every number through Number(); only the count of decimals differs per grid.
constexpr int Precision = 15;
constexpr int PointDecimals = 3;
constexpr int ValueDecimals = 3;
constexpr int RawDecimals = 9;
constexpr int CurrentDecimals = 2;
// Shown wherever a live value is missing or not finite.
const QString Missing = QStringLiteral("---");
const QString VxcSuffix = QStringLiteral("vxc");
const QString VxcFilter = QStringLiteral("VXRT7x-Calibration (*.vxc)");

template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

QString Number(double value, int decimals) {
    return FormatFixed(value, Precision, decimals, DecimalSeparator());
}

// A NaN or infinite value shows as "---" instead of a formatted number.
QString Finite(double value, int decimals) {
    return std::isfinite(value) ? Number(value, decimals) : Missing;
}

// A window command's shortcut wins over a button's mnemonic (Qt would treat
// the key as ambiguous and do neither): the button keeps its caption without
// the underline, as the main window does with its own controls.
void SetCaption(QAbstractButton* button, const QString& text) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    QString caption = text;
    for (const QAction* action : button->window()->actions()) {
        // A caption without '&' has an empty mnemonic and is never changed.
        if (!mnemonic.isEmpty() && action->shortcut() == mnemonic) {
            // Finds the first '&' that is not followed by another '&'. For example, "&Copy" gives
            // 0 and the button shows "Copy", which leaves Alt+C to the window's action.
            const qsizetype marker = caption.indexOf(QRegularExpression(QStringLiteral("&(?!&)")));
            if (marker >= 0)
                caption.remove(marker, 1);
            break;
        }
    }
    button->setText(caption);
}

// Formats with the process-wide short date and long time formats, so the time in the current grid
// follows the same conventions as the rest of the program.
QString NowText(double now) {
    const DateConventions& conventions = ProcessDateConventions();
    return FormatDateAndTime(conventions.ShortDateFormat, conventions.LongTimeFormat, now);
}

} // namespace

// Both dialogs filter on .vxc files and use the suffix "vxc". The open dialog is used only by
// mOpenTemplateClick and the save dialog only by mSaveAsTemplateClick.
TVXCalibrationSheet::TVXCalibrationSheet(QWidget* parent)
    : QWidget(parent), openDialog_(cPageFileDialog::Mode::Open, {VxcFilter}, VxcSuffix),
      saveDialog_(cPageFileDialog::Mode::Save, {VxcFilter}, VxcSuffix) {
    setObjectName(QStringLiteral("mCalSheet"));
    auto* layout = new QVBoxLayout(this);
    auto* channelRow = new QHBoxLayout;
    mChannelLabel = Named(new QLabel(this), QStringLiteral("mChannelLabel"));
    mChannelCombo = Named(new QComboBox(this), QStringLiteral("mChannelCombo"));
    for (int channel = 1; channel <= ChannelItems; ++channel)
        mChannelCombo->addItem(QString::number(channel));
    // The label's mnemonic moves the focus to the channel list.
    mChannelLabel->setBuddy(mChannelCombo);
    channelRow->addWidget(mChannelLabel);
    channelRow->addWidget(mChannelCombo);
    channelRow->addStretch();
    layout->addLayout(channelRow);
    auto* setups = new QHBoxLayout;
    setups->addWidget(CreateSetupGroup(0));
    setups->addWidget(CreateSetupGroup(1));
    layout->addLayout(setups);
    layout->addWidget(CreateActualGroup());
    layout->addWidget(CreateButtonRow());
    layout->addStretch();

    // Choosing another channel shows that channel's record in full, including the active boxes.
    connect(mChannelCombo, &QComboBox::currentIndexChanged, this,
            [this] { ShowCalibration(true); });
}

// The setup argument is 0 or 1 and selects the slot in every per-set-up array, so each group fills
// its own grid, combo and check box.
QGroupBox* TVXCalibrationSheet::CreateSetupGroup(int setup) {
    const QString number = QString::number(setup + 1);
    auto* group = Named(new QGroupBox(this), QStringLiteral("mCal%1Group").arg(number));
    mCalGroups[setup] = group;
    auto* grid = new QGridLayout(group);
    TVxGrid* cells = Named(new TVxGrid(SetupRows, SetupColumns, true, group),
                           QStringLiteral("mSetup%1Grid").arg(number));
    mSetupGrids[setup] = cells;
    QStringList points;
    for (int point = 1; point <= vx::PointsUsed; ++point)
        points << QString::number(point);
    cells->SetRowHeadings(points);
    grid->addWidget(cells, 0, 0, SetupRows, 1);
    // The "<-" buttons beside the point rows carry the tags 0..5 (set-up 1)
    // and 10..15 (set-up 2).
    for (int point = 0; point < vx::PointsUsed; ++point) {
        // With setup 1 the tag is offset by vx::SecondSetupTag, which lets mCopy10Click and
        // vx::CopyReadingToPoint recover both the set-up and the point from one number.
        const int tag = setup * vx::SecondSetupTag + point;
        auto* copy =
            Named(new QPushButton(QStringLiteral("<-"), group), QStringLiteral("mCopy%1").arg(tag));
        copy->setProperty("tag", tag);
        // The button never takes focus, so a click leaves the keyboard focus where it was, for
        // example in a grid cell.
        copy->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(copy, point + 1, 1);
        connect(copy, &QPushButton::clicked, this, [this, tag] { mCopy10Click(tag); });
    }
    auto* modeRow = new QHBoxLayout;
    mIntModeCombos[setup] =
        Named(new QComboBox(group), QStringLiteral("mIntMode%1Combo").arg(number));
    mActiveCBs[setup] = Named(new QCheckBox(group), QStringLiteral("mActive%1CB").arg(number));
    modeRow->addWidget(mIntModeCombos[setup]);
    modeRow->addWidget(mActiveCBs[setup]);
    modeRow->addStretch();
    grid->addLayout(modeRow, SetupRows, 0, 1, 2);
    // Both handlers end in StorePoint, differing only in the set-up index passed.
    connect(cells, &TVxGrid::cellEdited, this,
            [this, setup](int row, int column, const QString& text) {
                setup == 0 ? mSetup1GridSetEditText(row, column, text)
                           : mSetup2GridSetEditText(row, column, text);
            });
    // activated fires only on a user's choice, not on setCurrentIndex, so the refill in
    // SetLanguage and the display in ShowSetup never write a mode back into the record.
    connect(mIntModeCombos[setup], &QComboBox::activated, this,
            [this, setup] { setup == 0 ? mIntMode1ComboChange() : mIntMode2ComboChange(); });
    // clicked fires only on a user's click, not on setChecked, so SetActive can re-check both
    // boxes without calling itself again.
    connect(mActiveCBs[setup], &QCheckBox::clicked, this,
            [this, setup] { setup == 0 ? mActive1CBClick() : mActive2CBClick(); });
    return group;
}

QGroupBox* TVXCalibrationSheet::CreateActualGroup() {
    mActualGroup = Named(new QGroupBox(this), QStringLiteral("mActualGroup"));
    auto* grid = new QGridLayout(mActualGroup);
    mValueGrid = Named(new TVxGrid(ValueRows, ValueColumns, false, mActualGroup),
                       QStringLiteral("mValueGrid"));
    QStringList columns;
    for (int channel = 1; channel <= vx::MeasuringChannels; ++channel)
        columns << QStringLiteral("CK%1").arg(channel);
    columns << QStringLiteral("CJC1") << QStringLiteral("CJC2");
    mValueGrid->SetColumnHeadings(columns);
    mCurrentGrid = Named(new TVxGrid(CurrentRows, CurrentColumns, false, mActualGroup),
                         QStringLiteral("mCurrentGrid"));
    mReadActualButton = Named(new QPushButton(mActualGroup), QStringLiteral("mReadActualButton"));
    mAutoCheckBox = Named(new QCheckBox(mActualGroup), QStringLiteral("mAutoCheckBox"));
    mWarningLabel = Named(new QLabel(mActualGroup), QStringLiteral("mWarningLabel"));
    mWarningLabel->setWordWrap(true);
    // The value grid spans three columns over the button row and warning, and the current grid
    // fills column 3 down all three rows.
    grid->addWidget(mValueGrid, 0, 0, 1, 3);
    grid->addWidget(mReadActualButton, 1, 0);
    grid->addWidget(mAutoCheckBox, 1, 1);
    grid->addWidget(mWarningLabel, 2, 0, 1, 3);
    grid->addWidget(mCurrentGrid, 0, 3, 3, 1);
    grid->setColumnStretch(2, 1);
    // Reading and auto-update are left to the page, which owns the device connection; the sheet
    // only forwards the request.
    connect(mReadActualButton, &QPushButton::clicked, this,
            &TVXCalibrationSheet::readActualRequested);
    connect(mAutoCheckBox, &QCheckBox::toggled, this, &TVXCalibrationSheet::autoUpdateToggled);
    return mActualGroup;
}

QWidget* TVXCalibrationSheet::CreateButtonRow() {
    auto* row = new QWidget(this);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto button = [row](const char* name) {
        return Named(new QPushButton(row), QString::fromLatin1(name));
    };
    mReadCalSettingsButton = button("mReadCalSettingsButton");
    mWriteCalSettingsButton = button("mWriteCalSettingsButton");
    mOpenTemplate = button("mOpenTemplate");
    mSaveAsTemplate = button("mSaveAsTemplate");
    mCopyCalButton = button("mCopyCalButton");
    mPasteCalButton = button("mPasteCalButton");
    mResetCalFieldsButton = button("mResetCalFieldsButton"); // has no action
    grid->addWidget(mReadCalSettingsButton, 0, 0);
    grid->addWidget(mWriteCalSettingsButton, 0, 1);
    grid->addWidget(mOpenTemplate, 0, 2);
    grid->addWidget(mSaveAsTemplate, 0, 3);
    grid->addWidget(mCopyCalButton, 1, 0);
    grid->addWidget(mPasteCalButton, 1, 1);
    grid->addWidget(mResetCalFieldsButton, 1, 2);
    connect(mReadCalSettingsButton, &QPushButton::clicked, this,
            &TVXCalibrationSheet::readCalRequested);
    connect(mWriteCalSettingsButton, &QPushButton::clicked, this,
            &TVXCalibrationSheet::writeCalRequested);
    connect(mOpenTemplate, &QPushButton::clicked, this, &TVXCalibrationSheet::mOpenTemplateClick);
    connect(mSaveAsTemplate, &QPushButton::clicked, this,
            &TVXCalibrationSheet::mSaveAsTemplateClick);
    connect(mCopyCalButton, &QPushButton::clicked, this, &TVXCalibrationSheet::mCopyCalButtonClick);
    connect(mPasteCalButton, &QPushButton::clicked, this,
            &TVXCalibrationSheet::mPasteCalButtonClick);
    return row;
}

// Only the pointers are stored: the caller keeps both buffers and must keep them valid. A null cal
// makes Record() null, and every edit and template action then does nothing.
void TVXCalibrationSheet::SetBuffers(std::uint8_t* cal, const std::uint8_t* current) {
    cal_ = cal;
    current_ = current;
}

void TVXCalibrationSheet::SetLanguage(int language) {
    language_ = language;
    mChannelLabel->setText(Texts::Channel.Get(language));
    for (int setup = 0; setup < 2; ++setup) {
        mCalGroups[setup]->setTitle(Texts::VxCalibrationSetup.Get(language) +
                                    QStringLiteral(" %1").arg(setup + 1));
        mActiveCBs[setup]->setText(Texts::VxActive.Get(language));
        mSetupGrids[setup]->SetColumnHeadings({Texts::VxNominal.Get(language),
                                               Texts::VxActualColumn.Get(language),
                                               Texts::VxColdJunction.Get(language)});
        // clear() resets the index to -1, so the chosen mode is remembered and restored. This
        // relies on both language lists holding the three modes in the same order.
        const int mode = mIntModeCombos[setup]->currentIndex();
        mIntModeCombos[setup]->clear();
        mIntModeCombos[setup]->addItems(
            language == 0 ? QStringList{"Aus", "Versatz/Steigung", "Lineare Interpolation"}
                          : QStringList{"Off", "Offset/Gain", "Linear interpolation"});
        mIntModeCombos[setup]->setCurrentIndex(mode);
        mSetupGrids[setup]->FitToCells();
    }
    mActualGroup->setTitle(Texts::VxActualGroup.Get(language));
    mValueGrid->SetRowHeadings({Texts::VxActualRow.Get(language), Texts::VxRawValue.Get(language),
                                QStringLiteral("Logger")});
    mValueGrid->FitToCells();
    QStringList rows;
    for (int channel = 1; channel <= vx::MeasuringChannels; ++channel)
        rows << QString::number(channel);
    // Pick returns the German or English text for the current language.
    rows << Pick(language, "Kalt1", "CJC1") << Pick(language, "Kalt2", "CJC2");
    mCurrentGrid->SetRowHeadings(rows);
    mCurrentGrid->resizeColumnsToContents();
    mReadActualButton->setText(Texts::VxReadActual.Get(language));
    mAutoCheckBox->setText(Texts::VxAutoUpdate.Get(language));
    mWarningLabel->setText(Texts::VxWarning.Get(language));
    mReadCalSettingsButton->setText(Texts::VxReadCalSettings.Get(language));
    mWriteCalSettingsButton->setText(Texts::VxWriteCalSettings.Get(language));
    mOpenTemplate->setText(Texts::VxOpenTemplate.Get(language));
    mSaveAsTemplate->setText(Texts::VxSaveAsTemplate.Get(language));
    // Copy and paste go through SetCaption so their mnemonics cannot collide with a window
    // shortcut.
    SetCaption(mCopyCalButton, Texts::VxCopyCal.Get(language));
    SetCaption(mPasteCalButton, Texts::VxPasteCal.Get(language));
    mResetCalFieldsButton->setText(Texts::VxResetCalFields.Get(language));
}

// An empty list reports -1, which is mapped to channel 0 so Record() never gets a negative index.
int TVXCalibrationSheet::SelectedChannel() const {
    return std::max(0, mChannelCombo->currentIndex());
}

bool TVXCalibrationSheet::AutoUpdate() const {
    return mAutoCheckBox->isChecked();
}

std::uint8_t* TVXCalibrationSheet::Record() {
    return cal_ ? vx::CalRecord(cal_, SelectedChannel()) : nullptr;
}

// ---- Showing ----

void TVXCalibrationSheet::ShowSetup(int setup, const std::uint8_t* record) {
    TVxGrid* cells = mSetupGrids[setup];
    for (int point = 0; point < vx::PointsUsed; ++point) {
        const double actual = vx::PointValue(record, setup, point, vx::PointField::Actual);
        cells->SetCell(
            point + 1, 1,
            Number(vx::PointValue(record, setup, point, vx::PointField::Nominal), PointDecimals));
        cells->SetCell(point + 1, 2,
                       actual == vx::ActualNotEntered ? QString() : Number(actual, PointDecimals));
        cells->SetCell(point + 1, 3,
                       Number(vx::PointValue(record, setup, point, vx::PointField::ColdJunction),
                              PointDecimals));
    }
    // A mode outside the list, for example 5 with three items, leaves the combo blank (-1) instead
    // of choosing a wrong item.
    const int mode = vx::CurveMode(record, setup);
    const QSignalBlocker blocker(mIntModeCombos[setup]);
    mIntModeCombos[setup]->setCurrentIndex(mode >= 0 && mode < mIntModeCombos[setup]->count() ? mode
                                                                                              : -1);
}

// Pass false when only the point values may have changed, so the active boxes are left as they
// are.
void TVXCalibrationSheet::ShowCalibration(bool withActiveBoxes) {
    const std::uint8_t* record = Record();
    if (!record)
        return;
    ShowSetup(0, record);
    ShowSetup(1, record);
    if (withActiveBoxes) {
        const int active = vx::ActiveSetup(record);
        mActiveCBs[0]->setChecked(active == 0);
        mActiveCBs[1]->setChecked(active == 1);
    }
}

void TVXCalibrationSheet::ShowLive(const vx::LiveReadings& live, double now) {
    for (int i = 0; i < vx::CurveChannels; ++i) {
        const vx::LiveColumn& column = live.columns[std::size_t(i)];
        // A column shows its three values only when all three are finite; otherwise all three show
        // "---". The current grid needs only the calibrated value: with raw NaN, the value grid
        // shows "---" while the current grid still shows the calibrated value to two decimals.
        const bool shown = live.read && std::isfinite(column.calibrated) &&
                           std::isfinite(column.raw) && std::isfinite(column.reading);
        mValueGrid->SetCell(1, i + 1, shown ? Number(column.calibrated, ValueDecimals) : Missing);
        mValueGrid->SetCell(2, i + 1, shown ? Number(column.raw, RawDecimals) : Missing);
        mValueGrid->SetCell(3, i + 1, shown ? Number(column.reading, ValueDecimals) : Missing);
        mCurrentGrid->SetCell(i + 1, 1,
                              live.read ? Finite(column.calibrated, CurrentDecimals) : Missing);
    }
    mCurrentGrid->SetCell(0, 0, NowText(now));
    mValueGrid->resizeColumnsToContents();
    mCurrentGrid->resizeColumnsToContents();
}

// ---- Editing ----

void TVXCalibrationSheet::Changed() {
    emit calibrationChanged();
}

// Row r and column c map to point r-1 and field c-1. For example, row 3 and column 2 stores the
// actual value of point index 2. A blank or non-numeric cell is ignored, so clearing a cell leaves
// the record unchanged and emits nothing.
void TVXCalibrationSheet::StorePoint(int setup, int row, int column, const QString& text) {
    std::uint8_t* record = Record();
    if (!record || text.trimmed().isEmpty() || row < 1 || row > vx::PointsUsed || column < 1 ||
        column >= SetupColumns)
        return;
    const std::optional<double> value = ParseNumber(text, DecimalSeparator());
    if (!value)
        return; // not a number: ignored
    vx::SetPointValue(record, setup, row - 1, vx::PointField(column - 1), *value);
    Changed();
}

void TVXCalibrationSheet::mSetup1GridSetEditText(int row, int column, const QString& text) {
    StorePoint(0, row, column, text);
}

void TVXCalibrationSheet::mSetup2GridSetEditText(int row, int column, const QString& text) {
    StorePoint(1, row, column, text);
}

// An empty combo (-1) is not stored.
void TVXCalibrationSheet::StoreMode(int setup) {
    if (std::uint8_t* record = Record(); record && mIntModeCombos[setup]->currentIndex() >= 0) {
        vx::SetCurveMode(record, setup, mIntModeCombos[setup]->currentIndex());
        Changed();
    }
}

void TVXCalibrationSheet::mIntMode1ComboChange() {
    StoreMode(0);
}

void TVXCalibrationSheet::mIntMode2ComboChange() {
    StoreMode(1);
}

// The boxes are exclusive: the record's active set-up follows the box
// clicked, and both boxes show it.
void TVXCalibrationSheet::SetActive(int setup) {
    std::uint8_t* record = Record();
    if (!record)
        return;
    // The new state of the box goes into the record, and both boxes are then set from the set-up
    // the record reports as active, not from the click itself.
    vx::SetActiveBox(record, setup, mActiveCBs[setup]->isChecked());
    const int active = vx::ActiveSetup(record);
    mActiveCBs[0]->setChecked(active == 0);
    mActiveCBs[1]->setChecked(active == 1);
    Changed();
}

void TVXCalibrationSheet::mActive1CBClick() {
    SetActive(0);
}

void TVXCalibrationSheet::mActive2CBClick() {
    SetActive(1);
}

// The tag, the live buffer and the channel go to vx::CopyReadingToPoint. If there is no live
// buffer or the copy fails, nothing is redrawn and no change is signalled.
void TVXCalibrationSheet::mCopy10Click(int tag) {
    std::uint8_t* record = Record();
    if (!record || !current_ || !vx::CopyReadingToPoint(record, tag, current_, SelectedChannel()))
        return;
    ShowCalibration(false);
    Changed();
}

// The clipboard holds a single record, and each copy overwrites it. Nothing in the record changes,
// so calibrationChanged is not emitted.
void TVXCalibrationSheet::mCopyCalButtonClick() {
    if (const std::uint8_t* record = Record()) {
        clipboard_.emplace();
        std::memcpy(clipboard_->data(), record, vx::CalRecordSize);
        ShowCalibration(false);
    }
}

// Pastes into the channel selected now, so a record copied on channel 3 can be pasted onto channel
// 7. Nothing happens before a first copy.
void TVXCalibrationSheet::mPasteCalButtonClick() {
    std::uint8_t* record = Record();
    if (!record || !clipboard_)
        return;
    std::memcpy(record, clipboard_->data(), vx::CalRecordSize);
    ShowCalibration(false);
    Changed();
}

// ---- Templates ----

void TVXCalibrationSheet::mOpenTemplateClick() {
    if (!cal_ || !openDialog_.Execute(this))
        return;
    const std::optional<QByteArray> bytes = vx::ReadCalTemplate(openDialog_.FileName);
    if (!bytes) {
        emit hint(Pick(language_, "%1 ist keine Kalibriervorlage (32768 Bytes)",
                       "%1 is no calibration template (32768 bytes)")
                      .arg(openDialog_.FileName));
        return;
    }
    std::memcpy(cal_, bytes->constData(), vx::CalSize);
    ShowCalibration(true);
    Changed();
}

// Saves the whole buffer, every channel, not just the selected record. A failed write is reported
// only through the hint.
void TVXCalibrationSheet::mSaveAsTemplateClick() {
    if (!cal_ || !saveDialog_.Execute(this))
        return;
    if (!vx::WriteCalTemplate(saveDialog_.FileName, cal_))
        emit hint(Pick(language_, "%1 konnte nicht gespeichert werden", "%1 could not be saved")
                      .arg(saveDialog_.FileName));
}
