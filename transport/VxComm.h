// The VX logger's command interface: six files in the root folder of the
// drive it appears as. Writing a command block into CONTROL makes it act;
// CURRENT holds its live readings, CAL the calibration of its 64 channels,
// SETTINGS its set-up, TRIGGER a trigger block and DATA the recording.
// VxComm keeps one 512-byte aligned buffer per file (the files are read and
// written past the system's cache, see cUncachedFile) and the error number
// of the last access that failed.
//
// Every operation takes the logger's root folder and appends the file name.
// Reads return the buffer, or nullptr when the folder is empty, the file
// cannot be opened or a read call failed (LastError() then holds errno);
// writes return true only when the whole block was written.
#pragma once

#include "transport/VxBlocks.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class VxComm {
public:
    // DATA is looked at in pieces of this size, with progress after each;
    // it is fetched in requests of up to MaxDataRequest.
    static constexpr std::size_t DataPiece = 32768;
    static constexpr std::size_t MaxDataRequest = 4194304;
    static constexpr std::size_t Alignment = 512;

    // The cal buffer starts as the empty calibration.
    VxComm();
    VxComm(const VxComm&) = delete;
    VxComm& operator=(const VxComm&) = delete;

    std::uint8_t* Control() { return control_.get(); }
    std::uint8_t* Current() { return current_.get(); }
    std::uint8_t* Cal() { return cal_.get(); }
    std::uint8_t* Settings() { return settings_.get(); }
    std::uint8_t* Trigger() { return trigger_.get(); }
    std::uint8_t* Data() { return data_.get(); }

    const std::uint8_t* ReadControl(const QString& root);
    const std::uint8_t* ReadCurrent(const QString& root);
    const std::uint8_t* ReadTrigger(const QString& root);
    const std::uint8_t* ReadSettings(const QString& root);
    // Sets the target (the cal buffer when none is given; any CalSize bytes)
    // to the empty calibration, then reads CAL into it. A missing file leaves
    // the empty calibration.
    const std::uint8_t* ReadCal(const QString& root, std::uint8_t* target = nullptr);

    // Called after every DATA piece with the bytes reached (whole records)
    // and the size asked for; false stops reading.
    using DataProgress = std::function<bool(std::size_t reached, std::size_t size)>;
    // Fills the data buffer with 0xFF and reads DATA into it piece by piece
    // until a piece in which a record begins with the byte 0xFF, or 8 MiB.
    // A piece that cannot be read stays 0xFF (LastError() says why), so the
    // recording ends there. The bytes reached, or nullopt when the file
    // cannot be opened or progress asked to stop.
    std::optional<std::size_t> ReadData(const QString& root, const DataProgress& progress);

    bool WriteControl(const QString& root);
    bool WriteCal(const QString& root);
    bool WriteSettings(const QString& root);

    // errno of the last access that failed; 0 after a write whose file
    // opened and that did not fail, and at the start of every read.
    std::int32_t LastError() const { return lastError_; }

    // The path of a file of the logger.
    static QString FilePath(const QString& root, const char* name);

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const;
    };
    using Buffer = std::unique_ptr<std::uint8_t[], FreeDeleter>;
    static Buffer Allocate(std::size_t size);

    const std::uint8_t* ReadBlock(const QString& root, const char* name, std::uint8_t* target,
                                  std::size_t size);
    bool WriteBlock(const QString& root, const char* name, const std::uint8_t* source,
                    std::size_t size);
    static std::size_t RequestSize(std::size_t position);
    static void RefillAfter(std::uint8_t* target, std::size_t read, std::size_t size,
                            std::uint8_t fill);
    static bool EndInPiece(const std::uint8_t* data, std::size_t begin, std::size_t end);

    Buffer control_;
    Buffer current_;
    Buffer cal_;
    Buffer settings_;
    Buffer trigger_;
    Buffer data_;
    Buffer scratchCal_; // aligned stand-in for a cal target of the caller
    std::int32_t lastError_ = 0;
};

// An error number as the page shows it: eight upper-case hexadecimal digits.
QString ErrorCodeText(std::int32_t error);
