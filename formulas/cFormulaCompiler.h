// Recursive-descent compiler of the formula language into a FormulaProgram.
// Holds the working state of one compilation: the upper-cased text, the
// position, the counts of instructions and constants, and the stack depth
// the program reaches so far.
#pragma once

#include "formulas/cFormulas.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct FormulaProgram;

class cFormulaCompiler {
public:
    struct Result {
        cFormulas::CompileError error = cFormulas::CompileError::None;
        int position = 0; // 1-based character position where parsing stood
    };

    cFormulaCompiler(FormulaProgram& program, std::span<const std::string> channelNames);

    // Compiles text into the program. On failure the program is left
    // incomplete (FormulaProgram::complete false).
    Result Compile(std::string_view text);

private:
    struct Failure {
        cFormulas::CompileError error;
    };

    // Grammar, lowest precedence first.
    void Expression();
    void Term();
    void Power();
    void Unary();
    // Returns true when a pending negation was folded into a number.
    bool Primary(bool negate);
    bool TryFunction();
    void Number(bool negate);
    void ChannelReference();
    void NumberedChannel();
    void NamedChannel();

    // Text access; a position past the end reads as character 0.
    char32_t Current() const;
    char32_t At(std::size_t index) const;
    bool AtDigit() const;
    void SkipBlanks();
    void SkipDigits();
    void Expect(char32_t c);

    // Appends an instruction and fails when the program is full.
    void Emit(cFormulas::Opcode opcode, std::int32_t argument = 0);
    std::int32_t AddConstant(double value);
    void Fail(cFormulas::CompileError error);

    FormulaProgram& program_;
    std::vector<std::u32string> names_; // upper-cased channel names
    std::u32string text_;               // upper-cased formula text
    std::size_t position_ = 0;          // 0-based index into text_
    int constantCount_ = 0;
    int nesting_ = 0;
    int depth_ = 1; // values on the evaluation stack, the initial 0.0 included
};
