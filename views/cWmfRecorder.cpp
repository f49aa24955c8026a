/*
 * Builds a Windows Metafile in memory, writing every field little-endian. Each drawing call
 * appends one record to records_ through Begin and End, which also track the record count and the
 * largest record size. Pen, brush and font creators return object-table slots that callers pass to
 * SelectObject and DeleteObject, and slots_ records which of them are in use. Finish prepends the
 * placeable header and the standard header to a copy of the records and appends the end record,
 * leaving the recorder unchanged.
 */
#include "views/cWmfRecorder.h"

#include "common/base/ByteOrder.h"

#include <algorithm>

namespace {

// Record function codes of the Windows Metafile format.
enum Function : std::uint16_t {
    MetaEof = 0x0000,
    MetaSaveDc = 0x001E,
    MetaSetBkMode = 0x0102,
    MetaSetMapMode = 0x0103,
    MetaSetPolyFillMode = 0x0106,
    MetaRestoreDc = 0x0127,
    MetaSelectObject = 0x012D,
    MetaSetTextAlign = 0x012E,
    MetaDeleteObject = 0x01F0,
    MetaSetTextColor = 0x0209,
    MetaSetWindowOrg = 0x020B,
    MetaSetWindowExt = 0x020C,
    MetaLineTo = 0x0213,
    MetaMoveTo = 0x0214,
    MetaCreatePenIndirect = 0x02FA,
    MetaCreateFontIndirect = 0x02FB,
    MetaCreateBrushIndirect = 0x02FC,
    MetaPolygon = 0x0324,
    MetaPolyline = 0x0325,
    MetaIntersectClipRect = 0x0416,
    MetaEllipse = 0x0418,
    MetaRectangle = 0x041B,
    MetaSetPixel = 0x041F,
    MetaTextOut = 0x0521,
    MetaStretchDib = 0x0F43,
};

constexpr std::uint32_t PlaceableKey = 0x9AC6CDD7;
constexpr std::uint16_t MemoryMetafile = 1;
constexpr std::uint16_t HeaderWords = 9;
constexpr std::uint16_t MetafileVersion = 0x0300;
constexpr std::uint32_t SourceCopy = 0x00CC0020;
constexpr std::uint16_t DibRgbColours = 0;
constexpr int FaceNameBytes = 32;
constexpr int MaxTextBytes = 32767;

// Saturates to the 16-bit range of metafile coordinates, so 40000 becomes 32767.
std::int16_t Clamp16(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

// Reserves the 4-byte record size, which End fills in, then writes the function word; the returned
// offset lets End find the record.
qsizetype cWmfRecorder::Begin(std::uint16_t function) {
    const qsizetype start = records_.size();
    le::PutU32(records_, 0);
    le::PutU16(records_, function);
    return start;
}

void cWmfRecorder::End(qsizetype start) {
    // Records are measured in 16-bit words, so an odd byte count gets one padding byte.
    if ((records_.size() - start) % 2 != 0)
        le::PutU8(records_, 0);
    // The size counts the record's own 6-byte header: SelectObject's 8 bytes are 4 words.
    const std::uint32_t words = static_cast<std::uint32_t>((records_.size() - start) / 2);
    le::SetU32(records_, start, words);
    maxRecordWords_ = std::max(maxRecordWords_, words);
    ++recordCount_;
}

void cWmfRecorder::PutCoordinate(int value) {
    le::PutI16(records_, Clamp16(value));
}

int cWmfRecorder::TakeSlot() {
    // New objects go to the lowest free slot, matching how metafile players fill their object
    // table, so slot numbers equal the player's object indices.
    auto free = std::find(slots_.begin(), slots_.end(), false);
    if (free != slots_.end()) {
        *free = true;
        return static_cast<int>(free - slots_.begin());
    }
    slots_.push_back(true);
    return static_cast<int>(slots_.size()) - 1;
}

int cWmfRecorder::CreatePen(std::uint16_t style, int width, std::uint32_t colour) {
    const qsizetype start = Begin(MetaCreatePenIndirect);
    le::PutU16(records_, style);
    // The pen width is written as a point whose y is 0.
    PutCoordinate(width);
    PutCoordinate(0);
    le::PutU32(records_, colour);
    End(start);
    return TakeSlot();
}

int cWmfRecorder::CreateBrush(std::uint16_t style, std::uint32_t colour, std::uint16_t hatch) {
    const qsizetype start = Begin(MetaCreateBrushIndirect);
    le::PutU16(records_, style);
    le::PutU32(records_, colour);
    le::PutU16(records_, hatch);
    End(start);
    return TakeSlot();
}

int cWmfRecorder::CreateFont(const WmfFont& font) {
    const qsizetype start = Begin(MetaCreateFontIndirect);
    le::PutI16(records_, font.height);
    le::PutI16(records_, 0); // width: the font's own aspect
    le::PutI16(records_, font.escapement);
    le::PutI16(records_, font.escapement); // orientation follows the escapement
    le::PutI16(records_, font.weight);
    le::PutU8(records_, font.italic ? 1 : 0);
    le::PutU8(records_, font.underline ? 1 : 0);
    le::PutU8(records_, font.strikeOut ? 1 : 0);
    le::PutU8(records_, font.charSet);
    le::PutU8(records_, 0); // output precision: default
    le::PutU8(records_, 0); // clip precision: default
    le::PutU8(records_, 0); // quality: default
    le::PutU8(records_, 0); // pitch and family: don't care
    // The face name is converted to Latin-1 and cut to 31 bytes plus a terminating zero; End pads
    // an odd total.
    QByteArray face = font.faceName.toLatin1().left(FaceNameBytes - 1);
    face.append('\0');
    records_.append(face);
    End(start);
    return TakeSlot();
}

void cWmfRecorder::SelectObject(int slot) {
    const qsizetype start = Begin(MetaSelectObject);
    le::PutU16(records_, static_cast<std::uint16_t>(slot));
    End(start);
}

void cWmfRecorder::DeleteObject(int slot) {
    // Unknown or already freed slots write no record.
    if (slot < 0 || slot >= static_cast<int>(slots_.size()) || !slots_[slot])
        return;
    const qsizetype start = Begin(MetaDeleteObject);
    le::PutU16(records_, static_cast<std::uint16_t>(slot));
    End(start);
    slots_[slot] = false;
}

void cWmfRecorder::SetMapMode(std::uint16_t mode) {
    const qsizetype start = Begin(MetaSetMapMode);
    le::PutU16(records_, mode);
    End(start);
}

void cWmfRecorder::SetWindowOrg(int x, int y) {
    const qsizetype start = Begin(MetaSetWindowOrg);
    // Metafile records store their parameters in reverse order, so y comes before x here and in
    // the records below.
    PutCoordinate(y);
    PutCoordinate(x);
    End(start);
}

void cWmfRecorder::SetWindowExt(int width, int height) {
    const qsizetype start = Begin(MetaSetWindowExt);
    PutCoordinate(height);
    PutCoordinate(width);
    End(start);
}

void cWmfRecorder::SetBkMode(std::uint16_t mode) {
    const qsizetype start = Begin(MetaSetBkMode);
    le::PutU16(records_, mode);
    End(start);
}

void cWmfRecorder::SetTextAlign(std::uint16_t align) {
    const qsizetype start = Begin(MetaSetTextAlign);
    le::PutU16(records_, align);
    End(start);
}

void cWmfRecorder::SetTextColor(std::uint32_t colour) {
    const qsizetype start = Begin(MetaSetTextColor);
    le::PutU32(records_, colour);
    End(start);
}

void cWmfRecorder::SetPolyFillMode(std::uint16_t mode) {
    const qsizetype start = Begin(MetaSetPolyFillMode);
    le::PutU16(records_, mode);
    End(start);
}

void cWmfRecorder::SaveDc() {
    End(Begin(MetaSaveDc));
}

void cWmfRecorder::RestoreDc() {
    const qsizetype start = Begin(MetaRestoreDc);
    // -1 restores the most recently saved state.
    le::PutI16(records_, -1);
    End(start);
}

void cWmfRecorder::IntersectClipRect(int left, int top, int right, int bottom) {
    const qsizetype start = Begin(MetaIntersectClipRect);
    PutCoordinate(bottom);
    PutCoordinate(right);
    PutCoordinate(top);
    PutCoordinate(left);
    End(start);
}

void cWmfRecorder::MoveTo(int x, int y) {
    const qsizetype start = Begin(MetaMoveTo);
    PutCoordinate(y);
    PutCoordinate(x);
    End(start);
}

void cWmfRecorder::LineTo(int x, int y) {
    const qsizetype start = Begin(MetaLineTo);
    PutCoordinate(y);
    PutCoordinate(x);
    End(start);
}

void cWmfRecorder::PolyRecord(std::uint16_t function, const std::vector<QPoint>& points,
                              std::size_t first, std::size_t count) {
    const qsizetype start = Begin(function);
    // The count is written as 16 bits; Polyline and Polygon keep it at most MaxPointsPerRecord.
    le::PutI16(records_, static_cast<std::int16_t>(count));
    for (std::size_t i = first; i < first + count; ++i) {
        PutCoordinate(points[i].x());
        PutCoordinate(points[i].y());
    }
    End(start);
}

void cWmfRecorder::Polyline(const std::vector<QPoint>& points) {
    if (points.size() < 2)
        return;
    // Consecutive pieces share one point so the line stays connected.
    std::size_t first = 0;
    while (first + 1 < points.size()) {
        const std::size_t count = std::min<std::size_t>(MaxPointsPerRecord, points.size() - first);
        PolyRecord(MetaPolyline, points, first, count);
        // Stepping back one point makes the next piece start where this one ended: with a limit of
        // 4 and 7 points, the pieces are 0-3 and 3-6. The loop stops once no point follows first.
        first += count - 1;
    }
}

void cWmfRecorder::Polygon(const std::vector<QPoint>& points) {
    if (points.size() < 3)
        return;
    if (points.size() <= static_cast<std::size_t>(MaxPointsPerRecord)) {
        PolyRecord(MetaPolygon, points, 0, points.size());
        return;
    }
    // A polygon too long for one record is reduced to evenly spread points.
    std::vector<QPoint> reduced;
    reduced.reserve(MaxPointsPerRecord);
    for (int i = 0; i < MaxPointsPerRecord; ++i)
        reduced.push_back(points[i * points.size() / MaxPointsPerRecord]);
    PolyRecord(MetaPolygon, reduced, 0, reduced.size());
}

void cWmfRecorder::Rectangle(int left, int top, int right, int bottom) {
    const qsizetype start = Begin(MetaRectangle);
    PutCoordinate(bottom);
    PutCoordinate(right);
    PutCoordinate(top);
    PutCoordinate(left);
    End(start);
}

void cWmfRecorder::Ellipse(int left, int top, int right, int bottom) {
    const qsizetype start = Begin(MetaEllipse);
    PutCoordinate(bottom);
    PutCoordinate(right);
    PutCoordinate(top);
    PutCoordinate(left);
    End(start);
}

void cWmfRecorder::SetPixel(int x, int y, std::uint32_t colour) {
    const qsizetype start = Begin(MetaSetPixel);
    le::PutU32(records_, colour);
    PutCoordinate(y);
    PutCoordinate(x);
    End(start);
}

void cWmfRecorder::TextOut(int x, int y, const QByteArray& text) {
    // Text is cut to 32767 bytes so its length fits the 16-bit count; empty text writes no record.
    const QByteArray bytes = text.left(MaxTextBytes);
    if (bytes.isEmpty())
        return;
    const qsizetype start = Begin(MetaTextOut);
    le::PutI16(records_, static_cast<std::int16_t>(bytes.size()));
    records_.append(bytes);
    // The string is padded to an even length so the coordinates after it stay word-aligned.
    if (bytes.size() % 2 != 0)
        le::PutU8(records_, 0);
    PutCoordinate(y);
    PutCoordinate(x);
    End(start);
}

void cWmfRecorder::StretchDib(int x, int y, int width, int height, int sourceWidth,
                              int sourceHeight, const QByteArray& dib) {
    const qsizetype start = Begin(MetaStretchDib);
    le::PutU32(records_, SourceCopy);
    le::PutU16(records_, DibRgbColours);
    PutCoordinate(sourceHeight);
    PutCoordinate(sourceWidth);
    PutCoordinate(0); // source y
    PutCoordinate(0); // source x
    PutCoordinate(height);
    PutCoordinate(width);
    PutCoordinate(y);
    PutCoordinate(x);
    // The DIB bytes are appended as given, after the source and destination rectangles.
    records_.append(dib);
    End(start);
}

QByteArray cWmfRecorder::Finish(int width, int height, int unitsPerInch) const {
    QByteArray out;
    // Placeable header: key, handle, bounding box, units per inch, reserved,
    // then the XOR of the ten words before the checksum.
    le::PutU32(out, PlaceableKey);
    // Zero handle, then a bounding box from (0, 0) to width by height.
    le::PutU16(out, 0);
    le::PutI16(out, 0);
    le::PutI16(out, 0);
    le::PutI16(out, Clamp16(width));
    le::PutI16(out, Clamp16(height));
    le::PutU16(out, static_cast<std::uint16_t>(unitsPerInch));
    le::PutU32(out, 0);
    std::uint16_t checksum = 0;
    // XOR of the ten 16-bit words written so far, read little-endian.
    for (int i = 0; i < 10; ++i)
        checksum ^= static_cast<std::uint16_t>(static_cast<std::uint8_t>(out[2 * i]) |
                                               (static_cast<std::uint8_t>(out[2 * i + 1]) << 8));
    le::PutU16(out, checksum);

    // The end record is 3 words: its 4-byte size and the function word.
    const std::uint32_t endRecordWords = 3;
    const std::uint32_t totalWords =
        HeaderWords + static_cast<std::uint32_t>(records_.size() / 2) + endRecordWords;
    le::PutU16(out, MemoryMetafile);
    le::PutU16(out, HeaderWords);
    le::PutU16(out, MetafileVersion);
    le::PutU32(out, totalWords);
    // The object count is the size of the slot table, freed slots included.
    le::PutU16(out, static_cast<std::uint16_t>(slots_.size()));
    le::PutU32(out, maxRecordWords_);
    le::PutU16(out, 0); // number of members: unused

    out.append(records_);
    le::PutU32(out, endRecordWords);
    le::PutU16(out, MetaEof);
    return out;
}
