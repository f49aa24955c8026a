/*
 * Runs one device operation at a time on a QThread while the page keeps repainting. RunOperation
 * claims cDeviceActivity, shows the progress bar and starts the worker. The thread's finished
 * signal brings FinishOperation, which deletes the thread, hides the progress widgets, runs done
 * and releases cDeviceActivity. LoggerUi calls made on the worker go through RunOnUiThread: queued
 * for memo, status and progress, and blocking for Ask and Inform so the worker waits for the
 * answer. The memo's event filter turns Ctrl+Alt+Shift key releases into ServiceChord calls.
 */
#include "loggers/pages/TLoggerFrame.h"

#include "document/LoggerTypes.h"
#include "document/cFile.h"
#include "loggers/cReadOut.h"
#include "loggers/pages/cDeviceActivity.h"
#include "views/widgets/UmRefresh.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

namespace {

// All three modifiers must be held. eventFilter masks the modifiers first, so an extra one such as
// Meta still lets the chord through.
constexpr Qt::KeyboardModifiers ServiceModifiers =
    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
// Maximum pixel width of the progress bar in the status bar.
constexpr int ProgressWidth = 160;
// The progress bar counts at most this many steps (its range is an int): a
// total of bytes is scaled down, a count of a few steps is shown as it is.
constexpr std::int64_t ProgressSteps = 1 << 20;

// Modal Yes/No box. Escape maps to No and only Yes returns true, so dismissing the box counts as
// No.
bool AskInABox(QWidget* parent, const QString& title, const QString& text, bool yesIsDefault) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void InformInABox(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

// Function-local statics hold the current hooks for every page at once. Both start as the real
// message boxes until SetQuestion or SetInformation replaces them.
TLoggerFrame::Question& CurrentQuestion() {
    static TLoggerFrame::Question question = AskInABox;
    return question;
}

TLoggerFrame::Information& CurrentInformation() {
    static TLoggerFrame::Information information = InformInABox;
    return information;
}

// Only language 0 gives German; every other value, including 2, gives English here.
QString CancelText(int language) {
    return language == 0 ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel");
}

QString OtherOperationText(int language) {
    return language == 0 ? QStringLiteral("Eine andere Logger-Aktion läuft noch.")
                         : QStringLiteral("Another logger operation is still running.");
}

} // namespace

// The memo is created here, so every derived page has one before it builds its layout. The frame
// filters the memo's keys for the service chord. Every page connects to the global busy signal, so
// any operation greys the controls of all pages, not only of the page that runs it.
TLoggerFrame::TLoggerFrame(const LoggerTypeInfo& family, QWidget* parent)
    : QFrame(parent), family_(family) {
    setObjectName(family.PageName());
    mLoggerStatusMemo = new QPlainTextEdit(this);
    mLoggerStatusMemo->setObjectName(QStringLiteral("mLoggerStatusMemo"));
    mLoggerStatusMemo->setReadOnly(true);
    mLoggerStatusMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    mLoggerStatusMemo->installEventFilter(this);
    connect(&cDeviceActivity::Instance(), &cDeviceActivity::busyChanged, this,
            [this](bool busy) { SetControlsEnabled(!busy); });
}

// Setting cancelled_ lets a running read-out stop at its next check. The destructor then blocks
// until the worker has ended, because the worker still uses this frame as its LoggerUi.
TLoggerFrame::~TLoggerFrame() {
    cancelled_ = true;
    WaitForOperation();
}

// Without a status bar, progress_ and cancelButton_ stay null; operations still run, and every
// later use of those two checks them first.
void TLoggerFrame::Init(const LoggerBinding& binding) {
    binding_ = binding;
    if (!binding_.statusBar)
        return;
    progress_ = new QProgressBar(binding_.statusBar);
    progress_->setObjectName(QStringLiteral("mLoggerProgress"));
    progress_->setMaximumWidth(ProgressWidth);
    progress_->setTextVisible(false);
    progress_->hide();
    cancelButton_ = new QPushButton(binding_.statusBar);
    cancelButton_->setObjectName(QStringLiteral("mLoggerCancelButton"));
    cancelButton_->hide();
    connect(cancelButton_, &QPushButton::clicked, this, &TLoggerFrame::Cancel);
    binding_.statusBar->addPermanentWidget(progress_);
    binding_.statusBar->addPermanentWidget(cancelButton_);
}

// Stores the language for later messages. The Cancel caption can only change once Init has created
// the button.
void TLoggerFrame::SetLanguage(int language) {
    language_ = language;
    if (cancelButton_)
        cancelButton_->setText(CancelText(language));
}

// An empty function restores the real message box, so a test resets the hook by passing {}.
void TLoggerFrame::SetQuestion(Question question) {
    CurrentQuestion() = question ? std::move(question) : Question(AskInABox);
}

void TLoggerFrame::SetInformation(Information information) {
    CurrentInformation() = information ? std::move(information) : Information(InformInABox);
}

// ---- Operations ----

bool TLoggerFrame::RunPausing(QTimer* timer, std::function<void()> work, std::function<void()> done,
                              bool readOut) {
    // Remembers whether live reading was on. The timer is stopped before the operation starts, so
    // its ticks do not fire while the operation runs.
    const bool running = timer->isActive();
    timer->stop();
    const bool started = RunOperation(
        std::move(work),
        [timer, running, done = std::move(done)] {
            if (done)
                done();
            if (running)
                timer->start();
        },
        readOut);
    // RunOperation refused to start, so the wrapped done will never run; the timer is restarted
    // here instead.
    if (!started && running)
        timer->start();
    return started;
}

bool TLoggerFrame::RunOperation(std::function<void()> work, std::function<void()> done,
                                bool readOut, bool hourglass) {
    // A page has at most one worker, and cDeviceActivity::Begin must also succeed. A second
    // operation anywhere is turned away with a status message, not queued.
    if (worker_ || !cDeviceActivity::Instance().Begin()) {
        SetStatusText(OtherOperationText(language_));
        return false;
    }
    // Cleared so that a Cancel from an earlier read-out does not stop this operation at its first
    // check.
    cancelled_ = false;
    done_ = std::move(done);
    ShowProgress(readOut);
    // The busy cursor appears only for read-outs, only when hourglass is on and only when a view
    // page control is bound.
    if (readOut && hourglass && binding_.viewPageControl)
        binding_.viewPageControl->setCursor(Qt::BusyCursor);
    // QThread::create runs work once on the new thread. The frame lives on the user-interface
    // thread, so finished reaches FinishOperation there as a queued call.
    worker_ = QThread::create(std::move(work));
    connect(worker_, &QThread::finished, this, &TLoggerFrame::FinishOperation);
    worker_->start();
    return true;
}

// Can be reached twice, from the finished signal and from WaitForOperation; the null check makes
// the second call do nothing. wait() makes the thread return fully before it is deleted.
void TLoggerFrame::FinishOperation() {
    if (!worker_)
        return;
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
    if (progress_)
        progress_->hide();
    if (cancelButton_)
        cancelButton_->hide();
    if (binding_.viewPageControl)
        binding_.viewPageControl->unsetCursor();
    // done_ runs before End, so results are shown while the page still counts as busy. done_ is
    // then cleared to release what it captured.
    if (done_)
        done_();
    done_ = nullptr;
    cDeviceActivity::Instance().End();
    emit operationFinished();
}

// A range of 0..0 shows the busy animation until SetProgress sets a real range. The Cancel button
// is visible only for read-outs.
void TLoggerFrame::ShowProgress(bool readOut) {
    if (progress_) {
        progress_->setRange(0, 0); // busy until the driver reports a total
        progress_->show();
    }
    if (cancelButton_) {
        cancelButton_->setText(CancelText(language_));
        cancelButton_->setVisible(readOut);
    }
}

void TLoggerFrame::Cancel() {
    cancelled_ = true;
}

void TLoggerFrame::WaitForOperation() {
    // A question of the worker may be waiting in the event queue: keep
    // delivering events until the worker is done.
    while (worker_ && !worker_->wait(10))
        QCoreApplication::processEvents();
    // Also cleans up when the finished signal has not been delivered yet; with no worker it
    // returns at once.
    FinishOperation();
}

// Returns false without a bound document or without rows. After AppendTo, the refresh is posted
// and the track bar moved whatever AppendTo returned.
bool TLoggerFrame::AppendReadOut(const cReadOut& rows) {
    if (!binding_.document || rows.Empty())
        return false;
    const bool stored = rows.AppendTo(*binding_.document, family_.type);
    PostRefresh(this);
    // The maximum only grows, so an earlier wider range is kept; the slider then moves to the
    // document's new view end.
    if (binding_.rightTrackBar) {
        binding_.rightTrackBar->setMaximum(
            std::max(binding_.rightTrackBar->maximum(), binding_.document->GetViewEnd()));
        binding_.rightTrackBar->setValue(binding_.document->GetViewEnd());
    }
    return stored;
}

// Reaches every descendant button, combo box, line edit and date-time edit; the memo and sliders
// are left as they are.
void TLoggerFrame::SetControlsEnabled(bool enabled) {
    const auto setAll = [enabled](auto widgets) {
        for (auto* widget : widgets)
            widget->setEnabled(enabled);
    };
    setAll(findChildren<QAbstractButton*>());
    setAll(findChildren<QComboBox*>());
    setAll(findChildren<QLineEdit*>());
    setAll(findChildren<QDateTimeEdit*>());
}

// ---- LoggerUi ----

void TLoggerFrame::RunOnUiThread(std::function<void()> call, bool wait) {
    // On the frame's own thread the call runs at once, even when wait is asked. A blocking queued
    // call to the same thread would deadlock.
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    // BlockingQueuedConnection holds the worker until the call has finished; queued calls run
    // later, in the order they were posted.
    QMetaObject::invokeMethod(this, std::move(call),
                              wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void TLoggerFrame::ClearMemo() {
    RunOnUiThread([this] { mLoggerStatusMemo->clear(); }, false);
}

// Windows line ends become single newlines before appending. The text is copied into the lambda
// because the call runs later.
void TLoggerFrame::AddMemoLine(const QString& line) {
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    RunOnUiThread([this, text] { mLoggerStatusMemo->appendPlainText(text); }, false);
}

// Error turns all memo text red and any other colour gives black; the palette colours the whole
// memo, not a single line.
void TLoggerFrame::SetMemoColour(MemoColour colour) {
    RunOnUiThread(
        [this, colour] {
            QPalette palette = mLoggerStatusMemo->palette();
            palette.setColor(QPalette::Text,
                             colour == MemoColour::Error ? QColor(Qt::red) : QColor(Qt::black));
            mLoggerStatusMemo->setPalette(palette);
        },
        false);
}

// The status text is only shown when the binding supplies a showStatus function.
void TLoggerFrame::SetStatusText(const QString& text) {
    RunOnUiThread(
        [this, text] {
            if (binding_.showStatus)
                binding_.showStatus(text);
        },
        false);
}

// A total of 0 or less returns to the busy animation. Otherwise both numbers are divided by total
// / 2^20 + 1 so the range fits an int. For 8388608 bytes the scale is 9, the range 932067, and
// 4194304 done shows 466033; a total of 5 has scale 1 and shows as is. done is capped at total.
void TLoggerFrame::SetProgress(std::int64_t done, std::int64_t total) {
    RunOnUiThread(
        [this, done, total] {
            if (!progress_)
                return;
            if (total <= 0) {
                progress_->setRange(0, 0);
                return;
            }
            const std::int64_t scale = total / ProgressSteps + 1;
            progress_->setRange(0, int(total / scale));
            progress_->setValue(int(std::min(done, total) / scale));
        },
        false);
}

// answer is set on the user-interface thread. The worker reads it only after the blocking call
// returns, so capturing by reference stays valid.
bool TLoggerFrame::Ask(const QString& title, const QString& text, bool yesIsDefault) {
    bool answer = false;
    RunOnUiThread([&] { answer = CurrentQuestion()(window(), title, text, yesIsDefault); }, true);
    return answer;
}

void TLoggerFrame::Inform(const QString& title, const QString& text) {
    // The worker waits here until the box has been closed.
    RunOnUiThread([&] { CurrentInformation()(window(), title, text); }, true);
}

// ---- Service chord ----

bool TLoggerFrame::eventFilter(QObject* watched, QEvent* event) {
    // Only key releases in the memo count. The event is always passed on to QFrame, so the chord
    // never swallows a key.
    if (watched == mLoggerStatusMemo && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ServiceModifiers) == ServiceModifiers)
            ServiceChord(key->key());
    }
    return QFrame::eventFilter(watched, event);
}

// The base page has no service functions; derived pages override this to react to their own
// letter.
void TLoggerFrame::ServiceChord(int) {}
