/*
 * Configures the shared ASCII family for the KVR410: four channel-offset blocks, set-up with
 * interval, display, sensor switches and start/stop, and decoding with date, configuration,
 * interval, header date and offset.
 */
#include "DeviceFamilyKVR410.h"

#include "loggers/kvr410/cKVR410Driver.h"

namespace cli {

namespace {

constexpr int KVR410LoggerType = 0;
// The page's channel-offset list: "1 - 7" ... "22 - 28".
constexpr int OffsetItems = 4;

} // namespace

cKVR410Family::cKVR410Family()
    : cAsciiDeviceFamily({"kvr410",
                          KVR410LoggerType,
                          OffsetItems,
                          kvr410::Family,
                          {"--interval", "--display", "--t3t4", "--t2f2", "--start", "--stop"},
                          {"--date", "--config", "--interval", "--start-stop", "--offset"}}) {}

} // namespace cli
