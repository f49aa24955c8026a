/*
 * Translates QPainter calls into records on a cWmfRecorder. begin resets every cached value and
 * writes the mapping, background, alignment, text colour and fill mode records. updateState copies
 * the painter's pen, brush, font and transform, and re-applies clipping at once. Each draw call
 * converts the current Qt objects into logical pens, brushes and fonts, and creates a metafile
 * object only when that value differs from the selected one. It then records the primitive in
 * transformed, rounded coordinates. end closes the clip save and deletes the selected objects,
 * after which Bytes asks the recorder for the finished file.
 */
#include "views/cMetafilePaintEngine.h"

#include "common/Windows1252.h"
#include "views/BmpEncoder.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// The encoded BMP starts with a 14-byte file header. Only what follows it is stored, so an
// encoding no longer than this carries no pixels.
constexpr qsizetype BitmapFileHeaderBytes = 14;
constexpr std::uint16_t InitialTextColour = 0;

// Packs red into the low byte, green next and blue into bits 16–23, dropping alpha. Pure red
// (255,0,0) gives 0x000000FF.
std::uint32_t ColourRef(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return static_cast<std::uint32_t>(rgb.red()) | (static_cast<std::uint32_t>(rgb.green()) << 8) |
           (static_cast<std::uint32_t>(rgb.blue()) << 16);
}

// Styles without a case here, such as a custom dash pattern, are recorded as solid pens.
std::uint16_t PenLineStyle(Qt::PenStyle style) {
    switch (style) {
    case Qt::NoPen:
        return cWmfRecorder::PenNull;
    case Qt::DashLine:
        return cWmfRecorder::PenDash;
    case Qt::DotLine:
        return cWmfRecorder::PenDot;
    case Qt::DashDotLine:
        return cWmfRecorder::PenDashDot;
    case Qt::DashDotDotLine:
        return cWmfRecorder::PenDashDotDot;
    default:
        return cWmfRecorder::PenSolid;
    }
}

// Round caps and round joins add no flag, so a round-capped, round-joined pen yields 0.
std::uint16_t PenCapAndJoin(const QPen& pen) {
    std::uint16_t flags = 0;
    if (pen.capStyle() == Qt::SquareCap)
        flags |= cWmfRecorder::PenEndCapSquare;
    else if (pen.capStyle() == Qt::FlatCap)
        flags |= cWmfRecorder::PenEndCapFlat;
    if (pen.joinStyle() == Qt::BevelJoin)
        flags |= cWmfRecorder::PenJoinBevel;
    else if (pen.joinStyle() == Qt::MiterJoin || pen.joinStyle() == Qt::SvgMiterJoin)
        flags |= cWmfRecorder::PenJoinMiter;
    return flags;
}

// Hatch index of a pattern brush, or -1 for the other styles.
int HatchOf(Qt::BrushStyle style) {
    switch (style) {
    case Qt::HorPattern:
        return 0;
    case Qt::VerPattern:
        return 1;
    case Qt::FDiagPattern:
        return 2;
    case Qt::BDiagPattern:
        return 3;
    case Qt::CrossPattern:
        return 4;
    case Qt::DiagCrossPattern:
        return 5;
    // Solid, gradient and texture styles land here, so BrushFor keeps them as solid brushes.
    default:
        return -1;
    }
}

// The colour a gradient brush is reduced to: its first stop.
QColor BrushColour(const QBrush& brush) {
    // Only the first stop's colour is used. A gradient without stops falls back to brush.color().
    if (const QGradient* gradient = brush.gradient(); gradient && !gradient->stops().isEmpty())
        return gradient->stops().first().second;
    return brush.color();
}

} // namespace

// Claiming all features makes QPainter hand gradients, transforms and clips to this engine instead
// of emulating them. Gradients, for instance, arrive here and are reduced to one colour.
cMetafilePaintEngine::cMetafilePaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

bool cMetafilePaintEngine::begin(QPaintDevice* device) {
    // A fresh recorder means Bytes afterwards holds only this begin/end pair. Slots of -1 make the
    // first Use* call create each object.
    recorder_ = cWmfRecorder();
    // FontFor uses this resolution to turn point sizes into pixels; it is 96 when there is no
    // device.
    dpi_ = device ? device->logicalDpiY() : 96;
    penSlot_ = brushSlot_ = fontSlot_ = -1;
    textColour_ = InitialTextColour;
    fillMode_ = cWmfRecorder::FillAlternate;
    clipSaved_ = false;
    pen_ = QPen();
    brush_ = QBrush();
    transform_ = QTransform();
    const int width = device ? device->width() : 0;
    const int height = device ? device->height() : 0;
    recorder_.SetMapMode(cWmfRecorder::AnisotropicMapMode);
    recorder_.SetWindowOrg(0, 0);
    // The window extent equals the device size, so one metafile unit is one device pixel.
    recorder_.SetWindowExt(width, height);
    recorder_.SetBkMode(cWmfRecorder::TransparentBackground);
    // Baseline alignment matches the text origin QPainter passes to drawTextItem.
    recorder_.SetTextAlign(cWmfRecorder::TextAlignBaseline);
    // Writing the initial text colour and fill mode makes textColour_ and fillMode_ match the
    // recorded state, so UseTextColour and UseFillMode can skip unchanged values.
    recorder_.SetTextColor(textColour_);
    recorder_.SetPolyFillMode(fillMode_);
    return true;
}

bool cMetafilePaintEngine::end() {
    // The restore closes the SaveDc that ApplyClip left open.
    if (clipSaved_) {
        recorder_.RestoreDc();
        clipSaved_ = false;
    }
    // Resetting each slot to -1 makes the next Use* call create a new object instead of reusing a
    // deleted one.
    for (int* slot : {&penSlot_, &brushSlot_, &fontSlot_}) {
        recorder_.DeleteObject(*slot);
        *slot = -1;
    }
    return true;
}

// Size and resolution come from the caller rather than from begin; the recorder is not changed, so
// this can be called again.
QByteArray cMetafilePaintEngine::Bytes(int width, int height, int unitsPerInch) const {
    return recorder_.Finish(width, height, unitsPerInch);
}

// Only the parts flagged dirty are copied. Pen, brush, font and transform take effect at the next
// draw call, while clip changes are recorded immediately.
void cMetafilePaintEngine::updateState(const QPaintEngineState& state) {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen)
        pen_ = state.pen();
    if (flags & DirtyBrush)
        brush_ = state.brush();
    if (flags & DirtyFont)
        font_ = state.font();
    if (flags & DirtyTransform)
        transform_ = state.transform();
    if (flags & (DirtyClipRegion | DirtyClipPath | DirtyClipEnabled))
        ApplyClip();
}

// Clipping uses the bounding rectangle of the painter's clip: the device
// context is saved once, so a new clip starts from the unclipped state.
void cMetafilePaintEngine::ApplyClip() {
    // A previous clip is undone first. Without the restore, each IntersectClipRect would narrow
    // the last one, and a larger clip could never widen it again.
    if (clipSaved_) {
        recorder_.RestoreDc();
        clipSaved_ = false;
        // The restore also brought back the objects and colours of the save, so the current ones
        // must be selected again.
        ReselectAfterRestore();
    }
    QPainter* activePainter = painter();
    if (!activePainter || !activePainter->hasClipping())
        return;
    // Only the clip's bounding rectangle is recorded, mapped through the painter's transform and
    // widened to whole units. A non-rectangular clip therefore becomes its bounding box.
    const QRect clip =
        activePainter->transform().mapRect(activePainter->clipBoundingRect()).toAlignedRect();
    recorder_.SaveDc();
    clipSaved_ = true;
    // left + width is one past QRect::right(). A clip at x 10 with width 20 records 10 to 30,
    // where right() would give 29.
    recorder_.IntersectClipRect(clip.left(), clip.top(), clip.left() + clip.width(),
                                clip.top() + clip.height());
}

// Restoring the device context also restores the objects and colours of the
// moment it was saved; select the current ones again.
void cMetafilePaintEngine::ReselectAfterRestore() {
    // Only slots that currently hold an object are selected again.
    for (int slot : {penSlot_, brushSlot_, fontSlot_})
        if (slot >= 0)
            recorder_.SelectObject(slot);
    recorder_.SetTextColor(textColour_);
    recorder_.SetPolyFillMode(fillMode_);
}

double cMetafilePaintEngine::Scale() const {
    // Square root of the absolute determinant gives a mean linear scale. Scaling x by 2 and y by 8
    // gives sqrt(16) = 4, and a pure rotation gives 1.
    return std::sqrt(std::abs(transform_.determinant()));
}

bool cMetafilePaintEngine::AxisAligned() const {
    // True for identity, translation and scaling. Rotation or shear sends rectangles and ellipses
    // through polygon or path output instead.
    return transform_.type() <= QTransform::TxScale;
}

QPoint cMetafilePaintEngine::Map(const QPointF& point) const {
    const QPointF mapped = transform_.map(point);
    // lround sends halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    return QPoint(static_cast<int>(std::lround(mapped.x())),
                  static_cast<int>(std::lround(mapped.y())));
}

// The points are already in device coordinates; they are only rounded here, and a point equal to
// the one before is dropped. (0.2,0),(0.4,0),(5,0) becomes (0,0),(5,0).
std::vector<QPoint> cMetafilePaintEngine::MapAll(const QPolygonF& polygon) const {
    std::vector<QPoint> points;
    points.reserve(static_cast<std::size_t>(polygon.size()));
    for (const QPointF& point : polygon) {
        const QPoint mapped(static_cast<int>(std::lround(point.x())),
                            static_cast<int>(std::lround(point.y())));
        if (points.empty() || points.back() != mapped)
            points.push_back(mapped);
    }
    return points;
}

cMetafilePaintEngine::LogicalPen cMetafilePaintEngine::PenFor(const QPen& pen) const {
    LogicalPen logical;
    logical.style = PenLineStyle(pen.style());
    // Cap and join flags are added only to visible pen styles.
    if (logical.style != cWmfRecorder::PenNull)
        logical.style |= PenCapAndJoin(pen);
    // Cosmetic pens keep their width under any transform, while others scale with it: width 2
    // under scale 3 becomes 6.
    const double width = pen.isCosmetic() ? pen.widthF() : pen.widthF() * Scale();
    // Widths of zero, or that round below 1, become 1.
    logical.width = std::max(1, static_cast<int>(std::lround(width)));
    logical.colour = ColourRef(pen.color());
    return logical;
}

cMetafilePaintEngine::LogicalBrush cMetafilePaintEngine::BrushFor(const QBrush& brush) const {
    LogicalBrush logical;
    // A null brush needs only its style; its colour and hatch stay at their defaults.
    if (brush.style() == Qt::NoBrush) {
        logical.style = cWmfRecorder::BrushNull;
        return logical;
    }
    logical.colour = ColourRef(BrushColour(brush));
    // Pattern styles become hatched brushes. Every other style keeps the default solid style with
    // the reduced colour.
    if (const int hatch = HatchOf(brush.style()); hatch >= 0) {
        logical.style = cWmfRecorder::BrushHatched;
        logical.hatch = static_cast<std::uint16_t>(hatch);
    }
    return logical;
}

WmfFont cMetafilePaintEngine::FontFor(const QFont& font) const {
    WmfFont logical;
    // Point sizes convert through dpi_, so 12 pt at 96 dpi gives 16 pixels before the transform's
    // scale is applied.
    double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi_ / 72.0;
    pixels *= Scale();
    // The height is negated and kept at least 1 in magnitude, so a 0.3-pixel font records -1.
    logical.height = static_cast<std::int16_t>(-std::max(1L, std::lround(pixels)));
    // Painter rotation is clockwise on screen; escapement counts anticlockwise.
    const double degrees = std::atan2(transform_.m12(), transform_.m11()) * 180.0 / M_PI;
    long tenths = std::lround(-degrees * 10.0) % 3600;
    if (tenths < 0)
        tenths += 3600;
    logical.escapement = static_cast<std::int16_t>(tenths);
    logical.weight = static_cast<std::int16_t>(font.weight());
    logical.italic = font.italic();
    logical.underline = font.underline();
    logical.strikeOut = font.strikeOut();
    logical.faceName = font.family();
    return logical;
}

void cMetafilePaintEngine::UsePen(const LogicalPen& pen) {
    // An equal converted pen reuses the selected object. The slot check forces creation after
    // begin or end.
    if (penSlot_ >= 0 && pen == selectedPen_)
        return;
    // The new pen is selected before the old one is deleted, so the object being deleted is never
    // the one in use.
    const int slot = recorder_.CreatePen(pen.style, pen.width, pen.colour);
    recorder_.SelectObject(slot);
    recorder_.DeleteObject(penSlot_);
    penSlot_ = slot;
    selectedPen_ = pen;
}

void cMetafilePaintEngine::UseBrush(const LogicalBrush& brush) {
    if (brushSlot_ >= 0 && brush == selectedBrush_)
        return;
    // Same replace-then-delete order as UsePen.
    const int slot = recorder_.CreateBrush(brush.style, brush.colour, brush.hatch);
    recorder_.SelectObject(slot);
    recorder_.DeleteObject(brushSlot_);
    brushSlot_ = slot;
    selectedBrush_ = brush;
}

void cMetafilePaintEngine::UseFont(const WmfFont& font) {
    if (fontSlot_ >= 0 && font == selectedFont_)
        return;
    // Same replace-then-delete order as UsePen.
    const int slot = recorder_.CreateFont(font);
    recorder_.SelectObject(slot);
    recorder_.DeleteObject(fontSlot_);
    fontSlot_ = slot;
    selectedFont_ = font;
}

void cMetafilePaintEngine::UseTextColour(std::uint32_t colour) {
    // Repeated colours write no record.
    if (colour == textColour_)
        return;
    recorder_.SetTextColor(colour);
    textColour_ = colour;
}

void cMetafilePaintEngine::UseFillMode(std::uint16_t mode) {
    // Repeated modes write no record.
    if (mode == fillMode_)
        return;
    recorder_.SetPolyFillMode(mode);
    fillMode_ = mode;
}

void cMetafilePaintEngine::drawLines(const QLineF* lines, int lineCount) {
    // Lines have no fill, so nothing is drawn without a pen.
    if (pen_.style() == Qt::NoPen)
        return;
    UsePen(PenFor(pen_));
    for (int i = 0; i < lineCount; ++i) {
        const QPoint from = Map(lines[i].p1());
        const QPoint to = Map(lines[i].p2());
        // Each line is recorded as a move to its start followed by a line to its end.
        recorder_.MoveTo(from.x(), from.y());
        recorder_.LineTo(to.x(), to.y());
    }
}

void cMetafilePaintEngine::drawRects(const QRectF* rects, int rectCount) {
    // Rotated or sheared rectangles become four-point polygons.
    if (!AxisAligned()) {
        for (int i = 0; i < rectCount; ++i)
            drawPolygon(QPolygonF(rects[i]).constData(), 4, OddEvenMode);
        return;
    }
    UsePen(PenFor(pen_));
    UseBrush(BrushFor(brush_));
    for (int i = 0; i < rectCount; ++i) {
        // normalized turns rectangles with negative width or height into ones whose left is less
        // than right.
        const QRectF mapped = transform_.mapRect(rects[i]).normalized();
        // The metafile rectangle leaves out its right and bottom edge (one
        // more without a pen); one unit more keeps the painter's extent.
        const int left = static_cast<int>(std::lround(mapped.left()));
        const int top = static_cast<int>(std::lround(mapped.top()));
        // A rectangle at x 0 with width 10 has right() 10 and is recorded to 11.
        const int right = static_cast<int>(std::lround(mapped.right())) + 1;
        const int bottom = static_cast<int>(std::lround(mapped.bottom())) + 1;
        recorder_.Rectangle(left, top, right, bottom);
    }
}

void cMetafilePaintEngine::drawEllipse(const QRectF& rect) {
    // Rotated or sheared ellipses go through a path, which is flattened into polygons.
    if (!AxisAligned()) {
        QPainterPath path;
        path.addEllipse(rect);
        drawPath(path);
        return;
    }
    UsePen(PenFor(pen_));
    UseBrush(BrushFor(brush_));
    // The rounded box is recorded to left + width, one past QRect::right().
    const QRect mapped = transform_.mapRect(rect).normalized().toRect();
    recorder_.Ellipse(mapped.left(), mapped.top(), mapped.left() + mapped.width(),
                      mapped.top() + mapped.height());
}

void cMetafilePaintEngine::FillPolygons(const QList<QPolygonF>& polygons, Qt::FillRule rule) {
    // The fill uses a null pen; drawPath then strokes the outline separately with the real pen.
    UsePen(PenFor(QPen(Qt::NoPen)));
    UseBrush(BrushFor(brush_));
    // WindingFill selects winding filling; the odd-even rule selects alternate.
    UseFillMode(rule == Qt::WindingFill ? cWmfRecorder::FillWinding : cWmfRecorder::FillAlternate);
    for (const QPolygonF& polygon : polygons)
        recorder_.Polygon(MapAll(polygon));
}

void cMetafilePaintEngine::drawPath(const QPainterPath& path) {
    // toFillPolygons with transform_ already yields device coordinates, so MapAll only rounds
    // them.
    if (brush_.style() != Qt::NoBrush)
        FillPolygons(path.toFillPolygons(transform_), path.fillRule());
    if (pen_.style() == Qt::NoPen)
        return;
    UsePen(PenFor(pen_));
    // Each subpath is stroked as a polyline, so subpaths that end where they start appear closed.
    for (const QPolygonF& polygon : path.toSubpathPolygons(transform_))
        recorder_.Polyline(MapAll(polygon));
}

void cMetafilePaintEngine::drawPoints(const QPointF* points, int pointCount) {
    if (pen_.style() == Qt::NoPen)
        return;
    // Each point is one pixel in the pen colour; pen width and transform scale are ignored.
    const std::uint32_t colour = ColourRef(pen_.color());
    for (int i = 0; i < pointCount; ++i) {
        const QPoint mapped = Map(points[i]);
        recorder_.SetPixel(mapped.x(), mapped.y(), colour);
    }
}

void cMetafilePaintEngine::drawPolygon(const QPointF* points, int pointCount,
                                       PolygonDrawMode mode) {
    QPolygonF polygon;
    polygon.reserve(pointCount);
    for (int i = 0; i < pointCount; ++i)
        polygon.append(transform_.map(points[i]));
    const std::vector<QPoint> mapped = MapAll(polygon);
    // PolylineMode is an open outline, so there is no fill and nothing is drawn without a pen.
    if (mode == PolylineMode) {
        if (pen_.style() == Qt::NoPen)
            return;
        UsePen(PenFor(pen_));
        recorder_.Polyline(mapped);
        return;
    }
    // Every other mode fills with the brush and outlines with the pen. Only WindingMode selects
    // winding filling.
    UsePen(PenFor(pen_));
    UseBrush(BrushFor(brush_));
    UseFillMode(mode == WindingMode ? cWmfRecorder::FillWinding : cWmfRecorder::FillAlternate);
    recorder_.Polygon(mapped);
}

void cMetafilePaintEngine::drawTextItem(const QPointF& position, const QTextItem& textItem) {
    // Text is recorded as Windows-1252 bytes; when the conversion yields nothing, no record is
    // written.
    const QByteArray text = ToWindows1252(textItem.text());
    if (text.isEmpty())
        return;
    UseFont(FontFor(textItem.font()));
    // Text uses the pen colour, as QPainter does.
    UseTextColour(ColourRef(pen_.color()));
    const QPoint origin = Map(position);
    recorder_.TextOut(origin.x(), origin.y(), text);
}

void cMetafilePaintEngine::drawImage(const QRectF& target, const QImage& image,
                                     const QRectF& source, Qt::ImageConversionFlags) {
    // The source area is cut out first, widened to whole pixels.
    const QImage part = image.copy(source.toAlignedRect());
    const QByteArray bitmap = EncodeBmp24(part);
    // An encoding of only a header, or less, writes no record.
    if (bitmap.size() <= BitmapFileHeaderBytes)
        return;
    const QRect mapped = transform_.mapRect(target).toAlignedRect();
    // The destination is in device units and the source covers the whole cut-out, so the bitmap is
    // stretched to fit.
    recorder_.StretchDib(mapped.x(), mapped.y(), mapped.width(), mapped.height(), part.width(),
                         part.height(), bitmap.mid(BitmapFileHeaderBytes));
}

void cMetafilePaintEngine::drawPixmap(const QRectF& target, const QPixmap& pixmap,
                                      const QRectF& source) {
    // Pixmaps are converted to images and share drawImage's path.
    drawImage(target, pixmap.toImage(), source);
}

// Tiles are not repeated: the pixmap is stretched over the target.
void cMetafilePaintEngine::drawTiledPixmap(const QRectF& target, const QPixmap& pixmap,
                                           const QPointF&) {
    drawImage(target, pixmap.toImage(), QRectF(pixmap.rect()));
}
