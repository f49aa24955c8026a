/*
 * Picks the VX loggers out of a list of drives. A drive matches when its label equals one of the
 * two variant names exactly. An entry flagged standIn always matches, and it is a VXRT7M only when
 * its label equals that name in any case. Each match is listed with a display text built from the
 * variant name and the drive's root.
 */
#include "loggers/vx/VxDrives.h"

namespace vx {

namespace {

const QString LabelX = QStringLiteral("VXRT7X");
const QString LabelM = QStringLiteral("VXRT7M");

std::optional<Variant> VariantOf(const DriveEntry& drive) {
    if (drive.label == LabelX)
        return Variant::VXRT7X;
    if (drive.label == LabelM)
        return Variant::VXRT7M;
    // For a standIn entry, any label other than a case-insensitive VXRT7M becomes a VXRT7X.
    if (drive.standIn)
        return drive.label.compare(LabelM, Qt::CaseInsensitive) == 0 ? Variant::VXRT7M
                                                                     : Variant::VXRT7X;
    return std::nullopt;
}

} // namespace

QString VariantName(Variant variant) {
    return variant == Variant::VXRT7M ? LabelM : LabelX;
}

std::vector<VxDrive> VxDrives(const std::vector<DriveEntry>& drives) {
    std::vector<VxDrive> found;
    for (const DriveEntry& drive : drives) {
        // Example display text: "VXRT7M (/media/u/VXRT7M)".
        if (const std::optional<Variant> variant = VariantOf(drive))
            found.push_back(
                {VariantName(*variant) + QStringLiteral(" (") + drive.root + QLatin1Char(')'),
                 drive.root, *variant});
    }
    return found;
}

} // namespace vx
