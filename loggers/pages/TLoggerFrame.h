// What every logger page has in common: the binding to its main window (view
// page control, document, status bar, right track bar), the language switch,
// the memo, and device operations that run on a worker thread while the
// window keeps repainting. The driver talks to the page through LoggerUi;
// those calls reach the user-interface thread queued, and a question blocks
// the worker until the person has answered. While an operation runs, the
// page's controls and every window's Read data command are disabled (see
// cDeviceActivity), a progress bar moves in the status bar, and a read-out
// can be cancelled.
#pragma once

#include "loggers/LoggerUi.h"

#include <QFrame>
#include <QPointer>

class QTimer;

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QStatusBar;
class QTabWidget;
class QThread;
class cFile;
class cReadOut;
struct LoggerTypeInfo;

// The main window's pieces a page is bound to; none is owned.
struct LoggerBinding {
    QTabWidget* viewPageControl = nullptr;
    cFile* document = nullptr;
    QStatusBar* statusBar = nullptr;
    std::function<void(const QString&)> showStatus; // the status bar's text
    QSlider* rightTrackBar = nullptr;
};

class TLoggerFrame : public QFrame, public LoggerUi {
    Q_OBJECT

public:
    TLoggerFrame(const LoggerTypeInfo& family, QWidget* parent = nullptr);
    ~TLoggerFrame() override;

    const LoggerTypeInfo& Family() const { return family_; }

    // Called once when the main window is first shown.
    virtual void Init(const LoggerBinding& binding);
    // Sets every caption in the given language (0 German, else English for
    // most pages).
    virtual void SetLanguage(int language);
    // The main window's Read data command; false when the page has no
    // read-out of its own.
    virtual bool ReadData() { return false; }

    // True while this page's operation runs.
    bool Busy() const { return worker_ != nullptr; }
    // Stops a running read-out as soon as the driver can.
    void Cancel();
    // Waits until a running operation has ended (tests, closing windows).
    void WaitForOperation();

    QPlainTextEdit* Memo() const { return mLoggerStatusMemo; }

    // LoggerUi, callable from any thread.
    void ClearMemo() override;
    void AddMemoLine(const QString& line) override;
    void SetMemoColour(MemoColour colour) override;
    void SetStatusText(const QString& text) override;
    void SetProgress(std::int64_t done, std::int64_t total) override;
    bool Ask(const QString& title, const QString& text, bool yesIsDefault) override;
    void Inform(const QString& title, const QString& text) override;
    bool Cancelled() const override { return cancelled_; }

    // How questions and information boxes are shown; tests replace them.
    using Question = std::function<bool(QWidget*, const QString&, const QString&, bool)>;
    using Information = std::function<void(QWidget*, const QString&, const QString&)>;
    static void SetQuestion(Question question);
    static void SetInformation(Information information);

signals:
    // An operation of this page began or ended.
    void operationFinished();

protected:
    // Runs work on a worker thread, then done on the user-interface thread.
    // readOut offers Cancel and, unless hourglass is off, shows the hourglass
    // on the view pages. False (and nothing runs) while another operation
    // runs anywhere.
    bool RunOperation(std::function<void()> work, std::function<void()> done, bool readOut = false,
                      bool hourglass = true);
    // RunOperation with a live-reading timer stopped; the timer runs again
    // afterwards, or at once when the operation could not start, when it ran
    // before.
    bool RunPausing(QTimer* timer, std::function<void()> work, std::function<void()> done,
                    bool readOut = false);
    // Appends decoded rows to the bound document, recomputes its ranges,
    // asks the window to refresh and moves the right track bar to the view
    // end. False when the rows could not be stored.
    bool AppendReadOut(const cReadOut& rows);

    // Keys released in the memo with Ctrl, Alt and Shift held; `letter` is
    // the released key.
    virtual void ServiceChord(int letter);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void RunOnUiThread(std::function<void()> call, bool wait);
    void SetControlsEnabled(bool enabled);

    const LoggerTypeInfo& family_;
    LoggerBinding binding_;
    int language_ = 0;
    QPlainTextEdit* mLoggerStatusMemo = nullptr;

private:
    void FinishOperation();
    void ShowProgress(bool readOut);

    QThread* worker_ = nullptr;
    std::function<void()> done_;
    std::atomic<bool> cancelled_{false};
    QPointer<QProgressBar> progress_;
    QPointer<QPushButton> cancelButton_;
};
