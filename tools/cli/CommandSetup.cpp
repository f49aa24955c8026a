// revode-cli setup --logger FAMILY --interval N(s|m|h) [...] --yes: sets a
// logger up with the computer's clock, as the page's "Set logger / Delete
// datas" does. It deletes the logger's data, so it runs only with --yes.
#include "CliCommand.h"
#include "DeviceCli.h"

#include "common/base/DayTime.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Command name used by DeviceCommand for its messages.
const QString Name = QStringLiteral("setup");
// Start and stop times travel with a two-digit year.
constexpr int FirstYear = 2000;
constexpr int LastYear = 2099;

// N followed by s, m or h; N may have decimals ("0.125s") for loggers with
// intervals below a second. Other texts are left to the family (value 0).
void ParseInterval(const QString& text, cli::SetupRequest& request) {
    // Anchored: one to three digits, an optional fraction of one to six digits, then one unit
    // letter. "0.125s" matches; "125ms" does not, since only one letter may follow; "1000s" does
    // not, having four digits.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,3}(?:\\.\\d{1,6})?)([smh])$"));
    // The raw text is always kept so the family can interpret forms the pattern leaves out.
    request.interval = text;
    const QRegularExpressionMatch m = pattern.match(text);
    // Both fields are reset before matching, so a non-matching text leaves them at 0.
    request.intervalValue = 0;
    request.intervalSeconds = 0;
    if (!m.hasMatch())
        return;
    const double value = m.captured(1).toDouble();
    request.intervalUnit = m.captured(2).at(0).toLatin1();
    // Only whole numbers give intervalValue: "2.0m" gives 2 and 120 seconds, while "1.5h" gives 0
    // and 5400 seconds, and "0.125s" gives 0 and 0.125 seconds.
    request.intervalValue = value == std::floor(value) ? int(value) : 0;
    request.intervalSeconds = value * (request.intervalUnit == 'h'   ? 3600
                                       : request.intervalUnit == 'm' ? 60
                                                                     : 1);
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

// Decodes the day count and accepts only years from FirstYear to LastYear inclusive.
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

// Every family's parse accepts these options; OnlyTaken then refuses those the family does not
// take.
const QStringList SharedOptions{QStringLiteral("--interval"), QStringLiteral("--display"),
                                QStringLiteral("--t3t4"),     QStringLiteral("--t2f2"),
                                QStringLiteral("--start"),    QStringLiteral("--stop")};

// The family's options only; --interval when the family has one.
QString ParseRequest(const cli::CliArgs& parsed, const QStringList& taken,
                     cli::SetupRequest& request) {
    if (!taken.contains(QStringLiteral("--interval")))
        return QString();
    if (!parsed.Has(QStringLiteral("--interval")))
        return QStringLiteral("--interval is required");
    ParseInterval(parsed.Value(QStringLiteral("--interval")), request);
    if (!ParseSwitch(parsed, QStringLiteral("--display"), request.display) ||
        !ParseSwitch(parsed, QStringLiteral("--t3t4"), request.ntcSensors) ||
        !ParseSwitch(parsed, QStringLiteral("--t2f2"), request.probeSensors))
        return QStringLiteral("--display, --t3t4 and --t2f2 take on or off");
    return ParseStartStop(parsed, request);
}

// Problems are reported in order: option parsing, positionals, options the family does not take,
// the request's own checks, then the family's CheckSetup. The missing --yes is reported only after
// a request has passed every check, so a bad request names its own problem first.
int RunSetup(const QStringList& args) {
    cli::DeviceCommand command(Name);
    if (const auto failed = command.Start(args, SharedOptions, {QStringLiteral("--yes")}))
        return *failed;
    if (const auto failed = command.NoPositionals())
        return *failed;
    const QStringList taken = command.Family().SharedSetupOptions();
    if (const auto failed = command.OnlyTaken(SharedOptions, taken))
        return *failed;
    cli::SetupRequest request;
    request.options = command.FamilyValues();
    // CheckSetup runs only when the shared options produced no problem.
    QString problem = ParseRequest(command.Args(), taken, request);
    if (problem.isEmpty())
        problem = command.Family().CheckSetup(request);
    if (!problem.isEmpty())
        return command.Usage(problem);
    if (!command.Args().Has(QStringLiteral("--yes")))
        return command.Usage(QStringLiteral("setting a logger up deletes all its data; "
                                            "add --yes to go ahead"));
    cli::DeviceContext context = command.Context();
    // The device context is checked before the logger is touched.
    if (const auto failed = command.ContextFits(context))
        return *failed;
    // The answer is set to yes before Setup, so questions the set-up asks are answered yes without
    // a prompt.
    command.Ui().SetAnswer(true);
    const bool done = command.Family().Setup(context, request);
    command.Ui().PrintMemo();
    // Setup's result alone decides the exit code; the memo is printed either way.
    return done ? cli::ExitOk : cli::ExitBadInput;
}

// Registers "setup" with its help text and RunSetup.
const cli::CliCommand
    command("setup", "set a logger up (deletes its data)",
            "Usage: revode-cli setup --logger FAMILY [--port PORT|--device N|--serial TYPE|\n"
            "                        --drive PATH] [FAMILY OPTIONS]\n"
            "                        --yes [--simulate] [--verbose] [--ini PATH]\n"
            "       revode-cli setup --logger thermo [--port PORT] --interval INTERVAL\n"
            "                        [--types T1,T2,T3,T4,T5] [--start ... --stop ...] --yes\n"
            "       revode-cli setup --logger wd [--port PORT] --interval INTERVAL\n"
            "                        [--mode stop|continuous] [--start ... --stop ...] --yes\n"
            "\n"
            "Sets the logger up as the page's \"Set logger / Delete datas\" does: the\n"
            "family's settings and the computer's date and time, then deletes the\n"
            "logger's data and prints its new status (the Duzaz: how its two exchanges\n"
            "were acknowledged). It runs only with --yes. Switches not given keep the\n"
            "logger's current values (read first). Without --start and --stop the\n"
            "recording starts now and stops in 14 days.\n"
            "\n"
            "Family options, named after the page's controls:\n"
            "  kvr410  --interval, --display, --t3t4, --t2f2, --start, --stop\n"
            "  kvr420  --interval, --display\n"
            "  hgx57s  --interval\n"
            "  duzaz   none (the set-up sends the computer's clock)\n"
            "  thermo  --interval, --start, --stop, --types\n"
            "  wd      --interval, --start, --stop, --mode\n"
            "  kvr4xx  --interval, --start, --stop, --name, --buoyancy,\n"
            "          --display-language\n"
            "  vx      --interval, --start, --stop, --name, --channels,\n"
            "          --description, --start-temp, --auto-stop\n"
            "\n"
            "  --interval N(s|m|h)  measuring interval, N 1 to 60 seconds, minutes or\n"
            "                       hours (required where the family has it); the\n"
            "                       shortest the KVR410 takes is 10s (1s ... 9s become\n"
            "                       10s)\n"
            "  --display on|off     show the values in the logger's display\n"
            "  --t3t4 on|off        the external NTC sensors T3 and T4\n"
            "  --t2f2 on|off        the external probe T2 and F2\n"
            "  --start, --stop      start and stop times, start not after stop\n"
            "  --yes                go ahead: all data in the logger are deleted\n"
            "\n"
            "Thermo: --interval 62.5ms, 125ms, 250ms, 500ms, 1s ... 60s, 1m ... 60m or 1h;\n"
            "--types sets the five channel types (off, 500mV, 250mV, 125mV, 62mV, 31mV,\n"
            "15mV, th for the thermistor, or a thermocouple E, J, K, L, N, R, S, B, T),\n"
            "which the logger keeps when not given; --start and --stop are sent as its\n"
            "start and end time, without them it records from now on.\n"
            "WD: --interval 62.5ms, 125ms, 250ms, 500ms, 1s ... 10s, 15s, 20s, 30s, 60s,\n"
            "2m, 3m, 4m, 5m or 10m; --mode stop (when the memory is full, the default) or\n"
            "continuous. The set-up erases the logger (up to 25 s) and starts it.\n"
            "KVR4XX: set up as its page's \"Start/set logger\" does: the computer's\n"
            "clock, interval, name, start and stop times (KVR470 and KVRPQB only), then\n"
            "it starts. What is not given keeps the logger's value.\n"
            "  --interval Ns        3s to 60s\n"
            "  --name TEXT          the logger's name (mNameEdit), at most 27 characters;\n"
            "                       also written as the USB description\n"
            "  --buoyancy on|off    the logger shows natural buoyancy (mShowNBCombo)\n"
            "  --display-language de|en|pl\n"
            "                       the language of the logger's display (mLanguageCombo)\n"
            "VX: stopped, erased, set up and started as the page's \"Start/set logger\"\n"
            "does; its interval is one of the page's list (0.125s, 0.25s, 0.5s, 1s ...\n"
            "10s, 15s, 20s, 30s, 60s, 2m, 3m, 4m, 5m, 10m), --start and --stop give its\n"
            "timed start and end (VXRT7X), and these options keep the logger's values\n"
            "when not given:\n"
            "  --name TEXT          the logger's name (up to 62 characters)\n"
            "  --channels LIST      channel types from channel 1 on, comma-separated:\n"
            "                       off, V (+-78 mV), B, E, J, K, N, R, S, T\n"
            "  --description TEXT   VXRT7M: channel description (up to 15 characters)\n"
            "  --start-temp N       VXRT7M: start temperature, 0 to 100 degC\n"
            "  --auto-stop N        VXRT7M: automatic end after N minutes, 1 to "
            "240\n" REVODE_CLI_DEVICE_HELP "\n"
            "Exit status: 0 done, 1 the port cannot be opened or no logger answers\n"
            "(the Duzaz: an exchange was not acknowledged), 2 bad usage (also without\n"
            "--yes or with an option the family does not take).",
            RunSetup);

} // namespace
