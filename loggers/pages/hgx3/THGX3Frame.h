// The HGX3 card reader page (mHGX3Frame, LoggerType 9): every 5 seconds it
// looks for the logger's folder on every drive and offers the places found;
// its read-out lets the user pick one data file (the dialog starts in the
// chosen place) and appends its records to the document. No port.
#pragma once

#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/cPageFileDialog.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
namespace hgx3 {
struct FileReadOut;
}

class THGX3Frame : public TLoggerFrame {
    Q_OBJECT

public:
    static constexpr int WakeIntervalMs = 5000;

    explicit THGX3Frame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;
    bool ReadData() override;

    void mWakeTimerTimer();
    void mReadLoggerDatasButtonClick();

    cPageFileDialog& FileDialog() { return dialog_; }

private:
    void ShowReadOut(const hgx3::FileReadOut& readOut, const QString& path);

    QLabel* mDevLabel = nullptr;
    QComboBox* mDeviceComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QLabel* mStatLabel = nullptr;
    QTimer* mWakeTimer = nullptr;
    cPageFileDialog dialog_;
};
