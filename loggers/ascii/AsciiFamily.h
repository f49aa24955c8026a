// One logger of the ASCII family (KVR410, KVR420, HGX57S) as a table: the
// same operations run for all of them, and a family's table says which
// requests its status read sends and with what delays, what its set-up
// writes, how its read-out asks and decodes. Also the inputs and results of
// those operations, shared by the pages, the command-line tool and the tests.
#pragma once

#include "loggers/ascii/AsciiRecording.h"
#include "loggers/cReadOut.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace ascii {

// The set-up controls of a page: what a set-up sends and what a status read
// shows. Start and stop are the pickers' date plus time (day counts).
struct LoggerSetup {
    int intervalItem = 9; // list item 0..59 stands for 1..60; outside: none
    int unitItem = 1;     // 0 seconds, 1 minutes, 2 hours; -1 none
    bool displayValues = true;
    bool ntcActive = false;   // T3 and T4
    bool probeActive = false; // T2 and F2
    bool startStopVisible = false;
    double start = 0;
    double stop = 0;
};

// What an operation reads from the page when it starts.
struct Job {
    QString port;
    int language = 0;
    bool highDataRate = true; // read out at 19200 baud
    int offsetIndex = 0;      // channel block
    double now = 0;           // the computer's clock (day count)
    QString rawFolder;        // where a stream that gave no rows is kept
};

struct ReadOutResult {
    bool loggerAnswered = false;
    bool cancelled = false;
    std::size_t bytesReceived = 0;
    cReadOut rows; // empty unless the stream was decoded
    bool deleteConfirmed = false;
    QString rawFile; // the kept stream, when it gave no rows
};

// The requests of a status read; each reply goes to the memo or the setup.
enum class StatusStep {
    Greeting,      // "E0": the reply as the first memo line
    Version,       // the family's version request: "Version " + reply
    Interval,      // "I": interval item and unit
    StartStop,     // "G" and "L" (only while start and stop are shown)
    Date,          // "K": "Datum " + reply
    Time,          // "T": "Zeit " + reply
    Display,       // "P0": the display switch
    Battery,       // "P5": "Batterie normal" or "leer"
    Configuration, // "P7": the sensor switches
    UsedMemory,    // "C0": "Belegter Speicher " + bytes
    TotalMemory,   // "C1": "Speicher insgesamt " + bytes
};

struct TimedStep {
    StatusStep step;
    std::uint32_t delayMs;
};

// The delays of the read-out's requests before the stream.
struct ReadOutDelays {
    std::uint32_t versionMs;
    std::uint32_t intervalMs;
    std::uint32_t dateMs;
};

// A family's table; the defaults are those most of the family share, so a
// family names only what it does differently.
struct FamilyTable {
    const char* name = "";                   // "KVR410": names the kept .raw files
    std::string_view versionRequest = "P\r"; // the bytes of the version request
    // Loggers from this firmware version on keep start and stop times; 0 for
    // a family without them.
    int startStopVersion = 0;
    // The memo turns black when an operation starts and ends normally, red
    // when the port cannot be opened or the logger does not answer.
    bool memoColours = false;
    std::span<const TimedStep> status;

    // Set-up: the version request (with its own status text) before the
    // question; the configuration word written (-1: from the sensor
    // switches); whether the display word is written; the shortest interval.
    bool versionBeforeSetUp = false;
    int configurationWord = -1;
    bool writesDisplay = true;
    int minimumIntervalSeconds = 1;

    ReadOutDelays readOut{0, 0, 0};
    bool readsConfiguration = true; // "P7" before the stream
    std::uint32_t deleteDelayMs = 0;
    int channelsPerBlock = 0; // the channel offset's block size; 0: none
    const StreamLayout* stream = nullptr;
};

} // namespace ascii
