/*
 * Holds the WD logger page: a settings tab, the calibration tab and a status memo below them. Each
 * device operation takes a wd::Job snapshot of the settings on the UI thread. It then passes
 * RunPausing a worker lambda that builds a cWDDriver on the shared serial port, and an optional
 * completion that shows the result. Data shared between the two lambdas lives in shared_ptrs
 * captured by both. mContTimer, started by the calibration tab's auto box, reads actual values
 * periodically. Templates are opened and saved through a file chooser that can be replaced.
 */
#include "loggers/pages/wd/TWDFrame.h"

#include "common/base/DayTime.h"
#include "document/LoggerTypes.h"
#include "loggers/LoggerMessages.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/cDeviceActivity.h"
#include "loggers/pages/wd/TWDCalibrationTab.h"
#include "loggers/wd/WDProtocol.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using loggermessages::Pick;

namespace {

constexpr int WDLoggerType = 6;
// With the auto box ticked, actual values are read every 3 seconds.
constexpr int ActualPeriodMs = 3000;
// Init puts the end pickers one day after the start pickers.
constexpr int DefaultEndDays = 1;
const QString PickerTimeFormat = QStringLiteral("HH:mm");

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Null when there is no shared device set; every operation then returns before doing anything.
cSerial* SharedSerial() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    return devices ? &devices->Serial() : nullptr;
}

// A picker pair as a day count: the date with the hours and minutes of the
// time (seconds 0).
double DayCount(const QDate& date, const QTime& time) {
    // Example: a date whose day count is D, with the time 06:30, gives D + 390 / 1440, about D +
    // 0.2708. Seconds are dropped.
    return double(daytime::DaysFromCivil(date.year(), date.month(), date.day())) +
           (time.hour() * 60 + time.minute()) / (24.0 * 60.0);
}

void ShowDayCount(double dayCount, QDateEdit* date, QTimeEdit* time) {
    // The inverse of DayCount; the time picker gets hours and minutes only.
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    date->setDate(QDate(parts.year, parts.month, parts.day));
    time->setTime(QTime(parts.hour, parts.minute));
}

QString ChooseInADialog(QWidget* parent, bool save, const QString& filter) {
    if (!save)
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    // Saving needs a dialog object, to set the save mode and the default suffix, so a name typed
    // without an extension gets ".wdc". Cancelling either dialog gives an empty path.
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("wdc"));
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

TWDFrame::FileChooser& CurrentChooser() {
    // A single chooser, created on first use, is shared by every frame; SetFileChooser replaces
    // it.
    static TWDFrame::FileChooser chooser = ChooseInADialog;
    return chooser;
}

QString TemplateText(wd::TemplateResult result, int language) {
    // The three read failures share one message. Done gives an empty text, but callers only ask
    // for a text after a failure.
    switch (result) {
    case wd::TemplateResult::Unreadable:
    case wd::TemplateResult::TooShort:
    case wd::TemplateResult::NoTemplate:
        return Pick(language, "Die Datei ist keine Kalibrierungsvorlage.",
                    "The file is no calibration template.");
    case wd::TemplateResult::NotWritten:
        return Pick(language, "Die Vorlage konnte nicht gespeichert werden.",
                    "The template could not be saved.");
    case wd::TemplateResult::Done:
        break;
    }
    return QString();
}

} // namespace

void TWDFrame::SetFileChooser(FileChooser chooser) {
    // An empty chooser restores the file dialog.
    CurrentChooser() = chooser ? std::move(chooser) : FileChooser(ChooseInADialog);
}

TWDFrame::TWDFrame(QWidget* parent) : TLoggerFrame(loggertypes::Of(WDLoggerType), parent) {
    CreateControls();
}

// ---- Controls ----

void TWDFrame::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    mPageControl = Named(new QTabWidget(this), "mPageControl");
    mPageControl->addTab(CreateSettingsTab(), QString());
    mCalSheet = new TWDCalibrationTab(mPageControl);
    mPageControl->addTab(mCalSheet, QString());
    // The tabs and the status memo share the height in a 3 to 2 ratio.
    layout->addWidget(mPageControl, 3);
    layout->addWidget(mLoggerStatusMemo, 2);
    mContTimer = new QTimer(this);
    mContTimer->setObjectName(QStringLiteral("mContTimer"));
    mContTimer->setInterval(ActualPeriodMs);
    connect(mContTimer, &QTimer::timeout, this, &TWDFrame::mContTimerTimer);
    // QTimer::start makes the first automatic read come one period after ticking, not at once.
    connect(mCalSheet->AutoBox(), &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked)
            mContTimer->start();
        else
            mContTimer->stop();
    });
    // Each request from the calibration tab runs the matching handler of this frame, and its hints
    // go to the status text.
    connect(mCalSheet, &TWDCalibrationTab::readRequested, this,
            &TWDFrame::mReadCalSettingsButtonClick);
    connect(mCalSheet, &TWDCalibrationTab::writeRequested, this,
            &TWDFrame::mWriteCalSettingsButtonClick);
    connect(mCalSheet, &TWDCalibrationTab::openTemplateRequested, this,
            &TWDFrame::mOpenTemplateClick);
    connect(mCalSheet, &TWDCalibrationTab::saveTemplateRequested, this,
            &TWDFrame::mSaveAsTemplateClick);
    connect(mCalSheet, &TWDCalibrationTab::readActualRequested, this,
            &TWDFrame::mReadActualButtonClick);
    connect(mCalSheet, &TWDCalibrationTab::hint, this, &TWDFrame::SetStatusText);
}

QWidget* TWDFrame::CreateSettingsTab() {
    auto* tab = Named(new QWidget(this), "mLoggerSheet");
    auto* grid = new QGridLayout(tab);
    mCommPortLabel = Named(new QLabel(tab), "mCommPortLabel");
    mCommPortComboBox = new TPortComboBox(wd::PortNames(), tab);
    mCommPortLabel->setBuddy(mCommPortComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(tab), "mReadLoggerDatasButton");
    mReadLoggerStatusButton = Named(new QPushButton(tab), "mReadLoggerStatusButton");
    mIntervalLabel = Named(new QLabel(tab), "mIntervalLabel");
    mIntervalComboBox = Named(new QComboBox(tab), "mIntervalComboBox");
    mIntervalComboBox->addItems(wd::IntervalItems());
    mIntervalLabel->setBuddy(mIntervalComboBox);
    mModeLabel = Named(new QLabel(tab), "mModeLabel");
    mModeComboBox = Named(new QComboBox(tab), "mModeComboBox");
    mModeLabel->setBuddy(mModeComboBox);
    mSetStartLoggerButton = Named(new QPushButton(tab), "mSetStartLoggerButton");
    mStopLoggerButton = Named(new QPushButton(tab), "mStopLoggerButton");
    mClearButton = Named(new QPushButton(tab), "mClearButton");

    grid->addWidget(mCommPortLabel, 0, 0);
    grid->addWidget(mCommPortComboBox, 0, 1);
    grid->addWidget(mReadLoggerDatasButton, 0, 2);
    grid->addWidget(mIntervalLabel, 1, 0);
    grid->addWidget(mIntervalComboBox, 1, 1);
    grid->addWidget(mReadLoggerStatusButton, 1, 2);
    grid->addWidget(mModeLabel, 2, 0);
    grid->addWidget(mModeComboBox, 2, 1);
    grid->addWidget(CreateStartEndBox(tab), 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {mSetStartLoggerButton, mStopLoggerButton, mClearButton})
        buttons->addWidget(button);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);

    // The chosen port is stored in the settings at once; CurrentJob reads it from there for the
    // next operation.
    connect(mCommPortComboBox, &TPortComboBox::portChosen, this,
            [](const QString& port) { Settings().CommPortName = port; });
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &TWDFrame::mReadLoggerDatasButtonClick);
    connect(mReadLoggerStatusButton, &QPushButton::clicked, this,
            &TWDFrame::mReadLoggerStatusButtonClick);
    connect(mSetStartLoggerButton, &QPushButton::clicked, this,
            &TWDFrame::mSetStartLoggerButtonClick);
    connect(mStopLoggerButton, &QPushButton::clicked, this, &TWDFrame::mStopLoggerButtonClick);
    connect(mClearButton, &QPushButton::clicked, this, &TWDFrame::mClearButtonClick);
    return tab;
}

QWidget* TWDFrame::CreateStartEndBox(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    mSECheckBox = Named(new QCheckBox(box), "mSECheckBox");
    mStartLabel = Named(new QLabel(box), "mStartLabel");
    mEndLabel = Named(new QLabel(box), "mEndLabel");
    mStartDate = Named(new QDateEdit(box), "mStartDate");
    mStartTime = Named(new QTimeEdit(box), "mStartTime");
    mEndDate = Named(new QDateEdit(box), "mEndDate");
    mEndTime = Named(new QTimeEdit(box), "mEndTime");
    grid->addWidget(mSECheckBox, 0, 0, 1, 3);
    grid->addWidget(mStartLabel, 1, 0);
    grid->addWidget(mStartDate, 1, 1);
    grid->addWidget(mStartTime, 1, 2);
    grid->addWidget(mEndLabel, 2, 0);
    grid->addWidget(mEndDate, 2, 1);
    grid->addWidget(mEndTime, 2, 2);
    for (QDateEdit* date : {mStartDate, mEndDate})
        date->setCalendarPopup(true);
    for (QTimeEdit* time : {mStartTime, mEndTime})
        time->setDisplayFormat(PickerTimeFormat);
    // The date and time pickers are enabled only while the start/end box is ticked; calling this
    // once here makes them match the box from the start.
    const auto enablePickers = [this] {
        for (QWidget* picker :
             std::initializer_list<QWidget*>{mStartDate, mStartTime, mEndDate, mEndTime})
            picker->setEnabled(mSECheckBox->isChecked());
    };
    enablePickers();
    connect(mSECheckBox, &QCheckBox::toggled, this, enablePickers);
    // An operation's end enables every control again: the pickers follow the
    // box once more.
    connect(&cDeviceActivity::Instance(), &cDeviceActivity::busyChanged, this,
            [enablePickers](bool busy) {
                if (!busy)
                    enablePickers();
            });
    return box;
}

void TWDFrame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    // The port list is refilled with the stored port selected.
    mCommPortComboBox->Refill(Settings().CommPortName);
    const double now = daytime::Now();
    ShowDayCount(now, mStartDate, mStartTime);
    ShowDayCount(now + DefaultEndDays, mEndDate, mEndTime);
    // Interval and mode go back to their default items each time the page is initialised.
    mIntervalComboBox->setCurrentIndex(wd::DefaultIntervalItem);
    mModeComboBox->setCurrentIndex(0);
}

void TWDFrame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mPageControl->setTabText(0, Pick(language, "Einstellungen", "Settings"));
    mPageControl->setTabText(1, Pick(language, "Kalibrierung", "Calibration"));
    mCommPortLabel->setText(Pick(language, "Schnittstelle", "Comm port"));
    mReadLoggerDatasButton->setText(Pick(language, "Daten auslesen", "Read datas"));
    mReadLoggerStatusButton->setText(Pick(language, "Status einlesen", "Read status"));
    mIntervalLabel->setText(Pick(language, "Meßintervall/Speicherrate", "Interval"));
    mModeLabel->setText(Pick(language, "Modus", "Mode"));
    mSECheckBox->setText(Pick(language, "Start/Endzeit verwenden", "Use start/end time"));
    mStartLabel->setText(QStringLiteral("Start"));
    mEndLabel->setText(Pick(language, "Ende", "End"));
    mSetStartLoggerButton->setText(Pick(language, "Logger einstellen/starten", "Start/set logger"));
    mStopLoggerButton->setText(Pick(language, "Logger anhalten", "Stop logger"));
    mClearButton->setText(Pick(language, "Daten löschen", "Clear memory"));
    // The mode list is rebuilt in the new language, which drops the selection; the saved index is
    // put back afterwards.
    const int mode = mModeComboBox->currentIndex();
    mModeComboBox->clear();
    mModeComboBox->addItems(language == 0 ? QStringList{"Stop bei Speicherende", "kontinuierlich"}
                                          : QStringList{"Stop if memory full", "continuous"});
    mModeComboBox->setCurrentIndex(mode);
    // The calibration tab translates its own captions.
    mCalSheet->SetLanguage(language);
}

QString TWDFrame::TemplateFilter() const {
    return Pick(language_, "Zodiv Kalibrierungsvorlage (*.wdc)",
                "Zodiv calibration template (*.wdc)");
}

// ---- What operations read and show ----

wd::Job TWDFrame::CurrentJob() const {
    // The job is filled on the UI thread before the worker starts, so the worker never reads the
    // settings itself; now is the moment the operation was asked for.
    const cAppSettings& settings = Settings();
    wd::Job job;
    job.port = settings.CommPortName;
    job.language = settings.Language;
    job.now = daytime::Now();
    job.rawFolder = settings.UserFolder;
    job.smooth = settings.WDPostFIR;
    return job;
}

wd::LoggerSetup TWDFrame::CurrentSetup() const {
    wd::LoggerSetup setup;
    setup.intervalItem = mIntervalComboBox->currentIndex();
    setup.modeItem = mModeComboBox->currentIndex();
    setup.useStartEnd = mSECheckBox->isChecked();
    // Start and end are read from the pickers even when the start/end box is not ticked.
    setup.start = DayCount(mStartDate->date(), mStartTime->time());
    setup.end = DayCount(mEndDate->date(), mEndTime->time());
    return setup;
}

void TWDFrame::ShowSetup(const wd::LoggerSetup& setup) {
    mIntervalComboBox->setCurrentIndex(setup.intervalItem);
    mModeComboBox->setCurrentIndex(setup.modeItem);
    mSECheckBox->setChecked(setup.useStartEnd);
    // When the logger uses no start/end times, the pickers keep their values.
    if (setup.useStartEnd) {
        ShowDayCount(setup.start, mStartDate, mStartTime);
        ShowDayCount(setup.end, mEndDate, mEndTime);
    }
}

// ---- Operations ----

bool TWDFrame::RunPausingTimer(std::function<void()> work, std::function<void()> done,
                               bool readOut) {
    // mContTimer is passed to RunPausing together with the work and its completion.
    return RunPausing(mContTimer, std::move(work), std::move(done), readOut);
}

void TWDFrame::RunSimple(std::function<void(wd::cWDDriver&, const wd::Job&)> operation) {
    // Without a serial port nothing runs and nothing is reported.
    if (!SharedSerial())
        return;
    const wd::Job job = CurrentJob();
    RunPausingTimer(
        [this, job, operation] {
            // The driver is built on the worker from the shared serial port and this frame; the
            // operation has no completion on the UI thread.
            wd::cWDDriver driver(*SharedSerial(), *this);
            operation(driver, job);
        },
        nullptr);
}

void TWDFrame::RunStatus(
    std::function<bool(wd::cWDDriver&, const wd::Job&, wd::LoggerSetup&)> operation) {
    if (!SharedSerial())
        return;
    const wd::Job job = CurrentJob();
    // The set-up starts from the controls and is shared by the worker and the completion. The
    // controls take the result only when the operation returned true, so a failed read leaves them
    // as the user set them.
    auto setup = std::make_shared<wd::LoggerSetup>(CurrentSetup());
    auto read = std::make_shared<bool>(false);
    RunPausingTimer(
        [this, job, setup, read, operation] {
            wd::cWDDriver driver(*SharedSerial(), *this);
            *read = operation(driver, job, *setup);
        },
        [this, setup, read] {
            if (*read)
                ShowSetup(*setup);
        });
}

bool TWDFrame::ReadData() {
    // Returns true as soon as the read-out has been started, without waiting for its result.
    mReadLoggerDatasButtonClick();
    return true;
}

void TWDFrame::mReadLoggerStatusButtonClick() {
    RunStatus([](wd::cWDDriver& driver, const wd::Job& job, wd::LoggerSetup& setup) {
        return driver.ReadStatus(job, setup);
    });
}

void TWDFrame::mSetStartLoggerButtonClick() {
    RunStatus([](wd::cWDDriver& driver, const wd::Job& job, wd::LoggerSetup& setup) {
        return driver.SetupAndStart(job, setup);
    });
}

void TWDFrame::mStopLoggerButtonClick() {
    RunSimple([](wd::cWDDriver& driver, const wd::Job& job) { driver.Stop(job); });
}

void TWDFrame::mClearButtonClick() {
    RunSimple([](wd::cWDDriver& driver, const wd::Job& job) { driver.ClearMemory(job); });
}

void TWDFrame::mReadLoggerDatasButtonClick() {
    if (!SharedSerial())
        return;
    const wd::Job job = CurrentJob();
    // The read-out works on a copy of readOutCopy_ and writes it back on completion. The final
    // true marks the run as a read-out, and the rows it returns are appended.
    auto copy = std::make_shared<wd::cWDCalibration>(readOutCopy_);
    auto result = std::make_shared<wd::ReadOutResult>();
    RunPausingTimer(
        [this, job, copy, result] {
            *result = wd::cWDDriver(*SharedSerial(), *this).ReadData(job, *copy);
        },
        [this, copy, result] {
            readOutCopy_ = *copy;
            AppendReadOut(result->rows);
        },
        true);
}

void TWDFrame::mReadCalSettingsButtonClick() {
    if (!SharedSerial())
        return;
    const wd::Job job = CurrentJob();
    // The read starts from the edited image and shows its result only on success, so a failed read
    // keeps the user's edits.
    auto calibration = std::make_shared<wd::cWDCalibration>(mCalSheet->Calibration());
    auto read = std::make_shared<bool>(false);
    RunPausingTimer(
        [this, job, calibration, read] {
            *read = wd::cWDDriver(*SharedSerial(), *this).ReadCalibration(job, *calibration);
        },
        [this, calibration, read] {
            if (*read)
                mCalSheet->SetCalibration(*calibration);
        });
}

void TWDFrame::mWriteCalSettingsButtonClick() {
    if (!SharedSerial())
        return;
    const wd::Job job = CurrentJob();
    auto calibration = std::make_shared<wd::cWDCalibration>(mCalSheet->Calibration());
    RunPausingTimer(
        [this, job, calibration] {
            // After the write, the tab shows the copy as WriteCalibration left it, whatever the
            // outcome.
            wd::cWDDriver(*SharedSerial(), *this).WriteCalibration(job, *calibration);
        },
        [this, calibration] { mCalSheet->SetCalibration(*calibration); });
}

void TWDFrame::mOpenTemplateClick() {
    const QString path = CurrentChooser()(this, false, TemplateFilter());
    if (path.isEmpty())
        return;
    // The template is loaded into a copy of the current image. On failure the copy is dropped and
    // only a message is shown.
    wd::cWDCalibration calibration = mCalSheet->Calibration();
    const wd::TemplateResult result = wd::LoadTemplate(path, calibration);
    if (result != wd::TemplateResult::Done) {
        SetStatusText(TemplateText(result, language_));
        return;
    }
    mCalSheet->SetCalibration(calibration);
}

void TWDFrame::mSaveAsTemplateClick() {
    const QString path = CurrentChooser()(this, true, TemplateFilter());
    if (path.isEmpty())
        return;
    // The image is handed back to the tab even when saving fails.
    wd::cWDCalibration calibration = mCalSheet->Calibration();
    const wd::TemplateResult result = wd::SaveTemplate(path, calibration);
    if (result != wd::TemplateResult::Done)
        SetStatusText(TemplateText(result, language_));
    mCalSheet->SetCalibration(calibration);
}

void TWDFrame::mReadActualButtonClick() {
    if (!SharedSerial())
        return;
    const wd::Job job = CurrentJob();
    auto values = std::make_shared<wd::ActualValues>();
    auto read = std::make_shared<bool>(false);
    // The conversion is built from readOutCopy_, the image kept from read-outs, not from the image
    // being edited. The values reach the tab only when the read succeeded.
    auto conversion = std::make_shared<wd::cWDConversion>(readOutCopy_);
    RunPausingTimer(
        [this, job, values, read, conversion] {
            *read = wd::cWDDriver(*SharedSerial(), *this).ReadActual(job, *conversion, *values);
        },
        [this, values, read] {
            if (*read)
                mCalSheet->ShowActual(*values);
        });
}

// Ticks while an operation runs are skipped.
void TWDFrame::mContTimerTimer() {
    if (cDeviceActivity::Instance().Busy())
        return;
    mReadActualButtonClick();
}
