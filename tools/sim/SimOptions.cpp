/*
 * Parses option values shared by the families: a whole number in a range read through CliArgs, a
 * date and time checked and encoded as a day count, and an exact count of comma-separated numbers.
 * Each reports failure instead of returning a partial result.
 */
#include "SimOptions.h"

#include "common/base/DayTime.h"

#include <QRegularExpression>

namespace sim {

bool Ranged(cli::CliArgs& parsed, const char* option, long long low, long long high,
            long long& value, QString& error) {
    const std::optional<long long> number = parsed.Integer(QString::fromLatin1(option));
    if (!parsed.Error().isEmpty()) {
        error = parsed.Error();
        return false;
    }
    // An absent option counts as success and keeps `value`, so callers preset it with their
    // default, such as -1 for a fault that is off.
    if (!number)
        return true;
    if (*number < low || *number > high) {
        error = QStringLiteral("%1 must be %2 to %3").arg(option).arg(low).arg(high);
        return false;
    }
    value = *number;
    return true;
}

std::optional<double> ParseMoment(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    daytime::DateTimeParts parts;
    parts.year = m.captured(1).toInt();
    parts.month = m.captured(2).toInt();
    parts.day = m.captured(3).toInt();
    parts.hour = m.captured(4).toInt();
    parts.minute = m.captured(5).toInt();
    // Without seconds the sixth group is empty and reads as 0, so '2024-03-15 12:00' becomes
    // 12:00:00.
    parts.second = m.captured(6).toInt();
    if (!daytime::IsValidDate(parts.year, parts.month, parts.day) ||
        !daytime::IsValidTime(parts.hour, parts.minute, parts.second, 0))
        return std::nullopt;
    return daytime::Encode(parts);
}

std::optional<std::vector<double>> ParseNumbers(const QString& text, int count) {
    const QStringList parts = text.split(QLatin1Char(','));
    // An empty text still splits into one part, and a part that is empty or not a number fails the
    // whole list.
    if (parts.size() != count)
        return std::nullopt;
    std::vector<double> numbers;
    for (const QString& part : parts) {
        bool ok = false;
        numbers.push_back(part.trimmed().toDouble(&ok));
        if (!ok)
            return std::nullopt;
    }
    return numbers;
}

} // namespace sim
