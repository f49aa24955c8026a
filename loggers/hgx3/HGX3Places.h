// Where the HGX3 logger's card keeps its recordings: the folder WDA01 in the
// root of a drive, or the highest of WDA02 ... WDA09 that exists beside it.
// A drive without WDA01 offers no place, even when a higher-numbered folder
// exists there.
#pragma once

#include "transport/cDriveScanner.h"

#include <QStringList>

#include <vector>

namespace hgx3 {

// The place of one drive root ("/media/card/WDA03/"), or empty.
QString PlaceOf(const QString& root);
// The places of the drives, in the drives' order.
QStringList Places(const std::vector<DriveEntry>& drives);

} // namespace hgx3
