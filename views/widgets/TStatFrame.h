// The statistics page of a main window: time window, value ranges and item
// choice, the results grid with its histogram bars, copy and print. It reads
// the document it is bound to; the main window re-captions it on a language
// change and refreshes it whenever the view is updated.
#pragma once

#include "document/cStatValues.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class cFile;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTableWidget;

class TStatFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int GridRows = 17;
    static constexpr int FirstBarRow = 4;
    static constexpr int LastBarRow = 13;
    static constexpr int FirstSummaryRow = 5;
    static constexpr int LabelColumnWidth = 128;
    static constexpr int ColumnWidth = 100;
    static constexpr int RowHeight = 18;

    explicit TStatFrame(QWidget* parent = nullptr);

    // Binds the page to a document (not owned).
    void SetDocument(cFile* file);
    // First and last selected data row of the table, or nothing; used by
    // auto date/time when "use selection" is ticked.
    using SelectionSource = std::function<std::optional<std::pair<int, int>>()>;
    void SetSelectionSource(SelectionSource source) { selection_ = std::move(source); }

    // Rebuilds the module list from the document and selects the previously
    // selected entry again.
    void Refresh();
    // Selects the module list's first entry (with its range and window).
    void SelectFirstModule();
    // Item `from` was moved to place `to` (both from 0): the module list
    // shows the new order and the chosen module, its range and its results
    // stay with the item that was chosen.
    void ItemMoved(int from, int to);
    // Captions, labels and grid headings in the current language.
    void SetLanguage();

    // Statistics text to the clipboard.
    bool Copy() const;
    // Statistics printout titled with the current module and the document line.
    bool Print(QPrinter& printer, const QString& documentLine) const;

    const cStatValues& Values() const { return stats_; }

    // Handlers (public for the main window's commands and for tests).
    void mStatModuleComboBoxChange(int index);
    void mStatAutoRangeClick();
    void mStatAutoDateTimeClick();
    void mStatDateFromEditChange(const QString& text);
    void mStatDateToEditChange(const QString& text);
    void mStatMinEditChange(const QString& text);
    void mStatMaxEditChange(const QString& text);
    void mStatNumRangesChange(int value);
    void mStatCalcButtonClick();

    QGroupBox* mStatDateTimeGroup = nullptr;
    QLabel* mStatDateFromLabel = nullptr;
    QLineEdit* mStatDateFromEdit = nullptr;
    QLabel* mStatDateToLabel = nullptr;
    QLineEdit* mStatDateToEdit = nullptr;
    QPushButton* mStatAutoDateTime = nullptr;
    QCheckBox* mStatUseSelection = nullptr;
    QGroupBox* mStatRangeGroup = nullptr;
    QLabel* mStatNumRangesLabel = nullptr;
    QSpinBox* mStatNumRanges = nullptr;
    QLabel* mStatMinLabel = nullptr;
    QLineEdit* mStatMinEdit = nullptr;
    QLabel* mStatMaxLabel = nullptr;
    QLineEdit* mStatMaxEdit = nullptr;
    QPushButton* mStatAutoRange = nullptr;
    QLabel* mStatWAvgLabel = nullptr;
    QLineEdit* mStatWAvgEdit = nullptr;
    QGroupBox* mStatModuleGroup = nullptr;
    QComboBox* mStatModuleComboBox = nullptr;
    QPushButton* mStatCalcButton = nullptr;
    QTableWidget* mStatGrid = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void FitLabelColumn();
    void SetCell(int row, int column, const QString& text);
    void ShowRangeEdits();
    void ShowWindowEdits();
    void FillGrid();
    void UpdateCalcButton();
    QString Number(double value) const;

    cFile* file_ = nullptr;
    cStatValues stats_;
    SelectionSource selection_;
    bool fromValid_ = true;
    bool toValid_ = true;
};
