/*
 * Drives a KVR4XX logger through cKVR4xxUsb and reports to the page through LoggerUi. Each
 * operation opens the device, does its transfers and closes it again, so operations can be called
 * in any order. Reading status fetches the settings block (with one retry) and shows it in the
 * memo. Setting up asks for confirmation, renames the USB chip, writes the encoded settings and
 * commands, then reads the status again. A read-out fills a buffer with progress and cancelling,
 * optionally saves the raw bytes, decodes them with DecodeMemory and keeps any bytes that gave no
 * rows in a file.
 */
#include "loggers/kvr4xx/cKVR4xxDriver.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/ReplaceFile.h"
#include "loggers/LoggerUi.h"
#include "loggers/RawStreamFile.h"
#include "loggers/kvr4xx/KVR4xxTexts.h"
#include "transport/cKVR4xxUsb.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace kvr4xx {

namespace {

constexpr const char* FamilyName = "KVR4XX";
constexpr std::uint32_t SecondSettingsReadWaitMs = 350;
constexpr std::uint32_t SettingsTakeWaitMs = 2500;
constexpr int MaxDescriptionLength = 63;
constexpr std::uint16_t SetupWord18 = 300;
const QString RawFilePattern = QStringLiteral("yyyymmdd_hhnnss");
// The progress shown moves in steps of a five-hundredth at least.
constexpr std::size_t ProgressSteps = 500;
// Battery voltages are compared in whole hundredths.
constexpr int CentivoltsPerVolt = 100;

QString Fixed(double value, int decimals) {
    constexpr int Precision = 15;
    return FormatFixed(value, Precision, decimals, DecimalSeparator());
}

// The QByteArray constructor copies the bytes, so the result does not depend on `image` living on.
QByteArray AsBytes(const std::vector<std::uint8_t>& image) {
    return QByteArray(reinterpret_cast<const char*>(image.data()), qsizetype(image.size()));
}

} // namespace

cKVR4xxDriver::cKVR4xxDriver(cKVR4xxUsb& usb, LoggerUi& ui) : usb_(usb), ui_(ui) {}

// The page does not look at the result of opening: a device that cannot be
// opened answers nothing. Why it could not be opened goes to the memo.
void cKVR4xxDriver::Open(const Job& job) {
    if (usb_.Open(job.locationId, job.baud))
        return;
    ui_.ClearMemo();
    ui_.AddMemoLine(usb_.OpenFailure());
}

// ---- Status ----

bool cKVR4xxDriver::ReadSettingsBlock(Block& block) {
    // The block is reset before each read, so a short reply cannot leave bytes from earlier.
    block = Block{};
    usb_.ReadSettings(block);
    if (ValidSettingsReply(block))
        return true;
    // One retry after 350 ms handles a logger that did not answer the first request.
    usb_.WaitPumping(SecondSettingsReadWaitMs);
    block = Block{};
    usb_.ReadSettings(block);
    return ValidSettingsReply(block);
}

StatusResult cKVR4xxDriver::ReadStatus(const Job& job) {
    StatusResult result;
    // The chip's name is read before opening, from the location alone, and is returned even when
    // the settings cannot be read.
    if (usb_.ReadEeprom(job.locationId))
        result.eepromName = usb_.Eeprom().description;
    Open(job);
    Block block;
    if (!ReadSettingsBlock(block)) {
        ui_.SetStatusText(texts::PossiblyNotConnected.In(job.language));
        // Every return path closes the device that Open opened.
        usb_.Close();
        return result;
    }
    DecodeSettings(block, job.now, result.settings);
    result.settingsRead = true;
    ShowStatus(job, result.settings);
    usb_.Close();
    return result;
}

void cKVR4xxDriver::ShowStatus(const Job& job, const KVR7TConvInfoSettings& settings) {
    const int language = job.language;
    const DateConventions& conventions = ProcessDateConventions();
    // The memo is cleared, so lines added before a status read are lost. SetUp therefore adds the
    // rename failure only after ReadStatus.
    ui_.ClearMemo();
    ui_.AddMemoLine(texts::VersionLine.In(language) + settings.Version);
    ui_.AddMemoLine(texts::TimeLine.In(language) + FormatDateAndTime(conventions.ShortDateFormat,
                                                                     conventions.LongTimeFormat,
                                                                     settings.Clock));
    ui_.AddMemoLine(texts::MemoryLine.In(language) + Fixed(settings.Memory, 1) +
                    QStringLiteral(" MiBytes"));
    ui_.AddMemoLine(texts::MemoryFreeLine.In(language) + Fixed(settings.MemoryFree, 1) +
                    QStringLiteral(" %"));
    ui_.AddMemoLine(texts::BatteryLine.In(language) + Fixed(settings.BatteryVoltage, 2) +
                    QStringLiteral(" V"));
    // In hundredths, as the logger counts: exactly 3.1 V is no warning.
    if (std::lround(settings.BatteryVoltage * CentivoltsPerVolt) < EmptyBatteryCentivolts)
        ui_.AddMemoLine(texts::BatteryEmpty.In(language));
}

// ---- Set-up ----

void cKVR4xxDriver::Rename(const Job& job, const QString& name) {
    renameFailure_.clear();
    // Nothing is written when the chip cannot be read or already holds the name.
    if (!usb_.ReadEeprom(job.locationId) || name == usb_.Eeprom().description)
        return;
    usb_.Eeprom().description =
        name.isEmpty() ? QStringLiteral(" ") : name.left(MaxDescriptionLength);
    if (!usb_.ProgramEeprom(job.locationId))
        renameFailure_ = texts::RenameFailed.In(job.language);
}

std::optional<StatusResult> cKVR4xxDriver::SetUp(const Job& job, SetupRequest request) {
    const int language = job.language;
    // Declining returns nullopt, and the logger is left untouched.
    if (!ui_.Ask(texts::SetUpTitle.In(language), texts::SetUpQuestion.In(language), true))
        return std::nullopt;
    Rename(job, request.name);
    KVR7TConvInfoSettings settings;
    settings.Clock = job.now;
    settings.Timed = request.timed;
    settings.Start = request.start;
    settings.Stop = request.stop;
    settings.Interval = request.interval;
    settings.Name = request.name;
    settings.Word18 = SetupWord18;
    settings.ShowBuoyancy = request.showBuoyancy;
    settings.Language = request.language;
    const Block block = EncodeSettings(settings);
    Open(job);
    usb_.WriteSettings(block);
    // The logger gets 2.5 s to take the settings before the three commands follow in this order.
    usb_.WaitPumping(SettingsTakeWaitMs);
    for (const std::uint8_t command : {Command13, Command14, Command12})
        usb_.SendCommand(command);
    // The device is closed first because ReadStatus opens it again.
    usb_.Close();
    StatusResult status = ReadStatus(job);
    if (!renameFailure_.isEmpty())
        ui_.AddMemoLine(renameFailure_);
    // Only a logger that answered afterwards is reported as programmed.
    if (status.settingsRead)
        ui_.SetStatusText(texts::Programmed.In(language));
    return status;
}

// ---- Read-out ----

std::size_t cKVR4xxDriver::ReadMemory(const Job& job, std::vector<std::uint8_t>& image,
                                      bool& cancelled) {
    Open(job);
    std::size_t shown = 0;
    const std::size_t got =
        usb_.ReadMemory(image.data(), image.size(), [&](std::size_t position, std::size_t maximum) {
            if (ui_.Cancelled()) {
                cancelled = true;
                // Returning false stops the transfer, and `cancelled` tells the caller why it
                // stopped.
                return false;
            }
            // Progress is reported at 0, at the end, and whenever the position has advanced by at
            // least a five-hundredth. For 0x800000 bytes that is every 16777 bytes.
            if (position == maximum || position >= shown + maximum / ProgressSteps ||
                position == 0) {
                ui_.SetProgress(std::int64_t(position), std::int64_t(maximum));
                shown = position;
            }
            return true;
        });
    usb_.Close();
    return got;
}

ReadOutResult cKVR4xxDriver::ReadData(const Job& job) {
    const int language = job.language;
    ReadOutResult result;
    ui_.SetStatusText(texts::ReadingStarted.In(language));
    // The buffer is pre-filled with the fill byte, so bytes never received read as fill.
    std::vector<std::uint8_t> image(MemoryCapacity, FillByte);
    result.bytesReceived = ReadMemory(job, image, result.cancelled);
    // A cancelled read-out keeps no rows and writes no file.
    if (result.cancelled) {
        ui_.AddMemoLine(texts::ReadOutCancelled.In(language));
        return result;
    }
    if (result.bytesReceived < MinimumImageBytes) {
        ui_.SetStatusText(texts::NoDataReceived.In(language));
        return result;
    }
    ui_.SetStatusText(texts::DataReceived.In(language));
    // Only the received bytes go to decoding. cImage supplies the fill beyond them.
    image.resize(result.bytesReceived);
    if (job.dumpRaw)
        DumpRaw(job, image, result);
    // The progress bar is reset before decoding, which can take a while for millions of rows.
    ui_.SetProgress(0, 0);
    DecodedMemory decoded = DecodeMemory(image);
    result.layout = decoded.found.layout;
    result.rows = std::move(decoded.rows);
    // An image with no rows is kept on disk; the user is told so.
    if (result.rows.Empty())
        KeepUndecoded(job, image, result);
    return result;
}

// The bytes as received, in "yyyymmdd_hhnnss.raw" of the folder (with
// "-2", "-3" … when that name exists).
void cKVR4xxDriver::DumpRaw(const Job& job, const std::vector<std::uint8_t>& image,
                            ReadOutResult& result) {
    const auto failed = [&] { ui_.SetStatusText(texts::RawNotSaved.In(job.language)); };
    // An empty folder name counts as a failure, and a missing folder is created.
    if (job.rawFolder.isEmpty() || !QDir().mkpath(job.rawFolder))
        return failed();
    const QString stem = QDir(job.rawFolder).filePath(FormatDateTime(RawFilePattern, job.now));
    QString path = stem + QStringLiteral(".raw");
    for (int copy = 2; QFileInfo::exists(path); ++copy)
        path = stem + QStringLiteral("-%1.raw").arg(copy);
    if (!ReplaceFileContents(path, AsBytes(image)))
        return failed();
    // Recording the path here tells KeepUndecoded that the bytes are already saved.
    result.rawFile = path;
    ui_.SetStatusText(texts::RawSaved.In(job.language) + path);
}

// Bytes that gave no rows are never dropped: unless DumpRaw wrote them
// already, they go to a file of their own and the memo says where.
void cKVR4xxDriver::KeepUndecoded(const Job& job, const std::vector<std::uint8_t>& image,
                                  ReadOutResult& result) {
    ui_.AddMemoLine(texts::NoReadings.In(job.language));
    if (result.rawFile.isEmpty())
        result.rawFile =
            KeepRawStream(job.rawFolder, QString::fromLatin1(FamilyName), job.now, AsBytes(image));
    // If KeepRawStream returns no path, no location line is added.
    if (!result.rawFile.isEmpty())
        ui_.AddMemoLine(texts::ReceivedKept.In(job.language) + result.rawFile);
}

// ---- Calibration and service ----

void cKVR4xxDriver::ReadCalibration(const Job& job, Block& block) {
    Open(job);
    usb_.ReadCalibration(block);
    usb_.Close();
}

void cKVR4xxDriver::WriteCalibration(const Job& job, const Block& block) {
    Open(job);
    usb_.WriteCalibration(block);
    usb_.Close();
}

void cKVR4xxDriver::ClearCalibration(const Job& job, Block& block) {
    // Every pair is set to 0 and 1 in the caller's block, and that block is then written.
    for (int pair = 0; pair < CalibrationPairs; ++pair)
        SetCalibrationPair(block, pair, 0.0f, 1.0f);
    WriteCalibration(job, block);
}

void cKVR4xxDriver::WriteServiceBlock(const Job& job, const Block& block) {
    Open(job);
    usb_.WriteServiceBlock(block);
    usb_.Close();
}

} // namespace kvr4xx
