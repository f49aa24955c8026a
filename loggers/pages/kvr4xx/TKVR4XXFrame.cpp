/*
 * Builds and drives the KVR4xx USB logger page, which has a device row, a status and setup tab,
 * and a hidden calibration tab with an eight-pair offset and slope grid and a service panel. For
 * each operation, CurrentJob takes a snapshot of the chosen device and settings. The operation
 * then builds a cKVR4xxDriver on the shared cKVR4xxUsb in RunOperation's first callback and shows
 * its result in the second. Calibration operations work on a copy of block_ and store it back when
 * they finish. A wake timer lists the devices again while the page is idle, and key chords reveal
 * the calibration tab, the language combo, the baud override and the locked climate rows.
 */
#include "loggers/pages/kvr4xx/TKVR4XXFrame.h"

#include "common/NumberFormat.h"
#include "common/base/DayTime.h"
#include "document/LoggerTypes.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/kvr4xx/KVR4xxTexts.h"
#include "loggers/pages/cDeviceActivity.h"
#include "settings/cAppSettings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace texts = kvr4xx::texts;

namespace {

// Passed to loggertypes::Of to pick the logger type description handed to the base frame.
constexpr int KVR4XXLoggerType = 7;
// The interval combo lists every whole second from FirstInterval to LastInterval, so item i stands
// for i + 3 seconds: 58 items, and index 57 is 60 s.
constexpr int FirstInterval = 3;
constexpr int LastInterval = 60;
constexpr int MaxNameLength = 27;
// Period of the wake timer: the device list is refreshed at most this often, and only while the
// page is idle.
constexpr int WakeIntervalMs = 5000;
// The default stop lies this many days after now; 0.125 of a day is three hours.
constexpr double StopAfterDays = 0.125;
// Index of the calibration tab, the second one added in CreateControls. It starts hidden.
constexpr int CalibrationTab = 1;
// The calibration grid: a header row and column, eight pairs below.
constexpr int GridRows = 9;
// Column 0 holds the row labels; the offset and slope cells sit in the two columns after it.
constexpr int GridColumns = 3;
constexpr int OffsetColumn = 1;
constexpr int SlopeColumn = 2;
// Passed to FormatFixed as its precision and decimals arguments for every grid cell.
constexpr int CalibrationPrecision = 7;
constexpr int CalibrationDecimals = 5;

// Compared with the KVR4xxKey setting to decide whether the service panel appears along with the
// calibration tab.
const QString ServiceCode = QStringLiteral("k7m2pq9x");
// Serial number that enables the row lock in UpdateGridLocks and the unlock in UnlockClimateRows.
const QString ClimateStationB = QStringLiteral("KVRPQB");
// Label of grid row 5 that lifts the lock. UnlockClimateRows writes it and UpdateGridLocks looks
// for it.
const QString UnlockLabel = QStringLiteral("VBH/___");
// Written into grid row 6 together with UnlockLabel.
const QString SecondUnlockLabel = QStringLiteral("NBA/WSM");
// A device whose combo text contains any of these shows the start/stop group. Matching is by
// substring.
const QStringList StartStopTypes = {QStringLiteral("KVR470"), QStringLiteral("KVRPQB")};
const QString PickerTimeFormat = QStringLiteral("HH:mm:ss");

// The override list: items and their rates.
struct BaudItem {
    const char* text;
    int baud;
};
// A position in this table equals the item index in mBRCombo. mBRComboChange and
// ToggleBaudOverride rely on this to map between item and rate.
constexpr BaudItem BaudItems[] = {{"BR: 3 MBit/s", 3000000},  {"BR: 1.5 MBit/s", 1500000},
                                  {"BR: 1 MBit/s", 1000000},  {"BR: 500 kBit/s", 500000},
                                  {"BR: 250 kBit/s", 250000}, {"BR: 125 kBit/s", 125000},
                                  {"BR: 62.5 kBit/s", 62500}};

// Shown in the calibration tab's help memo, one entry per line. The empty entry gives a blank line
// between the two procedures.
const char* const HelpLines[] = {
    "Steps for calibration:",
    "Single point calibration",
    "1. Read calibration data",
    "2. Clear/erase current calibration data",
    "3. Wait for the sensor readings to stabilize",
    "4. Enter the correction into the offset column and place 1.0 into the slope column",
    "5. If required repeat steps 3 and 4 for the other sensors you wish to calibrate",
    "6. Write back the calibration data",
    "",
    "Two point calibration",
    "1. Read calibration data",
    "2. Clear/erase current calibration data",
    "3. Wait for the sensor readings to stabilize and note the correction value",
    "4. Change e.g. the calibration temperature and wait for stable readings",
    "5. Calculate slope",
    "6. If required repeat steps 3 and 4 for the other sensors you wish to calibrate",
    "7. Write back the calibration data"};

// Sets the Qt object name and returns the same pointer, so a widget can be created, named and
// stored in one expression.
template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Turns a picker date and time into the day count daytime works with: whole days from
// DaysFromCivil plus the time of day as a fraction of a day.
double DayCount(const QDate& date, const QTime& time) {
    return double(daytime::DaysFromCivil(date.year(), date.month(), date.day())) +
           time.msecsSinceStartOfDay() / daytime::MillisecondsPerDay;
}

// Date part of a day count, via daytime::Decode; the inverse of DayCount.
QDate DateOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QDate(parts.year, parts.month, parts.day);
}

QTime TimeOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    // QTime is built from hour, minute and second only, so any fraction of a second is dropped.
    return QTime(parts.hour, parts.minute, parts.second);
}

QString CalibrationText(float value) {
    // Uses the user's decimal separator, the same one CellNumber parses with, so shown values read
    // back.
    return FormatFixed(value, CalibrationPrecision, CalibrationDecimals, DecimalSeparator());
}

// Rejects text that fails to parse and any magnitude above the largest float, so the narrowing to
// float cannot overflow. For example, a parsed 1e39 gives nullopt while 3.4e38 passes.
std::optional<float> CellNumber(const QString& text) {
    const std::optional<double> number = ParseNumber(text, DecimalSeparator());
    if (!number || std::fabs(*number) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(*number);
}

} // namespace

TKVR4XXFrame::TKVR4XXFrame(QWidget* parent)
    : TLoggerFrame(loggertypes::Of(KVR4XXLoggerType), parent) {
    CreateControls();
    // After the base class has enabled every control again, the controls
    // this page keeps disabled stay so.
    connect(&cDeviceActivity::Instance(), &cDeviceActivity::busyChanged, this, [this](bool busy) {
        if (!busy)
            ApplyEnabledStates();
    });
}

// ---- Controls ----

void TKVR4XXFrame::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateDeviceRow());
    // Built before the sheets so CreateKVRSheet and CreateCalibrationSheet can be added to it as
    // tabs.
    mPageControl = Named(new QTabWidget(this), "mPageControl");
    mKVR4XXSheet = CreateKVRSheet();
    mCalSheet = CreateCalibrationSheet();
    mPageControl->addTab(mKVR4XXSheet, QStringLiteral("KVR"));
    // The calibration tab gets an empty title here; SetLanguage fills it in.
    mPageControl->addTab(mCalSheet, QString());
    layout->addWidget(mPageControl, 1);
    Image1 = Named(new QLabel(this), "Image1");
    Image1->hide();
    Image1->setEnabled(false);
    // Created here but started only in Init, so devices are not polled before binding.
    mWakeTimer = Named(new QTimer(this), "mWakeTimer");
    mWakeTimer->setInterval(WakeIntervalMs);
    connect(mWakeTimer, &QTimer::timeout, this, &TKVR4XXFrame::mWakeTimerTimer);
}

QWidget* TKVR4XXFrame::CreateDeviceRow() {
    auto* row = new QWidget(this);
    auto* grid = new QHBoxLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    mDeviceLabel = Named(new QLabel(row), "mDeviceLabel");
    mDeviceComboBox = Named(new QComboBox(row), "mDeviceComboBox");
    mDeviceComboBox->setMinimumContentsLength(24);
    mDeviceLabel->setBuddy(mDeviceComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(row), "mReadLoggerDatasButton");
    mLogProg = Named(new QProgressBar(row), "mLogProg");
    mLogProg->setTextVisible(false);
    // Starts as an empty bar rather than a running one.
    ResetProgressBar();
    grid->addWidget(mDeviceLabel);
    grid->addWidget(mDeviceComboBox, 1);
    grid->addWidget(mReadLoggerDatasButton);
    grid->addWidget(mLogProg, 1);
    // A change of device re-checks both the start/stop rule and the grid locks.
    connect(mDeviceComboBox, &QComboBox::currentIndexChanged, this,
            &TKVR4XXFrame::mDeviceComboBoxChange);
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &TKVR4XXFrame::mReadLoggerDatasButtonClick);
    return row;
}

QWidget* TKVR4XXFrame::CreateKVRSheet() {
    auto* sheet = Named(new QWidget(this), "mKVR4XXSheet");
    auto* columns = new QHBoxLayout(sheet);
    auto* left = new QVBoxLayout;
    mReadLoggerStatusButton = Named(new QPushButton(sheet), "mReadLoggerStatusButton");
    // The status memo is reparented onto this sheet so it sits under the status button.
    mLoggerStatusMemo->setParent(sheet);
    left->addWidget(mReadLoggerStatusButton);
    left->addWidget(mLoggerStatusMemo, 1);
    columns->addLayout(left, 1);

    auto* right = new QGridLayout;
    mIntervalLabel = Named(new QLabel(sheet), "mIntervalLabel");
    mIntervalComboBox = Named(new QComboBox(sheet), "mIntervalComboBox");
    for (int seconds = FirstInterval; seconds <= LastInterval; ++seconds)
        mIntervalComboBox->addItem(QString::number(seconds));
    mIntervalLabel->setBuddy(mIntervalComboBox);
    mNameLabel = Named(new QLabel(sheet), "mNameLabel");
    mNameEdit = Named(new QLineEdit(sheet), "mNameEdit");
    mNameEdit->setMaxLength(MaxNameLength);
    mNameLabel->setBuddy(mNameEdit);
    mShowNBCombo = Named(new QCheckBox(sheet), "mShowNBCombo");
    // Buoyancy display is on by default until a status read says otherwise.
    mShowNBCombo->setChecked(true);
    mSetStartLoggerButton = Named(new QPushButton(sheet), "mSetStartLoggerButton");
    mBRCheck = Named(new QCheckBox(QStringLiteral("BR"), sheet), "mBRCheck");
    mBRCombo = Named(new QComboBox(sheet), "mBRCombo");
    for (const BaudItem& item : BaudItems)
        mBRCombo->addItem(QString::fromLatin1(item.text));
    mBRCombo->setCurrentIndex(-1); // none until the baud chord picks the override's
    mLanguageCombo = Named(new QComboBox(sheet), "mLanguageCombo");
    // The item order is the language index written into the setup request and read back from the
    // status.
    mLanguageCombo->addItems(
        {QStringLiteral("Deutsch"), QStringLiteral("English"), QStringLiteral("Polish")});
    // The baud override controls and the language combo stay hidden until a service chord toggles
    // them.
    for (QWidget* hidden : {static_cast<QWidget*>(mBRCheck), static_cast<QWidget*>(mBRCombo),
                            static_cast<QWidget*>(mLanguageCombo)})
        hidden->hide();

    right->addWidget(mIntervalLabel, 0, 0);
    right->addWidget(mIntervalComboBox, 0, 1);
    right->addWidget(mNameLabel, 1, 0, 1, 2);
    right->addWidget(mNameEdit, 2, 0, 1, 2);
    right->addWidget(mShowNBCombo, 3, 0, 1, 2);
    right->addWidget(CreateStartStopGroup(sheet), 4, 0, 1, 2);
    right->addWidget(mSetStartLoggerButton, 5, 0, 1, 2);
    right->addWidget(mBRCheck, 6, 0);
    right->addWidget(mBRCombo, 6, 1);
    right->addWidget(mLanguageCombo, 7, 0, 1, 2);
    // Stretch on the empty row 8 keeps the controls packed at the top.
    right->setRowStretch(8, 1);
    columns->addLayout(right, 1);

    connect(mReadLoggerStatusButton, &QPushButton::clicked, this,
            &TKVR4XXFrame::mReadLoggerStatusButtonClick);
    connect(mSetStartLoggerButton, &QPushButton::clicked, this,
            &TKVR4XXFrame::mSetStartLoggerButtonClick);
    connect(mIntervalComboBox, &QComboBox::currentIndexChanged, this,
            &TKVR4XXFrame::mDeviceComboBoxChange);
    connect(mBRCombo, &QComboBox::currentIndexChanged, this, &TKVR4XXFrame::mBRComboChange);
    connect(mLanguageCombo, &QComboBox::currentIndexChanged, this, &TKVR4XXFrame::mBRComboChange);
    connect(mBRCheck, &QCheckBox::clicked, this, &TKVR4XXFrame::mBRCheckClick);
    return sheet;
}

QGroupBox* TKVR4XXFrame::CreateStartStopGroup(QWidget* parent) {
    mStartStopGroup = Named(new QGroupBox(parent), "mStartStopGroup");
    auto* grid = new QGridLayout(mStartStopGroup);
    mSECheckBox = Named(new QCheckBox(mStartStopGroup), "mSECheckBox");
    mStartLabel = Named(new QLabel(QStringLiteral("S"), mStartStopGroup), "mStartLabel");
    mEndLabel = Named(new QLabel(mStartStopGroup), "mEndLabel");
    mStartDate = Named(new QDateEdit(mStartStopGroup), "mStartDate");
    mStopDate = Named(new QDateEdit(mStartStopGroup), "mStopDate");
    mStartTime = Named(new QTimeEdit(mStartStopGroup), "mStartTime");
    mStopTime = Named(new QTimeEdit(mStartStopGroup), "mStopTime");
    // The logger counts seconds from 2000 in 31 bits.
    for (QDateEdit* date : {mStartDate, mStopDate}) {
        date->setCalendarPopup(true);
        date->setDateRange(QDate(2000, 1, 1), QDate(2067, 12, 31));
    }
    for (QTimeEdit* time : {mStartTime, mStopTime})
        time->setDisplayFormat(PickerTimeFormat);
    grid->addWidget(mSECheckBox, 0, 0, 1, 3);
    grid->addWidget(mStartLabel, 1, 0);
    grid->addWidget(mStartDate, 1, 1);
    grid->addWidget(mStartTime, 1, 2);
    grid->addWidget(mEndLabel, 2, 0);
    grid->addWidget(mStopDate, 2, 1);
    grid->addWidget(mStopTime, 2, 2);
    // Hidden until ApplyStartStopRule finds a timed device type.
    mStartStopGroup->hide();
    return mStartStopGroup;
}

QWidget* TKVR4XXFrame::CreateCalibrationSheet() {
    auto* sheet = Named(new QWidget(this), "mCalSheet");
    auto* layout = new QHBoxLayout(sheet);
    auto* left = new QVBoxLayout;
    mCalGrid = Named(new QTableWidget(GridRows, GridColumns, sheet), "mCalGrid");
    mCalGrid->horizontalHeader()->hide();
    mCalGrid->verticalHeader()->hide();
    mCalGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    mCalGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Every cell gets an item up front, so the item(row, column) calls elsewhere find one in each
    // cell.
    for (int row = 0; row < GridRows; ++row) {
        for (int column = 0; column < GridColumns; ++column) {
            auto* item = new QTableWidgetItem;
            // The header row and label column are read-only and drawn in the button colour. The 8
            // × 2 value cells are editable.
            const bool fixed = row == 0 || column == 0;
            item->setFlags(fixed ? Qt::ItemIsEnabled
                                 : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            if (fixed)
                item->setBackground(palette().button());
            mCalGrid->setItem(row, column, item);
        }
    }
    auto* buttons = new QHBoxLayout;
    mReadCalButton = Named(new QPushButton(sheet), "mReadCalButton");
    mCalButton = Named(new QPushButton(sheet), "mCalButton");
    mClearCalButton = Named(new QPushButton(sheet), "mClearCalButton");
    for (QPushButton* button : {mReadCalButton, mCalButton, mClearCalButton})
        buttons->addWidget(button);
    left->addWidget(mCalGrid, 1);
    left->addLayout(buttons);
    left->addWidget(CreateServicePanel(sheet));
    layout->addLayout(left, 1);
    mHelpMemo = Named(new QPlainTextEdit(sheet), "mHelpMemo");
    mHelpMemo->setReadOnly(true);
    mHelpMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Lets eventFilter see key releases on the help memo for the row-unlock chord.
    mHelpMemo->installEventFilter(this);
    FillHelpMemo();
    layout->addWidget(mHelpMemo, 1);

    // Every cell edit re-checks that cell's number and sets the write button's state.
    connect(mCalGrid, &QTableWidget::cellChanged, this, &TKVR4XXFrame::mCalGridSetEditText);
    connect(mReadCalButton, &QPushButton::clicked, this, &TKVR4XXFrame::mReadCalButtonClick);
    connect(mCalButton, &QPushButton::clicked, this, &TKVR4XXFrame::mCalButtonClick);
    connect(mClearCalButton, &QPushButton::clicked, this, &TKVR4XXFrame::mClearCalButtonClick);
    return sheet;
}

QWidget* TKVR4XXFrame::CreateServicePanel(QWidget* parent) {
    mSPPanel = Named(new QWidget(parent), "mSPPanel");
    auto* row = new QHBoxLayout(mSPPanel);
    row->setContentsMargins(0, 0, 0, 0);
    // Default texts for the service fields. mProgButtonClick parses the reference and the contrast
    // from these edits.
    mSerialEdit = Named(new QLineEdit(QStringLiteral("TX"), mSPPanel), "mSerialEdit");
    mSerialEdit->setMaxLength(kvr4xx::MaxServiceSerialLength);
    mVREFEdit = Named(new QLineEdit(QStringLiteral("2.20"), mSPPanel), "mVREFEdit");
    mContrastEdit = Named(new QLineEdit(QStringLiteral("38"), mSPPanel), "mContrastEdit");
    mProgButton = Named(new QPushButton(QStringLiteral("Prog"), mSPPanel), "mProgButton");
    for (QWidget* widget :
         {static_cast<QWidget*>(mSerialEdit), static_cast<QWidget*>(mVREFEdit),
          static_cast<QWidget*>(mContrastEdit), static_cast<QWidget*>(mProgButton)})
        row->addWidget(widget);
    connect(mProgButton, &QPushButton::clicked, this, &TKVR4XXFrame::mProgButtonClick);
    // Shown only by ShowCalibrationTab, and only when the key setting matches.
    mSPPanel->hide();
    return mSPPanel;
}

void TKVR4XXFrame::FillHelpMemo() {
    QStringList lines;
    for (const char* line : HelpLines)
        lines << QString::fromLatin1(line);
    mHelpMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

// ---- Binding and language ----

void TKVR4XXFrame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    RefreshDevices();
    {
        const QSignalBlocker blocker(mIntervalComboBox);
        // Selects the first interval (3 s) without firing the connected change handler.
        mIntervalComboBox->setCurrentIndex(0);
    }
    // The default start is now and the stop is three hours later; a status read replaces both.
    const double now = daytime::Now();
    mStartDate->setDate(DateOf(now));
    mStartTime->setTime(TimeOf(now));
    mStopDate->setDate(DateOf(now + StopAfterDays));
    mStopTime->setTime(TimeOf(now + StopAfterDays));
    // The calibration tab stays hidden until a calibration chord shows it.
    mPageControl->setTabVisible(CalibrationTab, false);
    mIntervalLabel->setText(texts::IntervalLabel.In(language_));
    mNameLabel->setText(texts::NameLabel.In(language_));
    mEndLabel->setText(texts::EndLabel.In(language_));
    const cAppSettings& settings = Settings();
    // The check box mirrors the stored setting. The rate itself is selected in the combo only when
    // the override is shown.
    mBRCheck->setChecked(settings.UseDataRate);
    // Polling starts only now, after the device list and pickers are set up.
    mWakeTimer->start();
}

void TKVR4XXFrame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mDeviceLabel->setText(texts::DeviceLabel.In(language));
    mReadLoggerDatasButton->setText(texts::ReadDataButton.In(language));
    mReadLoggerStatusButton->setText(texts::ReadStatusButton.In(language));
    mStartStopGroup->setTitle(texts::StartStopGroup.In(language));
    mSECheckBox->setText(texts::UseStartStop.In(language));
    mSetStartLoggerButton->setText(texts::SetStartButton.In(language));
    mShowNBCombo->setText(texts::ShowBuoyancy.In(language));
    mPageControl->setTabText(CalibrationTab, texts::CalibrationSheet.In(language));
    // Blocking keeps these header and label texts from emitting cellChanged.
    const QSignalBlocker blocker(mCalGrid);
    mCalGrid->item(0, OffsetColumn)->setText(texts::OffsetHeader.In(language));
    mCalGrid->item(0, SlopeColumn)->setText(texts::SlopeHeader.In(language));
    // One label for each grid row from 1 to 8, in order.
    SetRowLabels({texts::RowT1.In(language), texts::RowRf1.In(language), texts::RowT2.In(language),
                  texts::RowRf2.In(language), texts::RowT2.In(language), texts::RowRf2.In(language),
                  texts::RowAirPressure.In(language), texts::RowWindSpeed.In(language)});
    mReadCalButton->setText(texts::ReadCalibrationButton.In(language));
    mCalButton->setText(texts::WriteCalibrationButton.In(language));
    mClearCalButton->setText(texts::ClearCalibrationButton.In(language));
}

// ---- Devices ----

cKVR4xxUsb* TKVR4XXFrame::Usb() {
    // Created on first use from the shared devices. If those are not available yet, this returns
    // null and tries again on the next call.
    if (!usb_) {
        cLoggerDevices* devices = cLoggerDevices::Shared();
        if (!devices)
            return nullptr;
        usb_ = std::make_unique<cKVR4xxUsb>(devices->Usb(), devices->Ticks());
    }
    return usb_.get();
}

// Lists the devices again and keeps the one chosen when it is still there.
void TKVR4XXFrame::RefreshDevices() {
    cKVR4xxUsb* usb = Usb();
    if (!usb)
        return;
    // The chosen text is kept before the combo is cleared so it can be found again.
    const QString chosen = mDeviceComboBox->currentText();
    usb->Enumerate();
    devices_ = usb->Devices();
    {
        // Blocked so rebuilding the list does not call mDeviceComboBoxChange at each step. The
        // rule and the locks are applied once afterwards.
        const QSignalBlocker blocker(mDeviceComboBox);
        mDeviceComboBox->clear();
        for (const KVR4xxDeviceInfo& device : devices_)
            mDeviceComboBox->addItem(device.serialNumber + QLatin1Char('/') + device.description);
        // The earlier device is found again by its text. If it is gone, the first entry is used,
        // or none when the list is empty. For example, a missing earlier choice with two devices
        // listed gives index 0.
        const int again = chosen.isEmpty() ? -1 : mDeviceComboBox->findText(chosen);
        mDeviceComboBox->setCurrentIndex(again >= 0 ? again : devices_.empty() ? -1 : 0);
    }
    ApplyStartStopRule();
    UpdateGridLocks();
}

QString TKVR4XXFrame::SelectedSerial() const {
    const int index = mDeviceComboBox->currentIndex();
    // Empty when nothing is chosen or the index lies outside the device list.
    return index >= 0 && std::size_t(index) < devices_.size()
               ? devices_[std::size_t(index)].serialNumber
               : QString();
}

void TKVR4XXFrame::mWakeTimerTimer() {
    // Skips while an operation runs, while the status button is disabled, or while the device
    // drop-down is open, so the list is not rebuilt under the user.
    if (cDeviceActivity::Instance().Busy() || !mReadLoggerStatusButton->isEnabled() ||
        mDeviceComboBox->view()->isVisible())
        return;
    RefreshDevices();
}

void TKVR4XXFrame::mDeviceComboBoxChange() {
    ApplyStartStopRule();
    UpdateGridLocks();
}

// Timed start and stop belong to the KVR470 and the KVRPQB.
void TKVR4XXFrame::ApplyStartStopRule() {
    const QString text = mDeviceComboBox->currentText();
    // The combo text is "serial/description", so the type may appear in either part.
    const bool timed = std::any_of(StartStopTypes.begin(), StartStopTypes.end(),
                                   [&](const QString& type) { return text.contains(type); });
    mStartStopGroup->setVisible(timed);
    // The pickers are editable only for timed types and only while no operation is busy.
    for (QWidget* picker : {static_cast<QWidget*>(mStartDate), static_cast<QWidget*>(mStartTime),
                            static_cast<QWidget*>(mStopDate), static_cast<QWidget*>(mStopTime)})
        picker->setEnabled(timed && !cDeviceActivity::Instance().Busy());
}

void TKVR4XXFrame::ApplyEnabledStates() {
    // Restores the write button to what the last cell check decided, rather than leaving it as the
    // general re-enable set it.
    mCalButton->setEnabled(calButtonEnabled_);
    ApplyStartStopRule();
}

// ---- What operations read and show ----

std::optional<kvr4xx::Job> TKVR4XXFrame::CurrentJob() const {
    const int index = mDeviceComboBox->currentIndex();
    // No job without a chosen device. Every operation returns early on nullopt.
    if (index < 0 || std::size_t(index) >= devices_.size())
        return std::nullopt;
    const KVR4xxDeviceInfo& device = devices_[std::size_t(index)];
    const cAppSettings& settings = Settings();
    kvr4xx::Job job;
    job.locationId = device.locationId;
    job.serialNumber = device.serialNumber;
    // An active override uses the stored DataRate; otherwise the rate comes from the device's
    // serial number.
    job.baud =
        settings.UseDataRate ? settings.DataRate : cKVR4xxUsb::BaudOfType(device.serialNumber);
    job.language = settings.Language;
    // The time is taken when the job is built on the page, before the operation runs.
    job.now = daytime::Now();
    job.dumpRaw = settings.DumpRaw;
    job.rawFolder = settings.UserFolder;
    return job;
}

kvr4xx::SetupRequest TKVR4XXFrame::CurrentRequest() const {
    kvr4xx::SetupRequest request;
    // Index 0 maps to 3 s, so index 57 gives 60 s.
    request.interval = mIntervalComboBox->currentIndex() + FirstInterval;
    request.name = mNameEdit->text();
    // Timed only when the box is checked and the group is shown, so a device without start/stop
    // sends an untimed request even if the box stayed checked.
    request.timed = mSECheckBox->isChecked() && mStartStopGroup->isVisibleTo(this);
    // Both times are sent as day counts built from the pickers, whether timed or not.
    request.start = DayCount(mStartDate->date(), mStartTime->time());
    request.stop = DayCount(mStopDate->date(), mStopTime->time());
    request.showBuoyancy = mShowNBCombo->isChecked();
    request.language = mLanguageCombo->currentIndex();
    return request;
}

void TKVR4XXFrame::ShowStatus(const kvr4xx::StatusResult& status) {
    // The name is shown whenever it was read, even when the settings were not.
    if (status.eepromName)
        mNameEdit->setText(*status.eepromName);
    if (!status.settingsRead)
        return;
    const kvr4xx::KVR7TConvInfoSettings& settings = status.settings;
    // Clamping keeps the combo index valid: an interval of 0 selects 3 s, and 120 selects 60 s.
    const int interval = std::clamp(settings.Interval, FirstInterval, LastInterval);
    mIntervalComboBox->setCurrentIndex(interval - FirstInterval);
    mSECheckBox->setChecked(settings.Timed);
    // Decoding gives the present time for both when the logger has none.
    mStartDate->setDate(DateOf(settings.Start));
    mStartTime->setTime(TimeOf(settings.Start));
    mStopDate->setDate(DateOf(settings.Stop));
    mStopTime->setTime(TimeOf(settings.Stop));
    mShowNBCombo->setChecked(settings.ShowBuoyancy);
    mLanguageCombo->setCurrentIndex(settings.Language);
}

// ---- Operations ----

bool TKVR4XXFrame::ReadData() {
    // Returns true once the read-out has been started; it does not report the outcome.
    mReadLoggerDatasButtonClick();
    return true;
}

void TKVR4XXFrame::mReadLoggerDatasButtonClick() {
    const std::optional<kvr4xx::Job> job = CurrentJob();
    if (!job || !Usb())
        return;
    // The result lives in a shared pointer held by both callbacks: the work fills it and the
    // finish step shows it.
    auto result = std::make_shared<kvr4xx::ReadOutResult>();
    RunOperation(
        [this, job = *job, result] {
            // Each operation builds its own driver on the shared USB object and this page.
            kvr4xx::cKVR4xxDriver driver(*usb_, *this);
            *result = driver.ReadData(job);
        },
        [this, result] {
            ResetProgressBar();
            AppendReadOut(result->rows);
        },
        true);
}

void TKVR4XXFrame::mReadLoggerStatusButtonClick() {
    const std::optional<kvr4xx::Job> job = CurrentJob();
    if (!job || !Usb())
        return;
    auto status = std::make_shared<kvr4xx::StatusResult>();
    RunOperation(
        [this, job = *job, status] {
            kvr4xx::cKVR4xxDriver driver(*usb_, *this);
            *status = driver.ReadStatus(job);
        },
        [this, status] { ShowStatus(*status); });
}

void TKVR4XXFrame::mSetStartLoggerButtonClick() {
    const std::optional<kvr4xx::Job> job = CurrentJob();
    if (!job || !Usb())
        return;
    // The setup may return no status, and in that case nothing is shown.
    auto status = std::make_shared<std::optional<kvr4xx::StatusResult>>();
    RunOperation(
        [this, job = *job, request = CurrentRequest(), status] {
            kvr4xx::cKVR4xxDriver driver(*usb_, *this);
            *status = driver.SetUp(job, request);
        },
        [this, status] {
            if (*status)
                ShowStatus(**status);
        });
}

void TKVR4XXFrame::SetProgress(std::int64_t done, std::int64_t total) {
    // The base gets the numbers first; the bar update goes through RunOnUiThread.
    TLoggerFrame::SetProgress(done, total);
    RunOnUiThread(
        [this, done, total] {
            // A total of zero or less gives no scale, so the bar is emptied instead.
            if (total <= 0)
                return ResetProgressBar();
            mLogProg->setRange(0, int(total));
            // The done value is clamped into 0..total: for example, 120 of 100 shows a full bar
            // and -5 shows an empty one.
            mLogProg->setValue(int(std::clamp<std::int64_t>(done, 0, total)));
        },
        false);
}

// Empty, not busy (a range of 0 to 0 would show a running bar).
void TKVR4XXFrame::ResetProgressBar() {
    mLogProg->setRange(0, 1);
    mLogProg->setValue(0);
}

// ---- Calibration ----

void TKVR4XXFrame::SetRowLabels(const QStringList& labels) {
    const QSignalBlocker blocker(mCalGrid);
    // Fills at most the eight label rows. A shorter list leaves the remaining rows as they were.
    for (int row = 1; row < GridRows && row <= labels.size(); ++row)
        mCalGrid->item(row, 0)->setText(labels[row - 1]);
    // The labels decide the KVRPQB lock, so the locks are recomputed after every relabel.
    UpdateGridLocks();
}

QString TKVR4XXFrame::RowLabel(int row) const {
    return mCalGrid->item(row, 0)->text();
}

// On a KVRPQB the rows 5 and 6 take input only once the row chord has
// labelled them.
void TKVR4XXFrame::UpdateGridLocks() {
    // Locked only for the KVRPQB while row 5 lacks the unlock label. Choosing any other device
    // unlocks the rows again.
    const bool locked = SelectedSerial() == ClimateStationB && RowLabel(5) != UnlockLabel;
    const QSignalBlocker blocker(mCalGrid); // new flags are no edit
    for (const int row : LockedRows) {
        for (int column = OffsetColumn; column <= SlopeColumn; ++column) {
            QTableWidgetItem* item = mCalGrid->item(row, column);
            item->setFlags(locked ? Qt::NoItemFlags
                                  : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            // A locked cell stops being the current item, so it cannot stay selected for editing.
            if (locked && mCalGrid->currentItem() == item)
                mCalGrid->setCurrentItem(nullptr);
        }
    }
}

void TKVR4XXFrame::ShowCalibration() {
    // Blocked so filling the grid does not run the cell check for each cell.
    const QSignalBlocker blocker(mCalGrid);
    // Pair n goes to grid row n + 1, below the header row.
    for (int pair = 0; pair < kvr4xx::CalibrationPairs; ++pair) {
        mCalGrid->item(pair + 1, OffsetColumn)
            ->setText(CalibrationText(kvr4xx::CalibrationOffset(block_, pair)));
        mCalGrid->item(pair + 1, SlopeColumn)
            ->setText(CalibrationText(kvr4xx::CalibrationSlope(block_, pair)));
    }
}

// Fills the block pair by pair and returns false at the first unreadable cell. Pairs before that
// cell are already written into the block.
bool TKVR4XXFrame::GridToBlock(kvr4xx::Block& block) const {
    for (int pair = 0; pair < kvr4xx::CalibrationPairs; ++pair) {
        const std::optional<float> offset =
            CellNumber(mCalGrid->item(pair + 1, OffsetColumn)->text());
        const std::optional<float> slope =
            CellNumber(mCalGrid->item(pair + 1, SlopeColumn)->text());
        if (!offset || !slope)
            return false;
        kvr4xx::SetCalibrationPair(block, pair, *offset, *slope);
    }
    return true;
}

// Runs a calibration operation on a copy of the block, which becomes the
// page's block afterwards (and is shown in the grid when asked).
void TKVR4XXFrame::RunCalibration(
    std::function<void(kvr4xx::cKVR4xxDriver&, const kvr4xx::Job&, kvr4xx::Block&)> operation,
    bool showAfter) {
    const std::optional<kvr4xx::Job> job = CurrentJob();
    if (!job || !Usb())
        return;
    // The work gets a copy of block_, so the page's block is replaced only in the finish step.
    auto block = std::make_shared<kvr4xx::Block>(block_);
    RunOperation(
        [this, job = *job, block, operation] {
            kvr4xx::cKVR4xxDriver driver(*usb_, *this);
            operation(driver, job, *block);
        },
        [this, block, showAfter] {
            // The result replaces the page's block only in the finish step.
            block_ = *block;
            if (showAfter)
                ShowCalibration();
        });
}

void TKVR4XXFrame::mReadCalButtonClick() {
    RunCalibration([](kvr4xx::cKVR4xxDriver& driver, const kvr4xx::Job& job,
                      kvr4xx::Block& block) { driver.ReadCalibration(job, block); },
                   true);
}

void TKVR4XXFrame::mCalButtonClick() {
    // Converted into a copy so that an unreadable cell leaves block_ untouched.
    kvr4xx::Block block = block_;
    if (!GridToBlock(block))
        return; // the cell check has said which entry is wrong
    // The grid values become the page's block before the write. RunCalibration then writes a copy
    // of it.
    block_ = block;
    RunCalibration([](kvr4xx::cKVR4xxDriver& driver, const kvr4xx::Job& job,
                      kvr4xx::Block& block) { driver.WriteCalibration(job, block); },
                   false);
}

void TKVR4XXFrame::mClearCalButtonClick() {
    // Without a chosen device, neither the block nor the grid is cleared.
    if (!CurrentJob())
        return;
    // Every pair becomes offset 0 and slope 1, in block_ and in the grid alike.
    for (int pair = 0; pair < kvr4xx::CalibrationPairs; ++pair)
        kvr4xx::SetCalibrationPair(block_, pair, 0.0f, 1.0f);
    {
        const QSignalBlocker blocker(mCalGrid);
        for (int row = 1; row < GridRows; ++row) {
            mCalGrid->item(row, OffsetColumn)->setText(QStringLiteral("0"));
            mCalGrid->item(row, SlopeColumn)->setText(QStringLiteral("1"));
        }
    }
    // The grid now holds only valid numbers, so writing is allowed again.
    calButtonEnabled_ = true;
    mCalButton->setEnabled(true);
    RunCalibration([](kvr4xx::cKVR4xxDriver& driver, const kvr4xx::Job& job,
                      kvr4xx::Block& block) { driver.ClearCalibration(job, block); },
                   false);
}

void TKVR4XXFrame::mCalGridSetEditText(int row, int column) {
    // The header row and label column are not checked.
    if (row < 1 || column < OffsetColumn)
        return;
    // The button follows the most recently edited cell alone. GridToBlock checks every cell again
    // before a write.
    calButtonEnabled_ = CellNumber(mCalGrid->item(row, column)->text()).has_value();
    mCalButton->setEnabled(calButtonEnabled_);
    SetStatusText(calButtonEnabled_ ? QString() : texts::InvalidNumber.In(Settings().Language));
}

void TKVR4XXFrame::mProgButtonClick() {
    // Both service numbers must parse and a device must be chosen; otherwise nothing is written.
    const std::optional<double> reference = ParseNumber(mVREFEdit->text(), DecimalSeparator());
    bool contrastRead = false;
    const int contrast = mContrastEdit->text().trimmed().toInt(&contrastRead);
    if (!reference || !contrastRead || !CurrentJob())
        return;
    kvr4xx::SetServiceFields(block_, mSerialEdit->text(), float(*reference),
                             std::uint8_t(contrast & 0xFF));
    RunCalibration([](kvr4xx::cKVR4xxDriver& driver, const kvr4xx::Job& job,
                      kvr4xx::Block& block) { driver.WriteServiceBlock(job, block); },
                   false);
}

// ---- Service chords ----

void TKVR4XXFrame::ServiceChord(int letter) {
    // Picks the action from the chord's letter. A letter that is in none of the lists does
    // nothing.
    if (std::find(std::begin(CalibrationLetters), std::end(CalibrationLetters), letter) !=
        std::end(CalibrationLetters))
        ShowCalibrationTab();
    else if (letter == LanguageLetter)
        ToggleLanguageCombo();
    else if (std::find(std::begin(BaudLetters), std::end(BaudLetters), letter) !=
             std::end(BaudLetters))
        ToggleBaudOverride();
}

bool TKVR4XXFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mHelpMemo && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers chord =
            Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
        // Ctrl, Alt and Shift must all be held with the row letter. Extra modifiers do not stop
        // the match.
        if ((key->modifiers() & chord) == chord && key->key() == RowLetter)
            UnlockClimateRows();
    }
    // The event is always passed on to the base filter rather than consumed here.
    return TLoggerFrame::eventFilter(watched, event);
}

void TKVR4XXFrame::ShowCalibrationTab() {
    mPageControl->setTabVisible(CalibrationTab, true);
    // The service panel appears only when the stored key matches, and nothing here hides it again.
    if (Settings().KVR4xxKey == ServiceCode)
        mSPPanel->show();
    const int language = Settings().Language;
    // Rows 3 to 6 are left unlabelled. With row 5 empty, a KVRPQB also stays locked.
    SetRowLabels({texts::RowT1.In(language), texts::RowRf1.In(language), QString(), QString(),
                  QString(), QString(), texts::RowAirPressure.In(language),
                  texts::RowWindSpeed.In(language)});
}

void TKVR4XXFrame::ToggleLanguageCombo() {
    // Each call flips the combo between hidden and shown.
    mLanguageCombo->setVisible(mLanguageCombo->isHidden());
}

void TKVR4XXFrame::ToggleBaudOverride() {
    // The check box and the combo are shown or hidden together, following the combo's current
    // state.
    const bool show = mBRCombo->isHidden();
    mBRCombo->setVisible(show);
    mBRCheck->setVisible(show);
    const int rate = Settings().DataRate;
    // Selects the item whose rate equals the stored DataRate. With no match, the selection stays
    // as it was, which is none the first time.
    for (int i = 0; i < int(std::size(BaudItems)); ++i) {
        if (BaudItems[i].baud == rate)
            mBRCombo->setCurrentIndex(i);
    }
}

void TKVR4XXFrame::UnlockClimateRows() {
    // Acts only when the KVRPQB is chosen.
    if (SelectedSerial() != ClimateStationB)
        return;
    const int language = Settings().Language;
    // Row 5 receives UnlockLabel, so the UpdateGridLocks run inside SetRowLabels lifts the lock.
    SetRowLabels({texts::RowT1.In(language), texts::RowRf1.In(language), QString(), QString(),
                  UnlockLabel, SecondUnlockLabel, texts::RowAirPressure.In(language),
                  texts::RowWindSpeed.In(language)});
}

// The override of the rate is kept in the settings (DataRate, UseDataRate),
// so it holds for every window and the next run.
void TKVR4XXFrame::mBRComboChange() {
    const int index = mBRCombo->currentIndex();
    // Index -1 (no selection) leaves the stored rate alone.
    if (index >= 0 && index < int(std::size(BaudItems)))
        Settings().DataRate = BaudItems[index].baud;
}

void TKVR4XXFrame::mBRCheckClick() {
    // Turns the override on or off for the next CurrentJob; the stored rate is kept either way.
    Settings().UseDataRate = mBRCheck->isChecked();
}
