// The KVR410 page (mKVR410Frame, LoggerType 0): the ASCII-family page with
// the channel offset, the display and sensor switches, start and stop
// pickers, the sensor area (T1/F1, T2/F2, T3/T4) and the two service buttons
// behind the key chord. Every button runs its driver operation on the worker
// thread.
#pragma once

#include "loggers/pages/ascii/TAsciiLoggerFrame.h"

class QDateEdit;
class QTimeEdit;

class TKVR410Frame : public TAsciiLoggerFrame {
    Q_OBJECT

public:
    explicit TKVR410Frame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;

    ascii::LoggerSetup CurrentSetup() const override;
    void ShowSetup(const ascii::LoggerSetup& setup) override;

protected:
    PageSettings ReadPageSettings() const override;
    std::unique_ptr<ascii::cAsciiSensors> MakeSensors(cSerial& serial) override;
    void ShowReadOutSetup(const ascii::LoggerSetup& setup) override;

private:
    QGroupBox* CreateStartStopBox();
    void KeepStartBeforeStop(bool startChanged);

    QCheckBox* mT3T4ActiveCheckBox = nullptr;
    QCheckBox* mT2F2ActiveCheckBox = nullptr;
    QGroupBox* mStartStopBox = nullptr;
    QLabel* mStartLabel = nullptr;
    QLabel* mStopLabel = nullptr;
    QDateEdit* mStartDate = nullptr;
    QTimeEdit* mStartTime = nullptr;
    QDateEdit* mStopDate = nullptr;
    QTimeEdit* mStopTime = nullptr;
};
