// revode: the desktop program. Creates the process-wide settings and the
// colour ramp, opens the first main window (with the data file named on the
// command line, if any) and writes the settings back once the last main
// window has closed. The type K table is built on first use.
#include "app/TMainForm.h"
#include "app/cSettingsDialogs.h"
#include "common/FileNameCodec.h"
#include "document/FilePreload.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/pages/TPortComboBox.h"
#include "settings/cAppSettings.h"
#include "sim/cSimulatedLoggers.h"
#include "transport/SerialPortList.h"
#include "transport/cDriveScanner.h"
#include "transport/cTicks.h"

#include "common/base/DayTime.h"
#include "views/ColourRamp.h"

#include "settings/Texts.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <memory>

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

// "--simulate FAMILY": the family's simulated loggers on the USB bus instead
// of the real adapters. Empty when not asked for.
QString SimulatedFamily(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--simulate")
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return QString();
}

// --help and --version are answered before any window system is needed.
const char* const ProgramHelp =
    "Usage: revode [OPTIONS] [FILE.zlv]\n"
    "Reads out portable data loggers and shows a recording as a coloured table,\n"
    "a time graph with four Y axes and statistics; saves .zlv data files,\n"
    "exports, prints. With FILE it opens that data file, otherwise the standard\n"
    "template of the logger type.\n"
    "\n"
    "Options:\n"
    "  --port PATH   use this logger port (a device path such as /dev/ttyUSB0,\n"
    "                COM1..COM8 or USB); stored like a port picked on the page\n"
    "  --simulate FAMILY\n"
    "                simulated loggers on the USB bus instead of the real\n"
    "                adapters: kvr4xx (three KVR4XX loggers) or kvr410\n"
    "  --drive PATH  let a folder stand in for a drive of the drive loggers\n"
    "                (VX, HGX3); may be given more than once\n"
    "  --help        show this text and end\n"
    "  --version     show the version and end\n"
    "\n"
    "Settings: ~/Documents/Revode/defaults.ini (copied from the installed master\n"
    "copy at the first start). Help: F1 in the program.\n";

// The data file the command line names, before the application object has
// taken its own options: the one argument that is neither an option nor the
// value of one. Empty when there is none or more than one.
QString NamedDataFile(int argc, char** argv) {
    static const QByteArrayList valueOptions{
        "--port",         "--simulate",   "--drive", "-platform",   "-platformpluginpath",
        "-platformtheme", "-plugin",      "-style",  "-stylesheet",
        "-display",       "-geometry",    "-title",  "-name",       "-qwindowgeometry",
        "-qwindowicon",   "-qwindowtitle"};
    QString named;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (valueOptions.contains(argument)) {
            ++i;
            continue;
        }
        if (argument.startsWith('-'))
            continue;
        if (!named.isEmpty())
            return QString();
        named = DecodeFileName(argument);
    }
    return named;
}

bool AnsweredAtOnce(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs(ProgramHelp, stdout);
            return true;
        }
        if (argument == "--version") {
            std::printf("revode %s\n", REVODE_VERSION);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (AnsweredAtOnce(argc, argv))
        return 0;
    // A large recording is read while the window system starts.
    filepreload::Start(NamedDataFile(argc, argv));
    cApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("revode"));
    app.setDesktopFileName(QStringLiteral("revode"));
    cAppSettings settings;
    SetSettings(&settings);
    ColourRamp();
    // The settings dialogs and the thermocouple calculator, shared by all
    // main windows; they go before the application object does.
    cSettingsDialogs dialogs;

    // The serial ports and USB adapters every logger page shares; simulated
    // loggers on the USB bus with --simulate FAMILY.
    const QString simulated = SimulatedFamily(argc, argv);
    if (!simulated.isEmpty() && !cSimulatedLoggers::Known(simulated)) {
        std::fprintf(stderr, "revode: no simulated loggers of the family '%s' (there are: %s)\n",
                     qUtf8Printable(simulated),
                     qUtf8Printable(cSimulatedLoggers::Families().join(QStringLiteral(", "))));
        SetSettings(nullptr);
        filepreload::Discard();
        return 2;
    }
    std::unique_ptr<cSimulatedLoggers> loggers;
    std::unique_ptr<cLoggerDevices> devices;
    if (simulated.isEmpty()) {
        devices = std::make_unique<cLoggerDevices>(settings.WorkingFile());
    } else {
        loggers = std::make_unique<cSimulatedLoggers>(simulated, daytime::Now());
        devices = std::make_unique<cLoggerDevices>(settings.WorkingFile(),
                                                   loggers->Bus(SystemTicks()), SystemTicks());
    }
    cLoggerDevices::SetShared(devices.get());
    TPortComboBox::SetDeviceList(SystemSerialDevices);

    // File names byte for byte, also those that are not UTF-8 (argv holds
    // what the application object left of the arguments). "--port PATH"
    // chooses the logger port, as picking it in a page's port box does;
    // "--simulate FAMILY" was taken above; "--drive PATH" (as often as
    // needed) lets a folder stand in for a drive of the drive loggers (VX,
    // HGX3).
    QStringList arguments;
    QStringList standInDrives;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--port" && i + 1 < argc)
            settings.CommPortName = DecodeFileName(QByteArray(argv[++i]));
        else if (argument == "--simulate" && i + 1 < argc)
            ++i;
        else if (argument == "--drive" && i + 1 < argc)
            standInDrives.append(DecodeFileName(QByteArray(argv[++i])));
        else
            arguments.append(DecodeFileName(argument));
    }
    devices->Drives().SetStandIns(standInDrives);
    auto* window = new TMainForm(arguments);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    const int result = app.exec();

    settings.WriteBack();
    SetSettings(nullptr);
    filepreload::Discard();
    return result;
}
