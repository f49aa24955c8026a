// revode: the desktop program. Creates the process-wide settings, opens the
// first main window (with the data file named on the command line, if any)
// and writes the settings back once the last main window has closed.
#include "app/TMainForm.h"
#include "app/settings/cAppSettings.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("revode"));
    app.setDesktopFileName(QStringLiteral("revode"));
    cAppSettings settings;
    SetSettings(&settings);

    QStringList arguments = app.arguments();
    arguments.removeFirst();
    auto* window = new TMainForm(arguments);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const int result = app.exec();

    settings.WriteBack();
    SetSettings(nullptr);
    return result;
}
