/*
 * Records painting into metafile bytes through a paint engine this device owns, at a fixed 96
 * units per inch. Qt reads the device's size and resolution through metric. Bytes and Save ask the
 * engine to finish the file using the clamped width and height.
 */
#include "views/cMetafile.h"

#include "views/ExportFiles.h"
#include "views/cMetafilePaintEngine.h"

#include <algorithm>

namespace {
constexpr double MillimetresPerInch = 25.4;
constexpr int MaxExtent = 32767; // metafile coordinates are 16 bits
} // namespace

// Each size is clamped to 0…32767, so -5 becomes 0 and 40000 becomes 32767.
cMetafile::cMetafile(int width, int height)
    : width_(std::clamp(width, 0, MaxExtent)), height_(std::clamp(height, 0, MaxExtent)),
      engine_(std::make_unique<cMetafilePaintEngine>()) {}

cMetafile::~cMetafile() = default;

QPaintEngine* cMetafile::paintEngine() const {
    return engine_.get();
}

QByteArray cMetafile::Bytes() const {
    return engine_->Bytes(width_, height_, UnitsPerInch);
}

bool cMetafile::Save(const QString& fileName) const {
    return ReplaceFileContents(fileName, Bytes());
}

int cMetafile::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return width_;
    case PdmHeight:
        return height_;
    case PdmWidthMM:
        // Millimetres follow from 96 units per inch. A width of 960 gives 960 × 25.4 / 96 = 254
        // mm, truncated toward zero.
        return static_cast<int>(width_ * MillimetresPerInch / UnitsPerInch);
    case PdmHeightMM:
        return static_cast<int>(height_ * MillimetresPerInch / UnitsPerInch);
    case PdmNumColors:
        return 1 << 24;
    case PdmDepth:
        return 24;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return UnitsPerInch;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}
