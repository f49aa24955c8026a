// The file dialog of a logger page (the HGX3 read-out, the VX calibration
// templates): the platform's dialog, or whatever a test or another front
// end puts in its place. Each page keeps its dialogs, so that a dialog
// remembers its folder and filter between runs.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

class cPageFileDialog {
public:
    enum class Mode { Open, Save };

    struct Request {
        Mode mode = Mode::Open;
        QString folder;
        QStringList nameFilters; // "VXRT7x-Calibration (*.vxc)"
        int filterIndex = 0;
        QString defaultSuffix; // appended to a saved name without one
    };
    struct Answer {
        bool confirmed = false;
        QString fileName;
        int filterIndex = 0;
    };
    using Runner = std::function<Answer(QWidget* owner, const Request&)>;
    // Replaces the platform's dialog for every page; an empty runner
    // restores it.
    static void SetRunner(Runner runner);

    cPageFileDialog(Mode mode, QStringList nameFilters, QString defaultSuffix = QString());

    // Shows the dialog in InitialFolder. True when a file was chosen: then
    // FileName holds it and InitialFolder becomes its folder.
    bool Execute(QWidget* owner);

    QString InitialFolder;
    QString FileName;
    int FilterIndex = 0;

private:
    static Answer RunPlatformDialog(QWidget* owner, const Request& request);

    Mode mode_;
    QStringList nameFilters_;
    QString defaultSuffix_;
};
