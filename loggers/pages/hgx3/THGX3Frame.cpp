/*
 * Watches drives for HGX3 data places and reads one chosen file into the bound document. After
 * Init, a 5 s wake timer rescans the drives through cLoggerDevices and refills the combo box,
 * keeping the previous choice when it is still listed. A scan is skipped while an operation is
 * running. The read-out button and ReadData open the page's file dialog in the chosen place, then
 * read the file on the worker into a shared FileReadOut. ShowReadOut then reports the outcome and
 * appends the rows.
 */
#include "loggers/pages/hgx3/THGX3Frame.h"

#include "document/LoggerTypes.h"
#include "document/cFile.h"
#include "loggers/LoggerMessages.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/hgx3/HGX3File.h"
#include "loggers/hgx3/HGX3Places.h"
#include "loggers/pages/cDeviceActivity.h"
#include "settings/cAppSettings.h"
#include "transport/cDriveScanner.h"
#include "views/widgets/UmRefresh.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

using loggermessages::Pick;

namespace {

// Passed to loggertypes::Of to choose the logger type the base frame is bound to.
constexpr int HGX3LoggerType = 9;

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Read when ShowReadOut runs, so a language change during the read-out affects the messages.
int Language() {
    return Settings().Language;
}

} // namespace

// The dialog offers only the XLS filter. As a member, it keeps its folder and filter from one
// read-out to the next.
THGX3Frame::THGX3Frame(QWidget* parent)
    : TLoggerFrame(loggertypes::Of(HGX3LoggerType), parent),
      dialog_(cPageFileDialog::Mode::Open, {QStringLiteral("XLS (*.xls)")}) {
    auto* grid = new QGridLayout(this);
    mDevLabel = Named(new QLabel(QStringLiteral("Gerät"), this), "mDevLabel");
    mDeviceComboBox = Named(new QComboBox(this), "mDeviceComboBox");
    mDevLabel->setBuddy(mDeviceComboBox);
    mReadLoggerDatasButton =
        Named(new QPushButton(QStringLiteral("Daten auslesen"), this), "mReadLoggerDatasButton");
    mStatLabel = Named(new QLabel(this), "mStatLabel");
    grid->addWidget(mDevLabel, 0, 0);
    grid->addWidget(mDeviceComboBox, 0, 1);
    grid->addWidget(mReadLoggerDatasButton, 1, 1);
    grid->addWidget(mStatLabel, 2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    grid->setRowStretch(3, 1);
    mLoggerStatusMemo->hide(); // the page shows no memo

    mWakeTimer = Named(new QTimer(this), "mWakeTimer");
    mWakeTimer->setInterval(WakeIntervalMs);
    connect(mWakeTimer, &QTimer::timeout, this, &THGX3Frame::mWakeTimerTimer);
    connect(mReadLoggerDatasButton, &QPushButton::clicked, this,
            &THGX3Frame::mReadLoggerDatasButtonClick);
}

void THGX3Frame::Init(const LoggerBinding& binding) {
    TLoggerFrame::Init(binding);
    // The timer starts in Init rather than in the constructor, so no scan runs before the page is
    // bound; the first scan comes 5 s after Init.
    mWakeTimer->start();
}

void THGX3Frame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    mReadLoggerDatasButton->setText(Pick(language, "Daten auslesen...", "Read data..."));
    mDevLabel->setText(Pick(language, "Erkannte Speicherorte", "Detected SD Cards"));
}

// ---- Scan ----

void THGX3Frame::mWakeTimerTimer() {
    cLoggerDevices* devices = cLoggerDevices::Shared();
    if (!devices || cDeviceActivity::Instance().Busy())
        return;
    // Empty when nothing is selected, so the rebuilt list then falls back to its first entry.
    const QString remembered =
        mDeviceComboBox->currentIndex() >= 0 ? mDeviceComboBox->currentText() : QString();
    const QStringList places = hgx3::Places(devices->Drives().Scan());
    // While the blocker is alive, clear, addItems and setCurrentIndex emit no signals for the
    // rebuild.
    const QSignalBlocker blocker(mDeviceComboBox);
    mDeviceComboBox->clear();
    mDeviceComboBox->addItems(places);
    // indexOf gives -1 when the remembered place is gone, and max turns that into 0. For example,
    // with places {A, B}, a remembered B gives 1 and a remembered C gives 0. An empty list leaves
    // the box with no selection.
    if (!places.isEmpty())
        mDeviceComboBox->setCurrentIndex(std::max(0, int(places.indexOf(remembered))));
}

// ---- Read-out ----

bool THGX3Frame::ReadData() {
    // Returns true whether the user picks a file or cancels the dialog.
    mReadLoggerDatasButtonClick();
    return true;
}

void THGX3Frame::mReadLoggerDatasButtonClick() {
    // The folder is set only when a place is selected; otherwise the dialog opens in its last
    // folder.
    if (mDeviceComboBox->count() > 0 && mDeviceComboBox->currentIndex() >= 0)
        dialog_.InitialFolder = mDeviceComboBox->currentText();
    if (!dialog_.Execute(this))
        return;
    const QString path = dialog_.FileName;
    // Both lambdas share this object: the worker lambda fills it, and the second lambda passes it
    // to ShowReadOut.
    auto readOut = std::make_shared<hgx3::FileReadOut>();
    RunOperation([readOut, path] { *readOut = hgx3::ReadFile(path); },
                 [this, readOut, path] { ShowReadOut(*readOut, path); });
}

void THGX3Frame::ShowReadOut(const hgx3::FileReadOut& readOut, const QString& path) {
    using Outcome = hgx3::FileReadOut::Outcome;
    const int language = Language();
    SetStatusText(hgx3::OutcomeText(readOut, path, language));
    // These two outcomes only set the status text and leave the document untouched.
    if (readOut.outcome == Outcome::NotOpened || readOut.outcome == Outcome::NotRead)
        return; // the document stays as it was
    const cReadOut& rows = readOut.decoded.rows;
    if (!rows.Empty()) {
        // When the document refuses the rows, this message replaces the outcome text and the byte
        // count is not shown.
        if (!AppendReadOut(rows)) {
            SetStatusText(Pick(language, "Das Dokument kann die Zeilen nicht aufnehmen",
                               "The document cannot take the rows"));
            return;
        }
    } else if (binding_.document) {
        // No record: the ranges are still recomputed and the views refreshed.
        binding_.document->CalcRanges();
        PostRefresh(this);
    }
    // Only the Rows outcome updates the byte label; any other outcome leaves its previous text.
    if (readOut.outcome == Outcome::Rows)
        mStatLabel->setText(hgx3::BytesReadText(readOut.bytes, language));
}
