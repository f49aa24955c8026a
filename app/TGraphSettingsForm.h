// The graph settings dialog: name, minimum, maximum and digits of the four
// Y axes, the axis and time-label placement, the time-label format, the
// number of time divisions and the guides. Minimum and maximum edits that
// do not hold a number turn red and block OK; "Auto min/max" proposes the
// ranges of the visible items. Nothing is stored before OK, which then
// posts the refresh message to the calling window.
#pragma once

#include <QDialog>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TToleranceForm;
class cFile;

class TGraphSettingsForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int AxisCount = 4;
    static constexpr int MaxDigits = 10;
    static constexpr int MinTimeDivisions = 4;
    static constexpr int MaxTimeDivisions = 120;

    explicit TGraphSettingsForm(QWidget* parent = nullptr);

    // The dialog opened by the tolerance-band button; not owned.
    void SetToleranceForm(TToleranceForm* form) { toleranceForm_ = form; }

    // Prepares the dialog for a document and shows it modally; `window` is
    // the main window that receives the refresh message after OK. Returns
    // false without showing anything while the dialog is already open.
    bool Execute(QWidget* window, cFile& document);

    // Fills every control from the document and the settings.
    void Prepare(QWidget* window, cFile& document);
    // Stores the controls in the documented order and closes; stops at the
    // first minimum or maximum that is not a number, keeps what was stored
    // before it and stays open (returns false).
    bool mOkButtonClick();
    void mAutoButtonClick();
    void mTolButtonClick();
    void mDigitsEditChange(int axis);
    void mMinMaxEditChange(QLineEdit* edit);

protected:
    bool event(QEvent* event) override;

private:
    struct AxisControls {
        QLabel* nameLabel = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
        QSpinBox* digits = nullptr;
    };

    void CreateAxisControls(int axis, QWidget* parent);
    QGroupBox* CreateGroup(const char* name, int firstAxis);
    void Recaption();
    void UpdateOkButton();
    void ShowRange(int axis, double minimum, double maximum, int digits);

    QPointer<QWidget> window_;
    cFile* document_ = nullptr;
    TToleranceForm* toleranceForm_ = nullptr;

    std::array<AxisControls, AxisCount> axes_{};
    QGroupBox* mLeftGroupBox = nullptr;
    QGroupBox* mRightGroupBox = nullptr;
    std::array<QLabel*, 2> mMinLabels{};
    std::array<QLabel*, 2> mMaxLabels{};
    std::array<QLabel*, 2> mDigitsLabels{};
    QLabel* mXDivisorsLabel = nullptr;
    QSpinBox* mXDivisorsEdit = nullptr;
    QComboBox* mAllAxisCombo = nullptr;
    QComboBox* mTimeRotCombo = nullptr;
    QComboBox* mGraphDateTimeCombo = nullptr;
    QCheckBox* mAxisGuidesCheck = nullptr;
    QPushButton* mOkButton = nullptr;
    QPushButton* mCancelButton = nullptr;
    QPushButton* mAutoButton = nullptr;
    QPushButton* mTolButton = nullptr;
};
