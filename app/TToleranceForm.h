// The tolerance-band dialog of the graph settings: for now only OK and
// Cancel, both of which just close it.
#pragma once

#include <QDialog>

class QPushButton;

class TToleranceForm : public QDialog {
    Q_OBJECT

public:
    explicit TToleranceForm(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    void Recaption();

    QPushButton* mOkButton = nullptr;
    QPushButton* mCancelButton = nullptr;
};
