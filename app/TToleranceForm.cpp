#include "app/TToleranceForm.h"

#include "app/AppCaption.h"
#include "settings/LString.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>

TToleranceForm::TToleranceForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TToleranceForm"));
    mOkButton = new QPushButton(QStringLiteral("OK"), this);
    mOkButton->setObjectName(QStringLiteral("mOkButton"));
    mOkButton->setDefault(true);
    mCancelButton = new QPushButton(this);
    mCancelButton->setObjectName(QStringLiteral("mCancelButton"));
    auto* layout = new QHBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(mOkButton);
    layout->addWidget(mCancelButton);
    connect(mOkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(mCancelButton, &QPushButton::clicked, this, &QDialog::reject);
    Recaption();
}

namespace {

// Room in the title bar beside the caption: the window manager's icon and
// buttons.
constexpr int TitleBarButtonsWidth = 120;

} // namespace

// The dialog is no wider than its two buttons need; it is widened so that
// the title bar shows the whole caption.
void TToleranceForm::Recaption() {
    setWindowTitle(AppCaption(
        GermanEnglish(QStringLiteral(" - Toleranzbänder"), QStringLiteral(" - Tolerance bands"))));
    mCancelButton->setText(GermanEnglish(QStringLiteral("&Abbrechen"), QStringLiteral("&Cancel")));
    QFont titleFont = font(); // title bars commonly use a bold face
    titleFont.setBold(true);
    setMinimumWidth(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) +
                    TitleBarButtonsWidth);
}

bool TToleranceForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        Recaption();
    return QDialog::event(event);
}
