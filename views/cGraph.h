// Draws the graph view of a measurement document on any paint device (the
// screen, a printer or PDF, an image, SVG, a metafile): the rows between the
// view start and end as curves against time, up to four Y axes, the time
// axis, grid and guide lines, the legend, the duration label and, for
// output, two header lines. It also answers what lies under the mouse and
// zooms into a rectangle.
//
// Pixel values refer to the device being drawn on; fonts are given in points
// so that a printer page gets the same layout as the screen, only finer.
#pragma once

#include "document/cFile.h"
#include "views/GraphExport.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QPaintDevice;
class QPainter;
class QPrinter;

class cGraph {
public:
    static constexpr int AxisCount = 4;
    static constexpr int GridBands = 10;
    static constexpr int PointBufferSize = 4096;
    static constexpr int MaxPixelColumns = 8192;
    static constexpr int CurvePenWidth = 2;
    // Characters of the formatted time kept when the time format shows
    // milliseconds (X labels and the cursor read-out).
    static constexpr int TimeCharsWithMilliseconds = 9;
    static constexpr int ValuePrecision = 15;

    // One line of the cursor read-out: text and the colour of its item.
    struct CursorValue {
        QString text;
        QColor colour;
    };

    // Sizes derived from the font on the current device, in device pixels.
    struct Metrics {
        int lineHeight = 0;
        int upLineHeight = 0;
        int timeLabelWidth = 0;
        int dateTimeLabelWidth = 0;
        double axis1X = 0;
        double axis2X = 0;
        double axis4Inset = 0;
        double axis3Inset = 0;
        double plotLeft = 0;
        double plotRightInset = 0;
        double plotTop = 0;
        double plotBottomInset = 0;
        int width = 0;
        int height = 0;
    };

    cGraph();

    // The font the graph writes with (the canvas font). Default: the view
    // font at 8 points.
    void SetFont(const QFont& font);
    const QFont& Font() const { return font_; }

    // Stores document, device and size, clears the row of every pixel column,
    // drops the kept screen picture and computes the metrics; with reload
    // also LoadView(). False without document or device.
    bool Prepare(const cFile* document, QPaintDevice* device, int width, int height, bool reload);
    // Axis ranges and row window from the document (discards any zoom and
    // the kept screen picture). A window outside the document's rows is
    // brought inside them.
    void LoadView();

    // Draws into `area` of the painter's device; prepares for that device and
    // size first when they differ from the last ones. `full` draws axes and
    // legend too; without it only the plot, the time labels and the duration
    // label are renewed. `forOutput` adds the header lines of a printout and
    // draws curves as separate segments. False when nothing was drawn (no
    // document, inactive painter, VisibleTicks below 2).
    bool Paint(QPainter& painter, const QRect& area, bool full, bool forOutput);

    // The graph as Paint draws it in full for the screen, in a picture of
    // width x height with the resolution and pixel ratio of `screen`; white
    // when nothing can be drawn. The picture is kept and drawn again only
    // when something it shows has changed (view, data, items, axes, size,
    // resolution, font or settings), so that a rubber band or a cursor can
    // be drawn over it at no cost. The curves' folded values are kept as
    // well, for every device, until view, data or size change.
    const QImage& ScreenPicture(const QPaintDevice& screen, int width, int height);

    // Zooms into a rectangle of the last painted canvas, or undoes all zooming
    // when it is less than 4 pixels wide or high. The caller repaints.
    void Zoom(int left, int top, int right, int bottom);

    // What lies under pixel column x of a canvas `width` wide: the status-bar
    // text, and the lines with the colours of their items. Empty text (one
    // empty line) outside the plot.
    QString CursorText(int x, int width) const;
    QList<CursorValue> CursorValues(int x, int width);
    const QList<CursorValue>& LastCursorValues() const { return cursorValues_; }

    // Prints the graph with its header lines on one page of an already set
    // up printer (a PDF file works too); the job is named after the document.
    bool Print(QPrinter& printer);
    // The graph as the screen shows it, in an image of the given size.
    QImage Render(int width, int height, bool forOutput);
    // Puts the screen picture of the given size on the clipboard, as a bitmap
    // and as a metafile.
    bool CopyToClipboard(int width, int height);
    // The graph as printed (with header lines) in a picture file of the
    // given size: 24-bit BMP, JPEG at quality 80, or a placeable metafile.
    // False when the file cannot be written.
    bool ExportBmp(const QString& fileName, int width, int height);
    bool ExportJpeg(const QString& fileName, int width, int height);
    bool ExportWmf(const QString& fileName, int width, int height);
    // Kept for the window's life cycle; the fonts are plain values here.
    void ReleaseFonts() {}

    // ---- State for the main window and tests ----
    const Metrics& GetMetrics() const { return metrics_; }
    const cFile* Document() const { return document_; }
    QRectF PlotArea() const;
    int ViewStart() const { return viewStart_; }
    int ViewEnd() const { return viewEnd_; }
    double AxisMin(int axis) const { return axisMin_[size_t(axis & 3)]; }
    double AxisMax(int axis) const { return axisMax_[size_t(axis & 3)]; }
    // Document row drawn in pixel column x (x clamped to 0..8191).
    int RowOfColumn(int x) const;
    // The time-axis labels of the current window for `ticks` divisions, one
    // per tick: the rotated one-line label with TAxisPos 1, else date and time
    // as two lines joined by '\n'.
    QStringList TimeLabels(int ticks) const;
    // "Y1".."Y4" for axis 0..3.
    static QString AxisTag(int axis);

private:
    // One value per pixel column of the plot as a curve draws it (the rows
    // of the column folded by graphtext::FoldRows), with what it was folded
    // from.
    struct FoldKey {
        cFile::Version data;
        int kind = -1;
        int source = -1;
        int viewStart = 0;
        int viewEnd = 0;
        double x0 = 0;
        double x1 = 0;
        bool operator==(const FoldKey&) const = default;
    };
    struct FoldedCurve {
        FoldKey key;
        bool valid = false;
        std::vector<double> values;
    };

    // Paints the graph as printed on any paint device (picture exports).
    PictureFunction OutputPicture();
    struct Frame;
    void ComputeMetrics();
    Frame MakeFrame(int ticks) const;
    bool ItemDrawn(int item) const;
    int CursorRow(int x) const;
    QString CursorTimeText(int row) const;
    QString ItemValueText(int item, int row) const;

    void PaintBackground(QPainter& painter, const Frame& f, bool full, bool forOutput) const;
    void PaintHeaderLines(QPainter& painter, const Frame& f) const;
    void PaintDuration(QPainter& painter, const Frame& f) const;
    void PaintTimeLabels(QPainter& painter, const Frame& f) const;
    void PaintGrid(QPainter& painter, const Frame& f) const;
    void FillRowOfColumn(const Frame& f);
    void PaintCurves(QPainter& painter, const Frame& f, bool forOutput);
    void PaintCurve(QPainter& painter, const Frame& f, int item, bool forOutput);
    const std::vector<double>& FoldedValues(const Frame& f, int item);
    QByteArray PictureKey(const QPaintDevice& screen, int width, int height) const;
    void PaintYAxes(QPainter& painter, const Frame& f) const;
    void PaintYAxis(QPainter& painter, const Frame& f, int axis) const;
    void PaintXAxis(QPainter& painter, const Frame& f) const;
    void PaintLegend(QPainter& painter, const Frame& f) const;

    QFont font_;
    Metrics metrics_;
    const cFile* document_ = nullptr;
    // Compared with the painter's device only, never used after Prepare:
    // metrics come from metricsDevice_, which has the same resolution.
    QPaintDevice* device_ = nullptr;
    int dpiX_ = 96;
    int dpiY_ = 96;
    std::vector<int> rowOfColumn_;
    std::array<double, AxisCount> axisMin_{};
    std::array<double, AxisCount> axisMax_{};
    int viewStart_ = 0;
    int viewEnd_ = 0;
    QList<CursorValue> cursorValues_;
    int penUnit_ = 1;
    std::vector<FoldedCurve> folded_; // per item, filled on first use
    QImage picture_;
    QByteArray pictureKey_; // empty: no picture kept
};
