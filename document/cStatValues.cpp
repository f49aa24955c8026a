/*
 * Computes and formats the statistics of one item. CalcMoments gives the moments, minimum and
 * maximum of a block of stored values. BeginRanges, then AddWindowRows per block, then
 * FinishWindow build the histogram over the time window, and FinishWindow replaces mean, variance,
 * stdDev and norm with figures for the whole window. Text turns the results into the tab-separated
 * export, and the last two functions write and read the window times shown on the statistics page.
 */
#include "document/cStatValues.h"

#include "common/DateTimeFormat.h"
#include "common/NumberFormat.h"
#include "settings/LString.h"
#include "settings/Texts.h"
#include "settings/cAppSettings.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

const QString Tab = QStringLiteral("\t");
const QString LineEnd = QStringLiteral("\r\n");

// Stores a result only when it is a number: a division by zero or the root
// of a negative number leaves the previous result in place.
template <typename T> void StoreIfFinite(T& target, long double value) {
    if (std::isfinite(value))
        target = static_cast<T>(value);
}

QString ExportNumber(long double value) {
    return FormatFixed(static_cast<double>(value), cStatValues::Precision,
                       cStatValues::ExportDigits, DecimalSeparator());
}

} // namespace

int cStatValues::Ranges() const {
    // Example: a rangeCount of 0 gives 1 range, and one of 15 gives 10.
    return std::clamp<int>(rangeCount, 1, MaxRanges);
}

void cStatValues::CalcMoments(std::span<const double> values) {
    if (values.empty())
        return;
    long double s1 = 0, s2 = 0, s3 = 0, s4 = 0;
    double low = values.front();
    double high = values.front();
    for (double x : values) {
        const long double v = x;
        s1 += v;
        s2 += v * v;
        s3 += v * v * v;
        s4 += v * v * v * v;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    const long double n = static_cast<long double>(values.size());
    const long double m = s1 / n;
    // Central moments from raw sums. Example: values 1, 2, 3 give s1 = 6, s2 = 14, mean 2,
    // variance 14/3 - 4 = 2/3, total 14 - 36/3 = 2 and stdDev sqrt(2/2) = 1.
    const long double var = s2 / n - m * m;
    const long double third = s3 / n - 3 * m * s2 / n + 2 * m * m * m;
    const long double fourth = s4 / n - 4 * m * s3 / n + 6 * m * m * s2 / n - 3 * m * m * m * m;
    const long double total = s2 - s1 * s1 / n;
    StoreIfFinite(mean, m);
    StoreIfFinite(variance, var);
    StoreIfFinite(m3, third);
    StoreIfFinite(m4, fourth);
    StoreIfFinite(skew, third / std::pow(var, 1.5L));
    StoreIfFinite(kurtosis, fourth / (var * var));
    // Sample standard deviation (n - 1); a single value gives 0/0, so the previous stdDev stays.
    StoreIfFinite(stdDev, std::sqrt(total / (n - 1)));
    StoreIfFinite(totalVariance, total);
    StoreIfFinite(norm, std::sqrt(s2));
    minimum = low;
    maximum = high;
}

void cStatValues::BeginRanges() {
    const int n = Ranges();
    // Example: rangeMin 0, rangeMax 10 and 4 ranges give width 2.5 and limits 0, 2.5, 5, 7.5, 10;
    // slots past the used ranges continue in the same steps and are cleared too.
    const double width = (rangeMax - rangeMin) / n;
    for (int i = 0; i < MaxRanges; ++i) {
        lower[i] = rangeMin + i * width;
        upper[i] = rangeMin + (i + 1) * width;
        centre[i] = (lower[i] + upper[i]) / 2;
        count[i] = 0;
        percent[i] = 0.0;
    }
}

// The sums stay in registers for the block and the ranges are scanned as
// they lie in memory; the figures are those of adding value by value.
void cStatValues::AddWindowRows(std::span<const double> times, std::span<const double> values,
                                WindowSums& sums) {
    const int last = Ranges() - 1;
    const double low = from;
    const double high = to;
    long double sum = sums.sum;
    long double squares = sums.sumOfSquares;
    std::int64_t seen = 0;
    std::int64_t counted = 0;
    const std::size_t n = std::min(times.size(), values.size());
    for (std::size_t row = 0; row < n; ++row) {
        const double time = times[row];
        // Written negated so that a time that is not a number falls outside the window.
        if (!(low <= time && time <= high))
            continue;
        const double value = values[row];
        sum += value;
        squares += static_cast<long double>(value) * value;
        ++seen;
        for (int i = 0; i <= last; ++i) {
            // Lower limits are inclusive and upper ones exclusive except in the last range, so a
            // value equal to rangeMax is still counted; a value outside all ranges adds to the
            // sums but to no count.
            if (lower[i] <= value && (i == last ? value <= upper[i] : value < upper[i])) {
                ++count[i];
                ++counted;
                break;
            }
        }
    }
    sums.sum = sum;
    sums.sumOfSquares = squares;
    sums.values += seen;
    sums.counted += counted;
}

void cStatValues::FinishWindow(const WindowSums& sums) {
    const int n = Ranges();
    long double weighted = 0;
    for (int i = 0; i < n; ++i)
        weighted += static_cast<long double>(count[i]) * centre[i];
    // No value in any range: the weighted average is shown as 0.
    weightedAverage = sums.counted > 0 ? static_cast<double>(weighted / sums.counted) : 0.0;
    if (sums.values <= 0)
        return;
    const long double m = static_cast<long double>(sums.values);
    // These overwrite what CalcMoments stored. The variance here divides by the count, and stdDev
    // is its root, unlike the n - 1 used in CalcMoments.
    mean = sums.sum / m;
    variance = sums.sumOfSquares / m - mean * mean;
    // Rounding can leave a tiny negative variance for constant values.
    stdDev = std::sqrt(std::max<long double>(variance, 0));
    norm = std::sqrt(sums.sumOfSquares);
    if (sums.counted > 0) {
        for (int i = 0; i < n; ++i)
            percent[i] = count[i] * 100.0 / static_cast<double>(sums.counted);
    }
}

std::array<long double, cStatValues::SummaryCount> cStatValues::Summary() const {
    return {mean,   variance,      m3,   m4,      skew,    kurtosis,
            stdDev, totalVariance, norm, minimum, maximum, weightedAverage};
}

QString cStatValues::Text() const {
    const int n = Ranges();
    QString text = title + LineEnd;
    text += Settings().DateTimeText(from) + QStringLiteral(" - ") + Settings().DateTimeText(to) +
            LineEnd;
    if (Settings().FullStat) {
        text += Texts::StatExportHeading.Get();
        QStringList values;
        for (long double value : Summary())
            values << ExportNumber(value);
        text += values.join(Tab) + LineEnd;
    }
    // Builds one line: the label, then the value of each used range followed by a tab.
    auto rangeLine = [&](const QString& label, auto valueOf) {
        QString line = label;
        for (int i = 0; i < n; ++i)
            line += valueOf(i) + Tab;
        return line + LineEnd;
    };
    text +=
        rangeLine(Texts::StatLowerLimit.Get() + Tab, [&](int i) { return ExportNumber(lower[i]); });
    text +=
        rangeLine(Texts::StatUpperLimit.Get() + Tab, [&](int i) { return ExportNumber(upper[i]); });
    text += rangeLine(GermanEnglish(QStringLiteral("Anzahl\t"), QStringLiteral("Count\t")),
                      [&](int i) { return QString::number(count[i]); });
    text +=
        rangeLine(Texts::StatPercent.Get() + Tab, [&](int i) { return ExportNumber(percent[i]); });
    return text;
}

namespace {
QString TimeFormatWithoutMillis() {
    const QString& format = Settings().TimeFormat;
    const qsizetype millis = format.indexOf(QStringLiteral("zzz"), 0, Qt::CaseInsensitive);
    // Example: "hh:mm:ss.zzz" becomes "hh:mm:ss.", keeping whatever precedes the milliseconds.
    return millis < 0 ? format : format.left(millis);
}
} // namespace

QString StatWindowTimeText(double time) {
    return FormatDateAndTime(Settings().DateFormat, TimeFormatWithoutMillis(), time);
}

std::optional<double> StatParseWindowTime(const QString& text) {
    const cAppSettings& settings = Settings();
    // The full TimeFormat is tried first, then the one without milliseconds, so text shown by
    // StatWindowTimeText parses back.
    if (auto time = ParseDateTime(text, settings.DateFormat, settings.TimeFormat))
        return time;
    return ParseDateTime(text, settings.DateFormat, TimeFormatWithoutMillis());
}
