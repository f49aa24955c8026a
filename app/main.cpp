// revode: the desktop program. Creates the process-wide settings, the
// thermocouple table and the colour ramp, opens the first main window (with
// the data file named on the command line, if any) and writes the settings
// back once the last main window has closed.
#include "app/TMainForm.h"
#include "app/cSettingsDialogs.h"
#include "app/settings/cAppSettings.h"
#include "common/FileNameCodec.h"
#include "formulas/cThermocouple.h"
#include "views/ColourRamp.h"

#include <QApplication>

namespace {

// An error that reaches the event loop unhandled is dropped without a
// message; the program goes on with the next event.
class cApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            return false;
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    cApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("revode"));
    app.setDesktopFileName(QStringLiteral("revode"));
    cAppSettings settings;
    SetSettings(&settings);
    Thermocouple().BuildKTable();
    ColourRamp();
    // The settings dialogs and the thermocouple calculator, shared by all
    // main windows; they go before the application object does.
    cSettingsDialogs dialogs;

    // File names byte for byte, also those that are not UTF-8 (argv holds
    // what the application object left of the arguments).
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(DecodeFileName(QByteArray(argv[i])));
    auto* window = new TMainForm(arguments);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const int result = app.exec();

    settings.WriteBack();
    SetSettings(nullptr);
    return result;
}
