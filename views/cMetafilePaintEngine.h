// A paint engine that records what a QPainter draws as Windows Metafile
// records, so that the same painting code serves the screen, images and
// metafiles. Pens, brushes and fonts become metafile objects, created when
// first needed and deleted when replaced; painter transforms are applied to
// the coordinates (rotated text becomes a font escapement).
#pragma once

#include "views/cWmfRecorder.h"

#include <QBrush>
#include <QFont>
#include <QPaintEngine>
#include <QPen>
#include <QTransform>

class cMetafilePaintEngine final : public QPaintEngine {
public:
    cMetafilePaintEngine();

    bool begin(QPaintDevice* device) override;
    bool end() override;
    void updateState(const QPaintEngineState& state) override;
    Type type() const override { return QPaintEngine::User; }

    void drawLines(const QLineF* lines, int lineCount) override;
    void drawRects(const QRectF* rects, int rectCount) override;
    void drawEllipse(const QRectF& rect) override;
    void drawPath(const QPainterPath& path) override;
    void drawPoints(const QPointF* points, int pointCount) override;
    void drawPolygon(const QPointF* points, int pointCount, PolygonDrawMode mode) override;
    void drawTextItem(const QPointF& position, const QTextItem& textItem) override;
    void drawPixmap(const QRectF& target, const QPixmap& pixmap, const QRectF& source) override;
    void drawImage(const QRectF& target, const QImage& image, const QRectF& source,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    void drawTiledPixmap(const QRectF& target, const QPixmap& pixmap,
                         const QPointF& offset) override;

    // The metafile recorded by the last begin/end pair.
    QByteArray Bytes(int width, int height, int unitsPerInch) const;

private:
    struct LogicalPen {
        std::uint16_t style = cWmfRecorder::PenSolid;
        int width = 1;
        std::uint32_t colour = 0;
        bool operator==(const LogicalPen&) const = default;
    };
    struct LogicalBrush {
        std::uint16_t style = cWmfRecorder::BrushSolid;
        std::uint32_t colour = 0;
        std::uint16_t hatch = 0;
        bool operator==(const LogicalBrush&) const = default;
    };
    struct Selected {
        int slot = -1;
    };

    LogicalPen PenFor(const QPen& pen) const;
    LogicalBrush BrushFor(const QBrush& brush) const;
    WmfFont FontFor(const QFont& font) const;
    void UsePen(const LogicalPen& pen);
    void UseBrush(const LogicalBrush& brush);
    void UseFont(const WmfFont& font);
    void UseTextColour(std::uint32_t colour);
    void UseFillMode(std::uint16_t mode);
    void ApplyClip();
    void ReselectAfterRestore();
    QPoint Map(const QPointF& point) const;
    std::vector<QPoint> MapAll(const QPolygonF& polygon) const;
    double Scale() const;
    bool AxisAligned() const;
    void FillPolygons(const QList<QPolygonF>& polygons, Qt::FillRule rule);

    cWmfRecorder recorder_;
    int dpi_ = 96;
    QPen pen_;
    QBrush brush_;
    QFont font_;
    QTransform transform_;

    LogicalPen selectedPen_;
    LogicalBrush selectedBrush_;
    WmfFont selectedFont_;
    int penSlot_ = -1;
    int brushSlot_ = -1;
    int fontSlot_ = -1;
    std::uint32_t textColour_ = 0;
    std::uint16_t fillMode_ = cWmfRecorder::FillAlternate;
    bool clipSaved_ = false;
};
