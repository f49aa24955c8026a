// The KVR4XX page's texts in German, English and Polish: language 0 is
// German, 2 Polish and any other value English. Captions and run-time
// messages alike; a few later messages exist in German and English only
// (Polish users see the English one).
#pragma once

#include <QString>

namespace kvr4xx {

struct Text3 {
    const char* german;
    const char* english;
    const char* polish; // nullptr: the English text
    QString In(int language) const;
};

namespace texts {

// Captions.
extern const Text3 DeviceLabel, ReadDataButton, ReadStatusButton, IntervalLabel, NameLabel,
    StartStopGroup, UseStartStop, EndLabel, SetStartButton, ShowBuoyancy, CalibrationSheet,
    OffsetHeader, SlopeHeader, RowT1, RowRf1, RowT2, RowRf2, RowAirPressure, RowWindSpeed,
    ReadCalibrationButton, WriteCalibrationButton, ClearCalibrationButton, InvalidNumber;

// Status bar and memo.
extern const Text3 ReadingStarted, NoDataReceived, DataReceived, RawSaved, RawNotSaved,
    PossiblyNotConnected, SetUpTitle, SetUpQuestion, Programmed, VersionLine, TimeLine, MemoryLine,
    MemoryFreeLine, BatteryLine, BatteryEmpty, RenameFailed, ReadOutCancelled, NoReadings,
    ReceivedKept;

} // namespace texts
} // namespace kvr4xx
