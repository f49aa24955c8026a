#include "common/base/cDatas.h"
#include "formulas/PhysicalFunctions.h"
#include "formulas/cFormulas.h"
#include "formulas/cThermocouple.h"

#include <cfenv>
#include <clocale>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Error = cFormulas::CompileError;

constexpr double Pi = 3.141592653589793;

// Channel 0 = 3, channel 1 = 4, channel 2 = 10, channel 63 = 7, one row each.
class FormulaLanguage : public ::testing::Test {
protected:
    FormulaLanguage() {
        datas.SetValue(0, 0, 3.0);
        datas.SetValue(1, 0, 4.0);
        datas.SetValue(2, 0, 10.0);
        datas.SetValue(63, 0, 7.0);
        for (int channel = 0; channel < cFormulas::ChannelCount; ++channel)
            names.push_back("M" + std::to_string(channel + 1));
    }

    // Value of text in slot 0 at row 0; fails the test when it does not compile.
    double Value(const std::string& text, std::int32_t row = 0) {
        EXPECT_TRUE(formulas.Compile(0, text, names)) << text;
        return formulas.Evaluate(datas, 0, row);
    }

    cDatas datas;
    cFormulas formulas;
    std::vector<std::string> names;
};

std::string Repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

TEST_F(FormulaLanguage, GrammarNumbersAndChannels) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"", 0.0},
        {"1+2*3", 7.0},
        {"(1+2)*3", 9.0},
        {"8-2-1", 5.0},
        {"8/2/2", 2.0},
        {"2^3^2", 64.0}, // powers associate to the left
        {"-2^2", 4.0},   // the sign belongs to the operand of ^
        {"-M1^2", 9.0},
        {"2*-3", -6.0},
        {"2 * -M1", -6.0},
        {"1,5", 1.5},
        {"1.5", 1.5},
        {"1,5,7", 1.5}, // only the first comma is read
        {"1e3", 1000.0},
        {"25E-1", 2.5},
        {"  7  ", 7.0},
        {"M1 M2", 3.0}, // text after a complete expression is ignored
        {"m2", 4.0},
        {"M2", 4.0},
        {"M0", 3.0},
        {"M", 3.0},
        {"M99", 7.0},  // clamped to channel 63
        {"M-5", -2.0}, // M reads "-5" like atol (channel 0), the digits stay
        {"M 2", 4.0},  // atol skips white space; the digits are then ignored
        {"MAX", 3.0},  // any word starting with M is a channel number
        {"M1-", -3.0}, // a missing operand reads the initial 0.0
        {"1+", 1.0},
        {"SQRT(", 0.0},
        {"SQRT(M1*12", 6.0}, // a missing parenthesis is no error
        {"sqrt(m1 * 12)", 6.0},
        {"COSH(0)", 1.0},
        {"COS(0)", 1.0},
        {"ABS(-2)+EXP(0)+LN(1)+LOG(100)", 5.0},
        {"SINH(0)+TANH(0)+TAN(0)+ASIN(0)+ACOS(1)", 0.0},
        {"PIPE", Pi}, // a name need not end where the table's name ends
        {"2*PI", 2 * Pi},
        {"PI/R2D", Pi / 57.29577951308232},
        {"D2R*180", Pi},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Value(c.text), c.expected) << c.text;
    EXPECT_DOUBLE_EQ(Value("ATAN(1)"), Pi / 4);
    EXPECT_DOUBLE_EQ(Value("SIN(PI/2)"), 1.0);
}

TEST_F(FormulaLanguage, UndefinedResultsGiveZeroForTheWholeFormula) {
    const char* cases[] = {
        "5+1/0",        // division by zero ends the evaluation
        "5+M1/M9",      // channel 8 reads 0
        "5+1/SQRT(-1)", // division by not-a-number
        "SQRT(-1)+1",     "LN(0)",
        "ATAN(LN(0))",    // finite result after a division-by-zero fault
        "ATAN(1E308*10)", // finite result after an overflow
        "ASIN(2)",        "1E308*10-1E308*10",
        "10^400",
        "5+1/(1E308*10)", // an overflow hidden by dividing by it
        "(1E308*10)/2+1", "M1*1E308*10*0+5",
    };
    for (const char* text : cases)
        EXPECT_EQ(Value(text), 0.0) << text;

    // A fault neither leaks into the next evaluation nor is spoilt by one
    // raised before.
    EXPECT_EQ(Value("1E308*10"), 0.0);
    EXPECT_EQ(Value("1+1"), 2.0);
    std::feraiseexcept(FE_OVERFLOW | FE_INVALID);
    EXPECT_EQ(Value("2"), 2.0);
    // Also when a function restores the caller's status, old faults included.
    std::feraiseexcept(FE_OVERFLOW | FE_INVALID);
    EXPECT_EQ(Value("DEWPOINT(20 ,50)"), DewPoint(20, 50));
}

// The evaluator runs combined and folded forms of common programs; they must
// give what the plain operations give, for ordinary and special inputs.
TEST_F(FormulaLanguage, CombinedStepsKeepTheArithmetic) {
    const double inf = std::numeric_limits<double>::infinity();
    const double inputs[] = {3.0, -2.5, -0.0, 1e300, inf, std::nan("")};
    auto defined = [](double v) { return std::isfinite(v) ? v : 0.0; };
    auto divided = [&](double a, double b) {
        return b == 0.0 || std::isnan(b) ? 0.0 : defined(a / b);
    };
    const struct {
        const char* text;
        std::function<double(double, double)> expected;
    } cases[] = {
        {"M1*1.8+32", [&](double a, double) { return defined(a * 1.8 + 32); }},
        {"M1*1.8-32", [&](double a, double) { return defined(a * 1.8 - 32); }},
        {"2*M1*3", [&](double a, double) { return defined(2 * a * 3); }},
        {"M1^2", [&](double a, double) { return defined(a * a); }},
        {"M1^3", [&](double a, double) { return defined(std::pow(a, 3)); }},
        {"(M1+M2)/2", [&](double a, double b) { return defined((a + b) / 2); }},
        {"M1/M2", [&](double a, double b) { return divided(a, b); }},
        {"2*PI/M2", [&](double, double b) { return divided(2 * Pi, b); }},
        {"1/(M1-M2)", [&](double a, double b) { return divided(1, a - b); }},
        {"-M1*M2", [&](double a, double b) { return defined(-a * b); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(formulas.Compile(0, c.text, names)) << c.text;
        for (double a : inputs)
            for (double b : {2.0, -0.0, inf}) {
                datas.SetValue(0, 1, a);
                datas.SetValue(1, 1, b);
                const double value = formulas.Evaluate(datas, 0, 1);
                const double expected = c.expected(a, b);
                EXPECT_TRUE(value == expected && std::signbit(value) == std::signbit(expected))
                    << c.text << " with " << a << ", " << b << ": " << value << " != " << expected;
            }
    }
}

TEST_F(FormulaLanguage, PhysicalFunctionsByBothNames) {
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"ABSFEUCHTE(20 ,50)", AbsoluteHumidity(20, 50)},
        {"ABSHUMIDITY(M1,M2)", AbsoluteHumidity(3, 4)},
        {"TAUPUNKT(20 ,50)", DewPoint(20, 50)},
        {"DEWPOINT(20.0,50)", DewPoint(20, 50)},
        {"dewpoint(M3, M2*10)", DewPoint(10, 40)},
        {"GASDRUCK(M1,M2)", VapourPressure(3, 4)},
        {"GASPRESSURE(0 ,100)", VapourPressure(0, 100)},
        {"HARTHOLZ(M1,M2)", HardwoodMoisture(3, 4)},
        {"WOODHUMIDTY(M1,M2)", HardwoodMoisture(3, 4)},
        {"WEICHHOLZ(M1,M2)", SoftwoodMoisture(3, 4)},
        {"SOFTWOODHUMIDTY(M1,M2)", SoftwoodMoisture(3, 4)},
        {"TYPEKTEMP(0.004)", cThermocouple::Temperature(cThermocouple::TypeK, 0.004)},
        {"TYPEKVOLT(100)", cThermocouple::Voltage(cThermocouple::TypeK, 100)},
        {"TYPEKCJC(0 ,25)", cThermocouple::KCjcTemperature(0, 25)},
        {"RTDOHMTOTEMP(100 ,138.5055)", RtdTemperature(100, 138.5055)},
        {"RTDTEMPTOOHM(100 ,-100)", RtdResistance(100, -100)},
        // A humidity function's own fault makes only its result 0.
        {"DEWPOINT(1E308 ,50)+5", DewPoint(1e308, 50) + 5},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Value(c.text), c.expected) << c.text;
    EXPECT_NEAR(Value("DEWPOINT(20 ,50)"), 9.27, 0.01);
    // A thermocouple or RTD result outside its domain spoils the formula.
    EXPECT_EQ(Value("RTDOHMTOTEMP(100 ,1000)+1"), 0.0);
}

TEST_F(FormulaLanguage, StoredValuesThatAreNotNumbersGiveZeroThroughEveryPath) {
    datas.SetValue(4, 0, std::numeric_limits<double>::quiet_NaN());
    datas.SetValue(5, 0, std::numeric_limits<double>::infinity());
    datas.SetValue(6, 0, 1e308);
    // Calls fed straight from the store, calls after arithmetic of ours and
    // calls with ours after them: a fault anywhere gives 0, whether or not
    // the status is left raised from before.
    const char* texts[] = {"DEWPOINT(M5,M2)",    "DEWPOINT(M6,M2)",    "DEWPOINT(M7*10 ,M2)",
                           "DEWPOINT(M6,M2)*1",  "ABSHUMIDITY(M5,M5)", "GASPRESSURE(M6,M2)",
                           "DEWPOINT(M1,M2)*M6", "HARTHOLZ(M6,M6)"};
    for (const char* text : texts) {
        EXPECT_EQ(Value(text), 0.0) << text;
        std::feraiseexcept(FE_INVALID | FE_OVERFLOW);
        EXPECT_EQ(Value(text), 0.0) << text << " with faults pending";
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // Finite values through the unchecked path are the plain function values.
    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_DOUBLE_EQ(Value("DEWPOINT(M1,M2)"), DewPoint(3, 4));
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST_F(FormulaLanguage, SyntaxErrorsReportWhereParsingStopped) {
    const struct {
        const char* text;
        Error error;
        int position;
    } cases[] = {
        {"1.", Error::BadNumber, 3},
        {"1E", Error::BadNumber, 3},
        {"1,x", Error::BadNumber, 3},
        {"2*1E+", Error::BadNumber, 6},
        {"--1", Error::UnknownName, 2}, // a second sign is no sign
        {"2+Unknown", Error::UnknownName, 3},
        {"Expo", Error::UnknownName, 4},             // EXP wins; "O" is no channel
        {"TAUPUNKT(20,50)", Error::UnknownName, 15}, // 20,50 is one number
        {"()", Error::UnknownName, 2},
        {"2 * - M1", Error::UnknownName, 6}, // no blank after a sign
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(formulas.Compile(3, c.text, names)) << c.text;
        EXPECT_EQ(formulas.LastError(), c.error) << c.text;
        EXPECT_EQ(formulas.ErrorPosition(), c.position) << c.text;
    }
}

TEST_F(FormulaLanguage, FailedOrMissingSlotsEvaluateToZero) {
    ASSERT_TRUE(formulas.Compile(5, "M1+1", names));
    ASSERT_TRUE(formulas.Compile(6, "M2", names));
    EXPECT_EQ(formulas.Evaluate(datas, 5, 0), 4.0);
    EXPECT_EQ(formulas.Evaluate(datas, 7, 0), 0.0); // never compiled

    EXPECT_FALSE(formulas.Compile(5, "M1+1.", names));
    EXPECT_EQ(formulas.Evaluate(datas, 5, 0), 0.0);
    EXPECT_EQ(formulas.InstructionCount(5), 0);

    for (int slot : {-1, 64, 1000}) {
        EXPECT_FALSE(formulas.Compile(slot, "1", names));
        EXPECT_EQ(formulas.LastError(), Error::BadSlot);
        EXPECT_EQ(formulas.Evaluate(datas, slot, 0), 0.0);
    }
    EXPECT_EQ(formulas.Evaluate(datas, 6, 0), 4.0); // untouched by the others
    EXPECT_EQ(formulas.Evaluate(datas, 6, -1), 0.0);
    EXPECT_EQ(formulas.Evaluate(datas, 6, 1), 0.0); // beyond the channel's data
    EXPECT_EQ(Value("M1+1", 5), 1.0);
}

TEST_F(FormulaLanguage, ProgramLimits) {
    // M1 is one instruction, each further +M1 two: 4095 in all.
    const std::string longest = "M1" + Repeat("+M1", 2047);
    ASSERT_TRUE(formulas.Compile(0, longest, names));
    EXPECT_EQ(formulas.InstructionCount(0), 4095);
    EXPECT_EQ(formulas.Evaluate(datas, 0, 0), 2048 * 3.0);

    EXPECT_FALSE(formulas.Compile(0, "ABS(" + longest + ")", names));
    EXPECT_EQ(formulas.LastError(), Error::TooLong);
    EXPECT_EQ(formulas.Evaluate(datas, 0, 0), 0.0);
    EXPECT_FALSE(formulas.Compile(0, Repeat("1+", 5000), names));
    EXPECT_EQ(formulas.LastError(), Error::TooLong);

    // Deep nesting fails cleanly instead of exhausting the call stack.
    EXPECT_TRUE(formulas.Compile(0, Repeat("(", 500) + "2" + Repeat(")", 500), names));
    EXPECT_EQ(formulas.Evaluate(datas, 0, 0), 2.0);
    EXPECT_FALSE(formulas.Compile(0, Repeat("(", 100000), names));
    EXPECT_EQ(formulas.LastError(), Error::TooDeep);
    EXPECT_FALSE(formulas.Compile(0, Repeat("SQRT(", 100000), names));
    EXPECT_EQ(formulas.LastError(), Error::TooDeep);
}

TEST_F(FormulaLanguage, ProgramsThatPopMoreThanTheyPushStayInsideTheStack) {
    // Each unfinished two-argument call removes one value more than it
    // pushed; the missing operands read 0.
    for (const char* text : {"RTDTEMPTOOHM(", "M1+RTDTEMPTOOHM(", "1-DEWPOINT(DEWPOINT("})
        EXPECT_EQ(Value(text), 0.0) << text;
    const std::string deep = Repeat("TYPEKCJC(", cFormulas::MaxNesting);
    ASSERT_TRUE(formulas.Compile(1, deep, names));
    EXPECT_TRUE(std::isfinite(formulas.Evaluate(datas, 1, 0)));
}

TEST_F(FormulaLanguage, ChannelNamesFromTheSettings) {
    const std::vector<std::string> visible = {"Temp",  "Feuchte", "Innen", "Expo",
                                              "Außen", "Łódź",    "Temp",  "Max"};
    datas.SetValue(4, 0, 40.0);
    datas.SetValue(5, 0, 50.0);
    datas.SetValue(6, 0, 60.0);
    const struct {
        const char* text;
        double expected;
    } cases[] = {
        {"innen", 10.0},
        {"INNEN*2", 20.0},
        {"Feuchte-temp", 1.0}, // the first of two equal names
                               // wins
        {"außen+1", 41.0},
        {"AUßEN", 40.0},
        {"łódź", 50.0},
        {"ŁÓDŹ", 50.0},
        {"max", 3.0}, // the M rule comes before the names
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(formulas.Compile(0, c.text, visible)) << c.text;
        EXPECT_EQ(formulas.Evaluate(datas, 0, 0), c.expected) << c.text;
    }
    // A name is the longest run of letters and digits; it must match whole.
    EXPECT_FALSE(formulas.Compile(0, "Feuchte2", visible));
    EXPECT_FALSE(formulas.Compile(0, "Expo", visible)); // EXP wins
    // Only the names passed count: channel 8 and beyond have none here.
    EXPECT_TRUE(formulas.Compile(0, "M9x", std::vector<std::string>{}));
    EXPECT_FALSE(formulas.Compile(0, "Temp", std::vector<std::string>{}));

    // An empty channel name matches an empty word, so a second sign reads it.
    std::vector<std::string> withEmpty = visible;
    withEmpty[3] = "";
    datas.SetValue(3, 0, 2.0);
    ASSERT_TRUE(formulas.Compile(0, "--1", withEmpty));
    EXPECT_EQ(formulas.Evaluate(datas, 0, 0), -3.0); // -(channel 3) - 1
}

TEST_F(FormulaLanguage, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "pl_PL.UTF-8", "pl_PL.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            commaLocale = true;
            break;
        }
    if (!commaLocale)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const double dot = Value("1.25");
    const double comma = Value("1,25");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(dot, 1.25);
    EXPECT_EQ(comma, 1.25);
}

} // namespace

namespace {

// Random texts over the language's characters: whatever compiles evaluates
// to a finite number, and nothing reads outside its arrays (run under the
// sanitizers to see the latter).
TEST_F(FormulaLanguage, RandomTextsCompileOrFailCleanly) {
    const std::string alphabet = "0123456789.,E+-*/^()  MmABSQRTDEWPOINTCJKLHG";
    std::mt19937 random(12345);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    datas.SetValue(5, 0, -4.0);
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += alphabet[pick(random)];
        if (formulas.Compile(2, text, names))
            EXPECT_TRUE(std::isfinite(formulas.Evaluate(datas, 2, 0))) << text;
        else
            EXPECT_GE(formulas.ErrorPosition(), 1) << text;
    }
}

} // namespace
