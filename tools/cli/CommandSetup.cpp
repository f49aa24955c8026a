// revode-cli setup --logger FAMILY --interval N(s|m|h) [...] --yes: sets a
// logger up with the computer's clock, as the page's "Set logger / Delete
// datas" does. It deletes the logger's data, so it runs only with --yes.
#include "CliCommand.h"
#include "DeviceCli.h"

#include "common/base/DayTime.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QString Name = QStringLiteral("setup");
// Start and stop times travel with a two-digit year.
constexpr int FirstYear = 2000;
constexpr int LastYear = 2099;

// "N(s|m|h)"; N may have decimals ("0.125s") for loggers with intervals
// below a second.
bool ParseInterval(const QString& text, cli::SetupRequest& request) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3}(?:\\.\\d{1,6})?)([smh])$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const double value = m.captured(1).toDouble();
    request.intervalUnit = m.captured(2).at(0).toLatin1();
    request.intervalValue = value == std::floor(value) ? int(value) : 0;
    request.intervalSeconds = value * (request.intervalUnit == 'h'   ? 3600
                                       : request.intervalUnit == 'm' ? 60
                                                                     : 1);
    return true;
}

// The family's own options that were given; a usage error for those of
// another family.
QString TakeFamilyOptions(const cli::CliArgs& parsed, const cli::DeviceFamily& family,
                          cli::SetupRequest& request) {
    const QStringList own = family.SetupOptions();
    for (const QString& option : cli::AllSetupOptions()) {
        if (!parsed.Has(option))
            continue;
        if (!own.contains(option))
            return QStringLiteral("%1 is not an option of %2").arg(option, family.Name());
        request.familyOptions.insert(option, parsed.Value(option));
    }
    return QString();
}

// "on" or "off" of a switch option; absent keeps the logger's value.
bool ParseSwitch(const cli::CliArgs& parsed, const QString& option, std::optional<bool>& value) {
    if (!parsed.Has(option))
        return true;
    const QString text = parsed.Value(option);
    if (text != QLatin1String("on") && text != QLatin1String("off"))
        return false;
    value = text == QLatin1String("on");
    return true;
}

bool InLoggerYears(double dayCount) {
    const int year = daytime::Decode(dayCount).year;
    return year >= FirstYear && year <= LastYear;
}

// Start and stop: both or none, each a minute from 2000 to 2099, start not
// after stop (the page's pickers keep that order too). Empty when fine.
QString ParseStartStop(const cli::CliArgs& parsed, cli::SetupRequest& request) {
    const bool start = parsed.Has(QStringLiteral("--start"));
    if (start != parsed.Has(QStringLiteral("--stop")))
        return QStringLiteral("--start and --stop go together");
    if (!start)
        return QString();
    request.start = cli::ParseDate(parsed.Value(QStringLiteral("--start")), true);
    request.stop = cli::ParseDate(parsed.Value(QStringLiteral("--stop")), true);
    if (!request.start || !request.stop || !InLoggerYears(*request.start) ||
        !InLoggerYears(*request.stop))
        return QStringLiteral("--start and --stop must be times like '2024-03-15 12:00' "
                              "from %1 to %2")
            .arg(FirstYear)
            .arg(LastYear);
    if (*request.start > *request.stop)
        return QStringLiteral("--start must not be after --stop");
    return QString();
}

QString ParseRequest(const cli::CliArgs& parsed, cli::SetupRequest& request) {
    if (!parsed.Has(QStringLiteral("--interval")))
        return QStringLiteral("--interval N(s|m|h) is required");
    if (!ParseInterval(parsed.Value(QStringLiteral("--interval")), request))
        return QStringLiteral("--interval must be a number followed by s, m or h (like 10m)");
    if (!ParseSwitch(parsed, QStringLiteral("--display"), request.display) ||
        !ParseSwitch(parsed, QStringLiteral("--t3t4"), request.ntcSensors) ||
        !ParseSwitch(parsed, QStringLiteral("--t2f2"), request.probeSensors))
        return QStringLiteral("--display, --t3t4 and --t2f2 take on or off");
    return ParseStartStop(parsed, request);
}

int RunSetup(const QStringList& args) {
    cli::DeviceCommand command(Name);
    if (const auto failed =
            command.Start(args,
                          QStringList{QStringLiteral("--interval"), QStringLiteral("--display"),
                                      QStringLiteral("--t3t4"), QStringLiteral("--t2f2"),
                                      QStringLiteral("--start"), QStringLiteral("--stop")} +
                              cli::AllSetupOptions(),
                          {QStringLiteral("--yes")}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    cli::SetupRequest request;
    QString problem = ParseRequest(command.Args(), request);
    if (problem.isEmpty())
        problem = TakeFamilyOptions(command.Args(), command.Family(), request);
    if (problem.isEmpty())
        problem = command.Family().CheckSetup(request);
    if (!problem.isEmpty())
        return command.Usage(problem);
    if (!command.Args().Has(QStringLiteral("--yes")))
        return command.Usage(QStringLiteral("setting a logger up deletes all its data; "
                                            "add --yes to go ahead"));
    cli::DeviceSession session = command.Session();
    if (const auto failed = command.SessionFits(session))
        return *failed;
    command.Ui().SetAnswer(true);
    const bool done = command.Family().Setup(session, request);
    command.Ui().PrintMemo();
    return done ? cli::ExitOk : cli::ExitBadInput;
}

const cli::CliCommand
    command("setup", "set a logger up (deletes its data)",
            "Usage: revode-cli setup --logger FAMILY [--port PORT | --drive PATH]\n"
            "                        --interval N(s|m|h) [--display on|off] [--t3t4 on|off]\n"
            "                        [--t2f2 on|off] [vx options]\n"
            "                        [--start 'yyyy-mm-dd hh:nn' --stop 'yyyy-mm-dd hh:nn']\n"
            "                        --yes [--verbose] [--ini PATH]\n"
            "\n"
            "Sets the logger up as the page's \"Set logger / Delete datas\" does: sensor\n"
            "configuration, display, interval, the computer's date and time, start and\n"
            "stop times (loggers from firmware 62 on), then deletes the logger's data\n"
            "and prints its new status. It runs only with --yes. Switches not given\n"
            "keep the logger's current values (read first). Without --start and --stop\n"
            "the recording starts now and stops in 14 days.\n"
            "\n"
            "  --interval N(s|m|h)  measuring interval, N 1 to 60 seconds, minutes or\n"
            "                       hours; the shortest the logger takes is 10s\n"
            "                       (1s ... 9s become 10s)\n"
            "  --display on|off     show the values in the logger's display\n"
            "  --t3t4 on|off        the external NTC sensors T3 and T4\n"
            "  --t2f2 on|off        the external probe T2 and F2\n"
            "  --start, --stop      start and stop times, start not after stop\n"
            "  --yes                go ahead: all data in the logger are deleted\n"
            "\n"
            "The VX logger (--logger vx) is stopped, erased, set up and started as the\n"
            "page's \"Start/set logger\" does; its interval is one of the page's list\n"
            "(0.125s, 0.25s, 0.5s, 1s ... 10s, 15s, 20s, 30s, 60s, 2m, 3m, 4m, 5m, 10m),\n"
            "--start and --stop give its timed start and end (VXRT7X), and these\n"
            "options keep the logger's values when not given:\n"
            "  --name TEXT          the logger's name (up to 62 characters)\n"
            "  --channels LIST      channel types from channel 1 on, comma-separated:\n"
            "                       off, V (+-78 mV), B, E, J, K, N, R, S, T\n"
            "  --description TEXT   VXRT7M: channel description (up to 15 characters)\n"
            "  --start-temp N       VXRT7M: start temperature, 0 to 100 degC\n"
            "  --auto-stop N        VXRT7M: automatic end after N minutes, 1 to "
            "240\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 the port cannot be opened or no logger answers,\n"
            "2 bad usage (also without --yes).",
            RunSetup);

} // namespace
