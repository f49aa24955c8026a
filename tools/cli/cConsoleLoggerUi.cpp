#include "cConsoleLoggerUi.h"

#include "CliCommand.h"

#include <atomic>
#include <csignal>

namespace cli {

namespace {

std::atomic<bool> gInterrupted{false};

void Interrupted(int) {
    gInterrupted = true;
    std::signal(SIGINT, SIG_DFL);
}

// A memo entry may hold line breaks of its own ("\r\n" inside one message).
// Other control characters a logger sent (an escape sequence in a garbled
// reply) reach no terminal: each becomes "?".
QStringList Lines(const QString& entry) {
    QString text = entry;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\n' && u != '\t') || (u >= 0x7f && u < 0xa0))
            c = QLatin1Char('?');
    }
    return text.split(QLatin1Char('\n'));
}

} // namespace

void cConsoleLoggerUi::CatchInterrupt() {
    std::signal(SIGINT, Interrupted);
}

QStringList cConsoleLoggerUi::Memo() const {
    QStringList lines;
    for (const QString& entry : memo_)
        lines << Lines(entry);
    return lines;
}

void cConsoleLoggerUi::PrintMemo() {
    for (const QString& line : Memo())
        Out(line);
    memo_.clear();
}

void cConsoleLoggerUi::SetStatusText(const QString& text) {
    if (verbose_ && !text.trimmed().isEmpty())
        Err(text);
}

bool cConsoleLoggerUi::Ask(const QString&, const QString&, bool) {
    return answer_;
}

void cConsoleLoggerUi::Inform(const QString& title, const QString& text) {
    Err(title + QStringLiteral(": ") + text);
}

bool cConsoleLoggerUi::Cancelled() const {
    return gInterrupted.load();
}

} // namespace cli
