// Editing the VX calibration (the CAL block of 64 records, one per
// channel) as the calibration tab does, and its templates: ".vxc" files that
// hold the whole block, exactly 32768 bytes, exchanged between
// installations.
#pragma once

#include "transport/VxBlocks.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace vx {

// One record copied with "Copy cal." and put back with "Paste cal.".
using CalRecordCopy = std::array<std::uint8_t, CalRecordSize>;

// The "<-" buttons: tags 0..5 are points 1..6 of set-up 1, 10..15 those of
// set-up 2.
constexpr int SecondSetupTag = 10;

// Copies reading `channel` (0-based) of a CURRENT block into the actual
// value of the tagged point of the record and, for channels 0..5, the first
// cold junction (6..11: the second) into its cold-junction value. Channels
// from 12 on get only the actual value. False for an unknown tag.
bool CopyReadingToPoint(std::uint8_t* record, int tag, const std::uint8_t* current, int channel);

// The active set-up boxes are exclusive: ticking one box makes its set-up
// active, unticking it the other one.
void SetActiveBox(std::uint8_t* record, int setup, bool ticked);

// A template's bytes: exactly CalSize bytes, else nullopt (and nothing
// changes).
std::optional<QByteArray> ReadCalTemplate(const QString& path);
// Writes the block as a template; the previous file survives a failure.
bool WriteCalTemplate(const QString& path, const std::uint8_t* cal);

} // namespace vx
