/*
 * Modal grid editor for the formula names and texts kept in the application settings. Prepare
 * fills one row per visible formula under the filling_ guard, so filling does not write back into
 * the settings. After that, each committed cell goes straight into the settings, and a changed
 * text makes the bound document compile its formulas, with OK enabled only on success. A delegate
 * checks names while they are typed and refuses to commit a name that fails the pattern.
 */
#include "app/TFormulasForm.h"

#include "app/AppCaption.h"
#include "document/cFile.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Letters and digits of any script, one required.
const QRegularExpression& NamePattern() {
    // With MaxNameLength 12 the pattern accepts 1 to 12 letters or digits of any script: "Temp1"
    // matches, while "" and "a b" do not. It is built once and shared by the validator and
    // ValidName.
    static const QRegularExpression pattern(
        QStringLiteral("^[\\p{L}\\p{N}]{1,%1}$").arg(TFormulasForm::MaxNameLength));
    return pattern;
}

// Edits the name column through the name mask; a text that does not pass
// it is never committed.
class NameDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setMaxLength(TFormulasForm::MaxNameLength);
            // The validator treats the empty string as intermediate, so a name can still be
            // cleared while typing; setModelData below stops that text from being stored.
            line->setValidator(new QRegularExpressionValidator(NamePattern(), line));
        }
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* line = qobject_cast<QLineEdit*>(editor);
        // On refusal the cell keeps its old text and no itemChanged follows, so the settings are
        // left as they were.
        if (line && !TFormulasForm::ValidName(line->text()))
            return;
        QStyledItemDelegate::setModelData(editor, model, index);
    }
};

} // namespace

TFormulasForm::TFormulasForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFormulasForm"));
    mGrid = new QTableWidget(0, 2, this);
    mGrid->setObjectName(QStringLiteral("mGrid"));
    mGrid->setColumnWidth(NameColumn, NameColumnWidth);
    mGrid->setColumnWidth(TextColumn, TextColumnWidth);
    mGrid->horizontalHeader()->setStretchLastSection(true);
    mGrid->verticalHeader()->hide();
    mGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The grid is always in editing mode: typing or moving onto a cell edits it.
    mGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    mGrid->setItemDelegateForColumn(NameColumn, new NameDelegate(mGrid));
    mOkButton = new QPushButton(QStringLiteral("OK"), this);
    mOkButton->setObjectName(QStringLiteral("mOkButton"));
    mOkButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mOkButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mGrid, 1);
    layout->addLayout(buttons);
    // The window is 118 + 337 + 60 = 515 pixels wide, the two columns plus room for the frame and
    // scroll bar.
    resize(NameColumnWidth + TextColumnWidth + 60, 320);

    connect(mGrid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* cell) { mGridCellChange(cell); });
    connect(mOkButton, &QPushButton::clicked, this, &QDialog::accept);
    Recaption();
}

bool TFormulasForm::ValidName(const QString& name) {
    return NamePattern().match(name).hasMatch();
}

bool TFormulasForm::OkEnabled() const {
    return mOkButton->isEnabled();
}

bool TFormulasForm::Execute(cFile& document) {
    // Calling exec again on an open dialog would start a nested loop, so an open dialog is left
    // alone and false is returned.
    if (isVisible())
        return false;
    Prepare(document);
    exec();
    // Cleared once the modal loop ends, so the closed dialog holds no pointer to the document.
    document_ = nullptr;
    return true;
}

void TFormulasForm::Prepare(cFile& document) {
    document_ = &document;
    Recaption();
    const cAppSettings& settings = Settings();
    // Clamped to 0..FormulaCount so the rows never index past the settings arrays; a negative
    // count gives an empty grid.
    const int formulas = std::clamp(settings.VisibleFormulas, 0, cAppSettings::FormulaCount);
    // Each setItem emits itemChanged. The flag makes mGridCellChange ignore these, so filling does
    // not rewrite the settings or compile once per cell.
    filling_ = true;
    mGrid->setRowCount(formulas);
    for (int formula = 0; formula < formulas; ++formula) {
        mGrid->setItem(formula, NameColumn,
                       new QTableWidgetItem(settings.FormulaNames[size_t(formula)]));
        mGrid->setItem(formula, TextColumn,
                       new QTableWidgetItem(settings.FormulaTexts[size_t(formula)]));
    }
    filling_ = false;
    // Compiles once after filling, so OK reflects the texts as loaded.
    Compile();
}

void TFormulasForm::mGridCellChange(QTableWidgetItem* cell) {
    if (filling_ || !cell)
        return;
    const size_t formula = size_t(cell->row());
    if (formula >= size_t(cAppSettings::FormulaCount))
        return;
    cAppSettings& settings = Settings();
    // A name change only stores the name. Only a text change triggers a compile.
    if (cell->column() == NameColumn) {
        settings.FormulaNames[formula] = cell->text();
    } else {
        settings.FormulaTexts[formula] = cell->text();
        Compile();
    }
}

void TFormulasForm::Compile() {
    // OK is enabled only with a bound document and a CompileFormulas result of -1; any other
    // result disables it.
    mOkButton->setEnabled(document_ && document_->CompileFormulas() == -1);
}

void TFormulasForm::Recaption() {
    setWindowTitle(AppCaption(Texts::FormulasCaption.Get()));
    mGrid->setHorizontalHeaderLabels({Texts::FormulasName.Get(), Texts::FormulasFormula.Get()});
}

bool TFormulasForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Recaption();
    return QDialog::event(event);
}
