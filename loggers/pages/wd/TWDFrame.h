// The WD page (mWDFrame, LoggerType 6): a settings tab with port, read-out,
// status, set-up and start, stop and erase; a calibration tab with the set-ups
// stored in the logger, templates and actual values (once or every 3 s). The
// memo below both tabs shows what the operations report. Every button runs
// its driver operation on the worker thread; the actual-values timer is
// paused around every other operation and restored afterwards. The page
// sends nothing on its own but the actual values its box asks for: the
// logger answers any command without being woken first.
#pragma once

#include "loggers/pages/TLoggerFrame.h"
#include "loggers/wd/cWDCalibration.h"
#include "loggers/wd/cWDDriver.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QTimer;
class TPortComboBox;
class TWDCalibrationTab;

class TWDFrame : public TLoggerFrame {
    Q_OBJECT

public:
    explicit TWDFrame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    bool ReadData() override;

    // Handlers.
    void mReadLoggerStatusButtonClick();
    void mSetStartLoggerButtonClick();
    void mStopLoggerButtonClick();
    void mClearButtonClick();
    void mReadLoggerDatasButtonClick();
    void mReadCalSettingsButtonClick();
    void mWriteCalSettingsButtonClick();
    void mOpenTemplateClick();
    void mSaveAsTemplateClick();
    void mReadActualButtonClick();
    void mContTimerTimer();

    QTimer* ContTimer() const { return mContTimer; }

    // How template files are chosen: (parent, save?, filter) → path, empty
    // when cancelled. Tests replace it.
    using FileChooser = std::function<QString(QWidget*, bool, const QString&)>;
    static void SetFileChooser(FileChooser chooser);

private:
    void CreateControls();
    QWidget* CreateSettingsTab();
    QWidget* CreateStartEndBox(QWidget* parent);
    wd::Job CurrentJob() const;
    wd::LoggerSetup CurrentSetup() const;
    void ShowSetup(const wd::LoggerSetup& setup);
    bool RunPausingTimer(std::function<void()> work, std::function<void()> done,
                         bool readOut = false);
    void RunSimple(std::function<void(wd::cWDDriver&, const wd::Job&)> operation);
    void RunStatus(std::function<bool(wd::cWDDriver&, const wd::Job&, wd::LoggerSetup&)> operation);
    QString TemplateFilter() const;

    QTabWidget* mPageControl = nullptr;
    QLabel* mCommPortLabel = nullptr;
    TPortComboBox* mCommPortComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QPushButton* mReadLoggerStatusButton = nullptr;
    QLabel* mIntervalLabel = nullptr;
    QComboBox* mIntervalComboBox = nullptr;
    QLabel* mModeLabel = nullptr;
    QComboBox* mModeComboBox = nullptr;
    QCheckBox* mSECheckBox = nullptr;
    QLabel* mStartLabel = nullptr;
    QLabel* mEndLabel = nullptr;
    QDateEdit* mStartDate = nullptr;
    QTimeEdit* mStartTime = nullptr;
    QDateEdit* mEndDate = nullptr;
    QTimeEdit* mEndTime = nullptr;
    QPushButton* mSetStartLoggerButton = nullptr;
    QPushButton* mStopLoggerButton = nullptr;
    QPushButton* mClearButton = nullptr;
    TWDCalibrationTab* mCalSheet = nullptr;
    QTimer* mContTimer = nullptr;
    // The calibration read at the last read-out: its curves convert the
    // actual values.
    wd::cWDCalibration readOutCopy_ = wd::cWDCalibration::WithoutPoints();
};
