// Decoding a KVR4XX memory image into rows. The image uses one of three
// record layouts, found by scanning for the first position where one of
// them shows:
//   A  16-byte records: time records (0x78) and data records of four
//      channel groups (0x7B..0x7E) with six signed tenths each;
//   B  32-byte records (0x7F): a time and twelve samples of channel 0;
//   C  32-byte records (0x77): one measuring point of a climate station
//      with its floats, from which air density, specific volume and the
//      natural buoyancy summed along a point are derived.
// Multi-byte fields are big-endian; times count seconds from 2000-01-01.
// Bytes past the image read as the fill byte 0x77, so a scan that runs off
// the received bytes meets the end mark 0x77777777. Garbage is skipped by
// the scan or by resynchronising; nothing is read outside the image.
#pragma once

#include "loggers/cReadOut.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kvr4xx {

// What a read-out asks the logger for, and the receive buffer behind it:
// bytes from this far on are never looked at.
constexpr std::size_t MemoryCapacity = 0x800000;
constexpr std::size_t ImageLimit = 0x800040;
constexpr std::uint8_t FillByte = 0x77;

enum class Layout { None, A, B, C };

struct LayoutStart {
    Layout layout = Layout::None;
    std::size_t position = 0;
};

// The first position below the image size (and ImageLimit) where, in this
// order, layout A (bytes i and i+16 both 0x78..0x7E), B (byte i 0x7F and
// byte i+32 0x7F or 0x77) or C (bytes i and i+32 both 0x77) shows.
LayoutStart DetectLayout(std::span<const std::uint8_t> image);

struct DecodedMemory {
    LayoutStart found;
    cReadOut rows; // empty when no layout was found
};

// The rows of the image, numbered from 0 (the caller appends them after the
// document's rows).
DecodedMemory DecodeMemory(std::span<const std::uint8_t> image);

// The climate-station figures of one measuring point, from the dry and wet
// temperatures (°C) and the pressure (hPa), and the step of natural buoyancy
// from the previous point; `faulted` when the arithmetic overflowed,
// divided by zero or took the logarithm of a number not above zero.
struct ClimateFigures {
    double density = 0;        // ρ
    double specificVolume = 0; // v = 1 / ρ
    double channel9 = 0;       // 100.07 × p × ρ
    double step = 0;           // w
    bool faulted = false;
};
ClimateFigures ClimatePoint(double t, double tw, double p, double pprev, double vprev);

} // namespace kvr4xx
