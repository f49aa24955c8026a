/*
 * The VX logger page: a device row, then a tab control with the logger settings sheet at index 0
 * and the calibration sheet at index 1. The wake timer rescans the drives on each tick and refills
 * the device combo, keeping the previous choice. It then applies the chosen drive's variant to the
 * visible controls and, when automatic update is on, reads live values. Every logger operation
 * goes through RunDriver, which builds a Job from the settings and the chosen drive, runs a fresh
 * driver through RunOperation and hands the result to a done callback. The calibration sheet edits
 * the shared VxComm cal buffer, which Init binds, and asks for reads and writes by signal;
 * liveCurves_ is rebuilt from that buffer whenever it changes or is read.
 */
#include "loggers/pages/vx/TVXFrame.h"

#include "common/base/DayTime.h"
#include "document/LoggerTypes.h"
#include "document/cFile.h"
#include "loggers/LoggerMessages.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/cDeviceActivity.h"
#include "loggers/pages/vx/TVXCalibrationSheet.h"
#include "loggers/pages/vx/TVxGrid.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"
#include "transport/VxComm.h"
#include "transport/cDriveScanner.h"
#include "views/widgets/UmRefresh.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using loggermessages::Pick;

namespace {

constexpr int VXLoggerType = 8;
// Channel row geometry in pixels: row i has its top at ChannelRowTop + ChannelRowHeight * i, so
// row 3 sits at 4 + 24 * 3 = 76.
constexpr int ChannelRowHeight = 24;
constexpr int ChannelRowTop = 4;
constexpr int ChannelLabelLeft = 8;
constexpr int ChannelComboLeft = 80;
constexpr int ChannelComboWidth = 80;
// The scroll box is at least 24 * 8 = 192 pixels high, room for eight rows.
constexpr int ChannelSetupVisibleRows = 8;
constexpr double HoursPerDay = 24.0;
// Day counts are in days, so the default timed span is 2 / 24 of a day, about 0.0833.
constexpr double DefaultTimedHours = 2.0;

// Sets the object name and returns the same pointer, so a widget is created, named and stored in
// one expression; each name matches its member.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Whole days come from DaysFromCivil; the time of day adds its milliseconds as a share of
// MillisecondsPerDay.
double DayCount(const QDate& date, const QTime& time) {
    return double(daytime::DaysFromCivil(date.year(), date.month(), date.day())) +
           time.msecsSinceStartOfDay() / daytime::MillisecondsPerDay;
}

// Inverse of DayCount through daytime::Decode, keeping only year, month and day.
QDate DateOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QDate(parts.year, parts.month, parts.day);
}

// Keeps hour, minute and second, so any fraction of a second in the day count is dropped.
QTime TimeOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QTime(parts.hour, parts.minute, parts.second);
}

// Null when there is no shared device registry; every caller checks before touching the cal buffer
// or settings.
VxComm* SharedComm() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    return devices ? &devices->Vx() : nullptr;
}

} // namespace

// Tab order matters: SetLanguage titles tab 0 as settings and tab 1 as calibration. Tab texts stay
// empty until SetLanguage runs.
TVXFrame::TVXFrame(QWidget* parent) : TLoggerFrame(loggertypes::Of(VXLoggerType), parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateDeviceRow());
    mVXPageControl = Named(new QTabWidget(this), QStringLiteral("mVXPageControl"));
    mVXPageControl->addTab(CreateLoggerSheet(), QString());
    mCalSheet = new TVXCalibrationSheet(mVXPageControl);
    mVXPageControl->addTab(mCalSheet, QString());
    layout->addWidget(mVXPageControl, 1);
    ConnectCalibrationSheet();

    // Only configured here; Init starts the timer, and a command outcome may stop it.
    mWakeTimer = Named(new QTimer(this), QStringLiteral("mWakeTimer"));
    mWakeTimer->setInterval(WakeIntervalMs);
    connect(mWakeTimer, &QTimer::timeout, this, &TVXFrame::mWakeTimerTimer);
    // After the common switch of every control: the grids too (no operation
    // may find its buffers edited), and the controls that stay off.
    connect(&cDeviceActivity::Instance(), &cDeviceActivity::busyChanged, this,
            [this](bool busy) { SetGridsEnabled(!busy); });
}

// ---- Controls ----

QWidget* TVXFrame::CreateDeviceRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    mDeviceLabel = Named(new QLabel(row), QStringLiteral("mDeviceLabel"));
    mDeviceComboBox = Named(new QComboBox(row), QStringLiteral("mDeviceComboBox"));
    mDeviceComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The combo grows to fit its entries but is never narrower than 24 characters.
    mDeviceComboBox->setMinimumContentsLength(24);
    mDeviceLabel->setBuddy(mDeviceComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(row), QStringLiteral("mReadLoggerDatasButton"));
    layout->addWidget(mDeviceLabel);
    layout->addWidget(mDeviceComboBox, 1);
    layout->addWidget(mReadLoggerDatasButton);
    // activated fires only on a user's choice, not when the wake timer refills the combo; that
    // path calls ApplyVariant itself.
    connect(mDeviceComboBox, &QComboBox::activated, this, [this] { ApplyVariant(); });
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &TVXFrame::mReadLoggerDatasButtonClick);
    return row;
}

// Column 0 holds the labels, columns 1 and 2 the editors, and column 3 the channel setup across
// rows 0 to 9. The buttons take row 10 across all four columns.
QWidget* TVXFrame::CreateLoggerSheet() {
    mLoggerSheet = Named(new QWidget(mVXPageControl), QStringLiteral("mLoggerSheet"));
    auto* grid = new QGridLayout(mLoggerSheet);
    const auto label = [this](const char* name) {
        return Named(new QLabel(mLoggerSheet), QString::fromLatin1(name));
    };
    mIntervalLabel = label("mIntervalLabel");
    mIntervalComboBox = Named(new QComboBox(mLoggerSheet), QStringLiteral("mIntervalComboBox"));
    mIntervalComboBox->addItems(vx::IntervalTexts());
    mModeLabel = label("mModeLabel");
    mModeComboBox = Named(new QComboBox(mLoggerSheet), QStringLiteral("mModeComboBox"));
    mModeComboBox->setEnabled(false); // not sent to the logger
    mNameLabel = label("mNameLabel");
    mNameEdit = Named(new QLineEdit(mLoggerSheet), QStringLiteral("mNameEdit"));
    // Longer names are cut at entry to the vx::NameWritten limit.
    mNameEdit->setMaxLength(vx::NameWritten);
    mSECheckBox = Named(new QCheckBox(mLoggerSheet), QStringLiteral("mSECheckBox"));
    mStartLabel = label("mStartLabel");
    mEndLabel = label("mEndLabel");
    mStartDate = Named(new QDateEdit(mLoggerSheet), QStringLiteral("mStartDate"));
    mStartTime = Named(new QTimeEdit(mLoggerSheet), QStringLiteral("mStartTime"));
    mEndDate = Named(new QDateEdit(mLoggerSheet), QStringLiteral("mEndDate"));
    mEndTime = Named(new QTimeEdit(mLoggerSheet), QStringLiteral("mEndTime"));
    for (QDateEdit* date : {mStartDate, mEndDate})
        date->setCalendarPopup(true);
    for (QTimeEdit* time : {mStartTime, mEndTime})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    mChannelDescLabel = label("mChannelDescLabel");
    mChannelDescEdit = Named(new QLineEdit(mLoggerSheet), QStringLiteral("mChannelDescEdit"));
    mChannelDescEdit->setMaxLength(vx::ChannelDescWritten);
    mStartTempLabel = label("mStartTempLabel");
    mStartTempCombo = Named(new QComboBox(mLoggerSheet), QStringLiteral("mStartTempCombo"));
    // Item index equals degrees: index 5 shows "5".
    for (int degrees = 0; degrees < vx::StartTempItems; ++degrees)
        mStartTempCombo->addItem(QString::number(degrees));
    mAutoStopAfterLabel = label("mAutoStopAfterLabel");
    mAutoStopAfterCombo = Named(new QComboBox(mLoggerSheet), QStringLiteral("mAutoStopAfterCombo"));
    // Items start at 1, so index i means i + 1 minutes; index 0 shows "1".
    for (int minutes = 1; minutes <= vx::AutoStopItems; ++minutes)
        mAutoStopAfterCombo->addItem(QString::number(minutes));

    grid->addWidget(mIntervalLabel, 0, 0);
    grid->addWidget(mIntervalComboBox, 0, 1, 1, 2);
    grid->addWidget(mModeLabel, 1, 0);
    grid->addWidget(mModeComboBox, 1, 1, 1, 2);
    grid->addWidget(mNameLabel, 2, 0);
    grid->addWidget(mNameEdit, 2, 1, 1, 2);
    grid->addWidget(mSECheckBox, 3, 0, 1, 3);
    grid->addWidget(mStartLabel, 4, 0);
    grid->addWidget(mStartDate, 4, 1);
    grid->addWidget(mStartTime, 4, 2);
    grid->addWidget(mEndLabel, 5, 0);
    grid->addWidget(mEndDate, 5, 1);
    grid->addWidget(mEndTime, 5, 2);
    grid->addWidget(mChannelDescLabel, 6, 0);
    grid->addWidget(mChannelDescEdit, 6, 1, 1, 2);
    grid->addWidget(mStartTempLabel, 7, 0);
    grid->addWidget(mStartTempCombo, 7, 1, 1, 2);
    grid->addWidget(mAutoStopAfterLabel, 8, 0);
    grid->addWidget(mAutoStopAfterCombo, 8, 1, 1, 2);
    // The status memo is moved into this sheet. Row 9 gets all spare height through the row
    // stretch.
    mLoggerStatusMemo->setParent(mLoggerSheet);
    grid->addWidget(mLoggerStatusMemo, 9, 0, 1, 3);
    grid->setRowStretch(9, 1);
    grid->addWidget(CreateChannelSetup(), 0, 3, 10, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [this](const char* name) {
        return Named(new QPushButton(mLoggerSheet), QString::fromLatin1(name));
    };
    mReadStatusLoggerButton = button("mReadStatusLoggerButton");
    mSetStartLoggerButton = button("mSetStartLoggerButton");
    mStopLoggerButton = button("mStopLoggerButton");
    mClearButton = button("mClearButton");
    for (QPushButton* b :
         {mReadStatusLoggerButton, mSetStartLoggerButton, mStopLoggerButton, mClearButton})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 10, 0, 1, 4);

    connect(mSECheckBox, &QCheckBox::clicked, this, &TVXFrame::mSECheckBoxClick);
    connect(mReadStatusLoggerButton, &QPushButton::clicked, this,
            &TVXFrame::mReadStatusLoggerButtonClick);
    connect(mSetStartLoggerButton, &QPushButton::clicked, this,
            &TVXFrame::mSetStartLoggerButtonClick);
    connect(mStopLoggerButton, &QPushButton::clicked, this, &TVXFrame::mStopLoggerButtonClick);
    connect(mClearButton, &QPushButton::clicked, this, &TVXFrame::mClearButtonClick);
    return mLoggerSheet;
}

// 32 rows in a scroll box: row i at 24 i + 4, its label at 8 and its type
// box at 80, 80 wide.
QGroupBox* TVXFrame::CreateChannelSetup() {
    mChannelSetupGroupBox =
        Named(new QGroupBox(mLoggerSheet), QStringLiteral("mChannelSetupGroupBox"));
    auto* scroll = new QScrollArea(mChannelSetupGroupBox);
    auto* rows = new QWidget;
    const QStringList types = vx::TypeTexts();
    for (int i = 0; i < vx::TypeCodeChannels; ++i) {
        auto* label = Named(new QLabel(rows), QStringLiteral("mChannelRowLabel%1").arg(i + 1));
        // Each label sits 3 pixels below its combo's top: row 0 puts the label at y 7 and the
        // combo at y 4.
        label->move(ChannelLabelLeft, ChannelRowTop + ChannelRowHeight * i + 3);
        auto* combo = Named(new QComboBox(rows), QStringLiteral("mChannelType%1").arg(i + 1));
        combo->addItems(types);
        // The combos are 20 pixels wider than ChannelComboWidth, 100 in all, and 22 high, leaving
        // a 2 pixel gap between rows.
        combo->setGeometry(ChannelComboLeft, ChannelRowTop + ChannelRowHeight * i,
                           ChannelComboWidth + 20, ChannelRowHeight - 2);
        // Index i in both lists is channel i + 1; CurrentSetup and ShowStatus map typeItems by
        // this order.
        channelLabels_.push_back(label);
        channelTypes_.push_back(combo);
    }
    // There is no layout inside the rows widget, so its size is set by hand: 80 + 80 + 28 = 188
    // wide, and 8 + 24 per channel high, 776 for 32 channels.
    rows->setMinimumSize(ChannelComboLeft + ChannelComboWidth + 28,
                         ChannelRowTop * 2 + ChannelRowHeight * vx::TypeCodeChannels);
    scroll->setWidget(rows);
    scroll->setMinimumHeight(ChannelRowHeight * ChannelSetupVisibleRows);
    // 24 pixels wider than the rows, so the rows fit beside the scroll box's own frame and bar.
    scroll->setMinimumWidth(rows->minimumWidth() + 24);
    auto* layout = new QVBoxLayout(mChannelSetupGroupBox);
    layout->addWidget(scroll);
    return mChannelSetupGroupBox;
}

// Every request from the calibration sheet lands in this frame's handlers, which run the driver.
// calibrationChanged rebuilds the live curves, and hints go to the status text.
void TVXFrame::ConnectCalibrationSheet() {
    connect(mCalSheet, &TVXCalibrationSheet::readActualRequested, this,
            &TVXFrame::mReadActualButtonClick);
    connect(mCalSheet, &TVXCalibrationSheet::readCalRequested, this,
            &TVXFrame::mReadCalSettingsButtonClick);
    connect(mCalSheet, &TVXCalibrationSheet::writeCalRequested, this,
            &TVXFrame::mWriteCalSettingsButtonClick);
    connect(mCalSheet, &TVXCalibrationSheet::autoUpdateToggled, this,
            &TVXFrame::mAutoCheckBoxClick);
    connect(mCalSheet, &TVXCalibrationSheet::calibrationChanged, this, &TVXFrame::BuildLiveCurves);
    connect(mCalSheet, &TVXCalibrationSheet::hint, this, &TVXFrame::SetStatusText);
}

// Runs on every busy change: while busy, every TVxGrid in the calibration sheet is off. The mode
// combo is forced off again. On re-enable, mSECheckBoxClick turns the date and time pickers back
// off when the start/end box is unticked.
void TVXFrame::SetGridsEnabled(bool enabled) {
    for (TVxGrid* grid : mCalSheet->findChildren<TVxGrid*>())
        grid->setEnabled(enabled);
    mModeComboBox->setEnabled(false); // not sent to the logger
    if (enabled)
        mSECheckBoxClick();
}

// Resets the page for a new binding. It starts the wake timer and shows the settings tab. It
// forgets the drives, so the next tick refills the combo. It then sets default items and an
// untimed span from now to two hours ahead.
void TVXFrame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    mWakeTimer->start();
    mVXPageControl->setCurrentIndex(0);
    drives_.clear();
    mDeviceComboBox->clear();
    mIntervalComboBox->setCurrentIndex(vx::DefaultIntervalItem);
    mStartTempCombo->setCurrentIndex(vx::DefaultStartTempItem);
    mAutoStopAfterCombo->setCurrentIndex(vx::DefaultAutoStopItem);
    const double now = daytime::Now();
    ShowPickers(false, now, now + DefaultTimedHours / HoursPerDay);
    if (VxComm* comm = SharedComm())
        mCalSheet->SetBuffers(comm->Cal(), comm->Current());
    mCalSheet->OpenDialog().InitialFolder = Settings().UserFolder;
    mCalSheet->SaveDialog().InitialFolder = Settings().UserFolder;
    mCalSheet->ShowCalibration(true);
    BuildLiveCurves();
    // With the combo just cleared there is no chosen drive, so this applies the variant_ kept from
    // before.
    ApplyVariant();
}

void TVXFrame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mDeviceLabel->setText(Texts::VxDevice.Get(language));
    mReadLoggerDatasButton->setText(Texts::VxReadData.Get(language));
    mVXPageControl->setTabText(0, Texts::VxSettings.Get(language));
    mVXPageControl->setTabText(1, Texts::VxCalibration.Get(language));
    mIntervalLabel->setText(Texts::VxInterval.Get(language));
    mModeLabel->setText(Texts::VxMode.Get(language));
    // Keeps the chosen mode across the refill; max turns the -1 of an empty combo on first call
    // into 0.
    const int mode = std::max(0, mModeComboBox->currentIndex());
    mModeComboBox->clear();
    // Language 0 takes the first list, any other value the second.
    mModeComboBox->addItems(language == 0
                                ? QStringList{"Stop bei vollem Speicher", "kontinuierlich"}
                                : QStringList{"Stop when memory is full", "continuous"});
    mModeComboBox->setCurrentIndex(mode);
    mNameLabel->setText(QStringLiteral("Name"));
    mSECheckBox->setText(Pick(language, "Start/Ende", "Start/End"));
    mStartLabel->setText(QStringLiteral("Start"));
    mEndLabel->setText(Pick(language, "Ende", "End"));
    mChannelDescLabel->setText(Texts::VxChannelDesc.Get(language));
    mStartTempLabel->setText(Texts::VxStartTemp.Get(language));
    mAutoStopAfterLabel->setText(Texts::VxAutoStopAfter.Get(language));
    mChannelSetupGroupBox->setTitle(Texts::VxChannelSetup.Get(language));
    // The labels are placed by move without a layout, so adjustSize is needed to fit each new
    // text, such as the prefix plus "12" for channel 12.
    for (std::size_t i = 0; i < channelLabels_.size(); ++i) {
        channelLabels_[i]->setText(Texts::Channel.Get(language) + QString::number(i + 1));
        channelLabels_[i]->adjustSize();
    }
    mReadStatusLoggerButton->setText(Texts::VxReadStatus.Get(language));
    mClearButton->setText(Texts::VxStopAndErase.Get(language));
    mStopLoggerButton->setText(Texts::VxStopLogger.Get(language));
    // The start button caption depends on the variant as well as the language, so
    // SetVariantCaptions owns it.
    SetVariantCaptions();
    mCalSheet->SetLanguage(language);
}

// ---- Devices and the variant ----

const vx::VxDrive* TVXFrame::SelectedDrive() const {
    // Null when the combo is empty (index -1) or out of step with drives_. The pointer lasts only
    // until the next scan replaces drives_.
    const int index = mDeviceComboBox->currentIndex();
    if (index < 0 || std::size_t(index) >= drives_.size())
        return nullptr;
    return &drives_[std::size_t(index)];
}

void TVXFrame::SetVariantCaptions() {
    // On a VXRT7M the start button only sets the logger up; other variants use the start caption.
    const bool setOnly = variant_ == vx::Variant::VXRT7M;
    mSetStartLoggerButton->setText(setOnly ? Pick(language_, "Logger einstellen", "Set logger")
                                           : Texts::VxStartLogger.Get(language_));
}

// A VXRT7X shows the timed start and end; a VXRT7M shows the channel
// description, start temperature and automatic end instead, and has no
// stop button.
void TVXFrame::ApplyVariant() {
    // With no chosen drive, variant_ keeps its last value.
    if (const vx::VxDrive* drive = SelectedDrive())
        variant_ = drive->variant;
    // Only VXRT7X counts as x; any other variant gets the VXRT7M controls.
    const bool x = variant_ == vx::Variant::VXRT7X;
    for (QWidget* control : std::initializer_list<QWidget*>{
             mSECheckBox, mStartLabel, mStartDate, mStartTime, mEndLabel, mEndDate, mEndTime})
        control->setVisible(x);
    for (QWidget* control :
         std::initializer_list<QWidget*>{mChannelDescLabel, mChannelDescEdit, mStartTempLabel,
                                         mStartTempCombo, mAutoStopAfterLabel, mAutoStopAfterCombo})
        control->setVisible(!x);
    mStopLoggerButton->setVisible(x);
    SetVariantCaptions();
}

// A tick is skipped while an operation is busy, so the scan never runs beside a driver call. The
// current display text is remembered to reselect the same device after the refill.
void TVXFrame::mWakeTimerTimer() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    if (!devices || cDeviceActivity::Instance().Busy())
        return;
    const QString remembered = mDeviceComboBox->currentText();
    drives_ = vx::VxDrives(devices->Drives().Scan());
    {
        // Signals are blocked so the clear and refill do not reach handlers with half-filled data.
        const QSignalBlocker blocker(mDeviceComboBox);
        mDeviceComboBox->clear();
        // Falls back to the first drive when the remembered one is gone. If it moved from index 0
        // to 2, index 2 is chosen.
        int selected = 0;
        for (std::size_t i = 0; i < drives_.size(); ++i) {
            mDeviceComboBox->addItem(drives_[i].display);
            if (drives_[i].display == remembered)
                selected = int(i);
        }
        if (!drives_.empty()) {
            mDeviceComboBox->setCurrentIndex(selected);
            ApplyVariant();
        }
    }
    // Live values are refreshed only with automatic update ticked and a drive chosen, through
    // RefreshLive and the current curves.
    if (mCalSheet->AutoUpdate() && SelectedDrive())
        RunDriver<vx::LiveReadings>(
            [this](vx::cVXDriver& driver, const vx::Job& job) {
                return driver.RefreshLive(job, liveCurves_);
            },
            [this](const vx::LiveReadings& live) { ShowLive(live); });
}

// ---- What operations read and show ----

vx::Job TVXFrame::CurrentJob() const {
    // With no chosen drive the root stays empty, and RunDriver treats that as no device. The time
    // is taken when the job is built.
    const cAppSettings& settings = Settings();
    vx::Job job;
    if (const vx::VxDrive* drive = SelectedDrive())
        job.root = drive->root;
    job.language = settings.Language;
    job.now = daytime::Now();
    job.useCal = settings.UseCal;
    job.testCal = settings.TestCal;
    return job;
}

vx::LoggerSetup TVXFrame::CurrentSetup() const {
    vx::LoggerSetup setup;
    setup.intervalItem = mIntervalComboBox->currentIndex();
    // The start/end box counts only while shown, so on a VXRT7M a ticked but hidden box still
    // gives an untimed setup.
    setup.timed = mSECheckBox->isChecked() && !mSECheckBox->isHidden();
    // Start and end are always read; the timed flag decides whether they matter.
    setup.start = DayCount(mStartDate->date(), mStartTime->time());
    setup.end = DayCount(mEndDate->date(), mEndTime->time());
    setup.name = mNameEdit->text();
    setup.channelDesc = mChannelDescEdit->text();
    // max turns the -1 of an empty combo into item 0.
    setup.startTempItem = std::max(0, mStartTempCombo->currentIndex());
    setup.autoStopItem = std::max(0, mAutoStopAfterCombo->currentIndex());
    for (std::size_t i = 0; i < channelTypes_.size(); ++i)
        setup.typeItems[i] = std::max(0, channelTypes_[i]->currentIndex());
    return setup;
}

// setChecked does not emit clicked, so mSECheckBoxClick is called by hand to match the pickers'
// enabled state to the box.
void TVXFrame::ShowPickers(bool timed, double start, double end) {
    mSECheckBox->setChecked(timed);
    mStartDate->setDate(DateOf(start));
    mStartTime->setTime(TimeOf(start));
    mEndDate->setDate(DateOf(end));
    mEndTime->setTime(TimeOf(end));
    mSECheckBoxClick();
}

// A negative item leaves that combo unchanged. Name, description and channel types are always
// overwritten.
void TVXFrame::ShowStatus(const vx::StatusView& status) {
    if (status.intervalItem >= 0)
        mIntervalComboBox->setCurrentIndex(status.intervalItem);
    ShowPickers(status.timed, status.start, status.end);
    mNameEdit->setText(status.name);
    mChannelDescEdit->setText(status.channelDesc);
    if (status.startTempItem >= 0)
        mStartTempCombo->setCurrentIndex(status.startTempItem);
    if (status.autoStopItem >= 0)
        mAutoStopAfterCombo->setCurrentIndex(status.autoStopItem);
    for (std::size_t i = 0; i < channelTypes_.size(); ++i)
        channelTypes_[i]->setCurrentIndex(status.typeItems[i]);
}

void TVXFrame::mSECheckBoxClick() {
    const bool timed = mSECheckBox->isChecked();
    for (QWidget* picker :
         std::initializer_list<QWidget*>{mStartDate, mStartTime, mEndDate, mEndTime})
        picker->setEnabled(timed);
}

void TVXFrame::BuildLiveCurves() {
    // Without a shared VxComm the curves keep their previous state.
    if (VxComm* comm = SharedComm())
        liveCurves_.Build(comm->Cal(), comm->Settings());
}

void TVXFrame::ShowLive(const vx::LiveReadings& live) {
    mCalSheet->ShowLive(live, daytime::Now());
}

// ---- Operations ----

template <typename Result>
void TVXFrame::RunDriver(std::function<Result(vx::cVXDriver&, const vx::Job&)> work,
                         std::function<void(const Result&)> done, bool readOut) {
    // With no device registry nothing happens and nothing is shown. With no drive, a read-out ends
    // silently while other operations show the no-device text.
    cLoggerDevices* devices = cLoggerDevices::Shared();
    if (!devices)
        return;
    const vx::Job job = CurrentJob();
    if (job.root.isEmpty()) {
        // The device guard: a read-out ends silently.
        if (!readOut)
            SetStatusText(vx::NoDeviceText(job.language));
        return;
    }
    // The worker and done callbacks run apart, so they share one default-constructed Result
    // through this pointer.
    auto result = std::make_shared<Result>();
    RunOperation(
        [this, devices, job, work, result] {
            // A new driver is built for each run, over the shared VxComm, the tick source and this
            // frame.
            vx::cVXDriver driver(devices->Vx(), devices->Ticks(), *this);
            *result = work(driver, job);
        },
        [done, result] { done(*result); }, readOut);
}

// Only starts the read-out; the true return says nothing about its outcome.
bool TVXFrame::ReadData() {
    mReadLoggerDatasButtonClick();
    return true;
}

// Runs as a read-out (last argument true), so a missing device stays silent. A status is shown if
// one came back.
void TVXFrame::mReadLoggerDatasButtonClick() {
    RunDriver<vx::ReadOutResult>(
        [](vx::cVXDriver& driver, const vx::Job& job) { return driver.ReadOut(job); },
        [this](const vx::ReadOutResult& result) {
            if (result.status)
                ShowStatus(*result.status);
            if (!result.rows.Empty()) {
                AppendReadOut(result.rows);
            } else if (result.dataRead && binding_.document) {
                // An empty recording: the ranges are still recomputed and
                // the views refreshed.
                binding_.document->CalcRanges();
                PostRefresh(this);
            }
        },
        true);
}

void TVXFrame::mReadStatusLoggerButtonClick() {
    // Applies the chosen drive's variant first, so the right controls are visible when the status
    // fills them.
    ApplyVariant();
    RunDriver<std::optional<vx::StatusView>>(
        [](vx::cVXDriver& driver, const vx::Job& job) { return driver.ReadStatus(job); },
        [this](const std::optional<vx::StatusView>& status) {
            if (status)
                ShowStatus(*status);
        });
}

// When the outcome does not ask to restore the timer, the wake timer stops. It stays stopped until
// Init or a tick of the automatic box restarts it.
void TVXFrame::ShowCommandOutcome(const vx::CommandOutcome& outcome) {
    if (outcome.status)
        ShowStatus(*outcome.status);
    if (!outcome.restoreTimer)
        mWakeTimer->stop();
}

void TVXFrame::mSetStartLoggerButtonClick() {
    // The setup is read from the controls at click time and copied into the worker, so edits
    // during the operation do not reach the logger.
    const vx::LoggerSetup setup = CurrentSetup();
    RunDriver<vx::CommandOutcome>(
        [setup](vx::cVXDriver& driver, const vx::Job& job) {
            return driver.SetUpAndStart(job, setup);
        },
        [this](const vx::CommandOutcome& outcome) { ShowCommandOutcome(outcome); });
}

void TVXFrame::mStopLoggerButtonClick() {
    RunDriver<vx::CommandOutcome>(
        [](vx::cVXDriver& driver, const vx::Job& job) { return driver.Stop(job); },
        [this](const vx::CommandOutcome& outcome) { ShowCommandOutcome(outcome); });
}

void TVXFrame::mClearButtonClick() {
    RunDriver<vx::CommandOutcome>(
        [](vx::cVXDriver& driver, const vx::Job& job) { return driver.Erase(job); },
        [this](const vx::CommandOutcome& outcome) { ShowCommandOutcome(outcome); });
}

void TVXFrame::mReadActualButtonClick() {
    RunDriver<vx::LiveReadings>(
        [this](vx::cVXDriver& driver, const vx::Job& job) {
            // The worker reads liveCurves_ through this frame; curve rebuilds between operations
            // are picked up on the next read.
            return driver.ReadLive(job, liveCurves_);
        },
        [this](const vx::LiveReadings& live) { ShowLive(live); });
}

// The bool result is ignored: after any read the sheet shows the cal buffer again with its active
// boxes, and the curves are rebuilt.
void TVXFrame::mReadCalSettingsButtonClick() {
    RunDriver<bool>(
        [](vx::cVXDriver& driver, const vx::Job& job) { return driver.ReadCalibration(job); },
        [this](const bool&) {
            mCalSheet->ShowCalibration(true);
            BuildLiveCurves();
        });
}

void TVXFrame::mWriteCalSettingsButtonClick() {
    // Nothing is shown after writing, whatever the driver returns.
    RunDriver<bool>(
        [](vx::cVXDriver& driver, const vx::Job& job) { return driver.WriteCalibration(job); },
        [](const bool&) {});
}

// Ticking the box (re)starts the wake timer; the scan for loggers goes on
// either way.
void TVXFrame::mAutoCheckBoxClick(bool ticked) {
    // Unticking does not stop the timer; each tick checks AutoUpdate before reading live values.
    if (ticked && !mWakeTimer->isActive())
        mWakeTimer->start();
}
