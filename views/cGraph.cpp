/*
 * Draws the time graph of a document's items on any paint device. Prepare binds the document and
 * device and measures the text; LoadView copies the axis ranges and row window from the document,
 * and Zoom narrows only these copies. Paint builds a Frame of pixel positions and draws
 * background, duration, time labels, grid and curves, plus axes and legend for a full picture.
 * Each curve is folded to one value per pixel column and cached per item; the screen picture is
 * cached under a key of everything it shows. Print, Render and the exports draw on other devices
 * and put the screen state back afterwards.
 */
#include "views/cGraph.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "formulas/VectorState.h"
#include "settings/LString.h"
#include "settings/cAppSettings.h"
#include "views/ColourRamp.h"
#include "views/GraphText.h"
#include "views/ViewFont.h"

#include <QClipboard>
#include <QDataStream>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

const QString HeightSample = QStringLiteral("ABCDEFGqjpqq");
const QString TimeWidthSample = QStringLiteral("23:24:9999");
const QString DateWidthSample = QStringLiteral("2003-09-99");
const QString OutputTimeFormat = QStringLiteral("hh:nn:ss");
// Line height as a multiple of the measured text height; the up-line height below is for rotated
// text and the spacing of the Y axes.
constexpr double LineHeightFactor = 1.01;
constexpr double UpLineHeightFactor = 1.11;
// Room below the plot for rotated date-time labels, as a multiple of their measured width.
constexpr double RotatedLabelRoom = 1.15;
constexpr double LabelWidthSlack = 1.1;
// Extra pixels wiped on each side of the duration text, so a shorter new label leaves nothing of a
// longer old one.
constexpr int DurationMargin = 50;
// A drag rectangle narrower or lower than this many pixels resets the view instead of zooming.
constexpr int MinZoomSize = 4;
// Pen widths are multiples of the device's DPI over this value: 96 DPI gives 1 pixel, 300 DPI
// gives lround(3.125) = 3.
constexpr double ScreenDpi = 96.0;
const QColor GuideColour(192, 192, 192);

// Text whose top-left corner lies at (x, y), as the graph places all text.
void DrawTop(QPainter& p, double x, double y, const QString& text) {
    // drawText takes the baseline, so the ascent is added to turn the top edge into a baseline.
    p.drawText(QPointF(x, y + p.fontMetrics().ascent()), text);
}

// Text reading upward whose top edge runs along x, starting at y.
void DrawUp(QPainter& p, double x, double y, const QString& text) {
    p.save();
    p.translate(x, y);
    // Rotating by −90° turns the text's x direction into screen up; save and restore keep the
    // rotation from reaching later drawing.
    p.rotate(-90);
    p.drawText(QPointF(0, p.fontMetrics().ascent()), text);
    p.restore();
}

// Text reading downward whose top edge runs along x, starting at y.
void DrawDown(QPainter& p, double x, double y, const QString& text) {
    p.save();
    p.translate(x, y);
    p.rotate(90);
    p.drawText(QPointF(0, p.fontMetrics().ascent()), text);
    p.restore();
}

double TextWidth(const QPainter& p, const QString& text) {
    return p.fontMetrics().horizontalAdvance(text);
}

// Every how many grid levels a Y label is written: the smallest step of 1, 2,
// 5 or 10 bands whose spacing holds a label. Every step divides the ten
// bands, so the labels at both ends of the axis always stay.
int LabelStep(double labelLength, double bandHeight) {
    // Example: labels 50 px long and bands 30 px high. Step 1 fails (50 > 30) and step 2 holds (50
    // ≤ 60), so labels go at levels 0, 2, 4, 6, 8 and 10.
    for (const int step : {1, 2, 5})
        if (labelLength <= step * bandHeight)
            return step;
    return cGraph::GridBands;
}

// Reads one item's values row by row; channels straight from the value store.
class SeriesReader {
public:
    // Only channel items with a source inside 0..ChannelCount−1 read the stored array directly;
    // formulas and any other item go through GetItemValue row by row.
    SeriesReader(const cFile& document, int item) : document_(document), item_(item) {
        const ItemDesc& desc = document.GetItem(item);
        if (desc.ItemKind == ItemChannel && desc.Source >= 0 && desc.Source < cFile::ChannelCount) {
            direct_ = true;
            data_ = document.GetDatas().ChannelData(desc.Source);
            count_ = document.GetDatas().Count(desc.Source);
        }
    }
    double operator()(std::int64_t row) const {
        if (direct_)
            return row >= 0 && row < count_ && data_ ? data_[row] : 0.0;
        // Rows beyond the int range read 0 instead of being truncated into another row.
        return row < 0 || row > INT32_MAX ? 0.0 : document_.GetItemValue(item_, int(row));
    }

private:
    const cFile& document_;
    int item_;
    bool direct_ = false;
    const double* data_ = nullptr;
    std::int64_t count_ = 0;
};

// A curve's y pixel for a value: offset - trunc(v * scale), 0 when that
// cannot be had, kept inside the plot.
int CurveY(double v, double scale, double offset, double y0, double y1) {
    // Example: v 5, scale 10, offset 300 gives 300 − 50 = 250, then clamped into y0..y1. A
    // non-finite or huge result becomes 0, which the clamp then raises to y0.
    const double product = std::trunc(v * scale);
    double y = offset - product;
    if (!std::isfinite(y) || std::fabs(y) > 1e9)
        y = 0.0;
    y = std::trunc(y);
    return int(std::clamp(y, y0, y1));
}

} // namespace

// Pixel layout for one Paint: plot edges x0..x1 and y0..y1, tick spacing dx, a band height dy of
// one tenth of the plot height, and level[i], the y of grid line i counted from the top.
struct cGraph::Frame {
    int width = 0;
    int height = 0;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    int lh = 0;
    int vh = 0;
    int ticks = 0;
    double dx = 0;
    double dy = 0;
    std::array<int, GridBands + 1> level{};
};

// One row entry for each possible pixel column; RowOfColumn clamps every lookup into this range.
cGraph::cGraph() : font_(MakeViewFont()), rowOfColumn_(MaxPixelColumns, 0) {}

void cGraph::SetFont(const QFont& font) {
    // Metrics are measured only once a document and device are bound; before that the font is just
    // stored for the next Prepare.
    font_ = font;
    if (document_ && device_)
        ComputeMetrics();
}

QString cGraph::AxisTag(int axis) {
    // Axis 0 gives "Y1"; the number shown is one higher than the index.
    return QStringLiteral("Y%1").arg(axis + 1);
}

bool cGraph::Prepare(const cFile* document, QPaintDevice* device, int width, int height,
                     bool reload) {
    // A null document or device leaves every member as it was.
    if (!document || !device)
        return false;
    document_ = document;
    device_ = device;
    metrics_.width = width;
    metrics_.height = height;
    dpiX_ = device->logicalDpiX();
    dpiY_ = device->logicalDpiY();
    // Columns that the next paint does not reach keep row 0, not a row from an older layout.
    std::fill(rowOfColumn_.begin(), rowOfColumn_.end(), 0);
    pictureKey_.clear(); // its rows of the pixel columns are gone
    // Example: 96 DPI gives 1, 192 DPI gives 2. Never below 1, so pens stay visible on low-DPI
    // devices.
    penUnit_ = std::max(1, int(std::lround(device->logicalDpiY() / ScreenDpi)));
    ComputeMetrics();
    if (reload)
        LoadView();
    return true;
}

void cGraph::ComputeMetrics() {
    if (!device_)
        return;
    const cAppSettings& settings = Settings();
    // A stand-in device of the same resolution: the real one may be gone by
    // the time the view is reloaded.
    QImage resolution(1, 1, QImage::Format_RGB32);
    // DPI converted to dots per metre: 96 / 0.0254 = 3779.5, rounded to 3780.
    resolution.setDotsPerMeterX(int(std::lround(dpiX_ / 0.0254)));
    resolution.setDotsPerMeterY(int(std::lround(dpiY_ / 0.0254)));
    const QFontMetricsF fm(font_, &resolution);
    // The taller of the sample's ink box and the font's line height, so descenders and accents are
    // not cut.
    const double textHeight = fm.boundingRect(HeightSample).height() > fm.height()
                                  ? fm.boundingRect(HeightSample).height()
                                  : fm.height();
    Metrics& m = metrics_;
    m.lineHeight = int(LineHeightFactor * textHeight);
    m.upLineHeight = int(UpLineHeightFactor * textHeight);
    m.timeLabelWidth =
        int(std::max(fm.horizontalAdvance(TimeWidthSample), fm.horizontalAdvance(DateWidthSample)));
    const QString format = graphtext::DateTimeFormat(settings.GraphDateTimeFormat);
    // The width of time 0 in the graph's date-time format stands for the width of any label in
    // that format.
    m.dateTimeLabelWidth = int(fm.horizontalAdvance(FormatDateTime(format, 0.0)));
    const int vh = m.upLineHeight;
    const int lh = m.lineHeight;
    m.axis1X = 3.0 * vh;
    m.axis2X = 6.0 * vh;
    m.axis4Inset = 3.0 * vh;
    m.axis3Inset = 6.0 * vh;
    // Example: timeLabelWidth 70 and vh 12 give (35 × 6 / 5) + 72 = 114 pixels on both sides,
    // using integer division first.
    m.plotLeft = double((m.timeLabelWidth / 2) * 6 / 5 + 6 * vh);
    m.plotRightInset = m.plotLeft;
    m.plotTop = 3.0 * lh;
    m.plotBottomInset =
        settings.TAxisPos == 1 ? 3.0 * lh + RotatedLabelRoom * m.dateTimeLabelWidth : 6.0 * lh;
}

void cGraph::LoadView() {
    if (!document_)
        return;
    // Cleared so the next ScreenPicture redraws even if its key would match.
    pictureKey_.clear();
    for (int k = 0; k < AxisCount; ++k) {
        axisMin_[size_t(k)] = document_->GetAxisMin(k);
        axisMax_[size_t(k)] = document_->GetAxisMax(k);
    }
    // A window outside the rows (a damaged file, or a view end one past the
    // last row) would read times that do not exist and rows without end.
    const int lastRow = std::max(0, document_->GetRowCount() - 1);
    // Example: a document with no rows has lastRow 0, so both view ends become 0.
    viewStart_ = std::clamp(document_->GetViewStart(), 0, lastRow);
    viewEnd_ = std::clamp(document_->GetViewEnd(), 0, lastRow);
    ComputeMetrics();
}

QRectF cGraph::PlotArea() const {
    const Metrics& m = metrics_;
    // Right and bottom edges come from the full width and height minus the insets, so they follow
    // the last Prepare size.
    return QRectF(QPointF(m.plotLeft, m.plotTop),
                  QPointF(m.width - m.plotRightInset, m.height - m.plotBottomInset));
}

int cGraph::RowOfColumn(int x) const {
    // x is clamped into 0..MaxPixelColumns−1, so any x, even off the plot, gives a stored row.
    return rowOfColumn_[size_t(std::clamp(x, 0, MaxPixelColumns - 1))];
}

cGraph::Frame cGraph::MakeFrame(int ticks) const {
    const Metrics& m = metrics_;
    Frame f;
    f.width = m.width;
    f.height = m.height;
    f.x0 = m.plotLeft;
    f.x1 = m.width - m.plotRightInset;
    f.y0 = m.plotTop;
    f.y1 = m.height - m.plotBottomInset;
    f.lh = m.lineHeight;
    f.vh = m.upLineHeight;
    f.ticks = ticks;
    // Paint calls this only with at least two ticks, so the division is never by zero there.
    f.dx = (f.x1 - f.x0) / ticks;
    f.dy = (f.y1 - f.y0) * 0.1;
    for (int i = 0; i <= GridBands; ++i)
        f.level[size_t(i)] = int(f.y0 + i * f.dy);
    return f;
}

bool cGraph::ItemDrawn(int item) const {
    const ItemDesc& desc = document_->GetItem(item);
    // Only channels and formulas with a non-zero Visible flag count as drawn; the curves, legend
    // and cursor texts all ask this.
    return (desc.ItemKind == ItemChannel || desc.ItemKind == ItemFormula) && desc.Visible != 0;
}

bool cGraph::Paint(QPainter& painter, const QRect& area, bool full, bool forOutput) {
    if (!document_ || !painter.isActive() || area.isEmpty())
        return false;
    const int ticks = Settings().VisibleTicks;
    // Fewer than two ticks draws nothing and returns false.
    if (ticks < 2)
        return false;
    // A new device, DPI or size prepares again without reload, so zoomed axes and window survive.
    // Otherwise only the metrics are measured again, to pick up setting changes.
    if (painter.device() != device_ || painter.device()->logicalDpiY() != dpiY_ ||
        area.width() != metrics_.width || area.height() != metrics_.height)
        Prepare(document_, painter.device(), area.width(), area.height(), false);
    else
        ComputeMetrics();

    painter.save();
    // Everything below is drawn in area-local coordinates and clipped to the area, whatever else
    // the painter holds.
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(0, 0, area.width(), area.height()), Qt::IntersectClip);
    painter.setFont(font_);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, penUnit_));
    const Frame f = MakeFrame(ticks);
    try {
        PaintBackground(painter, f, full, forOutput);
        PaintDuration(painter, f);
        PaintTimeLabels(painter, f);
        PaintGrid(painter, f);
        // Filled before the curves and from the same frame, so cursor rows match the columns the
        // curves were drawn on.
        FillRowOfColumn(f);
        PaintCurves(painter, f, forOutput);
        if (full) {
            PaintYAxes(painter, f);
            PaintXAxis(painter, f);
            PaintLegend(painter, f);
        }
    } catch (...) {
        // A failing value or text must not take the window down; what was
        // drawn stays.
    }
    painter.restore();
    return true;
}

// Everything the screen picture shows, written out: a picture whose key is
// unchanged is drawn again pixel for pixel the same.
QByteArray cGraph::PictureKey(const QPaintDevice& screen, int width, int height) const {
    QByteArray key;
    QDataStream out(&key, QIODevice::WriteOnly);
    const cAppSettings& settings = Settings();
    const cFile::Version data = document_->DataVersion();
    out << width << height << screen.devicePixelRatioF() << screen.logicalDpiX()
        << screen.logicalDpiY() << font_.toString() << quintptr(document_) << quint64(data.document)
        << quint64(data.changes) << document_->GetRowCount() << viewStart_ << viewEnd_;
    for (int k = 0; k < AxisCount; ++k)
        out << axisMin_[size_t(k)] << axisMax_[size_t(k)] << document_->GetAxisName(k)
            << document_->GetAxisDigits(k);
    out << settings.VisibleTicks << settings.VisibleColumns << settings.YAxisVisible
        << settings.Guides << settings.TAxisPos << settings.GraphDateTimeFormat
        << settings.DateFormat << settings.TimeFormat << settings.Language << DecimalSeparator();
    // Only items up to the VisibleColumns setting are painted, so only their descriptions enter
    // the key.
    const int items = std::clamp(settings.VisibleColumns, 0, int(cFile::ItemCount));
    for (int item = 0; item < items; ++item) {
        const ItemDesc& desc = document_->GetItem(item);
        out << desc.ItemKind << desc.Source << desc.Colour << desc.Visible << desc.Axis
            << document_->GetSourceName(item);
    }
    return key;
}

const QImage& cGraph::ScreenPicture(const QPaintDevice& screen, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (!document_) {
        picture_ = QImage(width, height, QImage::Format_RGB32);
        picture_.fill(Qt::white);
        pictureKey_.clear();
        return picture_;
    }
    QByteArray key = PictureKey(screen, width, height);
    // An empty key never matches; Prepare and LoadView clear it to force the next redraw.
    if (!pictureKey_.isEmpty() && key == pictureKey_)
        return picture_;
    const double ratio = screen.devicePixelRatioF();
    // Physical pixels are rounded up. Example: width 101 at ratio 1.5 gives 152 pixels.
    const QSize pixels(int(std::ceil(width * ratio)), int(std::ceil(height * ratio)));
    // The image is only reallocated when its size or pixel ratio changes; otherwise it is filled
    // white and reused.
    if (picture_.size() != pixels || picture_.devicePixelRatioF() != ratio) {
        picture_ = QImage(pixels, QImage::Format_RGB32);
        picture_.setDevicePixelRatio(ratio);
    }
    // The screen's resolution, so that fonts and pens come out as on it.
    picture_.setDotsPerMeterX(int(std::lround(screen.logicalDpiX() / 0.0254)));
    picture_.setDotsPerMeterY(int(std::lround(screen.logicalDpiY() / 0.0254)));
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    Paint(painter, QRect(0, 0, width, height), true, false);
    painter.end();
    pictureKey_ = std::move(key);
    return picture_;
}

void cGraph::PaintBackground(QPainter& p, const Frame& f, bool full, bool forOutput) const {
    const Metrics& m = metrics_;
    if (full) {
        // A full paint wipes the whole canvas; header lines are added only for output devices.
        p.fillRect(QRect(0, 0, f.width, f.height), Qt::white);
        if (forOutput)
            PaintHeaderLines(p, f);
        return;
    }
    // A partial paint wipes only between axis 2 and axis 3, so the axis lines and labels outside
    // that strip stay as drawn.
    const int left = int(m.axis2X) + 1;
    const int right = int(f.width - m.axis3Inset) - 1;
    p.fillRect(QRect(QPoint(left, int(f.y0)), QPoint(right - 1, int(f.y1) - 2)), Qt::white);
    // Text is drawn transparently here, so the old time labels below the
    // axis ticks are wiped too before the new ones are written.
    const int labelsTop = int(f.y1) + f.vh / 2 + 1;
    // The wiped strip ends three lines above the bottom, where the legend begins.
    const int labelsBottom = f.height - 3 * f.lh - 1;
    if (labelsBottom > labelsTop)
        p.fillRect(QRect(QPoint(left, labelsTop), QPoint(right - 1, labelsBottom)), Qt::white);
}

void cGraph::PaintHeaderLines(QPainter& p, const Frame& f) const {
    const double now = daytime::Now();
    QString comment = document_->GetComment();
    // Only CR LF pairs become spaces here; a lone CR or LF stays in the comment.
    comment.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const QString first = QFileInfo(document_->FileName).fileName() + QLatin1Char(' ') + comment;
    const QString second = FormatDateTime(ProcessDateConventions().ShortDateFormat, now) +
                           QLatin1Char(' ') + FormatDateTime(OutputTimeFormat, now);
    p.setPen(Qt::black);
    // A long comment ends before the labels of the right-hand axes.
    const int room = std::max(0, int(f.width - metrics_.axis3Inset - metrics_.axis2X));
    DrawTop(p, metrics_.axis2X, f.y0 - 2 * f.lh,
            p.fontMetrics().elidedText(first, Qt::ElideRight, room));
    DrawTop(p, metrics_.axis2X, f.y0 - f.lh, second);
}

void cGraph::PaintDuration(QPainter& p, const Frame& f) const {
    // Elapsed time between the first and last row of the view, in days, as the duration label
    // expects.
    const double days = document_->GetTime(viewEnd_) - document_->GetTime(viewStart_);
    const QString text = graphtext::DurationLabel(days, Settings().Language);
    const double half = TextWidth(p, text) / 2;
    const double centre = f.width / 2.0;
    // The band above the header lines is wiped first, because the duration changes with every zoom
    // while the rest of a partial paint is not wiped there.
    p.fillRect(QRectF(QPointF(centre - half - DurationMargin, f.y0 - 3 * f.lh),
                      QPointF(centre + half + DurationMargin, f.y0 - 2 * f.lh)),
               Qt::white);
    p.setPen(Qt::black);
    DrawTop(p, centre - half, f.y0 - 3 * f.lh, text);
}

QStringList cGraph::TimeLabels(int ticks) const {
    QStringList labels;
    if (!document_ || ticks < 1)
        return labels;
    const cAppSettings& settings = Settings();
    const bool rotated = settings.TAxisPos == 1;
    const QString rotatedFormat = graphtext::DateTimeFormat(settings.GraphDateTimeFormat);
    // Each tick's row position is computed afresh: summing the step would
    // drift past the view end, where no row and so no time is stored.
    const double span = double(viewEnd_) - double(viewStart_);
    for (int i = 0; i <= ticks; ++i) {
        // Example: view 0..10 with 4 ticks gives r = 0, 2.5, 5, 7.5 and 10, so the rows are 0, 3,
        // 5, 8 and 10.
        const double r = viewStart_ + span * i / ticks;
        // Rounding up could pass the view end, so the row is capped at the larger end.
        const int row = std::min(int(std::ceil(r)), std::max(viewStart_, viewEnd_));
        const double time = document_->GetTime(row);
        if (rotated)
            labels << FormatDateTime(rotatedFormat, time);
        else
            labels << FormatDateTime(settings.DateFormat, time) + QLatin1Char('\n') +
                          graphtext::TimeOnly(time, settings.TimeFormat, TimeCharsWithMilliseconds);
    }
    return labels;
}

void cGraph::PaintTimeLabels(QPainter& p, const Frame& f) const {
    const bool rotated = Settings().TAxisPos == 1;
    // Example: labels 70 px wide need 84 px; with dx 80 only the even ticks get labels.
    const bool evenOnly = metrics_.timeLabelWidth * 6.0 / 5.0 > f.dx;
    const QStringList labels = TimeLabels(f.ticks);
    for (int i = 0; i <= f.ticks; ++i) {
        const double x = f.x0 + i * f.dx;
        if (!evenOnly || i % 2 == 0) {
            p.setPen(Qt::black);
            if (rotated) {
                DrawUp(p, x - f.lh / 2, f.height - 3 * f.lh - 4, labels[i]);
            } else {
                const QString date = labels[i].section(QLatin1Char('\n'), 0, 0);
                const QString clock = labels[i].section(QLatin1Char('\n'), 1);
                // The date sits just under the tick marks and the clock time one line lower; each
                // is centred on its tick.
                const double y = f.y1 + 2 * (f.vh / 2) - 4;
                DrawTop(p, x - TextWidth(p, date) / 2, y, date);
                DrawTop(p, x - TextWidth(p, clock) / 2, y + f.lh, clock);
            }
        }
        // Only the inner ticks get vertical lines, since the outer two fall on the plot frame
        // drawn in PaintGrid.
        if (i > 0 && i < f.ticks) {
            p.setPen(QPen(Qt::black, penUnit_));
            p.drawLine(QLineF(int(x), f.y1 - 1, int(x), f.y0));
        }
    }
}

void cGraph::PaintGrid(QPainter& p, const Frame& f) const {
    const double left = metrics_.axis2X + 1;
    const double right = f.width - metrics_.axis3Inset;
    if (Settings().Guides) {
        p.setPen(QPen(GuideColour, penUnit_));
        // Guides run halfway between levels i and i+1 for i = 0..8, nine lines, in the grey guide
        // colour.
        for (int i = 0; i < GridBands - 1; ++i) {
            const int y = (f.level[size_t(i)] + f.level[size_t(i + 1)]) / 2;
            p.drawLine(QLineF(left, y, right, y));
        }
    }
    p.setPen(QPen(Qt::black, penUnit_));
    // Levels 0..9 are drawn here; level 10 is y1, where PaintXAxis draws the axis line in a full
    // paint.
    for (int i = 0; i < GridBands; ++i)
        p.drawLine(QLineF(left, f.level[size_t(i)], right, f.level[size_t(i)]));
    // Plot frame.
    p.drawLine(QLineF(int(f.x0), f.y1, int(f.x0), f.y0));
    p.drawLine(QLineF(int(f.x1), f.y1, int(f.x1), f.y0));
}

void cGraph::FillRowOfColumn(const Frame& f) {
    if (f.x1 - f.x0 <= 2)
        return;
    // Example: view 0..100, x0 10 and x1 111 give step 100 / 100 = 1. Columns 11..110 get rows
    // 0..99.
    const double step = double(viewEnd_ - viewStart_) / (f.x1 - f.x0 - 1);
    double r = viewStart_;
    for (int m = int(f.x0 + 1); m < f.x1 && m < MaxPixelColumns; ++m, r += step)
        rowOfColumn_[size_t(std::max(0, m))] = int(r);
}

void cGraph::PaintCurves(QPainter& p, const Frame& f, bool forOutput) {
    if (f.x1 - f.x0 <= 2)
        return;
    const int items = std::clamp(Settings().VisibleColumns, 0, int(cFile::ItemCount));
    for (int item = 0; item < items; ++item)
        if (ItemDrawn(item))
            PaintCurve(p, f, item, forOutput);
    p.setPen(QPen(Qt::black, penUnit_));
}

void cGraph::PaintCurve(QPainter& p, const Frame& f, int item, bool forOutput) {
    const ItemDesc& desc = document_->GetItem(item);
    const int a = desc.Axis;
    // A missing axis or an axis with equal minimum and maximum would divide by zero, so the curve
    // is skipped.
    if (a < 0 || a >= AxisCount || axisMin_[size_t(a)] == axisMax_[size_t(a)])
        return;
    // Example: y0 36, y1 336, axis 0..100 give scale 2.99 and offset 335. Value 0 lands at 335 and
    // value 100 at 36.
    const double scale = (f.y1 - 1 - f.y0) / (axisMax_[size_t(a)] - axisMin_[size_t(a)]);
    const double offset = f.y1 - 1 + axisMin_[size_t(a)] * scale;
    const std::vector<double>& values = FoldedValues(f, item);
    p.setPen(QPen(ToQColor(desc.Colour), CurvePenWidth * penUnit_, Qt::SolidLine, Qt::SquareCap,
                  Qt::MiterJoin));

    // The points of one batch are drawn as joined segments: a wide pen on a
    // single long polyline makes the raster engine stroke one huge
    // self-overlapping path, hundreds of times slower than the segments.
    QPolygon points;
    points.reserve(PointBufferSize);
    QVector<QLine> segments;
    segments.reserve(PointBufferSize);
    // Draws the collected points and keeps the last one, so the next batch joins it without a gap.
    auto flush = [&] {
        if (points.size() > 1) {
            // Output devices get each segment as its own drawLine call; the screen gets one
            // drawLines batch.
            if (forOutput) {
                for (qsizetype i = 1; i < points.size(); ++i)
                    p.drawLine(points[i - 1], points[i]);
            } else {
                segments.clear();
                for (qsizetype i = 1; i < points.size(); ++i)
                    segments.append(QLine(points[i - 1], points[i]));
                p.drawLines(segments);
            }
        }
        // The next batch starts with the last point drawn.
        if (!points.isEmpty()) {
            const QPoint last = points.last();
            points.clear();
            points.append(last);
        }
    };
    // The first value goes to column x0 + 1, the same column where FillRowOfColumn stores the
    // first row.
    int m = int(f.x0 + 1);
    for (const double v : values) {
        points.append(QPoint(m++, CurveY(v, scale, offset, f.y0, f.y1)));
        if (points.size() >= PointBufferSize)
            flush();
    }
    flush();
}

namespace {

// Rows in a view from which the pixel columns are folded by several threads.
constexpr std::int64_t ParallelFoldRows = 1 << 20;
// At most this many threads, however many processors there are.
constexpr unsigned MaxFoldThreads = 8;

// Folds the rows of every pixel column, the columns starting at the given
// row positions; the columns of a long view are shared among the
// processors. Each column depends on its own rows only, so the values are
// those of one thread folding them in order.
void FoldColumns(const SeriesReader& reader, const std::vector<double>& starts, double step,
                 std::int64_t rows, std::vector<double>& values) {
    values.resize(starts.size());
    auto fold = [&](std::size_t begin, std::size_t end) {
        // Every thread, including the calling one, runs this before it folds.
        vectorstate::CleanUpperHalves();
        for (std::size_t i = begin; i < end; ++i)
            values[i] = graphtext::FoldRows(reader, starts[i], step);
    };
    // hardware_concurrency may report 0; the clamp still gives at least one thread.
    const unsigned threads =
        rows < ParallelFoldRows
            ? 1
            : std::clamp(std::thread::hardware_concurrency(), 1u, MaxFoldThreads);
    // Example: 1000 columns on 8 threads gives shares of 125. Helper t folds columns 125·t up to
    // 125·(t+1), and the calling thread folds 0..124.
    const std::size_t share = (starts.size() + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads && t * share < starts.size(); ++t)
        helpers.emplace_back(fold, t * share, std::min(starts.size(), (t + 1) * share));
    fold(0, std::min(starts.size(), share));
    // All helpers are joined before returning, so `reader`, `starts` and `values` outlive every
    // thread.
    for (std::thread& helper : helpers)
        helper.join();
}

} // namespace

// The columns and the row positions are those the curve has always been
// drawn with: r runs from the view start by repeated addition of the step.
const std::vector<double>& cGraph::FoldedValues(const Frame& f, int item) {
    const ItemDesc& desc = document_->GetItem(item);
    // A fold is reused only while the data version, item kind and source, view window and plot
    // edges are all unchanged.
    const FoldKey key{
        document_->DataVersion(), desc.ItemKind, desc.Source, viewStart_, viewEnd_, f.x0, f.x1};
    if (folded_.empty())
        folded_.resize(size_t(cFile::ItemCount));
    FoldedCurve& curve = folded_[size_t(item)];
    if (curve.valid && curve.key == key)
        return curve.values;
    // Same step and starting columns as FillRowOfColumn, so each folded value belongs to the row
    // stored for its column.
    const double step = double(viewEnd_ - viewStart_) / (f.x1 - f.x0 - 1);
    std::vector<double> starts;
    double r = viewStart_;
    for (int m = int(f.x0 + 1); m < f.x1; ++m, r += step)
        starts.push_back(r);
    // A formula that is 0 in every row folds to 0 in every column.
    if (desc.ItemKind == ItemFormula && document_->FormulaAlwaysZero(desc.Source)) {
        curve.values.assign(starts.size(), 0.0);
    } else {
        // Counted in 64 bits; this count decides whether the fold is spread over threads.
        const std::int64_t rows = std::int64_t(viewEnd_) - viewStart_ + 1;
        FoldColumns(SeriesReader(*document_, item), starts, step, rows, curve.values);
    }
    curve.key = key;
    curve.valid = true;
    return curve.values;
}

void cGraph::PaintYAxes(QPainter& p, const Frame& f) const {
    const int mask = Settings().YAxisVisible;
    // Bit k of the YAxisVisible setting shows axis k.
    for (int k = 0; k < AxisCount; ++k)
        if (mask & (1 << k))
            PaintYAxis(p, f, k);
}

void cGraph::PaintYAxis(QPainter& p, const Frame& f, int k) const {
    const Metrics& m = metrics_;
    // Axes 0 and 1 stand left of the plot with ticks and labels to their left; axes 2 and 3 stand
    // on the right.
    const bool left = k < 2;
    const double axisX = k == 0   ? m.axis1X
                         : k == 1 ? m.axis2X
                         : k == 2 ? f.width - m.axis3Inset
                                  : f.width - m.axis4Inset;
    const double tick = f.lh / 2.0;
    p.setPen(QPen(Qt::black, penUnit_));
    p.drawLine(QLineF(int(axisX), f.y0, int(axisX), f.y1));
    for (int i = 0; i <= GridBands; ++i) {
        const int y = f.level[size_t(i)];
        p.drawLine(QLineF(int(axisX), y, int(left ? axisX - tick : axisX + tick), y));
    }
    const double lo = axisMin_[size_t(k)];
    const double hi = axisMax_[size_t(k)];
    const int digits = document_->GetAxisDigits(k);
    const QChar separator = DecimalSeparator();
    const double widest =
        std::max(TextWidth(p, FormatFixed(lo, ValuePrecision, digits, separator)),
                 TextWidth(p, FormatFixed(hi, ValuePrecision, digits, separator)));
    // LabelWidthSlack adds 10 % to the widest end label before the step is chosen.
    const int step = LabelStep(widest * LabelWidthSlack, f.dy);
    const double labelX = left ? axisX - tick - f.vh : axisX + tick + f.vh;
    p.setPen(Qt::black);
    for (int i = 0; i <= GridBands; ++i) {
        if (i % step != 0)
            continue;
        // Level 0 is the top, so it carries the maximum. Example: axis 0..100 gives 80 at level 2.
        const QString text = FormatFixed(lo + (GridBands - i) * (hi - lo) / GridBands,
                                         ValuePrecision, digits, separator);
        const double half = TextWidth(p, text) / 2;
        const int y = f.level[size_t(i)];
        // Left labels read upward and right labels read downward, each centred on its grid line.
        if (left)
            DrawUp(p, labelX, y + half, text);
        else
            DrawDown(p, labelX, y - half, text);
    }
    const QString title = document_->GetAxisName(k);
    const double half = TextWidth(p, title) / 2;
    // The axis title is centred on level 5, halfway down the plot, one line further out than the
    // labels.
    const double middle = f.y0 + 5 * f.dy;
    if (left)
        DrawUp(p, labelX - f.vh, middle + half, title);
    else
        DrawDown(p, labelX + f.vh, middle - half, title);
}

void cGraph::PaintXAxis(QPainter& p, const Frame& f) const {
    p.setPen(QPen(Qt::black, penUnit_));
    p.drawLine(QLineF(metrics_.axis2X, f.y1, f.width - metrics_.axis3Inset, f.y1));
    for (int i = 0; i <= f.ticks; ++i) {
        // Ticks hang half an up-line below the axis line at each time position, the ends included.
        const int x = int(f.x0 + i * f.dx);
        p.drawLine(QLineF(x, f.y1, x, f.y1 + f.vh / 2.0));
    }
}

void cGraph::PaintLegend(QPainter& p, const Frame& f) const {
    const double start = metrics_.axis2X;
    const double right = f.width - metrics_.axis3Inset;
    double x = start;
    double y = f.height - 3 * f.lh;
    const int items = std::clamp(Settings().VisibleColumns, 0, int(cFile::ItemCount));
    // Entries stop once the line would start past the last full text line of the canvas.
    for (int item = 0; item < items && y <= f.height - f.lh; ++item) {
        if (!ItemDrawn(item))
            continue;
        const ItemDesc& desc = document_->GetItem(item);
        const QString text = document_->GetSourceName(item) + QStringLiteral(" (") +
                             AxisTag(desc.Axis) + QLatin1Char(')');
        const double entryWidth = TextWidth(p, text) + 2 * f.vh;
        // Start a new line when the entry would leave the canvas.
        if (x > start && x + entryWidth > f.width) {
            x = start;
            y += f.lh;
            if (y > f.height - f.lh)
                break;
        }
        p.fillRect(
            QRectF(QPointF(x, y + f.lh / 3), QPointF(x + (2 * f.vh) / 3, y + (2 * f.lh) / 3)),
            ToQColor(desc.Colour));
        p.setPen(Qt::black);
        DrawTop(p, x + f.vh, y, text);
        x += entryWidth;
        // Once an entry reaches past the right-hand axes, the next one starts on a new line.
        if (x > right) {
            x = start;
            y += f.lh;
        }
    }
}

void cGraph::Zoom(int left, int top, int right, int bottom) {
    // A click or tiny drag gives up the zoom and reloads the document's own axes and window.
    if (right - left < MinZoomSize || bottom - top < MinZoomSize) {
        LoadView();
        return;
    }
    const Metrics& m = metrics_;
    const double plotRight = m.width - m.plotRightInset;
    const double plotBottom = m.height - m.plotBottomInset;
    const double l = std::max<double>(left, m.plotLeft);
    const double t = std::max<double>(top, m.plotTop);
    const double r = std::min<double>(right, plotRight);
    const double b = std::min<double>(bottom, plotBottom);
    // A rectangle wholly outside the plot leaves nothing to zoom into.
    if (r <= l || b <= t)
        return;
    const double plotHeight = plotBottom - m.plotTop;
    const double plotWidth = plotRight - m.plotLeft;
    for (int k = 0; k < AxisCount; ++k) {
        // Axis units per pixel. Example: plotTop 36, plot height 300, axis 0..299 give s = 1. A
        // drag from 136 to 236 makes the axis 99..199.
        const double s = plotHeight - 1 > 0
                             ? (axisMax_[size_t(k)] - axisMin_[size_t(k)]) / (plotHeight - 1)
                             : 1.0;
        const double max = axisMax_[size_t(k)];
        axisMin_[size_t(k)] = max - (b - m.plotTop) * s;
        axisMax_[size_t(k)] = max - (t - m.plotTop) * s;
    }
    const double rowsPerPixel = plotWidth - 1 > 0 ? (viewEnd_ - viewStart_) / (plotWidth - 1) : 1.0;
    // Held in a copy, so both new ends are computed from the old start.
    const double start = viewStart_;
    viewEnd_ = int(std::trunc(start + (r - m.plotLeft) * rowsPerPixel));
    viewStart_ = int(std::trunc(start + (l - m.plotLeft) * rowsPerPixel));
}

int cGraph::CursorRow(int x) const {
    const int rows = document_ ? document_->GetRowCount() : 0;
    // Clamped into the document's rows, since columns off the view or from an older layout may
    // hold any row.
    return std::clamp(RowOfColumn(x), 0, std::max(0, rows - 1));
}

QString cGraph::CursorTimeText(int row) const {
    const cAppSettings& settings = Settings();
    return graphtext::DateAndTime(document_->GetTime(row), settings.DateFormat, settings.TimeFormat,
                                  TimeCharsWithMilliseconds);
}

QString cGraph::ItemValueText(int item, int row) const {
    return FormatFixed(document_->GetItemValue(item, row), ValuePrecision,
                       document_->GetItem(item).Digits, DecimalSeparator());
}

QString cGraph::CursorText(int x, int width) const {
    // Outside the plot's horizontal range the text is empty.
    if (!document_ || x < metrics_.plotLeft || x > width - metrics_.plotRightInset)
        return QString();
    const int row = CursorRow(x);
    QString text = CursorTimeText(row) + QLatin1Char(' ');
    QStringList parts;
    const int items = std::clamp(Settings().VisibleColumns, 0, int(cFile::ItemCount));
    for (int item = 0; item < items; ++item) {
        if (!ItemDrawn(item))
            continue;
        parts << document_->GetSourceName(item) + QStringLiteral(" (") +
                     AxisTag(document_->GetItem(item).Axis) + QStringLiteral(") = ") +
                     ItemValueText(item, row);
    }
    return text + parts.join(QLatin1Char(' '));
}

QList<cGraph::CursorValue> cGraph::CursorValues(int x, int width) {
    cursorValues_.clear();
    // The list always starts with the time entry; outside the plot it is a single empty entry.
    if (!document_ || x < metrics_.plotLeft || x > width - metrics_.plotRightInset) {
        cursorValues_.append(CursorValue{QString(), Qt::black});
        return cursorValues_;
    }
    const int row = CursorRow(x);
    cursorValues_.append(CursorValue{CursorTimeText(row), Qt::black});
    const int items = std::clamp(Settings().VisibleColumns, 0, int(cFile::ItemCount));
    for (int item = 0; item < items; ++item) {
        if (!ItemDrawn(item))
            continue;
        const ItemDesc& desc = document_->GetItem(item);
        const int axis = std::clamp(desc.Axis, 0, AxisCount - 1);
        // Unlike CursorText, which gives the Y tag, these entries show the first three characters
        // of the axis name; an out-of-range axis is clamped to 0..AxisCount−1.
        const QString shortName = document_->GetAxisName(axis).left(3);
        cursorValues_.append(CursorValue{document_->GetSourceName(item) + QStringLiteral(" (") +
                                             shortName + QStringLiteral(") = ") +
                                             ItemValueText(item, row),
                                         ToQColor(desc.Colour)});
    }
    return cursorValues_;
}

namespace {

// Keeps the screen's preparation across output to another device.
struct ScreenState {
    explicit ScreenState(cGraph& graph) : graph(graph), saved(graph) {}
    // Assigning the saved copy back undoes the Prepare of the other device, restoring the screen's
    // device, sizes and row map.
    ~ScreenState() { graph = saved; }
    cGraph& graph;
    cGraph saved;
};

} // namespace

bool cGraph::Print(QPrinter& printer) {
    if (!document_)
        return false;
    // Held for the whole call, so the screen state is restored however the function returns.
    const ScreenState screen(*this);
    printer.setDocName(document_->FileName);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The printout fills the whole page and uses the output layout, including the header lines.
    const bool ok = Paint(painter, QRect(0, 0, printer.width(), printer.height()), true, true);
    painter.end();
    return ok;
}

QImage cGraph::Render(int width, int height, bool forOutput) {
    // The image is at least 1×1 and white, so a graph without a document still returns a blank
    // picture.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!document_)
        return image;
    const ScreenState screen(*this);
    QPainter painter(&image);
    Paint(painter, image.rect(), true, forOutput);
    painter.end();
    return image;
}

bool cGraph::CopyToClipboard(int width, int height) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!document_ || !clipboard || width <= 0 || height <= 0)
        return false;
    const QImage image = Render(width, height, false);
    // The metafile is drawn through Prepare on its own device each time, in the screen layout
    // without header lines.
    const PictureFunction paintScreen = [this](QPainter& painter, int w, int h) {
        return Prepare(document_, painter.device(), w, h, false) &&
               Paint(painter, QRect(0, 0, w, h), true, false);
    };
    auto* mime = new QMimeData;
    mime->setImageData(image);
    mime->setData(QString::fromLatin1(MetafileMimeType), PaintMetafile(paintScreen, width, height));
    // The clipboard takes ownership of the MIME data.
    clipboard->setMimeData(mime);
    return true;
}

PictureFunction cGraph::OutputPicture() {
    // The function keeps `this`, so the graph must outlive it; each call prepares the graph for
    // the device it is given.
    return [this](QPainter& painter, int width, int height) {
        return Prepare(document_, painter.device(), width, height, false) &&
               Paint(painter, QRect(0, 0, width, height), true, true);
    };
}

bool cGraph::ExportBmp(const QString& fileName, int width, int height) {
    // Without a document nothing is written and the result is false.
    return document_ && ExportPictureBmp(OutputPicture(), width, height, fileName);
}

bool cGraph::ExportJpeg(const QString& fileName, int width, int height) {
    return document_ && ExportPictureJpeg(OutputPicture(), width, height, fileName);
}

bool cGraph::ExportWmf(const QString& fileName, int width, int height) {
    return document_ && ExportPictureWmf(OutputPicture(), width, height, fileName);
}
