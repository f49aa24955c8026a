/*
 * Connects the VX logger to the device commands. This logger is reached through a drive folder,
 * not a serial port. Each command first finds the drive: the --drive folder, or else the first VX
 * drive a scan finds. It then builds a vx::Job with the language and calibration settings and
 * calls a cVXDriver made from context.devices. Setup reads the logger's status first and lays the
 * request over it, so options that are not given keep the logger's values. Calibration commands
 * move bytes between a template file and the shared Vx().Cal() buffer. Decode walks raw bytes
 * without a device.
 */
#include "DeviceFamilyVX.h"

#include "CliCommand.h"
#include "cConsoleLoggerUi.h"

#include "common/NumberFormat.h"
#include "common/base/DayTime.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/vx/VxCalibration.h"
#include "loggers/vx/VxDataWalk.h"
#include "loggers/vx/VxDrives.h"
#include "loggers/vx/cVXDriver.h"
#include "settings/cAppSettings.h"
#include "transport/VxComm.h"
#include "transport/cDriveScanner.h"

#include <QFileInfo>

#include <cmath>
#include <cstring>

namespace cli {

namespace {

constexpr int VXLoggerType = 8;
// Interval items are matched against request seconds within this margin, because both sides are
// floating-point sums.
constexpr double IntervalTolerance = 1e-9;
constexpr int Precision = 15;

const QString NameOption = QStringLiteral("--name");
const QString ChannelsOption = QStringLiteral("--channels");
const QString DescriptionOption = QStringLiteral("--description");
const QString StartTempOption = QStringLiteral("--start-temp");
const QString AutoStopOption = QStringLiteral("--auto-stop");

// The type letters of --channels in the order of the page's type list.
const QStringList TypeLetters{"off", "v", "b", "e", "j", "k", "n", "r", "s", "t"};

// The logger the context means: the folder of --drive, else the first VX
// logger on the drives.
std::optional<vx::VxDrive> FindLogger(DeviceContext& context) {
    // With --drive, no scan runs. The folder is wrapped as a drive entry named after its last path
    // part and passed through VxDrives like a scanned drive.
    if (!context.drive.isEmpty()) {
        const QString root = QFileInfo(context.drive).absoluteFilePath();
        DriveEntry standIn{root, QFileInfo(root).fileName(), false, true};
        return vx::VxDrives({standIn}).front();
    }
    // Without --drive, the first VX drive of the scan wins when several are attached.
    const std::vector<vx::VxDrive> drives = vx::VxDrives(context.devices.Drives().Scan());
    if (drives.empty())
        return std::nullopt;
    return drives.front();
}

std::optional<vx::Job> MakeJob(DeviceContext& context) {
    const std::optional<vx::VxDrive> drive = FindLogger(context);
    if (!drive) {
        Err(QStringLiteral("revode-cli: no VX logger found (no drive labelled VXRT7X or "
                           "VXRT7M); name its drive with --drive PATH"));
        return std::nullopt;
    }
    // A --drive path that does not exist or is a file fails here, before any driver call.
    if (!QFileInfo(drive->root).isDir()) {
        Err(QStringLiteral("revode-cli: %1 is no folder").arg(drive->root));
        return std::nullopt;
    }
    vx::Job job;
    job.root = drive->root;
    job.language = context.settings.Language;
    job.now = daytime::Now();
    job.useCal = context.settings.UseCal;
    job.testCal = context.settings.TestCal;
    return job;
}

// Each call builds a new driver over the same shared Vx device, tick source and UI from the
// context.
vx::cVXDriver Driver(DeviceContext& context) {
    return vx::cVXDriver(context.devices.Vx(), context.devices.Ticks(), context.ui);
}

int IntervalItem(double seconds) {
    // The stored value is whole seconds plus fraction/2^32. For example, seconds 0 and fraction
    // 536870912 give 0.125 s. A request with no matching item returns -1.
    for (int item = 0; item < vx::IntervalItems; ++item) {
        const vx::FixedTime value = vx::IntervalValue(item);
        if (std::fabs(value.seconds + value.fraction / 4294967296.0 - seconds) < IntervalTolerance)
            return item;
    }
    return -1;
}

std::optional<std::vector<int>> ParseChannels(const QString& text) {
    std::vector<int> items;
    for (const QString& part : text.split(QLatin1Char(','))) {
        // Letters are matched without regard to case and surrounding spaces; the index in
        // TypeLetters is the type item. An empty part, for example from a trailing comma, gives -1
        // and fails.
        const int item = int(TypeLetters.indexOf(part.trimmed().toLower()));
        if (item < 0)
            return std::nullopt;
        items.push_back(item);
    }
    // Fewer than vx::TypeCodeChannels entries are allowed, and they fill the first channels. More
    // are rejected.
    if (items.size() > std::size_t(vx::TypeCodeChannels))
        return std::nullopt;
    return items;
}

std::optional<int> RangedNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// The logger's current set-up (from its status) with the request put over it.
vx::LoggerSetup Apply(const vx::StatusView& status, const SetupRequest& request) {
    vx::LoggerSetup setup;
    // CheckSetup has already made sure this finds an item; otherwise -1 would reach the driver.
    setup.intervalItem = IntervalItem(request.intervalSeconds);
    // The set-up is timed only when a start is given. A missing start or stop takes the logger's
    // current value.
    setup.timed = request.start.has_value();
    setup.start = request.start.value_or(status.start);
    setup.end = request.stop.value_or(status.end);
    const QMap<QString, QString>& own = request.options;
    setup.name = own.value(NameOption, status.name);
    setup.channelDesc = own.value(DescriptionOption, status.channelDesc);
    // --start-temp is the item number itself. A status item below 0 is raised to 0.
    setup.startTempItem = own.contains(StartTempOption) ? own.value(StartTempOption).toInt()
                                                        : std::max(0, status.startTempItem);
    // --auto-stop is given in minutes from 1, and the item counts from 0, so 1 minute becomes item
    // 0.
    setup.autoStopItem = own.contains(AutoStopOption) ? own.value(AutoStopOption).toInt() - 1
                                                      : std::max(0, status.autoStopItem);
    setup.typeItems = status.typeItems;
    if (own.contains(ChannelsOption)) {
        // value() throws on a list CheckSetup would reject. Only the given channels are
        // overwritten; the rest keep the status types.
        const std::vector<int> items = ParseChannels(own.value(ChannelsOption)).value();
        std::copy(items.begin(), items.end(), setup.typeItems.begin());
    }
    return setup;
}

QString Number(double value, int decimals) {
    // NaN or an infinite value prints as "---".
    return std::isfinite(value) ? FormatFixed(value, Precision, decimals, DecimalSeparator())
                                : QStringLiteral("---");
}

void AddSetupLines(cConsoleLoggerUi& ui, const vx::StatusView& status, int language) {
    const QStringList intervals = vx::IntervalTexts();
    // Language 0 selects the German labels. An interval item below 0 shows as "?".
    ui.AddMemoLine((language == 0 ? QStringLiteral("Intervall: ") : QStringLiteral("Interval: ")) +
                   (status.intervalItem >= 0 ? intervals[status.intervalItem].trimmed()
                                             : QStringLiteral("?")));
    const QStringList types = vx::TypeTexts();
    QStringList channels;
    for (int channel = 0; channel < vx::TypeCodeChannels; ++channel) {
        const int item = status.typeItems[std::size_t(channel)];
        // Channels with item 0 ("off") are left out, and the rest are numbered from 1. When none
        // are on, "-" is printed.
        if (item != 0)
            channels << QStringLiteral("%1 %2").arg(channel + 1).arg(types[item]);
    }
    ui.AddMemoLine(
        (language == 0 ? QStringLiteral("Kanäle: ") : QStringLiteral("Channels: ")) +
        (channels.isEmpty() ? QStringLiteral("-") : channels.join(QStringLiteral(", "))));
}

} // namespace

int cVXFamily::LoggerType() const {
    return VXLoggerType;
}

QString cVXFamily::CheckContext(const QString&, const DeviceContext& context) const {
    // The command is not looked at: every VX command rejects --file.
    if (!context.file.isEmpty())
        return QStringLiteral("vx reads its drive: give --drive PATH, not --file");
    return QString();
}

FamilyOptions cVXFamily::Options(const QString& command) const {
    if (command == QLatin1String("setup"))
        return {{NameOption, ChannelsOption, DescriptionOption, StartTempOption, AutoStopOption},
                {}};
    return {};
}

bool cVXFamily::Status(DeviceContext& context) const {
    const std::optional<vx::Job> job = MakeJob(context);
    if (!job)
        return false;
    // The setup lines are added only when the status was read; the result follows that read.
    const std::optional<vx::StatusView> status = Driver(context).ReadStatus(*job);
    if (status)
        AddSetupLines(context.ui, *status, job->language);
    return status.has_value();
}

ReadOutcome cVXFamily::Read(DeviceContext& context, int) const {
    ReadOutcome outcome;
    const std::optional<vx::Job> job = MakeJob(context);
    // With no logger, an empty outcome with no rows is returned; MakeJob has already printed why.
    if (!job)
        return outcome;
    vx::ReadOutResult result = Driver(context).ReadOut(*job);
    // Only the rows and the cancel flag are passed on; the driver result's other fields are
    // dropped.
    context.ui.ClearMemo(); // the status lines of the calibrated read-out
    outcome.rows = std::move(result.rows);
    outcome.cancelled = result.cancelled;
    return outcome;
}

bool cVXFamily::DeleteMemory(DeviceContext& context) const {
    const std::optional<vx::Job> job = MakeJob(context);
    if (!job)
        return false;
    // The driver's erase confirmation is answered yes ahead of time, because the user asked for
    // deletion on the command line.
    context.ui.SetAnswer(true); // --delete is the answer to the question
    return Driver(context).Erase(*job).done;
}

QString cVXFamily::CheckSetup(const SetupRequest& request) const {
    // Checks run in this order, and only the first problem found is reported.
    if (IntervalItem(request.intervalSeconds) < 0)
        return QStringLiteral("the VX interval must be one of 0.125s, 0.25s, 0.5s, 1s ... 10s, "
                              "15s, 20s, 30s, 60s, 2m, 3m, 4m, 5m, 10m");
    const QMap<QString, QString>& own = request.options;
    if (own.contains(ChannelsOption) && !ParseChannels(own.value(ChannelsOption)))
        return QStringLiteral("--channels takes up to 32 of off, V, B, E, J, K, N, R, S, T");
    if (own.contains(StartTempOption) &&
        !RangedNumber(own.value(StartTempOption), 0, vx::StartTempItems - 1))
        return QStringLiteral("--start-temp must be 0 to %1").arg(vx::StartTempItems - 1);
    if (own.contains(AutoStopOption) &&
        !RangedNumber(own.value(AutoStopOption), 1, vx::AutoStopItems))
        return QStringLiteral("--auto-stop must be 1 to %1 minutes").arg(vx::AutoStopItems);
    // A missing option counts as length 0, so only given values longer than the limits fail.
    if (own.value(NameOption).size() > vx::NameWritten ||
        own.value(DescriptionOption).size() > vx::ChannelDescWritten)
        return QStringLiteral("--name takes up to %1 characters, --description up to %2")
            .arg(vx::NameWritten)
            .arg(vx::ChannelDescWritten);
    return QString();
}

// A status read first gives the values the options do not (its lines are not
// shown unless it fails).
bool cVXFamily::Setup(DeviceContext& context, const SetupRequest& request) const {
    const std::optional<vx::Job> job = MakeJob(context);
    if (!job)
        return false;
    vx::cVXDriver driver = Driver(context);
    // The status supplies every value the request leaves out. If it cannot be read, no set-up is
    // sent.
    const std::optional<vx::StatusView> status = driver.ReadStatus(*job);
    if (!status)
        return false;
    context.ui.ClearMemo();
    // Apply depends on CheckSetup having accepted the request, because it uses the interval item
    // and --channels unchecked.
    const vx::CommandOutcome outcome = driver.SetUpAndStart(*job, Apply(*status, request));
    // The set-up lines show the status the driver reports after the command, when it reports one.
    if (outcome.status)
        AddSetupLines(context.ui, *outcome.status, job->language);
    return outcome.done;
}

DecodeOutcome cVXFamily::Decode(const QByteArray& stream, const DecodeRequest&) const {
    DecodeOutcome outcome;
    // The stream is read as unsigned bytes. The decode request is not used, and no device is
    // involved.
    vx::DataWalk walk = vx::WalkData(reinterpret_cast<const std::uint8_t*>(stream.constData()),
                                     std::size_t(stream.size()), nullptr);
    outcome.rows = std::move(walk.rows);
    if (outcome.rows.Empty())
        outcome.failure = QStringLiteral("the recording holds no time record");
    // Values before the first time record cannot be given a time, so they are counted and dropped.
    if (walk.orphanValues > 0)
        outcome.notes << QStringLiteral("%1 values before the first time record belong to no "
                                        "row and were left out")
                             .arg(walk.orphanValues);
    return outcome;
}

bool cVXFamily::Live(DeviceContext& context, const FamilyOptionValues&, QStringList&,
                     QString&) const {
    const std::optional<vx::Job> job = MakeJob(context);
    if (!job)
        return false;
    vx::cVxCurves curves;
    vx::cVXDriver driver = Driver(context);
    // With TestCal set, ReadLive is used; otherwise RefreshLive. In both cases the curves are
    // filled into the local object.
    const vx::LiveReadings live =
        job->testCal ? driver.ReadLive(*job, curves) : driver.RefreshLive(*job, curves);
    if (!live.read) {
        // The device error text is printed only for RefreshLive failures. A failed ReadLive
        // returns false with no message from here.
        if (!job->testCal)
            Err(QStringLiteral("revode-cli live: CURRENT cannot be read (%1)")
                    .arg(ErrorCodeText(context.devices.Vx().LastError())));
        return false;
    }
    const bool german = job->language == 0;
    // Unlike the thermo, the lines go to the memo, not to the lines list. The problem text stays
    // untouched.
    context.ui.AddMemoLine(german ? QStringLiteral("Kanal\tMomentan\tRohwert\tLogger")
                                  : QStringLiteral("Channel\tActual\tRaw value\tLogger"));
    for (int i = 0; i < vx::CurveChannels; ++i) {
        const vx::LiveColumn& column = live.columns[std::size_t(i)];
        // The first vx::MeasuringChannels columns are CK1, CK2, and so on. Later columns restart
        // at 1 as CJC. For example, with 8 measuring channels, column i = 8 is CJC1.
        const QString name = i < vx::MeasuringChannels
                                 ? QStringLiteral("CK%1").arg(i + 1)
                                 : QStringLiteral("CJC%1").arg(i - vx::MeasuringChannels + 1);
        context.ui.AddMemoLine(QStringLiteral("%1\t%2\t%3\t%4")
                                   .arg(name, Number(column.calibrated, 3), Number(column.raw, 9),
                                        Number(column.reading, 3)));
    }
    return true;
}

bool cVXFamily::ReadCalibration(DeviceContext& context, const QString& path, QString&) const {
    const std::optional<vx::Job> job = MakeJob(context);
    // The driver fills the shared Vx().Cal() buffer, which is then saved as a template. The
    // problem text is not set; errors go to Err.
    if (!job || !Driver(context).ReadCalibration(*job))
        return false;
    if (!vx::WriteCalTemplate(path, context.devices.Vx().Cal())) {
        Err(QStringLiteral("revode-cli calibration: cannot write %1").arg(path));
        return false;
    }
    return true;
}

bool cVXFamily::WriteCalibration(DeviceContext& context, const QString& path, QString&) const {
    // The template is read before the logger is looked for, so a bad file fails without touching
    // any drive.
    const std::optional<QByteArray> bytes = vx::ReadCalTemplate(path);
    if (!bytes) {
        Err(QStringLiteral("revode-cli calibration: %1 is no calibration template (a .vxc file "
                           "of exactly 32768 bytes)")
                .arg(path));
        return false;
    }
    const std::optional<vx::Job> job = MakeJob(context);
    if (!job)
        return false;
    // vx::CalSize bytes from the template overwrite the shared calibration buffer that the driver
    // then writes to the logger.
    std::memcpy(context.devices.Vx().Cal(), bytes->constData(), vx::CalSize);
    return Driver(context).WriteCalibration(*job);
}

} // namespace cli
