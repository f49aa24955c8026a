// The calibration tab of the VX page (mCalSheet): the calibration of the
// channel chosen in mChannelCombo, two set-ups of six points each (nominal,
// actual, cold junction) with their curve modes and active boxes, the "<-"
// buttons that take a point's actual value from the live readings, copy and
// paste of a channel's calibration, templates (.vxc), and the live readings
// through the curves. It edits the cal buffer it is given; reading and
// writing the logger are the page's operations, asked for by signal.
#pragma once

#include "loggers/pages/cPageFileDialog.h"
#include "loggers/vx/VxCalibration.h"
#include "loggers/vx/cVXDriver.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TVxGrid;

class TVXCalibrationSheet : public QWidget {
    Q_OBJECT

public:
    explicit TVXCalibrationSheet(QWidget* parent = nullptr);

    // The buffers edited and read: the cal buffer (64 records) and the
    // current buffer the "<-" buttons copy from. Null: nothing to edit.
    void SetBuffers(std::uint8_t* cal, const std::uint8_t* current);
    void SetLanguage(int language);

    int SelectedChannel() const;
    void ShowCalibration(bool withActiveBoxes);
    // The live readings; not read: "---" everywhere.
    void ShowLive(const vx::LiveReadings& live, double now);
    bool AutoUpdate() const;

    // Handlers of the controls, named after them.
    void mSetup1GridSetEditText(int row, int column, const QString& text);
    void mSetup2GridSetEditText(int row, int column, const QString& text);
    void mIntMode1ComboChange();
    void mIntMode2ComboChange();
    void mActive1CBClick();
    void mActive2CBClick();
    void mCopy10Click(int tag);
    void mCopyCalButtonClick();
    void mPasteCalButtonClick();
    void mOpenTemplateClick();
    void mSaveAsTemplateClick();

    cPageFileDialog& OpenDialog() { return openDialog_; }
    cPageFileDialog& SaveDialog() { return saveDialog_; }

signals:
    void readActualRequested();
    void readCalRequested();
    void writeCalRequested();
    void autoUpdateToggled(bool on);
    // The calibration changed: the live curves are to be built anew.
    void calibrationChanged();
    void hint(const QString& text);

private:
    QGroupBox* CreateSetupGroup(int setup);
    QGroupBox* CreateActualGroup();
    QWidget* CreateButtonRow();
    std::uint8_t* Record();
    void StorePoint(int setup, int row, int column, const QString& text);
    void StoreMode(int setup);
    void SetActive(int setup);
    void ShowSetup(int setup, const std::uint8_t* record);
    void Changed();

    std::uint8_t* cal_ = nullptr;
    const std::uint8_t* current_ = nullptr;
    int language_ = 0;
    std::optional<vx::CalRecordCopy> clipboard_;
    cPageFileDialog openDialog_;
    cPageFileDialog saveDialog_;

    QLabel* mChannelLabel = nullptr;
    QComboBox* mChannelCombo = nullptr;
    QGroupBox* mCalGroups[2] = {};
    TVxGrid* mSetupGrids[2] = {};
    QComboBox* mIntModeCombos[2] = {};
    QCheckBox* mActiveCBs[2] = {};
    QGroupBox* mActualGroup = nullptr;
    TVxGrid* mValueGrid = nullptr;
    QPushButton* mReadActualButton = nullptr;
    QCheckBox* mAutoCheckBox = nullptr;
    QLabel* mWarningLabel = nullptr;
    TVxGrid* mCurrentGrid = nullptr;
    QPushButton* mReadCalSettingsButton = nullptr;
    QPushButton* mWriteCalSettingsButton = nullptr;
    QPushButton* mOpenTemplate = nullptr;
    QPushButton* mSaveAsTemplate = nullptr;
    QPushButton* mCopyCalButton = nullptr;
    QPushButton* mPasteCalButton = nullptr;
    QPushButton* mResetCalFieldsButton = nullptr;
};
