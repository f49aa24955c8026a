/*
 * Implements the item dialog that edits one document item's source, title, visibility, digits,
 * colour and Y axis. Prepare copies the item's descriptor and fills the source list in a fixed
 * order: an unused entry, the visible channels, then the visible formulas. Entry numbers are
 * turned back into a kind and a source number only when OK is pressed. Execute prepares, places
 * and runs the dialog modally, then clears the document pointer. Clicking the colour swatch opens
 * a colour picker through the event filter. Every window activation re-reads all captions in the
 * current language.
 */
#include "app/TItemSettingsForm.h"

#include "app/AppCaption.h"
#include "document/cFile.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ColorShapeWidth = 60;
constexpr int ColorShapeHeight = 20;

const LString* const AxisTexts[] = {&Texts::ItemAxisY1, &Texts::ItemAxisY2, &Texts::ItemAxisY3,
                                    &Texts::ItemAxisY4};

// Unpacks the 0x00BBGGRR layout with red in the low byte, so 0x0000FF gives pure red; FromColour
// packs the same layout back.
QColor ToColour(std::uint32_t colour) {
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

std::uint32_t FromColour(const QColor& colour) {
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 |
           std::uint32_t(colour.blue()) << 16;
}

// Sets the object name and passes the widget through, so a control can be created, named and
// stored in one expression.
template <typename T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

TItemSettingsForm::TItemSettingsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TItemSettingsForm"));
    mNameLabel = Named(new QLabel(this), "mNameLabel");
    mNameEdit = Named(new QLineEdit(this), "mNameEdit");
    // The title is cut to what a descriptor can hold while the user is still typing.
    mNameEdit->setMaxLength(ItemDesc::MaxTitleLength);
    mSourceLabel = Named(new QLabel(this), "mSourceLabel");
    mSourceComboBox = Named(new QComboBox(this), "mSourceComboBox");
    mSourceComboBox->setEditable(false);
    mCurrentFormulaEdit = Named(new QLineEdit(this), "mCurrentFormulaEdit");
    mCurrentFormulaEdit->setReadOnly(true);
    // Stays hidden until a formula entry is chosen; it only shows that formula's text and cannot
    // edit it.
    mCurrentFormulaEdit->hide();
    mVisibleCheckBox = Named(new QCheckBox(this), "mVisibleCheckBox");
    mNumDigitsLabel = Named(new QLabel(this), "mNumDigitsLabel");
    mNumDigitsEdit = Named(new QSpinBox(this), "mNumDigitsEdit");
    mNumDigitsEdit->setRange(0, MaxDigits);
    mColorLabel = Named(new QLabel(this), "mColorLabel");
    mColorShape = Named(new QFrame(this), "mColorShape");
    mColorShape->setFrameShape(QFrame::Box);
    mColorShape->setFixedSize(ColorShapeWidth, ColorShapeHeight);
    mColorShape->setAutoFillBackground(true);
    mColorShape->setCursor(Qt::PointingHandCursor);
    // The swatch is a plain frame with no click signal of its own, so eventFilter turns a mouse
    // release on it into the colour dialog.
    mColorShape->installEventFilter(this);
    mYAxisLabel = Named(new QLabel(this), "mYAxisLabel");
    mAxisComboBox = Named(new QComboBox(this), "mAxisComboBox");
    mOkButton = Named(new QPushButton(QStringLiteral("OK"), this), "mOkButton");
    mOkButton->setDefault(true);
    mCancelButton = Named(new QPushButton(this), "mCancelButton");

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(mNameLabel, row, 0);
    grid->addWidget(mNameEdit, row++, 1);
    grid->addWidget(mSourceLabel, row, 0);
    grid->addWidget(mSourceComboBox, row++, 1);
    grid->addWidget(mCurrentFormulaEdit, row++, 1);
    grid->addWidget(mVisibleCheckBox, row++, 1);
    grid->addWidget(mNumDigitsLabel, row, 0);
    grid->addWidget(mNumDigitsEdit, row++, 1);
    grid->addWidget(mColorLabel, row, 0);
    grid->addWidget(mColorShape, row++, 1);
    grid->addWidget(mYAxisLabel, row, 0);
    grid->addWidget(mAxisComboBox, row++, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mOkButton);
    buttons->addWidget(mCancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(mSourceComboBox, &QComboBox::currentIndexChanged, this,
            [this](int entry) { mSourceComboBoxChange(entry); });
    connect(mOkButton, &QPushButton::clicked, this, [this] { mOkButtonClick(); });
    connect(mCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Called before Prepare, when both lists are still empty; Recaption checks the list sizes, so
    // it can run this early.
    Recaption();
}

bool TItemSettingsForm::Execute(cFile& document, int item, QPoint screenPos) {
    // The item number is checked here because Prepare reads the descriptor without a range check.
    if (isVisible() || item < 0 || item >= cFile::ItemCount)
        return false;
    Prepare(document, item);
    move(screenPos);
    exec();
    // Cleared after the modal loop, so a later OK without a fresh Prepare stores nothing.
    document_ = nullptr;
    return true;
}

int TItemSettingsForm::FirstFormulaEntry() const {
    // Entry 0 is Unused and entries 1..visibleChannels_ are channels, so with 5 visible channels
    // the first formula is entry 6.
    return visibleChannels_ + 1;
}

void TItemSettingsForm::Prepare(cFile& document, int item) {
    document_ = &document;
    item_ = item;
    desc_ = document.GetItem(item);
    const cAppSettings& settings = Settings();
    // The counts are clamped to the sizes of the name arrays, so the loops below and the formula
    // lookup stay inside them.
    visibleChannels_ = std::clamp(settings.VisibleChannels, 0, cAppSettings::ChannelCount);
    visibleFormulas_ = std::clamp(settings.VisibleFormulas, 0, cAppSettings::FormulaCount);

    mNameEdit->setText(desc_.Title);
    // Keeps the change handler quiet while the list is cleared and refilled; it is called once by
    // hand after the selection is set.
    const QSignalBlocker blockSource(mSourceComboBox);
    mSourceComboBox->clear();
    mSourceComboBox->addItem(Texts::ItemUnused.Get());
    for (int channel = 0; channel < visibleChannels_; ++channel)
        mSourceComboBox->addItem(settings.ChannelNames[size_t(channel)]);
    for (int formula = 0; formula < visibleFormulas_; ++formula)
        mSourceComboBox->addItem(settings.FormulaNames[size_t(formula)]);
    mAxisComboBox->clear();
    for (const LString* text : AxisTexts)
        mAxisComboBox->addItem(text->Get());

    mVisibleCheckBox->setChecked(desc_.Visible != 0);
    mNumDigitsEdit->setValue(desc_.Digits);
    SetShapeColour(desc_.Colour);
    Recaption();

    mSourceComboBox->setCurrentIndex(SourceEntry());
    mSourceComboBoxChange(mSourceComboBox->currentIndex());
    // An axis outside 0..AxisCount-1 selects nothing, and OK then stores axis 0 through
    // std::max(0, -1).
    mAxisComboBox->setCurrentIndex(desc_.Axis >= 0 && desc_.Axis < cFile::AxisCount ? desc_.Axis
                                                                                    : -1);
}

// The list entry of the descriptor's source. A source beyond the listed
// channels or formulas selects no entry, so OK leaves the item as it is
// instead of switching it to whatever entry that number would reach.
int TItemSettingsForm::SourceEntry() const {
    if (desc_.ItemKind == ItemChannel)
        return desc_.Source >= 0 && desc_.Source < visibleChannels_ ? desc_.Source + 1 : -1;
    if (desc_.ItemKind == ItemFormula)
        return desc_.Source >= 0 && desc_.Source < visibleFormulas_
                   ? FirstFormulaEntry() + desc_.Source
                   : -1;
    return UnusedEntry;
}

void TItemSettingsForm::mSourceComboBoxChange(int entry) {
    // An entry of -1 (no selection) is below every formula entry, so it only hides the formula
    // line.
    if (entry >= FirstFormulaEntry()) {
        const int formula = entry - FirstFormulaEntry();
        mCurrentFormulaEdit->setText(Settings().FormulaTexts[size_t(formula)]);
        mCurrentFormulaEdit->show();
    } else {
        mCurrentFormulaEdit->hide();
    }
}

void TItemSettingsForm::mOkButtonClick() {
    const int entry = mSourceComboBox->currentIndex();
    // Unused empties the item and keeps only its width. With entry -1 neither branch runs, so the
    // item stays as it was and the dialog still closes.
    if (document_ && entry == UnusedEntry) {
        document_->SetItem(item_, ItemEmpty, 0, 0, 0, false, 0, QString(), desc_.Width);
    } else if (document_ && entry > UnusedEntry) {
        // With 5 visible channels, entry 3 becomes channel 2 and entry 8 becomes formula 2.
        const bool channel = entry < FirstFormulaEntry();
        document_->SetItem(item_, channel ? ItemChannel : ItemFormula,
                           channel ? entry - 1 : entry - FirstFormulaEntry(), colour_,
                           mNumDigitsEdit->value(), mVisibleCheckBox->isChecked(),
                           std::max(0, mAxisComboBox->currentIndex()), mNameEdit->text(),
                           desc_.Width);
    }
    accept();
}

void TItemSettingsForm::SetShapeColour(std::uint32_t colour) {
    // The top byte is dropped, so only the 24 colour bits are kept and stored with OK.
    colour_ = colour & 0xFFFFFF;
    QPalette palette = mColorShape->palette();
    palette.setColor(QPalette::Window, ToColour(colour_));
    mColorShape->setPalette(palette);
}

void TItemSettingsForm::ChooseColour() {
    const QColor chosen = QColorDialog::getColor(ToColour(colour_), this);
    // A cancelled colour dialog returns an invalid colour, which leaves the swatch and the stored
    // colour unchanged.
    if (chosen.isValid())
        SetShapeColour(FromColour(chosen));
}

void TItemSettingsForm::Recaption() {
    setWindowTitle(AppCaption(Texts::ItemCaption.Get()));
    mNameLabel->setText(Texts::ItemName.Get());
    mSourceLabel->setText(Texts::ItemSource.Get());
    mVisibleCheckBox->setText(Texts::ItemVisible.Get());
    mNumDigitsLabel->setText(Texts::ItemDigits.Get());
    mColorLabel->setText(Texts::ItemColor.Get());
    mYAxisLabel->setText(Texts::ItemAxis.Get());
    mCancelButton->setText(Texts::DialogCancel.Get());
    // Only the fixed texts are renamed in place. The channel and formula names come from the
    // settings and are only refreshed by Prepare.
    if (mSourceComboBox->count() > 0)
        mSourceComboBox->setItemText(UnusedEntry, Texts::ItemUnused.Get());
    for (int axis = 0; axis < mAxisComboBox->count() && axis < cFile::AxisCount; ++axis)
        mAxisComboBox->setItemText(axis, AxisTexts[axis]->Get());
}

bool TItemSettingsForm::event(QEvent* event) {
    // Only the captions follow a re-activation: the controls keep what the
    // user chose, also after the colour dialog hands the focus back.
    if (event->type() == QEvent::WindowActivate)
        Recaption();
    return QDialog::event(event);
}

bool TItemSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mColorShape && event->type() == QEvent::MouseButtonRelease) {
        ChooseColour();
        // The release is consumed, so the frame sees no click of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
