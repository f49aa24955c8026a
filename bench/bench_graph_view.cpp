// The graph page while the user drags a zoom rectangle over a long
// recording: 10 million rows (REVODE_BENCH_ROWS) x 8 channel curves plus the
// dew-point curve of the shipped settings, on a 1600 x 900 graph surface in a
// QApplication on the offscreen platform.
//
//   BM_DragRepaint   one repaint of the surface after a mouse move with the
//                    rubber band active, against the frame budget of 16 ms
//                    (counter frame_share: repaint / 16 ms, at most 1)
//   BM_FreshPaint    the graph painted by a new renderer: every row of every
//                    curve folded again, what each such repaint cost before
//                    the picture was kept, and what a change of view costs
//   BM_ZoomRelease   the repaint after letting go of a rectangle over a
//                    tenth of the plot: the zoomed window folded afresh
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/cGraph.h"
#include "views/widgets/TGraphView.h"

#include "bench/QtProcess.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr int DefaultRows = 10000000;
constexpr int Channels = 8;
constexpr double FrameSeconds = 0.016;
const QSize SurfaceSize(1600, 900);

int Rows() {
    const char* rows = std::getenv("REVODE_BENCH_ROWS");
    return rows ? std::atoi(rows) : DefaultRows;
}

// Channel 1 temperatures, channel 2 relative humidity, one row a second;
// items as the shipped settings make them (8 channels, then the formulas).
cFile& Document() {
    static const std::unique_ptr<cFile> file = [] {
        auto document = std::make_unique<cFile>();
        const int rows = Rows();
        for (int row = 0; row < rows; ++row) {
            const double phase = 2 * M_PI * row / 86400.0;
            document->SetTime(row, 45000.0 + row / 86400.0);
            document->SetValue(0, row, 15.0 + 10.0 * std::sin(phase) + 0.01 * (row % 97));
            document->SetValue(1, row, 55.0 + 30.0 * std::cos(phase * 0.7));
            for (int channel = 2; channel < Channels; ++channel)
                document->SetValue(channel, row, 10.0 * channel + 5.0 * std::sin(phase * channel));
        }
        document->SetRowCount(rows);
        document->SetViewStart(0);
        document->SetViewEnd(rows - 1);
        document->CalcRanges();
        return document;
    }();
    return *file;
}

void Send(TGraphView& view, QEvent::Type type, QPoint pos, Qt::MouseButton button) {
    QMouseEvent event(type, QPointF(pos), view.mapToGlobal(QPointF(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

struct Surface {
    Surface() {
        view.resize(SurfaceSize);
        view.SetGraph(&graph, &Document());
        view.show();
        for (int i = 0; i < 100 && !(view.windowHandle() && view.windowHandle()->isExposed()); ++i)
            QApplication::processEvents();
        view.repaint(); // the first paint folds every curve
    }
    QPoint PlotPoint(double fx, double fy) const {
        const QRectF plot = graph.PlotArea();
        return QPointF(plot.left() + fx * plot.width(), plot.top() + fy * plot.height()).toPoint();
    }
    cGraph graph;
    TGraphView view;
};

void BM_DragRepaint(benchmark::State& state) {
    Surface surface;
    Send(surface.view, QEvent::MouseButtonPress, surface.PlotPoint(0.2, 0.2), Qt::LeftButton);
    std::chrono::duration<double> spent{0};
    int step = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double f = 0.4 + 0.001 * (step++ % 200);
        Send(surface.view, QEvent::MouseMove, surface.PlotPoint(f, f), Qt::LeftButton);
        surface.view.repaint();
        spent += std::chrono::steady_clock::now() - start;
    }
    state.counters["frame_share"] = spent.count() / double(state.iterations()) / FrameSeconds;
}
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_FreshPaint(benchmark::State& state) {
    for (auto _ : state) {
        cGraph graph;
        QImage image(SurfaceSize, QImage::Format_RGB32);
        benchqt::Repaint();
        graph.Prepare(&Document(), &image, image.width(), image.height(), true);
        QPainter painter(&image);
        benchmark::DoNotOptimize(graph.Paint(painter, image.rect(), true, false));
    }
}
BENCHMARK(BM_FreshPaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ZoomRelease(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Surface surface;
        Send(surface.view, QEvent::MouseButtonPress, surface.PlotPoint(0.45, 0.0), Qt::LeftButton);
        Send(surface.view, QEvent::MouseMove, surface.PlotPoint(0.55, 1.0), Qt::LeftButton);
        surface.view.repaint();
        state.ResumeTiming();
        Send(surface.view, QEvent::MouseButtonRelease, surface.PlotPoint(0.55, 1.0),
             Qt::LeftButton);
        surface.view.repaint();
    }
}
BENCHMARK(BM_ZoomRelease)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    const auto application = benchqt::Start<QApplication>(argc, argv);
    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("defaults.ini"));
    QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/defaults.ini"), ini);
    cAppSettings settings(cAppSettings::ToolPaths(ini));
    SetSettings(&settings);
    benchmark::AddCustomContext("rows", std::to_string(Rows()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetSettings(nullptr);
    return 0;
}
