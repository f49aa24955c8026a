/*
 * Describes the kvr410 family to the shared ASCII builder: configurations 20, 23, 28 and 31
 * (default 31), default version 62, and each configuration's value kinds in sending order.
 */
#include "SimKVR410.h"
#include "SimAscii.h"

#include "sim/kvr410/cKVR410Simulator.h"

namespace sim {

namespace {

// The record layout of each sensor configuration.
QByteArray Layout(int configuration) {
    switch (configuration) {
    case 20:
        return "TFS";
    case 23:
        return "TTTFS";
    case 28:
        return "TFSTF";
    case 31:
        return "TTTFSTF";
    default:
        // An empty layout tells the builder that the family does not take this configuration, for
        // example 25.
        return QByteArray();
    }
}

} // namespace

SimFamily KVR410Family() {
    return AsciiSimFamily({QStringLiteral("kvr410"),
                           QStringLiteral("a KVR410 temperature and humidity logger"),
                           "20, 23, 28 or 31", 31,
                           "62; below 62 no start and\n"
                           "                     stop times, and the stream's header has no date",
                           62, Layout, [] { return std::make_unique<cKVR410Simulator>(); }});
}

} // namespace sim
