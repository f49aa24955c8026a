/*
 * Runs an open or save file dialog, through a runner that can be replaced or else through
 * QFileDialog. It keeps the chosen file, filter index and folder in public fields, so the next
 * Execute starts where the last one ended.
 */
#include "loggers/pages/cPageFileDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace {

// An empty runner means the platform dialog is used; SetRunner replaces it for every dialog in the
// process.
cPageFileDialog::Runner& CurrentRunner() {
    static cPageFileDialog::Runner runner;
    return runner;
}

} // namespace

void cPageFileDialog::SetRunner(Runner runner) {
    CurrentRunner() = std::move(runner);
}

cPageFileDialog::cPageFileDialog(Mode mode, QStringList nameFilters, QString defaultSuffix)
    : mode_(mode), nameFilters_(std::move(nameFilters)), defaultSuffix_(std::move(defaultSuffix)) {}

bool cPageFileDialog::Execute(QWidget* owner) {
    const Request request{mode_, InitialFolder, nameFilters_, FilterIndex, defaultSuffix_};
    QWidget* window = owner ? owner->window() : nullptr;
    const Answer answer =
        CurrentRunner() ? CurrentRunner()(window, request) : RunPlatformDialog(window, request);
    // On cancel or an empty name only FileName is cleared, so the folder and filter index stay as
    // they were.
    if (!answer.confirmed || answer.fileName.isEmpty()) {
        FileName.clear();
        return false;
    }
    FileName = answer.fileName;
    FilterIndex = answer.filterIndex;
    InitialFolder = QFileInfo(FileName).absolutePath();
    return true;
}

cPageFileDialog::Answer cPageFileDialog::RunPlatformDialog(QWidget* owner, const Request& request) {
    QFileDialog dialog(owner);
    const bool open = request.mode == Mode::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.folder.isEmpty())
        dialog.setDirectory(request.folder);
    if (!request.nameFilters.isEmpty()) {
        dialog.setNameFilters(request.nameFilters);
        // An out-of-range filterIndex makes value() return an empty string.
        dialog.selectNameFilter(request.nameFilters.value(request.filterIndex));
    }
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    Answer answer;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return answer;
    answer.confirmed = true;
    answer.fileName = dialog.selectedFiles().first();
    // indexOf gives -1 when the selected filter is not in the list, and the max turns that into 0.
    answer.filterIndex = std::max<int>(0, request.nameFilters.indexOf(dialog.selectedNameFilter()));
    return answer;
}
