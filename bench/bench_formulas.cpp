// Formula evaluation per row, as the table, graph and statistics ask for it:
// one Evaluate call per row for a million rows, for three typical formulas.
// The peer is muparser evaluating the same expressions per row with Eval()
// (its variables bound to the row's values first; the dew point registered
// as a muparser function calling our DewPoint). Compare items_per_second of
// BM_Formula/<n> with BM_MuParser/<n>; BM_SideBySide/<n> alternates the two
// in every iteration and reports both rates and their ratio (ours divided by
// muparser's), which stays meaningful on a busy machine.
//
// It runs in a process that has started Qt and painted once (bench/QtProcess.h),
// as the desktop program evaluates; "--without-qt" runs it in a bare process.
// bench/formulas_in_qt.py alternates the two and reports the ratios.
#include "common/base/cDatas.h"
#include "formulas/PhysicalFunctions.h"
#include "formulas/cFormulas.h"

#include "bench/QtProcess.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#ifdef REVODE_HAVE_MUPARSER
#include <muParser.h>
#endif

namespace {

constexpr std::int32_t Rows = 1000000;

const char* const Expressions[] = {
    "DEWPOINT(M1,M2)",
    "(M1^2/SIN(2*PI/M2))-M1/2",
    "M1*1.8+32",
};

// Channel 0: temperatures -10..40 degC, channel 1: relative humidity 10..95 %.
const cDatas& Datas() {
    static const std::unique_ptr<cDatas> datas = [] {
        auto store = std::make_unique<cDatas>();
        store->ReserveChannel(0, Rows);
        store->ReserveChannel(1, Rows);
        for (std::int32_t row = 0; row < Rows; ++row) {
            store->SetValue(0, row, -10.0 + 50.0 * std::fmod(row * 0.000737, 1.0));
            store->SetValue(1, row, 10.0 + 85.0 * std::fmod(row * 0.000311, 1.0));
        }
        return store;
    }();
    return *datas;
}

double SumOverRows(const cFormulas& formulas, const cDatas& datas) {
    double sum = 0.0;
    for (std::int32_t row = 0; row < Rows; ++row)
        sum += formulas.Evaluate(datas, 0, row);
    return sum;
}

void BM_Formula(benchmark::State& state) {
    const cDatas& datas = Datas();
    auto formulas = std::make_unique<cFormulas>();
    if (!formulas->Compile(0, Expressions[state.range(0)])) {
        state.SkipWithError("does not compile");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        benchqt::Repaint();
        state.ResumeTiming();
        benchmark::DoNotOptimize(SumOverRows(*formulas, datas));
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    state.SetLabel(Expressions[state.range(0)]);
}
BENCHMARK(BM_Formula)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#ifdef REVODE_HAVE_MUPARSER
double Sine(double x) {
    return std::sin(x);
}

// muparser set up for one of the expressions, its variables bound to m1, m2.
struct MuParser {
    explicit MuParser(const char* expression) {
        parser.DefineVar("M1", &m1);
        parser.DefineVar("M2", &m2);
        parser.DefineConst("PI", 3.141592653589793);
        parser.DefineFun("SIN", Sine);
        parser.DefineFun("DEWPOINT", DewPoint);
        parser.SetExpr(expression);
        parser.Eval(); // parses once; later calls run the byte code
    }
    double SumOverRows(const cDatas& datas) {
        double sum = 0.0;
        for (std::int32_t row = 0; row < Rows; ++row) {
            m1 = datas.GetValue(0, row);
            m2 = datas.GetValue(1, row);
            sum += parser.Eval();
        }
        return sum;
    }

    double m1 = 0.0;
    double m2 = 0.0;
    mu::Parser parser;
};

void BM_MuParser(benchmark::State& state) {
    const cDatas& datas = Datas();
    MuParser peer(Expressions[state.range(0)]);
    for (auto _ : state) {
        state.PauseTiming();
        benchqt::Repaint();
        state.ResumeTiming();
        benchmark::DoNotOptimize(peer.SumOverRows(datas));
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    state.SetLabel(Expressions[state.range(0)]);
}
BENCHMARK(BM_MuParser)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Processor time of this thread, so that other processes on a busy machine
// do not count against either side.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec));
    }
};

void BM_SideBySide(benchmark::State& state) {
    using Clock = ThreadClock;
    const cDatas& datas = Datas();
    auto formulas = std::make_unique<cFormulas>();
    formulas->Compile(0, Expressions[state.range(0)]);
    MuParser peer(Expressions[state.range(0)]);
    std::chrono::duration<double> ours{0};
    std::chrono::duration<double> theirs{0};
    for (auto _ : state) {
        benchqt::Repaint();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(SumOverRows(*formulas, datas));
        const auto middle = Clock::now();
        benchqt::Repaint();
        const auto second = Clock::now();
        benchmark::DoNotOptimize(peer.SumOverRows(datas));
        const auto end = Clock::now();
        ours += middle - start;
        theirs += end - second;
    }
    const double evaluations = static_cast<double>(state.iterations()) * Rows;
    state.counters["revode_per_s"] = evaluations / ours.count();
    state.counters["muparser_per_s"] = evaluations / theirs.count();
    state.counters["ratio"] = theirs.count() / ours.count();
    state.SetLabel(Expressions[state.range(0)]);
}
BENCHMARK(BM_SideBySide)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
    const auto application = benchqt::Start(argc, argv);
    benchmark::AddCustomContext("process", application ? "qt" : "bare");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
