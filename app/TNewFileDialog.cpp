/*
 * Runs a file open or save dialog and keeps what the user chose. Execute builds a Request from the
 * public fields and the remembered folder, then hands it to the process-wide runner, or to a
 * QFileDialog when no runner is set. It copies the Answer back into FileName and FilterIndex.
 * Every instance shares one runner, so SetRunner affects all later Execute calls. FilterIndex is
 * 1-based on the public side and 0-based inside Request and Answer.
 */
#include "app/TNewFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace {
// A function-local static exists from its first use, whatever the order of static initialisation;
// it starts empty, which selects the platform dialog.
TNewFileDialog::Runner& CurrentRunner() {
    static TNewFileDialog::Runner runner;
    return runner;
}
} // namespace

// Any mode other than OpenMode becomes SaveMode, so mode_ only ever holds one of the two
// constants.
TNewFileDialog::TNewFileDialog(int mode, QWidget* owner)
    : mode_(mode == OpenMode ? OpenMode : SaveMode), owner_(owner) {}

void TNewFileDialog::SetRunner(Runner runner) {
    CurrentRunner() = std::move(runner);
}

QStringList TNewFileDialog::NameFilters(const QString& filter) {
    // Descriptions and patterns alternate, so a trailing part without a pattern fails the loop
    // test and is dropped: "A|*.a;*.b|B" gives only "A (*.a *.b)".
    const QStringList parts = filter.left(MaxFilterLength).split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        if (patterns.isEmpty())
            continue;
        // Qt separates the patterns of one filter with spaces.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the last parenthesis group; a
        // description that already names them is used as it is.
        if (description.endsWith(QLatin1Char(')')) &&
            description.mid(description.lastIndexOf(QLatin1Char('(')) + 1).chopped(1) == patterns)
            result << description;
        else
            result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

bool TNewFileDialog::Execute() {
    Request request;
    request.mode = mode_;
    request.initialFolder = lastFolder_.isEmpty() ? InitialFolder : lastFolder_;
    request.nameFilters = NameFilters(Filter);
    // The public 1-based index becomes 0-based; zero, negative and too-large values fall back to
    // the first filter, e.g. FilterIndex 3 with two filters gives 0.
    request.filterIndex = FilterIndex > 0 ? FilterIndex - 1 : 0;
    if (request.filterIndex >= request.nameFilters.size())
        request.filterIndex = 0;
    // The dialog is parented to the owner's top-level window, not to the owner widget itself.
    QWidget* owner = owner_ ? owner_->window() : nullptr;
    const Answer answer =
        CurrentRunner() ? CurrentRunner()(owner, request) : RunPlatformDialog(owner, request);
    // A cancel or an empty name clears FileName, and the remembered folder and FilterIndex stay as
    // they were.
    if (!answer.confirmed || answer.fileName.isEmpty()) {
        FileName.clear();
        return false;
    }
    FileName = answer.fileName;
    // The next run starts in this file's folder rather than InitialFolder.
    lastFolder_ = QFileInfo(FileName).absolutePath();
    FilterIndex = answer.filterIndex + 1;
    return true;
}

TNewFileDialog::Answer TNewFileDialog::RunPlatformDialog(QWidget* owner, const Request& request) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(request.mode == OpenMode ? QFileDialog::AcceptOpen
                                                  : QFileDialog::AcceptSave);
    dialog.setFileMode(request.mode == OpenMode ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.initialFolder.isEmpty())
        dialog.setDirectory(request.initialFolder);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        dialog.selectNameFilter(request.nameFilters.value(request.filterIndex));
    }
    Answer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.confirmed = true;
    answer.fileName = dialog.selectedFiles().first();
    // indexOf gives -1 when the chosen filter is not in the list, for instance when no filters
    // were set; that case is clamped to 0.
    answer.filterIndex = std::max<int>(0, request.nameFilters.indexOf(dialog.selectedNameFilter()));
    return answer;
}
