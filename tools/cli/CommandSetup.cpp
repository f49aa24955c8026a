// revode-cli setup --logger FAMILY --interval N(s|m|h) [...] --yes: sets a
// logger up with the computer's clock, as the page's "Set logger / Delete
// datas" does. It deletes the logger's data, so it runs only with --yes.
#include "CliCommand.h"
#include "DeviceCli.h"

#include "common/base/DayTime.h"

#include <QRegularExpression>

namespace {

const QString Name = QStringLiteral("setup");
// Start and stop times travel with a two-digit year.
constexpr int FirstYear = 2000;
constexpr int LastYear = 2099;

bool ParseInterval(const QString& text, cli::SetupRequest& request) {
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})([smh])$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    request.intervalValue = m.captured(1).toInt();
    request.intervalUnit = m.captured(2).at(0).toLatin1();
    return true;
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

// The family's own options into the request; an option of another family
// is a usage error.
QString TakeFamilyOptions(const cli::CliArgs& parsed, const cli::DeviceFamily& family,
                          cli::SetupRequest& request) {
    const QStringList own = family.SetupOptions();
    for (const QString& option : cli::AllSetupOptions()) {
        if (!parsed.Has(option))
            continue;
        if (!own.contains(option))
            return QStringLiteral("%1 does not apply to %2 loggers").arg(option, family.Name());
        request.options.insert(option, parsed.Value(option));
    }
    return QString();
}

int RunSetup(const QStringList& args) {
    cli::DeviceCommand command(Name);
    if (const auto failed =
            command.Start(args,
                          QStringList{QStringLiteral("--interval"), QStringLiteral("--display"),
                                      QStringLiteral("--t3t4"), QStringLiteral("--t2f2"),
                                      QStringLiteral("--start"), QStringLiteral("--stop")}
                              << cli::AllSetupOptions(),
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
    command.Ui().SetAnswer(true);
    cli::DeviceSession session = command.Session();
    const bool done = command.Family().Setup(session, request);
    command.Ui().PrintMemo();
    return done ? cli::ExitOk : cli::ExitBadInput;
}

const cli::CliCommand
    command("setup", "set a logger up (deletes its data)",
            "Usage: revode-cli setup --logger FAMILY [--port PORT|--device N|--serial TYPE]\n"
            "                        --interval N(s|m|h) [--display on|off] [--t3t4 on|off]\n"
            "                        [--t2f2 on|off] [--name TEXT] [--buoyancy on|off]\n"
            "                        [--display-language de|en|pl]\n"
            "                        [--start 'yyyy-mm-dd hh:nn' --stop 'yyyy-mm-dd hh:nn']\n"
            "                        --yes [--simulate] [--verbose] [--ini PATH]\n"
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
            "A kvr4xx logger is set up as its page's \"Start/set logger\" does: the\n"
            "computer's clock, interval, name, start and stop times (KVR470 and KVRPQB\n"
            "only), then it starts; --display, --t3t4 and --t2f2 do not apply. What is\n"
            "not given keeps the logger's value.\n"
            "  --interval Ns        3s to 60s\n"
            "  --name TEXT          the logger's name (mNameEdit), at most 27 characters;\n"
            "                       also written as the USB description\n"
            "  --buoyancy on|off    the logger shows natural buoyancy (mShowNBCombo)\n"
            "  --display-language de|en|pl\n"
            "                       the language of the logger's display "
            "(mLanguageCombo)\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 the port cannot be opened or no logger answers,\n"
            "2 bad usage (also without --yes).",
            RunSetup);

} // namespace
