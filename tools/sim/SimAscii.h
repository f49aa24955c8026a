// The simulated loggers of the ASCII family (revode-sim kvr410, kvr420,
// hgx57s): a recording made from the options (or a stream given byte for
// byte) and the faults asked for; what differs by family is a few facts.
#pragma once

#include "SimFamily.h"

#include <functional>
#include <memory>

class cKVR410Simulator;

namespace sim {

struct AsciiSimFacts {
    QString name;    // "kvr410"
    QString summary; // one line for the overview
    // The --configuration values as the help names them ("20, 23, 28 or
    // 31"); nullptr for a family without the option.
    const char* configurations;
    int defaultConfiguration;
    const char* versionHelp; // the default version and what it means
    int defaultVersion;
    // The kinds of a record's values in the order the logger sends them
    // ('T' temperature, 'F' humidity, 'S' state) for a configuration; empty
    // for a configuration the family does not take.
    QByteArray (*layout)(int configuration);
    std::function<std::unique_ptr<cKVR410Simulator>()> make;
};

SimFamily AsciiSimFamily(const AsciiSimFacts& facts);

} // namespace sim
