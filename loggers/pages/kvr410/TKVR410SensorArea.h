// The sensor area of the KVR410 page (mSensorGroupBox): the current readings
// of T1..T4, F1 and F2, the desired values with their check, and the
// calibrate and reset buttons, shown according to the page's calibration
// settings. The page runs the operations the buttons ask for.
#pragma once

#include "loggers/kvr410/cKVR410Sensors.h"

#include <QGroupBox>

#include <array>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class TKVR410SensorArea : public QGroupBox {
    Q_OBJECT

public:
    // What the calibration settings show.
    struct Visibility {
        bool temperatureCalibration = false; // TCalVisible
        bool secondHumidityPoint = false;    // HCal2Visible
    };

    explicit TKVR410SensorArea(QWidget* parent = nullptr);

    void SetVisibility(const Visibility& visibility);
    void SetLanguage(int language);
    // Shows readings; a sensor without a value keeps its edit.
    void ShowReadings(const kvr410::SensorReadings& readings);

    // The desired value of a sensor when it passes the check, else nullopt.
    std::optional<double> DesiredTemperature(kvr410::TemperatureSensor sensor) const;
    std::optional<double> DesiredHumidity(kvr410::HumiditySensor sensor, int point) const;

    QPushButton* ReadStatusButton() const { return mReadSensorStatusButton; }

signals:
    void readStatusRequested();
    void temperatureCalibrationRequested(kvr410::TemperatureSensor sensor);
    void humidityCalibrationRequested(kvr410::HumiditySensor sensor, int point);
    void humidityResetRequested(kvr410::HumiditySensor sensor);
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

    QGroupBox* MakeGroup(const char* name, QGridLayout*& grid);
    TemperatureControls MakeTemperature(QGridLayout* grid, int row, const QString& sensor,
                                        kvr410::TemperatureSensor id);
    HumidityControls MakeHumidity(QGridLayout* grid, int row, const QString& sensor,
                                  kvr410::HumiditySensor id);
    void CheckTemperatureEdit(kvr410::TemperatureSensor sensor);
    void CheckHumidityEdit(kvr410::HumiditySensor sensor, int point);
    static void MarkValid(QLineEdit* edit, bool valid);
    const TemperatureControls& Temperature(kvr410::TemperatureSensor sensor) const;
    const HumidityControls& Humidity(kvr410::HumiditySensor sensor) const;

    QGroupBox* mT1F1GroupBox = nullptr;
    QGroupBox* mT2F2GroupBox = nullptr;
    QGroupBox* mT3T4GroupBox = nullptr;
    QPushButton* mReadSensorStatusButton = nullptr;
    std::array<TemperatureControls, 4> temperatures_{}; // T1, T2, T3, T4
    std::array<HumidityControls, 2> humidities_{};      // F1, F2
    Visibility visibility_;
    int language_ = 0;
};
