/*
 * Formats a day count as text through a letter pattern, and parses text back into a day count
 * using a date pattern and a time pattern. Formatting walks the pattern once in
 * cDateTimeFormatter. Each run of letters becomes a number or a name, and ddddd or dddddd expand
 * into the process-wide short or long date format. Parsing first splits each pattern into
 * PatternField entries with cPatternFields. cDateTimeTextReader then consumes the text field by
 * field into ParsedValues, and ComposeDayCount fills the gaps and validates the result. Both
 * directions read separators and nested formats from the single DateConventions held by
 * ProcessDateConventions, so changing it affects all later formatting and parsing.
 */
#include "common/DateTimeFormat.h"

#include "common/base/DayTime.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

using daytime::DateTimeParts;

// ddddd inside the short date format must not recurse for ever.
constexpr int MaxNestedFormats = 2;
// Day counts of 0001-01-01 and 10000-01-01: the dates a text can show.
constexpr double FirstDayCount = -693594.0;
constexpr double EndDayCount = 2958466.0;

// Indexed from zero. LongMonthName takes months 1 to 12 and LongDayName takes 1 (Sunday) to 7
// (Saturday), so callers must stay within those ranges.
constexpr std::array<const char*, 12> LongMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
constexpr std::array<const char*, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                     "Thursday", "Friday", "Saturday"};
// Short names are the first three letters of the long ones: month 9 gives "Sep" and day 5 gives
// "Thu".
constexpr int ShortNameLength = 3;

QString LongMonthName(int month) {
    return QString::fromLatin1(LongMonthNames[month - 1]);
}
QString ShortMonthName(int month) {
    return LongMonthName(month).left(ShortNameLength);
}
QString LongDayName(int dayOfWeek) {
    return QString::fromLatin1(LongDayNames[dayOfWeek - 1]);
}
QString ShortDayName(int dayOfWeek) {
    return LongDayName(dayOfWeek).left(ShortNameLength);
}

bool IsQuote(QChar c) {
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}
// Letters whose upper case is A to Z count, so letters with no meaning such as 'x' still form
// runs, which are copied as literal text.
bool IsPatternLetter(QChar c) {
    const char16_t u = c.toUpper().unicode();
    return u >= u'A' && u <= u'Z';
}

// Number of equal letters (case-insensitive) starting at pos.
int RunLength(const QString& pattern, qsizetype pos) {
    // Comparing upper cases makes "Mm" a single run of two.
    const QChar letter = pattern.at(pos).toUpper();
    int count = 0;
    while (pos + count < pattern.size() && pattern.at(pos + count).toUpper() == letter)
        ++count;
    return count;
}

bool StartsWithAt(const QString& pattern, qsizetype pos, QLatin1StringView marker) {
    // Near the end of the pattern mid returns fewer characters, so a marker cut off by the end
    // never matches.
    return pattern.mid(pos, marker.size()).compare(marker, Qt::CaseInsensitive) == 0;
}

// The three markers are tested in this order everywhere. Their lengths 5, 3 and 4 are also written
// out in cPatternFields::Add and must stay in step.
const QLatin1StringView AmPmMarker("am/pm");
const QLatin1StringView APMarker("a/p");
const QLatin1StringView AmPmWordMarker("ampm");

// True when the pattern holds an am/pm marker outside quoted text: its hours
// are then shown on a 12-hour clock.
bool UsesTwelveHourClock(const QString& pattern, qsizetype pos) {
    // The scan covers the whole pattern, so a marker after the hours, as in "h:nn am/pm", still
    // switches them. An unterminated quote ends the scan with false. Markers inside a nested date
    // format are not seen here, because each nested Append scans its own pattern.
    for (qsizetype i = pos; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (IsQuote(c)) {
            const qsizetype close = pattern.indexOf(c, i + 1);
            if (close < 0)
                return false;
            i = close;
        } else if (StartsWithAt(pattern, i, AmPmMarker) || StartsWithAt(pattern, i, APMarker) ||
                   StartsWithAt(pattern, i, AmPmWordMarker)) {
            return true;
        }
    }
    return false;
}

// Only pads and never cuts: Padded(2024, 2) stays "2024", while Padded(7, 3) gives "007".
QString Padded(int value, int width) {
    return QString::number(value).rightJustified(width, '0');
}

// Builds the text for one decoded moment. Append may call itself through AppendDays for nested
// formats, and all levels write into the same out_.
class cDateTimeFormatter {
public:
    cDateTimeFormatter(const DateTimeParts& parts, int dayOfWeek)
        : parts_(parts), dayOfWeek_(dayOfWeek), conventions_(ProcessDateConventions()) {}

    // Appends the text of pattern; false for an unterminated quote.
    bool Append(const QString& pattern, int depth);
    const QString& Text() const { return out_; }

private:
    qsizetype AppendLetters(const QString& pattern, qsizetype pos, QChar& lastToken, int depth,
                            bool& ok);
    qsizetype AppendAmPm(const QString& pattern, qsizetype pos);
    void AppendDays(int count, int depth, bool& ok);
    int ShownHour(bool twelveHour) const;

    DateTimeParts parts_;
    int dayOfWeek_;
    // Holds a reference to the process-wide instance, which is read at each separator and nested
    // format.
    const DateConventions& conventions_;
    bool twelveHour_ = false; // of the pattern being appended
    QString out_;
};

bool cDateTimeFormatter::Append(const QString& pattern, int depth) {
    // Saved and restored so that a nested date format gets its own 12-hour setting, and the outer
    // pattern's setting applies again afterwards.
    const bool outerTwelveHour = twelveHour_;
    twelveHour_ = UsesTwelveHourClock(pattern, 0);
    // Local to this call, so a nested format starts without a preceding 'H'. Non-letters leave it
    // unchanged, which lets "h:mm" read mm as minutes.
    QChar lastToken;
    qsizetype pos = 0;
    bool ok = true;
    while (ok && pos < pattern.size()) {
        const QChar c = pattern.at(pos);
        if (IsQuote(c)) {
            const qsizetype close = pattern.indexOf(c, pos + 1);
            // Fails the whole format. When this call is nested, AppendDays turns the false into ok
            // = false, which ends the outer loop too.
            if (close < 0)
                return false;
            out_ += pattern.mid(pos + 1, close - pos - 1);
            pos = close + 1;
        } else if (c == QLatin1Char('/')) {
            // '/' and ':' always become the current separators; to print them as written, they
            // must be quoted.
            out_ += conventions_.DateSeparator;
            ++pos;
        } else if (c == QLatin1Char(':')) {
            out_ += conventions_.TimeSeparator;
            ++pos;
        } else if (IsPatternLetter(c)) {
            pos = AppendLetters(pattern, pos, lastToken, depth, ok);
        } else {
            out_ += c;
            ++pos;
        }
    }
    twelveHour_ = outerTwelveHour;
    return ok;
}

int cDateTimeFormatter::ShownHour(bool twelveHour) const {
    if (!twelveHour)
        return parts_.hour;
    // On the 12-hour clock, 0 and 12 both show as 12, 13 shows as 1 and 23 as 11.
    const int hour = parts_.hour % 12;
    return hour == 0 ? 12 : hour;
}

// One run of pattern letters at pos; returns the position after it.
qsizetype cDateTimeFormatter::AppendLetters(const QString& pattern, qsizetype pos, QChar& lastToken,
                                            int depth, bool& ok) {
    // An 'A' is handled one marker or one character at a time, not as a run, so "aa" copies two
    // 'a's in two loop steps.
    QChar token = pattern.at(pos).toUpper();
    if (token == QLatin1Char('A')) {
        lastToken = token;
        return AppendAmPm(pattern, pos);
    }
    const int count = RunLength(pattern, pos);
    // An M run straight after an H run, with only non-letters between, means minutes: "hh:mm"
    // gives hours and minutes, but "mm/dd" gives a month.
    if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
        token = QLatin1Char('N');
    lastToken = token;
    switch (token.unicode()) {
    case u'Y':
        // y or yy gives the last two digits (2024 as "24"); three or more letters give the full
        // year, padded to four digits.
        out_ += count <= 2 ? Padded(parts_.year % 100, 2) : Padded(parts_.year, 4);
        break;
    case u'M':
        // m gives "3", mm gives "03", mmm gives "Mar", and mmmm or longer gives "March".
        if (count <= 2)
            out_ += Padded(parts_.month, count);
        else
            out_ += count == 3 ? ShortMonthName(parts_.month) : LongMonthName(parts_.month);
        break;
    case u'D':
        AppendDays(count, depth, ok);
        break;
    case u'H':
        out_ += Padded(ShownHour(twelveHour_), count >= 2 ? 2 : 1);
        break;
    case u'N':
        out_ += Padded(parts_.minute, count >= 2 ? 2 : 1);
        break;
    case u'S':
        out_ += Padded(parts_.second, count >= 2 ? 2 : 1);
        break;
    case u'Z':
        // z gives the milliseconds unpadded; zz and longer pad to three digits, so 45 becomes
        // "045".
        out_ += Padded(parts_.millisecond, count >= 2 ? 3 : 1);
        break;
    default:
        // Letters with no meaning are copied as written, with their case kept.
        out_ += pattern.mid(pos, count);
        break;
    }
    return pos + count;
}

void cDateTimeFormatter::AppendDays(int count, int depth, bool& ok) {
    switch (count) {
    case 1:
    case 2:
        out_ += Padded(parts_.day, count);
        break;
    case 3:
        out_ += ShortDayName(dayOfWeek_);
        break;
    case 4:
        out_ += LongDayName(dayOfWeek_);
        break;
    // Five d's expand the short date format and six or more the long one. Beyond two levels of
    // nesting the run prints nothing, and the format still succeeds.
    default:
        if (depth < MaxNestedFormats)
            ok = Append(count == 5 ? conventions_.ShortDateFormat : conventions_.LongDateFormat,
                        depth + 1);
        break;
    }
}

// "am/pm" and "a/p" print the marker in the case written in the pattern,
// "ampm" prints "AM" or "PM"; any other 'a' is copied.
qsizetype cDateTimeFormatter::AppendAmPm(const QString& pattern, qsizetype pos) {
    // In "am/pm" the pm part starts three characters in, so each half is copied in its written
    // case: "AM/PM" at 15:00 gives "PM", and "am/pm" at 09:00 gives "am".
    const bool afternoon = parts_.hour >= 12;
    if (StartsWithAt(pattern, pos, AmPmMarker)) {
        out_ += pattern.mid(afternoon ? pos + 3 : pos, 2);
        return pos + AmPmMarker.size();
    }
    if (StartsWithAt(pattern, pos, APMarker)) {
        // In "a/p" the 'p' sits two characters after the 'a'.
        out_ += pattern.at(afternoon ? pos + 2 : pos);
        return pos + APMarker.size();
    }
    if (StartsWithAt(pattern, pos, AmPmWordMarker)) {
        out_ += afternoon ? QStringLiteral("PM") : QStringLiteral("AM");
        return pos + AmPmWordMarker.size();
    }
    out_ += pattern.at(pos);
    return pos + 1;
}

} // namespace

DateConventions& ProcessDateConventions() {
    // Created on first use and returned by reference, so callers can change single fields in
    // place, while SetProcessDateConventions replaces the whole instance.
    static DateConventions conventions;
    return conventions;
}

void SetProcessDateConventions(const DateConventions& conventions) {
    ProcessDateConventions() = conventions;
}

QString FormatDateTime(const QString& pattern, double dayCount, bool* ok) {
    if (ok)
        *ok = false;
    // Values at or beyond either bound, NaN and infinities give an empty string with *ok false.
    if (!std::isfinite(dayCount) || dayCount <= FirstDayCount || dayCount >= EndDayCount)
        return QString();
    const DateTimeParts parts = daytime::Decode(dayCount);
    if (!daytime::IsValidDate(parts.year, parts.month, parts.day))
        return QString();
    cDateTimeFormatter formatter(parts, daytime::DayOfWeek(dayCount));
    if (!formatter.Append(pattern, 0))
        return QString();
    if (ok)
        *ok = true;
    return formatter.Text();
}

bool IsValidDateTimeFormat(const QString& pattern) {
    bool ok = false;
    // Formatting day 0 runs through every nested format the pattern reaches. An unterminated quote
    // in the pattern, or in a short or long date format it expands, therefore makes the pattern
    // invalid; unknown letters do not.
    FormatDateTime(pattern, 0.0, &ok);
    return ok;
}

namespace {

// MaxFieldDigits is indexed by these values, so any new kind needs an entry there at the same
// position.
enum class FieldKind {
    Year,
    Month,
    MonthName,
    Day,
    DayName,
    Hour,
    Minute,
    Second,
    Millisecond,
    AmPm,
    Literal
};

// One element of a pattern as the parser sees it.
struct PatternField {
    FieldKind kind;
    int width = 2;         // digits when the next field follows without a separator
    bool adjacent = false; // the next field follows without a separator
    QString literal;       // text of a Literal field
};

// The longest digit run a field takes when a separator follows it: 4 for the year, 3 for
// milliseconds, 2 for the other numbers, and 0 for kinds read as words or literal text.
constexpr int MaxFieldDigits[] = {4, 2, 0, 2, 0, 2, 2, 2, 3, 0, 0};
// Two-digit years are placed in the fifty years before or after the current year.
constexpr int TwoDigitYearWindow = 50;

int MaxDigits(FieldKind kind) {
    return MaxFieldDigits[static_cast<int>(kind)];
}

class cPatternFields {
public:
    // Splits pattern into fields; false for an invalid pattern.
    bool Add(const QString& pattern, int depth);
    std::vector<PatternField>& Fields() { return fields_; }

private:
    void AddField(FieldKind kind, int width);
    void AddLiteral(const QString& text);

    std::vector<PatternField> fields_;
    // Starts true, so the first field is never marked adjacent. It persists across nested Add
    // calls, so a nested format's first field can join an outer field written right before it.
    bool separated_ = true; // a separator since the last field
};

// Example: "yyyymmdd" marks Year (width 4) and Month (width 2) as adjacent, so "20240315" splits
// into 2024, 03 and 15.
void cPatternFields::AddField(FieldKind kind, int width) {
    if (!fields_.empty() && !separated_)
        fields_.back().adjacent = true;
    fields_.push_back({kind, width, false, {}});
    separated_ = false;
}

void cPatternFields::AddLiteral(const QString& text) {
    separated_ = true;
    // Consecutive literals merge into one field, so quoted text next to separators is matched as a
    // single run.
    if (fields_.empty() || fields_.back().kind != FieldKind::Literal)
        fields_.push_back({FieldKind::Literal, 0, false, {}});
    fields_.back().literal += text;
}

bool cPatternFields::Add(const QString& pattern, int depth) {
    QChar lastToken;
    qsizetype pos = 0;
    while (pos < pattern.size()) {
        const QChar c = pattern.at(pos);
        if (IsQuote(c)) {
            const qsizetype close = pattern.indexOf(c, pos + 1);
            if (close < 0)
                return false;
            AddLiteral(pattern.mid(pos + 1, close - pos - 1));
            pos = close + 1;
            continue;
        }
        if (!IsPatternLetter(c)) {
            // Each non-letter becomes literal text, with '/' and ':' replaced by the current
            // separators, just as in formatting.
            AddLiteral(c == QLatin1Char('/')   ? ProcessDateConventions().DateSeparator
                       : c == QLatin1Char(':') ? ProcessDateConventions().TimeSeparator
                                               : c);
            ++pos;
            continue;
        }
        QChar token = c.toUpper();
        if (token == QLatin1Char('A')) {
            lastToken = token;
            // The lengths match the three markers; an 'a' that starts none of them is literal
            // text.
            const qsizetype length = StartsWithAt(pattern, pos, AmPmMarker)       ? 5
                                     : StartsWithAt(pattern, pos, APMarker)       ? 3
                                     : StartsWithAt(pattern, pos, AmPmWordMarker) ? 4
                                                                                  : 0;
            if (length == 0)
                AddLiteral(QString(c));
            else
                AddField(FieldKind::AmPm, 0);
            pos += length == 0 ? 1 : length;
            continue;
        }
        const int count = RunLength(pattern, pos);
        if (token == QLatin1Char('M') && lastToken == QLatin1Char('H'))
            token = QLatin1Char('N');
        lastToken = token;
        switch (token.unicode()) {
        case u'Y':
            // Width only matters for an adjacent field: "yy" then demands exactly two digits and
            // "yyyy" exactly four.
            AddField(FieldKind::Year, count <= 2 ? 2 : 4);
            break;
        case u'M':
            // mmm and longer read a full or three-letter month name. The width is unused there,
            // because names are read as words.
            AddField(count <= 2 ? FieldKind::Month : FieldKind::MonthName, 2);
            break;
        case u'D':
            // dd reads a day, and ddd or dddd a day name that is checked but not stored. ddddd or
            // more splice the short or long date format's fields into this list; beyond two levels
            // of nesting nothing is added.
            if (count <= 2)
                AddField(FieldKind::Day, 2);
            else if (count <= 4)
                AddField(FieldKind::DayName, 0);
            else if (depth < MaxNestedFormats &&
                     !Add(count == 5 ? ProcessDateConventions().ShortDateFormat
                                     : ProcessDateConventions().LongDateFormat,
                          depth + 1))
                return false;
            break;
        case u'H':
            AddField(FieldKind::Hour, 2);
            break;
        case u'N':
            AddField(FieldKind::Minute, 2);
            break;
        case u'S':
            AddField(FieldKind::Second, 2);
            break;
        case u'Z':
            AddField(FieldKind::Millisecond, 3);
            break;
        default:
            // Letters with no meaning must appear literally in the text.
            AddLiteral(pattern.mid(pos, count));
            break;
        }
        pos += count;
    }
    return true;
}

// The values read from a text; -1 where a field was absent.
struct ParsedValues {
    int year = -1;
    // Set to 2 when at most two digits were read, whatever the pattern's width. A separated "yyyy"
    // reading "24" therefore goes through FullYear.
    int yearDigits = 0;
    int month = -1;
    int day = -1;
    int hour = -1;
    int minute = -1;
    int second = -1;
    int millisecond = -1;
    int afternoon = -1; // 0 am, 1 pm
};

class cDateTimeTextReader {
public:
    // Keeps a reference, so the text must outlive the reader.
    explicit cDateTimeTextReader(const QString& text) : text_(text) {}

    // Reads the fields in order. With allowShortTime, the text may end after
    // the minutes (seconds, milliseconds and the am/pm marker then absent).
    bool Read(const std::vector<PatternField>& fields, ParsedValues& values, bool allowShortTime);
    // Moves past trailing blanks, so later reads start after them.
    bool AtEnd() {
        SkipBlanks();
        return pos_ >= text_.size();
    }

private:
    void SkipBlanks();
    bool ReadLiteral(const QString& literal);
    std::optional<int> ReadNumber(const PatternField& field);
    QString ReadWord();
    bool ReadField(const PatternField& field, ParsedValues& values);

    const QString& text_;
    qsizetype pos_ = 0;
};

void cDateTimeTextReader::SkipBlanks() {
    while (pos_ < text_.size() && text_.at(pos_).isSpace())
        ++pos_;
}

// Literal text of the pattern must appear in the text; blanks match any
// number of blanks, letters match without regard to case.
bool cDateTimeTextReader::ReadLiteral(const QString& literal) {
    for (QChar expected : literal) {
        // Blanks are skipped before every character, so "3 / 15" matches the literal "/", and a
        // literal made only of blanks always matches.
        SkipBlanks();
        if (expected.isSpace())
            continue;
        if (pos_ >= text_.size() || text_.at(pos_).toUpper() != expected.toUpper())
            return false;
        ++pos_;
    }
    return true;
}

std::optional<int> cDateTimeTextReader::ReadNumber(const PatternField& field) {
    // An adjacent field must take exactly its width. A separated field takes up to MaxDigits and
    // fails if another digit follows, so "2024" fails a day field.
    const int limit = field.adjacent ? field.width : MaxDigits(field.kind);
    int value = 0;
    int digits = 0;
    // Only ASCII digits are summed. A non-ASCII digit stops the loop, and in a separated field it
    // then counts as a following digit.
    while (digits < limit && pos_ < text_.size() && text_.at(pos_).isDigit() &&
           text_.at(pos_).unicode() < 128) {
        value = value * 10 + (text_.at(pos_).unicode() - u'0');
        ++digits;
        ++pos_;
    }
    const bool moreDigits = pos_ < text_.size() && text_.at(pos_).isDigit();
    if (digits == 0 || (field.adjacent && digits < field.width) || (!field.adjacent && moreDigits))
        return std::nullopt;
    if (field.kind == FieldKind::Year)
        value = digits <= 2 ? -1 - value : value; // marks a two-digit year
    return value;
}

QString cDateTimeTextReader::ReadWord() {
    const qsizetype start = pos_;
    // Reads letters only, so "Mar." stops before the dot, and an empty word fails every name
    // lookup.
    while (pos_ < text_.size() && text_.at(pos_).isLetter())
        ++pos_;
    return text_.mid(start, pos_ - start);
}

// Accepts full or three-letter names in any case, and returns -1 when none matches.
int MonthOfName(const QString& word) {
    for (int month = 1; month <= 12; ++month)
        if (word.compare(LongMonthName(month), Qt::CaseInsensitive) == 0 ||
            word.compare(ShortMonthName(month), Qt::CaseInsensitive) == 0)
            return month;
    return -1;
}

// Day names are only checked, because the date comes from the other fields.
bool IsDayName(const QString& word) {
    for (int day = 1; day <= 7; ++day)
        if (word.compare(LongDayName(day), Qt::CaseInsensitive) == 0 ||
            word.compare(ShortDayName(day), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Returns -1 for any other word, which makes the AmPm field fail.
int AfternoonOfMarker(const QString& word) {
    if (word.compare(QLatin1String("am"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0)
        return 0;
    if (word.compare(QLatin1String("pm"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0)
        return 1;
    return -1;
}

bool cDateTimeTextReader::ReadField(const PatternField& field, ParsedValues& values) {
    // Leading blanks before any field are ignored.
    SkipBlanks();
    switch (field.kind) {
    case FieldKind::MonthName:
        values.month = MonthOfName(ReadWord());
        return values.month > 0;
    case FieldKind::DayName:
        return IsDayName(ReadWord());
    case FieldKind::AmPm:
        values.afternoon = AfternoonOfMarker(ReadWord());
        return values.afternoon >= 0;
    case FieldKind::Literal:
        return ReadLiteral(field.literal);
    default:
        break;
    }
    const std::optional<int> number = ReadNumber(field);
    if (!number)
        return false;
    switch (field.kind) {
    case FieldKind::Year:
        values.yearDigits = *number < 0 ? 2 : 4;
        values.year = *number < 0 ? -1 - *number : *number;
        break;
    case FieldKind::Month:
        values.month = *number;
        break;
    case FieldKind::Day:
        values.day = *number;
        break;
    case FieldKind::Hour:
        values.hour = *number;
        break;
    case FieldKind::Minute:
        values.minute = *number;
        break;
    case FieldKind::Second:
        values.second = *number;
        break;
    // Only Millisecond reaches this point, since the word and literal kinds returned above.
    default:
        values.millisecond = *number;
        break;
    }
    return true;
}

bool cDateTimeTextReader::Read(const std::vector<PatternField>& fields, ParsedValues& values,
                               bool allowShortTime) {
    for (const PatternField& field : fields) {
        // Only these kinds may be missing at the end of a time; hours and minutes never can.
        const bool optional = field.kind == FieldKind::Literal || field.kind == FieldKind::Second ||
                              field.kind == FieldKind::Millisecond || field.kind == FieldKind::AmPm;
        // Example: with "hh:nn:ss", the text "14:30" stops before the second ':' literal and
        // succeeds, leaving seconds at -1 for ComposeDayCount to turn into 0.
        if (allowShortTime && optional && values.hour >= 0 && values.minute >= 0 && AtEnd())
            return true;
        if (!ReadField(field, values))
            return false;
    }
    return true;
}

int CurrentYear() {
    return daytime::Decode(daytime::Now()).year;
}

// A two-digit year lies within fifty years of the current year.
int FullYear(int twoDigitYear) {
    const int current = CurrentYear();
    // For 2024 the base is 2000. Digits 80 give 2080, which is at or past 2074, so the year
    // becomes 1980; digits 73 give 2073, which is kept.
    int year = current - current % 100 + twoDigitYear;
    if (year >= current + TwoDigitYearWindow)
        year -= 100;
    else if (year < current - TwoDigitYearWindow)
        year += 100;
    return year;
}

std::optional<double> ComposeDayCount(const ParsedValues& values, bool hasDate, bool hasTime) {
    DateTimeParts parts;
    if (hasDate) {
        // A missing year becomes the current one, and a missing month or day becomes 1. The
        // resulting date must exist, so 31 April fails.
        parts.year = values.year < 0          ? CurrentYear()
                     : values.yearDigits == 2 ? FullYear(values.year)
                                              : values.year;
        parts.month = values.month < 0 ? 1 : values.month;
        parts.day = values.day < 0 ? 1 : values.day;
        if (!daytime::IsValidDate(parts.year, parts.month, parts.day))
            return std::nullopt;
    }
    if (hasTime) {
        parts.hour = values.hour < 0 ? 0 : values.hour;
        if (values.afternoon >= 0) {
            // With a marker the hour must be 1 to 12: 12 am becomes 0, 12 pm stays 12 and 1 pm
            // becomes 13.
            if (parts.hour < 1 || parts.hour > 12)
                return std::nullopt;
            parts.hour = parts.hour % 12 + (values.afternoon == 1 ? 12 : 0);
        }
        parts.minute = values.minute < 0 ? 0 : values.minute;
        parts.second = values.second < 0 ? 0 : values.second;
        parts.millisecond = values.millisecond < 0 ? 0 : values.millisecond;
        if (!daytime::IsValidTime(parts.hour, parts.minute, parts.second, parts.millisecond))
            return std::nullopt;
    }
    return daytime::Encode(parts);
}

// Only an hour field counts, so a time format without one is never tried on its own.
bool HasTimeField(const std::vector<PatternField>& fields) {
    for (const PatternField& field : fields)
        if (field.kind == FieldKind::Hour)
            return true;
    return false;
}

} // namespace

std::optional<double> ParseDateTime(const QString& text, const QString& dateFormat,
                                    const QString& timeFormat) {
    cPatternFields dateFields;
    cPatternFields timeFields;
    // Both patterns are split before any text is read, so an unterminated quote in either one
    // rejects every text.
    if (!dateFields.Add(dateFormat, 0) || !timeFields.Add(timeFormat, 0))
        return std::nullopt;
    // A date, optionally followed by a time.
    {
        cDateTimeTextReader reader(text);
        ParsedValues values;
        // Once the date fields match, the rest must be blanks or a time. Anything else is rejected
        // without trying the text as a time alone, and the values read for the date carry into the
        // time read.
        if (reader.Read(dateFields.Fields(), values, false)) {
            if (reader.AtEnd())
                return ComposeDayCount(values, true, false);
            if (reader.Read(timeFields.Fields(), values, true) && reader.AtEnd())
                return ComposeDayCount(values, true, true);
            return std::nullopt;
        }
    }
    // A time alone (day 0).
    if (!HasTimeField(timeFields.Fields()))
        return std::nullopt;
    cDateTimeTextReader reader(text);
    ParsedValues values;
    if (reader.Read(timeFields.Fields(), values, true) && reader.AtEnd())
        return ComposeDayCount(values, false, true);
    return std::nullopt;
}

QString FormatDateAndTime(const QString& datePattern, const QString& timePattern, double dayCount) {
    // Each part is formatted separately without ok, so a part that fails leaves only its empty
    // text beside the space.
    return FormatDateTime(datePattern, dayCount) + QLatin1Char(' ') +
           FormatDateTime(timePattern, dayCount);
}
