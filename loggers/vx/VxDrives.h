// The VX loggers among the drives: a drive labelled "VXRT7X" or "VXRT7M"
// is one, listed as "VXRT7X (/media/…/VXRT7X)". A folder standing in for a
// drive (--drive) counts as a VXRT7M when it is named so, else as a VXRT7X.
#pragma once

#include "transport/cDriveScanner.h"

#include <QString>

#include <optional>
#include <vector>

namespace vx {

enum class Variant { VXRT7X, VXRT7M };

struct VxDrive {
    QString display; // "VXRT7X (/media/user/VXRT7X)"
    QString root;
    Variant variant = Variant::VXRT7X;
};

// In the order of the drives.
std::vector<VxDrive> VxDrives(const std::vector<DriveEntry>& drives);

QString VariantName(Variant variant);

} // namespace vx
