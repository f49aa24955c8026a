/*
 * Builds the sensor area's group boxes from a layout and keeps each sensor's controls in arrays
 * indexed by sensor number, so sensors not in the layout keep null pointers; every later method
 * tests the actual edit for null before touching them. Calibrate and reset clicks become signals
 * that carry the sensor and point, and the page runs the operation. Each edit of a desired value
 * re-runs DesiredTemperature or DesiredHumidity, colours the edit and emits a hint. The
 * constructor ends with SetVisibility, which calls SetLanguage, so the captions and hidden
 * controls are set from the start.
 */
#include "loggers/pages/ascii/TSensorArea.h"
#include "loggers/LoggerMessages.h"

#include "common/NumberFormat.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using ascii::HumiditySensor;
using ascii::TemperatureSensor;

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

// Read-only actual edits start at "0" so ShownReadings gets a number before any status is read;
// editable desired edits start empty.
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

// The enum value is an index from 0, so TemperatureSensor 0 gives "T1"; the same name is used in
// object names and captions.
QString NameOf(TemperatureSensor sensor) {
    return QStringLiteral("T%1").arg(int(sensor) + 1);
}

QString NameOf(HumiditySensor sensor) {
    return QStringLiteral("F%1").arg(int(sensor) + 1);
}

} // namespace

// The group names and captions are copied as pointers, not strings, so the strings in the layout
// must outlive the area.
TSensorArea::TSensorArea(const std::vector<Group>& layout, QWidget* parent) : QGroupBox(parent) {
    setObjectName(QStringLiteral("mSensorGroupBox"));
    auto* column = new QVBoxLayout(this);
    for (const Group& group : layout) {
        QGridLayout* grid = nullptr;
        QGroupBox* box = MakeGroup(group.name, grid);
        int row = 0;
        // Each temperature sensor takes one grid row, and the humidity sensors follow them in the
        // same grid.
        for (TemperatureSensor sensor : group.temperatures)
            temperatures_[std::size_t(sensor)] = MakeTemperature(grid, row++, sensor);
        for (HumiditySensor sensor : group.humidities) {
            // In a group with T1 and F1, T1 uses row 0 and F1 uses rows 1 to 3. A sensor listed
            // twice in the layout overwrites its earlier entry in the array.
            humidities_[std::size_t(sensor)] = MakeHumidity(grid, row, sensor);
            row += 3; // two points and the reset
        }
        groups_.push_back({box, group.german, group.english});
        column->addWidget(box);
    }
    mReadSensorStatusButton = MakeButton(this, QStringLiteral("mReadSensorStatusButton"));
    connect(mReadSensorStatusButton, &QPushButton::clicked, this,
            &TSensorArea::readStatusRequested);
    column->addWidget(mReadSensorStatusButton);
    column->addStretch();
    // The default visibility hides the temperature calibration controls and the second humidity
    // point until the page passes its settings.
    SetVisibility(visibility_);
}

QGroupBox* TSensorArea::MakeGroup(const char* name, QGridLayout*& grid) {
    auto* group = new QGroupBox(this);
    group->setObjectName(QString::fromLatin1(name));
    grid = new QGridLayout(group);
    return group;
}

TSensorArea::TemperatureControls TSensorArea::MakeTemperature(QGridLayout* grid, int row,
                                                              TemperatureSensor id) {
    // The controls are parented to the group box that owns this grid, not to the area itself.
    QWidget* group = grid->parentWidget();
    const QString m = QStringLiteral("m") + NameOf(id);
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
    // Every keystroke re-checks the value, so the colour and the hint follow the text as it is
    // typed.
    connect(c.desired, &QLineEdit::textChanged, this, [this, id] { CheckTemperatureEdit(id); });
    connect(c.calibrate, &QPushButton::clicked, this,
            [this, id] { emit temperatureCalibrationRequested(id); });
    return c;
}

TSensorArea::HumidityControls TSensorArea::MakeHumidity(QGridLayout* grid, int row,
                                                        HumiditySensor id) {
    QWidget* group = grid->parentWidget();
    const QString m = QStringLiteral("m") + NameOf(id);
    HumidityControls c;
    c.actualLabel = MakeLabel(group, m + QStringLiteral("ActualLabel"));
    c.actual = MakeEdit(group, m + QStringLiteral("ActualEdit"), true);
    grid->addWidget(c.actualLabel, row, ActualLabel);
    grid->addWidget(c.actual, row, Actual);
    // Point 1 goes to index 0 on the sensor's first row and point 2 to index 1 on the next row;
    // the actual edit sits only on the first row.
    for (int point = 1; point <= 2; ++point) {
        const QString number = QString::number(point);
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
    c.clear = MakeButton(group, m + QStringLiteral("ClearButton"));
    // The reset button takes the third row, in the button column only.
    grid->addWidget(c.clear, row + 2, Button);
    connect(c.clear, &QPushButton::clicked, this, [this, id] { emit humidityResetRequested(id); });
    return c;
}

// Only the temperature calibration controls and the humidity point-2 row and reset can be hidden;
// the actual edits and point 1 always stay visible.
void TSensorArea::SetVisibility(const Visibility& visibility) {
    visibility_ = visibility;
    for (const TemperatureControls& c : temperatures_) {
        if (!c.actual)
            continue;
        c.desiredLabel->setVisible(visibility.temperatureCalibration);
        c.desired->setVisible(visibility.temperatureCalibration);
        c.calibrate->setVisible(visibility.temperatureCalibration);
    }
    for (const HumidityControls& c : humidities_) {
        if (!c.actual)
            continue;
        c.desiredLabel[1]->setVisible(visibility.secondHumidityPoint);
        c.desired[1]->setVisible(visibility.secondHumidityPoint);
        c.calibrate[1]->setVisible(visibility.secondHumidityPoint);
        c.clear->setVisible(visibility.secondHumidityPoint);
    }
    SetLanguage(language_); // some captions depend on the second point
}

void TSensorArea::SetLanguage(int language) {
    language_ = language;
    // Read from the stored visibility, which is why SetVisibility has to re-run this method.
    const bool two = visibility_.secondHumidityPoint;
    setTitle(Pick(language, "Sensoreinstellungen", "Sensor settings"));
    for (const GroupControls& group : groups_)
        group.box->setTitle(Pick(language, group.german, group.english));
    mReadSensorStatusButton->setText(
        Pick(language, "Status der Sensoren einlesen", "Read sensor status"));
    for (std::size_t i = 0; i < temperatures_.size(); ++i) {
        const TemperatureControls& c = temperatures_[i];
        if (!c.actual)
            continue;
        const QString t = NameOf(TemperatureSensor(i));
        c.actualLabel->setText(t + Pick(language, " Ist", " actual"));
        c.desiredLabel->setText(t + Pick(language, " Soll", " desired"));
        // Language 0 puts the sensor name before the verb; any other value puts it after.
        c.calibrate->setText(language == 0 ? t + QStringLiteral(" kalibrieren")
                                           : QStringLiteral("Calibrate ") + t);
    }
    for (std::size_t i = 0; i < humidities_.size(); ++i) {
        const HumidityControls& c = humidities_[i];
        if (!c.actual)
            continue;
        const QString f = NameOf(HumiditySensor(i));
        c.actualLabel->setText(f + Pick(language, " Ist", " actual"));
        // With two points shown the captions read "F1 desired (P1)" and "Calibrate F1"; with one
        // they read "F1 desired" and "Calibrate F1 (P1)".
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

void TSensorArea::ShowReadings(const ascii::SensorReadings& readings) {
    // A reading is written only when the sensor has an edit and a value, so missing values leave
    // the old text in place.
    const auto show = [](QLineEdit* edit, const std::optional<double>& value) {
        if (edit && value)
            edit->setText(ascii::ReadingText(*value));
    };
    // Fixed mapping: t1 to t4 go to temperature indices 0 to 3, and f1 and f2 go to humidity
    // indices 0 and 1.
    show(temperatures_[0].actual, readings.t1);
    show(temperatures_[1].actual, readings.t2);
    show(temperatures_[2].actual, readings.t3);
    show(temperatures_[3].actual, readings.t4);
    show(humidities_[0].actual, readings.f1);
    show(humidities_[1].actual, readings.f2);
}

ascii::SensorReadings TSensorArea::ShownReadings() const {
    // The text is trimmed and parsed with DecimalSeparator(); a sensor with no edit gives nullopt
    // without parsing.
    const auto shown = [](QLineEdit* edit) -> std::optional<double> {
        return edit ? ParseNumber(edit->text().trimmed(), DecimalSeparator()) : std::nullopt;
    };
    ascii::SensorReadings readings;
    readings.t1 = shown(temperatures_[0].actual);
    readings.t2 = shown(temperatures_[1].actual);
    readings.t3 = shown(temperatures_[2].actual);
    readings.t4 = shown(temperatures_[3].actual);
    readings.f1 = shown(humidities_[0].actual);
    readings.f2 = shown(humidities_[1].actual);
    return readings;
}

// The index is not checked, so the sensor value must lie in 0..3 (and in 0..1 for Humidity).
const TSensorArea::TemperatureControls& TSensorArea::Temperature(TemperatureSensor sensor) const {
    return temperatures_[std::size_t(sensor)];
}

const TSensorArea::HumidityControls& TSensorArea::Humidity(HumiditySensor sensor) const {
    return humidities_[std::size_t(sensor)];
}

// A sensor missing from the layout gives nullopt before any text is read, so its button can never
// calibrate.
std::optional<double> TSensorArea::DesiredTemperature(TemperatureSensor sensor) const {
    const TemperatureControls& c = Temperature(sensor);
    if (!c.actual)
        return std::nullopt;
    return ascii::ValidDesiredTemperature(c.desired->text(), c.actual->text());
}

std::optional<double> TSensorArea::DesiredHumidity(HumiditySensor sensor, int point) const {
    const HumidityControls& c = Humidity(sensor);
    if (!c.actual)
        return std::nullopt;
    // The point must be 1 or 2, since it indexes the two-entry array without a check.
    return ascii::ValidDesiredHumidity(c.desired[std::size_t(point - 1)]->text(), c.actual->text());
}

// Changes a copy of the edit's palette, setting the text to black when valid and red when not.
void TSensorArea::MarkValid(QLineEdit* edit, bool valid) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, valid ? QColor(Qt::black) : QColor(Qt::red));
    edit->setPalette(palette);
}

void TSensorArea::CheckTemperatureEdit(TemperatureSensor sensor) {
    const bool valid = DesiredTemperature(sensor).has_value();
    MarkValid(Temperature(sensor).desired, valid);
    // An empty hint when the value is valid clears the status bar's earlier message.
    emit hint(valid ? QString()
                    : Pick(language_, "Gültige Werte dürfen nur +-12.7°C vom aktuellen abweichen",
                           "Allowed values may only vary by +-12.7°C from actual value"));
}

void TSensorArea::CheckHumidityEdit(HumiditySensor sensor, int point) {
    const bool valid = DesiredHumidity(sensor, point).has_value();
    MarkValid(Humidity(sensor).desired[std::size_t(point - 1)], valid);
    emit hint(valid ? QString()
                    : Pick(language_, "Gültige Werte liegen im Bereich [0..100] %rH",
                           "Allowed values are in the range [0..100] %rH"));
}
