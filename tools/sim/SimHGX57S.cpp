/*
 * Describes the hgx57s family to the shared ASCII builder: no --configuration option,
 * configuration 8, default version 12, and each record a temperature then a humidity.
 */
#include "SimHGX57S.h"
#include "SimAscii.h"

#include "sim/hgx57s/cHGX57SSimulator.h"

namespace sim {

namespace {

constexpr int Configuration = 8;

// A temperature and a humidity.
QByteArray Layout(int) {
    return "TF";
}

} // namespace

SimFamily HGX57SFamily() {
    return AsciiSimFamily({QStringLiteral("hgx57s"), QStringLiteral("an HGX57S two-channel logger"),
                           nullptr, Configuration, "12", 12, Layout,
                           [] { return std::make_unique<cHGX57SSimulator>(); }});
}

} // namespace sim
