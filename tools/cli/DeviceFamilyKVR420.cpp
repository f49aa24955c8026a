/*
 * Configures the shared ASCII family for the KVR420: four channel-offset blocks, set-up with
 * interval and display, and decoding with date, configuration, interval and offset.
 */
#include "DeviceFamilyKVR420.h"

#include "loggers/kvr420/KVR420Family.h"

namespace cli {

namespace {

constexpr int KVR420LoggerType = 2;
// The page's channel-offset list: "1 - 5" ... "16 - 20".
constexpr int OffsetItems = 4;

} // namespace

cKVR420Family::cKVR420Family()
    : cAsciiDeviceFamily({"kvr420",
                          KVR420LoggerType,
                          OffsetItems,
                          kvr420::Family,
                          {"--interval", "--display"},
                          {"--date", "--config", "--interval", "--offset"}}) {}

} // namespace cli
