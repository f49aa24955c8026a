// The P318 page (mP318Frame, LoggerType 1): a configuration surface only.
// It offers the port, the logger settings and the channel table (name,
// unit, two range columns, digits and input kind of channels 1 to 8), but
// no button starts a device operation and nothing typed is stored or sent.
#pragma once

#include "loggers/pages/TLoggerFrame.h"

#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TPortComboBox;

class TP318Frame : public TLoggerFrame {
    Q_OBJECT

public:
    explicit TP318Frame(QWidget* parent = nullptr);

    void Init(const LoggerBinding& binding) override;
    void SetLanguage(int language) override;

private:
    QWidget* CreatePortRow();
    QGroupBox* CreateLoggerGroup();
    QGroupBox* CreateChannelGroup();

    QLabel* mCommPortLabel = nullptr;
    TPortComboBox* mCommPortComboBox = nullptr;
    QPushButton* mReadLoggerDatasButton = nullptr;
    QLabel* mOffsetLabel = nullptr;
    QComboBox* mOffsetComboBox = nullptr;
    QPushButton* mResetLoggerButton = nullptr;
    QPushButton* mTestLCDButton = nullptr;
    QGroupBox* mLoggerGroupBox = nullptr;
    QLabel* mIntervalLabel = nullptr;
    QComboBox* mIntervalComboBox = nullptr;
    QComboBox* mIntervalUnitsComboBox = nullptr;
    QPushButton* mSetLoggerButton = nullptr;
    QPushButton* mReadLoggerStatusButton = nullptr;
    QGroupBox* mChannelGroupBox = nullptr;
    QTableWidget* mChannelGrid = nullptr;
    std::array<QComboBox*, 8> mLinCombos{}; // mLin1Combo .. mLin8Combo
};
