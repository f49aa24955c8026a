// The Thermo page (mThermoFrame, LoggerType 5): port and read-out, the
// logger settings with interval, optional start and end time, status and
// set-up, and the sensor area with live readings (once or every 2 s) and the
// offset calibration behind the key chord. Every button runs its driver
// operation on the worker thread; the live-reading timer is stopped around
// every other operation and restored afterwards.
#pragma once

#include "loggers/pages/TLoggerFrame.h"
#include "loggers/thermo/cThermoDriver.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TPortComboBox;
class TThermoSensorArea;

class TThermoFrame : public TLoggerFrame {
    Q_OBJECT

public:
    explicit TThermoFrame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    bool ReadData() override;

    // Handlers.
    void mReadLoggerStatusButtonClick();
    void mSetLoggerButtonClick();
    void mReadLoggerDatasButtonClick();
    void mReadSensorStatusButtonClick();
    void mContTimerTimer();
    void CalibrateChannel(int channel);
    void mClearCalButtonClick();

    QTimer* ContTimer() const { return mContTimer; }

protected:
    void ServiceChord(int letter) override;

private:
    void CreateControls();
    QWidget* CreatePortRow();
    QGroupBox* CreateLoggerGroup();
    thermo::Job CurrentJob() const;
    thermo::LoggerSetup CurrentSetup() const;
    void ShowStatus(const thermo::LoggerStatus& status);
    void MarkTimeEdit(QLineEdit* edit);
    std::optional<double> TimeOf(const QLineEdit* edit) const;
    QString TimeText(double dayCount) const;
    // Runs an operation with the live-reading timer stopped; the timer runs
    // again afterwards when it ran before.
    bool RunPausingTimer(std::function<void()> work, std::function<void()> done,
                         bool readOut = false);
    void RunLive(std::function<bool(thermo::cThermoDriver&, thermo::LiveState&)> operation);

    QLabel* mCommPortLabel = nullptr;
    TPortComboBox* mCommPortComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QGroupBox* mLoggerGroupBox = nullptr;
    QLabel* mIntervalLabel = nullptr;
    QComboBox* mIntervalComboBox = nullptr;
    QComboBox* mIntervalUnitsComboBox = nullptr;
    QCheckBox* mSECheckBox = nullptr;
    QLineEdit* mStartEdit = nullptr;
    QLineEdit* mEndEdit = nullptr;
    QPushButton* mSetLoggerButton = nullptr;
    QPushButton* mReadLoggerStatusButton = nullptr;
    TThermoSensorArea* mSensorGroupBox = nullptr;
    QTimer* mContTimer = nullptr;
    thermo::LiveState live_;
};
