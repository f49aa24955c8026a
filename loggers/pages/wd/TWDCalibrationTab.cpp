/*
 * Shows and edits a calibration image (calibration_). The tab bar picks a channel, CJC or VREF,
 * and SlotOf maps each of the Groups group boxes to one set-up slot of that tab, or hides it. The
 * image holds fixed-point integers: thousandths for nominal and actual values, hundredths of a
 * degree for the cold junction. ShowGroup turns these into text, and CellValue and CellEdited turn
 * edited text back into them; the delegate keeps text it cannot accept inside the editor. The
 * buttons only emit request signals, and results come back through SetCalibration and ShowActual.
 */
#include "loggers/pages/wd/TWDCalibrationTab.h"

#include "common/NumberFormat.h"
#include "loggers/LoggerMessages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using loggermessages::Pick;

namespace {

// Column indices of a set-up grid; the copy buttons sit in one more column at index Columns.
constexpr int NominalColumn = 0;
constexpr int ActualColumn = 1;
constexpr int ColdJunctionColumn = 2;
constexpr int Columns = 3;
// Tab indices follow the order in which the constructor adds the tabs: four channel tabs, then CJC
// at 4 and VREF at 5.
constexpr int VrefTab = 5;
constexpr int ColdJunctionTab = 4;
constexpr double ValueUnits = 1000.0;       // 0.001
constexpr double ColdJunctionUnits = 100.0; // 0.01 °C
constexpr double SmallestValue = -273.15;
constexpr double LargestValue = 800.0;
constexpr double SmallestColdJunction = -80.0;
constexpr double LargestColdJunction = 150.0;
constexpr int Precision = 15;
constexpr int ActualDecimals = 7;
// One value column per thermocouple channel, plus one for the cold junction.
constexpr int ActualColumns = wd::ThermocoupleChannels + 1;

// Sets the object name and returns the same widget, so a widget can be created and named in one
// expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A cell's number when it lies in its column's range.
std::optional<double> CellValue(int column, const QString& text) {
    // The text is parsed with the user's decimal separator. Nominal and actual values must lie
    // within -273.15 to 800, cold junction values within -80 to 150, both ends included. For
    // example, "900" in the nominal column and "-90" in the cold junction column both give
    // nullopt.
    const std::optional<double> value = ParseNumber(text, DecimalSeparator());
    if (!value)
        return std::nullopt;
    const bool coldJunction = column == ColdJunctionColumn;
    const double low = coldJunction ? SmallestColdJunction : SmallestValue;
    const double high = coldJunction ? LargestColdJunction : LargestValue;
    if (*value < low || *value > high)
        return std::nullopt;
    return value;
}

// Edits the set-up grids: a text that is no number in the column's range
// paints the editor red and keeps the cell until it is corrected; an empty
// text changes nothing.
class cSetupCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        // The column travels with the editor, so Acceptable can check the text against the right
        // range without the index.
        editor->setProperty("column", index.column());
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
        // An empty or invalid text writes nothing, so the cell keeps its old content and
        // CellEdited is not triggered.
        if (!text.isEmpty() && CellValue(index.column(), text))
            model->setData(index, text);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QLineEdit*>(object);
        // Focus loss or a leaving key while the text is unacceptable turns the editor red and
        // swallows the event, so the edit is neither committed nor closed; Escape is not one of
        // the leaving keys and still reaches the base filter.
        if (editor && Leaves(event) && !Acceptable(editor)) {
            QPalette palette = editor->palette();
            palette.setColor(QPalette::Base, QColor(Qt::red));
            editor->setPalette(palette);
            if (event->type() == QEvent::FocusOut)
                QTimer::singleShot(0, editor, [editor] { editor->setFocus(); });
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    static bool Leaves(const QEvent* event) {
        if (event->type() == QEvent::FocusOut)
            return true;
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<const QKeyEvent*>(event)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
               key == Qt::Key_Backtab;
    }
    // An empty text counts as acceptable: the editor may close, and setModelData then leaves the
    // cell as it was.
    static bool Acceptable(const QLineEdit* editor) {
        const QString text = editor->text().trimmed();
        return text.isEmpty() || CellValue(editor->property("column").toInt(), text).has_value();
    }
};

// Any language other than 0 gets the English captions. In German, group index 2 has its own
// captions, which name a B-spline. The item order, and so the mode number, is the same in every
// list.
QStringList ModeItems(int language, int group) {
    if (language != 0)
        return {"No interpolation",
                "Linear interpolation",
                "Spline interpolation",
                "Lin+Spline",
                "Offset",
                "Slope"};
    if (group == 2)
        return {"keine interpolation",
                "Lineare interpolation",
                "B-Spline interpolation",
                "Lin+Spline",
                "Versatz",
                "Steigung"};
    return {"keine Interpolation",
            "Lineare Interpolation",
            "Spline Interpolation",
            "Lin+Spline",
            "Versatz",
            "Steigung"};
}

} // namespace

// ShowTab runs once at the end, so the groups already match the first tab before any language or
// image is set.
TWDCalibrationTab::TWDCalibrationTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mCalSheet"));
    auto* layout = new QVBoxLayout(this);
    mTabControl = Named(new QTabBar(this), QStringLiteral("mTabControl"));
    for (const char* tab : {"Ch 1", "Ch 2", "Ch 3", "Ch 4", "CJC", "VREF"})
        mTabControl->addTab(QString::fromLatin1(tab));
    layout->addWidget(mTabControl);
    layout->addWidget(CreateSetups(), 1);
    layout->addWidget(CreateButtons());
    layout->addWidget(CreateActual());
    // Switching tabs rebuilds every group from calibration_, because the same widgets show
    // different slots on each tab.
    connect(mTabControl, &QTabBar::currentChanged, this, [this] { ShowTab(); });
    ShowTab();
}

QWidget* TWDCalibrationTab::CreateSetups() {
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    // The Active boxes form one exclusive group whose ids are the group indices, so at most one
    // set-up per tab is ticked, and a click reports which group to activate.
    auto* active = new QButtonGroup(this);
    active->setExclusive(true);
    for (int group = 0; group < Groups; ++group) {
        row->addWidget(CreateGroup(group));
        active->addButton(mActiveCB[std::size_t(group)], group);
    }
    connect(active, &QButtonGroup::idClicked, this, [this](int group) { Activate(group); });
    return area;
}

QGroupBox* TWDCalibrationTab::CreateGroup(int group) {
    const std::size_t g = std::size_t(group);
    const QString n = QString::number(group + 1);
    auto* box = Named(new QGroupBox(this), "mCal" + n + "Group");
    mCalGroup[g] = box;
    auto* grid = new QGridLayout(box);
    mActiveCB[g] = Named(new QCheckBox(box), "mActive" + n + "CB");
    // The copy buttons sit in a last column, each beside its point.
    QTableWidget* table =
        Named(new QTableWidget(wd::CalibrationPoints, Columns + 1, box), "mSetup" + n + "Grid");
    mSetupGrid[g] = table;
    table->setItemDelegate(new cSetupCellDelegate(table));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(Columns, QHeaderView::ResizeToContents);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The minimum height covers the header, every calibration point's row and the frame on both
    // sides, so all points stay visible while the vertical scroll bar is off.
    table->setMinimumHeight(table->horizontalHeader()->sizeHint().height() +
                            wd::CalibrationPoints * table->verticalHeader()->defaultSectionSize() +
                            2 * table->frameWidth());
    mIntModeCombo[g] = Named(new QComboBox(box), "mIntMode" + n + "Combo");
    grid->addWidget(mActiveCB[g], 0, 0);
    grid->addWidget(mIntModeCombo[g], 1, 0);
    grid->addWidget(table, 2, 0);
    for (int point = 0; point < wd::CalibrationPoints; ++point) {
        QToolButton* copy =
            Named(new QToolButton(table), QStringLiteral("mCopy%1%2").arg(group + 1).arg(point));
        copy->setText(QStringLiteral("<-"));
        copy->setToolTip(QStringLiteral("Copy actual values"));
        // The tag is group * 10 + point, so group 1, point 3 gives 13.
        copy->setProperty("tag", group * 10 + point);
        table->setCellWidget(point, Columns, copy);
        mCopy[g][std::size_t(point)] = copy;
        connect(copy, &QToolButton::clicked, this, [this, group, point] { Copy(group, point); });
    }
    // A cell edit is handled for the slot this group shows on the tab current at that moment.
    connect(mSetupGrid[g], &QTableWidget::itemChanged, this,
            [this, group](QTableWidgetItem* item) { CellEdited(group, item); });
    // activated fires only on a user's choice, not on setCurrentIndex, so ShowGroup can select the
    // stored mode without writing it back; the chosen index becomes the set-up's mode, and the
    // write is skipped when the group is hidden.
    connect(mIntModeCombo[g], &QComboBox::activated, this, [this, group](int mode) {
        const int slot = SlotOf(group);
        if (slot < 0)
            return;
        wd::CalibrationSetup setup = calibration_.Setup(slot);
        setup.mode = mode;
        calibration_.SetSetup(slot, setup);
    });
    return box;
}

QWidget* TWDCalibrationTab::CreateButtons() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    mReadCalSettingsButton = Named(new QPushButton(row), QStringLiteral("mReadCalSettingsButton"));
    mWriteCalSettingsButton =
        Named(new QPushButton(row), QStringLiteral("mWriteCalSettingsButton"));
    mOpenTemplate = Named(new QPushButton(row), QStringLiteral("mOpenTemplate"));
    mSaveAsTemplate = Named(new QPushButton(row), QStringLiteral("mSaveAsTemplate"));
    for (QPushButton* button :
         {mReadCalSettingsButton, mWriteCalSettingsButton, mOpenTemplate, mSaveAsTemplate})
        layout->addWidget(button);
    // These buttons only emit requests; the owner of the tab runs the operations.
    connect(mReadCalSettingsButton, &QPushButton::clicked, this, &TWDCalibrationTab::readRequested);
    connect(mWriteCalSettingsButton, &QPushButton::clicked, this,
            &TWDCalibrationTab::writeRequested);
    connect(mOpenTemplate, &QPushButton::clicked, this, &TWDCalibrationTab::openTemplateRequested);
    connect(mSaveAsTemplate, &QPushButton::clicked, this,
            &TWDCalibrationTab::saveTemplateRequested);
    return row;
}

QGroupBox* TWDCalibrationTab::CreateActual() {
    mActualGroup = Named(new QGroupBox(this), QStringLiteral("mActualGroup"));
    auto* grid = new QGridLayout(mActualGroup);
    mValueGrid =
        Named(new QTableWidget(1, ActualColumns, mActualGroup), QStringLiteral("mValueGrid"));
    mValueGrid->setHorizontalHeaderLabels({"Ch 1", "Ch 2", "Ch 3", "Ch 4", "CJC"});
    mValueGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mValueGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The height is capped at the header plus one data row, with a small margin.
    mValueGrid->setMaximumHeight(mValueGrid->horizontalHeader()->sizeHint().height() +
                                 mValueGrid->verticalHeader()->defaultSectionSize() + 6);
    mReadActualButton = Named(new QPushButton(mActualGroup), QStringLiteral("mReadActualButton"));
    mAutoCheckBox = Named(new QCheckBox(mActualGroup), QStringLiteral("mAutoCheckBox"));
    mWarningLabel = Named(new QLabel(mActualGroup), QStringLiteral("mWarningLabel"));
    mWarningLabel->setWordWrap(true);
    grid->addWidget(mValueGrid, 0, 0, 1, 3);
    grid->addWidget(mReadActualButton, 1, 0);
    grid->addWidget(mAutoCheckBox, 1, 1);
    grid->addWidget(mWarningLabel, 2, 0, 1, 3);
    connect(mReadActualButton, &QPushButton::clicked, this,
            &TWDCalibrationTab::readActualRequested);
    return mActualGroup;
}

void TWDCalibrationTab::SetLanguage(int language) {
    language_ = language;
    // The fourth heading is empty because that column holds the copy buttons.
    const QStringList columns = {Pick(language, "Soll", "Nom"), Pick(language, "Ist", "Act"),
                                 Pick(language, "CJC Ist", "CJC Act"), QString()};
    for (int group = 0; group < Groups; ++group) {
        const std::size_t g = std::size_t(group);
        mCalGroup[g]->setTitle(Pick(language, "Kalibrierung", "Calibration setup") +
                               QStringLiteral(" %1").arg(group + 1));
        mActiveCB[g]->setText(Pick(language, "Aktiv", "Active"));
        mSetupGrid[g]->setHorizontalHeaderLabels(columns);
        // Signals of the mode combo stay blocked while it is refilled. The refill drops the
        // selected mode until ShowTab at the end selects it again.
        const QSignalBlocker blocker(mIntModeCombo[g]);
        mIntModeCombo[g]->clear();
        mIntModeCombo[g]->addItems(ModeItems(language, group));
    }
    mReadCalSettingsButton->setText(
        Pick(language, "Kalibrierung einlesen", "Read calibration settings"));
    mWriteCalSettingsButton->setText(
        Pick(language, "Kalibrierung schreiben", "Write calibration settings"));
    mOpenTemplate->setText(Pick(language, "Vorlage öffnen", "Open template"));
    mSaveAsTemplate->setText(Pick(language, "Als Vorlage speichern", "Save as template"));
    mActualGroup->setTitle(Pick(language, "Momentanwerte", "Actual values"));
    mValueGrid->setVerticalHeaderLabels({Pick(language, "Momentan", "Actual")});
    mReadActualButton->setText(Pick(language, "Momentanwerte einlesen", "Read actual values"));
    mAutoCheckBox->setText(Pick(language, "autom. einlesen", "auto update"));
    mWarningLabel->setText(
        Pick(language, "Datenlogger vor dem Kalibrieren/Anzeigen der Momentanwerte starten!",
             "Data logger must be started before calibration and/or reading actual values!"));
    ShowTab();
}

// ---- Showing the image ----

bool TWDCalibrationTab::ChannelTab() const {
    // True for the channel tabs, the tabs before CJC.
    return mTabControl->currentIndex() < wd::ThermocoupleChannels;
}

int TWDCalibrationTab::SlotOf(int group) const {
    // A negative current index is treated as the first tab. On a channel tab, every group maps to
    // one of that channel's slots. On the CJC and VREF tabs only group 0 has a slot, so the other
    // groups get -1 and are hidden.
    const int tab = std::max(mTabControl->currentIndex(), 0);
    if (tab < wd::ThermocoupleChannels)
        return wd::cWDCalibration::SlotOf(tab, group);
    if (group != 0)
        return -1;
    return tab == ColdJunctionTab ? wd::ColdJunctionSlot : wd::VrefSlot;
}

int TWDCalibrationTab::Decimals(int column) const {
    // Cold junction cells show 2 decimals, matching the hundredths stored in the image; other
    // cells show 3, or 4 on the VREF tab.
    if (column == ColdJunctionColumn)
        return 2;
    return mTabControl->currentIndex() == VrefTab ? 4 : 3;
}

void TWDCalibrationTab::SetCalibration(const wd::cWDCalibration& calibration) {
    // The whole image is replaced and every visible group is redrawn from it.
    calibration_ = calibration;
    ShowTab();
}

void TWDCalibrationTab::ShowTab() {
    for (int group = 0; group < Groups; ++group)
        ShowGroup(group);
}

void TWDCalibrationTab::ShowGroup(int group) {
    const std::size_t g = std::size_t(group);
    const int slot = SlotOf(group);
    // Hidden groups are not refilled; their grids keep whatever they last showed.
    mCalGroup[g]->setVisible(slot >= 0);
    if (slot < 0)
        return;
    const bool channel = ChannelTab();
    mActiveCB[g]->setVisible(channel);
    // The Active box appears only on channel tabs, and is ticked when this group is the set-up in
    // use for the current channel.
    mActiveCB[g]->setChecked(channel &&
                             calibration_.SetupInUse(mTabControl->currentIndex()) == group);
    const wd::CalibrationSetup setup = calibration_.Setup(slot);
    // A stored mode beyond the combo's items leaves nothing selected, so no wrong caption is
    // shown.
    mIntModeCombo[g]->setCurrentIndex(setup.mode < mIntModeCombo[g]->count() ? setup.mode : -1);
    // The VREF set-up has no actual reading to copy from.
    const bool copies = mTabControl->currentIndex() != VrefTab;
    QTableWidget* grid = mSetupGrid[g];
    grid->setColumnHidden(Columns, !copies);
    // showing_ makes CellEdited ignore the item changes caused by refilling the grid.
    showing_ = true;
    for (int point = 0; point < wd::CalibrationPoints; ++point) {
        const std::size_t p = std::size_t(point);
        const bool empty = setup.EmptyPoint(point);
        // Example: nominal 25000 is shown as 25.000, and a cold junction of 2345 as 23.45. A point
        // the set-up marks as empty shows blank cells in all three columns.
        const double values[Columns] = {setup.nominal[p] / ValueUnits, setup.actual[p] / ValueUnits,
                                        setup.coldJunction[p] / ColdJunctionUnits};
        for (int column = 0; column < Columns; ++column) {
            const QString text = empty ? QString()
                                       : FormatFixed(values[column], Precision, Decimals(column),
                                                     DecimalSeparator());
            grid->setItem(point, column, new QTableWidgetItem(text));
        }
    }
    showing_ = false;
}

// ---- Editing ----

// An empty point becomes a point of its own once one of its cells is given
// a value (its other cells start at 0).
void TWDCalibrationTab::CellEdited(int group, QTableWidgetItem* item) {
    const int slot = SlotOf(group);
    // Edits raised while the grid is being filled, or in a hidden group, do not touch the image.
    if (showing_ || slot < 0)
        return;
    // Text that is not a number, or is outside the column's range, leaves the image unchanged; the
    // cell is then redrawn from the image below.
    const std::optional<double> value = CellValue(item->column(), item->text().trimmed());
    if (value) {
        wd::CalibrationSetup setup = calibration_.Setup(slot);
        const std::size_t p = std::size_t(item->row());
        if (setup.EmptyPoint(item->row())) {
            setup.nominal[p] = setup.actual[p] = 0;
            setup.coldJunction[p] = 0;
        }
        if (item->column() == ColdJunctionColumn)
            setup.coldJunction[p] = std::int16_t(std::trunc((*value + 0.005) * ColdJunctionUnits));
        else if (item->column() == NominalColumn)
            setup.nominal[p] = std::int32_t(std::trunc((*value + 0.0005) * ValueUnits));
        else
            setup.actual[p] = std::int32_t(std::trunc((*value + 0.0005) * ValueUnits));
        calibration_.SetSetup(slot, setup);
    }
    // Either way the cell shows what the image holds.
    QTimer::singleShot(0, this, [this, group] { ShowGroup(group); });
}

void TWDCalibrationTab::Activate(int group) {
    // Only channel tabs record a set-up in use; on the other tabs, clicking merely redraws.
    if (ChannelTab())
        calibration_.SetSetupInUse(mTabControl->currentIndex(), group);
    ShowTab();
}

void TWDCalibrationTab::ShowActual(const wd::ActualValues& values) {
    // The readings are kept for Copy as well as shown; a later read replaces them.
    actual_ = values;
    for (int column = 0; column < ActualColumns; ++column) {
        // The last column shows the cold junction, and the columns before it show the channels in
        // order.
        const double value = column < wd::ThermocoupleChannels
                                 ? values.channels[std::size_t(column)]
                                 : values.coldJunction;
        mValueGrid->setItem(0, column,
                            new QTableWidgetItem(
                                FormatFixed(value, Precision, ActualDecimals, DecimalSeparator())));
    }
}

// A channel's point takes the channel's last temperature as its actual value
// and the last cold junction as its own; a CJC point takes the cold junction
// as its actual value.
void TWDCalibrationTab::Copy(int group, int point) {
    const int slot = SlotOf(group);
    // The VREF tab has no reading to copy, and a hidden group has no slot.
    if (slot < 0 || mTabControl->currentIndex() == VrefTab)
        return;
    if (!actual_) {
        emit hint(Pick(language_, "Bitte zuerst die Momentanwerte einlesen.",
                       "Please read the actual values first."));
        return;
    }
    wd::CalibrationSetup setup = calibration_.Setup(slot);
    const std::size_t p = std::size_t(point);
    if (setup.EmptyPoint(point)) {
        setup.nominal[p] = setup.actual[p] = 0;
        setup.coldJunction[p] = 0;
    }
    if (ChannelTab()) {
        // Readings are truncated, not rounded, to the stored units: a channel reading of 21.4567
        // gives 21456, and a cold junction of 23.456 gives 2345. The nominal value is left as it
        // was.
        setup.actual[p] = std::int32_t(
            std::trunc(actual_->channels[std::size_t(mTabControl->currentIndex())] * ValueUnits));
        setup.coldJunction[p] = std::int16_t(std::trunc(actual_->coldJunction * ColdJunctionUnits));
    } else {
        // On the CJC tab the cold junction reading is stored in thousandths, as the point's actual
        // value.
        setup.actual[p] = std::int32_t(std::trunc(actual_->coldJunction * ValueUnits));
    }
    calibration_.SetSetup(slot, setup);
    ShowTab();
}
