#include "formulas/cFormulaCompiler.h"

#include "formulas/FormulaProgram.h"
#include "formulas/FormulaText.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

using Error = cFormulas::CompileError;

constexpr char32_t Blank = U' ';
// A numbered channel reference reads at most this many characters after M.
constexpr std::size_t ChannelNumberWidth = 8;

bool IsDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

// White space as the C library's atol skips it.
bool IsCSpace(char32_t c) {
    return c == U' ' || (c >= U'\t' && c <= U'\r');
}

// How an opcode uses the evaluation stack: values it reads from the top and
// the change of the stack's size.
struct StackUse {
    int reads;
    int change;
};

StackUse StackUseOf(cFormulas::Opcode opcode) {
    switch (opcode) {
    case cFormulas::OpPushConstant:
    case cFormulas::OpPushChannel:
        return {0, +1};
    case cFormulas::OpAdd:
    case cFormulas::OpSubtract:
    case cFormulas::OpMultiply:
    case cFormulas::OpDivide:
    case cFormulas::OpPower:
    case cFormulas::OpAbsoluteHumidity:
    case cFormulas::OpDewPoint:
    case cFormulas::OpVapourPressure:
    case cFormulas::OpHardwoodMoisture:
    case cFormulas::OpSoftwoodMoisture:
    case cFormulas::OpTypeKCjc:
    case cFormulas::OpRtdTemperature:
    case cFormulas::OpRtdResistance:
        return {2, -1};
    default: // the end instruction reads the result; the others replace the top
        return {1, 0};
    }
}

// Converts the text of a number with '.' as the decimal point whatever the
// process locale says.
double ParseNumber(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

cFormulaCompiler::cFormulaCompiler(FormulaProgram& program,
                                   std::span<const std::string> channelNames)
    : program_(program) {
    names_.reserve(channelNames.size());
    for (const std::string& name : channelNames)
        names_.push_back(formula_text::UpperUtf8(name));
}

cFormulaCompiler::Result cFormulaCompiler::Compile(std::string_view text) {
    program_.complete = false;
    program_.instructionCount = 0;
    program_.underflow = 0;
    program_.highest = 0;
    text_ = formula_text::UpperUtf8(text);
    position_ = 0;
    constantCount_ = 0;
    nesting_ = 0;
    depth_ = 1;
    try {
        Expression();
        SkipBlanks();
        // Whatever text remains is ignored. The end instruction always fits:
        // Emit fails before the count reaches ProgramSize.
        const StackUse use = StackUseOf(cFormulas::OpEnd);
        program_.underflow = std::max(program_.underflow, use.reads - depth_);
        program_.code[program_.instructionCount] = {cFormulas::OpEnd, 0};
    } catch (const Failure& failure) {
        return {failure.error, static_cast<int>(position_) + 1};
    }
    program_.complete = true;
    return {};
}

void cFormulaCompiler::Expression() {
    Term();
    for (;;) {
        const char32_t c = Current();
        if (c != U'+' && c != U'-')
            return;
        ++position_;
        Term();
        Emit(c == U'+' ? cFormulas::OpAdd : cFormulas::OpSubtract);
    }
}

void cFormulaCompiler::Term() {
    Power();
    for (;;) {
        const char32_t c = Current();
        if (c != U'*' && c != U'/')
            return;
        ++position_;
        Power();
        Emit(c == U'*' ? cFormulas::OpMultiply : cFormulas::OpDivide);
    }
}

void cFormulaCompiler::Power() {
    Unary();
    while (Current() == U'^') {
        ++position_;
        Unary();
        Emit(cFormulas::OpPower);
    }
}

void cFormulaCompiler::Unary() {
    SkipBlanks();
    // One sign only: a second sign is read by the primary, not as a sign.
    const bool negate = Current() == U'-';
    if (Current() == U'+' || Current() == U'-')
        ++position_;
    const bool folded = Primary(negate);
    if (negate && !folded)
        Emit(cFormulas::OpNegate);
    SkipBlanks();
}

bool cFormulaCompiler::Primary(bool negate) {
    if (position_ >= text_.size())
        return false; // an operand missing at the end reads nothing
    if (Current() == U'(') {
        if (++nesting_ > cFormulas::MaxNesting)
            Fail(Error::TooDeep);
        ++position_;
        Expression();
        Expect(U')');
        --nesting_;
        return false;
    }
    if (AtDigit()) {
        Number(negate);
        return true;
    }
    if (!TryFunction())
        ChannelReference();
    return false;
}

bool cFormulaCompiler::TryFunction() {
    for (const cFormulas::Function& function : cFormulas::Functions()) {
        if (text_.compare(position_, function.name.size(), function.name) != 0)
            continue;
        position_ += function.name.size();
        if (function.arguments == 0) {
            Emit(cFormulas::OpPushConstant, AddConstant(function.constant));
            return true;
        }
        if (++nesting_ > cFormulas::MaxNesting)
            Fail(Error::TooDeep);
        Expect(U'(');
        SkipBlanks();
        Expression();
        SkipBlanks();
        if (function.arguments == 2) {
            Expect(U',');
            SkipBlanks();
            Expression();
            SkipBlanks();
        }
        Expect(U')');
        --nesting_;
        Emit(function.opcode);
        return true;
    }
    return false;
}

void cFormulaCompiler::Number(bool negate) {
    // The push comes first, so a full program fails before the number is read.
    const int instruction = program_.instructionCount;
    Emit(cFormulas::OpPushConstant);
    std::string digits = negate ? "-" : "";
    auto take = [&] { digits.push_back(static_cast<char>(text_[position_++])); };
    auto takeDigits = [&] {
        if (!AtDigit())
            Fail(Error::BadNumber);
        while (AtDigit())
            take();
    };
    takeDigits();
    if (Current() == U'.' || Current() == U',') {
        ++position_;
        digits.push_back('.'); // the first separator is the decimal point
        takeDigits();
    }
    if (Current() == U'E') {
        take();
        if (Current() == U'+' || Current() == U'-')
            take();
        takeDigits();
    }
    program_.code[instruction].argument = AddConstant(ParseNumber(digits));
}

void cFormulaCompiler::ChannelReference() {
    if (Current() == U'M')
        NumberedChannel();
    else
        NamedChannel();
}

void cFormulaCompiler::NumberedChannel() {
    ++position_;
    // The characters after M read like the C library's atol: leading white
    // space and one sign allowed, reading stops at the first non-digit.
    const std::size_t end = std::min(text_.size(), position_ + ChannelNumberWidth);
    std::size_t i = position_;
    while (i < end && IsCSpace(text_[i]))
        ++i;
    bool negative = false;
    if (i < end && (text_[i] == U'+' || text_[i] == U'-'))
        negative = text_[i++] == U'-';
    long number = 0;
    while (i < end && IsDigit(text_[i]))
        number = number * 10 + static_cast<long>(text_[i++] - U'0');
    if (negative)
        number = -number;
    number = std::clamp(number, 1L, static_cast<long>(cFormulas::ChannelCount));
    SkipDigits();
    Emit(cFormulas::OpPushChannel, static_cast<std::int32_t>(number - 1));
}

void cFormulaCompiler::NamedChannel() {
    std::size_t end = position_;
    while (end < text_.size() && formula_text::IsNameCharacter(text_[end]))
        ++end;
    const std::u32string_view word = std::u32string_view(text_).substr(position_, end - position_);
    for (std::size_t channel = 0; channel < names_.size(); ++channel) {
        if (names_[channel] != word)
            continue;
        position_ = end;
        Emit(cFormulas::OpPushChannel, static_cast<std::int32_t>(channel));
        return;
    }
    Fail(Error::UnknownName);
}

char32_t cFormulaCompiler::Current() const {
    return At(position_);
}

char32_t cFormulaCompiler::At(std::size_t index) const {
    return index < text_.size() ? text_[index] : U'\0';
}

bool cFormulaCompiler::AtDigit() const {
    return IsDigit(Current());
}

void cFormulaCompiler::SkipBlanks() {
    while (Current() == Blank)
        ++position_;
}

void cFormulaCompiler::SkipDigits() {
    while (AtDigit())
        ++position_;
}

void cFormulaCompiler::Expect(char32_t c) {
    // A missing parenthesis or comma is no error.
    if (Current() == c)
        ++position_;
}

void cFormulaCompiler::Emit(cFormulas::Opcode opcode, std::int32_t argument) {
    const StackUse use = StackUseOf(opcode);
    // Index of the lowest value read, the initial 0.0 being index 0.
    program_.underflow = std::max(program_.underflow, use.reads - depth_);
    depth_ += use.change;
    program_.highest = std::max(program_.highest, depth_ - 1);
    program_.code[program_.instructionCount++] = {opcode, argument};
    if (program_.instructionCount >= cFormulas::ProgramSize)
        Fail(Error::TooLong);
}

std::int32_t cFormulaCompiler::AddConstant(double value) {
    // Every constant follows its own push instruction, so the pool never
    // holds more entries than the instruction array.
    program_.constants[constantCount_] = value;
    return constantCount_++;
}

void cFormulaCompiler::Fail(cFormulas::CompileError error) {
    throw Failure{error};
}
