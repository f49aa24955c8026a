// The export dialog: one page per format (XLS, CSV, HTML, BMP, JPG, WMF),
// the CSV options, the choice between the whole table and the selection,
// and the button that asks for a file name and runs the page's export.
// One dialog serves every main window; Execute() names the window's table,
// graph, grid and graph surface for one showing.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TGraphView;
class TTableGrid;
class TXLSfile;
class cGraph;
class cTable;

class TExportForm : public QDialog {
    Q_OBJECT
public:
    enum Page { XlsPage, CsvPage, HtmlPage, BmpPage, JpgPage, WmfPage, PageCount };

    explicit TExportForm(QWidget* parent = nullptr);

    // Remembers the arguments and shows the dialog modally. The width and
    // height are those of the graph's paint box.
    int Execute(cTable& table, cGraph& graph, int pictureWidth, int pictureHeight, TTableGrid* grid,
                TGraphView* screen, TXLSfile& writer);
    // Remembers the arguments without showing the dialog.
    void Bind(cTable& table, cGraph& graph, int pictureWidth, int pictureHeight, TTableGrid* grid,
              TGraphView* screen, TXLSfile& writer);

    // Captions in the current language, the system separators in the edits.
    void Activate();
    // The file dialog filter of a page, in Qt's form ("Excel (*.xls)").
    static QString FilterOfPage(int page);

    // Export button: asks for a file name, then ExportTo().
    void mExportButtonClick();
    // Steps after the file dialog: widen a one-cell selection to the whole
    // table when "All" is chosen, run the page's export, restore the
    // selection. True when the file was written completely.
    bool ExportTo(const QString& fileName);

    // Asks for the file name to write (the file dialog); empty = cancelled.
    std::function<QString(const QString& filter)> ChooseFileName;
    // Tells the user something went wrong (a message box).
    std::function<void(const QString& text)> ShowMessage;

    QTabWidget* mPageControl;
    QWidget* mXLSSheet;
    QWidget* mCSVSheet;
    QWidget* mHTMLSheet;
    QWidget* mBMPSheet;
    QWidget* mJPGSheet;
    QWidget* mWMFSheet;
    QRadioButton* mXLSTextRadio;
    QRadioButton* mXLSNumberRadio;
    QCheckBox* mCSVEncloseTextCB;
    QCheckBox* mCSVEncloseNumbersCB;
    QCheckBox* mCSVSystemDTF;
    QLineEdit* mCSVEncCharEdit;
    QLineEdit* mCSVDelimEdit;
    QLineEdit* mCSVDecSepEdit;
    QLabel* mCSVEncCharLabel;
    QLabel* mCSVDelimLabel;
    QLabel* mCSVDecSepLabel;
    QLabel* mNoOptionsLabels[4];
    QRadioButton* mExportAllRadio;
    QRadioButton* mExportSelectionRadio;
    QPushButton* mCloseButton;
    QPushButton* mExportButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* MakeXlsPage();
    QWidget* MakeCsvPage();
    QWidget* MakeNoOptionsPage(int index);
    void UpdateExportButton();
    QLineEdit* EmptyCharacterEdit() const;
    bool RunPageExport(const QString& fileName);
    bool ExportPicture(const QString& fileName);

    cTable* table_ = nullptr;
    cGraph* graph_ = nullptr;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    TTableGrid* grid_ = nullptr;
    TGraphView* screen_ = nullptr;
    TXLSfile* writer_ = nullptr;
};
