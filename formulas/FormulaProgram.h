// One compiled formula: the instruction array and constant pool of a slot of
// the formula store, plus what the compiler learnt about the program's use of
// the evaluation stack.
#pragma once

#include "formulas/cFormulas.h"

#include <array>

struct FormulaProgram {
    std::array<cFormulas::Instruction, cFormulas::ProgramSize> code{};
    std::array<double, cFormulas::ProgramSize> constants{};
    // Instructions before the end instruction.
    int instructionCount = 0;
    // False while compiling and after a failed compilation: the program may
    // lack its end instruction and must not run.
    bool complete = true;
    // How many values below the initial 0.0 the program reads: a text that
    // ends where an operand is expected ("1+", "SQRT(") removes more values
    // than it pushed. The evaluator provides that many zeros beneath.
    int underflow = 0;
    // Highest stack index the program reaches, the initial value being 0.
    int highest = 0;
};
