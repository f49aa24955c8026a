// The KVR4XX page (mKVR4XXFrame, LoggerType 7): the attached USB loggers of
// the family, kept current every five seconds, with status, set-up and
// start, the memory read-out with its progress bar, the calibration tab and
// the service functions behind their key chords. Every device operation runs
// its driver call on the worker thread; the device list is read on the
// user-interface thread between operations.
#pragma once

#include "loggers/kvr4xx/cKVR4xxDriver.h"
#include "loggers/pages/TLoggerFrame.h"
#include "transport/cKVR4xxUsb.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTimeEdit;
class QTimer;
class QWidget;

class TKVR4XXFrame : public TLoggerFrame {
    Q_OBJECT

public:
    // The letters of the service chords (Ctrl, Alt and Shift held).
    static constexpr int CalibrationLetters[] = {Qt::Key_K, Qt::Key_C};
    static constexpr int LanguageLetter = Qt::Key_L;
    static constexpr int BaudLetters[] = {Qt::Key_B, Qt::Key_D};
    static constexpr int RowLetter = Qt::Key_R; // in the help memo
    // The rows of the calibration grid that the row chord unlocks on a KVRPQB.
    static constexpr int LockedRows[] = {5, 6};

    explicit TKVR4XXFrame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    bool ReadData() override;
    void SetProgress(std::int64_t done, std::int64_t total) override;

    // Event handlers.
    void mReadLoggerDatasButtonClick();
    void mReadLoggerStatusButtonClick();
    void mSetStartLoggerButtonClick();
    void mDeviceComboBoxChange();
    void mWakeTimerTimer();
    void mBRComboChange();
    void mBRCheckClick();
    void mCalButtonClick();
    void mReadCalButtonClick();
    void mClearCalButtonClick();
    void mCalGridSetEditText(int row, int column);
    void mProgButtonClick();

    // The devices of the last listing, in the order of mDeviceComboBox.
    const std::vector<KVR4xxDeviceInfo>& Devices() const { return devices_; }

protected:
    void ServiceChord(int letter) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    QWidget* CreateDeviceRow();
    QWidget* CreateKVRSheet();
    QGroupBox* CreateStartStopGroup(QWidget* parent);
    QWidget* CreateCalibrationSheet();
    QWidget* CreateServicePanel(QWidget* parent);
    void FillHelpMemo();

    cKVR4xxUsb* Usb();
    void RefreshDevices();
    QString SelectedSerial() const;
    std::optional<kvr4xx::Job> CurrentJob() const;
    kvr4xx::SetupRequest CurrentRequest() const;
    void ShowStatus(const kvr4xx::StatusResult& status);
    void ApplyStartStopRule();
    void ApplyEnabledStates();
    void ResetProgressBar();

    void SetRowLabels(const QStringList& labels);
    QString RowLabel(int row) const;
    void UpdateGridLocks();
    void ShowCalibration();
    bool GridToBlock(kvr4xx::Block& block) const;
    void RunCalibration(
        std::function<void(kvr4xx::cKVR4xxDriver&, const kvr4xx::Job&, kvr4xx::Block&)> operation,
        bool showAfter);
    void ShowCalibrationTab();
    void ToggleLanguageCombo();
    void ToggleBaudOverride();
    void UnlockClimateRows();

    std::unique_ptr<cKVR4xxUsb> usb_;
    std::vector<KVR4xxDeviceInfo> devices_;
    kvr4xx::Block block_{}; // calibration, shared with the service block
    bool fillingGrid_ = false;
    bool calButtonEnabled_ = true;

    QLabel* mDeviceLabel = nullptr;
    QComboBox* mDeviceComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QProgressBar* mLogProg = nullptr;
    QTabWidget* mPageControl = nullptr;
    QWidget* mKVR4XXSheet = nullptr;
    QWidget* mCalSheet = nullptr;
    QPushButton* mReadLoggerStatusButton = nullptr;
    QLabel* mIntervalLabel = nullptr;
    QComboBox* mIntervalComboBox = nullptr;
    QLabel* mNameLabel = nullptr;
    QLineEdit* mNameEdit = nullptr;
    QCheckBox* mShowNBCombo = nullptr;
    QGroupBox* mStartStopGroup = nullptr;
    QCheckBox* mSECheckBox = nullptr;
    QLabel* mStartLabel = nullptr;
    QDateEdit* mStartDate = nullptr;
    QTimeEdit* mStartTime = nullptr;
    QLabel* mEndLabel = nullptr;
    QDateEdit* mStopDate = nullptr;
    QTimeEdit* mStopTime = nullptr;
    QPushButton* mSetStartLoggerButton = nullptr;
    QCheckBox* mBRCheck = nullptr;
    QComboBox* mBRCombo = nullptr;
    QComboBox* mLanguageCombo = nullptr;
    QTableWidget* mCalGrid = nullptr;
    QPushButton* mReadCalButton = nullptr;
    QPushButton* mCalButton = nullptr;
    QPushButton* mClearCalButton = nullptr;
    QPlainTextEdit* mHelpMemo = nullptr;
    QWidget* mSPPanel = nullptr;
    QLineEdit* mSerialEdit = nullptr;
    QLineEdit* mVREFEdit = nullptr;
    QLineEdit* mContrastEdit = nullptr;
    QPushButton* mProgButton = nullptr;
    QLabel* Image1 = nullptr;
    QTimer* mWakeTimer = nullptr;
};
