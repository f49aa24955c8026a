// The graph surface keeps the picture it painted and draws the rubber band
// over it: what it shows after zooming, dragging, moving the cursor,
// changing a setting and appending rows is, pixel for pixel, what a new
// graph paints from scratch.
#include "common/base/DayTime.h"
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/cGraph.h"
#include "views/widgets/TGraphView.h"

#include "TestSettings.h"
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

const QSize ViewSize(800, 500);
constexpr int Rows = 5000;

class GraphViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        settings_ = InstallTestSettings(dir_.path());
        settings_->FormulaTexts[0] = QStringLiteral("DEWPOINT(M1,M2)");
        file_ = std::make_unique<cFile>(); // items: 8 channels, then the formulas
        AppendRows(0, Rows);
        file_->SetViewStart(0);
        file_->SetViewEnd(Rows - 1);
        file_->CalcRanges();
    }
    void TearDown() override {
        file_.reset();
        SetSettings(nullptr);
    }

    void AppendRows(int first, int count) {
        for (int row = first; row < first + count; ++row) {
            file_->SetTime(row, 45000.0 + row / 1440.0);
            file_->SetValue(0, row, 20.0 + 15.0 * std::sin(row * 0.01));
            file_->SetValue(1, row, 50.0 + 40.0 * std::cos(row * 0.003));
            for (int channel = 2; channel < 8; ++channel)
                file_->SetValue(channel, row,
                                10.0 * channel + 5.0 * std::sin(row * 0.002 * channel));
        }
        file_->SetRowCount(first + count);
    }

    static void Send(TGraphView& view, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons) {
        const Qt::MouseButton button =
            type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButton(int(buttons));
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons;
        QMouseEvent event(type, QPointF(pos), view.mapToGlobal(QPointF(pos)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    // Presses at one corner and moves over the plot to the other, painting
    // after each move as the screen would; releases when asked to.
    static void Drag(TGraphView& view, const QRect& band, bool release = true) {
        Send(view, QEvent::MouseButtonPress, band.topLeft(), Qt::LeftButton);
        for (int step = 1; step <= 4; ++step) {
            Send(view, QEvent::MouseMove,
                 band.topLeft() + (band.bottomRight() - band.topLeft()) * step / 4, Qt::LeftButton);
            (void)view.grab();
        }
        if (release)
            Send(view, QEvent::MouseButtonRelease, band.bottomRight(), Qt::LeftButton);
    }

    static QImage Shown(TGraphView& view) { return view.grab().toImage(); }

    // A new graph on a new surface, zoomed by the same drags.
    QImage Fresh(const std::vector<QRect>& zooms, const QRect* pendingBand = nullptr) {
        cGraph graph;
        TGraphView view;
        view.resize(ViewSize);
        view.SetGraph(&graph, file_.get());
        for (const QRect& band : zooms)
            Drag(view, band);
        if (pendingBand)
            Drag(view, *pendingBand, false);
        return Shown(view);
    }

    QTemporaryDir dir_;
    std::unique_ptr<cAppSettings> settings_;
    std::unique_ptr<cFile> file_;
};

} // namespace

TEST_F(GraphViewTest, KeptPictureEqualsAFreshPaint) {
    cGraph graph;
    TGraphView view;
    view.resize(ViewSize);
    view.SetGraph(&graph, file_.get());
    const QImage first = Shown(view);
    EXPECT_EQ(first, Fresh({}));

    const QRect plot = graph.PlotArea().toRect();
    std::vector<QRect> zooms{QRect(plot.topLeft() + QPoint(100, 40), QSize(300, 250))};
    Drag(view, zooms.back());
    const QImage zoomed = Shown(view);
    EXPECT_NE(zoomed, first);
    EXPECT_EQ(zoomed, Fresh(zooms));

    // A band being dragged lies over the kept picture.
    const QRect band(plot.topLeft() + QPoint(20, 30), QSize(200, 100));
    Drag(view, band, false);
    EXPECT_EQ(Shown(view), Fresh(zooms, &band));
    Send(view, QEvent::MouseButtonRelease, band.bottomRight(), Qt::LeftButton);
    zooms.push_back(band);
    EXPECT_EQ(Shown(view), Fresh(zooms));

    // Cursor moves change nothing drawn.
    for (int x = plot.left(); x < plot.right(); x += 97) {
        Send(view, QEvent::MouseMove, QPoint(x, plot.center().y()), Qt::NoButton);
        EXPECT_FALSE(graph.CursorText(x, view.width()).isEmpty());
    }
    const QImage beforeSettings = Shown(view);
    EXPECT_EQ(beforeSettings, Fresh(zooms));

    // A setting changed without any refresh of the view still shows.
    settings_->Guides = !settings_->Guides;
    settings_->YAxisVisible = 5;
    const QImage afterSettings = Shown(view);
    EXPECT_NE(afterSettings, beforeSettings);
    EXPECT_EQ(afterSettings, Fresh(zooms));

    // Rows appended by a read-out, and a value changed inside the zoomed
    // window, show as well; the refresh after a read-out shows them all.
    AppendRows(Rows, 700);
    const double middle = (graph.AxisMin(0) + graph.AxisMax(0)) / 2;
    for (int row = graph.ViewStart(); row < graph.ViewStart() + 40; ++row)
        file_->SetValue(0, row, middle);
    const QImage appended = Shown(view);
    EXPECT_NE(appended, afterSettings);
    EXPECT_EQ(appended, Fresh(zooms));
    file_->SetViewEnd(file_->GetRowCount() - 1);
    file_->CalcRanges();
    view.Refresh();
    EXPECT_EQ(Shown(view), Fresh({}));
}

// Screen output (clipboard bitmap) painted after the curves were kept is
// that of a new graph.
TEST_F(GraphViewTest, OutputAfterKeptCurvesEqualsAFreshOne) {
    cGraph graph;
    TGraphView view;
    view.resize(ViewSize);
    view.SetGraph(&graph, file_.get());
    (void)Shown(view);
    cGraph fresh;
    fresh.Prepare(file_.get(), &view, view.width(), view.height(), true);
    EXPECT_EQ(graph.Render(1200, 700, false), fresh.Render(1200, 700, false));
    EXPECT_EQ(graph.Render(640, 480, false), fresh.Render(640, 480, false));
    EXPECT_EQ(Shown(view), Fresh({}));
}
