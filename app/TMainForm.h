// The application window: one measurement document with its table, graph
// and statistics pages and the logger pages, every command on the tool bar's
// pop-up menus and keyboard shortcuts, and the status bar. Several main
// windows may be open at once; they share the settings and the dialogs.
#pragma once

#include "app/TNewFileDialog.h"

#include <QList>
#include <QMainWindow>
#include <QPoint>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPrinter;
class QSlider;
class QTabWidget;
class QToolBar;
class QToolButton;
class LString;
class TGraphView;
class TStatFrame;
class TTableGrid;
class cGraph;
class cTable;
class TXLSfile;
class TStatusPanel;
class TLoggerFrame;
class cFile;

class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int TimeColumnWidth = 160;
    static constexpr int FixedRows = 4;

    enum class DiscardForm { Exit, NewFile };
    enum Page { TablePage = 0, GraphPage = 1, StatPage = 2, LoggerSheetPage = 3 };

    // Asks a Yes/No question (No preselected); true for Yes. Replaceable so
    // that tests answer without a modal loop.
    using Question =
        std::function<bool(QWidget* parent, const QString& caption, const QString& text)>;
    static void SetQuestion(Question question);
    // Shows a warning with an OK button. Replaceable in the same way.
    using Message =
        std::function<void(QWidget* parent, const QString& caption, const QString& text)>;
    static void SetMessage(Message message);

    // `arguments` are the command-line arguments after the program name;
    // exactly one of them names a data file to open at the first showing,
    // otherwise the standard template of the logger type is opened.
    explicit TMainForm(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    cFile& Document() { return *document_; }
    const cFile& Document() const { return *document_; }

    // Posts the refresh message to the main window that owns `document`.
    static void PostRefresh(const cFile& document);

    // ---- Commands (also reachable through the actions) ----
    void mNewFileExecute();
    void mOpenTemplateExecute();
    void mOpenFileExecute();
    void mImportFileExecute();
    void mSaveFileExecute();
    void mSaveFileAsExecute();
    void mExportFileExecute();
    void mPrinterSetupExecute();
    void mPrintExecute();
    void mExitAppExecute();
    void mCopyExecute();
    void mSelectAllExecute();
    void mReadDataExecute();
    // Returns the new window, or nullptr when the window list is full.
    TMainForm* mNewWindowExecute();
    void mCloseWindowExecute();
    void mHelpExecute();
    void mAboutExecute();
    void mFormulasExecute();
    void mFileDescExecute();
    void mTableSettingsExecute();
    void mGraphSettingsExecute();
    void mColoredTableExecute();
    void SetLanguage(int language);

    // Opens a data file through the discard question, as Open does after
    // its dialog (also used for files dropped onto the window).
    bool OpenDataFile(const QString& path);

    // Rebuilds title, table size, track bars, statistics and graph from the
    // document; with widths, the table's column widths come from the items.
    void UpdateView(bool withWidths);
    // Writes the table's column widths into the item descriptors.
    void StoreColumnWidths();

    // ---- Controls, for the logger pages, the dialogs and tests ----
    QTabWidget* PageControl() const { return mPageControl; }
    QSlider* LeftTrackBar() const { return mLeftTrackBar; }
    QSlider* RightTrackBar() const { return mRightTrackBar; }
    QLabel* LeftDateTime() const { return mLeftDateTime; }
    QLabel* RightDateTime() const { return mRightDateTime; }
    QTabWidget* LoggerPageControl() const { return mLoggerPageControl; }
    QWidget* LoggerPage(int loggerType) const;
    TLoggerFrame* LoggerFrame(int loggerType) const;
    // True while one of this window's pages runs a device operation.
    bool LoggerOperationRunning() const;
    TStatusPanel* StatusPanel() const { return mStatusPanel; }
    TStatFrame* StatSheet() const { return mStatSheet; }
    TTableGrid* TableGrid() const { return mTableGrid; }
    cTable& Table() { return *table_; }
    cGraph& Graph() { return *graph_; }
    TGraphView* GraphPaintBox() const { return mGraphPaintBox; }
    TNewFileDialog& OpenDialog() { return *mOpenDialog; }
    TNewFileDialog& TemplateDialog() { return *mTemplateDialog; }
    TNewFileDialog& SaveDialog() { return *mSaveDialog; }
    TNewFileDialog& ImportDialog() { return *mImportDialog; }

    // Table grid geometry as the user sees it.
    int GridColumnCount() const;
    int GridRowCount() const;
    int GridColumnWidth(int column) const;
    void SetGridColumnWidth(int column, int width);

    // Status-bar text (shown on every page but the graph).
    void SetStatusText(const QString& text);

    QAction* Action(const QString& name) const;
    QToolButton* ToolButton(int index) const { return toolButtons_.at(size_t(index)); }

    // Path of the standard template for the current logger type.
    static QString StandardTemplatePath();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Caption {
        QObject* target;
        const LString* text;
    };

    void CreateActions();
    void CreateToolBar();
    void CreatePages();
    void CreateTableSheet();
    void CreateGraphSheet();
    void CreateStatSheet();
    void CreateLoggerSheet();
    void CreateStatusBar();
    void CreateFileDialogs();
    QAction* AddAction(const char* name, const LString* text, const QKeySequence& key,
                       std::function<void()> handler);
    void FirstShow();
    void BindLoggerPages();
    void Recaption();
    void SetToolButtonText(QToolButton* button, const QString& text);
    void UpdateToolButtonShortcut(QToolButton* button);
    QString WithoutClashingMnemonic(const QString& text) const;
    void ApplyVisibleLanguages();
    bool DiscardQuestion(DiscardForm form);
    bool AfterLoad(bool loaded, const LString& caption);
    void ReportFileError(const LString& caption);
    void UpdateTitle();
    void UpdateTrackBars();
    void UpdateDateTimeLabel(QLabel* label, int row);
    void RepaintViews();
    void FormulaRangesReady();
    void mPageControlChange(int index);
    void mLeftTrackBarChange(int position);
    void mRightTrackBarChange(int position);
    void mGraphPanelResize();
    void RemoveFromWindowList();
    void PrintTable(QPrinter& printer, bool selectionOnly);
    void PrintGraph(QPrinter& printer);
    void mTableGridItemSettings(int item, const QPoint& globalPos);
    void mTableGridFontStepped(int delta);
    void mTableGridColumnMoved(int from, int to);
    void mGraphPaintBoxMouseMove(const QPoint& position);
    // First and last document row of the table selection, if any.
    std::optional<std::pair<int, int>> SelectedDocumentRows() const;

    std::unique_ptr<cFile> document_;
    std::unique_ptr<cTable> table_;
    std::unique_ptr<cGraph> graph_;
    std::unique_ptr<TXLSfile> xlsWriter_; // the spreadsheet writer of exports
    QStringList arguments_;
    bool shownOnce_ = false;
    bool closingAllowed_ = false;
    bool adjustingTrackBars_ = false;
    Qt::KeyboardModifiers trackBarModifiers_ = Qt::NoModifier;

    std::unique_ptr<TNewFileDialog> mOpenDialog;
    std::unique_ptr<TNewFileDialog> mTemplateDialog;
    std::unique_ptr<TNewFileDialog> mSaveDialog;
    std::unique_ptr<TNewFileDialog> mImportDialog;

    QToolBar* mToolBar = nullptr;
    std::array<QToolButton*, 5> toolButtons_{};
    QMenu* mFilePopupMenu = nullptr;
    QMenu* mEditPopupMenu = nullptr;
    QMenu* mSettingsPopupMenu = nullptr;
    QMenu* mWindowPopupMenu = nullptr;
    QMenu* mHelpPopupMenu = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    QList<QAction*> actions_;
    QList<Caption> captions_;

    QTabWidget* mPageControl = nullptr;
    QWidget* mTableSheet = nullptr;
    TTableGrid* mTableGrid = nullptr;
    QWidget* mGraphSheet = nullptr;
    QWidget* mGraphPanel = nullptr;
    QLabel* mLeftDateTime = nullptr;
    QLabel* mRightDateTime = nullptr;
    QSlider* mLeftTrackBar = nullptr;
    QSlider* mRightTrackBar = nullptr;
    TGraphView* mGraphPaintBox = nullptr;
    TStatFrame* mStatSheet = nullptr;
    QWidget* mLoggerSheet = nullptr;
    QTabWidget* mLoggerPageControl = nullptr;
    TStatusPanel* mStatusPanel = nullptr;
};
