/*
 * Builds the KVR410 page on TAsciiLoggerFrame: a port row, a logger group holding three switches
 * and a start/stop box, the service buttons, and a sensor area of three groups. CurrentSetup and
 * ShowSetup extend the base setup with the two sensor switches, the visibility of the start/stop
 * box, and the start and stop times. The times are converted between the pickers and daytime day
 * counts. When the user edits a picker, start is kept at or before stop. Setups shown by the code
 * block the picker signals, so they appear as given. Init starts from the shown setup, with start
 * now and stop 14 days later.
 */
#include "loggers/pages/kvr410/TKVR410Frame.h"

#include "common/base/DayTime.h"
#include "loggers/LoggerMessages.h"
#include "loggers/kvr410/KVR410Stream.h"
#include "loggers/kvr410/cKVR410Driver.h"
#include "loggers/kvr410/cKVR410Sensors.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimeEdit>
#include <QVBoxLayout>

using ascii::HumiditySensor;
using ascii::LoggerSetup;
using ascii::TemperatureSensor;
using loggermessages::Pick;

namespace {

constexpr int LoggerType = 0;
// Added directly to a day count, since day counts are measured in days.
constexpr int DefaultStopDays = 14;
// The quoted part is literal text shown after hours and minutes; Init applies this format to both
// time pickers.
const QString PickerTimeFormat = QStringLiteral("HH:mm' Std:Min'");

// Whole days from DaysFromCivil plus the time of day divided by MillisecondsPerDay, so one number
// can compare date and time together.
double DayCount(const QDate& date, const QTime& time) {
    return double(daytime::DaysFromCivil(date.year(), date.month(), date.day())) +
           time.msecsSinceStartOfDay() / daytime::MillisecondsPerDay;
}

QDate DateOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QDate(parts.year, parts.month, parts.day);
}

// Milliseconds are dropped, because QTime is built from hour, minute and second only.
QTime TimeOf(double dayCount) {
    const daytime::DateTimeParts parts = daytime::Decode(dayCount);
    return QTime(parts.hour, parts.minute, parts.second);
}

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

TKVR410Frame::TKVR410Frame(QWidget* parent)
    : TAsciiLoggerFrame(kvr410::Family, LoggerType, parent) {
    auto* columns = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(CreatePortRow(kvr410::ChannelsPerLogger));
    // The switches are created before CreateLoggerGroup so they can be passed into it; the
    // start/stop box is built inside the same list.
    mDisplayValuesCheckBox = CreateSwitch("mDisplayValuesCheckBox");
    mT3T4ActiveCheckBox = CreateSwitch("mT3T4ActiveCheckBox");
    mT2F2ActiveCheckBox = CreateSwitch("mT2F2ActiveCheckBox");
    left->addWidget(CreateLoggerGroup({mDisplayValuesCheckBox, mT3T4ActiveCheckBox,
                                       mT2F2ActiveCheckBox, CreateStartStopBox()}),
                    1);
    left->addLayout(CreateServiceButtons());
    columns->addLayout(left, 3);
    // The left column and the sensor area share the width in a 3 to 2 ratio.
    columns->addWidget(CreateSensorArea({{"mT1F1GroupBox",
                                          "T1 / F1 intern",
                                          "T1 / F1 internal",
                                          {TemperatureSensor::T1},
                                          {HumiditySensor::F1}},
                                         {"mT2F2GroupBox",
                                          "T2 / F2 extern",
                                          "T2 / F2 external",
                                          {TemperatureSensor::T2},
                                          {HumiditySensor::F2}},
                                         {"mT3T4GroupBox",
                                          "T3 / T4 intern",
                                          "T3 / T4 internal",
                                          {TemperatureSensor::T3, TemperatureSensor::T4},
                                          {}}}),
                       2);
}

QGroupBox* TKVR410Frame::CreateStartStopBox() {
    mStartStopBox = Named(new QGroupBox(QStringLiteral("Start/Stop"), this), "mStartStopBox");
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
    // Start pickers pass true and stop pickers pass false, so KeepStartBeforeStop pulls back the
    // picker the user just changed.
    connect(mStartDate, &QDateEdit::dateChanged, this, [this] { KeepStartBeforeStop(true); });
    connect(mStartTime, &QTimeEdit::timeChanged, this, [this] { KeepStartBeforeStop(true); });
    connect(mStopDate, &QDateEdit::dateChanged, this, [this] { KeepStartBeforeStop(false); });
    connect(mStopTime, &QTimeEdit::timeChanged, this, [this] { KeepStartBeforeStop(false); });
    return mStartStopBox;
}

// A start later than the stop moves to the stop; a stop earlier than the
// start moves to the start.
void TKVR410Frame::KeepStartBeforeStop(bool startChanged) {
    // Example: start 10:00 and stop 09:00 on the same day gives start > stop. A start edit moves
    // start to 09:00, while a stop edit moves stop to 10:00. The setters below emit the same
    // signals and re-enter this method; the nested call either finds start <= stop or copies the
    // same values, so it ends.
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
    TAsciiLoggerFrame::Init(binding);
    for (QTimeEdit* time : {mStartTime, mStopTime})
        time->setDisplayFormat(PickerTimeFormat);
    // Begins from what the page shows and replaces only start, stop and the box visibility before
    // showing the result.
    LoggerSetup setup = CurrentSetup();
    const double now = daytime::Now();
    setup.start = now;
    setup.stop = now + DefaultStopDays;
    setup.startStopVisible = false;
    ShowSetup(setup);
}

// Returns four flags from the settings, in the order of the PageSettings members.
TAsciiLoggerFrame::PageSettings TKVR410Frame::ReadPageSettings() const {
    const cAppSettings& settings = Settings();
    return {settings.OffsetVisible, settings.TCalVisible, settings.HCal2Visible,
            settings.HCalSingleUsesP2};
}

void TKVR410Frame::SetLanguage(int language) {
    TAsciiLoggerFrame::SetLanguage(language);
    mT3T4ActiveCheckBox->setText(
        Pick(language, "ext. NTC's T3 und T4 aktiv", "ext. NTC's T3 and T4 active"));
    mT2F2ActiveCheckBox->setText(Pick(language, "ext. T2 und F2 aktiv", "ext. T2 and F2 active"));
}

std::unique_ptr<ascii::cAsciiSensors> TKVR410Frame::MakeSensors(cSerial& serial) {
    return std::make_unique<kvr410::cKVR410Sensors>(serial, *this);
}

// ---- What operations read and show ----

LoggerSetup TKVR410Frame::CurrentSetup() const {
    LoggerSetup setup = TAsciiLoggerFrame::CurrentSetup();
    setup.ntcActive = mT3T4ActiveCheckBox->isChecked();
    setup.probeActive = mT2F2ActiveCheckBox->isChecked();
    // Uses isHidden, so the flag reflects the box itself even while the page is not shown.
    setup.startStopVisible = !mStartStopBox->isHidden();
    setup.start = DayCount(mStartDate->date(), mStartTime->time());
    setup.stop = DayCount(mStopDate->date(), mStopTime->time());
    return setup;
}

void TKVR410Frame::ShowSetup(const LoggerSetup& setup) {
    TAsciiLoggerFrame::ShowSetup(setup);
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

// After a read-out only the box visibility is applied; the pickers keep their values.
void TKVR410Frame::ShowReadOutSetup(const LoggerSetup& setup) {
    mStartStopBox->setVisible(setup.startStopVisible);
}
