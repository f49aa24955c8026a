// revode-cli ports [--ini PATH]: the serial devices and FTDI adapters of this
// computer, and the devices the port names COM1 ... COM8 open.
#include "CliArgs.h"
#include "CliCommand.h"
#include "DocumentCli.h"

#include "loggers/hgx3/HGX3Places.h"
#include "loggers/vx/VxDrives.h"
#include "settings/LString.h"
#include "transport/SerialPortList.h"
#include "transport/cDriveScanner.h"
#include "transport/cLibFtdiD2xx.h"
#include "transport/cSystemPorts.h"

namespace {

// Command name passed to every UsageError here, so usage messages are labelled "ports".
const QString Name = QStringLiteral("ports");
// The COM names the logger pages offer.
constexpr int ComPortsShown = 8;

// Wraps serial numbers and descriptions in double quotes so that an empty value or one with spaces
// still shows as one visible field; an empty serial prints as "" instead of vanishing between the
// labels.
QString Quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Prints the heading, then one line per entry in the order SerialPortList returns them. An entry
// with an empty description shows its path alone; otherwise it shows "path — description". An
// empty list prints the single line "none" under the heading.
void PrintSerialDevices(int language) {
    cli::Out(GermanEnglish(language, QStringLiteral("Serielle Geräte:"),
                           QStringLiteral("Serial devices:")));
    const std::vector<SerialPortEntry> ports = SerialPortList();
    if (ports.empty())
        cli::Out(GermanEnglish(language, QStringLiteral("  keine"), QStringLiteral("  none")));
    for (const SerialPortEntry& port : ports)
        cli::Out(port.description.isEmpty()
                     ? QStringLiteral("  %1").arg(port.path)
                     : QStringLiteral("  %1 — %2").arg(port.path, port.description));
}

// Lists FTDI devices through cLibFtdiD2xx. When ListDevices fails, the "none" line carries the
// reason in parentheses and nothing more is printed, so a failed query stays distinguishable from
// a query that found no devices.
void PrintAdapters(int language) {
    cli::Out(
        GermanEnglish(language, QStringLiteral("FTDI-Adapter:"), QStringLiteral("FTDI adapters:")));
    const QString none =
        GermanEnglish(language, QStringLiteral("  keine"), QStringLiteral("  none"));
    cLibFtdiD2xx usb;
    std::vector<FtDeviceInfo> devices;
    QString reason;
    if (!usb.ListDevices(devices, reason)) {
        cli::Out(none + QStringLiteral(" (") + reason + QLatin1Char(')'));
        return;
    }
    if (devices.empty())
        cli::Out(none);
    // Each device is one line: its id and location id in FtHex form, with serial number and
    // description quoted.
    for (const FtDeviceInfo& device : devices)
        cli::Out(QStringLiteral("  %1  serial %2  description %3  location %4")
                     .arg(FtHex(device.id), Quoted(device.serialNumber), Quoted(device.description),
                          FtHex(device.locationId)));
}

// Reads the port mapping from the given ini path through cSystemPorts. It prints each COM name
// beside whatever DevicePath returns for it. The reason DevicePath fills is not printed.
void PrintComPorts(const QString& iniPath, int language) {
    cli::Out(
        GermanEnglish(language, QStringLiteral("COM-Anschlüsse:"), QStringLiteral("COM ports:")));
    const cSystemPorts ports(iniPath);
    for (int n = 1; n <= ComPortsShown; ++n) {
        const QString name = QStringLiteral("COM%1").arg(n);
        QString reason;
        cli::Out(QStringLiteral("  %1  %2").arg(name, ports.DevicePath(name, reason)));
    }
}

// The loggers that appear as drives: VX drives by their labels, HGX3
// places by their folders.
void PrintDriveLoggers(const QStringList& standIns, int language) {
    cDriveScanner scanner;
    scanner.SetStandIns(standIns);
    const std::vector<DriveEntry> drives = scanner.Scan();
    const QString none =
        GermanEnglish(language, QStringLiteral("  keine"), QStringLiteral("  none"));
    cli::Out(GermanEnglish(language, QStringLiteral("VX-Logger:"), QStringLiteral("VX loggers:")));
    // VxDrives picks the VX loggers from the scanned drives; each is printed by its display text.
    const std::vector<vx::VxDrive> loggers = vx::VxDrives(drives);
    if (loggers.empty())
        cli::Out(none);
    for (const vx::VxDrive& logger : loggers)
        cli::Out(QStringLiteral("  ") + logger.display);
    cli::Out(GermanEnglish(language, QStringLiteral("HGX3-Speicherorte:"),
                           QStringLiteral("HGX3 places:")));
    // Places derives the HGX3 folders from the same drives; an empty result prints "none" like the
    // other lists.
    const QStringList places = hgx3::Places(drives);
    if (places.isEmpty())
        cli::Out(none);
    for (const QString& place : places)
        cli::Out(QStringLiteral("  ") + place);
}

// Accepts only its two options and no positionals. It installs the settings, then prints the lists
// in a fixed order: serial devices, adapters, COM ports, then drive loggers. Exit status is ExitOk
// even when every list is empty.
int RunPorts(const QStringList& args) {
    cli::CliArgs parsed({"--ini", "--drive"}, {});
    if (!parsed.Parse(args))
        return cli::UsageError(Name, parsed.Error());
    if (!parsed.Positionals().isEmpty())
        return cli::UsageError(
            Name, QStringLiteral("unexpected argument '%1'").arg(parsed.Positionals().first()));
    cli::ToolSettings settings;
    // Install is told both the --ini value and whether the option was given at all; a failure ends
    // the command with the settings' error before anything is printed.
    if (!settings.Install(parsed.Value(QStringLiteral("--ini")),
                          parsed.Has(QStringLiteral("--ini"))))
        return cli::InputError(settings.Error());
    const int language = settings.Get().Language;
    PrintSerialDevices(language);
    PrintAdapters(language);
    // The COM mapping is read from the working file of the settings just installed, so --ini also
    // changes that list.
    PrintComPorts(settings.Get().WorkingFile(), language);
    const QString standIn = parsed.Value(QStringLiteral("--drive"));
    PrintDriveLoggers(standIn.isEmpty() ? QStringList() : QStringList{standIn}, language);
    return cli::ExitOk;
}

// Registers "ports" with its summary, help text and RunPorts as the handler.
const cli::CliCommand
    command("ports", "list the ports, adapters and drives loggers can be reached on",
            "Usage: revode-cli ports [--ini PATH] [--drive PATH]\n"
            "\n"
            "Prints five lists, one entry per line, with headings in the language of\n"
            "the settings:\n"
            "  - every serial device the system reports, as its path and description\n"
            "    (\"/dev/ttyUSB0 — FT232R USB UART\"), sorted by path;\n"
            "  - every USB device of the FTDI vendor (0403) whatever its product id: id\n"
            "    (vendor and product, 0x0403CA80 for the loggers' adapter), serial\n"
            "    number, description and location id (bus and port path);\n"
            "  - the device each of COM1 ... COM8 opens: key COMn of section [Ports] of\n"
            "    the working defaults.ini, else /dev/ttyS<n-1>;\n"
            "  - the VX loggers: mounted drives labelled VXRT7X or VXRT7M\n"
            "    (\"VXRT7X (/media/user/VXRT7X)\"), removable media first;\n"
            "  - the HGX3 places: the folder WDA01 of a drive, or the highest of\n"
            "    WDA02 ... WDA09 beside it (\"/media/user/CARD/WDA03/\").\n"
            "An empty list shows \"none\"; when USB cannot be read the reason follows.\n"
            "\n"
            "  --ini PATH    read this file as the working defaults.ini (its [Ports]\n"
            "                section and language); without it the program's own\n"
            "                settings are read. Nothing is written back.\n"
            "  --drive PATH  a folder that stands in for a drive (a simulated VX\n"
            "                logger, a copy of a card), listed first\n"
            "\n"
            "Exit status: 0 done (also when nothing is found), 1 the --ini file cannot\n"
            "be read, 2 bad usage.",
            RunPorts);

} // namespace
