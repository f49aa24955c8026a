// Number texts: the input is "separator choice, precision, decimals, value
// (8 bytes), text". Parsing any text and formatting any value must end
// without fault; a parsed number is finite; a value printed with 17
// significant digits and 18 decimals reads back exactly.
#include "FuzzInput.h"

#include "common/NumberFormat.h"

#include <cmath>

namespace {

constexpr int FullPrecision = 17;
constexpr int AllDecimals = 18;

// '.' or ',' mostly; any other character now and then.
QChar SeparatorOf(std::uint8_t choice, std::uint16_t other) {
    switch (choice % 4) {
    case 0:
        return QLatin1Char('.');
    case 1:
        return QLatin1Char(',');
    case 2:
        return QLatin1Char(static_cast<char>(choice));
    default:
        return QChar(other);
    }
}

bool ReadsBack(double value) {
    return value == 0.0 || std::fabs(value) >= 0.1;
}

void CheckExactRoundTrip(double value, QChar separator) {
    const QString text = FormatFixed(value, FullPrecision, AllDecimals, separator);
    const std::optional<double> back = ParseNumber(text, separator);
    if (!back || *back != value)
        std::fprintf(stderr, "%.17g printed as '%s'\n", value, qPrintable(text));
    FUZZ_CHECK(back && *back == value);
}

} // namespace

// Numbers with hundreds of digits.
REVODE_FUZZ_MAX_LENGTH(1024)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::cInputReader input(data, size);
    const std::uint8_t choice = input.Byte();
    const QChar separator = SeparatorOf(choice, input.Take<std::uint16_t>());
    const int precision = static_cast<std::int8_t>(input.Byte());
    const int decimals = static_cast<std::int8_t>(input.Byte());
    const double value = input.Take<double>();
    const std::string_view rest = input.Rest();
    const QString text = QString::fromUtf8(rest.data(), static_cast<qsizetype>(rest.size()));

    const std::optional<double> parsed = ParseNumber(text, separator);
    FUZZ_CHECK(!parsed || std::isfinite(*parsed));
    FUZZ_CHECK(!FormatFixed(value, precision, decimals, separator).isEmpty());

    const QChar plainSeparator = choice % 2 ? QLatin1Char(',') : QLatin1Char('.');
    if (std::isfinite(value) && ReadsBack(value))
        CheckExactRoundTrip(value, plainSeparator);
    if (parsed && ReadsBack(*parsed))
        CheckExactRoundTrip(*parsed, plainSeparator);
    return 0;
}
