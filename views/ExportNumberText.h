// Fast text of numbers and times for the bulk exports. The texts are exactly
// those of FormatFixed and FormatDateTime; only the work per value is less:
// no allocation per number, and time texts reused for rows that share a
// date or a time of day.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QHash>
#include <QString>

#include <cstdint>

// Appends FormatFixed(value, 15, digits, decimalSeparator) as UTF-8.
void AppendFixedText(QByteArray& out, double value, int digits, QChar decimalSeparator);

// "date time" texts of day counts, as FormatDateTime(datePattern) + " " +
// FormatDateTime(timePattern), in UTF-8.
class cTimeTextCache {
public:
    cTimeTextCache(const QString& datePattern, const QString& timePattern);

    // The text of a day count; valid until the next call.
    const QByteArray& Text(double dayCount);

private:
    QByteArray TimePart(double dayCount, int millisecondOfDay);

    // Largest number of cached times of day; beyond it the cache starts over.
    static constexpr int MaxCachedTimes = 1 << 18;

    QString datePattern_;
    QString timePattern_;
    bool dateOnly_ = false; // the date pattern shows nothing of the time of day
    bool timeOnly_ = false; // the time pattern shows nothing of the date
    std::int64_t cachedDay_ = INT64_MIN;
    QByteArray cachedDate_;
    QHash<int, QByteArray> times_;
    QByteArray text_;
};
