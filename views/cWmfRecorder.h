// Builds a placeable Windows Metafile record by record: the GDI calls that
// the metafile paint engine needs (pens, brushes, fonts, lines, polylines,
// polygons, rectangles, ellipses, text, pixels, device-independent bitmaps,
// clipping) and the object table bookkeeping of a metafile player.
//
// Coordinates are logical units of 16 bits; values outside are clamped.
// Colours are COLORREF values 0x00BBGGRR.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <vector>

// The fields of a logical font record.
struct WmfFont {
    std::int16_t height = -12;   // negative: character height without leading
    std::int16_t escapement = 0; // tenths of a degree, counter-clockwise
    std::int16_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    std::uint8_t charSet = 0; // ANSI
    QString faceName;
    bool operator==(const WmfFont&) const = default;
};

class cWmfRecorder {
public:
    // GDI constants used by the paint engine.
    enum PenStyle : std::uint16_t {
        PenSolid = 0,
        PenDash = 1,
        PenDot = 2,
        PenDashDot = 3,
        PenDashDotDot = 4,
        PenNull = 5,
        PenEndCapSquare = 0x0100,
        PenEndCapFlat = 0x0200,
        PenJoinBevel = 0x1000,
        PenJoinMiter = 0x2000,
    };
    enum BrushStyle : std::uint16_t { BrushSolid = 0, BrushNull = 1, BrushHatched = 2 };
    enum PolyFillMode : std::uint16_t { FillAlternate = 1, FillWinding = 2 };
    static constexpr std::uint16_t TransparentBackground = 1;
    static constexpr std::uint16_t TextAlignBaseline = 24;
    static constexpr std::uint16_t AnisotropicMapMode = 8;
    // Longest point list of one polyline or polygon record.
    static constexpr int MaxPointsPerRecord = 8000;

    // Object table: each create returns the slot the player will use.
    int CreatePen(std::uint16_t style, int width, std::uint32_t colour);
    int CreateBrush(std::uint16_t style, std::uint32_t colour, std::uint16_t hatch = 0);
    int CreateFont(const WmfFont& font);
    void SelectObject(int slot);
    void DeleteObject(int slot);

    void SetMapMode(std::uint16_t mode);
    void SetWindowOrg(int x, int y);
    void SetWindowExt(int width, int height);
    void SetBkMode(std::uint16_t mode);
    void SetTextAlign(std::uint16_t align);
    void SetTextColor(std::uint32_t colour);
    void SetPolyFillMode(std::uint16_t mode);
    void SaveDc();
    void RestoreDc();
    void IntersectClipRect(int left, int top, int right, int bottom);

    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // Long lists are split over several records that share their end points.
    void Polyline(const std::vector<QPoint>& points);
    void Polygon(const std::vector<QPoint>& points);
    void Rectangle(int left, int top, int right, int bottom);
    void Ellipse(int left, int top, int right, int bottom);
    void SetPixel(int x, int y, std::uint32_t colour);
    // `text` in the font's code page; at most 32767 bytes are written.
    void TextOut(int x, int y, const QByteArray& text);
    // A device-independent bitmap (info header + pixels) stretched into the
    // destination rectangle.
    void StretchDib(int x, int y, int width, int height, int sourceWidth, int sourceHeight,
                    const QByteArray& dib);

    // The finished file: placeable header with the bounding box (0, 0,
    // width, height) at `unitsPerInch`, metafile header, records, end record.
    QByteArray Finish(int width, int height, int unitsPerInch) const;

    std::size_t RecordCount() const { return recordCount_; }
    int ObjectSlotsUsed() const { return static_cast<int>(slots_.size()); }

private:
    // Starts a record: size placeholder and function number.
    qsizetype Begin(std::uint16_t function);
    void End(qsizetype start);
    void PutCoordinate(int value);
    int TakeSlot();
    void PolyRecord(std::uint16_t function, const std::vector<QPoint>& points, std::size_t first,
                    std::size_t count);

    QByteArray records_;
    std::uint32_t maxRecordWords_ = 3;
    std::size_t recordCount_ = 0;
    std::vector<bool> slots_; // true = occupied
};
