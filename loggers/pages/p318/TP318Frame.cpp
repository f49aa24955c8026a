/*
 * Builds the P318 page from three parts that the constructor stacks: a port row, a logger group
 * with interval and status, and an eight-row channel grid whose last column holds one drop-down
 * list per channel. Init selects the stored port and numbers the grid rows 1 to 8. SetLanguage
 * sets every caption and refills the unit and input-kind lists, which stay empty until it runs.
 * The only value written outside the widgets is the port name, which goes into the shared settings
 * whenever the port list reports a choice.
 */
#include "loggers/pages/p318/TP318Frame.h"

#include "document/LoggerTypes.h"
#include "loggers/LoggerMessages.h"
#include "loggers/pages/TPortComboBox.h"
#include "settings/cAppSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using loggermessages::Pick;

namespace {

// Passed to loggertypes::Of to tie this page to its logger type.
constexpr int LoggerType = 1;
// Number of serial ports offered in the port list, COM1 to COM8.
constexpr int PortCount = 8;
// Number of interval values offered, the numbers 1 to 60; the unit comes from the separate units
// list.
constexpr int IntervalItems = 60;
// Four blocks of five channels give the offset entries 1 - 5, 6 - 10, 11 - 15 and 16 - 20.
constexpr int OffsetBlocks = 4;
constexpr int ChannelsPerBlock = 5;
// Rows of the channel grid, one per channel; Init numbers them from 1.
constexpr int Channels = 8;
// Columns after the fixed one: name, unit, pos, neg, digits, input kind.
constexpr int DataColumns = 6;
// Index of the input-kind column among the six data columns. Columns 0 to 4 get plain editable
// items, and this column gets a drop-down list instead.
constexpr int InputKindColumn = 5;
// Widths of the fixed column and of the six others.
constexpr int FixedColumnWidth = 24;
// Pixel widths of data columns 0 to 5 in header order; the fixed column is the vertical header,
// which FixedColumnWidth sizes.
constexpr int ColumnWidths[DataColumns] = {110, 57, 35, 32, 56, 173};
// Equal to the 16 input kinds, so an opened list shows all of them without scrolling.
constexpr int VisibleInputKinds = 16;

// Header texts indexed by data column; SetLanguage uses this array for language 0 and
// EnglishHeaders for any other value.
const char* const GermanHeaders[DataColumns] = {"Name", "Einheit", "pos",
                                                "neg",  "Stellen", "Linearisierung / Aktiv"};
const char* const EnglishHeaders[DataColumns] = {"Name", "Units",  "pos",
                                                 "neg",  "Digits", "Linearization / active"};

// Returns the 16 input kinds, German for language 0 and English for any other value; both lists
// hold the same kinds at the same positions.
QStringList InputKinds(int language) {
    if (language == 0)
        return {"Aus",
                "Spannung",
                "Widerstand",
                "Strom",
                "Themoelement Typ E",
                "Themoelement Typ J",
                "Themoelement Typ K",
                "Themoelement Typ L",
                "Themoelement Typ N",
                "Themoelement Typ R",
                "Themoelement Typ S",
                "Themoelement Typ B",
                "Themoelement Typ T",
                "Themoelement Typ U",
                "PT100",
                "PT1000"};
    return {"Off",
            "Voltage",
            "Resistance",
            "Current",
            "Themocouple Type E",
            "Themocouple Type J",
            "Themocouple Type K",
            "Themocouple Type L",
            "Themocouple Type N",
            "Themocouple Type R",
            "Themocouple Type S",
            "Themocouple Type B",
            "Themocouple Type T",
            "Themocouple Type U",
            "RTD100",
            "RTD1000"};
}

// Sets the object name and hands the widget back, so creating and naming fit in one expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// A drop-down list with nothing selected.
QComboBox* MakeList(QWidget* parent, const QString& name) {
    auto* list = Named(new QComboBox(parent), name);
    list->setCurrentIndex(-1);
    return list;
}

} // namespace

// Stacks the port row above the two groups, which split the width 1 to 2 and take all extra
// height.
TP318Frame::TP318Frame(QWidget* parent) : TLoggerFrame(loggertypes::Of(LoggerType), parent) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(CreatePortRow());
    auto* groups = new QHBoxLayout;
    groups->addWidget(CreateLoggerGroup(), 1);
    groups->addWidget(CreateChannelGroup(), 2);
    column->addLayout(groups, 1);
}

// ---- Controls ----

// The buttons have no action: the P318's device operations are not known.
QWidget* TP318Frame::CreatePortRow() {
    auto* row = new QWidget(this);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    mCommPortLabel = Named(new QLabel(row), QStringLiteral("mCommPortLabel"));
    QStringList ports;
    // Fills the port names COM1 to COM8.
    for (int n = 1; n <= PortCount; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    mCommPortComboBox = new TPortComboBox(ports, row);
    mCommPortLabel->setBuddy(mCommPortComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(row), QStringLiteral("mReadLoggerDatasButton"));
    mOffsetLabel =
        Named(new QLabel(QStringLiteral("Kanalversatz"), row), QStringLiteral("mOffsetLabel"));
    mOffsetComboBox = MakeList(row, QStringLiteral("mOffsetComboBox"));
    // Each entry names a block of channels: block 2 gives 2*5+1 = 11 and 3*5 = 15, so "11 - 15".
    for (int block = 0; block < OffsetBlocks; ++block)
        mOffsetComboBox->addItem(QStringLiteral("%1 - %2")
                                     .arg(block * ChannelsPerBlock + 1)
                                     .arg((block + 1) * ChannelsPerBlock));
    // Adding the first item to an empty list selects it, so the selection is cleared once the list
    // is full.
    mOffsetComboBox->setCurrentIndex(-1);
    mResetLoggerButton = Named(new QPushButton(QStringLiteral("Reset Logger"), row),
                               QStringLiteral("mResetLoggerButton"));
    mTestLCDButton =
        Named(new QPushButton(QStringLiteral("Test LCD"), row), QStringLiteral("mTestLCDButton"));
    // Both buttons have a place in the grid but stay hidden.
    mResetLoggerButton->hide();
    mTestLCDButton->hide();
    grid->addWidget(mCommPortLabel, 0, 0);
    grid->addWidget(mCommPortComboBox, 0, 1);
    grid->addWidget(mReadLoggerDatasButton, 0, 2);
    grid->addWidget(mOffsetLabel, 1, 0);
    grid->addWidget(mOffsetComboBox, 1, 1);
    grid->addWidget(mResetLoggerButton, 1, 2);
    grid->addWidget(mTestLCDButton, 1, 3);
    grid->setColumnStretch(1, 1);
    // Only stores the chosen port name in the settings; Init selects it again on the next binding.
    connect(mCommPortComboBox, &TPortComboBox::portChosen, this,
            [](const QString& port) { Settings().CommPortName = port; });
    return row;
}

QGroupBox* TP318Frame::CreateLoggerGroup() {
    mLoggerGroupBox = Named(new QGroupBox(this), QStringLiteral("mLoggerGroupBox"));
    auto* grid = new QGridLayout(mLoggerGroupBox);
    mIntervalLabel = Named(new QLabel(mLoggerGroupBox), QStringLiteral("mIntervalLabel"));
    mIntervalComboBox = MakeList(mLoggerGroupBox, QStringLiteral("mIntervalComboBox"));
    for (int value = 1; value <= IntervalItems; ++value)
        mIntervalComboBox->addItem(QString::number(value));
    // Clears the selection that the first added value would otherwise leave shown.
    mIntervalComboBox->setCurrentIndex(-1);
    mIntervalLabel->setBuddy(mIntervalComboBox);
    mIntervalUnitsComboBox = MakeList(mLoggerGroupBox, QStringLiteral("mIntervalUnitsComboBox"));
    // The status memo belongs to the base frame. It is moved into this group, where it spans all
    // three columns of row 1, and that row takes the group's extra height.
    mLoggerStatusMemo->setParent(mLoggerGroupBox);
    mSetLoggerButton = Named(new QPushButton(mLoggerGroupBox), QStringLiteral("mSetLoggerButton"));
    mReadLoggerStatusButton =
        Named(new QPushButton(mLoggerGroupBox), QStringLiteral("mReadLoggerStatusButton"));
    grid->addWidget(mIntervalLabel, 0, 0);
    grid->addWidget(mIntervalComboBox, 0, 1);
    grid->addWidget(mIntervalUnitsComboBox, 0, 2);
    grid->addWidget(mLoggerStatusMemo, 1, 0, 1, 3);
    grid->addWidget(mReadLoggerStatusButton, 2, 0, 1, 2);
    grid->addWidget(mSetLoggerButton, 2, 2);
    grid->setRowStretch(1, 1);
    return mLoggerGroupBox;
}

// The grid's fixed row and column are its headers; the input kind of each
// channel is picked in the list lying in its last column.
QGroupBox* TP318Frame::CreateChannelGroup() {
    mChannelGroupBox = Named(new QGroupBox(this), QStringLiteral("mChannelGroupBox"));
    auto* layout = new QVBoxLayout(mChannelGroupBox);
    mChannelGrid = Named(new QTableWidget(Channels, DataColumns, mChannelGroupBox),
                         QStringLiteral("mChannelGrid"));
    mChannelGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mChannelGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Any edit trigger opens a cell for typing, so names, units, ranges and digits are edited in
    // place.
    mChannelGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    mChannelGrid->verticalHeader()->setFixedWidth(FixedColumnWidth);
    for (int column = 0; column < DataColumns; ++column)
        mChannelGrid->setColumnWidth(column, ColumnWidths[column]);
    for (int channel = 0; channel < Channels; ++channel) {
        // Columns 0 to 4 get empty items, so every text cell exists before anything is typed into
        // it.
        for (int column = 0; column < InputKindColumn; ++column)
            mChannelGrid->setItem(channel, column, new QTableWidgetItem);
        // The lists are named mLin1Combo to mLin8Combo after their one-based channel and stay
        // empty until SetLanguage fills them.
        QComboBox* list = MakeList(mChannelGrid, QStringLiteral("mLin%1Combo").arg(channel + 1));
        list->setMaxVisibleItems(VisibleInputKinds);
        mChannelGrid->setCellWidget(channel, InputKindColumn, list);
        // Kept in mLinCombos so that SetLanguage can refill the lists without looking up cell
        // widgets.
        mLinCombos[std::size_t(channel)] = list;
    }
    layout->addWidget(mChannelGrid);
    return mChannelGroupBox;
}

void TP318Frame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    // Selects the port stored in the settings.
    mCommPortComboBox->Refill(Settings().CommPortName);
    QStringList numbers;
    for (int channel = 1; channel <= Channels; ++channel)
        numbers << QString::number(channel);
    // Labels the fixed column 1 to 8.
    mChannelGrid->setVerticalHeaderLabels(numbers);
}

// Rebuilding the lists drops what was picked in them.
void TP318Frame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mLoggerGroupBox->setTitle(Pick(language, "Loggereinstellungen", "Logger settings"));
    mChannelGroupBox->setTitle(Pick(language, "Kanaleinstellungen", "Channel settings"));
    mCommPortLabel->setText(Pick(language, "Schnittstelle", "Comm port"));
    mReadLoggerDatasButton->setText(Pick(language, "Daten auslesen", "Read datas"));
    mIntervalLabel->setText(Pick(language, "Meßintervall", "Interval"));
    mReadLoggerStatusButton->setText(Pick(language, "Status einlesen", "Read status"));
    mSetLoggerButton->setText(Pick(language, "Logger einstellen", "Set logger"));
    QStringList headers;
    // Builds the six header captions from the array for the chosen language.
    for (int column = 0; column < DataColumns; ++column)
        headers << QString::fromUtf8(language == 0 ? GermanHeaders[column]
                                                   : EnglishHeaders[column]);
    mChannelGrid->setHorizontalHeaderLabels(headers);
    mIntervalUnitsComboBox->clear();
    mIntervalUnitsComboBox->addItems(language == 0 ? QStringList{"Sekunden", "Minuten", "Stunden"}
                                                   : QStringList{"Seconds", "Minutes", "Hours"});
    // Clears the unit that adding the first item would otherwise select.
    mIntervalUnitsComboBox->setCurrentIndex(-1);
    // The first channel's list is filled from InputKinds and serves as the source for the other
    // seven, which copy its texts item by item.
    mLinCombos[0]->clear();
    mLinCombos[0]->addItems(InputKinds(language));
    // Every list, the first included, ends with no input kind chosen.
    for (QComboBox* list : mLinCombos) {
        if (list != mLinCombos[0]) {
            list->clear();
            for (int i = 0; i < mLinCombos[0]->count(); ++i)
                list->addItem(mLinCombos[0]->itemText(i));
        }
        list->setCurrentIndex(-1);
    }
}
