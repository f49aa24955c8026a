#include "loggers/hgx3/HGX3File.h"

#include "common/base/DayTime.h"
#include "loggers/LoggerMessages.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <new>

namespace hgx3 {

using loggermessages::Pick;

namespace {

constexpr char LineEnd = '\r';
constexpr char FieldSeparator = '\t';
constexpr int MaxFields = 20;
constexpr int MinRecordFields = 3;
constexpr int FirstValueField = 3;
constexpr int ChannelsUsed = 10; // channels 0 .. 9
const char Heading[] = "Place";
constexpr std::size_t HeadingLength = sizeof(Heading) - 1;
// Character positions of the date and time parts.
constexpr std::size_t YearAt = 0, MonthAt = 5, DayAt = 8;
constexpr std::size_t HourAt = 0, MinuteAt = 3, SecondAt = 6;
constexpr double SecondsPerDay = 86400.0;
// Longest value text read (longer ones are cut; no real reading is that long).
constexpr std::size_t MaxNumberText = 64;
// Extra bytes of the read buffer beyond the file size: a file that grew
// while it was read is noticed, not overrun.
constexpr qint64 SlackBytes = 10;

struct Field {
    const char* begin;
    const char* end;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The decimal integer at the start of [p, end): leading white space and a
// sign allowed, up to the first non-digit; 0 when there is none.
int LeadingInteger(const char* p, const char* end) {
    while (p < end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    long long value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + (*p - '0');
        if (value > INT32_MAX)
            value = INT32_MAX; // stays impossible as a date part
    }
    return int(negative ? -value : value);
}

int IntegerAt(const Field& field, std::size_t position) {
    if (std::size_t(field.end - field.begin) <= position)
        return 0;
    return LeadingInteger(field.begin + position, field.end);
}

// The decimal number at the start of the field, "," read as ".": leading
// white space and a sign allowed, up to the first character that does not
// belong to it; 0 when there is none.
double LeadingNumber(const Field& field) {
    const char* p = field.begin;
    while (p < field.end && IsBlank(*p))
        ++p;
    if (p < field.end && *p == '+')
        ++p;
    char text[MaxNumberText];
    const std::size_t length = std::min<std::size_t>(std::size_t(field.end - p), MaxNumberText);
    std::memcpy(text, p, length);
    std::replace(text, text + length, ',', '.');
    double value = 0;
    // "nan" and "inf" are no decimal numbers, and a value too large is none.
    if (std::from_chars(text, text + length, value).ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return value;
}

// The fields of the line starting at p (at most MaxFields; the rest of a
// longer line is ignored); p is left at the line's carriage return or the
// end of the text.
int SplitLine(const char*& p, const char* end, Field* fields) {
    int count = 0;
    const char* start = p;
    for (; p < end && *p != LineEnd; ++p) {
        if (*p != FieldSeparator)
            continue;
        if (count < MaxFields)
            fields[count++] = {start, p};
        start = p + 1;
    }
    if (count < MaxFields)
        fields[count++] = {start, p};
    return count;
}

bool IsHeading(const Field& field) {
    return std::size_t(field.end - field.begin) >= HeadingLength &&
           std::memcmp(field.begin, Heading, HeadingLength) == 0;
}

// Day count of the record's date and time; false when either is impossible.
bool RecordTime(const Field& date, const Field& time, double& dayCount) {
    const int year = IntegerAt(date, YearAt), month = IntegerAt(date, MonthAt),
              day = IntegerAt(date, DayAt);
    const int hour = IntegerAt(time, HourAt), minute = IntegerAt(time, MinuteAt),
              second = IntegerAt(time, SecondAt);
    if (!daytime::IsValidDate(year, month, day) || !daytime::IsValidTime(hour, minute, second, 0))
        return false;
    dayCount = double(daytime::DaysFromCivil(year, month, day)) +
               (hour * 3600.0 + minute * 60.0 + second) / SecondsPerDay;
    return true;
}

std::size_t CountLines(const char* text, std::size_t size) {
    return std::size_t(std::count(text, text + size, LineEnd)) + 1;
}

} // namespace

int ChannelOfField(int field) {
    switch (field) {
    case 0:
        return 0;
    case 3:
        return 2;
    case 5:
        return 1;
    default:
        return field >= 7 && field < MaxFields && field % 2 == 1 ? (field - 7) / 2 + 3 : -1;
    }
}

Decoded DecodeRecords(const char* text, std::size_t size) {
    Decoded decoded;
    decoded.rows.Resize(CountLines(text, size));
    std::array<double*, ChannelsUsed> columns{};
    const auto column = [&](int channel) {
        if (!columns[std::size_t(channel)])
            columns[std::size_t(channel)] = decoded.rows.ValueColumn(channel);
        return columns[std::size_t(channel)];
    };
    std::size_t rows = 0;
    Field fields[MaxFields];
    const char* p = text;
    const char* const end = text + size;
    for (std::size_t line = 1;; ++line) {
        const int count = SplitLine(p, end, fields);
        if (count >= MinRecordFields && !IsHeading(fields[0])) {
            double time = 0;
            if (!RecordTime(fields[1], fields[2], time)) {
                decoded.badLine = line;
                break;
            }
            decoded.rows.SetTime(rows, time);
            column(0)[rows] = LeadingInteger(fields[0].begin, fields[0].end);
            for (int field = FirstValueField; field < count; field += 2)
                column(ChannelOfField(field))[rows] = LeadingNumber(fields[field]);
            ++rows;
        }
        if (p >= end)
            break;
        ++p; // the carriage return
    }
    decoded.rows.Truncate(rows);
    return decoded;
}

FileReadOut ReadFile(const QString& path) {
    FileReadOut readOut;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        readOut.outcome = FileReadOut::Outcome::NotOpened;
        return readOut;
    }
    readOut.bytes = file.size();
    QByteArray bytes;
    try {
        bytes = file.read(readOut.bytes + SlackBytes);
    } catch (const std::bad_alloc&) {
        bytes.clear();
    }
    if (bytes.size() < readOut.bytes || (readOut.bytes > 0 && bytes.isEmpty())) {
        readOut.outcome = FileReadOut::Outcome::NotRead;
        return readOut;
    }
    readOut.decoded = DecodeRecords(bytes.constData(), std::size_t(bytes.size()));
    if (readOut.decoded.badLine > 0)
        readOut.outcome = FileReadOut::Outcome::BadDateTime;
    else if (readOut.decoded.rows.Empty())
        readOut.outcome = FileReadOut::Outcome::NoRecords;
    else
        readOut.outcome = FileReadOut::Outcome::Rows;
    return readOut;
}

QString OutcomeText(const FileReadOut& readOut, const QString& path, int language) {
    switch (readOut.outcome) {
    case FileReadOut::Outcome::Rows:
        return QString();
    case FileReadOut::Outcome::NoRecords:
        return Pick(language, "Datei enthielt keine oder ungültige Daten",
                    "File did not contain valid data");
    case FileReadOut::Outcome::BadDateTime:
        return Pick(language, "Datei %1: ungültiges Datum oder ungültige Uhrzeit in Zeile %2",
                    "File %1: impossible date or time in line %2")
            .arg(path, QString::number(readOut.decoded.badLine));
    case FileReadOut::Outcome::NotOpened:
        return Pick(language, "Datei %1 konnte nicht geöffnet werden",
                    "File %1 could not be opened")
            .arg(path);
    case FileReadOut::Outcome::NotRead:
        return Pick(language, "Datei %1 konnte nicht gelesen werden", "File %1 could not be read")
            .arg(path);
    }
    return QString();
}

QString BytesReadText(qint64 bytes, int language) {
    return language == 0 ? QStringLiteral("Es wurden %1 Bytes eingelesen").arg(bytes)
                         : QStringLiteral("%1 bytes read").arg(bytes);
}

} // namespace hgx3
