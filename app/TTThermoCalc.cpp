/*
 * Builds the thermocouple calculator dialog in code and forwards its buttons to the thermocalc
 * functions. Each handler reads the edit fields as text and lets ThermoCalcReport turn them into a
 * result block. It appends that block to the read-only memo. Apart from the memo's growing text,
 * nothing is kept between clicks.
 */
#include "app/TTThermoCalc.h"

#include "app/ThermoCalcReport.h"

#include <QApplication>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QLineEdit* NumberEdit(const char* name, QWidget* parent) {
    // Fields start at "0" and are not checked here; thermocalc parses the text and returns no
    // block for a non-number.
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

QPushButton* Button(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // With autoDefault off, none of these buttons becomes the default button, so Return in an edit
    // field does not press one of them.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TTThermoCalc::TTThermoCalc(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TTThermoCalc"));
    setWindowTitle(QStringLiteral("ThermoCalc"));
    mTCEdit = NumberEdit("mTCEdit", this);
    mCJCEdit = NumberEdit("mCJCEdit", this);
    mAbsEdit = NumberEdit("mAbsEdit", this);
    mOutputMemo = new QPlainTextEdit(this);
    mOutputMemo->setObjectName(QStringLiteral("mOutputMemo"));
    mOutputMemo->setReadOnly(true);
    mOutputMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mCalcButton = Button("mCalcButton", QStringLiteral("&Calc"), this);
    mCalcInverseButton = Button("mCalcInverseButton", QStringLiteral("Calc &inverse"), this);
    mTestCalButton = Button("mTestCalButton", QStringLiteral("&Test cal"), this);
    mCloseButton = Button("mCloseButton", QStringLiteral("Close"), this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Thermocouple voltage"), mTCEdit);
    fields->addRow(QStringLiteral("CJC Temperature"), mCJCEdit);
    fields->addRow(QStringLiteral("Absolute Temperature"), mAbsEdit);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {mCalcButton, mCalcInverseButton, mTestCalButton, mCloseButton})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    // Stretch factor 1 gives the memo all extra height when the dialog is resized.
    layout->addWidget(mOutputMemo, 1);
    layout->addLayout(buttons);
    resize(480, 420);

    connect(mCalcButton, &QPushButton::clicked, this, [this] { mCalcButtonClick(); });
    connect(mCalcInverseButton, &QPushButton::clicked, this, [this] { mCalcInverseButtonClick(); });
    connect(mTestCalButton, &QPushButton::clicked, this, [this] { mTestCalButtonClick(); });
    // Escape closes the dialog as well (QDialog's cancel key).
    connect(mCloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TTThermoCalc::Append(const QString& block) {
    QString text = block;
    // Report blocks end lines with "\r\n"; they are reduced to "\n" so that Output() returns "\n"
    // line ends.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The cursor goes to the end first, so the block is appended even after the user has clicked
    // elsewhere in the memo.
    mOutputMemo->moveCursor(QTextCursor::End);
    mOutputMemo->insertPlainText(text);
    // Scrolls to the newest block.
    mOutputMemo->verticalScrollBar()->setValue(mOutputMemo->verticalScrollBar()->maximum());
}

QString TTThermoCalc::Output() const {
    return mOutputMemo->toPlainText();
}

void TTThermoCalc::mCalcButtonClick() {
    // Nothing is appended when either field fails to parse.
    if (const std::optional<QString> block =
            thermocalc::CalcText(mTCEdit->text(), mCJCEdit->text()))
        Append(*block);
}

void TTThermoCalc::mCalcInverseButtonClick() {
    if (const std::optional<QString> block =
            thermocalc::InverseText(mCJCEdit->text(), mAbsEdit->text()))
        Append(*block);
}

bool TTThermoCalc::mTestCalButtonClick() {
    // The wait cursor is restored before the result is checked, so it is removed on both success
    // and failure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool written = thermocalc::WriteTableTest(QString::fromLatin1(thermocalc::TestFileName));
    QApplication::restoreOverrideCursor();
    if (!written)
        return false;
    // After a successful write, the Calc block for the current fields is appended. It still
    // returns true when those fields do not parse and nothing is appended.
    mCalcButtonClick();
    return true;
}
