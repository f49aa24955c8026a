// What the document, the views and the main window know of each logger
// family, by its LoggerType number: its name, the standard template a new
// window starts from and the channels whose cells show a text instead of a
// number. The drivers and pages of a family (loggers/) build on this entry.
#pragma once

#include <QString>

#include <span>

struct LoggerTypeInfo {
    int type;                     // the LoggerType value
    const char* name;             // "KVR410"
    const char* standardTemplate; // file name in the template folder
    int motionChannel = -1;       // channel showing moved/unmoved, or -1
    int blockChannel = -1;        // channel showing "Block n", or -1

    // The page's object name on the main window ("mKVR410Frame").
    QString PageName() const;
};

namespace loggertypes {

constexpr int Count = 10;

// Every family in page order (index = LoggerType).
std::span<const LoggerTypeInfo> All();
// The family of a LoggerType; the first family (0) for a value outside 0..9.
const LoggerTypeInfo& Of(int loggerType);

} // namespace loggertypes
