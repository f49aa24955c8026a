/*
 * Builds the Duzaz logger page: a port row, a logger group around the inherited status memo, and a
 * value group with four read-only channel edits beside a calibration box. Each button builds a
 * duzaz::Job from the shared settings at click time and hands a cDuzazDriver call to RunOperation.
 * The driver is created inside the operation lambda from the shared serial port and this frame. A
 * 10 s timer, started and stopped by the continuous check box, repeats the value read and skips a
 * tick while cDeviceActivity reports an operation. The calibration buttons read values too, and
 * the service chord shows or hides the calibration box.
 */
#include "loggers/pages/duzaz/TDuzazFrame.h"

#include "common/NumberFormat.h"
#include "common/base/DayTime.h"
#include "document/LoggerTypes.h"
#include "loggers/LoggerMessages.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TPortComboBox.h"
#include "loggers/pages/cDeviceActivity.h"
#include "settings/cAppSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using loggermessages::Pick;

namespace {

// Passed to loggertypes::Of in the constructor to choose the logger type the base frame is bound
// to.
constexpr int LoggerType = 4;
// The port combo box offers COM1 through COM8; the list is fixed, not enumerated from the system.
constexpr int PortCount = 8;
constexpr int ChannelCount = 4;
// Interval of mTimer: 10000 ms gives one continuous read every 10 s.
constexpr int ReadingPeriodMs = 10000;
// The letter of the key chord that shows and hides the calibration box.
constexpr int ServiceLetter = Qt::Key_S;
// Initial text of every channel edit and calibration edit; SetLanguage later resets the
// calibration edits to "0".
const QString FormValue = QStringLiteral("0,0");

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression.
template <typename Widget> Widget* Named(Widget* widget, const QString& name) {
    widget->setObjectName(name);
    return widget;
}

// Null when no cLoggerDevices instance exists; each handler checks this before queuing an
// operation, and the operation lambdas call it again when they run.
cSerial* SharedSerial() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    return devices ? &devices->Serial() : nullptr;
}

} // namespace

// The port row sits on top, and the logger and value groups share the row below with equal
// stretch. The timer is created stopped; only the continuous check box starts it.
TDuzazFrame::TDuzazFrame(QWidget* parent) : TLoggerFrame(loggertypes::Of(LoggerType), parent) {
    auto* column = new QVBoxLayout(this);
    column->addWidget(CreatePortRow());
    auto* groups = new QHBoxLayout;
    groups->addWidget(CreateLoggerGroup(), 1);
    groups->addWidget(CreateValueGroup(), 1);
    column->addLayout(groups, 1);
    mTimer = new QTimer(this);
    mTimer->setObjectName(QStringLiteral("mTimer"));
    mTimer->setInterval(ReadingPeriodMs);
    connect(mTimer, &QTimer::timeout, this, &TDuzazFrame::mTimerTimer);
}

// ---- Controls ----

QWidget* TDuzazFrame::CreatePortRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    mCommPortLabel = Named(new QLabel(row), QStringLiteral("mCommPortLabel"));
    // Builds "COM1" to "COM8"; Init later calls Refill with the saved port name so the saved
    // choice is selected.
    QStringList ports;
    for (int n = 1; n <= PortCount; ++n)
        ports << QStringLiteral("COM%1").arg(n);
    mCommPortComboBox = new TPortComboBox(ports, row);
    mCommPortLabel->setBuddy(mCommPortComboBox);
    mReadLoggerDatasButton = Named(new QPushButton(row), QStringLiteral("mReadLoggerDatasButton"));
    layout->addWidget(mCommPortLabel);
    layout->addWidget(mCommPortComboBox, 1);
    layout->addWidget(mReadLoggerDatasButton);
    // A chosen port is written to Settings() at once, so the next CurrentJob picks it up without
    // any extra step.
    connect(mCommPortComboBox, &TPortComboBox::portChosen, this,
            [](const QString& port) { Settings().CommPortName = port; });
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &TDuzazFrame::mReadLoggerDatasButtonClick);
    return row;
}

QGroupBox* TDuzazFrame::CreateLoggerGroup() {
    mLoggerGroupBox = Named(new QGroupBox(this), QStringLiteral("mLoggerGroupBox"));
    auto* grid = new QGridLayout(mLoggerGroupBox);
    // The memo is created by the base frame; here it is only moved into the group box. It spans
    // both columns of row 0, and that row gets the stretch so the memo takes the spare height.
    mLoggerStatusMemo->setParent(mLoggerGroupBox);
    mSetLoggerButton = Named(new QPushButton(mLoggerGroupBox), QStringLiteral("mSetLoggerButton"));
    mReadLoggerStatusButton =
        Named(new QPushButton(mLoggerGroupBox), QStringLiteral("mReadLoggerStatusButton"));
    grid->addWidget(mLoggerStatusMemo, 0, 0, 1, 2);
    grid->addWidget(mReadLoggerStatusButton, 1, 0);
    grid->addWidget(mSetLoggerButton, 1, 1);
    grid->setRowStretch(0, 1);
    connect(mSetLoggerButton, &QPushButton::clicked, this, &TDuzazFrame::mSetLoggerButtonClick);
    connect(mReadLoggerStatusButton, &QPushButton::clicked, this,
            &TDuzazFrame::mReadLoggerStatusButtonClick);
    return mLoggerGroupBox;
}

// The current values on the left, the calibration box beside them; both
// keep to the top of the group.
QGroupBox* TDuzazFrame::CreateValueGroup() {
    mValueGroupBox = Named(new QGroupBox(this), QStringLiteral("mValueGroupBox"));
    auto* columns = new QHBoxLayout(mValueGroupBox);
    auto* grid = new QGridLayout;
    // Widgets are stored by zero-based index while their names use i + 1; for example, i = 0 gives
    // "Label1" and "mChannelEdit1".
    for (int i = 0; i < ChannelCount; ++i) {
        const QString number = QString::number(i + 1);
        auto* label = Named(new QLabel(QStringLiteral("Ch") + number, mValueGroupBox),
                            QStringLiteral("Label") + number);
        auto* edit = Named(new QLineEdit(FormValue, mValueGroupBox),
                           QStringLiteral("mChannelEdit") + number);
        edit->setReadOnly(true);
        grid->addWidget(label, i, 0);
        grid->addWidget(edit, i, 1);
        mChannelLabels[std::size_t(i)] = label;
        mChannelEdits[std::size_t(i)] = edit;
    }
    mReadActualButton = Named(new QPushButton(mValueGroupBox), QStringLiteral("mReadActualButton"));
    mContinuousCheck = Named(new QCheckBox(mValueGroupBox), QStringLiteral("mContinuousCheck"));
    // The read button and the check box span both columns at rows 4 and 5, and the stretch on row
    // 6 keeps them at the top.
    grid->addWidget(mReadActualButton, ChannelCount, 0, 1, 2);
    grid->addWidget(mContinuousCheck, ChannelCount + 1, 0, 1, 2);
    grid->setRowStretch(ChannelCount + 2, 1);
    columns->addLayout(grid, 1);
    columns->addWidget(CreateCalibrationBox(), 1, Qt::AlignTop);
    connect(mReadActualButton, &QPushButton::clicked, this, &TDuzazFrame::mReadActualButtonClick);
    // QTimer::start schedules the first timeout one interval later, so checking the box gives the
    // first automatic read after 10 s, not at once.
    connect(mContinuousCheck, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            mTimer->start();
        else
            mTimer->stop();
    });
    return mValueGroupBox;
}

QGroupBox* TDuzazFrame::CreateCalibrationBox() {
    mCalBox = Named(new QGroupBox(mValueGroupBox), QStringLiteral("mCalBox"));
    auto* grid = new QGridLayout(mCalBox);
    for (int i = 0; i < ChannelCount; ++i) {
        const QString number = QString::number(i + 1);
        auto* edit = Named(new QLineEdit(FormValue, mCalBox), QStringLiteral("mCalEdit") + number);
        auto* button = Named(new QPushButton(mCalBox), QStringLiteral("mCalButton") + number);
        grid->addWidget(edit, i, 0);
        grid->addWidget(button, i, 1);
        mCalEdits[std::size_t(i)] = edit;
        mCalButtons[std::size_t(i)] = button;
        // Capturing the edit lets one slot serve all four edits. The initial "0,0" is set before
        // this connection, so it is not checked; later changes, including SetLanguage's reset to
        // "0", are.
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { CheckCalibrationEdit(edit); });
        // Calibrating is not defined for this logger: the buttons read the
        // values.
        connect(button, &QPushButton::clicked, this, &TDuzazFrame::mReadActualButtonClick);
    }
    return mCalBox;
}

// Black while the text is a number with the locale's decimal separator,
// red otherwise.
void TDuzazFrame::CheckCalibrationEdit(QLineEdit* edit) {
    // The text is trimmed before parsing, so leading or trailing spaces do not turn it red.
    const bool valid = ParseNumber(edit->text().trimmed(), DecimalSeparator()).has_value();
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, valid ? QColor(Qt::black) : QColor(Qt::red));
    edit->setPalette(palette);
}

// The base Init runs first, then the combo box is refilled with the port saved in the settings.
void TDuzazFrame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    mCommPortComboBox->Refill(Settings().CommPortName);
}

// Each call also resets every calibration edit to "0", so anything typed there is lost whenever
// the language is applied.
void TDuzazFrame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    // The logger group keeps its German caption in every language.
    mLoggerGroupBox->setTitle(QStringLiteral("Loggereinstellungen"));
    mCommPortLabel->setText(Pick(language, "Schnittstelle", "Comm port"));
    mReadLoggerDatasButton->setText(Pick(language, "Daten auslesen", "Read datas"));
    mReadLoggerStatusButton->setText(Pick(language, "Status einlesen", "Read status"));
    mSetLoggerButton->setText(
        Pick(language, "Logger einstellen / Daten löschen", "Set logger / Delete datas"));
    mValueGroupBox->setTitle(
        Pick(language, "Momentanwerte/Kalibrierung", "Actual values / calibration"));
    mReadActualButton->setText(Pick(language, "Werte einlesen", "Read values"));
    mContinuousCheck->setText(Pick(language, "kontinuierlich einlesen", "read continuously"));
    mCalBox->setTitle(Pick(language, "Kalibrierung", "Calibration"));
    for (QPushButton* button : mCalButtons)
        button->setText(Pick(language, "Kalibrieren", "Calibrate"));
    for (QLineEdit* edit : mCalEdits)
        edit->setText(QStringLiteral("0"));
}

// isHidden tells whether the box itself was hidden, independent of its parents, so the toggle
// works correctly even while the page is not shown.
void TDuzazFrame::ServiceChord(int letter) {
    if (letter == ServiceLetter)
        mCalBox->setVisible(mCalBox->isHidden());
}

// ---- Operations ----

duzaz::Job TDuzazFrame::CurrentJob() const {
    // The job is a snapshot taken on the calling thread. The lambdas capture it by value, so the
    // worker uses the port, language and time as they were at the click.
    const cAppSettings& settings = Settings();
    duzaz::Job job;
    job.port = settings.CommPortName;
    job.language = settings.Language;
    job.now = daytime::Now();
    job.rawFolder = settings.UserFolder;
    return job;
}

// Without shared devices the click does nothing and shows no message.
void TDuzazFrame::mReadActualButtonClick() {
    if (!SharedSerial())
        return;
    const duzaz::Job job = CurrentJob();
    // The second argument is nullptr, so the page passes nothing to run after the read.
    RunOperation([this, job] { duzaz::cDuzazDriver(*SharedSerial(), *this).ReadValues(job); },
                 nullptr);
}

// A tick that finds another operation running is simply dropped; the timer keeps running, so the
// next tick tries again.
void TDuzazFrame::mTimerTimer() {
    if (cDeviceActivity::Instance().Busy())
        return; // the next tick tries again
    mReadActualButtonClick();
}

void TDuzazFrame::mReadLoggerStatusButtonClick() {
    if (!SharedSerial())
        return;
    const duzaz::Job job = CurrentJob();
    RunOperation([this, job] { duzaz::cDuzazDriver(*SharedSerial(), *this).ReadStatus(job); },
                 nullptr);
}

void TDuzazFrame::mSetLoggerButtonClick() {
    if (!SharedSerial())
        return;
    const duzaz::Job job = CurrentJob();
    RunOperation([this, job] { duzaz::cDuzazDriver(*SharedSerial(), *this).SetLogger(job); },
                 nullptr);
}

void TDuzazFrame::mReadLoggerDatasButtonClick() {
    if (!SharedSerial())
        return;
    const duzaz::Job job = CurrentJob();
    // The read-out is the only operation here that passes the extra arguments true and false to
    // RunOperation.
    RunOperation([this, job] { duzaz::cDuzazDriver(*SharedSerial(), *this).ReadOut(job); }, nullptr,
                 true, false);
}
