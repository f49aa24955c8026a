// The description / note dialog of a document. It is not modal: it edits the
// document of the window that opened it until it is closed, and closes by
// itself when that window goes away.
#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class cFile;

class TFileDescForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxCommentLength = 1023;
    static constexpr int MaxDescriptionLength = 127;

    explicit TFileDescForm(QWidget* parent = nullptr);

    // Fills the dialog from the document of `window` and shows it without
    // blocking; a second call moves it to another window's document.
    void Execute(QWidget* window, cFile& document);
    void Prepare(QWidget* window, cFile& document);
    // Stores description and comment in the document, then closes.
    void mOkButtonClick();

    QPlainTextEdit* Comment() const { return mComment; }
    QLineEdit* Description() const { return mDescription; }

protected:
    bool event(QEvent* event) override;

private:
    void Recaption();
    void LimitComment();
    void Forget();

    QPointer<QWidget> window_;
    cFile* document_ = nullptr;
    QPlainTextEdit* mComment = nullptr;
    QLineEdit* mDescription = nullptr;
    QPushButton* mOkButton = nullptr;
    QPushButton* mCancelButton = nullptr;
};
