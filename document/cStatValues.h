// Statistics of one item over a time window: the request (window, item,
// ranges) and the results (histogram of 1 to 10 equal value ranges, their
// weighted average and twelve summary statistics). The measurement document
// fills the results (cFile::CalcStatistics); the statistics page shows them
// and cStatOutput copies, stores and prints them.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

class cFile;

class cStatValues {
public:
    static constexpr int MaxRanges = 10;
    // Significant digits of every number shown, copied or printed.
    static constexpr int Precision = 10;
    // Decimals of the numbers in the statistics text.
    static constexpr int ExportDigits = 4;

    // Request.
    double from = 0.0;
    double to = 0.0;
    std::int32_t item = 0;
    QString title;
    std::int32_t rangeCount = 1;
    std::int32_t digits = 0;
    double rangeMin = 0.0;
    double rangeMax = 0.0;

    // Results per range.
    std::array<double, MaxRanges> centre{};
    std::array<double, MaxRanges> lower{};
    std::array<double, MaxRanges> upper{};
    std::array<std::int32_t, MaxRanges> count{};
    std::array<double, MaxRanges> percent{};

    // Summary statistics, in extended precision where the sums need it.
    long double mean = 0;
    long double variance = 0;
    long double m3 = 0;
    long double m4 = 0;
    long double skew = 0;
    long double kurtosis = 0;
    long double stdDev = 0;
    long double totalVariance = 0;
    long double norm = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    double weightedAverage = 0.0;

    // Sums of the window pass: every value in the window (S, Q, M) and the
    // values that fell into a range (K).
    struct WindowSums {
        long double sum = 0;
        long double sumOfSquares = 0;
        std::int64_t values = 0;
        std::int64_t counted = 0;
    };

    // rangeCount limited to 1..MaxRanges.
    int Ranges() const;

    // Moments of a block of stored channel values. A quantity that cannot be
    // computed (no values, a division by zero, the root of a negative
    // number) keeps its previous value.
    void CalcMoments(std::span<const double> values);
    // Divides rangeMin..rangeMax into the ranges and clears their counts.
    void BeginRanges();
    // The rows of a block whose time lies in the window (from <= time <= to):
    // each value enters the sums and the first range holding it (the last
    // range includes its upper limit).
    void AddWindowRows(std::span<const double> times, std::span<const double> values,
                       WindowSums& sums);
    // Weighted average and percents; with at least one value, mean,
    // variance, stdDev and norm of the whole window.
    void FinishWindow(const WindowSums& sums);

    // The twelve summary values in grid and export order.
    static constexpr int SummaryCount = 12;
    std::array<long double, SummaryCount> Summary() const;

    // The statistics text (title, window, summary when FullStat is set,
    // limits, counts, percents); tab-separated, lines ending in CR LF and
    // every range value followed by a tab.
    QString Text() const;
};

// Request helpers shared by the statistics page and the command-line tool.
// Title of an item: its title, "/", its source name.
QString StatTitle(const cFile& file, int item);
// Auto range: rangeMin and rangeMax from the stored range of the item.
void StatAutoRange(const cFile& file, cStatValues& stats);
// Auto date/time: the window from the time of firstRow to the time of
// lastRow (rows outside the recording are limited to it).
void StatAutoDateTime(const cFile& file, cStatValues& stats, int firstRow, int lastRow);
// Selects an item with the page's defaults: title, digits, auto range and the
// whole recording as window.
void StatSelectItem(const cFile& file, cStatValues& stats, int item);

// A window time as the statistics page shows it: DateFormat, a blank and
// TimeFormat without its milliseconds (cut before the first "zzz").
QString StatWindowTimeText(double time);
// Parses a window time written with DateFormat and TimeFormat, with or
// without the milliseconds.
std::optional<double> StatParseWindowTime(const QString& text);
