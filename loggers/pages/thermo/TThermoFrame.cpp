/*
 * Builds the thermo logger page and runs its serial operations. The page has a port row, a logger
 * group for interval, optional start and end times, status and set-up, and a sensor area whose
 * signals ask for live readings and calibration. Every operation checks the shared serial link,
 * copies a job from the settings, and hands work and done functions to RunPausing together with
 * mContTimer. The work function builds a driver and writes into shared result objects, and the
 * done function shows those results. Live state lives in live_ and is copied back only in the done
 * function.
 */
#include "loggers/pages/thermo/TThermoFrame.h"

#include "common/DateTimeFormat.h"
#include "common/base/DayTime.h"
#include "document/LoggerTypes.h"
#include "loggers/LoggerMessages.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/cDeviceActivity.h"
#include "loggers/pages/thermo/TThermoSensorArea.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using loggermessages::Pick;

namespace {

// Passed to loggertypes::Of to tie this page to its logger type.
constexpr int ThermoLoggerType = 5;
// Period of the continuous live reading, one tick every 2000 ms.
constexpr int ContinuousPeriodMs = 2000;
// The letter of the key chord (with Ctrl, Alt and Shift held): Kalibrierung.
constexpr int ServiceLetter = Qt::Key_K;
// Interval item that Init selects, paired with the millisecond unit; it must be one of the thermo
// interval items for the selection to take.
constexpr const char* DefaultInterval = "62.5";

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Null when no shared device set exists; every operation entry point checks this before it uses
// the link.
cSerial* SharedSerial() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    return devices ? &devices->Serial() : nullptr;
}

// Colours the text black when valid and red when not, leaving the edit's other palette roles as
// they were.
void PaintText(QLineEdit* edit, bool valid) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, valid ? QColor(Qt::black) : QColor(Qt::red));
    edit->setPalette(palette);
}

} // namespace

TThermoFrame::TThermoFrame(QWidget* parent)
    : TLoggerFrame(loggertypes::Of(ThermoLoggerType), parent) {
    CreateControls();
}

// ---- Controls ----

void TThermoFrame::CreateControls() {
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(CreatePortRow());
    left->addWidget(CreateLoggerGroup(), 1);
    columns->addLayout(left, 3);
    // The sensor area takes two parts of the width against three for the port row and logger
    // group.
    mSensorGroupBox = new TThermoSensorArea(this);
    columns->addWidget(mSensorGroupBox, 2);
    mContTimer = new QTimer(this);
    mContTimer->setObjectName(QStringLiteral("mContTimer"));
    mContTimer->setInterval(ContinuousPeriodMs);
    connect(mContTimer, &QTimer::timeout, this, &TThermoFrame::mContTimerTimer);
    // The sensor area only raises signals; reading, calibrating and clearing are carried out by
    // this frame.
    connect(mSensorGroupBox, &TThermoSensorArea::readRequested, this,
            &TThermoFrame::mReadSensorStatusButtonClick);
    connect(mSensorGroupBox, &TThermoSensorArea::calibrationRequested, this,
            &TThermoFrame::CalibrateChannel);
    connect(mSensorGroupBox, &TThermoSensorArea::clearCalibrationRequested, this,
            &TThermoFrame::mClearCalButtonClick);
    // The timer runs exactly while the box is ticked.
    connect(mSensorGroupBox->ContinuousBox(), &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked)
            mContTimer->start();
        else
            mContTimer->stop();
    });
}

QWidget* TThermoFrame::CreatePortRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    mCommPortLabel = Named(new QLabel(row), "mCommPortLabel");
    // USB is offered first, before COM1 to COM8.
    QStringList ports{QStringLiteral("USB")};
    for (int n = 1; n <= 8; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    mCommPortComboBox = new TPortComboBox(ports, row);
    mCommPortLabel->setBuddy(mCommPortComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(row), "mReadLoggerDatasButton");
    layout->addWidget(mCommPortLabel);
    layout->addWidget(mCommPortComboBox, 1);
    layout->addWidget(mReadLoggerDatasButton);
    // Stores the chosen port in the settings, from which CurrentJob takes it for every operation.
    connect(mCommPortComboBox, &TPortComboBox::portChosen, this,
            [](const QString& port) { Settings().CommPortName = port; });
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &TThermoFrame::mReadLoggerDatasButtonClick);
    return row;
}

QGroupBox* TThermoFrame::CreateLoggerGroup() {
    mLoggerGroupBox = Named(new QGroupBox(this), "mLoggerGroupBox");
    auto* grid = new QGridLayout(mLoggerGroupBox);
    mIntervalLabel = Named(new QLabel(mLoggerGroupBox), "mIntervalLabel");
    mIntervalComboBox = Named(new QComboBox(mLoggerGroupBox), "mIntervalComboBox");
    mIntervalComboBox->addItems(thermo::IntervalItems());
    mIntervalLabel->setBuddy(mIntervalComboBox);
    mIntervalUnitsComboBox = Named(new QComboBox(mLoggerGroupBox), "mIntervalUnitsComboBox");
    mSECheckBox = Named(new QCheckBox(QStringLiteral("Start/Endzeit verwenden"), mLoggerGroupBox),
                        "mSECheckBox");
    auto* startLabel = new QLabel(QStringLiteral("Start"), mLoggerGroupBox);
    auto* endLabel = new QLabel(QStringLiteral("Ende"), mLoggerGroupBox);
    mStartEdit = Named(new QLineEdit(mLoggerGroupBox), "mStartEdit");
    mEndEdit = Named(new QLineEdit(mLoggerGroupBox), "mEndEdit");
    mSetLoggerButton = Named(new QPushButton(mLoggerGroupBox), "mSetLoggerButton");
    mReadLoggerStatusButton = Named(new QPushButton(mLoggerGroupBox), "mReadLoggerStatusButton");
    mLoggerStatusMemo->setParent(mLoggerGroupBox);

    grid->addWidget(mIntervalLabel, 0, 0);
    grid->addWidget(mIntervalComboBox, 0, 1);
    grid->addWidget(mIntervalUnitsComboBox, 0, 2);
    grid->addWidget(mSECheckBox, 1, 0, 1, 3);
    grid->addWidget(startLabel, 2, 0);
    grid->addWidget(mStartEdit, 2, 1, 1, 2);
    grid->addWidget(endLabel, 3, 0);
    grid->addWidget(mEndEdit, 3, 1, 1, 2);
    grid->addWidget(mLoggerStatusMemo, 4, 0, 1, 3);
    grid->addWidget(mReadLoggerStatusButton, 5, 0, 1, 2);
    grid->addWidget(mSetLoggerButton, 5, 2);
    grid->setRowStretch(4, 1);

    // Both time edits start disabled and are recoloured on every text change, so a typed date
    // shows at once as valid or not.
    for (QLineEdit* edit : {mStartEdit, mEndEdit}) {
        edit->setEnabled(false);
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkTimeEdit(edit); });
    }
    // The edits are usable only while the start/end box is ticked.
    const auto enableTimes = [this] {
        mStartEdit->setEnabled(mSECheckBox->isChecked());
        mEndEdit->setEnabled(mSECheckBox->isChecked());
    };
    connect(mSECheckBox, &QCheckBox::toggled, this, enableTimes);
    // An operation's end enables every control again: the edits follow the
    // box once more.
    connect(&cDeviceActivity::Instance(), &cDeviceActivity::busyChanged, this,
            [enableTimes](bool busy) {
                if (!busy)
                    enableTimes();
            });
    connect(mReadLoggerStatusButton, &QPushButton::clicked, this,
            &TThermoFrame::mReadLoggerStatusButtonClick);
    connect(mSetLoggerButton, &QPushButton::clicked, this, &TThermoFrame::mSetLoggerButtonClick);
    return mLoggerGroupBox;
}

void TThermoFrame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    mCommPortComboBox->Refill(Settings().CommPortName);
    // The start shows now, and the end one more on the same day-count scale that TimeText formats.
    const double now = daytime::Now();
    mStartEdit->setText(TimeText(now));
    mEndEdit->setText(TimeText(now + 1));
    // Selects the item with matching text; on a non-editable list a text that is not present
    // leaves the selection unchanged.
    mIntervalComboBox->setCurrentText(QString::fromLatin1(DefaultInterval));
    mIntervalUnitsComboBox->setCurrentIndex(thermo::Milliseconds);
}

void TThermoFrame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mLoggerGroupBox->setTitle(Pick(language, "Loggereinstellungen", "Logger settings"));
    mCommPortLabel->setText(Pick(language, "Schnittstelle", "Comm port"));
    mReadLoggerDatasButton->setText(Pick(language, "Daten auslesen", "Read datas"));
    mIntervalLabel->setText(Pick(language, "Meßintervall", "Interval"));
    mReadLoggerStatusButton->setText(Pick(language, "Status einlesen", "Read status"));
    mSetLoggerButton->setText(
        Pick(language, "Logger einstellen / Daten löschen", "Set logger / Delete datas"));
    // The unit list is refilled in the new language; the chosen unit stays
    // chosen, so that a language switch never leaves the set-up without one.
    const int unit = mIntervalUnitsComboBox->currentIndex();
    mIntervalUnitsComboBox->clear();
    mIntervalUnitsComboBox->addItems(
        language == 0 ? QStringList{"Millisekunden", "Sekunden", "Minuten", "Stunden"}
                      : QStringList{"Milliseconds", "Seconds", "Minutes", "Hours"});
    // For example, Minuten at index 2 becomes Minutes at index 2; an index of -1 leaves no unit
    // chosen.
    mIntervalUnitsComboBox->setCurrentIndex(unit);
}

// Only the calibration letter is handled; any other chord letter is ignored.
void TThermoFrame::ServiceChord(int letter) {
    if (letter == ServiceLetter)
        mSensorGroupBox->ToggleCalibration();
}

// ---- What operations read and show ----

QString TThermoFrame::TimeText(double dayCount) const {
    // Formatting and parsing use the same short date and long time formats, so what Init and
    // ShowStatus write parses back in TimeOf.
    const DateConventions& conventions = ProcessDateConventions();
    return FormatDateAndTime(conventions.ShortDateFormat, conventions.LongTimeFormat, dayCount);
}

std::optional<double> TThermoFrame::TimeOf(const QLineEdit* edit) const {
    const DateConventions& conventions = ProcessDateConventions();
    // Empty when the text does not parse; CurrentSetup passes that on as a missing start or end.
    return ParseDateTime(edit->text(), conventions.ShortDateFormat, conventions.LongTimeFormat);
}

// Black while the edit reads as a date and time, red otherwise.
void TThermoFrame::MarkTimeEdit(QLineEdit* edit) {
    PaintText(edit, TimeOf(edit).has_value());
}

// Built from the settings at the moment of the click and captured by value, so later changes of
// port or language do not reach a running operation.
thermo::Job TThermoFrame::CurrentJob() const {
    const cAppSettings& settings = Settings();
    thermo::Job job;
    job.port = settings.CommPortName;
    job.language = settings.Language;
    job.now = daytime::Now();
    job.rawFolder = settings.UserFolder;
    job.smooth = settings.ThermoPostFIR;
    return job;
}

thermo::LoggerSetup TThermoFrame::CurrentSetup() const {
    thermo::LoggerSetup setup;
    // An empty item when no interval is selected.
    setup.intervalItem =
        mIntervalComboBox->currentIndex() >= 0 ? mIntervalComboBox->currentText() : QString();
    // -1 when no unit is selected.
    setup.unit = mIntervalUnitsComboBox->currentIndex();
    setup.useStartEnd = mSECheckBox->isChecked();
    setup.start = TimeOf(mStartEdit);
    setup.end = TimeOf(mEndEdit);
    setup.types = mSensorGroupBox->ShownTypes();
    return setup;
}

void TThermoFrame::ShowStatus(const thermo::LoggerStatus& status) {
    // Each interval part is applied only when the status carries it. An item text that is not in
    // the list makes findText return -1, which clears the selection.
    if (status.interval.item)
        mIntervalComboBox->setCurrentIndex(mIntervalComboBox->findText(*status.interval.item));
    if (status.interval.unit)
        mIntervalUnitsComboBox->setCurrentIndex(*status.interval.unit);
    // Start and end are overwritten in every case.
    mStartEdit->setText(TimeText(status.start));
    mEndEdit->setText(TimeText(status.end));
}

// ---- Operations ----

bool TThermoFrame::RunPausingTimer(std::function<void()> work, std::function<void()> done,
                                   bool readOut) {
    // Every operation goes through here, so RunPausing always receives mContTimer along with the
    // work.
    return RunPausing(mContTimer, std::move(work), std::move(done), readOut);
}

bool TThermoFrame::ReadData() {
    // Returns true in every case; the rows reach the page through AppendReadOut in the done
    // function.
    mReadLoggerDatasButtonClick();
    return true;
}

void TThermoFrame::mReadLoggerStatusButtonClick() {
    if (!SharedSerial())
        return;
    const thermo::Job job = CurrentJob();
    // The result holders are shared between the two functions, and the done function shows the
    // status only when the read returned true.
    auto status = std::make_shared<thermo::LoggerStatus>();
    auto read = std::make_shared<bool>(false);
    RunPausingTimer(
        [this, job, status, read] {
            *read = thermo::cThermoDriver(*SharedSerial(), *this).ReadStatus(job, *status);
        },
        [this, status, read] {
            if (*read)
                ShowStatus(*status);
        });
}

void TThermoFrame::mSetLoggerButtonClick() {
    if (!SharedSerial())
        return;
    const thermo::Job job = CurrentJob();
    // The set-up is taken from the widgets at the click and captured by value, so edits made
    // during the operation are not sent.
    const thermo::LoggerSetup setup = CurrentSetup();
    auto status = std::make_shared<thermo::LoggerStatus>();
    auto done = std::make_shared<bool>(false);
    RunPausingTimer(
        [this, job, setup, status, done] {
            *done = thermo::cThermoDriver(*SharedSerial(), *this).SetLogger(job, setup, *status);
        },
        [this, status, done] {
            if (*done)
                ShowStatus(*status);
        });
}

void TThermoFrame::mReadLoggerDatasButtonClick() {
    if (!SharedSerial())
        return;
    const thermo::Job job = CurrentJob();
    auto result = std::make_shared<thermo::ReadOutResult>();
    // The final true marks this call as a read-out for RunPausing.
    RunPausingTimer(
        [this, job, result] {
            *result = thermo::cThermoDriver(*SharedSerial(), *this).ReadData(job);
        },
        [this, result] { AppendReadOut(result->rows); }, true);
}

// A live reading; `operation` runs it (alone or around a calibration) and
// says whether the type lists show the logger's types afterwards.
void TThermoFrame::RunLive(
    std::function<bool(thermo::cThermoDriver&, thermo::LiveState&)> operation) {
    if (!SharedSerial())
        return;
    // The work operates on a copy of live_, and the frame's own live_ changes only when the done
    // function copies the copy back.
    auto state = std::make_shared<thermo::LiveState>(live_);
    // Stays false unless the operation returns true, and it then tells ShowLive whether to show
    // the logger's types.
    auto showTypes = std::make_shared<bool>(false);
    RunPausingTimer(
        [this, state, showTypes, operation] {
            thermo::cThermoDriver driver(*SharedSerial(), *this);
            *showTypes = operation(driver, *state);
        },
        [this, state, showTypes] {
            live_ = *state;
            mSensorGroupBox->ShowLive(live_, *showTypes);
        });
}

void TThermoFrame::mReadSensorStatusButtonClick() {
    const thermo::Job job = CurrentJob();
    // A plain live reading without calibration.
    RunLive([job](thermo::cThermoDriver& driver, thermo::LiveState& state) {
        return driver.ReadLive(state, job);
    });
}

// Ticks while an operation runs are skipped.
void TThermoFrame::mContTimerTimer() {
    // A tick that finds any operation running is dropped rather than queued.
    if (cDeviceActivity::Instance().Busy())
        return;
    mReadSensorStatusButtonClick();
}

void TThermoFrame::CalibrateChannel(int channel) {
    const int language = Settings().Language;
    const std::optional<double> correction = mSensorGroupBox->Correction(channel);
    const int type = mSensorGroupBox->ChosenType(channel);
    // Both a correction value and a chosen type are required, and a type of -1 means none is
    // chosen. Without both, the status line asks for them and no operation starts.
    if (!correction || type < 0) {
        SetStatusText(Pick(language, "Kalibrierung: bitte Typ und Korrekturwert angeben.",
                           "Calibration: please give a type and a correction value."));
        return;
    }
    const thermo::Job job = CurrentJob();
    // The correction is captured by value, so a later edit of the field does not change a running
    // calibration.
    RunLive([job, channel, type, value = *correction](thermo::cThermoDriver& driver,
                                                      thermo::LiveState& state) {
        return driver.Calibrate(job, channel, type, value, state);
    });
}

void TThermoFrame::mClearCalButtonClick() {
    const thermo::Job job = CurrentJob();
    // Clearing also runs as a live operation, so its state and type display come back the same way
    // as a reading.
    RunLive([job](thermo::cThermoDriver& driver, thermo::LiveState& state) {
        return driver.ClearCalibration(job, state);
    });
}
