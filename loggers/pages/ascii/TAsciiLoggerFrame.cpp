/*
 * Base page for the ASCII-protocol serial loggers. The Create helpers build its controls: the port
 * row, the logger group, the hidden service buttons and the sensor area. Each button turns the
 * settings and controls into an ascii::Job, plus a LoggerSetup or sensor readings, and runs a
 * cAsciiLoggerDriver or cAsciiSensors on the worker through RunOperation. What the worker reads
 * travels in shared_ptr objects captured by both lambdas, and the done step shows it on the
 * user-interface thread. Without a shared serial transport, every operation returns without
 * starting.
 */
#include "loggers/pages/ascii/TAsciiLoggerFrame.h"

#include "common/base/DayTime.h"
#include "document/LoggerTypes.h"
#include "loggers/LoggerMessages.h"
#include "loggers/ascii/AsciiProtocol.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TPortComboBox.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using ascii::HumiditySensor;
using ascii::LoggerSetup;
using ascii::TemperatureSensor;
using loggermessages::Pick;

namespace {

// The interval box lists the values 1 to 60, so an item's index is its value minus one.
constexpr int IntervalItems = 60;
// Init pairs this with Minutes, so a fresh page proposes 10 minutes.
constexpr int DefaultIntervalItem = 9; // "10"
// The channel box offers four blocks; with 8 channels per block they read 1 - 8, 9 - 16, 17 - 24
// and 25 - 32.
constexpr int OffsetBlocks = 4;
// COM1 to COM8 follow USB among the port box's own names.
constexpr int PortCount = 8;
// The letter of the service key chord (with Ctrl, Alt and Shift held).
constexpr int ServiceLetter = Qt::Key_S;

// Sets the object name and returns the widget, so creating and naming fit in one expression.
template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Null when no cLoggerDevices is installed. Each operation checks this before starting, and the
// worker asks for it again when it runs.
cSerial* SharedSerial() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    return devices ? &devices->Serial() : nullptr;
}

} // namespace

TAsciiLoggerFrame::TAsciiLoggerFrame(const ascii::FamilyTable& family, int loggerType,
                                     QWidget* parent)
    : TLoggerFrame(loggertypes::Of(loggerType), parent), table_(family) {}

// ---- Controls ----

QWidget* TAsciiLoggerFrame::CreatePortRow(int channelsPerBlock) {
    // The channel row exists only when channelsPerBlock is positive. Otherwise mOffsetLabel and
    // mOffsetComboBox stay null, and Init, SetLanguage and CurrentJob test for that.
    auto* row = new QWidget(this);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    mCommPortLabel = Named(new QLabel(row), "mCommPortLabel");
    QStringList ports{QStringLiteral("USB")};
    for (int n = 1; n <= PortCount; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    mCommPortComboBox = new TPortComboBox(ports, row);
    mCommPortLabel->setBuddy(mCommPortComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(row), "mReadLoggerDatasButton");
    grid->addWidget(mCommPortLabel, 0, 0);
    grid->addWidget(mCommPortComboBox, 0, 1);
    grid->addWidget(mReadLoggerDatasButton, 0, 2);
    if (channelsPerBlock > 0) {
        mOffsetLabel = Named(new QLabel(row), "mOffsetLabel");
        mOffsetComboBox = Named(new QComboBox(row), "mOffsetComboBox");
        for (int block = 0; block < OffsetBlocks; ++block)
            mOffsetComboBox->addItem(QStringLiteral("%1 - %2")
                                         .arg(block * channelsPerBlock + 1)
                                         .arg((block + 1) * channelsPerBlock));
        grid->addWidget(mOffsetLabel, 1, 0);
        grid->addWidget(mOffsetComboBox, 1, 1);
    }
    grid->setColumnStretch(1, 1);
    // A chosen port is written to the settings at once, so the next CurrentJob already uses it.
    connect(mCommPortComboBox, &TPortComboBox::portChosen, this,
            [](const QString& port) { Settings().CommPortName = port; });
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &TAsciiLoggerFrame::mReadLoggerDatasButtonClick);
    return row;
}

QCheckBox* TAsciiLoggerFrame::CreateSwitch(const char* name) {
    return Named(new QCheckBox(this), name);
}

QGroupBox* TAsciiLoggerFrame::CreateLoggerGroup(const std::vector<QWidget*>& switches) {
    // The memo and the given switches are moved into the group: one switch per row spanning all
    // three columns, the memo below taking the spare height, and the two buttons last.
    mLoggerGroupBox = Named(new QGroupBox(this), "mLoggerGroupBox");
    auto* grid = new QGridLayout(mLoggerGroupBox);
    mIntervalLabel = Named(new QLabel(mLoggerGroupBox), "mIntervalLabel");
    mIntervalComboBox = Named(new QComboBox(mLoggerGroupBox), "mIntervalComboBox");
    for (int value = 1; value <= IntervalItems; ++value)
        mIntervalComboBox->addItem(QString::number(value));
    mIntervalLabel->setBuddy(mIntervalComboBox);
    mIntervalUnitsComboBox = Named(new QComboBox(mLoggerGroupBox), "mIntervalUnitsComboBox");
    mSetLoggerButton = Named(new QPushButton(mLoggerGroupBox), "mSetLoggerButton");
    mReadLoggerStatusButton = Named(new QPushButton(mLoggerGroupBox), "mReadLoggerStatusButton");
    mLoggerStatusMemo->setParent(mLoggerGroupBox);

    grid->addWidget(mIntervalLabel, 0, 0);
    grid->addWidget(mIntervalComboBox, 0, 1);
    grid->addWidget(mIntervalUnitsComboBox, 0, 2);
    int row = 1;
    for (QWidget* widget : switches) {
        widget->setParent(mLoggerGroupBox);
        grid->addWidget(widget, row++, 0, 1, 3);
    }
    grid->addWidget(mLoggerStatusMemo, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
    grid->addWidget(mReadLoggerStatusButton, row + 1, 0, 1, 2);
    grid->addWidget(mSetLoggerButton, row + 1, 2);

    connect(mReadLoggerStatusButton, &QPushButton::clicked, this,
            &TAsciiLoggerFrame::mReadLoggerStatusButtonClick);
    connect(mSetLoggerButton, &QPushButton::clicked, this,
            &TAsciiLoggerFrame::mSetLoggerButtonClick);
    return mLoggerGroupBox;
}

// Reset Logger and Test LCD start hidden with fixed English captions; only ServiceChord shows
// them.
QHBoxLayout* TAsciiLoggerFrame::CreateServiceButtons() {
    auto* service = new QHBoxLayout;
    mResetLoggerButton =
        Named(new QPushButton(QStringLiteral("Reset Logger"), this), "mResetLoggerButton");
    mTestLCDButton = Named(new QPushButton(QStringLiteral("Test LCD"), this), "mTestLCDButton");
    for (QPushButton* button : {mResetLoggerButton, mTestLCDButton}) {
        button->hide();
        service->addWidget(button);
    }
    service->addStretch();
    connect(mResetLoggerButton, &QPushButton::clicked, this,
            &TAsciiLoggerFrame::mResetLoggerButtonClick);
    connect(mTestLCDButton, &QPushButton::clicked, this, &TAsciiLoggerFrame::mTestLCDButtonClick);
    return service;
}

// The sensor area's requests go to the page's sensor operations, and its hints go to the status
// bar.
TSensorArea* TAsciiLoggerFrame::CreateSensorArea(const std::vector<TSensorArea::Group>& layout) {
    mSensorGroupBox = new TSensorArea(layout, this);
    connect(mSensorGroupBox, &TSensorArea::readStatusRequested, this,
            &TAsciiLoggerFrame::mReadSensorStatusButtonClick);
    connect(mSensorGroupBox, &TSensorArea::temperatureCalibrationRequested, this,
            &TAsciiLoggerFrame::CalibrateTemperature);
    connect(mSensorGroupBox, &TSensorArea::humidityCalibrationRequested, this,
            &TAsciiLoggerFrame::CalibrateHumidity);
    connect(mSensorGroupBox, &TSensorArea::humidityResetRequested, this,
            &TAsciiLoggerFrame::ResetHumidity);
    connect(mSensorGroupBox, &TSensorArea::hint, this, &TAsciiLoggerFrame::SetStatusText);
    return mSensorGroupBox;
}

// Runs after the base Init. It fills the port list around the stored port, shows or hides the
// sensor and channel controls by the page settings, selects channel block 0 and sets an interval
// of 10 minutes.
void TAsciiLoggerFrame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    const PageSettings settings = ReadPageSettings();
    mCommPortComboBox->Refill(Settings().CommPortName);
    if (mSensorGroupBox)
        mSensorGroupBox->SetVisibility(
            {settings.temperatureCalibration, settings.secondHumidityPoint});
    if (mOffsetComboBox) {
        mOffsetLabel->setVisible(settings.offsetVisible);
        mOffsetComboBox->setVisible(settings.offsetVisible);
        mOffsetComboBox->setCurrentIndex(0);
    }
    mIntervalComboBox->setCurrentIndex(DefaultIntervalItem);
    mIntervalUnitsComboBox->setCurrentIndex(ascii::Minutes);
}

void TAsciiLoggerFrame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mLoggerGroupBox->setTitle(Pick(language, "Loggereinstellungen", "Logger settings"));
    mCommPortLabel->setText(Pick(language, "Schnittstelle", "Comm port"));
    mReadLoggerDatasButton->setText(Pick(language, "Daten auslesen", "Read datas"));
    mIntervalLabel->setText(Pick(language, "Meßintervall", "Interval"));
    if (mDisplayValuesCheckBox)
        mDisplayValuesCheckBox->setText(
            Pick(language, "Meßwerte im Display anzeigen", "Show values in display"));
    mReadLoggerStatusButton->setText(Pick(language, "Status einlesen", "Read status"));
    mSetLoggerButton->setText(
        Pick(language, "Logger einstellen / Daten löschen", "Set logger / Delete datas"));
    if (mOffsetLabel)
        mOffsetLabel->setText(Pick(language, "Kanäle", "Channels"));
    // The unit list is refilled in the new language; the chosen unit stays
    // chosen, so a language switch never turns minutes into hours.
    const int unit = mIntervalUnitsComboBox->currentIndex();
    mIntervalUnitsComboBox->clear();
    mIntervalUnitsComboBox->addItems(language == 0 ? QStringList{"Sekunden", "Minuten", "Stunden"}
                                                   : QStringList{"Seconds", "Minutes", "Hours"});
    mIntervalUnitsComboBox->setCurrentIndex(unit);
    if (mSensorGroupBox)
        mSensorGroupBox->SetLanguage(language);
}

// Ctrl+Alt+Shift+S shows or hides both service buttons together; a page without them ignores the
// chord.
void TAsciiLoggerFrame::ServiceChord(int letter) {
    if (letter != ServiceLetter || !mResetLoggerButton)
        return;
    const bool show = mResetLoggerButton->isHidden();
    mResetLoggerButton->setVisible(show);
    mTestLCDButton->setVisible(show);
}

// ---- What operations read and show ----

ascii::Job TAsciiLoggerFrame::CurrentJob() const {
    const cAppSettings& settings = Settings();
    ascii::Job job;
    job.port = settings.CommPortName;
    job.language = settings.Language;
    job.highDataRate = settings.HighDataRate;
    job.offsetIndex =
        mOffsetComboBox && mOffsetComboBox->isVisibleTo(this) ? mOffsetComboBox->currentIndex() : 0;
    // The clock is read when the button is clicked, on the user-interface thread, not when the
    // worker reaches the device.
    job.now = daytime::Now();
    job.rawFolder = settings.UserFolder;
    return job;
}

LoggerSetup TAsciiLoggerFrame::CurrentSetup() const {
    LoggerSetup setup;
    setup.intervalItem = mIntervalComboBox->currentIndex();
    setup.unitItem = mIntervalUnitsComboBox->currentIndex();
    if (mDisplayValuesCheckBox)
        setup.displayValues = mDisplayValuesCheckBox->isChecked();
    return setup;
}

// An interval item outside 0..59 leaves the box with no selection instead of showing a wrong
// value.
void TAsciiLoggerFrame::ShowSetup(const LoggerSetup& setup) {
    const bool knownItem = setup.intervalItem >= 0 && setup.intervalItem < IntervalItems;
    mIntervalComboBox->setCurrentIndex(knownItem ? setup.intervalItem : -1);
    mIntervalUnitsComboBox->setCurrentIndex(setup.unitItem);
    if (mDisplayValuesCheckBox)
        mDisplayValuesCheckBox->setChecked(setup.displayValues);
}

// ---- Operations ----

bool TAsciiLoggerFrame::ReadData() {
    mReadLoggerDatasButtonClick();
    return true;
}

void TAsciiLoggerFrame::mReadLoggerStatusButtonClick() {
    RunStatusOperation(false);
}

void TAsciiLoggerFrame::mSetLoggerButtonClick() {
    RunStatusOperation(true);
}

// setup starts from the page's controls and is shared, so the driver can fill in what the logger
// reports and the done step shows it. The worker copies job by value, so later edits on the page
// do not change a running operation.
void TAsciiLoggerFrame::RunStatusOperation(bool setUp) {
    if (!SharedSerial())
        return;
    const ascii::Job job = CurrentJob();
    auto setup = std::make_shared<LoggerSetup>(CurrentSetup());
    RunOperation(
        [this, job, setup, setUp] {
            // The driver is built on the worker and lives only as long as the operation; this page
            // serves as its LoggerUi.
            ascii::cAsciiLoggerDriver driver(table_, *SharedSerial(), *this);
            if (setUp)
                driver.SetLogger(job, *setup);
            else
                driver.ReadStatus(job, *setup);
        },
        [this, setup] { ShowSetup(*setup); });
}

// setup and result are shared_ptrs because the work lambda runs on the worker and the done lambda
// runs later on the user-interface thread. Rows reach the document only in the done step.
void TAsciiLoggerFrame::mReadLoggerDatasButtonClick() {
    if (!SharedSerial())
        return;
    const ascii::Job job = CurrentJob();
    auto setup = std::make_shared<LoggerSetup>(CurrentSetup());
    auto result = std::make_shared<ascii::ReadOutResult>();
    // readOut is true, so Cancel is offered; readOutHourglass_ decides whether the view pages show
    // the busy cursor.
    RunOperation(
        [this, job, setup, result] {
            ascii::cAsciiLoggerDriver driver(table_, *SharedSerial(), *this);
            *result = driver.ReadData(job, *setup);
        },
        [this, setup, result] {
            ShowReadOutSetup(*setup);
            AppendReadOut(result->rows);
        },
        true, readOutHourglass_);
}

void TAsciiLoggerFrame::mResetLoggerButtonClick() {
    RunService(true);
}

void TAsciiLoggerFrame::mTestLCDButtonClick() {
    RunService(false);
}

// Reset and display test use no setup and show nothing afterwards, so done is null.
void TAsciiLoggerFrame::RunService(bool reset) {
    if (!SharedSerial())
        return;
    const ascii::Job job = CurrentJob();
    RunOperation(
        [this, job, reset] {
            ascii::cAsciiLoggerDriver driver(table_, *SharedSerial(), *this);
            if (reset)
                driver.ResetLogger(job);
            else
                driver.TestDisplay(job);
        },
        nullptr);
}

// ---- Sensors ----

// The readings start as the page shows them, so that an operation that
// reads nothing new leaves the edits as they are.
void TAsciiLoggerFrame::RunSensorOperation(SensorOperation operation) {
    if (!SharedSerial() || !mSensorGroupBox)
        return;
    const ascii::Job job = CurrentJob();
    auto readings = std::make_shared<ascii::SensorReadings>(mSensorGroupBox->ShownReadings());
    RunOperation(
        [this, job, readings, operation] {
            // When MakeSensors gives no object, nothing is sent, and the done step shows the
            // readings as they were.
            const std::unique_ptr<ascii::cAsciiSensors> sensors = MakeSensors(*SharedSerial());
            if (sensors)
                operation(*sensors, job, *readings);
        },
        [this, readings] { mSensorGroupBox->ShowReadings(*readings); });
}

void TAsciiLoggerFrame::mReadSensorStatusButtonClick() {
    RunSensorOperation(
        [](ascii::cAsciiSensors& sensors, const ascii::Job& job, ascii::SensorReadings& readings) {
            return sensors.ReadSensorStatus(job, readings);
        });
}

void TAsciiLoggerFrame::CalibrateTemperature(TemperatureSensor sensor) {
    // Without a usable desired value no operation starts.
    const std::optional<double> desired = mSensorGroupBox->DesiredTemperature(sensor);
    if (!desired)
        return; // the edit already shows why
    RunSensorOperation([sensor, value = *desired](ascii::cAsciiSensors& sensors,
                                                  const ascii::Job& job,
                                                  ascii::SensorReadings& readings) {
        return sensors.CalibrateTemperature(job, sensor, value, readings);
    });
}

void TAsciiLoggerFrame::CalibrateHumidity(HumiditySensor sensor, int point) {
    const std::optional<double> desired = mSensorGroupBox->DesiredHumidity(sensor, point);
    if (!desired)
        return;
    // Page settings are read on the user-interface thread and copied into the lambda with the
    // value, so the worker does not read the page.
    const PageSettings settings = ReadPageSettings();
    const ascii::HumidityForm form{settings.secondHumidityPoint, settings.singleUsesSecondPoint};
    RunSensorOperation([sensor, point, form, value = *desired](ascii::cAsciiSensors& sensors,
                                                               const ascii::Job& job,
                                                               ascii::SensorReadings& readings) {
        return sensors.CalibrateHumidity(job, sensor, point, value, form, readings);
    });
}

// A humidity reset needs no desired value, only the sensor.
void TAsciiLoggerFrame::ResetHumidity(HumiditySensor sensor) {
    RunSensorOperation([sensor](ascii::cAsciiSensors& sensors, const ascii::Job& job,
                                ascii::SensorReadings& readings) {
        return sensors.ResetHumidity(job, sensor, readings);
    });
}
