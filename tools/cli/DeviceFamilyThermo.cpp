/*
 * Connects the Thermo logger to the device commands. Each command builds a thermo::Job from the
 * context and the settings, then hands it to a new cThermoDriver on the context's serial link and
 * console UI. CheckSetup and CheckDecode check the option texts that Setup and Decode parse again
 * later. Setup does not check its own parse results, so it depends on those checks having passed.
 * Status and Live turn what the driver returns into memo or output lines. Decode works on a byte
 * stream without any device.
 */
#include "DeviceFamilyThermo.h"

#include "cConsoleLoggerUi.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/base/DayTime.h"
#include "loggers/thermo/ThermoProtocol.h"
#include "loggers/thermo/ThermoRecording.h"
#include "loggers/thermo/cThermoDriver.h"
#include "settings/cAppSettings.h"

#include <QRegularExpression>

namespace cli {

namespace {

constexpr int ThermoLoggerType = 5;
const QString TypesOption = QStringLiteral("--types");
const QString VrefOption = QStringLiteral("--vref");
const QString SmoothingOption = QStringLiteral("--smoothing");
constexpr int LargestVref = 0xFFFF; // mV, 16 bits
constexpr int ValueDecimals = 6;    // the page's "0.000000"
constexpr int ValuePrecision = 15;

// Channel types by the names --types takes, in code order.
const QStringList TypeNames{"off", "500mV", "250mV", "125mV", "62mV", "31mV", "15mV", "th", "E",
                            "J",   "K",     "L",     "N",     "R",    "S",    "B",    "T"};

// Rebuilt for every call so that job.now is the moment of the command. The smoothing choice comes
// from the ThermoPostFIR setting; only Decode lets an option override it.
thermo::Job MakeJob(const DeviceContext& context) {
    thermo::Job job;
    job.port = context.port;
    job.language = context.settings.Language;
    job.now = daytime::Now();
    job.rawFolder = context.settings.UserFolder;
    job.smooth = context.settings.ThermoPostFIR;
    return job;
}

// "62.5ms", "500ms", "10s", "2m", "1h": the list item's text and the unit.
bool ParseInterval(const QString& text, QString& item, int& unit) {
    // The first group is "62.5" or up to three digits, so "1000ms" fails here. The unit must be
    // lower case, so "10S" also fails.
    static const QRegularExpression pattern(QStringLiteral("^(62\\.5|\\d{1,3})(ms|s|m|h)$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    // item and unit are filled as soon as the pattern matches, even when the range check below
    // then returns false.
    item = m.captured(1);
    const QString u = m.captured(2);
    unit = u == QLatin1String("ms")  ? thermo::Milliseconds
           : u == QLatin1String("s") ? thermo::Seconds
           : u == QLatin1String("m") ? thermo::Minutes
                                     : thermo::Hours;
    // Milliseconds allow only the four listed items. For example, "62.5ms" gives item "62.5" and
    // true, while "100ms" matches the pattern but returns false.
    if (unit == thermo::Milliseconds)
        return QStringList({"62.5", "125", "250", "500"}).contains(item);
    // Other units allow 1 to 60, but hours allow only 1. For example, "60m" passes, "2h" gives n =
    // 2 > 1 and fails, and "0s" fails.
    const int n = item.toInt();
    return n >= 1 && n <= (unit == thermo::Hours ? 1 : 60);
}

std::optional<thermo::ChannelTypes> ParseTypes(const QString& text) {
    // Exactly thermo::Channels names are needed. One name more or fewer, or a trailing comma that
    // leaves an empty name, gives nullopt.
    const QStringList names = text.split(QLatin1Char(','));
    if (names.size() != thermo::Channels)
        return std::nullopt;
    thermo::ChannelTypes types{};
    for (int i = 0; i < thermo::Channels; ++i) {
        const QString name = names[i].trimmed();
        // "thermistor" is accepted as a spelled-out name and stored as thermo::Thermistor, apart
        // from the "th" entry of TypeNames.
        if (name.compare(QLatin1String("thermistor"), Qt::CaseInsensitive) == 0) {
            types[std::size_t(i)] = thermo::Thermistor;
            continue;
        }
        // Matching ignores case, so "k" and "K" both give the index of "K", which is 10. That
        // index is the stored type code.
        qsizetype code = -1;
        for (qsizetype k = 0; k < TypeNames.size(); ++k) {
            if (TypeNames[k].compare(name, Qt::CaseInsensitive) == 0)
                code = k;
        }
        if (code < 0)
            return std::nullopt;
        types[std::size_t(i)] = int(code);
    }
    return types;
}

// "on" / "off"; nullopt for anything else.
std::optional<bool> Switch(const QString& text) {
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// Formats a day count with the process's short date and long time conventions, as used for the
// status start and end.
QString TimeText(double dayCount) {
    const DateConventions& conventions = ProcessDateConventions();
    return FormatDateAndTime(conventions.ShortDateFormat, conventions.LongTimeFormat, dayCount);
}

QString UnitName(int unit) {
    const char* names[] = {"ms", "s", "min", "h"};
    // Indexes by the unit number. Anything outside 0 to 3, such as the -1 that Status passes for
    // an unknown unit, gives empty text.
    return unit >= 0 && unit < 4 ? QLatin1String(names[unit]) : QString();
}

// An empty result means the recording decoded into rows. Every other outcome becomes the failure
// text.
QString OutcomeText(const thermo::DecodedRecording& decoded) {
    switch (decoded.outcome) {
    case thermo::RecordingOutcome::NoStartLine:
        return QStringLiteral("the first line holds no \"F0:\"");
    case thermo::RecordingOutcome::NoEndLine:
        return QStringLiteral("the last line is not \"F0:X\": the recording is incomplete");
    case thermo::RecordingOutcome::BadDigit:
        // badDigitAt counts from zero, so a bad digit reported at 0 reads as "character 1".
        return QStringLiteral("character %1 is no hexadecimal digit").arg(decoded.badDigitAt + 1);
    case thermo::RecordingOutcome::NoSamples:
        return QStringLiteral("the recording holds no sample");
    case thermo::RecordingOutcome::Rows:
        break;
    }
    return QString();
}

} // namespace

int cThermoFamily::LoggerType() const {
    return ThermoLoggerType;
}

FamilyOptions cThermoFamily::Options(const QString& command) const {
    // Setup accepts --types, and decode accepts --vref and --smoothing. Other commands have no
    // family options.
    if (command == QLatin1String("setup"))
        return {{TypesOption}, {}};
    if (command == QLatin1String("decode"))
        return {{VrefOption, SmoothingOption}, {}};
    return {};
}

// The memo, then what the page shows in its controls: interval, start, end.
bool cThermoFamily::Status(DeviceContext& context) const {
    thermo::cThermoDriver driver(context.serial, context.ui);
    thermo::LoggerStatus status;
    // On a failed status read no memo lines are added, and false is returned.
    if (!driver.ReadStatus(MakeJob(context), status))
        return false;
    // Both a missing item and an empty item show as "?".
    const QString item = status.interval.item.value_or(QStringLiteral("?"));
    context.ui.AddMemoLine(QStringLiteral("Interval: %1 %2")
                               .arg(item.isEmpty() ? QStringLiteral("?") : item,
                                    UnitName(status.interval.unit.value_or(-1))));
    context.ui.AddMemoLine(QStringLiteral("Start: ") + TimeText(status.start));
    context.ui.AddMemoLine(QStringLiteral("End: ") + TimeText(status.end));
    return true;
}

// The offset is not used: the driver reads out the whole recording.
ReadOutcome cThermoFamily::Read(DeviceContext& context, int) const {
    thermo::cThermoDriver driver(context.serial, context.ui);
    context.ui.SetAnswer(false); // erasing is a step of its own, after saving
    thermo::ReadOutResult result = driver.ReadData(MakeJob(context));
    // The rows are moved out of the driver result; the raw file name and the cancel flag are
    // passed through.
    return {std::move(result.rows), result.rawFile, result.cancelled};
}

bool cThermoFamily::DeleteMemory(DeviceContext& context) const {
    return thermo::cThermoDriver(context.serial, context.ui).DeleteMemory(MakeJob(context));
}

QString cThermoFamily::CheckSetup(const SetupRequest& request) const {
    QString item;
    int unit = 0;
    // The interval is checked first, so a request with a bad interval and bad other options
    // reports only the interval.
    if (!ParseInterval(request.interval, item, unit))
        return QStringLiteral("the thermo's --interval is 62.5ms, 125ms, 250ms, 500ms, 1s to "
                              "60s, 1m to 60m or 1h");
    // These shared setup fields belong to other families and are rejected here rather than
    // ignored.
    if (request.display || request.ntcSensors || request.probeSensors)
        return QStringLiteral("--display, --t3t4 and --t2f2 are no options of the thermo");
    // --types is optional. When given, all five names must parse.
    if (request.options.contains(TypesOption) && !ParseTypes(request.options[TypesOption]))
        return QStringLiteral("--types takes five channel types separated by commas: ") +
               TypeNames.join(QStringLiteral(", "));
    // Only a given start is checked against the logger clock's epoch; the stop is not checked
    // here.
    if (request.start && *request.start < thermo::ClockEpoch())
        return QStringLiteral("the thermo keeps times from 2006 on");
    return QString();
}

bool cThermoFamily::Setup(DeviceContext& context, const SetupRequest& request) const {
    thermo::LoggerSetup setup;
    // The return value is ignored. The interval must already have passed CheckSetup, or the item
    // and unit may hold a rejected or partial value.
    ParseInterval(request.interval, setup.intervalItem, setup.unit);
    // Start and end are used only when both are given. A lone start or stop is still copied below
    // but not marked as used.
    setup.useStartEnd = request.start && request.stop;
    setup.start = request.start;
    setup.end = request.stop;
    if (request.options.contains(TypesOption))
        setup.types = ParseTypes(request.options[TypesOption]);
    // The status the driver fills while setting up is not shown.
    thermo::LoggerStatus status;
    return thermo::cThermoDriver(context.serial, context.ui)
        .SetLogger(MakeJob(context), setup, status);
}

QString cThermoFamily::CheckDecode(const DecodeRequest& request) const {
    if (request.options.contains(VrefOption)) {
        bool ok = false;
        const int vref = request.options[VrefOption].toInt(&ok);
        // A missing --vref is fine. A given one must be a whole number from 0 to 65535, so "2.5"
        // fails the toInt check.
        if (!ok || vref < 0 || vref > LargestVref)
            return QStringLiteral("--vref takes the reference voltage in mV, 0 to %1")
                .arg(LargestVref);
    }
    if (request.options.contains(SmoothingOption) && !Switch(request.options[SmoothingOption]))
        return QStringLiteral("--smoothing takes on or off");
    return QString();
}

DecodeOutcome cThermoFamily::Decode(const QByteArray& stream, const DecodeRequest& request) const {
    DecodeOutcome outcome;
    QByteArray text = stream;
    // Longer streams are cut to thermo::ReadOutLimit bytes, so the decode matches what a read-out
    // could have delivered. A note tells the user.
    if (std::size_t(text.size()) > thermo::ReadOutLimit) {
        text.truncate(qsizetype(thermo::ReadOutLimit));
        outcome.notes << QStringLiteral("the stream is longer than %1 bytes; only those were "
                                        "decoded, as a read-out would")
                             .arg(thermo::ReadOutLimit);
    }
    // The option is in mV and the decoder gets volts. For example, --vref 2500 gives 2.5; no
    // option gives 0.
    const double vref = request.options.value(VrefOption, QStringLiteral("0")).toInt() * 0.001;
    // Without settings, smoothing defaults to on.
    const bool fallback = request.settings ? request.settings->ThermoPostFIR : true;
    // An explicit on or off wins. A missing option makes Switch return nullopt, which falls back
    // to the setting.
    const bool smooth = Switch(request.options.value(SmoothingOption)).value_or(fallback);
    thermo::DecodedRecording decoded = thermo::DecodeRecording(text, vref, smooth);
    outcome.failure = OutcomeText(decoded);
    // The rows are moved out even when a failure text was set.
    outcome.rows = std::move(decoded.rows);
    return outcome;
}

bool cThermoFamily::Live(DeviceContext& context, const FamilyOptionValues&, QStringList& lines,
                         QString& problem) const {
    thermo::LiveState state;
    // The options and the caller's own problem text are not used. Only a failed read sets the
    // problem.
    if (!thermo::cThermoDriver(context.serial, context.ui).ReadLive(state, MakeJob(context))) {
        problem = QStringLiteral("no live reading came from the thermo on %1").arg(context.port);
        return false;
    }
    const QStringList names = thermo::ChannelTypeNames();
    for (int i = 0; i < thermo::Channels; ++i) {
        const int type = state.types[std::size_t(i)];
        // A type code beyond the name list is shown as its number. The trimmed list name is used
        // otherwise.
        const QString name = type < names.size() ? names[type].trimmed() : QString::number(type);
        // Channels are numbered from 1. Each value is printed with six decimals and the locale's
        // decimal separator.
        lines << QStringLiteral("Channel %1 (%2): %3")
                     .arg(i + 1)
                     .arg(name, FormatFixed(state.values[std::size_t(i)], ValuePrecision,
                                            ValueDecimals, DecimalSeparator()));
    }
    lines << QStringLiteral("VRef: %1 mV").arg(state.vrefMillivolts);
    return true;
}

} // namespace cli
