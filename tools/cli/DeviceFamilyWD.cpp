/*
 * Adapts the wd logger to the tool's device-family interface. Each device command builds a fresh
 * cWDDriver over the context's serial line and UI, and passes it a Job made from the port and the
 * installed settings. Status and Live turn what the driver returns into memo lines or output
 * lines. CheckSetup and CheckDecode vet requests for Setup and Decode, and an empty string means
 * the request is acceptable. Calibration templates go through wd::LoadTemplate and
 * wd::SaveTemplate, and every TemplateResult except Done becomes a readable message. Decode needs
 * no device: it works on a byte stream alone.
 */
#include "DeviceFamilyWD.h"

#include "cConsoleLoggerUi.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/ReplaceFile.h"
#include "common/base/DayTime.h"
#include "loggers/wd/WDProtocol.h"
#include "loggers/wd/WDRecording.h"
#include "loggers/wd/cWDCalibration.h"
#include "loggers/wd/cWDDriver.h"
#include "settings/cAppSettings.h"

#include <QFileInfo>

namespace cli {

namespace {

// Returned unchanged by LoggerType as this family's identifier.
constexpr int WDLoggerType = 6;
const QString ModeOption = QStringLiteral("--mode");
const QString CalibrationOption = QStringLiteral("--calibration");
const QString SmoothingOption = QStringLiteral("--smoothing");
constexpr int ValueDecimals = 7; // the value grid's fixed notation
// Significant digits handed to FormatFixed, together with ValueDecimals, for the Live readings.
constexpr int ValuePrecision = 15;
// Values of LoggerSetup::modeItem; Status prints any value other than ModeContinuous as stop.
constexpr int ModeStop = 0;
constexpr int ModeContinuous = 1;

// The interval list's items by the texts --interval takes, in item order.
const QStringList IntervalTexts{"62.5ms", "125ms", "250ms", "500ms", "1s", "2s",  "3s",  "4s",
                                "5s",     "6s",    "7s",    "8s",    "9s", "10s", "15s", "20s",
                                "30s",    "60s",   "2m",    "3m",    "4m", "5m",  "10m"};

// A new Job is made for each driver call, so job.now is the moment of that call rather than of the
// command's start; smoothing follows the settings' WDPostFIR.
wd::Job MakeJob(const DeviceContext& context) {
    wd::Job job;
    job.port = context.port;
    job.language = context.settings.Language;
    job.now = daytime::Now();
    job.rawFolder = context.settings.UserFolder;
    job.smooth = context.settings.WDPostFIR;
    return job;
}

// Returns the index of the --interval text in IntervalTexts, or -1 for an unknown text. "1m" is an
// alias of "60s", so both give 17.
int IntervalItem(const QString& text) {
    if (text == QLatin1String("1m"))
        return int(IntervalTexts.indexOf(QStringLiteral("60s")));
    return int(IntervalTexts.indexOf(text));
}

// Tri-state parse of an on/off value: nullopt for any other text, which lets callers tell a bad
// value apart from a valid one and fall back with value_or.
std::optional<bool> Switch(const QString& text) {
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// Formats a day count with the process-wide short date and long time formats, so the printed times
// follow the program's date conventions.
QString TimeText(double dayCount) {
    const DateConventions& conventions = ProcessDateConventions();
    return FormatDateAndTime(conventions.ShortDateFormat, conventions.LongTimeFormat, dayCount);
}

// Turns a template load or save result into a message. Done gives an empty string, which callers
// treat as success.
QString TemplateProblem(wd::TemplateResult result, const QString& path) {
    switch (result) {
    case wd::TemplateResult::Unreadable:
        return QStringLiteral("cannot read the calibration template %1").arg(path);
    case wd::TemplateResult::TooShort:
        return QStringLiteral("%1 is shorter than the 872 bytes of a calibration template")
            .arg(path);
    case wd::TemplateResult::NoTemplate:
        return QStringLiteral("%1 is no calibration template (it does not begin with VOREV4)")
            .arg(path);
    case wd::TemplateResult::NotWritten:
        return QStringLiteral("cannot write %1").arg(path);
    case wd::TemplateResult::Done:
        break;
    }
    return QString();
}

// The curves of a template given with --calibration; none without.
bool LoadConversion(const FamilyOptionValues& options, wd::cWDConversion& conversion,
                    QString& problem) {
    // Without --calibration the conversion stays as the caller default-constructed it, and that is
    // not an error.
    if (!options.contains(CalibrationOption))
        return true;
    wd::cWDCalibration calibration;
    const QString path = options[CalibrationOption];
    const wd::TemplateResult result = wd::LoadTemplate(path, calibration);
    // On failure the conversion is left untouched and problem carries the message.
    if (result != wd::TemplateResult::Done) {
        problem = TemplateProblem(result, path);
        return false;
    }
    conversion = wd::cWDConversion(calibration);
    return true;
}

QString OutcomeText(const wd::DecodedRecording& decoded) {
    switch (decoded.outcome) {
    case wd::RecordingOutcome::NoStartLine:
        return QStringLiteral("the first line holds no \"R\"");
    case wd::RecordingOutcome::NoEndLine:
        return QStringLiteral("the last line holds no \"RXXXX\": the recording is incomplete");
    case wd::RecordingOutcome::BadRecord:
        return QStringLiteral("line %1 is no record").arg(decoded.badLine + 1);
    case wd::RecordingOutcome::NoRecords:
        return QStringLiteral("the recording holds no data record with a time");
    case wd::RecordingOutcome::Rows:
        break;
    }
    return QString();
}

} // namespace

int cWDFamily::LoggerType() const {
    return WDLoggerType;
}

// Per-command extra options: setup takes --mode, decode takes --calibration and --smoothing, live
// takes --calibration, and any other command gets an empty set.
FamilyOptions cWDFamily::Options(const QString& command) const {
    if (command == QLatin1String("setup"))
        return {{ModeOption}, {}};
    if (command == QLatin1String("decode"))
        return {{CalibrationOption, SmoothingOption}, {}};
    if (command == QLatin1String("live"))
        return {{CalibrationOption}, {}};
    return {};
}

// The memo, then what the page shows in its controls: interval, mode, times.
bool cWDFamily::Status(DeviceContext& context) const {
    wd::LoggerSetup setup;
    // If the read fails, the method returns false at once and adds nothing to the memo here.
    if (!wd::cWDDriver(context.serial, context.ui).ReadStatus(MakeJob(context), setup))
        return false;
    // intervalItem is used directly as an index into wd::IntervalItems(), so the driver's value
    // must lie within that list.
    context.ui.AddMemoLine(QStringLiteral("Interval: ") +
                           wd::IntervalItems().at(setup.intervalItem));
    context.ui.AddMemoLine(QStringLiteral("Mode: ") + (setup.modeItem == ModeContinuous
                                                           ? QStringLiteral("continuous")
                                                           : QStringLiteral("stop")));
    // Start and end are printed only when the logger uses a start/end window.
    if (setup.useStartEnd) {
        context.ui.AddMemoLine(QStringLiteral("Start: ") + TimeText(setup.start));
        context.ui.AddMemoLine(QStringLiteral("End: ") + TimeText(setup.end));
    }
    return true;
}

// The int parameter is ignored. The calibration object handed to ReadData is not used afterwards;
// only the rows, the raw-file name and the cancel flag are returned.
ReadOutcome cWDFamily::Read(DeviceContext& context, int) const {
    wd::cWDCalibration copy;
    wd::ReadOutResult result =
        wd::cWDDriver(context.serial, context.ui).ReadData(MakeJob(context), copy);
    return {std::move(result.rows), result.rawFile, result.cancelled};
}

bool cWDFamily::DeleteMemory(DeviceContext& context) const {
    return wd::cWDDriver(context.serial, context.ui).EraseMemory(MakeJob(context));
}

// The checks run in order and only the first problem found is reported. An empty result means
// Setup may proceed.
QString cWDFamily::CheckSetup(const SetupRequest& request) const {
    if (IntervalItem(request.interval) < 0)
        return QStringLiteral("the wd's --interval is one of ") +
               IntervalTexts.join(QStringLiteral(", "));
    // The wd has no display or extra-sensor settings, so any of those flags is refused.
    if (request.display || request.ntcSensors || request.probeSensors)
        return QStringLiteral("--display, --t3t4 and --t2f2 are no options of the wd");
    // A missing --mode counts as stop, which matches Setup: it treats anything other than
    // continuous as stop.
    const QString mode = request.options.value(ModeOption, QStringLiteral("stop"));
    if (mode != QLatin1String("stop") && mode != QLatin1String("continuous"))
        return QStringLiteral("--mode takes stop or continuous");
    // Only a start time is checked, and only years before 1970 are refused.
    if (request.start && daytime::Decode(*request.start).year < 1970)
        return QStringLiteral("the wd keeps times from 1970 on");
    return QString();
}

bool cWDFamily::Setup(DeviceContext& context, const SetupRequest& request) const {
    wd::LoggerSetup setup;
    // Relies on CheckSetup having accepted the interval; an unknown text would give item -1 here.
    setup.intervalItem = IntervalItem(request.interval);
    setup.modeItem = request.options.value(ModeOption) == QLatin1String("continuous")
                         ? ModeContinuous
                         : ModeStop;
    // The start/end window is used only when both times are given. A missing time is passed as 0.
    setup.useStartEnd = request.start && request.stop;
    setup.start = request.start.value_or(0);
    setup.end = request.stop.value_or(0);
    return wd::cWDDriver(context.serial, context.ui).SetupAndStart(MakeJob(context), setup);
}

// An absent --smoothing is accepted, but a given one must be on or off.
QString cWDFamily::CheckDecode(const DecodeRequest& request) const {
    if (request.options.contains(SmoothingOption) && !Switch(request.options[SmoothingOption]))
        return QStringLiteral("--smoothing takes on or off");
    return QString();
}

// Applies an optional template's conversion, cuts the stream to what one read-out holds, and takes
// smoothing from --smoothing, else from the settings, else off.
DecodeOutcome cWDFamily::Decode(const QByteArray& stream, const DecodeRequest& request) const {
    DecodeOutcome outcome;
    wd::cWDConversion conversion;
    if (!LoadConversion(request.options, conversion, outcome.failure))
        return outcome;
    QByteArray text = stream;
    // A stream longer than wd::StreamBufferSize is truncated to that size and a note says so,
    // rather than being refused.
    if (std::size_t(text.size()) > wd::StreamBufferSize) {
        text.truncate(qsizetype(wd::StreamBufferSize));
        outcome.notes << QStringLiteral("the stream is longer than the %1 bytes a read-out "
                                        "takes; only those were decoded")
                             .arg(wd::StreamBufferSize);
    }
    // request.settings may be null, and smoothing then defaults to off unless --smoothing says
    // otherwise.
    const bool fallback = request.settings ? request.settings->WDPostFIR : false;
    const bool smooth = Switch(request.options.value(SmoothingOption)).value_or(fallback);
    wd::DecodedRecording decoded = wd::DecodeRecording(text, conversion, smooth);
    // failure is empty only for the Rows outcome; the rows are moved out whatever the outcome.
    outcome.failure = OutcomeText(decoded);
    outcome.rows = std::move(decoded.rows);
    return outcome;
}

// Reads one set of actual values, then appends one line per thermocouple channel followed by the
// cold-junction line.
bool cWDFamily::Live(DeviceContext& context, const FamilyOptionValues& options, QStringList& lines,
                     QString& problem) const {
    wd::cWDConversion conversion;
    if (!LoadConversion(options, conversion, problem))
        return false;
    wd::ActualValues values;
    if (!wd::cWDDriver(context.serial, context.ui)
             .ReadActual(MakeJob(context), conversion, values)) {
        // A generic hint is set only when the read left no memo lines, so a message already in the
        // memo is not doubled.
        if (context.ui.Memo().isEmpty())
            problem = QStringLiteral("no actual values came from the wd on %1 (it must be "
                                     "started)")
                          .arg(context.port);
        return false;
    }
    // Fixed notation with ValuePrecision digits, ValueDecimals of them after the point, using the
    // process decimal separator.
    const auto text = [](double value) {
        return FormatFixed(value, ValuePrecision, ValueDecimals, DecimalSeparator());
    };
    // Channels are numbered from 1 in the output, so values.channels[0] prints as "Channel 1".
    for (int c = 0; c < wd::ThermocoupleChannels; ++c)
        lines << QStringLiteral("Channel %1: %2")
                     .arg(c + 1)
                     .arg(text(values.channels[std::size_t(c)]));
    lines << QStringLiteral("CJC: ") + text(values.coldJunction);
    return true;
}

// Checks that the target can be written and replaced before any device traffic, then reads the
// calibration and saves it as a template.
bool cWDFamily::ReadCalibration(DeviceContext& context, const QString& path,
                                QString& problem) const {
    // The file is checked before two minutes of reading.
    if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable() || !IsReplaceableTarget(path)) {
        // Uses the same wording as a failed save, so either case reads alike.
        problem = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    wd::cWDCalibration calibration;
    // A failed device read returns false and leaves problem unchanged.
    if (!wd::cWDDriver(context.serial, context.ui).ReadCalibration(MakeJob(context), calibration))
        return false;
    // problem is set from the save result either way, so it is empty exactly when the template was
    // written.
    problem = TemplateProblem(wd::SaveTemplate(path, calibration), path);
    return problem.isEmpty();
}

// Loads the template first, so a bad file fails before any device traffic; only a Done load
// reaches the driver.
bool cWDFamily::WriteCalibration(DeviceContext& context, const QString& path,
                                 QString& problem) const {
    wd::cWDCalibration calibration;
    problem = TemplateProblem(wd::LoadTemplate(path, calibration), path);
    if (!problem.isEmpty())
        return false;
    return wd::cWDDriver(context.serial, context.ui)
        .WriteCalibration(MakeJob(context), calibration);
}

} // namespace cli
