// The Duzaz page (mDuzazFrame, LoggerType 4): port and read-out, the logger
// group with memo, set-up and status, and the current values with read,
// continuous reading every 10 s and the calibration box (hidden and shown by
// the key chord) whose edits are checked as numbers. Every operation runs on
// the worker thread; a timed read is skipped while another one runs. The
// main window's Read data command does not start the read-out.
#pragma once

#include "loggers/duzaz/cDuzazDriver.h"
#include "loggers/pages/TLoggerFrame.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TPortComboBox;
class cSerial;

class TDuzazFrame : public TLoggerFrame {
    Q_OBJECT

public:
    explicit TDuzazFrame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    bool ReadData() override { return false; }

    void mReadLoggerDatasButtonClick();
    void mSetLoggerButtonClick();
    void mReadLoggerStatusButtonClick();
    void mReadActualButtonClick();
    // The timer's tick: a read of the values unless an operation runs.
    void mTimerTimer();

protected:
    void ServiceChord(int letter) override;

private:
    QWidget* CreatePortRow();
    QGroupBox* CreateLoggerGroup();
    QGroupBox* CreateValueGroup();
    QGroupBox* CreateCalibrationBox();
    void CheckCalibrationEdit(QLineEdit* edit);
    duzaz::Job CurrentJob() const;

    QLabel* mCommPortLabel = nullptr;
    TPortComboBox* mCommPortComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QGroupBox* mLoggerGroupBox = nullptr;
    QPushButton* mSetLoggerButton = nullptr;
    QPushButton* mReadLoggerStatusButton = nullptr;
    QGroupBox* mValueGroupBox = nullptr;
    std::array<QLabel*, 4> mChannelLabels{};   // Label1 .. Label4
    std::array<QLineEdit*, 4> mChannelEdits{}; // mChannelEdit1 ..
    QPushButton* mReadActualButton = nullptr;
    QCheckBox* mContinuousCheck = nullptr;
    QGroupBox* mCalBox = nullptr;
    std::array<QLineEdit*, 4> mCalEdits{};     // mCalEdit1 ..
    std::array<QPushButton*, 4> mCalButtons{}; // mCalButton1 ..
    QTimer* mTimer = nullptr;
};
