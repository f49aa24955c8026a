// Painting cost of the views.
//
// Graph: a document of 1 million rows with 8 visible channel items and 2
// formula items painted into a 1600x900 image by a new renderer (so every
// curve is folded from its rows again), against the memory-bound limit: a
// bare loop that reads every value of the same rows once through the
// document (GetItemValue, which evaluates the formulas). Painting reads each
// row once more per pixel column only, so the ratio should stay small. Both
// run right after a paint, as in the program (bench/QtProcess.h).
//
// Table: one 1280x800 screen of the table scrolled into the middle of a
// document of 1 000 rows and of 10 million rows; only visible cells cost
// time, so both take the same.
#include "document/cFile.h"
#include "settings/cAppSettings.h"
#include "views/ViewFont.h"
#include "views/cGraph.h"
#include "views/cTable.h"
#include "views/cTableLayout.h"

#include "bench/QtProcess.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr int GraphRows = 1000000;
constexpr int ChannelItems = 8;
constexpr int FormulaItems = 2;
constexpr int GraphItems = ChannelItems + FormulaItems;

// One document per row count, built on first use and kept for the run.
cFile& Document(int rows, int channels) {
    static std::map<std::pair<int, int>, std::unique_ptr<cFile>> documents;
    auto& slot = documents[{rows, channels}];
    if (slot)
        return *slot;
    slot = std::make_unique<cFile>();
    cFile& file = *slot;
    for (int r = 0; r < rows; ++r) {
        file.SetTime(r, 45000.0 + r / 8640.0);
        for (int c = 0; c < channels; ++c)
            file.SetValue(c, r, 20.0 + 10.0 * std::sin(r * 0.001 + c) + c);
    }
    file.SetRowCount(rows);
    file.SetViewStart(0);
    file.SetViewEnd(rows - 1);
    for (int i = 0; i < ChannelItems; ++i)
        file.SetItem(i, ItemChannel, i, 0x0000FF << (i % 3 * 8), 1, true, i % 4);
    for (int k = 0; k < FormulaItems; ++k)
        file.SetItem(ChannelItems + k, ItemFormula, k, 0x808080, 1, true, 1);
    for (int i = GraphItems; i < cFile::ItemCount; ++i)
        file.SetItem(i, ItemEmpty, 0, 0, 0, false, 0);
    for (int a = 0; a < cFile::AxisCount; ++a) {
        file.SetAxisMin(a, 0.0);
        file.SetAxisMax(a, 60.0);
    }
    file.CalcRanges();
    return file;
}

void BM_GraphPaint(benchmark::State& state) {
    cFile& file = Document(GraphRows, ChannelItems);
    QImage image(1600, 900, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        benchqt::Repaint();
        state.ResumeTiming();
        cGraph graph;
        graph.Prepare(&file, &image, image.width(), image.height(), true);
        QPainter painter(&image);
        benchmark::DoNotOptimize(graph.Paint(painter, image.rect(), true, false));
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(GraphRows) * GraphItems);
}

void BM_ReadEveryValueOnce(benchmark::State& state) {
    const cFile& file = Document(GraphRows, ChannelItems);
    for (auto _ : state) {
        state.PauseTiming();
        benchqt::Repaint();
        state.ResumeTiming();
        double sum = 0.0;
        for (int item = 0; item < GraphItems; ++item)
            for (int r = 0; r < GraphRows; ++r)
                sum += file.GetItemValue(item, r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(GraphRows) * GraphItems);
}

struct TopGrid : cTableGrid {
    int top = cTable::HeaderRows;
    int rows = 0;
    int TopRow() const override { return top; }
    int GridRowCount() const override { return rows; }
};

void BM_TableScreen(benchmark::State& state) {
    const int rows = int(state.range(0));
    cFile& file = Document(rows, 2);
    cTableLayout layout;
    layout.LoadDocument(file, Settings().VisibleColumns);
    layout.topRow = layout.rowCount / 2;
    TopGrid grid;
    grid.rows = layout.rowCount;
    grid.top = layout.topRow;
    cTable table;
    table.Bind(&file, &grid);
    const QSize size(1280, 800);
    QImage image(size, QImage::Format_RGB32);
    const cTableSelection selection{1, layout.topRow, 3, layout.topRow + 5, 3, layout.topRow + 5};
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setFont(MakeViewFont());
        PaintTable(painter, table, layout, size, selection, true);
    }
}

BENCHMARK(BM_GraphPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadEveryValueOnce)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TableScreen)->Arg(1000)->Arg(10000000)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    const auto application = benchqt::Start(argc, argv);
    QTemporaryDir folder;
    cAppSettings settings(cAppSettings::Paths{folder.path(), folder.path(), QString()});
    for (int c = 0; c < cAppSettings::ChannelCount; ++c)
        settings.ChannelNames[size_t(c)] = QStringLiteral("M%1").arg(c + 1);
    settings.FormulaTexts[0] = QStringLiteral("M1+M2*2");
    settings.FormulaTexts[1] = QStringLiteral("(M3-M4)/2+30");
    settings.VisibleColumns = 16;
    settings.LoggerType = 3;
    SetSettings(&settings);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetSettings(nullptr);
    return 0;
}
