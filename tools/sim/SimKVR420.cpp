#include "SimKVR420.h"
#include "SimAscii.h"

#include "sim/kvr420/cKVR420Simulator.h"

namespace sim {

namespace {

// Five values whatever the configuration; the fifth never 0, so that the
// gap filling of a read-out leaves the rows as they are.
QByteArray Layout(int configuration) {
    return configuration >= 20 && configuration <= 31 ? QByteArray("TTTFT") : QByteArray();
}

} // namespace

SimFamily KVR420Family() {
    return AsciiSimFamily({QStringLiteral("kvr420"), QStringLiteral("a KVR420 five-channel logger"),
                           "20 to 31", 27, "30", 30, Layout,
                           [] { return std::make_unique<cKVR420Simulator>(); }});
}

} // namespace sim
