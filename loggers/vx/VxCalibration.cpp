/*
 * Edits the calibration block in memory and moves it to and from template files.
 * CopyReadingToPoint splits a button tag into a set-up and a point, then writes the channel's live
 * reading and, for measuring channels, the matching cold-junction reading into the record.
 * Templates are accepted only when the file is exactly CalSize bytes, and they are written through
 * ReplaceFileContents.
 */
#include "loggers/vx/VxCalibration.h"

#include "common/ReplaceFile.h"

#include <QFile>

namespace vx {

namespace {

// Dividing the channel by this picks the cold junction: channel 7 gives 7 / 6 = 1, so
// FirstColdJunction + 1 is used.
constexpr int ColdJunctionGroup = 6; // channels 0..5 use CJC1, 6..11 CJC2
// The number of doubles in a CURRENT block, which bounds the channel argument.
constexpr int ReadingsInBlock = int(CurrentSize / sizeof(double));

} // namespace

bool CopyReadingToPoint(std::uint8_t* record, int tag, const std::uint8_t* current, int channel) {
    // For tag 13 the set-up is 1 and the point is 3. For tag 4 the set-up is 0 and the point is 4.
    const int setup = tag >= SecondSetupTag ? 1 : 0;
    const int point = tag - setup * SecondSetupTag;
    if (point < 0 || point >= PointsUsed || channel < 0 || channel >= ReadingsInBlock)
        return false;
    SetPointValue(record, setup, point, PointField::Actual, Reading(current, channel));
    if (channel < MeasuringChannels) {
        const int coldJunction = FirstColdJunction + channel / ColdJunctionGroup;
        SetPointValue(record, setup, point, PointField::ColdJunction,
                      Reading(current, coldJunction));
    }
    return true;
}

void SetActiveBox(std::uint8_t* record, int setup, bool ticked) {
    // Unticking set-up 0 makes set-up 1 active, and the reverse.
    SetActiveSetup(record, ticked ? setup : 1 - setup);
}

std::optional<QByteArray> ReadCalTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != qint64(CalSize))
        return std::nullopt;
    // Reading one byte more than CalSize catches a file that grew after the size check.
    const QByteArray bytes = file.read(qint64(CalSize) + 1);
    if (bytes.size() != qsizetype(CalSize))
        return std::nullopt;
    return bytes;
}

bool WriteCalTemplate(const QString& path, const std::uint8_t* cal) {
    return ReplaceFileContents(path,
                               QByteArray(reinterpret_cast<const char*>(cal), qsizetype(CalSize)));
}

} // namespace vx
