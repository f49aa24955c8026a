// The thermocouple calculator: a small service dialog for checking type K
// conversions by hand (voltage and cold junction to temperature, the
// inverse) and for writing the table test file typeklutest.txt. The texts
// are English only.
#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TTThermoCalc : public QDialog {
    Q_OBJECT

public:
    explicit TTThermoCalc(QWidget* parent = nullptr);

    // Button handlers, public so that the main window's tests can drive them.
    void mCalcButtonClick();
    void mCalcInverseButtonClick();
    // Writes typeklutest.txt into the current working folder, then calculates
    // as "Calc" does; false (and nothing appended) when the file cannot be
    // written.
    bool mTestCalButtonClick();

    QLineEdit* TCEdit() const { return mTCEdit; }
    QLineEdit* CJCEdit() const { return mCJCEdit; }
    QLineEdit* AbsEdit() const { return mAbsEdit; }
    // The memo's text, line ends as "\n".
    QString Output() const;

private:
    void Append(const QString& block);

    QLineEdit* mTCEdit = nullptr;
    QLineEdit* mCJCEdit = nullptr;
    QLineEdit* mAbsEdit = nullptr;
    QPlainTextEdit* mOutputMemo = nullptr;
    QPushButton* mCalcButton = nullptr;
    QPushButton* mCalcInverseButton = nullptr;
    QPushButton* mTestCalButton = nullptr;
    QPushButton* mCloseButton = nullptr;
};
