/*
 * Drives KVR4XX loggers over USB for the device commands. Each operation creates an Operation,
 * which holds the USB transport, a console that keeps the status text, the chosen device and the
 * job. Choose then lists the attached loggers, picks one and fills the job from the settings, and
 * a cKVR4xxDriver runs over that transport. The driver reports failures only through the status
 * text, so the family reprints it as an input error. Setup reads the status first and lays the
 * request over the present values. Decode works on a saved memory image with no device.
 */
#include "DeviceFamilyKVR4XX.h"

#include "CliCommand.h"
#include "cConsoleLoggerUi.h"

#include "common/base/DayTime.h"
#include "loggers/cLoggerDevices.h"
#include "loggers/kvr4xx/KVR4xxRecording.h"
#include "loggers/kvr4xx/cKVR4xxDriver.h"
#include "settings/cAppSettings.h"
#include "transport/cKVR4xxUsb.h"

#include <algorithm>
#include <memory>

namespace cli {

namespace {

constexpr int KVR4XXLoggerType = 7;
// The family's own setup options, which are also the keys looked up in SetupRequest::options.
const QString NameOption = QStringLiteral("--name");
const QString BuoyancyOption = QStringLiteral("--buoyancy");
const QString LanguageOption = QStringLiteral("--display-language");
// The page's name edit and interval list.
constexpr int MaxNameLength = 27;
// The interval is counted in seconds only; CheckSetup rejects any unit other than 's'.
constexpr int FirstInterval = 3;
constexpr int LastInterval = 60;
// The device's display languages in the order of the page's list.
const QStringList DisplayLanguages{QStringLiteral("de"), QStringLiteral("en"),
                                   QStringLiteral("pl")};
// These are compared with a device's serialNumber, which Setup passes on as its type. Only these
// types keep start and stop times.
const QStringList StartStopTypes{QStringLiteral("KVR470"), QStringLiteral("KVRPQB")};

// The console, remembering the last status text: the operations report
// their failures there.
class cStatusKeepingUi final : public LoggerUi {
public:
    // Every call is forwarded to the wrapped console; only SetStatusText is also recorded.
    explicit cStatusKeepingUi(LoggerUi& console) : console_(console) {}

    // Empty until the driver has set a status text.
    const QString& LastStatus() const { return last_; }

    void ClearMemo() override { console_.ClearMemo(); }
    void AddMemoLine(const QString& line) override { console_.AddMemoLine(line); }
    void SetMemoColour(MemoColour colour) override { console_.SetMemoColour(colour); }
    void SetStatusText(const QString& text) override {
        last_ = text;
        console_.SetStatusText(text);
    }
    void SetProgress(std::int64_t done, std::int64_t total) override {
        console_.SetProgress(done, total);
    }
    bool Ask(const QString& title, const QString& text, bool yesIsDefault) override {
        return console_.Ask(title, text, yesIsDefault);
    }
    void Inform(const QString& title, const QString& text) override {
        console_.Inform(title, text);
    }
    bool Cancelled() const override { return console_.Cancelled(); }

private:
    LoggerUi& console_;
    QString last_;
};

// One operation on the chosen logger: the transport, the device and a
// console that keeps the status text.
struct Operation {
    // The device and job stay empty until Choose fills them.
    explicit Operation(DeviceContext& context)
        : usb(context.devices.Usb(), context.devices.Ticks()), ui(context.ui) {}

    cKVR4xxUsb usb;
    cStatusKeepingUi ui;
    KVR4xxDeviceInfo device;
    kvr4xx::Job job;
};

// Lists each device as its number counted from 1, then serial number and description, all joined
// by ", ", for the error messages.
QString Attached(const std::vector<KVR4xxDeviceInfo>& devices) {
    QStringList items;
    for (std::size_t i = 0; i < devices.size(); ++i)
        items << QStringLiteral("%1 %2/%3")
                     .arg(i + 1)
                     .arg(devices[i].serialNumber, devices[i].description);
    return items.join(QStringLiteral(", "));
}

// The logger --device or --serial chose (the first one without either);
// false with the reason printed.
bool Choose(const DeviceContext& context, Operation& operation) {
    QString reason;
    // A listing failure is reported with the transport's own reason.
    if (!operation.usb.Enumerate(&reason)) {
        InputError(QStringLiteral("the USB devices cannot be listed: %1").arg(reason));
        return false;
    }
    const std::vector<KVR4xxDeviceInfo>& devices = operation.usb.Devices();
    const DeviceChoice& choice = context.device;
    if (devices.empty()) {
        InputError(QStringLiteral("no KVR4XX logger is attached"));
        return false;
    }
    // --device counts from 1, so any number above the device count is refused.
    if (choice.number > int(devices.size())) {
        InputError(QStringLiteral("there is no logger %1; attached: %2")
                       .arg(choice.number)
                       .arg(Attached(devices)));
        return false;
    }
    // With neither --device nor --serial given, the first listed device is used.
    auto found = devices.begin();
    if (choice.number > 0)
        found += choice.number - 1;
    else if (!choice.serial.isEmpty())
        found = std::find_if(devices.begin(), devices.end(), [&](const KVR4xxDeviceInfo& d) {
            return d.serialNumber == choice.serial;
        });
    // Only a failed --serial search can get here, because a --device number has already been
    // range-checked.
    if (found == devices.end()) {
        InputError(QStringLiteral("no logger of the type %1 is attached; attached: %2")
                       .arg(choice.serial, Attached(devices)));
        return false;
    }
    operation.device = *found;
    const cAppSettings& settings = context.settings;
    kvr4xx::Job& job = operation.job;
    job.locationId = found->locationId;
    job.serialNumber = found->serialNumber;
    // The settings' data rate overrides the baud that the device type implies.
    job.baud = settings.UseDataRate ? settings.DataRate : cKVR4xxUsb::BaudOfType(job.serialNumber);
    job.language = settings.Language;
    job.now = daytime::Now();
    job.dumpRaw = settings.DumpRaw;
    job.rawFolder = settings.UserFolder;
    return true;
}

// The logger's present set-up with the request's values put over it.
kvr4xx::SetupRequest Apply(const SetupRequest& request, const kvr4xx::StatusResult& status,
                           const QString& deviceType) {
    kvr4xx::SetupRequest setup;
    // Sent as a count of seconds, which CheckSetup has limited to 3..60.
    setup.interval = request.intervalValue;
    // Without --name, the name read from the EEPROM is kept, or an empty one if none was read.
    setup.name = request.options.value(NameOption, status.eepromName.value_or(QString()));
    // "on" gives true and any other given value false; CheckSetup admits only on or off.
    setup.showBuoyancy = request.options.contains(BuoyancyOption)
                             ? request.options.value(BuoyancyOption) == QLatin1String("on")
                             : status.settings.ShowBuoyancy;
    // The language is the list position of the code: de 0, en 1, pl 2. CheckSetup makes sure the
    // code is in the list, so the index is never -1.
    setup.language = request.options.contains(LanguageOption)
                         ? int(DisplayLanguages.indexOf(request.options.value(LanguageOption)))
                         : status.settings.Language;
    // Timed only when both times are given and the type keeps them. Otherwise start and stop are
    // sent as 0.
    setup.timed = request.start && request.stop && StartStopTypes.contains(deviceType);
    setup.start = request.start.value_or(0);
    setup.stop = request.stop.value_or(0);
    return setup;
}

} // namespace

int cKVR4XXFamily::LoggerType() const {
    return KVR4XXLoggerType;
}

// Only setup has family options, and none of them is a flag; every other command gets none.
FamilyOptions cKVR4XXFamily::Options(const QString& command) const {
    if (command == QLatin1String("setup"))
        return {{NameOption, BuoyancyOption, LanguageOption}, {}};
    return {};
}

bool cKVR4XXFamily::Status(DeviceContext& context) const {
    Operation operation(context);
    if (!Choose(context, operation))
        return false;
    // The chosen logger is printed as serial/description before its status.
    Out(operation.device.serialNumber + QLatin1Char('/') + operation.device.description);
    kvr4xx::cKVR4xxDriver driver(operation.usb, operation.ui);
    // Success means the settings were read. Otherwise the last status text becomes the error.
    if (driver.ReadStatus(operation.job).settingsRead)
        return true;
    InputError(operation.ui.LastStatus());
    return false;
}

ReadOutcome cKVR4XXFamily::Read(DeviceContext& context, int) const {
    Operation operation(context);
    if (!Choose(context, operation))
        return {};
    kvr4xx::cKVR4xxDriver driver(operation.usb, operation.ui);
    kvr4xx::ReadOutResult result = driver.ReadData(operation.job);
    // The error is printed only for a read-out below the minimum image size that the user did not
    // cancel.
    if (result.bytesReceived < kvr4xx::cKVR4xxDriver::MinimumImageBytes && !result.cancelled)
        InputError(operation.ui.LastStatus());
    ReadOutcome outcome;
    outcome.rows = std::move(result.rows);
    outcome.cancelled = result.cancelled;
    // The raw file is reported only when no rows came.
    if (outcome.rows.Empty())
        outcome.rawFile = result.rawFile;
    return outcome;
}

// Always false.
bool cKVR4XXFamily::DeleteMemory(DeviceContext&) const {
    return false; // a set-up deletes it
}

QString cKVR4XXFamily::CheckSetup(const SetupRequest& request) const {
    // For example, 2s, 61s or 5m are all refused.
    if (request.intervalUnit != 's' || request.intervalValue < FirstInterval ||
        request.intervalValue > LastInterval)
        return QStringLiteral("the interval must be %1s to %2s")
            .arg(FirstInterval)
            .arg(LastInterval);
    // These options are refused whenever given, even as off.
    if (request.display || request.ntcSensors || request.probeSensors)
        return QStringLiteral("--display, --t3t4 and --t2f2 do not apply to kvr4xx loggers");
    // The length counts QString characters, so 28 characters are refused.
    if (request.options.value(NameOption).size() > MaxNameLength)
        return QStringLiteral("--name takes at most %1 characters").arg(MaxNameLength);
    if (request.options.contains(BuoyancyOption) &&
        !QStringList{QStringLiteral("on"), QStringLiteral("off")}.contains(
            request.options.value(BuoyancyOption)))
        return QStringLiteral("--buoyancy takes on or off");
    if (request.options.contains(LanguageOption) &&
        !DisplayLanguages.contains(request.options.value(LanguageOption)))
        return QStringLiteral("--display-language takes de, en or pl");
    return QString();
}

// The page's set-up with the logger's present values where the options give
// none: a status read first.
bool cKVR4XXFamily::Setup(DeviceContext& context, const SetupRequest& request) const {
    Operation operation(context);
    if (!Choose(context, operation))
        return false;
    kvr4xx::cKVR4xxDriver driver(operation.usb, operation.ui);
    const kvr4xx::StatusResult status = driver.ReadStatus(operation.job);
    if (!status.settingsRead) {
        InputError(operation.ui.LastStatus());
        return false;
    }
    // After a good status read, its memo lines are cleared before the set-up.
    context.ui.ClearMemo();
    const QString type = operation.device.serialNumber;
    // This is only a warning; Apply then sends no times for such a type.
    if (request.start && !StartStopTypes.contains(type))
        Err(QStringLiteral("revode-cli setup: a %1 keeps no start and stop times; --start and "
                           "--stop are not sent")
                .arg(type));
    // Apply runs on the fresh status, so every option left out keeps the logger's present value.
    const std::optional<kvr4xx::StatusResult> done =
        driver.SetUp(operation.job, Apply(request, status, type));
    // No result, or a result whose settings were not read, is a failure reported with the last
    // status text.
    if (done && done->settingsRead)
        return true;
    InputError(operation.ui.LastStatus());
    return false;
}

DecodeOutcome cKVR4XXFamily::Decode(const QByteArray& stream, const DecodeRequest&) const {
    DecodeOutcome outcome;
    // The stream is passed on whole; the note only reports that it is longer than
    // kvr4xx::ImageLimit.
    if (std::size_t(stream.size()) > kvr4xx::ImageLimit)
        outcome.notes << QStringLiteral("the memory image is longer than 8 MiB and 64 bytes; only "
                                        "that much was decoded, as a read-out would");
    kvr4xx::DecodedMemory decoded = kvr4xx::DecodeMemory(
        {reinterpret_cast<const std::uint8_t*>(stream.constData()), std::size_t(stream.size())});
    // No layout found and a layout without readings give different failure texts.
    if (decoded.found.layout == kvr4xx::Layout::None)
        outcome.failure = QStringLiteral("no record layout (A, B or C) found");
    else if (decoded.rows.Empty())
        outcome.failure = QStringLiteral("the records hold no readings");
    outcome.rows = std::move(decoded.rows);
    return outcome;
}

} // namespace cli
