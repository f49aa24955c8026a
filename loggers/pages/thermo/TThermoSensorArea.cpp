/*
 * Builds the Thermo sensor group: one "Kanal n" box per channel, then a row with the read button,
 * the continuous-reading box and a hidden "Kal. löschen" button. The area runs no operations
 * itself. Its buttons only emit signals, and the page pushes readings in through ShowLive and
 * reads the user's choices back through ShownTypes, ChosenType and Correction. The widgets of
 * channel i sit at index i of the four arrays, which the constructor fills through CreateChannel
 * before any other method can use them. ToggleCalibration takes the visibility of the clear button
 * as its only state.
 */
#include "loggers/pages/thermo/TThermoSensorArea.h"

#include "common/NumberFormat.h"
#include "loggers/thermo/ThermoProtocol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both constants go to FormatFixed for every live value in ShowLive, so all channels are formatted
// alike.
constexpr int ValuePrecision = 15;
constexpr int ValueDecimals = 6; // "0.000000"

// Sets the object name and hands back the same pointer, so a widget can be created and named in
// one expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Copies the palette, changes only the Text role and sets it back, so the other colours of the
// edit stay as they were.
void PaintText(QLineEdit* edit, bool valid) {
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, valid ? QColor(Qt::black) : QColor(Qt::red));
    edit->setPalette(palette);
}

} // namespace

TThermoSensorArea::TThermoSensorArea(QWidget* parent)
    : QGroupBox(QStringLiteral("Sensoreinstellungen"), parent) {
    setObjectName(QStringLiteral("mSensorGroupBox"));
    auto* layout = new QVBoxLayout(this);
    for (int channel = 0; channel < thermo::Channels; ++channel)
        layout->addWidget(CreateChannel(channel));
    auto* row = new QHBoxLayout;
    mReadSensorStatusButton =
        Named(new QPushButton(QStringLiteral("Einlesen"), this), "mReadSensorStatusButton");
    mContCheckBox = Named(new QCheckBox(QStringLiteral("kont. Einlesen"), this), "mContCheckBox");
    mClearCalButton =
        Named(new QPushButton(QStringLiteral("Kal. löschen"), this), "mClearCalButton");
    mClearCalButton->hide();
    row->addWidget(mReadSensorStatusButton);
    row->addWidget(mContCheckBox);
    row->addStretch();
    row->addWidget(mClearCalButton);
    layout->addLayout(row);
    layout->addStretch();
    connect(mReadSensorStatusButton, &QPushButton::clicked, this,
            &TThermoSensorArea::readRequested);
    connect(mClearCalButton, &QPushButton::clicked, this,
            &TThermoSensorArea::clearCalibrationRequested);
}

QGroupBox* TThermoSensorArea::CreateChannel(int channel) {
    const QString n = QString::number(channel + 1);
    auto* box = new QGroupBox(QStringLiteral("Kanal ") + n, this);
    auto* grid = new QGridLayout(box);
    QComboBox* combo = Named(new QComboBox(box), "mC" + n + "Combo");
    combo->addItems(thermo::ChannelTypeNames());
    combo->setCurrentIndex(-1); // no type until a live reading or a choice
    QLineEdit* value = Named(new QLineEdit(box), "mC" + n + "Val");
    value->setReadOnly(true);
    // The correction starts at zero written with the decimal separator in use.
    QLineEdit* edit =
        Named(new QLineEdit(QStringLiteral("0") + DecimalSeparator() + QStringLiteral("0"), box),
              "mC" + n + "Edit");
    QPushButton* button =
        Named(new QPushButton(QStringLiteral("Einstellen"), box), "mC" + n + "Button");
    edit->hide();
    button->hide();
    grid->addWidget(combo, 0, 0);
    grid->addWidget(value, 0, 1);
    grid->addWidget(edit, 1, 0);
    grid->addWidget(button, 1, 1);
    // Channel n's widgets are stored at index n, the index that ShowLive, ChosenType and
    // Correction later look up.
    const std::size_t i = std::size_t(channel);
    mCCombo[i] = combo;
    mCVal[i] = value;
    mCEdit[i] = edit;
    mCButton[i] = button;
    // The edit is re-marked on every change, whether typed or set in code, so its colour always
    // matches what Correction would return.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { MarkCorrection(edit); });
    // The channel is captured by value, so each "Einstellen" button reports its own zero-based
    // channel.
    connect(button, &QPushButton::clicked, this,
            [this, channel] { emit calibrationRequested(channel); });
    return box;
}

// Black while the edit holds a number, red otherwise.
void TThermoSensorArea::MarkCorrection(QLineEdit* edit) {
    PaintText(edit, ParseNumber(edit->text(), DecimalSeparator()).has_value());
}

void TThermoSensorArea::ShowLive(const thermo::LiveState& state, bool showTypes) {
    // Values are always written. The type lists change only when asked and when the state says
    // types were read, so a reading without types keeps the user's choice.
    for (std::size_t i = 0; i < std::size_t(thermo::Channels); ++i) {
        mCVal[i]->setText(
            FormatFixed(state.values[i], ValuePrecision, ValueDecimals, DecimalSeparator()));
        // A code without an item (17 and above) shows no item.
        if (showTypes && state.typesRead)
            mCCombo[i]->setCurrentIndex(state.types[i] < mCCombo[i]->count() ? state.types[i] : -1);
    }
}

// The first channel with an empty list ends the loop with nullopt, so a partial set never leaves.
// For example, channels 1 to 4 chosen and channel 5 empty gives nullopt.
std::optional<thermo::ChannelTypes> TThermoSensorArea::ShownTypes() const {
    thermo::ChannelTypes types{};
    for (std::size_t i = 0; i < std::size_t(thermo::Channels); ++i) {
        if (mCCombo[i]->currentIndex() < 0)
            return std::nullopt;
        types[i] = mCCombo[i]->currentIndex();
    }
    return types;
}

int TThermoSensorArea::ChosenType(int channel) const {
    return mCCombo[std::size_t(channel)]->currentIndex();
}

// Uses the same parser and separator as MarkCorrection, so an edit painted red gives nullopt here.
std::optional<double> TThermoSensorArea::Correction(int channel) const {
    return ParseNumber(mCEdit[std::size_t(channel)]->text(), DecimalSeparator());
}

// While the clear button is hidden, one call shows all correction edits, all "Einstellen" buttons
// and the clear button; while it is visible, the call hides them all. This keeps every control in
// step.
void TThermoSensorArea::ToggleCalibration() {
    const bool show = mClearCalButton->isHidden();
    for (std::size_t i = 0; i < std::size_t(thermo::Channels); ++i) {
        mCEdit[i]->setVisible(show);
        mCButton[i]->setVisible(show);
    }
    mClearCalButton->setVisible(show);
}
