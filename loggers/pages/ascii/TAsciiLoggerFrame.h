// What the pages of the ASCII-family loggers (KVR410, KVR420, HGX57S) share:
// the port row with Read data and the channel offset, the logger group with
// interval, memo, status and set-up, the two service buttons, the sensor
// area, and the operations their buttons run on the worker thread through
// the family's driver. A family's page builds its controls from these pieces
// and adds its own.
#pragma once

#include "loggers/ascii/cAsciiLoggerDriver.h"
#include "loggers/ascii/cAsciiSensors.h"
#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/ascii/TSensorArea.h"

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class TPortComboBox;
class cSerial;

class TAsciiLoggerFrame : public TLoggerFrame {
    Q_OBJECT

public:
    // The port box, the offset list and the calibration controls by the
    // settings, interval "10" in minutes.
    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    // Runs the read-out.
    bool ReadData() override;

    // Button handlers.
    void mReadLoggerStatusButtonClick();
    void mSetLoggerButtonClick();
    void mReadLoggerDatasButtonClick();
    void mResetLoggerButtonClick();
    void mTestLCDButtonClick();
    void mReadSensorStatusButtonClick();

    // The controls as the set-up sends them and the status shows them.
    virtual ascii::LoggerSetup CurrentSetup() const;
    virtual void ShowSetup(const ascii::LoggerSetup& setup);

protected:
    // The page's calibration and offset settings (its own section).
    struct PageSettings {
        bool offsetVisible = false;
        bool temperatureCalibration = false;
        bool secondHumidityPoint = false;
        bool singleUsesSecondPoint = false;
    };

    TAsciiLoggerFrame(const ascii::FamilyTable& family, int loggerType, QWidget* parent);

    // Building blocks, called by the family page's constructor.
    // The port box, Read data and, with channelsPerBlock > 0, the offset list.
    QWidget* CreatePortRow(int channelsPerBlock);
    // The logger group: interval and units, then `switches` (check boxes and
    // boxes of the family, in order), the memo, status and set-up buttons.
    QGroupBox* CreateLoggerGroup(const std::vector<QWidget*>& switches);
    // A check box of the logger group.
    QCheckBox* CreateSwitch(const char* name);
    // "Reset Logger" and "Test LCD", hidden until the key chord.
    QHBoxLayout* CreateServiceButtons();
    TSensorArea* CreateSensorArea(const std::vector<TSensorArea::Group>& layout);

    // The key chord shows and hides the service buttons.
    void ServiceChord(int letter) override;
    ascii::Job CurrentJob() const;

    virtual PageSettings ReadPageSettings() const = 0;
    // The family's sensor operations; nullptr for a page without sensors.
    virtual std::unique_ptr<ascii::cAsciiSensors> MakeSensors(cSerial& serial) {
        (void)serial;
        return nullptr;
    }
    // What a read-out changed besides the rows (the KVR410's start/stop box).
    virtual void ShowReadOutSetup(const ascii::LoggerSetup& setup) { (void)setup; }
    // Whether the read-out shows the hourglass on the view pages.
    bool readOutHourglass_ = true;

    QLabel* mCommPortLabel = nullptr;
    TPortComboBox* mCommPortComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QLabel* mOffsetLabel = nullptr;
    QComboBox* mOffsetComboBox = nullptr;
    QGroupBox* mLoggerGroupBox = nullptr;
    QLabel* mIntervalLabel = nullptr;
    QComboBox* mIntervalComboBox = nullptr;
    QComboBox* mIntervalUnitsComboBox = nullptr;
    QCheckBox* mDisplayValuesCheckBox = nullptr; // pages with a display word
    QPushButton* mSetLoggerButton = nullptr;
    QPushButton* mReadLoggerStatusButton = nullptr;
    QPushButton* mResetLoggerButton = nullptr;
    QPushButton* mTestLCDButton = nullptr;
    TSensorArea* mSensorGroupBox = nullptr;

private:
    using SensorOperation =
        std::function<bool(ascii::cAsciiSensors&, const ascii::Job&, ascii::SensorReadings&)>;

    void RunStatusOperation(bool setUp);
    void RunSensorOperation(SensorOperation operation);
    void CalibrateTemperature(ascii::TemperatureSensor sensor);
    void CalibrateHumidity(ascii::HumiditySensor sensor, int point);
    void ResetHumidity(ascii::HumiditySensor sensor);
    void RunService(bool reset);

    const ascii::FamilyTable& table_;
};
