// Memory images of made-up recordings in the three KVR4XX record layouts,
// for the simulated loggers and the benchmarks: the same image every run.
// Times count seconds from 2000-01-01; each image ends with its end mark
// (layout A with a record the walk ignores).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace kvr4xxsim {

// Layout A: a time record, then data records of channel group 0 (six
// readings in tenths), a new time record every hundred of them; `records`
// records in all.
QByteArray LayoutA(std::size_t records, std::uint32_t start, int intervalSeconds);
// Layout B: `records` records of twelve samples each (hundredths, negated
// as the logger stores them), then the end mark.
QByteArray LayoutB(std::size_t records, std::uint32_t start, int intervalSeconds);
// Layout C: `records` measuring-point records of a climate station, a new
// point every `perPoint` records, then the end mark.
QByteArray LayoutC(std::size_t records, std::size_t perPoint, std::uint32_t start,
                   int intervalSeconds);

// Seconds since 2000-01-01 of a day count.
std::uint32_t LoggerSeconds(double dayCount);

} // namespace kvr4xxsim
