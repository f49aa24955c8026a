// The item dialog: what one table column / graph curve shows (a channel, a
// formula or nothing) and how (title, visibility, digits, colour, Y axis).
// It works on a copy of the item's descriptor taken when it is prepared and
// writes it back with OK; the column width always stays as it was.
#pragma once

#include "document/ItemDesc.h"

#include <QDialog>
#include <QPoint>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class cFile;

class TItemSettingsForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxDigits = 10;
    // Source list entry 0 is "Unused"; channels follow, then formulas.
    static constexpr int UnusedEntry = 0;

    explicit TItemSettingsForm(QWidget* parent = nullptr);

    // Prepares the dialog for item 0..287 of a document and shows it modally
    // with its top-left corner at a screen position. Returns false without
    // showing anything while the dialog is already open or the item number
    // is out of range.
    bool Execute(cFile& document, int item, QPoint screenPos);

    // Fills every control from the item's descriptor and the settings.
    void Prepare(cFile& document, int item);
    // Stores the chosen source and looks into the document, then closes.
    void mOkButtonClick();
    void mSourceComboBoxChange(int entry);

    // Colour of the shape as 0x00BBGGRR.
    std::uint32_t ShapeColour() const { return colour_; }
    void SetShapeColour(std::uint32_t colour);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recaption();
    void ChooseColour();
    int FirstFormulaEntry() const;
    int SourceEntry() const;

    cFile* document_ = nullptr;
    int item_ = 0;
    ItemDesc desc_;
    std::uint32_t colour_ = 0;
    int visibleChannels_ = 0;
    int visibleFormulas_ = 0;

    QLabel* mNameLabel = nullptr;
    QLineEdit* mNameEdit = nullptr;
    QLabel* mSourceLabel = nullptr;
    QComboBox* mSourceComboBox = nullptr;
    QLineEdit* mCurrentFormulaEdit = nullptr;
    QCheckBox* mVisibleCheckBox = nullptr;
    QLabel* mNumDigitsLabel = nullptr;
    QSpinBox* mNumDigitsEdit = nullptr;
    QLabel* mColorLabel = nullptr;
    QFrame* mColorShape = nullptr;
    QLabel* mYAxisLabel = nullptr;
    QComboBox* mAxisComboBox = nullptr;
    QPushButton* mOkButton = nullptr;
    QPushButton* mCancelButton = nullptr;
};
