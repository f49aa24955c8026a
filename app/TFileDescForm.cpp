/*
 * Non-modal editor for a document's description and comment. Prepare binds the dialog to a window
 * and its document, fills the fields and watches for the window's destruction. Forget drops both
 * the binding and the document when the dialog finishes or that window is destroyed, so OK pressed
 * afterwards only closes the dialog. The comment is converted between the memo's "\n" and the
 * stored "\r\n" on the way in and out, and LimitComment trims it to the stored size while the user
 * types.
 */
#include "app/TFileDescForm.h"

#include "app/AppCaption.h"
#include "document/cFile.h"
#include "settings/Texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

// The document keeps the comment's line ends as carriage return and line
// feed, as data files from other systems hold them; the memo uses "\n".
const QString StoredLineEnd = QStringLiteral("\r\n");

// Only full "\r\n" pairs are converted, so "a\r\nb" shows as "a\nb" while a lone "\r" is left as
// it is.
QString ShownComment(QString stored) {
    stored.replace(StoredLineEnd, QStringLiteral("\n"));
    return stored;
}

// Every "\n" becomes "\r\n", so the 3-character memo "a\nb" is stored as 4 characters.
QString StoredComment(QString shown) {
    shown.replace(QLatin1Char('\n'), StoredLineEnd);
    return shown;
}

} // namespace

TFileDescForm::TFileDescForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFileDescForm"));
    setModal(false);
    mComment = new QPlainTextEdit(this);
    mComment->setObjectName(QStringLiteral("mComment"));
    mComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    mDescription = new QLineEdit(this);
    mDescription->setObjectName(QStringLiteral("mDescription"));
    mDescription->setMaxLength(MaxDescriptionLength);
    // Hidden, yet filled in Prepare and written back on OK. QLineEdit::setText cuts a stored
    // description longer than MaxDescriptionLength down to that length.
    mDescription->hide();
    mOkButton = new QPushButton(QStringLiteral("OK"), this);
    mOkButton->setObjectName(QStringLiteral("mOkButton"));
    mOkButton->setAutoDefault(false);
    mCancelButton = new QPushButton(this);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    mCancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mOkButton);
    buttons->addWidget(mCancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mDescription);
    layout->addWidget(mComment, 1);
    layout->addLayout(buttons);
    resize(480, 320);

    connect(mComment, &QPlainTextEdit::textChanged, this, [this] { LimitComment(); });
    connect(mOkButton, &QPushButton::clicked, this, [this] { mOkButtonClick(); });
    connect(mCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // finished fires on both accept and reject, Escape included, so the binding is dropped every
    // time the dialog ends.
    connect(this, &QDialog::finished, this, [this] { Forget(); });
    Recaption();
}

void TFileDescForm::Execute(QWidget* window, cFile& document) {
    Prepare(window, document);
    show();
    raise();
    activateWindow();
}

void TFileDescForm::Prepare(QWidget* window, cFile& document) {
    // Drops the handler on the previous window, so that window's destruction can no longer close
    // the dialog once it edits another document.
    if (window_)
        disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    document_ = &document;
    // The document lives as long as its window: close with it.
    if (window)
        connect(window, &QObject::destroyed, this, [this] {
            // The document is dropped before hiding, so nothing can be written into a document
            // whose window is going away.
            Forget();
            hide();
        });
    Recaption();
    mDescription->setText(document.GetDescription());
    // setPlainText emits textChanged, so LimitComment also trims a stored comment that is already
    // too long.
    mComment->setPlainText(ShownComment(document.GetComment()));
}

void TFileDescForm::Forget() {
    if (window_)
        disconnect(window_, nullptr, this, nullptr);
    window_ = nullptr;
    document_ = nullptr;
}

// Keeps the comment within what the document stores, line ends counted as
// two characters.
void TFileDescForm::LimitComment() {
    QString stored = StoredComment(mComment->toPlainText());
    if (stored.size() <= MaxCommentLength)
        return;
    // Example: a stored text of 1024 characters whose last pair "\r\n" sits at positions 1022–1023
    // is cut to 1023, ending in a lone "\r".
    stored.truncate(MaxCommentLength);
    if (stored.endsWith(QLatin1Char('\r')))
        stored.chop(1);
    // Blocks textChanged so that setPlainText does not call LimitComment again. The cursor is then
    // moved to the end, because setPlainText resets it.
    const QSignalBlocker block(mComment);
    mComment->setPlainText(ShownComment(stored));
    mComment->moveCursor(QTextCursor::End);
}

void TFileDescForm::mOkButtonClick() {
    // With no document bound, because the window is gone or the dialog was never prepared, OK only
    // closes the dialog.
    if (document_) {
        document_->SetDescription(mDescription->text());
        document_->SetComment(StoredComment(mComment->toPlainText()));
    }
    accept();
}

void TFileDescForm::Recaption() {
    setWindowTitle(AppCaption(Texts::DialogFileDesc.Get()));
    mCancelButton->setText(Texts::DialogCancel.Get());
}

bool TFileDescForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Recaption();
    return QDialog::event(event);
}
