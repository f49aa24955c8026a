/*
 * Implements the program's main window. It owns one document together with the table and graph
 * views of it, and holds a table page, a graph page, a statistics page and a logger page. The
 * actions are created first, and the tool-bar menus, the shortcut checks and the caption refresh
 * all find them by object name. Showing the window for the first time loads the command-line file
 * or the standard template, and UpdateView then brings the grid, track bars, statistics and graph
 * in line with the document. Open windows are kept in a shared window list, through which exit
 * closes them all, refreshes are routed, and the last close quits the program. Dialogs come from
 * replaceable shared hooks.
 */
#include "app/TMainForm.h"

#include "app/QtTranslations.h"
#include "app/TStatusPanel.h"
#include "app/cSharedDialogs.h"
#include "app/cWindowList.h"
#include "common/DateTimeFormat.h"
#include "document/DataFolders.h"
#include "document/LoggerTypes.h"
#include "document/cFile.h"
#include "loggers/pages/LoggerPages.h"
#include "loggers/pages/TLoggerFrame.h"
#include "loggers/pages/cDeviceActivity.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"
#include "views/TXLSfile.h"
#include "views/TableCopy.h"
#include "views/TablePrinter.h"
#include "views/cGraph.h"
#include "views/cTable.h"
#include "views/cTableLayout.h"
#include "views/widgets/TExportForm.h"
#include "views/widgets/TGraphView.h"
#include "views/widgets/TStatFrame.h"
#include "views/widgets/TTableGrid.h"
#include "views/widgets/UmRefresh.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int ToolButtonCount = 5;
constexpr int StatusPanelInset = 20;
constexpr int GraphPanelHeight = 48;
constexpr int TrackBarTop = 20;

// The pattern after the bar is the one TNewFileDialog matches; the text before it is shown to the
// user.
const QString DataFileFilter = QStringLiteral("Revode (*.zlv)|*.zlv");
const QString ImportFilter = QStringLiteral("rozura (*.mrt)|*.mrt");

bool AskYesNo(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // No is the default button, so pressing Enter keeps the unsaved document.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

TMainForm::Question& CurrentQuestion() {
    // Function-local statics hold the replaceable question and message handlers; SetQuestion and
    // SetMessage swap them, and passing an empty function restores the message-box default.
    static TMainForm::Question question = AskYesNo;
    return question;
}

void ShowWarning(QWidget* parent, const QString& caption, const QString& text) {
    QMessageBox::warning(parent, caption, text);
}

TMainForm::Message& CurrentMessage() {
    static TMainForm::Message message = ShowWarning;
    return message;
}

// A single local .zlv file among dropped URLs; empty otherwise.
QString DroppedDataFile(const QMimeData* mime) {
    // Exactly one URL is accepted: dropping two files, or a single .zlv that is not local, is
    // refused.
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1)
        return {};
    const QUrl url = mime->urls().first();
    if (!url.isLocalFile())
        return {};
    const QString path = url.toLocalFile();
    // The extension check ignores case, so "DATA.ZLV" is accepted.
    return path.endsWith(QStringLiteral(".zlv"), Qt::CaseInsensitive) ? path : QString();
}

// The printer all windows print on; the printer set-up changes it.
QPrinter& SharedPrinter() {
    // A single static printer, so a page set-up made in one window also applies to prints from
    // every other window.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

} // namespace

cSharedDialogs& SharedDialogs() {
    static cSharedDialogs dialogs;
    return dialogs;
}

void TMainForm::SetQuestion(Question question) {
    CurrentQuestion() = question ? std::move(question) : Question(AskYesNo);
}

void TMainForm::SetMessage(Message message) {
    CurrentMessage() = message ? std::move(message) : Message(ShowWarning);
}

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), document_(std::make_unique<cFile>()), table_(std::make_unique<cTable>()),
      graph_(std::make_unique<cGraph>()), arguments_(arguments) {
    setObjectName(QStringLiteral("TMainForm"));
    // The window joins the shared list at once, so exit, refresh routing and the full-list check
    // see it from construction on.
    cWindowList::Add(this);
    CreateActions();
    CreateToolBar();
    CreatePages();
    CreateStatusBar();
    CreateFileDialogs();
    setAcceptDrops(true);
    resize(1000, 700);
    Recaption();
    UpdateTitle();
    // A large file shows at once; the table repaints with the formula ranges
    // once they are ready.
    document_->ComputeFormulaRangesInBackground([this] {
        // The callback is queued, so FormulaRangesReady runs later from this window's event loop
        // rather than inside the callback.
        QMetaObject::invokeMethod(this, &TMainForm::FormulaRangesReady, Qt::QueuedConnection);
    });
}

TMainForm::~TMainForm() {
    // Also reached by windows closed with WA_DeleteOnClose; RemoveFromWindowList checks membership
    // first, so a window already removed by closeEvent is not removed again.
    RemoveFromWindowList();
}

// ---- Construction ----

QAction* TMainForm::AddAction(const char* name, const LString* text, const QKeySequence& key,
                              std::function<void()> handler) {
    auto* action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    // The shortcut works only while this window is active, so the same key in two open windows
    // acts on the active one.
    action->setShortcutContext(Qt::WindowShortcut);
    // Actions with no text entry keep the caption set on them by hand, and Recaption leaves them
    // alone.
    if (text)
        captions_.append({action, text});
    connect(action, &QAction::triggered, this, std::move(handler));
    addAction(action);
    // actions_ is the lookup table used by Action and by the mnemonic checks, so every command
    // must pass through here.
    actions_.append(action);
    return action;
}

void TMainForm::CreateActions() {
    using namespace Texts;
    using K = QKeySequence;
    // Turns a pointer to a void member function into a handler bound to this window.
    auto run = [this](void (TMainForm::*handler)()) {
        return [this, handler] { (this->*handler)(); };
    };
    AddAction("mNewFile", &MainNew, K(Qt::CTRL | Qt::Key_N), run(&TMainForm::mNewFileExecute));
    AddAction("mOpenTemplate", &MainOpenTemplate, K(Qt::ALT | Qt::Key_O),
              run(&TMainForm::mOpenTemplateExecute));
    AddAction("mOpenFile", &MainOpen, K(Qt::CTRL | Qt::Key_O), run(&TMainForm::mOpenFileExecute));
    AddAction("mImportFile", &MainImport, K(Qt::ALT | Qt::Key_I),
              run(&TMainForm::mImportFileExecute));
    AddAction("mSaveFile", &MainSave, K(Qt::CTRL | Qt::Key_S), run(&TMainForm::mSaveFileExecute));
    AddAction("mSaveFileAs", &MainSaveAs, K(Qt::ALT | Qt::Key_S),
              run(&TMainForm::mSaveFileAsExecute));
    AddAction("mExportFile", &MainExport, K(Qt::ALT | Qt::Key_E),
              run(&TMainForm::mExportFileExecute));
    AddAction("mPrinterSetup", &MainPrinterSetup, K(Qt::ALT | Qt::Key_P),
              run(&TMainForm::mPrinterSetupExecute));
    AddAction("mPrint", &MainPrint, K(Qt::CTRL | Qt::Key_P), run(&TMainForm::mPrintExecute));
    AddAction("mExitApp", &MainExit, K(Qt::ALT | Qt::Key_F4), run(&TMainForm::mExitAppExecute));
    AddAction("mCopy", &MainCopy, K(Qt::CTRL | Qt::Key_C), run(&TMainForm::mCopyExecute));
    AddAction("mSelectAll", &MainSelectAll, K(Qt::CTRL | Qt::Key_A),
              run(&TMainForm::mSelectAllExecute));
    AddAction("mReadData", &MainReadData, K(Qt::ALT | Qt::Key_R),
              run(&TMainForm::mReadDataExecute));
    AddAction("mNewWindow", &MainNewWindow, K(Qt::ALT | Qt::Key_N),
              [this] { mNewWindowExecute(); });
    AddAction("mCloseWindow", &MainCloseWindow, K(Qt::ALT | Qt::Key_C),
              run(&TMainForm::mCloseWindowExecute));
    AddAction("mHelp", &MainHelp, K(Qt::Key_F1), run(&TMainForm::mHelpExecute));
    AddAction("mAbout", &MainAbout, K(), run(&TMainForm::mAboutExecute));
    AddAction("mFormulas", &MainFormulas, K(Qt::ALT | Qt::Key_F),
              run(&TMainForm::mFormulasExecute));
    AddAction("mFileDesc", &MainFileDesc, K(), run(&TMainForm::mFileDescExecute));
    AddAction("mTableSettings", &MainTableSettings, K(Qt::CTRL | Qt::Key_T),
              run(&TMainForm::mTableSettingsExecute));
    AddAction("mGraphSettings", &MainGraphSettings, K(Qt::CTRL | Qt::Key_G),
              run(&TMainForm::mGraphSettingsExecute));
    QAction* coloured =
        AddAction("mColoredTable", &MainColoredTable, K(), run(&TMainForm::mColoredTableExecute));
    coloured->setCheckable(true);

    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusive(true);
    const struct {
        const char* name;
        const char* caption;
        QKeyCombination key;
        int language;
    } languages[] = {{"mLanguageDE", "&Deutsch", Qt::CTRL | Qt::ALT | Qt::Key_D, LString::German},
                     {"mLanguageEN", "&English", Qt::CTRL | Qt::ALT | Qt::Key_E, LString::English},
                     {"mPolskiItem", "&Polski", Qt::CTRL | Qt::ALT | Qt::Key_P, LString::Polish}};
    for (const auto& entry : languages) {
        const int language = entry.language;
        QAction* action = AddAction(entry.name, nullptr, K(entry.key),
                                    [this, language] { SetLanguage(language); });
        action->setText(QString::fromUtf8(entry.caption));
        action->setCheckable(true);
        languageGroup_->addAction(action);
    }
    // Has no menu entry: it can only be reached by its shortcut, and it does nothing unless the
    // calculator hook is set.
    QAction* thermo = AddAction("ThermoCalTestAction", nullptr, K(Qt::ALT | Qt::Key_T), [this] {
        if (SharedDialogs().ThermoCalculator)
            SharedDialogs().ThermoCalculator(*this);
    });
    thermo->setText(QStringLiteral("ThermoCalTest"));
}

void TMainForm::CreateToolBar() {
    using namespace Texts;
    mToolBar = addToolBar(QString());
    mToolBar->setObjectName(QStringLiteral("mToolBar"));
    mToolBar->setMovable(false);
    mToolBar->setFloatable(false);
    // The tool bar cannot be moved, floated or hidden, so the tool buttons are always there.
    mToolBar->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu);

    auto menuOf = [this](const char* name, const QStringList& entries) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        for (const QString& entry : entries) {
            // An empty name in the lists below becomes a separator.
            if (entry.isEmpty())
                menu->addSeparator();
            else
                menu->addAction(Action(entry));
        }
        return menu;
    };
    mFilePopupMenu =
        menuOf("mFilePopupMenu",
               {"mNewFile", "mOpenTemplate", "", "mOpenFile", "mImportFile", "mSaveFile",
                "mSaveFileAs", "mExportFile", "", "mPrinterSetup", "mPrint", "", "mExitApp"});
    mEditPopupMenu = menuOf("mEditPopupMenu", {"mCopy", "mSelectAll", "", "mReadData"});
    mSettingsPopupMenu =
        menuOf("mSettingsPopupMenu",
               {"mLanguageDE", "mLanguageEN", "mPolskiItem", "", "mColoredTable", "",
                "mTableSettings", "mGraphSettings", "", "mFormulas", "", "mFileDesc"});
    mWindowPopupMenu = menuOf("mWindowPopupMenu", {"mNewWindow", "mCloseWindow"});
    mHelpPopupMenu = menuOf("mHelpPopupMenu", {"mHelp", "", "mAbout"});

    const struct {
        const char* name;
        const LString* text;
        QMenu* menu;
    } buttons[ToolButtonCount] = {{"mFileButton", &MainFileButton, mFilePopupMenu},
                                  {"mEditButton", &MainEditButton, mEditPopupMenu},
                                  {"mSettingsButton", &MainSettingsButton, mSettingsPopupMenu},
                                  {"mWindowButton", &MainWindowButton, mWindowPopupMenu},
                                  {"mHelpButton", &MainHelpButton, mHelpPopupMenu}};
    for (int i = 0; i < ToolButtonCount; ++i) {
        auto* button = new QToolButton(mToolBar);
        button->setObjectName(QString::fromLatin1(buttons[i].name));
        button->setMenu(buttons[i].menu);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        mToolBar->addWidget(button);
        toolButtons_[size_t(i)] = button;
        // Tool buttons are re-captioned through SetToolButtonText, so their Alt shortcut is
        // recomputed whenever the text changes.
        captions_.append({button, buttons[i].text});
    }
}

void TMainForm::CreatePages() {
    mPageControl = new QTabWidget(this);
    mPageControl->setObjectName(QStringLiteral("mPageControl"));
    setCentralWidget(mPageControl);
    CreateTableSheet();
    CreateGraphSheet();
    CreateStatSheet();
    CreateLoggerSheet();
    captions_.append({mTableSheet, &Texts::MainTablePage});
    captions_.append({mGraphSheet, &Texts::MainGraphPage});
    captions_.append({mStatSheet, &Texts::MainStatPage});
    captions_.append({mLoggerSheet, &Texts::MainLoggerPage});
    // Connected after all four tabs exist, so adding the tabs does not reach mPageControlChange
    // before the sheets are in place.
    connect(mPageControl, &QTabWidget::currentChanged, this, &TMainForm::mPageControlChange);
}

void TMainForm::CreateTableSheet() {
    mTableSheet = new QWidget;
    mTableSheet->setObjectName(QStringLiteral("mTableSheet"));
    auto* layout = new QVBoxLayout(mTableSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    mTableGrid = new TTableGrid(mTableSheet);
    mTableGrid->setObjectName(QStringLiteral("mTableGrid"));
    mTableGrid->SetTable(table_.get(), document_.get());
    // Grid column 0 is the time column, so N visible columns need N + 1 grid columns.
    mTableGrid->SetColumnCount(Settings().VisibleColumns + 1);
    mTableGrid->SetColumnWidth(0, TimeColumnWidth);
    mTableGrid->SetRowCount(cTable::GridRowsFor(0));
    connect(mTableGrid, &TTableGrid::itemSettingsRequested, this,
            &TMainForm::mTableGridItemSettings);
    connect(mTableGrid, &TTableGrid::fontStepped, this, &TMainForm::mTableGridFontStepped);
    connect(mTableGrid, &TTableGrid::columnMoved, this, &TMainForm::mTableGridColumnMoved);
    layout->addWidget(mTableGrid);
    mPageControl->addTab(mTableSheet, QString());
}

void TMainForm::CreateGraphSheet() {
    mGraphSheet = new QWidget;
    mGraphSheet->setObjectName(QStringLiteral("mGraphSheet"));
    auto* layout = new QVBoxLayout(mGraphSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mGraphPanel = new QWidget(mGraphSheet);
    mGraphPanel->setObjectName(QStringLiteral("mGraphPanel"));
    mGraphPanel->setFixedHeight(GraphPanelHeight);
    mLeftDateTime = new QLabel(mGraphPanel);
    mLeftDateTime->setObjectName(QStringLiteral("mLeftDateTime"));
    mRightDateTime = new QLabel(mGraphPanel);
    mRightDateTime->setObjectName(QStringLiteral("mRightDateTime"));
    mLeftTrackBar = new QSlider(Qt::Horizontal, mGraphPanel);
    mLeftTrackBar->setObjectName(QStringLiteral("mLeftTrackBar"));
    mRightTrackBar = new QSlider(Qt::Horizontal, mGraphPanel);
    mRightTrackBar->setObjectName(QStringLiteral("mRightTrackBar"));
    for (QSlider* bar : {mLeftTrackBar, mRightTrackBar}) {
        // An empty range until UpdateTrackBars sees the document's row count.
        bar->setRange(0, 0);
        bar->setTickPosition(QSlider::NoTicks);
        // The filter records the keyboard and mouse modifiers, which decide whether the two bars
        // move together.
        bar->installEventFilter(this);
    }
    connect(mLeftTrackBar, &QSlider::valueChanged, this, &TMainForm::mLeftTrackBarChange);
    connect(mRightTrackBar, &QSlider::valueChanged, this, &TMainForm::mRightTrackBarChange);
    // The panel has no layout; eventFilter places the labels and bars each time it is resized.
    mGraphPanel->installEventFilter(this);
    layout->addWidget(mGraphPanel);

    mGraphPaintBox = new TGraphView(mGraphSheet);
    mGraphPaintBox->setObjectName(QStringLiteral("mGraphPaintBox"));
    mGraphPaintBox->SetGraph(graph_.get(), document_.get());
    // The cursor read-out follows the mouse without a button held.
    mGraphPaintBox->setMouseTracking(true);
    connect(mGraphPaintBox, &TGraphView::cursorMoved, this, &TMainForm::mGraphPaintBoxMouseMove);
    connect(mGraphPaintBox, &TGraphView::settingsRequested, this,
            [this] { mGraphSettingsExecute(); });
    layout->addWidget(mGraphPaintBox, 1);
    mPageControl->addTab(mGraphSheet, QString());
}

void TMainForm::CreateStatSheet() {
    mStatSheet = new TStatFrame;
    mStatSheet->SetDocument(document_.get());
    // The statistics page asks for the current table selection each time it needs it, instead of
    // keeping a copy.
    mStatSheet->SetSelectionSource([this] { return SelectedDocumentRows(); });
    mPageControl->addTab(mStatSheet, QString());
}

void TMainForm::CreateLoggerSheet() {
    mLoggerSheet = new QWidget;
    mLoggerSheet->setObjectName(QStringLiteral("mLoggerSheet"));
    auto* layout = new QVBoxLayout(mLoggerSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    mLoggerPageControl = new QTabWidget(mLoggerSheet);
    mLoggerPageControl->setObjectName(QStringLiteral("mLoggerPageControl"));
    for (const LoggerTypeInfo& family : loggertypes::All())
        mLoggerPageControl->addTab(CreateLoggerPage(family.type, nullptr),
                                   QString::fromLatin1(family.name));
    // One logger operation at a time in the whole program: Read data waits.
    connect(&cDeviceActivity::Instance(), &cDeviceActivity::busyChanged, this, [this](bool busy) {
        if (QAction* readData = Action(QStringLiteral("mReadData")))
            readData->setEnabled(!busy);
    });
    // The tab bar is hidden, so the only way to change the logger page is through the logger type
    // set in the settings.
    mLoggerPageControl->tabBar()->hide();
    layout->addWidget(mLoggerPageControl);
    mPageControl->addTab(mLoggerSheet, QString());
}

void TMainForm::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("mStatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setContentsMargins(0, 0, StatusPanelInset, 0);
    mStatusPanel = new TStatusPanel(bar);
    bar->addWidget(mStatusPanel, 1);
}

void TMainForm::CreateFileDialogs() {
    mOpenDialog = std::make_unique<TNewFileDialog>(TNewFileDialog::OpenMode, this);
    mTemplateDialog = std::make_unique<TNewFileDialog>(TNewFileDialog::OpenMode, this);
    mSaveDialog = std::make_unique<TNewFileDialog>(TNewFileDialog::SaveMode, this);
    mImportDialog = std::make_unique<TNewFileDialog>(TNewFileDialog::OpenMode, this);
    mOpenDialog->Filter = DataFileFilter;
    mTemplateDialog->Filter = DataFileFilter;
    mSaveDialog->Filter = DataFileFilter;
    mImportDialog->Filter = ImportFilter;
}

// ---- Showing ----

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        FirstShow();
    }
}

QString TMainForm::StandardTemplatePath() {
    const cAppSettings& settings = Settings();
    return datafolders::StandardTemplatePath(settings.UserFolder, settings.Language,
                                             settings.LoggerType);
}

void TMainForm::FirstShow() {
    cAppSettings& settings = Settings();
    // Table columns and track bars.
    mTableGrid->SetColumnCount(settings.VisibleColumns + 1);
    // Column count and time-column width are set again here because the settings may have changed
    // since the constructor ran.
    SetGridColumnWidth(0, TimeColumnWidth);
    UpdateTrackBars();
    // Folders the file dialogs start in.
    const QString data = datafolders::DataFolder(settings.UserFolder, settings.Language);
    mOpenDialog->InitialFolder = data;
    mSaveDialog->InitialFolder = data;
    mImportDialog->InitialFolder = data;
    mTemplateDialog->InitialFolder =
        datafolders::TemplateFolder(settings.UserFolder, settings.Language);
    // Language, pages.
    const int language = settings.Language == LString::German   ? LString::German
                         : settings.Language == LString::Polish ? LString::Polish
                                                                : LString::English;
    SetLanguage(language);
    BindLoggerPages();
    mLoggerPageControl->setCurrentIndex(loggertypes::Of(settings.LoggerType).type);
    mPageControl->setCurrentIndex(TablePage);
    // Called directly because setCurrentIndex gives no change signal when the table page is
    // already the current one.
    mPageControlChange(TablePage);
    ApplyVisibleLanguages();
    // The command-line file, else the standard template. A file the user
    // named that cannot be read is reported; a missing standard template
    // simply leaves an empty document.
    if (arguments_.size() == 1) {
        document_->Open(arguments_.first());
        ReportFileError(Texts::FileOpenCaption);
    } else {
        document_->OpenTemplate(StandardTemplatePath());
    }
    // A document that has only just been loaded counts as saved, so closing straight away asks
    // nothing.
    document_->Saved = true;
    UpdateView(true);
}

// Every page is bound to this window's document, status bar and track bar,
// KVR410 and KVR420 first, then the others in page order.
void TMainForm::BindLoggerPages() {
    LoggerBinding binding;
    binding.viewPageControl = mPageControl;
    binding.document = document_.get();
    binding.statusBar = statusBar();
    binding.showStatus = [this](const QString& text) { SetStatusText(text); };
    binding.rightTrackBar = mRightTrackBar;
    // LoggerFrame returns null for a page that is not a logger frame, and such a page is skipped.
    for (int type : {0, 2, 1, 3, 4, 5, 6, 7, 8, 9}) {
        if (TLoggerFrame* page = LoggerFrame(type))
            page->Init(binding);
    }
}

TLoggerFrame* TMainForm::LoggerFrame(int loggerType) const {
    return qobject_cast<TLoggerFrame*>(LoggerPage(loggerType));
}

bool TMainForm::LoggerOperationRunning() const {
    for (const LoggerTypeInfo& family : loggertypes::All()) {
        // Any busy logger page counts, not just the one on show, because every page works on this
        // window's document.
        if (const TLoggerFrame* page = LoggerFrame(family.type); page && page->Busy())
            return true;
    }
    return false;
}

void TMainForm::ApplyVisibleLanguages() {
    const int mask = Settings().VisibleLanguages;
    // The settings value is a bit mask with German in bit 0, English in bit 1 and Polish in bit 2;
    // 5 shows German and Polish and hides English.
    Action(QStringLiteral("mLanguageDE"))->setVisible(mask & 1);
    Action(QStringLiteral("mLanguageEN"))->setVisible(mask & 2);
    Action(QStringLiteral("mPolskiItem"))->setVisible(mask & 4);
}

// ---- Language ----

void TMainForm::SetLanguage(int language) {
    Settings().Language = language;
    ApplyQtTranslations(language);
    const char* names[] = {"mLanguageDE", "mLanguageEN", "mPolskiItem"};
    for (int i = 0; i < 3; ++i)
        Action(QString::fromLatin1(names[i]))->setChecked(i == language);
    Recaption();
    // The order matters: the captions change first, so the tool-button mnemonics checked after
    // them belong to the new texts.
    mStatSheet->SetLanguage();
    for (QToolButton* button : toolButtons_)
        UpdateToolButtonShortcut(button);
    for (const LoggerTypeInfo& family : loggertypes::All()) {
        if (TLoggerFrame* page = LoggerFrame(family.type))
            page->SetLanguage(language);
    }
    // The grid paints language-dependent text, so it is repainted to pick up the new language.
    mTableGrid->viewport()->update();
}

void TMainForm::Recaption() {
    for (const Caption& caption : std::as_const(captions_)) {
        const QString text = caption.text->Get();
        // The casts go from the most specific type to the least: a tool button is also a QWidget,
        // so it has to be tested before the page branch.
        if (auto* action = qobject_cast<QAction*>(caption.target))
            action->setText(text);
        else if (auto* button = qobject_cast<QToolButton*>(caption.target))
            SetToolButtonText(button, text);
        else if (auto* page = qobject_cast<QWidget*>(caption.target))
            mPageControl->setTabText(mPageControl->indexOf(page), WithoutClashingMnemonic(text));
    }
}

void TMainForm::SetToolButtonText(QToolButton* button, const QString& text) {
    button->setText(text);
    UpdateToolButtonShortcut(button);
}

// A command's own shortcut wins over a tool button's mnemonic: Alt+F runs
// the formulas, Alt+E the export and Alt+S save-as even while "&File",
// "&Edit" and "&Settings" underline those letters. Qt would otherwise treat
// the key as ambiguous and run neither. A button of the page shown wins in
// the same way while its page is shown: German Alt+B calculates the
// statistics there and opens "&Bearbeiten" on the other pages.
void TMainForm::UpdateToolButtonShortcut(QToolButton* button) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
    // A text with no mnemonic counts as taken, which clears any shortcut left over from an earlier
    // caption.
    bool taken = mnemonic.isEmpty();
    for (const QAction* action : std::as_const(actions_))
        taken = taken || action->shortcut() == mnemonic;
    if (QWidget* page = mPageControl ? mPageControl->currentWidget() : nullptr) {
        for (const QAbstractButton* control : page->findChildren<QAbstractButton*>())
            taken = taken || (control->isVisibleTo(page) && control->shortcut() == mnemonic);
    }
    button->setShortcut(taken ? QKeySequence() : mnemonic);
}

// A page tab's mnemonic gives way to a command's shortcut in the same way:
// the hidden Alt+T command opens the thermocouple calculator although
// "&Table" underlines the T. The tab keeps its caption without the underline.
QString TMainForm::WithoutClashingMnemonic(const QString& text) const {
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    if (mnemonic.isEmpty())
        return text;
    for (const QAction* action : std::as_const(actions_)) {
        if (action->shortcut() == mnemonic) {
            QString plain = text;
            // Removes the first & that is not followed by another &, so "&Table" becomes "Table".
            const qsizetype marker = plain.indexOf(QRegularExpression(QStringLiteral("&(?!&)")));
            if (marker >= 0)
                plain.remove(marker, 1);
            return plain;
        }
    }
    return text;
}

// ---- Update the view ----

void TMainForm::UpdateTitle() {
    QString title = Settings().AppName;
    // With no file name the title is the program name alone; otherwise only the file's base name
    // is added, without its folder.
    if (!document_->FileName.isEmpty())
        title += QStringLiteral(" - ") + QFileInfo(document_->FileName).fileName();
    setWindowTitle(title);
}

// withWidths is false after dialogs and read-outs, so widths the user has dragged but not yet
// stored are kept.
void TMainForm::UpdateView(bool withWidths) {
    UpdateTitle();
    Action(QStringLiteral("mColoredTable"))->setChecked(document_->GetColoredTable());
    // The row count is set before the track bars are updated so the grid already covers the new
    // data when the views repaint.
    mTableGrid->SetRowCount(cTable::GridRowsFor(document_->GetRowCount()));
    if (withWidths) {
        for (int column = 1; column < GridColumnCount(); ++column) {
            // Column 288 has no descriptor of its own: it keeps its width.
            if (column < cFile::ItemCount)
                SetGridColumnWidth(column, document_->GetItem(column).Width);
        }
    }
    UpdateTrackBars();
    mStatSheet->Refresh();
    mStatSheet->SelectFirstModule();
    RepaintViews();
}

void TMainForm::UpdateTrackBars() {
    const int rows = document_->GetRowCount();
    // The bars run over row indices: 100 rows give 0..99, and 0 rows give 0..0.
    const int maximum = rows > 0 ? rows - 1 : 0;
    // The flag stops the valueChanged handlers from writing the bar positions back into the view
    // while this method sets them from it.
    adjustingTrackBars_ = true;
    for (QSlider* bar : {mLeftTrackBar, mRightTrackBar})
        bar->setRange(0, maximum);
    // Set after the range, because QSlider clamps a value to the range it has at that moment.
    mLeftTrackBar->setValue(document_->GetViewStart());
    mRightTrackBar->setValue(document_->GetViewEnd());
    adjustingTrackBars_ = false;
    UpdateDateTimeLabel(mLeftDateTime, mLeftTrackBar->value());
    UpdateDateTimeLabel(mRightDateTime, mRightTrackBar->value());
}

void TMainForm::UpdateDateTimeLabel(QLabel* label, int row) {
    label->setText(Settings().DateTimeText(document_->GetTime(row)));
    label->adjustSize();
}

void TMainForm::RepaintViews() {
    mTableGrid->viewport()->update();
    mGraphPaintBox->Refresh();
}

// The table's range header lines and colours were painted without them.
void TMainForm::FormulaRangesReady() {
    document_->FinishFormulaRanges();
    mTableGrid->viewport()->update();
}

// ---- Column widths ----

int TMainForm::GridColumnCount() const {
    return mTableGrid->ColumnCount();
}

int TMainForm::GridRowCount() const {
    return mTableGrid->RowCount();
}

int TMainForm::GridColumnWidth(int column) const {
    return mTableGrid->ColumnWidth(column);
}

void TMainForm::SetGridColumnWidth(int column, int width) {
    mTableGrid->SetColumnWidth(column, width);
}

void TMainForm::StoreColumnWidths() {
    // Runs before every save, so the file holds the widths shown on screen rather than the ones
    // last loaded.
    for (int column = 1; column < GridColumnCount(); ++column) {
        // Descriptor c holds the width of column c; the last possible column
        // (288) has no descriptor and is not stored.
        if (column < cFile::ItemCount)
            document_->SetItemWidth(column, GridColumnWidth(column));
    }
}

// ---- Discard question ----

bool TMainForm::DiscardQuestion(DiscardForm form) {
    if (document_->Saved)
        return true;
    const QString text = form == DiscardForm::Exit ? Texts::DiscardExitQuestion.Get()
                                                   : Texts::DiscardNewFileQuestion.Get();
    // The question goes through the replaceable handler, so a test or another front end can answer
    // it without a message box.
    return CurrentQuestion()(this, Texts::DiscardCaption.Get(), text);
}

// ---- File commands ----

bool TMainForm::AfterLoad(bool loaded, const LString& caption) {
    if (loaded)
        UpdateView(true);
    // Called even after a successful load, because a file that loaded only in part still leaves an
    // error to report.
    ReportFileError(caption);
    return loaded;
}

// Tells the user which file failed and why, or that a file loaded only in
// part; says nothing when the last file operation went through.
void TMainForm::ReportFileError(const LString& caption) {
    const cFileError& error = document_->LastError();
    if (!error.Any())
        return;
    CurrentMessage()(this, caption.Get(),
                     QDir::toNativeSeparators(error.path) + QStringLiteral("\n\n") +
                         FileErrorText(error));
}

void TMainForm::mNewFileExecute() {
    if (!DiscardQuestion(DiscardForm::NewFile))
        return;
    // Clear runs only after the discard question has been answered yes, or when nothing was
    // unsaved.
    document_->Clear();
    UpdateView(true);
}

void TMainForm::mOpenTemplateExecute() {
    if (!DiscardQuestion(DiscardForm::NewFile) || !mTemplateDialog->Execute())
        return;
    AfterLoad(document_->OpenTemplate(mTemplateDialog->FileName), Texts::FileOpenCaption);
}

void TMainForm::mOpenFileExecute() {
    if (!DiscardQuestion(DiscardForm::NewFile) || !mOpenDialog->Execute())
        return;
    AfterLoad(document_->Open(mOpenDialog->FileName), Texts::FileOpenCaption);
}

bool TMainForm::OpenDataFile(const QString& path) {
    if (!DiscardQuestion(DiscardForm::NewFile))
        return false;
    // Returns whether the file loaded; when the discard question is answered no, it returns false
    // without touching the document.
    return AfterLoad(document_->Open(path), Texts::FileOpenCaption);
}

void TMainForm::mImportFileExecute() {
    if (!DiscardQuestion(DiscardForm::NewFile) || !mImportDialog->Execute())
        return;
    AfterLoad(document_->ImportRozura(mImportDialog->FileName), Texts::FileImportCaption);
}

void TMainForm::mSaveFileExecute() {
    StoreColumnWidths();
    if (document_->FileName.isEmpty())
        mSaveFileAsExecute();
    else if (!document_->Save())
        ReportFileError(Texts::FileSaveCaption);
}

void TMainForm::mSaveFileAsExecute() {
    StoreColumnWidths();
    if (!mSaveDialog->Execute())
        return;
    // A failed save keeps the document's name and Saved flag, so the title
    // and the next Save still refer to the last file really written.
    AfterLoad(document_->SaveAs(mSaveDialog->FileName), Texts::FileSaveCaption);
}

void TMainForm::mExportFileExecute() {
    // A registered export hook replaces the built-in dialog completely.
    if (SharedDialogs().Export) {
        SharedDialogs().Export(*this);
        return;
    }
    // One export dialog serves every window. It belongs to the window that
    // used it last (so it opens over that window) and is made again when
    // that window has closed.
    static QPointer<TExportForm> form;
    if (!form)
        form = new TExportForm(this);
    else if (form->parentWidget() != this)
        form->setParent(this, form->windowFlags());
    if (!xlsWriter_)
        xlsWriter_ = std::make_unique<TXLSfile>();
    form->Execute(*table_, *graph_, mGraphPaintBox->width(), mGraphPaintBox->height(), mTableGrid,
                  mGraphPaintBox, *xlsWriter_);
}

void TMainForm::mPrinterSetupExecute() {
    QPageSetupDialog dialog(&SharedPrinter(), this);
    dialog.exec();
}

void TMainForm::mPrintExecute() {
    const int page = mPageControl->currentIndex();
    // The logger page has nothing to print, so no print dialog opens there.
    if (page == LoggerSheetPage)
        return;
    QPrinter& printer = SharedPrinter();
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, page == TablePage);
    // On the table page the dialog starts on "selection"; on the other pages it starts on all
    // pages, where selection is not offered.
    printer.setPrintRange(page == TablePage ? QPrinter::Selection : QPrinter::AllPages);
    if (dialog.exec() != QDialog::Accepted)
        return;
    switch (page) {
    case TablePage:
        PrintTable(printer, printer.printRange() == QPrinter::Selection);
        break;
    case GraphPage:
        PrintGraph(printer);
        break;
    case StatPage:
        // The statistics printout is headed by the file name followed by the document description.
        mStatSheet->Print(printer,
                          document_->FileName + QLatin1Char(' ') + document_->GetDescription());
        break;
    default:
        break;
    }
}

void TMainForm::mExitAppExecute() {
    // Each close goes through closeEvent, so a window with unsaved data or a running logger
    // operation can stay open while the others close.
    for (TMainForm* window : cWindowList::Windows())
        window->close();
}

void TMainForm::mCopyExecute() {
    switch (mPageControl->currentIndex()) {
    case TablePage:
        CopyTableToClipboard(*table_, mTableGrid->Selection());
        break;
    case GraphPage:
        mGraphPaintBox->CopyToClipboard();
        break;
    case StatPage:
        mStatSheet->Copy();
        break;
    default:
        break;
    }
}

void TMainForm::mSelectAllExecute() {
    mTableGrid->SelectAll();
}

void TMainForm::mReadDataExecute() {
    // The page of the logger type runs its read-out; the refresh it posts
    // when done updates the views. P318, HGX57S and Duzaz have none: the
    // view is updated at once, which puts the right track bar on ViewEnd
    // after widening its range to the rows (setting it first would clamp it
    // to the old row count and cut the view end back).
    TLoggerFrame* page = LoggerFrame(loggertypes::Of(Settings().LoggerType).type);
    // ReadData returning true means the page has started its read-out and its refresh will update
    // the view; otherwise the view is updated here.
    if (page && page->ReadData())
        return;
    UpdateView(false);
}

// ---- Windows ----

TMainForm* TMainForm::mNewWindowExecute() {
    // Returns null when the window list allows no further window, so callers must check the
    // result.
    if (cWindowList::IsFull())
        return nullptr;
    auto* window = new TMainForm;
    // The window deletes itself on close, and its destructor takes it out of the window list.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void TMainForm::mCloseWindowExecute() {
    close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (LoggerOperationRunning()) {
        // The operation works on this window's document: let it end first.
        SetStatusText(
            GermanEnglish(QStringLiteral("Bitte warten, bis die Logger-Aktion beendet ist."),
                          QStringLiteral("Please wait until the logger operation has ended.")));
        event->ignore();
        return;
    }
    // Both a no to the discard question and a running logger operation keep the window open.
    closingAllowed_ = DiscardQuestion(DiscardForm::Exit);
    if (!closingAllowed_) {
        event->ignore();
        return;
    }
    event->accept();
    RemoveFromWindowList();
}

void TMainForm::RemoveFromWindowList() {
    if (!cWindowList::Contains(this))
        return;
    cWindowList::Remove(this);
    // Removing the last window quits the program, whichever window closes last.
    if (cWindowList::Count() == 0)
        QCoreApplication::quit();
}

void TMainForm::PostRefresh(const cFile& document) {
    for (TMainForm* window : cWindowList::Windows()) {
        // Only the window owning that document gets the refresh message; if no window owns it,
        // nothing is posted.
        if (&window->Document() == &document) {
            ::PostRefresh(window);
            return;
        }
    }
}

// ---- Help and dialogs ----

void TMainForm::mHelpExecute() {
    const QString path = Settings().ProgramFolder + QStringLiteral("/help/index.html");
    const QString shown = QDir::toNativeSeparators(path);
    // The file is checked first so a missing page gets its own message, separate from a failure to
    // start a viewer.
    if (!QFileInfo::exists(path)) {
        SetStatusText(GermanEnglish(QStringLiteral("Hilfeseite nicht gefunden: "),
                                    QStringLiteral("Help page not found: ")) +
                      shown);
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        // The page is there; only the program to show it is missing.
        SetStatusText(
            GermanEnglish(QStringLiteral("Es konnte kein Browser gestartet werden. Die Hilfe "
                                         "liegt in "),
                          QStringLiteral("No browser could be started. The help page is ")) +
            shown);
    }
}

void TMainForm::mAboutExecute() {
    // A registered About hook replaces the built-in message box.
    if (SharedDialogs().About) {
        SharedDialogs().About(*this);
        return;
    }
    QMessageBox::about(this, Texts::DialogAbout.Get(),
                       Settings().AppName + QStringLiteral("\nV. ") +
                           QStringLiteral(REVODE_VERSION));
}

void TMainForm::mFormulasExecute() {
    // Without a hook this command does nothing; the same holds for the file description below.
    if (SharedDialogs().Formulas)
        SharedDialogs().Formulas(*this, *document_);
}

void TMainForm::mFileDescExecute() {
    if (SharedDialogs().FileDescription)
        SharedDialogs().FileDescription(*this, *document_);
}

void TMainForm::mTableSettingsExecute() {
    const int column = mTableGrid->Selection().focusColumn;
    // Column 0 is the time column and has no item, so the command needs a focused data column.
    if (mPageControl->currentIndex() != TablePage || column < 1)
        return;
    const QRect header = mTableGrid->CellRect(column, 0);
    // Grid column 3 opens item 2, with the dialog's corner at that column's first cell, mapped to
    // screen coordinates.
    mTableGridItemSettings(column - 1, mTableGrid->viewport()->mapToGlobal(header.topLeft()));
}

void TMainForm::mTableGridItemSettings(int item, const QPoint& globalPos) {
    if (!SharedDialogs().ItemSettings)
        return;
    // The view is redrawn only when the hook reports that the dialog ran.
    if (SharedDialogs().ItemSettings(*this, *document_, item, globalPos))
        UpdateView(false);
}

// Table column c shows item c - 1: the statistics page and the graph follow
// the items to their new places.
void TMainForm::mTableGridColumnMoved(int from, int to) {
    mStatSheet->ItemMoved(from - 1, to - 1);
    mGraphPaintBox->Refresh();
}

void TMainForm::mTableGridFontStepped(int delta) {
    // The statistics grid follows the table's font size.
    QTableWidget* grid = mStatSheet->mStatGrid;
    QFont font = grid->font();
    int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // The statistics grid is changed only when StepFont reports a change, and font and row height
    // are then applied together.
    if (TTableGrid::StepFont(font, rowHeight, delta)) {
        grid->setFont(font);
        grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    }
}

void TMainForm::mGraphSettingsExecute() {
    if (!SharedDialogs().GraphSettings)
        return;
    SharedDialogs().GraphSettings(*this, *document_);
    // Updated even after Cancel, because the graph dialog posts no result back here.
    UpdateView(false);
}

void TMainForm::mColoredTableExecute() {
    document_->SetColoredTable(Action(QStringLiteral("mColoredTable"))->isChecked());
    mTableGrid->viewport()->update();
}

// ---- Pages, track bars, status bar ----

void TMainForm::mPageControlChange(int index) {
    for (QToolButton* button : toolButtons_)
        UpdateToolButtonShortcut(button);
    Action(QStringLiteral("mTableSettings"))->setEnabled(index == TablePage);
    // Graph settings are also allowed on the table page, where they govern how the items are
    // drawn.
    Action(QStringLiteral("mGraphSettings"))->setEnabled(index == TablePage || index == GraphPage);
    // The status panel shows per-curve cursor values only while the graph page is shown.
    mStatusPanel->SetShowCursorValues(index == GraphPage);
}

void TMainForm::mLeftTrackBarChange(int position) {
    // Ignores changes made by UpdateTrackBars and by the other bar's handler while the flag is
    // set.
    if (adjustingTrackBars_)
        return;
    adjustingTrackBars_ = true;
    const bool coupled = trackBarModifiers_ & Qt::ControlModifier;
    if (coupled)
        mRightTrackBar->setValue(document_->GetViewEnd() + position - document_->GetViewStart());
    if (mRightTrackBar->value() < mLeftTrackBar->value())
        mLeftTrackBar->setValue(mRightTrackBar->value());
    document_->SetViewStart(mLeftTrackBar->value());
    if (coupled)
        document_->SetViewEnd(mRightTrackBar->value());
    adjustingTrackBars_ = false;
    // The modifiers are reset after each use, so a later change not made by the user is not
    // coupled.
    trackBarModifiers_ = Qt::NoModifier;
    UpdateDateTimeLabel(mLeftDateTime, mLeftTrackBar->value());
    UpdateDateTimeLabel(mRightDateTime, mRightTrackBar->value());
    mGraphPaintBox->Refresh();
}

void TMainForm::mRightTrackBarChange(int position) {
    if (adjustingTrackBars_)
        return;
    adjustingTrackBars_ = true;
    const bool coupled = trackBarModifiers_ & Qt::ControlModifier;
    if (coupled)
        mLeftTrackBar->setValue(position + document_->GetViewStart() - document_->GetViewEnd());
    if (mRightTrackBar->value() < mLeftTrackBar->value())
        mRightTrackBar->setValue(mLeftTrackBar->value());
    document_->SetViewEnd(mRightTrackBar->value());
    if (coupled)
        document_->SetViewStart(mLeftTrackBar->value());
    adjustingTrackBars_ = false;
    trackBarModifiers_ = Qt::NoModifier;
    UpdateDateTimeLabel(mLeftDateTime, mLeftTrackBar->value());
    UpdateDateTimeLabel(mRightDateTime, mRightTrackBar->value());
    mGraphPaintBox->Refresh();
}

void TMainForm::mGraphPanelResize() {
    // For an 800-pixel panel, half is 400: the left bar takes x 0..391 and the right bar starts at
    // x 404, also 392 wide.
    const int half = mGraphPanel->width() / 2;
    const int barHeight = mLeftTrackBar->sizeHint().height();
    mLeftDateTime->move(4, 2);
    mRightDateTime->move(half + 8, 2);
    mLeftTrackBar->setGeometry(0, TrackBarTop, half - 8, barHeight);
    mRightTrackBar->setGeometry(half + 4, TrackBarTop, half - 8, barHeight);
}

void TMainForm::SetStatusText(const QString& text) {
    mStatusPanel->SetText(text);
}

QAction* TMainForm::Action(const QString& name) const {
    // A linear search by object name; unknown names give null.
    for (QAction* action : actions_)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QWidget* TMainForm::LoggerPage(int loggerType) const {
    return loggerType >= 0 && loggerType < loggertypes::Count
               ? mLoggerPageControl->widget(loggerType)
               : nullptr;
}

// ---- Events ----

bool TMainForm::event(QEvent* event) {
    switch (int(event->type())) {
    case UM_REFRESH:
        // The update moves the right track bar to ViewEnd (see read data).
        UpdateView(true);
        return true;
    case QEvent::StatusTip: {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        // An empty tip is consumed without changing the panel, so the last message stays when the
        // mouse leaves a menu entry.
        if (!tip.isEmpty())
            SetStatusText(tip);
        return true;
    }
    case QEvent::WindowActivate:
        // A window that had been taken out of the list but is still visible, such as one whose
        // close was turned down, joins the list again when it is activated.
        if (!cWindowList::Contains(this) && isVisible())
            cWindowList::Add(this);
        break;
    default:
        break;
    }
    return QMainWindow::event(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mGraphPanel && event->type() == QEvent::Resize) {
        mGraphPanelResize();
    } else if (watched == mLeftTrackBar || watched == mRightTrackBar) {
        // The Ctrl coupling follows the modifiers of the input that moves
        // the bar, whether keyboard or mouse.
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // Records the modifiers before the slider handles the key, so the valueChanged that
            // follows sees them.
            trackBarModifiers_ = static_cast<QKeyEvent*>(event)->modifiers();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            trackBarModifiers_ = static_cast<QInputEvent*>(event)->modifiers();
            break;
        default:
            break;
        }
    }
    // Nothing is consumed: the slider and the panel still handle every event they receive.
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedDataFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const QString path = DroppedDataFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // Open after the drop has finished, so the question box does not run
    // inside the drag-and-drop loop.
    QMetaObject::invokeMethod(
        this, [this, path] { OpenDataFile(path); }, Qt::QueuedConnection);
}

std::optional<std::pair<int, int>> TMainForm::SelectedDocumentRows() const {
    const cTableSelection& selection = mTableGrid->Selection();
    const int rows = document_->GetRowCount();
    // Grid rows below FixedRows are header rows. A selection of grid rows FixedRows+3 to
    // FixedRows+9 in a 5-row document gives rows 3..4.
    const int first = std::max(selection.top, FixedRows) - FixedRows;
    const int last = std::min(selection.bottom - FixedRows, rows - 1);
    // Returns nothing for an empty document or a selection that lies wholly in the header rows or
    // beyond the data.
    if (rows == 0 || last < first)
        return std::nullopt;
    return std::make_pair(first, last);
}

void TMainForm::PrintTable(QPrinter& printer, bool selectionOnly) {
    // The printout follows the screen's column widths and font.
    cTableLayout layout;
    // Cleared first so the column list holds only the widths copied from the screen grid.
    layout.columnWidths.clear();
    for (int column = 0; column < mTableGrid->ColumnCount(); ++column)
        layout.columnWidths.push_back(mTableGrid->ColumnWidth(column));
    layout.rowHeight = mTableGrid->DefaultRowHeight();
    layout.rowCount = mTableGrid->RowCount();
    layout.topRow = mTableGrid->TopRow();
    layout.leftColumn = mTableGrid->LeftColumn();
    ::PrintTable(*table_, layout, mTableGrid->font(),
                 selectionOnly ? &mTableGrid->Selection() : nullptr, printer);
}

void TMainForm::PrintGraph(QPrinter& printer) {
    graph_->Print(printer);
}

void TMainForm::mGraphPaintBoxMouseMove(const QPoint& position) {
    const int width = mGraphPaintBox->width();
    // The graph turns the x position into a time read-out for the status text and a coloured value
    // for each curve under it.
    SetStatusText(graph_->CursorText(position.x(), width));
    QList<TStatusPanel::Entry> entries;
    for (const cGraph::CursorValue& value : graph_->CursorValues(position.x(), width))
        entries.append({value.text, value.colour});
    mStatusPanel->SetCursorValues(entries);
}
