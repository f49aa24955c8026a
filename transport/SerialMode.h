// Line settings of a serial link, read from the mode strings of the logger
// pages ("baud=4800 parity=N data=8 stop=1").
#pragma once

#include <QString>

#include <optional>

struct SerialMode {
    int baud = 4800;
    char parity = 'N'; // 'N', 'E' or 'O'
    int dataBits = 8;
    int stopBits = 1;

    // Parses "baud=R parity=P data=D stop=S" (fields in any order, each
    // optional, case-insensitive keys); fields not given keep the defaults
    // of `base`. nullopt for anything else.
    static std::optional<SerialMode> Parse(const QString& text, const SerialMode& base);
    static std::optional<SerialMode> Parse(const QString& text);
};
