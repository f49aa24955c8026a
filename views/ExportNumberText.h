// Fast text of numbers and times for the bulk exports. The texts are exactly
// those of FormatFixed and FormatDateTime; only the work per value is less:
// no allocation per number, and time texts reused for rows that share a
// date or a time of day.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes FormatFixed(value, 15, digits, decimalSeparator) as UTF-8.
class cFixedTextWriter {
public:
    explicit cFixedTextWriter(QChar decimalSeparator);
    void Append(std::string& out, double value, int digits) const;

private:
    QChar separator_;
    std::string separatorBytes_;
};

// One value appended as FormatFixed(value, 15, digits, decimalSeparator).
void AppendFixedText(QByteArray& out, double value, int digits, QChar decimalSeparator);

// "date time" texts of day counts, as FormatDateTime(datePattern) + " " +
// FormatDateTime(timePattern), in UTF-8.
class cTimeTextCache {
public:
    cTimeTextCache(const QString& datePattern, const QString& timePattern);

    // The text of a day count; valid until the next call.
    std::string_view Text(double dayCount);

private:
    struct CachedTime {
        int millisecondOfDay = -1;
        std::string text;
    };
    // Slots of the direct-mapped cache of times of day.
    static constexpr int CachedTimeBits = 17;
    static constexpr int CachedTimeSlots = 1 << CachedTimeBits;

    const std::string& TimePart(double dayCount, int millisecondOfDay);

    QString datePattern_;
    QString timePattern_;
    bool dateOnly_ = false; // the date pattern shows nothing of the time of day
    bool timeOnly_ = false; // the time pattern shows nothing of the date
    std::int64_t cachedDay_ = INT64_MIN;
    std::string cachedDate_;
    std::vector<CachedTime> times_;
    std::string uncachedTime_;
    std::string text_;
};
