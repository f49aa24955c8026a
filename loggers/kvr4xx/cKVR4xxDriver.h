// The KVR4XX page's operations in their exact order over the USB transport:
// reading the status (EEPROM name and settings block), setting a logger up
// and starting it, reading its memory into rows, and reading, writing and
// clearing its calibration table and writing the service block. Messages go
// to the memo and the status bar through LoggerUi in the page's language
// rule (0 German, 2 Polish, any other English). No widgets: the page, the
// command-line tool and the tests drive it alike.
#pragma once

#include "loggers/cReadOut.h"
#include "loggers/kvr4xx/KVR4xxRecording.h"
#include "transport/KVR4xxBlocks.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

class LoggerUi;
class cKVR4xxUsb;

namespace kvr4xx {

// What an operation reads from the page when it starts.
struct Job {
    std::uint32_t locationId = 0; // of the chosen device
    QString serialNumber;         // its type
    int baud = 0;                 // the override or the type's rate
    int language = 0;
    double now = 0; // the computer's clock (day count)
    bool dumpRaw = false;
    QString rawFolder; // where .raw files go
};

// The set-up controls of the page.
struct SetupRequest {
    int interval = 3; // seconds
    QString name;
    bool timed = false;
    double start = 0;
    double stop = 0;
    bool showBuoyancy = true;
    int language = 0; // the device's display language
};

struct StatusResult {
    std::optional<QString> eepromName; // the name, when the EEPROM was read
    bool settingsRead = false;         // a valid settings reply came
    KVR7TConvInfoSettings settings;
};

struct ReadOutResult {
    std::size_t bytesReceived = 0;
    bool cancelled = false;
    Layout layout = Layout::None;
    cReadOut rows;   // empty unless the image was decoded
    QString rawFile; // the bytes written to a file (DumpRaw, or no rows)
};

class cKVR4xxDriver {
public:
    // The memo line when a status shows an empty battery, below 3.1 V.
    static constexpr int EmptyBatteryCentivolts = 310;
    // Fewer bytes than this are no memory worth decoding.
    static constexpr std::size_t MinimumImageBytes = 32;

    cKVR4xxDriver(cKVR4xxUsb& usb, LoggerUi& ui);

    // The EEPROM name, then the settings block (asked twice when the first
    // reply is not one) with its lines in the memo.
    StatusResult ReadStatus(const Job& job);
    // Asks first; renames the logger in its EEPROM when the name changed,
    // writes the settings and sends commands 13, 14 and 12, then reads the
    // status. nullopt when the question was answered No.
    std::optional<StatusResult> SetUp(const Job& job, SetupRequest request);
    // Reads the memory (8 MiB at most) and decodes it; a cancelled read adds
    // nothing. With job.dumpRaw the bytes go to a file first; bytes that
    // give no rows are kept in a file too.
    ReadOutResult ReadData(const Job& job);
    // The calibration table into block (as far as the reply came), and the
    // block written back; clearing sets every offset to 0 and slope to 1 in
    // block first.
    void ReadCalibration(const Job& job, Block& block);
    void WriteCalibration(const Job& job, const Block& block);
    void ClearCalibration(const Job& job, Block& block);
    void WriteServiceBlock(const Job& job, const Block& block);

private:
    void Open(const Job& job);
    bool ReadSettingsBlock(Block& block);
    void ShowStatus(const Job& job, const KVR7TConvInfoSettings& settings);
    void Rename(const Job& job, const QString& name);
    std::size_t ReadMemory(const Job& job, std::vector<std::uint8_t>& image, bool& cancelled);
    void DumpRaw(const Job& job, const std::vector<std::uint8_t>& image, ReadOutResult& result);
    void KeepUndecoded(const Job& job, const std::vector<std::uint8_t>& image,
                       ReadOutResult& result);

    cKVR4xxUsb& usb_;
    LoggerUi& ui_;
    QString renameFailure_;
};

} // namespace kvr4xx
