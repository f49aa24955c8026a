// The person at the computer, as the device commands of revode-cli stand in
// for one: the memo is kept like the page keeps it (a failure clears what a
// status read had shown) and printed once the operation has ended; status
// texts go to standard error with --verbose; every question gets the answer
// the command's options gave; Ctrl+C asks a read-out to stop.
#pragma once

#include "loggers/LoggerUi.h"

#include <QStringList>

namespace cli {

class cConsoleLoggerUi final : public LoggerUi {
public:
    explicit cConsoleLoggerUi(bool verbose) : verbose_(verbose) {}

    // The answer to every question from now on (No until set).
    void SetAnswer(bool yes) { answer_ = yes; }
    // From now on the first Ctrl+C asks the operation to stop (a second one
    // ends the program).
    static void CatchInterrupt();

    // The memo as the page would show it now, one line each, control
    // characters shown as "?".
    QStringList Memo() const;
    // Prints the memo on standard output and empties it.
    void PrintMemo();

    void ClearMemo() override { memo_.clear(); }
    void AddMemoLine(const QString& line) override { memo_ << line; }
    void SetMemoColour(MemoColour) override {}
    void SetStatusText(const QString& text) override;
    void SetProgress(std::int64_t, std::int64_t) override {}
    bool Ask(const QString&, const QString&, bool) override;
    void Inform(const QString& title, const QString& text) override;
    bool Cancelled() const override;

private:
    bool verbose_;
    bool answer_ = false;
    QStringList memo_;
};

} // namespace cli
