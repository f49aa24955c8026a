// The about box: a picture, the program's version and a button that opens a
// new e-mail to the support address. Clicking the picture or a label closes it.
#pragma once

#include <QDialog>
#include <QUrl>

class QLabel;
class QPushButton;

class TAboutForm : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* SupportAddress = "support@revode.example";
    static constexpr const char* MailSubject = "Data logger software";

    explicit TAboutForm(QWidget* parent = nullptr);

    // "V. " followed by the program's version.
    static QString VersionText();
    // The new message the mail button asks the desktop to open.
    static QUrl MailUrl();
    void mMailButtonClick();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recaption();

    QLabel* mImage = nullptr;
    QLabel* mNameLabel = nullptr;
    QLabel* mVersionLabel = nullptr;
    QPushButton* mMailButton = nullptr;
};
