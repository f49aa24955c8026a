/*
 * Shows a translated note that the family is not available yet, in place of the memo, which stays
 * hidden. The page never starts an operation.
 */
#include "loggers/pages/TPlaceholderFrame.h"

#include "document/LoggerTypes.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TPlaceholderFrame::TPlaceholderFrame(const LoggerTypeInfo& family, QWidget* parent)
    : TLoggerFrame(family, parent) {
    auto* layout = new QVBoxLayout(this);
    note_ = new QLabel(this);
    note_->setWordWrap(true);
    layout->addWidget(note_);
    layout->addStretch();
    mLoggerStatusMemo->hide();
}

void TPlaceholderFrame::SetLanguage(int language) {
    TLoggerFrame::SetLanguage(language);
    // The family's name comes from the type table as Latin-1 text.
    const QString name = QString::fromLatin1(Family().name);
    note_->setText(language == 0
                       ? QStringLiteral("Loggerfamilie %1: noch nicht verfügbar.").arg(name)
                       : QStringLiteral("Logger family %1: not available yet.").arg(name));
}
