// Reading the data file named on the command line while the program starts.
// Starting the window system and building the main window take about as long
// as reading a recording of a million rows, so main() starts the reading on a
// thread of its own at once and the document's Open of that same file takes
// what was read instead of reading it again.
#pragma once

#include "common/base/cDatas.h"
#include "document/FileHeader.h"
#include "document/ZlvIO.h"
#include "document/cFileError.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace filepreload {

// A data file as Open reads it: the header, the records and how they ended;
// `version` 0 when the file could not be opened or read as a data file
// (`refusal` says why).
struct LoadedFile {
    int version = 0;
    FileHeader header;
    std::int32_t declaredRows = 0;
    std::int32_t rows = 0;
    cDatas datas;
    zlv::RecordTally tally;
    cFileError refusal;
    // Every channel's range (cDatas::ChannelRange), taken on the same thread.
    std::array<double, cDatas::ChannelCount> channelMin{};
    std::array<double, cDatas::ChannelCount> channelMax{};
};

// Starts reading `path` on a thread of its own, unless a reading waits to be
// taken. Called by the main thread before the application object is made.
void Start(const QString& path);
// What was read for exactly this path, once it is complete; nullptr when no
// reading of this path was started or it was taken already.
std::unique_ptr<LoadedFile> Take(const QString& path);
// Waits for a reading nobody took and drops it.
void Discard();

} // namespace filepreload
