// The VX page (mVXFrame, LoggerType 8): the VX thermocouple loggers that
// appear as drives labelled VXRT7X or VXRT7M. Every 5 seconds the wake timer
// looks for them; the settings tab shows a logger's status and sets it up,
// starts, stops and erases it; the read-out appends its recording with the
// calibration applied; the calibration tab edits, reads, writes and keeps
// the per-channel calibration and shows live readings. Every device
// operation runs on the worker thread; the wake timer skips while one runs.
#pragma once

#include "loggers/pages/TLoggerFrame.h"
#include "loggers/vx/VxDrives.h"
#include "loggers/vx/VxSetup.h"
#include "loggers/vx/cVXDriver.h"
#include "loggers/vx/cVxCurves.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QTimer;
class TVXCalibrationSheet;
class VxComm;

class TVXFrame : public TLoggerFrame {
    Q_OBJECT

public:
    static constexpr int WakeIntervalMs = 5000;

    explicit TVXFrame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    bool ReadData() override;

    // Handlers, named after their controls.
    void mWakeTimerTimer();
    void mReadLoggerDatasButtonClick();
    void mReadStatusLoggerButtonClick();
    void mSetStartLoggerButtonClick();
    void mStopLoggerButtonClick();
    void mClearButtonClick();
    void mReadActualButtonClick();
    void mReadCalSettingsButtonClick();
    void mWriteCalSettingsButtonClick();
    void mSECheckBoxClick();
    void mAutoCheckBoxClick(bool ticked);

    // The set-up the controls describe, and a status shown in them.
    vx::LoggerSetup CurrentSetup() const;
    void ShowStatus(const vx::StatusView& status);

    TVXCalibrationSheet* CalibrationSheet() const { return mCalSheet; }
    const vx::cVxCurves& LiveCurves() const { return liveCurves_; }

private:
    QWidget* CreateDeviceRow();
    QWidget* CreateLoggerSheet();
    QGroupBox* CreateChannelSetup();
    void ConnectCalibrationSheet();
    vx::Job CurrentJob() const;
    const vx::VxDrive* SelectedDrive() const;
    void ApplyVariant();
    void SetVariantCaptions();
    void ShowPickers(bool timed, double start, double end);
    void BuildLiveCurves();
    void ShowLive(const vx::LiveReadings& live);
    void SetGridsEnabled(bool enabled);
    // Runs a driver operation; `done` gets its result on the UI thread.
    template <typename Result>
    void RunDriver(std::function<Result(vx::cVXDriver&, const vx::Job&)> work,
                   std::function<void(const Result&)> done, bool readOut = false);
    void ShowCommandOutcome(const vx::CommandOutcome& outcome);

    std::vector<vx::VxDrive> drives_;
    vx::Variant variant_ = vx::Variant::VXRT7X;
    vx::cVxCurves liveCurves_;

    QLabel* mDeviceLabel = nullptr;
    QComboBox* mDeviceComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QTabWidget* mVXPageControl = nullptr;
    QWidget* mLoggerSheet = nullptr;
    TVXCalibrationSheet* mCalSheet = nullptr;
    QLabel* mIntervalLabel = nullptr;
    QComboBox* mIntervalComboBox = nullptr;
    QLabel* mModeLabel = nullptr;
    QComboBox* mModeComboBox = nullptr;
    QLabel* mNameLabel = nullptr;
    QLineEdit* mNameEdit = nullptr;
    QCheckBox* mSECheckBox = nullptr;
    QLabel* mStartLabel = nullptr;
    QDateEdit* mStartDate = nullptr;
    QTimeEdit* mStartTime = nullptr;
    QLabel* mEndLabel = nullptr;
    QDateEdit* mEndDate = nullptr;
    QTimeEdit* mEndTime = nullptr;
    QLabel* mChannelDescLabel = nullptr;
    QLineEdit* mChannelDescEdit = nullptr;
    QLabel* mStartTempLabel = nullptr;
    QComboBox* mStartTempCombo = nullptr;
    QLabel* mAutoStopAfterLabel = nullptr;
    QComboBox* mAutoStopAfterCombo = nullptr;
    QGroupBox* mChannelSetupGroupBox = nullptr;
    std::vector<QLabel*> channelLabels_;
    std::vector<QComboBox*> channelTypes_;
    QPushButton* mReadStatusLoggerButton = nullptr;
    QPushButton* mSetStartLoggerButton = nullptr;
    QPushButton* mStopLoggerButton = nullptr;
    QPushButton* mClearButton = nullptr;
    QTimer* mWakeTimer = nullptr;
};
