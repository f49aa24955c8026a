// One compiled formula: the instruction array and constant pool of a slot of
// the formula store, what the compiler learnt about the program's use of the
// evaluation stack, and the form the evaluator runs.
#pragma once

#include "formulas/cFormulas.h"

#include <array>
#include <vector>

// One step of the form the evaluator runs: a language opcode, or one of the
// combined operations below, with its channel or value inline.
struct FormulaStep {
    // A push directly followed by an operation with two operands becomes one
    // step that applies the operation to the top of the stack and the pushed
    // value; the arithmetic and its order stay exactly the same.
    enum Combined : std::int32_t {
        AddValue = cFormulas::OpRtdResistance + 1,
        SubtractValue,
        MultiplyValue,
        DivideValue, // only for a divisor that is neither 0 nor not-a-number
        PowerValue,
        AddChannel,
        SubtractChannel,
        MultiplyChannel,
        DivideChannel,
        PowerChannel,
        // A multiplication by a constant followed by an addition or
        // subtraction of a constant, x * value + offset (a subtraction of c
        // is the addition of -c, which IEEE arithmetic defines as the same).
        MultiplyAddValue,
        // A channel pushed and at once scaled that way.
        PushChannelMultiplyAdd,
        // A power with the constant exponent 2, computed as x * x: the
        // correctly rounded square, which the library's pow may miss by one
        // unit in the last place; faults and special values are the same.
        Square,
    };

    std::int32_t operation = cFormulas::OpEnd;
    std::int32_t channel = 0;
    double value = 0.0;
    double offset = 0.0;
};

struct FormulaProgram {
    // Instructions before the end instruction.
    int instructionCount = 0;
    // False for a slot never compiled and after a failed compilation (the
    // program may then lack its end instruction): the slot evaluates to 0.
    bool complete = false;
    // How many values below the initial 0.0 the program reads: a text that
    // ends where an operand is expected ("1+", "SQRT(") removes more values
    // than it pushed. The evaluator provides that many zeros beneath.
    int underflow = 0;
    // Highest stack index the program reaches, the initial value being 0.
    int highest = 0;
    // The program as the evaluator runs it, ending with OpEnd; built from
    // code and constants after a successful compilation.
    std::vector<FormulaStep> steps;
    // Whether a step calls a mathematical or physical function; programs
    // without such steps run on a smaller, call-free evaluator.
    bool callsFunctions = true;
    // Whether a fault could leave a finite result, so that the evaluator must
    // read the floating-point status. Without function calls and without a
    // division by a computed value it cannot: an overflow or invalid
    // operation makes an infinity or not-a-number, which addition,
    // subtraction, multiplication, sign changes and division by a constant or
    // a channel carry on to the result (only dividing by an infinity would
    // lose it, and a computed divisor is the only kind that can be one).
    bool readsStatus = true;
    // Neither reads the status nor underflows, and fits the small stack: the
    // evaluator's fastest path (which may still call self-guarding functions).
    bool plain = false;
    // A program that only scales one channel, channel * scale + offset (unit
    // conversions such as M1*1.8+32): its channel, else -1. It is computed
    // without the step machine, with the same arithmetic.
    int scaledChannel = -1;
    double scale = 1.0;
    double offset = 0.0;

    // The compiled form, after the fields the evaluator reads on every row.
    std::array<cFormulas::Instruction, cFormulas::ProgramSize> code{};
    std::array<double, cFormulas::ProgramSize> constants{};
};
