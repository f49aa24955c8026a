// What a logger driver may ask of the person at the computer, and nothing
// more: status lines in the page's memo (and their colour), the status-bar
// text, progress, a Yes/No question and an information box. The page
// implements it for the window (queued to the user-interface thread, a
// question waits for the answer), the command-line tool for a terminal, the
// tests with a recorder. Drivers call it from their worker thread.
#pragma once

#include <QString>

#include <cstdint>

class LoggerUi {
public:
    enum class MemoColour { Normal, Error };

    virtual ~LoggerUi() = default;

    virtual void ClearMemo() = 0;
    virtual void AddMemoLine(const QString& line) = 0;
    virtual void SetMemoColour(MemoColour colour) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // Work done so far of total (total 0: unknown).
    virtual void SetProgress(std::int64_t done, std::int64_t total) = 0;
    // A modal Yes/No question; true for Yes. Closing the question means No.
    virtual bool Ask(const QString& title, const QString& text, bool yesIsDefault) = 0;
    // An information box with an OK button.
    virtual void Inform(const QString& title, const QString& text) = 0;
    // True once the user asked to stop a read-out.
    virtual bool Cancelled() const = 0;
};
