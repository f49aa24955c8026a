// The formulas dialog: a grid of the visible formulas' names and texts. Every
// accepted edit goes straight into the settings; a changed text recompiles
// the calling window's formulas, and OK is enabled exactly while all of them
// compile. There is no cancel: closing the window keeps the edits.
#pragma once

#include <QDialog>

class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class cFile;

class TFormulasForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int NameColumn = 0;
    static constexpr int TextColumn = 1;
    static constexpr int NameColumnWidth = 118;
    static constexpr int TextColumnWidth = 337;
    // A name: one letter or digit, then up to eleven more.
    static constexpr int MaxNameLength = 12;

    explicit TFormulasForm(QWidget* parent = nullptr);

    // Prepares the grid for a document and shows the dialog modally; false
    // without showing anything while it is already open.
    bool Execute(cFile& document);
    void Prepare(cFile& document);

    // Whether a name passes the name column's mask.
    static bool ValidName(const QString& name);

    QTableWidget* Grid() const { return mGrid; }
    bool OkEnabled() const;

protected:
    bool event(QEvent* event) override;

private:
    void Recaption();
    void mGridCellChange(QTableWidgetItem* cell);
    void Compile();

    cFile* document_ = nullptr;
    bool filling_ = false;
    QTableWidget* mGrid = nullptr;
    QPushButton* mOkButton = nullptr;
};
