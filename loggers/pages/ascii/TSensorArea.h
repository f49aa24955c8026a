// The sensor area of the ASCII-family pages (mSensorGroupBox): groups of
// sensors, each showing its current readings, the desired values with their
// check, and the calibrate and reset buttons, shown according to the page's
// calibration settings. Which groups and sensors there are is the page's
// layout (the KVR410: T1/F1, T2/F2, T3/T4; the KVR420: T1/F1 and T2). The
// page runs the operations the buttons ask for.
#pragma once

#include "loggers/ascii/cAsciiSensors.h"

#include <QGroupBox>

#include <array>
#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class TSensorArea : public QGroupBox {
    Q_OBJECT

public:
    using TemperatureSensor = ascii::TemperatureSensor;
    using HumiditySensor = ascii::HumiditySensor;

    // One group box of sensors, temperatures first.
    struct Group {
        const char* name; // "mT1F1GroupBox"
        const char* german;
        const char* english;
        std::vector<TemperatureSensor> temperatures;
        std::vector<HumiditySensor> humidities;
    };

    // What the calibration settings show.
    struct Visibility {
        bool temperatureCalibration = false; // TCalVisible
        bool secondHumidityPoint = false;    // HCal2Visible
    };

    TSensorArea(const std::vector<Group>& layout, QWidget* parent = nullptr);

    void SetVisibility(const Visibility& visibility);
    void SetLanguage(int language);
    // Shows readings; a sensor without a value keeps its edit.
    void ShowReadings(const ascii::SensorReadings& readings);
    // What the actual edits show now (those that hold a number).
    ascii::SensorReadings ShownReadings() const;

    // The desired value of a sensor when it passes the check, else nullopt.
    std::optional<double> DesiredTemperature(TemperatureSensor sensor) const;
    std::optional<double> DesiredHumidity(HumiditySensor sensor, int point) const;

    QPushButton* ReadStatusButton() const { return mReadSensorStatusButton; }

signals:
    void readStatusRequested();
    void temperatureCalibrationRequested(ascii::TemperatureSensor sensor);
    void humidityCalibrationRequested(ascii::HumiditySensor sensor, int point);
    void humidityResetRequested(ascii::HumiditySensor sensor);
    // The hint the status bar shows after a desired value was edited.
    void hint(const QString& text);

private:
    struct TemperatureControls {
        QLabel* actualLabel = nullptr;
        QLineEdit* actual = nullptr;
        QLabel* desiredLabel = nullptr;
        QLineEdit* desired = nullptr;
        QPushButton* calibrate = nullptr;
    };
    struct HumidityControls {
        QLabel* actualLabel = nullptr;
        QLineEdit* actual = nullptr;
        std::array<QLabel*, 2> desiredLabel{};
        std::array<QLineEdit*, 2> desired{};
        QPushButton* clear = nullptr;
        std::array<QPushButton*, 2> calibrate{};
    };
    struct GroupControls {
        QGroupBox* box;
        const char* german;
        const char* english;
    };

    QGroupBox* MakeGroup(const char* name, QGridLayout*& grid);
    TemperatureControls MakeTemperature(QGridLayout* grid, int row, TemperatureSensor id);
    HumidityControls MakeHumidity(QGridLayout* grid, int row, HumiditySensor id);
    void CheckTemperatureEdit(TemperatureSensor sensor);
    void CheckHumidityEdit(HumiditySensor sensor, int point);
    static void MarkValid(QLineEdit* edit, bool valid);
    const TemperatureControls& Temperature(TemperatureSensor sensor) const;
    const HumidityControls& Humidity(HumiditySensor sensor) const;

    std::vector<GroupControls> groups_;
    QPushButton* mReadSensorStatusButton = nullptr;
    // By sensor; the layout's sensors only (the others stay empty).
    std::array<TemperatureControls, 4> temperatures_{}; // T1, T2, T3, T4
    std::array<HumidityControls, 2> humidities_{};      // F1, F2
    Visibility visibility_;
    int language_ = 0;
};
