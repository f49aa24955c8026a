// The KVR410 page (mKVR410Frame, LoggerType 0): port, read-out with the
// channel offset, the logger settings with status and set-up, start and stop
// pickers, the sensor area and the two service buttons behind the key chord.
// Every button runs its driver operation on the worker thread.
#pragma once

#include "loggers/kvr410/cKVR410Driver.h"
#include "loggers/kvr410/cKVR410Sensors.h"
#include "loggers/pages/TLoggerFrame.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class TKVR410SensorArea;
class TPortComboBox;

class TKVR410Frame : public TLoggerFrame {
    Q_OBJECT

public:
    explicit TKVR410Frame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    bool ReadData() override;

    // Button handlers.
    void mReadLoggerStatusButtonClick();
    void mSetLoggerButtonClick();
    void mReadLoggerDatasButtonClick();
    void mResetLoggerButtonClick();
    void mTestLCDButtonClick();
    void mReadSensorStatusButtonClick();

    // The controls as the set-up sends them and the status shows them.
    kvr410::LoggerSetup CurrentSetup() const;
    void ShowSetup(const kvr410::LoggerSetup& setup);

protected:
    void ServiceChord(int letter) override;

private:
    void CreateControls();
    QWidget* CreatePortRow();
    QGroupBox* CreateLoggerGroup();
    QGroupBox* CreateStartStopBox();
    kvr410::Job CurrentJob() const;
    void KeepStartBeforeStop(bool startChanged);
    void RunStatusOperation(bool setUp);
    void CalibrateTemperature(kvr410::TemperatureSensor sensor);
    void CalibrateHumidity(kvr410::HumiditySensor sensor, int point);
    void ResetHumidity(kvr410::HumiditySensor sensor);
    void RunSensorOperation(
        std::function<bool(kvr410::cKVR410Sensors&, const kvr410::Job&, kvr410::SensorReadings&)>
            operation);

    QLabel* mCommPortLabel = nullptr;
    TPortComboBox* mCommPortComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QLabel* mOffsetLabel = nullptr;
    QComboBox* mOffsetComboBox = nullptr;
    QGroupBox* mLoggerGroupBox = nullptr;
    QLabel* mIntervalLabel = nullptr;
    QComboBox* mIntervalComboBox = nullptr;
    QComboBox* mIntervalUnitsComboBox = nullptr;
    QCheckBox* mDisplayValuesCheckBox = nullptr;
    QCheckBox* mT3T4ActiveCheckBox = nullptr;
    QCheckBox* mT2F2ActiveCheckBox = nullptr;
    QPushButton* mSetLoggerButton = nullptr;
    QPushButton* mReadLoggerStatusButton = nullptr;
    QGroupBox* mStartStopBox = nullptr;
    QLabel* mStartLabel = nullptr;
    QLabel* mStopLabel = nullptr;
    QDateEdit* mStartDate = nullptr;
    QTimeEdit* mStartTime = nullptr;
    QDateEdit* mStopDate = nullptr;
    QTimeEdit* mStopTime = nullptr;
    TKVR410SensorArea* mSensorGroupBox = nullptr;
    QPushButton* mResetLoggerButton = nullptr;
    QPushButton* mTestLCDButton = nullptr;
};
