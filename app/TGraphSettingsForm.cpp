/*
 * Modal dialog for the graph's Y axes (name, minimum, maximum and digit count each), plus
 * time-axis, label-format and guide options. Prepare copies the axes from the document and the
 * options from the settings into the controls. Edits are checked as they change: a min or max that
 * does not parse turns red and disables OK, and changing an axis's digits re-formats that axis's
 * two edits. OK writes the axes to the document and the options to the settings, then posts a
 * refresh to the window given to Prepare; Cancel changes neither. Auto fills the ranges from the
 * document's data.
 */
#include "app/TGraphSettingsForm.h"

#include "app/AppCaption.h"
#include "app/TToleranceForm.h"
#include "views/widgets/UmRefresh.h"
#include "common/NumberFormat.h"
#include "document/cFile.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Significant digits of the minimum and maximum texts.
constexpr int RangePrecision = 15;

// Sample texts of the time-label formats, index = GraphDateTimeFormat.
constexpr const char* DateTimeSamples[] = {
    "2000-12-24 16:27:38", "00-12-24 16:27:38", "24.12.2000 23:12:01", "24.12.00 23:12:01",
    "12.24.2000 16:27:38", "12.24.00 16:27:38", "2000-12-24  23:12",   "00-12-24 23:12",
    "24.12.2000 16:27",    "24.12.00 16:27",    "12.24.2000 23:12",    "12.24.00 23:12"};
// Twelve samples; Prepare uses this count to clamp the stored format index.
constexpr int DateTimeSampleCount = int(std::size(DateTimeSamples));

// Label texts of the axis rows, indexed by axis number in Recaption.
const LString* const NameLabelTexts[] = {&Texts::GraphY1Name, &Texts::GraphY2Name,
                                         &Texts::GraphY3Name, &Texts::GraphY4Name};
const LString* const AxisPositionTexts[] = {&Texts::GraphAxesLeftRight, &Texts::GraphAxesLeft,
                                            &Texts::GraphAxesRight};
const LString* const TimeRotationTexts[] = {&Texts::GraphTimeHorizontal, &Texts::GraphTimeVertical};

// Parses with the separator DecimalSeparator() gives and returns nullopt for text that is not a
// number. That result drives the red text and the OK button.
std::optional<double> Number(const QLineEdit* edit) {
    return ParseNumber(edit->text(), DecimalSeparator());
}

// Prepare, Auto and a digits change all format through this one function, so a value looks the
// same whichever of them wrote it.
QString RangeText(double value, int digits) {
    return FormatFixed(value, RangePrecision, digits, DecimalSeparator());
}

template <typename T> T* Named(T* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Object names count axes from 1: AxisName("MinEdit", 2) gives "mY3MinEdit".
QString AxisName(const char* what, int axis) {
    return QStringLiteral("mY%1%2").arg(axis + 1).arg(QLatin1String(what));
}

// The first call adds the items; later calls from Recaption only rename them, so the current
// selection survives a change of language.
void FillCombo(QComboBox* combo, const LString* const* texts, int count) {
    for (int index = 0; index < count; ++index) {
        if (index < combo->count())
            combo->setItemText(index, texts[index]->Get());
        else
            combo->addItem(texts[index]->Get());
    }
}

// A stored index outside the list falls back to the first entry; for example, 15 with 12 samples
// gives 0.
int Clamped(int value, int count) {
    return value >= 0 && value < count ? value : 0;
}

} // namespace

TGraphSettingsForm::TGraphSettingsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGraphSettingsForm"));
    // The axis controls must exist before CreateGroup, which reads them from axes_ and moves them
    // into its group box.
    for (int axis = 0; axis < AxisCount; ++axis)
        CreateAxisControls(axis, this);
    mLeftGroupBox = CreateGroup("mLeftGroupBox", 0);
    mRightGroupBox = CreateGroup("mRightGroupBox", 2);

    mXDivisorsLabel = Named(new QLabel(this), QStringLiteral("mXDivisorsLabel"));
    mXDivisorsEdit = Named(new QSpinBox(this), QStringLiteral("mXDivisorsEdit"));
    mXDivisorsEdit->setRange(MinTimeDivisions, MaxTimeDivisions);
    mAllAxisCombo = Named(new QComboBox(this), QStringLiteral("mAllAxisCombo"));
    // Hidden, but still loaded from and saved to YAxisPos, so the stored value is kept across OK.
    mAllAxisCombo->hide();
    mTimeRotCombo = Named(new QComboBox(this), QStringLiteral("mTimeRotCombo"));
    mGraphDateTimeCombo = Named(new QComboBox(this), QStringLiteral("mGraphDateTimeCombo"));
    for (const char* sample : DateTimeSamples)
        mGraphDateTimeCombo->addItem(QLatin1String(sample));
    mAxisGuidesCheck = Named(new QCheckBox(this), QStringLiteral("mAxisGuidesCheck"));
    mOkButton = Named(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("mOkButton"));
    // OK is the default button so Enter in an edit accepts. The other buttons are not
    // auto-default, so focusing them does not take Enter away from OK.
    mOkButton->setDefault(true);
    mCancelButton = Named(new QPushButton(this), QStringLiteral("mCancelButton"));
    mAutoButton =
        Named(new QPushButton(QStringLiteral("Auto min/max"), this), QStringLiteral("mAutoButton"));
    mTolButton = Named(new QPushButton(this), QStringLiteral("mTolButton"));
    for (QPushButton* button : {mCancelButton, mAutoButton, mTolButton})
        button->setAutoDefault(false);

    auto* groups = new QHBoxLayout;
    groups->addWidget(mLeftGroupBox);
    groups->addWidget(mRightGroupBox);
    auto* options = new QGridLayout;
    options->addWidget(mXDivisorsLabel, 0, 0);
    options->addWidget(mXDivisorsEdit, 0, 1);
    options->addWidget(mTimeRotCombo, 1, 0);
    options->addWidget(mGraphDateTimeCombo, 1, 1);
    options->addWidget(mAxisGuidesCheck, 2, 0);
    options->addWidget(mAllAxisCombo, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mAutoButton);
    buttons->addWidget(mTolButton);
    buttons->addStretch(1);
    buttons->addWidget(mOkButton);
    buttons->addWidget(mCancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(options);
    layout->addLayout(buttons);

    connect(mOkButton, &QPushButton::clicked, this, [this] { mOkButtonClick(); });
    connect(mCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(mAutoButton, &QPushButton::clicked, this, [this] { mAutoButtonClick(); });
    connect(mTolButton, &QPushButton::clicked, this, [this] { mTolButtonClick(); });
    Recaption();
}

void TGraphSettingsForm::CreateAxisControls(int axis, QWidget* parent) {
    AxisControls& controls = axes_[size_t(axis)];
    controls.nameLabel = Named(new QLabel(parent), AxisName("NameLabel", axis));
    controls.name = Named(new QLineEdit(parent), AxisName("NameEdit", axis));
    controls.name->setMaxLength(ItemDesc::MaxTitleLength);
    controls.minimum = Named(new QLineEdit(parent), AxisName("MinEdit", axis));
    controls.maximum = Named(new QLineEdit(parent), AxisName("MaxEdit", axis));
    controls.digits = Named(new QSpinBox(parent), AxisName("DigitsEdit", axis));
    controls.digits->setRange(0, MaxDigits);
    for (QLineEdit* edit : {controls.minimum, controls.maximum})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { mMinMaxEditChange(edit); });
    connect(controls.digits, &QSpinBox::valueChanged, this,
            [this, axis] { mDigitsEditChange(axis); });
}

QGroupBox* TGraphSettingsForm::CreateGroup(const char* name, int firstAxis) {
    auto* group = Named(new QGroupBox(this), QLatin1String(name));
    // firstAxis 0 gives side 1 (left) and firstAxis 2 gives side 2 (right). side − 1 indexes the
    // two header-label arrays.
    const int side = firstAxis / 2 + 1;
    QLabel*& minLabel = mMinLabels[size_t(side - 1)];
    QLabel*& maxLabel = mMaxLabels[size_t(side - 1)];
    QLabel*& digitsLabel = mDigitsLabels[size_t(side - 1)];
    minLabel = Named(new QLabel(group), QStringLiteral("mMinLabel%1").arg(side));
    maxLabel = Named(new QLabel(group), QStringLiteral("mMaxLabel%1").arg(side));
    digitsLabel = Named(new QLabel(group), QStringLiteral("mDigitsLabel%1").arg(side));
    auto* grid = new QGridLayout(group);
    grid->addWidget(minLabel, 0, 2);
    grid->addWidget(maxLabel, 0, 3);
    grid->addWidget(digitsLabel, 0, 4);
    // Row 0 holds the header labels in columns 2–4, above the min, max and digits controls. Rows 1
    // and 2 hold axes firstAxis and firstAxis + 1.
    for (int row = 1; row <= 2; ++row) {
        AxisControls& controls = axes_[size_t(firstAxis + row - 1)];
        for (QWidget* widget :
             {static_cast<QWidget*>(controls.nameLabel), static_cast<QWidget*>(controls.name),
              static_cast<QWidget*>(controls.minimum), static_cast<QWidget*>(controls.maximum),
              static_cast<QWidget*>(controls.digits)})
            widget->setParent(group);
        grid->addWidget(controls.nameLabel, row, 0);
        grid->addWidget(controls.name, row, 1);
        grid->addWidget(controls.minimum, row, 2);
        grid->addWidget(controls.maximum, row, 3);
        grid->addWidget(controls.digits, row, 4);
    }
    return group;
}

bool TGraphSettingsForm::Execute(QWidget* window, cFile& document) {
    if (isVisible())
        return false;
    Prepare(window, document);
    exec();
    document_ = nullptr;
    return true;
}

void TGraphSettingsForm::Prepare(QWidget* window, cFile& document) {
    window_ = window;
    document_ = &document;
    const cAppSettings& settings = Settings();
    // The tolerance button's visibility follows the setting at each Prepare.
    mTolButton->setVisible(settings.ToleranceVisible);
    Recaption();
    for (int axis = 0; axis < AxisCount; ++axis) {
        AxisControls& controls = axes_[size_t(axis)];
        const int digits = document.GetAxisDigits(axis);
        {
            // The digits must not re-format the edits filled just below.
            const QSignalBlocker block(controls.digits);
            controls.digits->setValue(digits);
        }
        // ShowRange's setText fires textChanged, so each edit is coloured and OK is re-checked as
        // it is filled.
        ShowRange(axis, document.GetAxisMin(axis), document.GetAxisMax(axis), digits);
        controls.name->setText(document.GetAxisName(axis));
    }
    mAxisGuidesCheck->setChecked(settings.Guides);
    mAllAxisCombo->setCurrentIndex(Clamped(settings.YAxisPos, mAllAxisCombo->count()));
    mTimeRotCombo->setCurrentIndex(Clamped(settings.TAxisPos, mTimeRotCombo->count()));
    mGraphDateTimeCombo->setCurrentIndex(
        Clamped(settings.GraphDateTimeFormat, DateTimeSampleCount));
    mXDivisorsEdit->setValue(settings.VisibleTicks);
    // A final check once every edit is filled, so OK matches the loaded state even if no edit's
    // text changed.
    UpdateOkButton();
}

void TGraphSettingsForm::ShowRange(int axis, double minimum, double maximum, int digits) {
    const AxisControls& controls = axes_[size_t(axis)];
    controls.minimum->setText(RangeText(minimum, digits));
    controls.maximum->setText(RangeText(maximum, digits));
}

void TGraphSettingsForm::mMinMaxEditChange(QLineEdit* edit) {
    QPalette palette = edit->palette();
    // Only the text colour changes: black for a parsable number, red otherwise.
    palette.setColor(QPalette::Text, Number(edit) ? Qt::black : Qt::red);
    edit->setPalette(palette);
    UpdateOkButton();
}

// OK is enabled while all eight edits hold numbers, so a second bad edit
// keeps blocking it after the first one has been corrected.
void TGraphSettingsForm::UpdateOkButton() {
    bool valid = true;
    for (const AxisControls& controls : axes_)
        valid = valid && Number(controls.minimum) && Number(controls.maximum);
    mOkButton->setEnabled(valid);
}

void TGraphSettingsForm::mDigitsEditChange(int axis) {
    const AxisControls& controls = axes_[size_t(axis)];
    const int digits = controls.digits->value();
    for (QLineEdit* edit : {controls.minimum, controls.maximum}) {
        const std::optional<double> value = Number(edit);
        // Each parsable value is re-written with the new number of decimals. An edit that does not
        // parse is cleared, and setText again runs mMinMaxEditChange for it.
        edit->setText(value ? RangeText(*value, digits) : QString());
    }
}

void TGraphSettingsForm::mAutoButtonClick() {
    if (!document_)
        return;
    // NaN marks an axis that no item has reached yet. The first item sets the range and later ones
    // widen it; items with ranges [2,5] and [-1,3] on one axis give −1 to 5.
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    std::array<double, AxisCount> minima;
    std::array<double, AxisCount> maxima;
    minima.fill(None);
    maxima.fill(None);
    if (document_->GetRowCount() > 0) {
        // Only the first VisibleColumns items are examined, clamped to 0..ItemCount.
        const int columns = std::clamp(Settings().VisibleColumns, 0, cFile::ItemCount);
        for (int item = 0; item < columns; ++item) {
            const ItemDesc& desc = document_->GetItem(item);
            const bool used = desc.ItemKind == ItemChannel || desc.ItemKind == ItemFormula;
            // Only visible channel and formula items whose axis is in range contribute.
            if (!used || !desc.Visible || desc.Axis < 0 || desc.Axis >= AxisCount)
                continue;
            const size_t axis = size_t(desc.Axis);
            const double low = document_->GetItemMin(item);
            const double high = document_->GetItemMax(item);
            minima[axis] = std::isnan(minima[axis]) ? low : std::min(minima[axis], low);
            maxima[axis] = std::isnan(maxima[axis]) ? high : std::max(maxima[axis], high);
        }
    }
    for (int axis = 0; axis < AxisCount; ++axis) {
        const bool found = !std::isnan(minima[size_t(axis)]);
        // An axis with no contributing item, or any axis of a document without rows, shows 0 to 0.
        // The digits come from the document, not from the spin boxes.
        ShowRange(axis, found ? minima[size_t(axis)] : 0.0, found ? maxima[size_t(axis)] : 0.0,
                  document_->GetAxisDigits(axis));
    }
}

void TGraphSettingsForm::mTolButtonClick() {
    if (toleranceForm_)
        toleranceForm_->exec();
}

bool TGraphSettingsForm::mOkButtonClick() {
    if (!document_)
        return false;
    cFile& document = *document_;
    for (int axis = 0; axis < AxisCount; ++axis)
        document.SetAxisDigits(axis, axes_[size_t(axis)].digits->value());
    for (int axis = 0; axis < AxisCount; ++axis) {
        const std::optional<double> value = Number(axes_[size_t(axis)].minimum);
        if (!value)
            return false;
        document.SetAxisMin(axis, *value);
    }
    for (int axis = 0; axis < AxisCount; ++axis) {
        const std::optional<double> value = Number(axes_[size_t(axis)].maximum);
        if (!value)
            return false;
        document.SetAxisMax(axis, *value);
    }
    for (int axis = 0; axis < AxisCount; ++axis)
        document.SetAxisName(axis, axes_[size_t(axis)].name->text());
    cAppSettings& settings = Settings();
    settings.Guides = mAxisGuidesCheck->isChecked();
    // max(0, …) turns the -1 of a combo with no current item into 0.
    settings.YAxisPos = std::max(0, mAllAxisCombo->currentIndex());
    settings.TAxisPos = std::max(0, mTimeRotCombo->currentIndex());
    settings.GraphDateTimeFormat = std::max(0, mGraphDateTimeCombo->currentIndex());
    settings.VisibleTicks = mXDivisorsEdit->value();
    // Posted to the window recorded in Prepare, so its graph is redrawn with the new values.
    PostRefresh(window_);
    accept();
    return true;
}

void TGraphSettingsForm::Recaption() {
    setWindowTitle(AppCaption(Texts::GraphCaption.Get()));
    mLeftGroupBox->setTitle(Texts::GraphLeftAxes.Get());
    mRightGroupBox->setTitle(Texts::GraphRightAxes.Get());
    mXDivisorsLabel->setText(Texts::GraphTimeDivisions.Get());
    // Each of the two group boxes has its own min, max and digits header labels.
    for (size_t side = 0; side < 2; ++side) {
        mMinLabels[side]->setText(Texts::GraphMinima.Get());
        mMaxLabels[side]->setText(Texts::GraphMaxima.Get());
        mDigitsLabels[side]->setText(Texts::GraphDigits.Get());
    }
    for (int axis = 0; axis < AxisCount; ++axis)
        axes_[size_t(axis)].nameLabel->setText(NameLabelTexts[axis]->Get());
    // Set even while the button is hidden, so it is already captioned when Prepare shows it.
    mTolButton->setText(Texts::GraphToleranceBands.Get());
    mAxisGuidesCheck->setText(Texts::GraphGuides.Get());
    FillCombo(mAllAxisCombo, AxisPositionTexts, int(std::size(AxisPositionTexts)));
    FillCombo(mTimeRotCombo, TimeRotationTexts, int(std::size(TimeRotationTexts)));
    mCancelButton->setText(Texts::DialogCancel.Get());
}

bool TGraphSettingsForm::event(QEvent* event) {
    // Re-captioned on each activation, so a language change shows the next time the dialog comes
    // to the front.
    if (event->type() == QEvent::WindowActivate)
        Recaption();
    return QDialog::event(event);
}
