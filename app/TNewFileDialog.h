// Chooses a file to open or a file name to save under with the platform's
// file dialog. Each owner keeps its dialogs for its whole life, so that a
// dialog remembers the folder and the filter chosen last.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class TNewFileDialog {
public:
    static constexpr int SaveMode = 0;
    static constexpr int OpenMode = 1;
    // Longest filter text taken over; longer text is cut.
    static constexpr int MaxFilterLength = 1023;

    explicit TNewFileDialog(int mode, QWidget* owner = nullptr);

    // What a run of the dialog is asked and answers; lets tests and other
    // front ends stand in for the interactive dialog.
    struct Request {
        int mode = OpenMode;
        QString initialFolder;
        QStringList nameFilters; // Qt form: "Description (pattern)"
        int filterIndex = 0;     // 0-based, preselected entry
    };
    struct Answer {
        bool confirmed = false;
        QString fileName;
        int filterIndex = 0; // 0-based, the entry chosen
    };
    using Runner = std::function<Answer(QWidget* owner, const Request&)>;
    // Replaces the interactive dialog for every TNewFileDialog; an empty
    // runner restores it.
    static void SetRunner(Runner runner);

    // Shows the dialog modally. True when the user confirmed a file; then
    // FileName holds the path and FilterIndex the chosen filter (1-based).
    // A cancelled run leaves FileName empty and returns false. After a
    // confirmed run the next run starts in that file's folder instead of
    // InitialFolder.
    bool Execute();

    // Splits "Desc|pattern|Desc|pattern" into Qt name filters. A description
    // without its pattern is dropped; several patterns separated by ';' are
    // offered together.
    static QStringList NameFilters(const QString& filter);

    int Mode() const { return mode_; }
    QString InitialFolder;
    QString Filter;
    QString FileName;
    int FilterIndex = 0;

private:
    static Answer RunPlatformDialog(QWidget* owner, const Request& request);

    int mode_;
    QWidget* owner_;
    QString lastFolder_;
};
