// The commands and words the loggers of the ASCII family share (KVR410,
// KVR420, HGX57S): ASCII commands ending in a carriage return at 4800 baud
// (19200 during a fast read-out), replies as text lines. What a family sends
// differently lives in its own protocol file.
#pragma once

#include <QByteArray>

namespace ascii {

constexpr const char* LineMode = "baud=4800 parity=N data=8 stop=1";
constexpr int SlowBaud = 4800;
constexpr int FastBaud = 19200;
// Memory counts come in blocks of 512 bytes.
constexpr int MemoryBlockBytes = 512;
// A total-memory reply of three characters counting 0 blocks means 64 KiB.
constexpr int SmallTotalReplyLength = 3;
constexpr int SmallTotalBytes = 65536;
// Replies shorter than this to the version request mean no logger.
constexpr int MinimumVersionReply = 2;

// Status requests.
inline const QByteArray Greeting = QByteArrayLiteral("E0\r");
inline const QByteArray IntervalRequest = QByteArrayLiteral("I\r");
inline const QByteArray DateRequest = QByteArrayLiteral("K\r");
inline const QByteArray TimeRequest = QByteArrayLiteral("T\r");
inline const QByteArray StartRequest = QByteArrayLiteral("G\r");
inline const QByteArray StopRequest = QByteArrayLiteral("L\r");
inline const QByteArray DisplayRequest = QByteArrayLiteral("P0\r");
inline const QByteArray BatteryRequest = QByteArrayLiteral("P5\r");
inline const QByteArray ConfigurationRequest = QByteArrayLiteral("P7\r");
inline const QByteArray UsedMemoryRequest = QByteArrayLiteral("C0\r");
inline const QByteArray TotalMemoryRequest = QByteArrayLiteral("C1\r");
// Set-up and read-out.
inline const QByteArray StartStopPrefix = QByteArrayLiteral("J32,3\r");
inline const QByteArray DeleteData = QByteArrayLiteral("R0\r");
inline const QByteArray FastLine = QByteArrayLiteral("P6,2\r");
inline const QByteArray SlowLine = QByteArrayLiteral("P6,0\r");
inline const QByteArray ReadMemory = QByteArrayLiteral("R\r");
// Service.
inline const QByteArray ResetLogger = QByteArrayLiteral("P130,0\r");
inline const QByteArray TestDisplay = QByteArrayLiteral("P130,5\r");

// Words of the logger.
constexpr int DisplayHiddenBit = 4;   // display word: values not shown
constexpr int DisplayShown = 32;      // display word written: show values
constexpr int DisplayHidden = 36;     // display word written: do not show
constexpr int BatteryEmptyBit = 128;  // battery word
constexpr int ConfigurationMask = 31; // the configuration in the word
constexpr int NtcActiveBit = 1;       // configuration: T3 and T4 active
constexpr int ProbeActiveBit = 8;     // configuration: T2 and F2 active

// The sensor configuration word of the sensor switches: 20, plus 3 with the
// external NTCs T3 and T4, plus 8 with the external probe T2/F2.
constexpr int BaseConfiguration = 20;
constexpr int NtcConfiguration = 3;
constexpr int ProbeConfiguration = 8;

inline int ConfigurationWord(bool ntcActive, bool probeActive) {
    return BaseConfiguration + (ntcActive ? NtcConfiguration : 0) +
           (probeActive ? ProbeConfiguration : 0);
}

// Interval units in the order of the pages' unit lists.
enum IntervalUnit { Seconds = 0, Minutes = 1, Hours = 2 };

// "I%02ds\r" / "I%02dm\r" / "I%02dh\r" for interval list item `item`
// (values 1..60); seconds below minimumSeconds are raised to it.
QByteArray IntervalCommand(int item, int unit, int minimumSeconds);
// "K%02d.%02d.%02d\r" and "T%02d:%02d:%02d\r" of a moment (day count).
QByteArray DateCommand(double dayCount);
QByteArray TimeCommand(double dayCount);
// "Gdd.mm.yy hh:nn:00\r" / "Ldd.mm.yy hh:nn:00\r" of a start or stop time.
QByteArray StartCommand(double dayCount);
QByteArray StopCommand(double dayCount);
// "P7,%d\r" and "P0,%d\r".
QByteArray ConfigurationCommand(int word);
QByteArray DisplayCommand(bool showValues);

} // namespace ascii
