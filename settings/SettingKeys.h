// One row per defaults.ini key: where it lives, its field, its default and
// range rule, the value of the fallback list and whether it is written back.
// Reading, write-back and the settings listing all walk this one table, so a
// new key (a logger family's switch, say) is one field and one row.
#pragma once

#include "settings/cAppSettings.h"

#include <QString>

#include <climits>
#include <optional>
#include <span>
#include <variant>

namespace settingkeys {

// An integer with its range rule: a value outside [minimum, maximum] reads as
// outOfRange.
struct Integer {
    int cAppSettings::*field;
    int defaultValue;
    int minimum = INT_MIN;
    int maximum = INT_MAX;
    int outOfRange = 0;
    std::optional<int> fallback = std::nullopt;
};

struct Boolean {
    bool cAppSettings::*field;
    bool defaultValue;
    std::optional<bool> fallback = std::nullopt;
};

// A text; usable() (when given) is its range rule: an unusable value reads as
// the default.
struct Text {
    QString cAppSettings::*field;
    const char* defaultValue;
    std::optional<const char*> fallback = std::nullopt;
    bool (*usable)(const QString&) = nullptr;
};

// Keys <prefix>1 .. <prefix>64 of one section filling an array of 64 texts;
// the defaults are <defaultPrefix>1 .. (empty prefix: empty texts). Only the
// first *writtenCount of them are written back.
struct TextList {
    std::array<QString, cAppSettings::ChannelCount> cAppSettings::*field;
    const char* defaultPrefix;
    int cAppSettings::*writtenCount;
};

enum class Written { Yes, No };
// Where a key is read: the working file, or (AppName) the master file.
enum class ReadFrom { WorkingFile, MasterFile };

struct Key {
    const char* section;
    const char* name; // the key, or the key prefix of a TextList
    std::variant<Integer, Boolean, Text, TextList> value;
    Written written = Written::Yes;
    ReadFrom readFrom = ReadFrom::WorkingFile;
};

// Every key, written ones in write-back order.
std::span<const Key> Table();

// The key name of entry index (0-based) of a text list.
QString ListKey(const Key& key, int index);

} // namespace settingkeys
