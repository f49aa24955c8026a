// revode: the desktop program. Creates the process-wide settings, the
// thermocouple table and the colour ramp, opens the first main window (with
// the data file named on the command line, if any) and writes the settings
// back once the last main window has closed.
#include "app/TMainForm.h"
#include "app/cSettingsDialogs.h"
#include "common/FileNameCodec.h"
#include "formulas/cThermocouple.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TPortComboBox.h"
#include "settings/cAppSettings.h"
#include "transport/SerialPortList.h"
#include "transport/cDriveScanner.h"
#include "views/ColourRamp.h"

#include "settings/Texts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

QString Description(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// An error that reaches the event loop unhandled ends only the action that
// raised it: the user is told what happened, the windows and their documents
// stay open so that nothing unsaved is lost, and the program goes on.
class cApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            Report(Description(std::current_exception()));
            return false;
        }
    }

private:
    // Shown after the event has unwound, never from inside a paint or
    // another handler.
    static void Report(const QString& description) {
        std::fprintf(stderr, "revode: %s\n", qUtf8Printable(description));
        QTimer::singleShot(0, [description] {
            QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Revode"),
                                  Texts::UnexpectedError.Get().arg(description));
        });
    }
};

std::vector<TPortComboBox::Device> SystemSerialDevices() {
    std::vector<TPortComboBox::Device> devices;
    for (const SerialPortEntry& entry : SerialPortList())
        devices.emplace_back(entry.path, entry.description);
    return devices;
}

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

    // The serial ports and USB adapters every logger page shares.
    cLoggerDevices devices(settings.WorkingFile());
    cLoggerDevices::SetShared(&devices);
    TPortComboBox::SetDeviceList(SystemSerialDevices);

    // File names byte for byte, also those that are not UTF-8 (argv holds
    // what the application object left of the arguments). "--port PATH"
    // chooses the logger port, as picking it in a page's port box does;
    // "--drive PATH" (as often as needed) lets a folder stand in for a drive
    // of the drive loggers (VX, HGX3).
    QStringList arguments;
    QStringList standInDrives;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--port" && i + 1 < argc)
            settings.CommPortName = DecodeFileName(QByteArray(argv[++i]));
        else if (argument == "--drive" && i + 1 < argc)
            standInDrives.append(DecodeFileName(QByteArray(argv[++i])));
        else
            arguments.append(DecodeFileName(argument));
    }
    devices.Drives().SetStandIns(standInDrives);
    auto* window = new TMainForm(arguments);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const int result = app.exec();

    settings.WriteBack();
    SetSettings(nullptr);
    return result;
}
