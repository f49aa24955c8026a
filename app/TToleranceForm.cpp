#include "app/TToleranceForm.h"

#include "app/AppCaption.h"
#include "settings/LString.h"

#include <QEvent>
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

void TToleranceForm::Recaption() {
    setWindowTitle(AppCaption(
        GermanEnglish(QStringLiteral(" - Toleranzbänder"), QStringLiteral(" - Tolerance bands"))));
    mCancelButton->setText(GermanEnglish(QStringLiteral("&Abbrechen"), QStringLiteral("&Cancel")));
}

bool TToleranceForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::Show)
        Recaption();
    return QDialog::event(event);
}
