/*
 * Configures the shared ASCII family for the HGX57S: it has no channel offset, its set-up takes
 * only --interval, and decoding takes --date and --interval.
 */
#include "DeviceFamilyHGX57S.h"

#include "loggers/hgx57s/HGX57SFamily.h"

namespace cli {

namespace {

constexpr int HGX57SLoggerType = 3;
constexpr int NoOffset = 0;

} // namespace

cHGX57SFamily::cHGX57SFamily()
    : cAsciiDeviceFamily({"hgx57s",
                          HGX57SLoggerType,
                          NoOffset,
                          hgx57s::Family,
                          {"--interval"},
                          {"--date", "--interval"}}) {}

} // namespace cli
