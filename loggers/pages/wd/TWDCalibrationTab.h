// The WD page's second tab: the calibration set-ups of the edited image
// (tabs "Ch 1" … "Ch 4" with three set-ups each, "CJC" and "VREF" with one),
// each with its points (nominal, actual, cold junction), curve mode and, for
// the channels, which set-up is active; copy buttons that take the last
// actual values; reading and writing the logger's area and templates; the
// actual values. The tab edits the image and asks; the page runs the
// operations.
#pragma once

#include "loggers/wd/cWDCalibration.h"
#include "loggers/wd/cWDDriver.h"

#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

class TWDCalibrationTab : public QWidget {
    Q_OBJECT

public:
    static constexpr int Groups = wd::SetupsPerChannel;

    explicit TWDCalibrationTab(QWidget* parent = nullptr);

    void SetLanguage(int language);
    // The edited image.
    const wd::cWDCalibration& Calibration() const { return calibration_; }
    void SetCalibration(const wd::cWDCalibration& calibration);
    // The most recent actual values: shown, and taken by the copy buttons.
    void ShowActual(const wd::ActualValues& values);
    QCheckBox* AutoBox() const { return mAutoCheckBox; }

signals:
    void readRequested();
    void writeRequested();
    void openTemplateRequested();
    void saveTemplateRequested();
    void readActualRequested();
    void hint(const QString& text);

private:
    QWidget* CreateSetups();
    QGroupBox* CreateGroup(int group);
    QWidget* CreateButtons();
    QGroupBox* CreateActual();
    // The set-up slot a group shows on the current tab; -1 when it is hidden.
    int SlotOf(int group) const;
    bool ChannelTab() const;
    void ShowTab();
    void ShowGroup(int group);
    void CellEdited(int group, QTableWidgetItem* item);
    void Copy(int group, int point);
    void Activate(int group);
    int Decimals(int column) const;

    int language_ = 0;
    wd::cWDCalibration calibration_ = wd::cWDCalibration::WithoutPoints();
    std::optional<wd::ActualValues> actual_;
    bool showing_ = false; // the grids are being filled, not edited

    QTabBar* mTabControl = nullptr;
    std::array<QGroupBox*, Groups> mCalGroup{};
    std::array<QCheckBox*, Groups> mActiveCB{};
    std::array<QTableWidget*, Groups> mSetupGrid{};
    std::array<QComboBox*, Groups> mIntModeCombo{};
    std::array<std::array<QToolButton*, wd::CalibrationPoints>, Groups> mCopy{};
    QPushButton* mReadCalSettingsButton = nullptr;
    QPushButton* mWriteCalSettingsButton = nullptr;
    QPushButton* mOpenTemplate = nullptr;
    QPushButton* mSaveAsTemplate = nullptr;
    QGroupBox* mActualGroup = nullptr;
    QTableWidget* mValueGrid = nullptr;
    QPushButton* mReadActualButton = nullptr;
    QCheckBox* mAutoCheckBox = nullptr;
    QLabel* mWarningLabel = nullptr;
};
