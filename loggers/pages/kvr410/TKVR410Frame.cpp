#include "loggers/pages/kvr410/TKVR410Frame.h"
#include "loggers/LoggerMessages.h"

#include "common/base/DayTime.h"
#include "document/LoggerTypes.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/kvr410/KVR410Protocol.h"
#include "loggers/kvr410/cKVR410Sensors.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/kvr410/TKVR410SensorArea.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

using kvr410::LoggerSetup;

using loggermessages::Pick;

namespace {

constexpr int IntervalItems = 60;
constexpr int DefaultIntervalItem = 9; // "10"
constexpr int DefaultStopDays = 14;
constexpr int OffsetBlocks = 4;
constexpr int ChannelsPerBlock = 7;
// The letter of the service key chord (with Ctrl, Alt and Shift held).
constexpr int ServiceLetter = Qt::Key_S;
const QString PickerTimeFormat = QStringLiteral("HH:mm' Std:Min'");

double DayCount(const QDate& date, const QTime& time) {
    return double(daytime::DaysFromCivil(date.year(), date.month(), date.day())) +
           time.msecsSinceStartOfDay() / daytime::MillisecondsPerDay;
}

QDate DateOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QDate(parts.year, parts.month, parts.day);
}

QTime TimeOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QTime(parts.hour, parts.minute, parts.second);
}

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

cSerial* SharedSerial() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    return devices ? &devices->Serial() : nullptr;
}

} // namespace

TKVR410Frame::TKVR410Frame(QWidget* parent) : TLoggerFrame(loggertypes::Of(0), parent) {
    CreateControls();
}

// ---- Controls ----

void TKVR410Frame::CreateControls() {
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(CreatePortRow());
    left->addWidget(CreateLoggerGroup(), 1);
    auto* service = new QHBoxLayout;
    mResetLoggerButton =
        Named(new QPushButton(QStringLiteral("Reset Logger"), this), "mResetLoggerButton");
    mTestLCDButton = Named(new QPushButton(QStringLiteral("Test LCD"), this), "mTestLCDButton");
    for (QPushButton* button : {mResetLoggerButton, mTestLCDButton}) {
        button->hide();
        service->addWidget(button);
    }
    service->addStretch();
    left->addLayout(service);
    columns->addLayout(left, 3);

    mSensorGroupBox = new TKVR410SensorArea(this);
    columns->addWidget(mSensorGroupBox, 2);

    connect(mResetLoggerButton, &QPushButton::clicked, this,
            &TKVR410Frame::mResetLoggerButtonClick);
    connect(mTestLCDButton, &QPushButton::clicked, this, &TKVR410Frame::mTestLCDButtonClick);
    connect(mSensorGroupBox, &TKVR410SensorArea::readStatusRequested, this,
            &TKVR410Frame::mReadSensorStatusButtonClick);
    connect(mSensorGroupBox, &TKVR410SensorArea::temperatureCalibrationRequested, this,
            &TKVR410Frame::CalibrateTemperature);
    connect(mSensorGroupBox, &TKVR410SensorArea::humidityCalibrationRequested, this,
            &TKVR410Frame::CalibrateHumidity);
    connect(mSensorGroupBox, &TKVR410SensorArea::humidityResetRequested, this,
            &TKVR410Frame::ResetHumidity);
    connect(mSensorGroupBox, &TKVR410SensorArea::hint, this, &TKVR410Frame::SetStatusText);
}

QWidget* TKVR410Frame::CreatePortRow() {
    auto* row = new QWidget(this);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    mCommPortLabel = Named(new QLabel(row), "mCommPortLabel");
    QStringList ports{QStringLiteral("USB")};
    for (int n = 1; n <= 8; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    mCommPortComboBox = new TPortComboBox(ports, row);
    mCommPortLabel->setBuddy(mCommPortComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(row), "mReadLoggerDatasButton");
    mOffsetLabel = Named(new QLabel(row), "mOffsetLabel");
    mOffsetComboBox = Named(new QComboBox(row), "mOffsetComboBox");
    for (int block = 0; block < OffsetBlocks; ++block)
        mOffsetComboBox->addItem(QStringLiteral("%1 - %2")
                                     .arg(block * ChannelsPerBlock + 1)
                                     .arg((block + 1) * ChannelsPerBlock));
    grid->addWidget(mCommPortLabel, 0, 0);
    grid->addWidget(mCommPortComboBox, 0, 1);
    grid->addWidget(mReadLoggerDatasButton, 0, 2);
    grid->addWidget(mOffsetLabel, 1, 0);
    grid->addWidget(mOffsetComboBox, 1, 1);
    grid->setColumnStretch(1, 1);
    connect(mCommPortComboBox, &TPortComboBox::portChosen, this,
            [](const QString& port) { Settings().CommPortName = port; });
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &TKVR410Frame::mReadLoggerDatasButtonClick);
    return row;
}

QGroupBox* TKVR410Frame::CreateLoggerGroup() {
    mLoggerGroupBox = Named(new QGroupBox(this), "mLoggerGroupBox");
    auto* grid = new QGridLayout(mLoggerGroupBox);
    mIntervalLabel = Named(new QLabel(mLoggerGroupBox), "mIntervalLabel");
    mIntervalComboBox = Named(new QComboBox(mLoggerGroupBox), "mIntervalComboBox");
    for (int value = 1; value <= IntervalItems; ++value)
        mIntervalComboBox->addItem(QString::number(value));
    mIntervalLabel->setBuddy(mIntervalComboBox);
    mIntervalUnitsComboBox = Named(new QComboBox(mLoggerGroupBox), "mIntervalUnitsComboBox");
    mDisplayValuesCheckBox = Named(new QCheckBox(mLoggerGroupBox), "mDisplayValuesCheckBox");
    mT3T4ActiveCheckBox = Named(new QCheckBox(mLoggerGroupBox), "mT3T4ActiveCheckBox");
    mT2F2ActiveCheckBox = Named(new QCheckBox(mLoggerGroupBox), "mT2F2ActiveCheckBox");
    mSetLoggerButton = Named(new QPushButton(mLoggerGroupBox), "mSetLoggerButton");
    mReadLoggerStatusButton = Named(new QPushButton(mLoggerGroupBox), "mReadLoggerStatusButton");
    mLoggerStatusMemo->setParent(mLoggerGroupBox);

    grid->addWidget(mIntervalLabel, 0, 0);
    grid->addWidget(mIntervalComboBox, 0, 1);
    grid->addWidget(mIntervalUnitsComboBox, 0, 2);
    grid->addWidget(mDisplayValuesCheckBox, 1, 0, 1, 3);
    grid->addWidget(mT3T4ActiveCheckBox, 2, 0, 1, 3);
    grid->addWidget(mT2F2ActiveCheckBox, 3, 0, 1, 3);
    grid->addWidget(CreateStartStopBox(), 4, 0, 1, 3);
    grid->addWidget(mLoggerStatusMemo, 5, 0, 1, 3);
    grid->addWidget(mReadLoggerStatusButton, 6, 0, 1, 2);
    grid->addWidget(mSetLoggerButton, 6, 2);
    grid->setRowStretch(5, 1);

    connect(mReadLoggerStatusButton, &QPushButton::clicked, this,
            &TKVR410Frame::mReadLoggerStatusButtonClick);
    connect(mSetLoggerButton, &QPushButton::clicked, this, &TKVR410Frame::mSetLoggerButtonClick);
    return mLoggerGroupBox;
}

QGroupBox* TKVR410Frame::CreateStartStopBox() {
    mStartStopBox =
        Named(new QGroupBox(QStringLiteral("Start/Stop"), mLoggerGroupBox), "mStartStopBox");
    auto* grid = new QGridLayout(mStartStopBox);
    mStartLabel = new QLabel(QStringLiteral("Start"), mStartStopBox);
    mStopLabel = new QLabel(QStringLiteral("Stop"), mStartStopBox);
    mStartDate = Named(new QDateEdit(mStartStopBox), "mStartDate");
    mStopDate = Named(new QDateEdit(mStartStopBox), "mStopDate");
    mStartTime = Named(new QTimeEdit(mStartStopBox), "mStartTime");
    mStopTime = Named(new QTimeEdit(mStartStopBox), "mStopTime");
    for (QDateEdit* date : {mStartDate, mStopDate})
        date->setCalendarPopup(true);
    grid->addWidget(mStartLabel, 0, 0);
    grid->addWidget(mStartDate, 0, 1);
    grid->addWidget(mStartTime, 0, 2);
    grid->addWidget(mStopLabel, 1, 0);
    grid->addWidget(mStopDate, 1, 1);
    grid->addWidget(mStopTime, 1, 2);
    connect(mStartDate, &QDateEdit::dateChanged, this, [this] { KeepStartBeforeStop(true); });
    connect(mStartTime, &QTimeEdit::timeChanged, this, [this] { KeepStartBeforeStop(true); });
    connect(mStopDate, &QDateEdit::dateChanged, this, [this] { KeepStartBeforeStop(false); });
    connect(mStopTime, &QTimeEdit::timeChanged, this, [this] { KeepStartBeforeStop(false); });
    return mStartStopBox;
}

// A start later than the stop moves to the stop; a stop earlier than the
// start moves to the start.
void TKVR410Frame::KeepStartBeforeStop(bool startChanged) {
    const double start = DayCount(mStartDate->date(), mStartTime->time());
    const double stop = DayCount(mStopDate->date(), mStopTime->time());
    if (start <= stop)
        return;
    if (startChanged) {
        mStartDate->setDate(mStopDate->date());
        mStartTime->setTime(mStopTime->time());
    } else {
        mStopDate->setDate(mStartDate->date());
        mStopTime->setTime(mStartTime->time());
    }
}

void TKVR410Frame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    const cAppSettings& settings = Settings();
    mCommPortComboBox->Refill(settings.CommPortName);
    mSensorGroupBox->SetVisibility({settings.TCalVisible, settings.HCal2Visible});
    mOffsetLabel->setVisible(settings.OffsetVisible);
    mOffsetComboBox->setVisible(settings.OffsetVisible);
    mOffsetComboBox->setCurrentIndex(0);
    for (QTimeEdit* time : {mStartTime, mStopTime})
        time->setDisplayFormat(PickerTimeFormat);
    LoggerSetup setup = CurrentSetup();
    const double now = daytime::Now();
    setup.start = now;
    setup.stop = now + DefaultStopDays;
    setup.startStopVisible = false;
    setup.intervalItem = DefaultIntervalItem;
    setup.unitItem = kvr410::Minutes;
    ShowSetup(setup);
}

void TKVR410Frame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mLoggerGroupBox->setTitle(Pick(language, "Loggereinstellungen", "Logger settings"));
    mCommPortLabel->setText(Pick(language, "Schnittstelle", "Comm port"));
    mReadLoggerDatasButton->setText(Pick(language, "Daten auslesen", "Read datas"));
    mIntervalLabel->setText(Pick(language, "Meßintervall", "Interval"));
    mDisplayValuesCheckBox->setText(
        Pick(language, "Meßwerte im Display anzeigen", "Show values in display"));
    mT3T4ActiveCheckBox->setText(
        Pick(language, "ext. NTC's T3 und T4 aktiv", "ext. NTC's T3 and T4 active"));
    mT2F2ActiveCheckBox->setText(Pick(language, "ext. T2 und F2 aktiv", "ext. T2 and F2 active"));
    mReadLoggerStatusButton->setText(Pick(language, "Status einlesen", "Read status"));
    mSetLoggerButton->setText(
        Pick(language, "Logger einstellen / Daten löschen", "Set logger / Delete datas"));
    mOffsetLabel->setText(Pick(language, "Kanäle", "Channels"));
    // The unit list is refilled in the new language; the chosen unit stays
    // chosen, so a language switch never turns minutes into hours.
    const int unit = mIntervalUnitsComboBox->currentIndex();
    mIntervalUnitsComboBox->clear();
    mIntervalUnitsComboBox->addItems(language == 0 ? QStringList{"Sekunden", "Minuten", "Stunden"}
                                                   : QStringList{"Seconds", "Minutes", "Hours"});
    mIntervalUnitsComboBox->setCurrentIndex(unit);
    mSensorGroupBox->SetLanguage(language);
}

void TKVR410Frame::ServiceChord(int letter) {
    if (letter != ServiceLetter)
        return;
    const bool show = mResetLoggerButton->isHidden();
    mResetLoggerButton->setVisible(show);
    mTestLCDButton->setVisible(show);
}

// ---- What operations read and show ----

kvr410::Job TKVR410Frame::CurrentJob() const {
    const cAppSettings& settings = Settings();
    kvr410::Job job;
    job.port = settings.CommPortName;
    job.language = settings.Language;
    job.highDataRate = settings.HighDataRate;
    job.offsetIndex = mOffsetComboBox->isVisibleTo(this) ? mOffsetComboBox->currentIndex() : 0;
    job.now = daytime::Now();
    job.rawFolder = settings.UserFolder;
    return job;
}

LoggerSetup TKVR410Frame::CurrentSetup() const {
    LoggerSetup setup;
    setup.intervalItem = mIntervalComboBox->currentIndex();
    setup.unitItem = mIntervalUnitsComboBox->currentIndex();
    setup.displayValues = mDisplayValuesCheckBox->isChecked();
    setup.ntcActive = mT3T4ActiveCheckBox->isChecked();
    setup.probeActive = mT2F2ActiveCheckBox->isChecked();
    setup.startStopVisible = !mStartStopBox->isHidden();
    setup.start = DayCount(mStartDate->date(), mStartTime->time());
    setup.stop = DayCount(mStopDate->date(), mStopTime->time());
    return setup;
}

void TKVR410Frame::ShowSetup(const LoggerSetup& setup) {
    const bool knownItem = setup.intervalItem >= 0 && setup.intervalItem < IntervalItems;
    mIntervalComboBox->setCurrentIndex(knownItem ? setup.intervalItem : -1);
    mIntervalUnitsComboBox->setCurrentIndex(setup.unitItem);
    mDisplayValuesCheckBox->setChecked(setup.displayValues);
    mT3T4ActiveCheckBox->setChecked(setup.ntcActive);
    mT2F2ActiveCheckBox->setChecked(setup.probeActive);
    mStartStopBox->setVisible(setup.startStopVisible);
    // Values the logger reports are shown as they are; only the user's own
    // changes of the pickers are kept in order.
    const QSignalBlocker blockers[] = {QSignalBlocker(mStartDate), QSignalBlocker(mStartTime),
                                       QSignalBlocker(mStopDate), QSignalBlocker(mStopTime)};
    mStartDate->setDate(DateOf(setup.start));
    mStartTime->setTime(TimeOf(setup.start));
    mStopDate->setDate(DateOf(setup.stop));
    mStopTime->setTime(TimeOf(setup.stop));
}

// ---- Operations ----

bool TKVR410Frame::ReadData() {
    mReadLoggerDatasButtonClick();
    return true;
}

void TKVR410Frame::mReadLoggerStatusButtonClick() {
    RunStatusOperation(false);
}

void TKVR410Frame::mSetLoggerButtonClick() {
    RunStatusOperation(true);
}

void TKVR410Frame::RunStatusOperation(bool setUp) {
    if (!SharedSerial())
        return;
    const kvr410::Job job = CurrentJob();
    auto setup = std::make_shared<LoggerSetup>(CurrentSetup());
    RunOperation(
        [this, job, setup, setUp] {
            kvr410::cKVR410Driver driver(*SharedSerial(), *this);
            if (setUp)
                driver.SetLogger(job, *setup);
            else
                driver.ReadStatus(job, *setup);
        },
        [this, setup] { ShowSetup(*setup); });
}

void TKVR410Frame::mReadLoggerDatasButtonClick() {
    if (!SharedSerial())
        return;
    const kvr410::Job job = CurrentJob();
    auto setup = std::make_shared<LoggerSetup>(CurrentSetup());
    auto result = std::make_shared<kvr410::ReadOutResult>();
    RunOperation(
        [this, job, setup, result] {
            kvr410::cKVR410Driver driver(*SharedSerial(), *this);
            *result = driver.ReadData(job, *setup);
        },
        [this, setup, result] {
            mStartStopBox->setVisible(setup->startStopVisible);
            AppendReadOut(result->rows);
        },
        true);
}

void TKVR410Frame::mResetLoggerButtonClick() {
    if (!SharedSerial())
        return;
    const kvr410::Job job = CurrentJob();
    RunOperation([this, job] { kvr410::cKVR410Driver(*SharedSerial(), *this).ResetLogger(job); },
                 nullptr);
}

void TKVR410Frame::mTestLCDButtonClick() {
    if (!SharedSerial())
        return;
    const kvr410::Job job = CurrentJob();
    RunOperation([this, job] { kvr410::cKVR410Driver(*SharedSerial(), *this).TestDisplay(job); },
                 nullptr);
}

void TKVR410Frame::RunSensorOperation(
    std::function<bool(kvr410::cKVR410Sensors&, const kvr410::Job&, kvr410::SensorReadings&)>
        operation) {
    if (!SharedSerial())
        return;
    const kvr410::Job job = CurrentJob();
    auto readings = std::make_shared<kvr410::SensorReadings>();
    RunOperation(
        [this, job, readings, operation] {
            kvr410::cKVR410Sensors sensors(*SharedSerial(), *this);
            operation(sensors, job, *readings);
        },
        [this, readings] { mSensorGroupBox->ShowReadings(*readings); });
}

void TKVR410Frame::mReadSensorStatusButtonClick() {
    RunSensorOperation(
        [](kvr410::cKVR410Sensors& sensors, const kvr410::Job& job,
           kvr410::SensorReadings& readings) { return sensors.ReadSensorStatus(job, readings); });
}

void TKVR410Frame::CalibrateTemperature(kvr410::TemperatureSensor sensor) {
    const std::optional<double> desired = mSensorGroupBox->DesiredTemperature(sensor);
    if (!desired)
        return; // the edit already shows why
    RunSensorOperation([sensor, value = *desired](kvr410::cKVR410Sensors& sensors,
                                                  const kvr410::Job& job,
                                                  kvr410::SensorReadings& readings) {
        return sensors.CalibrateTemperature(job, sensor, value, readings);
    });
}

void TKVR410Frame::CalibrateHumidity(kvr410::HumiditySensor sensor, int point) {
    const std::optional<double> desired = mSensorGroupBox->DesiredHumidity(sensor, point);
    if (!desired)
        return;
    const cAppSettings& settings = Settings();
    const kvr410::HumidityForm form{settings.HCal2Visible, settings.HCalSingleUsesP2};
    RunSensorOperation([sensor, point, form, value = *desired](kvr410::cKVR410Sensors& sensors,
                                                               const kvr410::Job& job,
                                                               kvr410::SensorReadings& readings) {
        return sensors.CalibrateHumidity(job, sensor, point, value, form, readings);
    });
}

void TKVR410Frame::ResetHumidity(kvr410::HumiditySensor sensor) {
    RunSensorOperation([sensor](kvr410::cKVR410Sensors& sensors, const kvr410::Job& job,
                                kvr410::SensorReadings& readings) {
        return sensors.ResetHumidity(job, sensor, readings);
    });
}
