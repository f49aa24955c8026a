/*
 * Builds the KVR410 sensor box: three group boxes holding four temperature rows (T1 to T4) and two
 * humidity blocks (F1, F2), plus a read-status button. Each sensor's widgets are kept in a
 * TemperatureControls or HumidityControls entry, looked up by the sensor enum value. Buttons
 * become signals that carry the sensor id and point. Desired edits are checked on each change
 * against the actual value, turned red when invalid, and explained through hint. SetVisibility
 * shows or hides the calibration columns and the second humidity point, then reapplies the
 * captions that depend on it.
 */
#include "loggers/pages/kvr410/TKVR410SensorArea.h"
#include "loggers/LoggerMessages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kvr410::HumiditySensor;
using kvr410::TemperatureSensor;

using loggermessages::Pick;

namespace {

// Columns of a sensor group: actual label and edit, desired label and edit,
// button.
enum Column { ActualLabel, Actual, DesiredLabel, Desired, Button };

QPushButton* MakeButton(QWidget* parent, const QString& name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    return button;
}

// A read-only edit starts at "0"; an editable desired edit starts empty.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, bool readOnly) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    edit->setText(readOnly ? QStringLiteral("0") : QString());
    return edit;
}

QLabel* MakeLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TKVR410SensorArea::TKVR410SensorArea(QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("mSensorGroupBox"));
    auto* layout = new QVBoxLayout(this);
    // Each MakeGroup call points grid at the layout of the new group, so the Make calls that
    // follow fill that group; the order of these lines decides where each sensor lands.
    QGridLayout* grid = nullptr;

    mT1F1GroupBox = MakeGroup("mT1F1GroupBox", grid);
    // The array slot equals the enum value (T1 at 0, F1 at 0, and so on), which is the order
    // Temperature and Humidity rely on.
    temperatures_[0] = MakeTemperature(grid, 0, QStringLiteral("T1"), TemperatureSensor::T1);
    // A humidity block uses three rows from its start: the actual value and point 1 in the first
    // row, point 2 in the second, and the clear button in the third.
    humidities_[0] = MakeHumidity(grid, 1, QStringLiteral("F1"), HumiditySensor::F1);
    mT2F2GroupBox = MakeGroup("mT2F2GroupBox", grid);
    temperatures_[1] = MakeTemperature(grid, 0, QStringLiteral("T2"), TemperatureSensor::T2);
    humidities_[1] = MakeHumidity(grid, 1, QStringLiteral("F2"), HumiditySensor::F2);
    mT3T4GroupBox = MakeGroup("mT3T4GroupBox", grid);
    temperatures_[2] = MakeTemperature(grid, 0, QStringLiteral("T3"), TemperatureSensor::T3);
    temperatures_[3] = MakeTemperature(grid, 1, QStringLiteral("T4"), TemperatureSensor::T4);
    for (QGroupBox* group : {mT1F1GroupBox, mT2F2GroupBox, mT3T4GroupBox})
        layout->addWidget(group);

    mReadSensorStatusButton = MakeButton(this, QStringLiteral("mReadSensorStatusButton"));
    // The button's clicked signal is forwarded straight to readStatusRequested.
    connect(mReadSensorStatusButton, &QPushButton::clicked, this,
            &TKVR410SensorArea::readStatusRequested);
    layout->addWidget(mReadSensorStatusButton);
    layout->addStretch();
    // Must run after every control exists, because it touches all of them; through SetLanguage it
    // also sets the first captions.
    SetVisibility(visibility_);
}

QGroupBox* TKVR410SensorArea::MakeGroup(const char* name, QGridLayout*& grid) {
    auto* group = new QGroupBox(this);
    group->setObjectName(QString::fromLatin1(name));
    grid = new QGridLayout(group);
    return group;
}

// Objects are named "m" + sensor + suffix; for example, T1 gives "mT1ActualEdit" and
// "mT1CalButton". The parent is the group that owns the grid.
TKVR410SensorArea::TemperatureControls TKVR410SensorArea::MakeTemperature(QGridLayout* grid,
                                                                          int row,
                                                                          const QString& sensor,
                                                                          TemperatureSensor id) {
    QWidget* group = grid->parentWidget();
    const QString m = QStringLiteral("m") + sensor;
    TemperatureControls c;
    c.actualLabel = MakeLabel(group, m + QStringLiteral("ActualLabel"));
    c.actual = MakeEdit(group, m + QStringLiteral("ActualEdit"), true);
    c.desiredLabel = MakeLabel(group, m + QStringLiteral("DesiredLabel"));
    c.desired = MakeEdit(group, m + QStringLiteral("DesiredEdit"), false);
    c.calibrate = MakeButton(group, m + QStringLiteral("CalButton"));
    grid->addWidget(c.actualLabel, row, ActualLabel);
    grid->addWidget(c.actual, row, Actual);
    grid->addWidget(c.desiredLabel, row, DesiredLabel);
    grid->addWidget(c.desired, row, Desired);
    grid->addWidget(c.calibrate, row, Button);
    // The lambdas capture only the sensor id; the widgets are looked up again when the slot runs.
    connect(c.desired, &QLineEdit::textChanged, this, [this, id] { CheckTemperatureEdit(id); });
    connect(c.calibrate, &QPushButton::clicked, this,
            [this, id] { emit temperatureCalibrationRequested(id); });
    return c;
}

TKVR410SensorArea::HumidityControls TKVR410SensorArea::MakeHumidity(QGridLayout* grid, int row,
                                                                    const QString& sensor,
                                                                    HumiditySensor id) {
    QWidget* group = grid->parentWidget();
    const QString m = QStringLiteral("m") + sensor;
    HumidityControls c;
    c.actualLabel = MakeLabel(group, m + QStringLiteral("ActualLabel"));
    c.actual = MakeEdit(group, m + QStringLiteral("ActualEdit"), true);
    grid->addWidget(c.actualLabel, row, ActualLabel);
    grid->addWidget(c.actual, row, Actual);
    for (int point = 1; point <= 2; ++point) {
        const QString number = QString::number(point);
        // Point 1 or 2 maps to array index 0 or 1.
        const std::size_t i = std::size_t(point - 1);
        c.desiredLabel[i] = MakeLabel(group, m + QStringLiteral("Desired%1Label").arg(number));
        c.desired[i] = MakeEdit(group, m + QStringLiteral("Desired%1Edit").arg(number), false);
        c.calibrate[i] = MakeButton(group, m + QStringLiteral("Cal%1Button").arg(number));
        grid->addWidget(c.desiredLabel[i], row + point - 1, DesiredLabel);
        grid->addWidget(c.desired[i], row + point - 1, Desired);
        grid->addWidget(c.calibrate[i], row + point - 1, Button);
        connect(c.desired[i], &QLineEdit::textChanged, this,
                [this, id, point] { CheckHumidityEdit(id, point); });
        connect(c.calibrate[i], &QPushButton::clicked, this,
                [this, id, point] { emit humidityCalibrationRequested(id, point); });
    }
    // The clear button goes in the button column two rows below the block's first row, under both
    // points.
    c.clear = MakeButton(group, m + QStringLiteral("ClearButton"));
    grid->addWidget(c.clear, row + 2, Button);
    connect(c.clear, &QPushButton::clicked, this, [this, id] { emit humidityResetRequested(id); });
    return c;
}

// Temperature calibration widgets are shown or hidden as a whole. For humidity, only the second
// point and the clear button change; the first point is always shown.
void TKVR410SensorArea::SetVisibility(const Visibility& visibility) {
    visibility_ = visibility;
    for (const TemperatureControls& c : temperatures_) {
        c.desiredLabel->setVisible(visibility.temperatureCalibration);
        c.desired->setVisible(visibility.temperatureCalibration);
        c.calibrate->setVisible(visibility.temperatureCalibration);
    }
    for (const HumidityControls& c : humidities_) {
        c.desiredLabel[1]->setVisible(visibility.secondHumidityPoint);
        c.desired[1]->setVisible(visibility.secondHumidityPoint);
        c.calibrate[1]->setVisible(visibility.secondHumidityPoint);
        c.clear->setVisible(visibility.secondHumidityPoint);
    }
    SetLanguage(language_); // some captions depend on the second point
}

// The loop bounds 4 and 2 match the sizes of temperatures_ and humidities_.
void TKVR410SensorArea::SetLanguage(int language) {
    language_ = language;
    const bool two = visibility_.secondHumidityPoint;
    setTitle(Pick(language, "Sensoreinstellungen", "Sensor settings"));
    mT1F1GroupBox->setTitle(Pick(language, "T1 / F1 intern", "T1 / F1 internal"));
    mT2F2GroupBox->setTitle(Pick(language, "T2 / F2 extern", "T2 / F2 external"));
    mT3T4GroupBox->setTitle(Pick(language, "T3 / T4 intern", "T3 / T4 internal"));
    mReadSensorStatusButton->setText(
        Pick(language, "Status der Sensoren einlesen", "Read sensor status"));
    for (int i = 0; i < 4; ++i) {
        const QString t = QStringLiteral("T%1").arg(i + 1);
        const TemperatureControls& c = temperatures_[std::size_t(i)];
        c.actualLabel->setText(t + Pick(language, " Ist", " actual"));
        c.desiredLabel->setText(t + Pick(language, " Soll", " desired"));
        // Language 0 gets the German text, which puts the sensor name first; any other value gets
        // the English text.
        c.calibrate->setText(language == 0 ? t + QStringLiteral(" kalibrieren")
                                           : QStringLiteral("Calibrate ") + t);
    }
    for (int i = 0; i < 2; ++i) {
        const QString f = QStringLiteral("F%1").arg(i + 1);
        const HumidityControls& c = humidities_[std::size_t(i)];
        c.actualLabel->setText(f + Pick(language, " Ist", " actual"));
        // Example: with two points shown, the F1 label reads "F1 Soll (P1)" and its button "F1
        // einstellen". With one point, the label reads "F1 Soll" and the button "F1 (P1)
        // einstellen".
        c.desiredLabel[0]->setText(f + Pick(language, " Soll", " desired") +
                                   (two ? QStringLiteral(" (P1)") : QString()));
        c.desiredLabel[1]->setText(f + Pick(language, " Soll (P2)", " desired (P2)"));
        // The single point's button names the point; with two points shown
        // the first button does not.
        const QString point1 = two ? QString() : QStringLiteral(" (P1)");
        c.calibrate[0]->setText(language == 0 ? f + point1 + QStringLiteral(" einstellen")
                                              : QStringLiteral("Calibrate ") + f + point1);
        c.calibrate[1]->setText(language == 0
                                    ? f + QStringLiteral(" (P2) einstellen")
                                    : QStringLiteral("Calibrate ") + f + QStringLiteral(" (P2)"));
        c.clear->setText(language == 0 ? f + QStringLiteral(" löschen")
                                       : QStringLiteral("Reset ") + f);
    }
}

// Only readings that are present overwrite an edit; a missing reading leaves the previous text in
// place.
void TKVR410SensorArea::ShowReadings(const kvr410::SensorReadings& readings) {
    const auto show = [](QLineEdit* edit, const std::optional<double>& value) {
        if (value)
            edit->setText(kvr410::ReadingText(*value));
    };
    show(temperatures_[0].actual, readings.t1);
    show(temperatures_[1].actual, readings.t2);
    show(temperatures_[2].actual, readings.t3);
    show(temperatures_[3].actual, readings.t4);
    show(humidities_[0].actual, readings.f1);
    show(humidities_[1].actual, readings.f2);
}

// Indexes by the enum value, so T1 to T4 must be 0 to 3 in the order the constructor fills the
// array.
const TKVR410SensorArea::TemperatureControls&
TKVR410SensorArea::Temperature(TemperatureSensor sensor) const {
    return temperatures_[std::size_t(sensor)];
}

const TKVR410SensorArea::HumidityControls&
TKVR410SensorArea::Humidity(HumiditySensor sensor) const {
    return humidities_[std::size_t(sensor)];
}

// The desired text is judged together with the current actual text, so the same entry can become
// invalid after new readings arrive.
std::optional<double> TKVR410SensorArea::DesiredTemperature(TemperatureSensor sensor) const {
    const TemperatureControls& c = Temperature(sensor);
    return kvr410::ValidDesiredTemperature(c.desired->text(), c.actual->text());
}

std::optional<double> TKVR410SensorArea::DesiredHumidity(HumiditySensor sensor, int point) const {
    const HumidityControls& c = Humidity(sensor);
    // Only points 1 and 2 map to existing array slots.
    return kvr410::ValidDesiredHumidity(c.desired[std::size_t(point - 1)]->text(),
                                        c.actual->text());
}

// Only the text colour changes; the entered value stays as typed.
void TKVR410SensorArea::MarkValid(QLineEdit* edit, bool valid) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, valid ? QColor(Qt::black) : QColor(Qt::red));
    edit->setPalette(palette);
}

void TKVR410SensorArea::CheckTemperatureEdit(TemperatureSensor sensor) {
    const bool valid = DesiredTemperature(sensor).has_value();
    MarkValid(Temperature(sensor).desired, valid);
    // A valid entry emits an empty hint, which replaces any earlier warning.
    emit hint(valid ? QString()
                    : Pick(language_, "Gültige Werte dürfen nur +-12.7°C vom aktuellen abweichen",
                           "Allowed values may only vary by +-12.7°C from actual value"));
}

// Checks only the edited point and marks only that point's edit.
void TKVR410SensorArea::CheckHumidityEdit(HumiditySensor sensor, int point) {
    const bool valid = DesiredHumidity(sensor, point).has_value();
    MarkValid(Humidity(sensor).desired[std::size_t(point - 1)], valid);
    emit hint(valid ? QString()
                    : Pick(language_, "Gültige Werte liegen im Bereich [0..100] %rH",
                           "Allowed values are in the range [0..100] %rH"));
}
