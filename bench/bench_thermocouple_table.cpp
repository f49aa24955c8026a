// Cost of building the type K voltage table at program start (164201
// reference-function evaluations, each term computed with pow as the
// program does), compared in the same run with
//  - a plain fill of the same number of doubles (the memory floor), and
//  - one pass of the same type K reference polynomial in Horner form over the
//    same temperatures (what the arithmetic alone costs without pow).
// A second pair compares a table lookup with the inverse polynomial, per
// converted voltage. The table is built on first use, in a process that has
// started Qt and painted (bench/QtProcess.h; "--without-qt" for a bare one).
#include "formulas/cThermocouple.h"

#include "bench/QtProcess.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int Entries = cThermocouple::KTableLastIndex + 1;
constexpr double Start = -270.0;
constexpr double Step = cThermocouple::KTableStep;

void BM_BuildKTable(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        benchqt::Repaint();
        state.ResumeTiming();
        auto table = std::make_unique<cThermocouple>();
        table->BuildKTable();
        benchmark::DoNotOptimize(table->KTableEntry(Entries - 1));
    }
    state.SetItemsProcessed(state.iterations() * Entries);
}

void BM_PlainFill(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> table(Entries);
        double t = Start;
        for (double& entry : table) {
            entry = t;
            t += Step;
        }
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Entries);
}

// Type K reference coefficients (mV), highest power first, for Horner.
constexpr double KBelowZero[] = {-0.163226974860E-22, -0.198892668780E-19, -0.104516093650E-16,
                                 -0.310888728940E-14, -0.574103274280E-12, -0.675090591730E-10,
                                 -0.499048287770E-08, -0.328589067840E-06, 0.236223735980E-04,
                                 0.394501280250E-01,  0.000000000000E+00};
constexpr double KAboveZero[] = {-0.121047212750E-25, 0.971511471520E-22,  -0.320207200030E-18,
                                 0.560750590590E-15,  -0.560728448890E-12, 0.318409457190E-09,
                                 -0.994575928740E-07, 0.185587700320E-04,  0.389212049750E-01,
                                 -0.176004136860E-01};

template <size_t N> double Horner(const double (&c)[N], double t) {
    double sum = 0.0;
    for (double coefficient : c)
        sum = sum * t + coefficient;
    return sum;
}

double KVoltageHorner(double t) {
    if (t < 0.0)
        return Horner(KBelowZero, t) * 0.001;
    const double d = t - 126.9686;
    return (Horner(KAboveZero, t) + 0.1185976 * std::exp(-0.0001183432 * d * d)) * 0.001;
}

void BM_HornerPass(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<double> table(Entries);
        double t = Start;
        for (double& entry : table) {
            entry = KVoltageHorner(t);
            t += Step;
        }
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Entries);
}

// Voltages of a read-out spread over the type K range.
std::vector<double> Voltages() {
    std::vector<double> voltages;
    for (double t = -195.0; t < 1370.0; t += 1.37)
        voltages.push_back(cThermocouple::Voltage(cThermocouple::TypeK, t));
    return voltages;
}

void BM_KTableLookup(benchmark::State& state) {
    const std::vector<double> voltages = Voltages();
    cThermocouple& table = Thermocouple();
    table.BuildKTable();
    for (auto _ : state) {
        double sum = 0.0;
        for (double v : voltages)
            sum += table.KTableTemperature(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(voltages.size()));
}

void BM_InversePolynomial(benchmark::State& state) {
    const std::vector<double> voltages = Voltages();
    for (auto _ : state) {
        double sum = 0.0;
        for (double v : voltages)
            sum += cThermocouple::Temperature(cThermocouple::TypeK, v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(voltages.size()));
}

} // namespace

BENCHMARK(BM_BuildKTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HornerPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KTableLookup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InversePolynomial)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const auto application = benchqt::Start(argc, argv);
    benchmark::AddCustomContext("process", application ? "qt" : "bare");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
