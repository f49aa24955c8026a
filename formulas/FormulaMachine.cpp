// The evaluator of compiled formula programs (cFormulas::Evaluate): a stack
// machine that runs one program for one row. It allocates nothing; its stack
// is a local array sized by what the compiler recorded about the program,
// with the top value kept apart so that most steps touch no memory.
#include "formulas/FormulaMachine.h"

#include "formulas/FloatingPointStatus.h"
#include "formulas/VectorState.h"

#include "common/base/cDatas.h"
#include "formulas/FormulaProgram.h"
#include "formulas/PhysicalFunctions.h"
#include "formulas/cThermocouple.h"

#include <cfenv>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

using F = cFormulas;

// Stack of the common, small programs, and room for the deepest stack any
// program can use: up to ProgramSize values pushed above the initial one and
// up to ProgramSize values read below it.
constexpr int SmallStack = 64;
constexpr int LargeStack = 2 * F::ProgramSize + 2;

bool UsableDivisor(double divisor) {
    return divisor != 0.0 && !std::isnan(divisor);
}

// The combined step of a push followed by operation, or 0 when there is none.
std::int32_t Combined(const F::Instruction& push, std::int32_t operation, double value) {
    using S = FormulaStep;
    const bool constant = push.opcode == F::OpPushConstant;
    if (!constant && push.opcode != F::OpPushChannel)
        return 0;
    switch (operation) {
    case F::OpAdd:
        return constant ? S::AddValue : S::AddChannel;
    case F::OpSubtract:
        return constant ? S::SubtractValue : S::SubtractChannel;
    case F::OpMultiply:
        return constant ? S::MultiplyValue : S::MultiplyChannel;
    case F::OpDivide:
        // A constant zero divisor keeps the plain division, which ends the run.
        return constant ? (UsableDivisor(value) ? S::DivideValue : 0) : S::DivideChannel;
    case F::OpPower:
        return constant ? S::PowerValue : S::PowerChannel;
    default:
        return 0;
    }
}

// Whether a step's code calls a function (a mathematical or physical one).
bool CallsFunction(std::int32_t operation) {
    using S = FormulaStep;
    switch (operation) {
    case F::OpEnd:
    case F::OpAdd:
    case F::OpSubtract:
    case F::OpMultiply:
    case F::OpDivide:
    case F::OpPushConstant:
    case F::OpPushChannel:
    case F::OpAbs:
    case F::OpNegate:
    case S::AddValue:
    case S::SubtractValue:
    case S::MultiplyValue:
    case S::DivideValue:
    case S::AddChannel:
    case S::SubtractChannel:
    case S::MultiplyChannel:
    case S::DivideChannel:
    case S::MultiplyAddValue:
    case S::PushChannelMultiplyAdd:
    case S::Square:
        return false;
    default:
        return true;
    }
}

// The humidity and wood functions guard themselves: they give a finite
// value or 0, and leave the caller's floating-point status as it was.
bool GuardsItself(std::int32_t operation) {
    switch (operation) {
    case F::OpAbsoluteHumidity:
    case F::OpDewPoint:
    case F::OpVapourPressure:
    case F::OpHardwoodMoisture:
    case F::OpSoftwoodMoisture:
        return true;
    default:
        return false;
    }
}

// Applies an arithmetic step with a constant to a pushed constant, when the
// step is one of + - * / (or their combination) and the result is a finite
// number: the same operation then gives the same value without any fault at
// run time. Returns false, changing nothing, otherwise.
bool FoldConstant(FormulaStep& push, const FormulaStep& operation) {
    using S = FormulaStep;
    const double a = push.value;
    const double b = operation.value;
    double folded = 0.0;
    switch (operation.operation) {
    case S::AddValue:
        folded = a + b;
        break;
    case S::SubtractValue:
        folded = a - b;
        break;
    case S::MultiplyValue:
        folded = a * b;
        break;
    case S::DivideValue:
        folded = a / b;
        break;
    case S::MultiplyAddValue:
        folded = a * b + operation.offset;
        break;
    default:
        return false;
    }
    if (!std::isfinite(a) || !std::isfinite(folded))
        return false;
    push.value = folded;
    return true;
}

// Appends a step, merging it into the previous ones where a combined step
// does the same arithmetic.
void AppendStep(std::vector<FormulaStep>& steps, const FormulaStep& step) {
    using S = FormulaStep;
    steps.push_back(step);
    while (steps.size() >= 2) {
        FormulaStep& previous = steps[steps.size() - 2];
        const FormulaStep& last = steps.back();
        const bool offset = last.operation == S::AddValue || last.operation == S::SubtractValue;
        if (previous.operation == F::OpPushConstant && FoldConstant(previous, last)) {
            // folded into the pushed constant
        } else if (last.operation == S::PowerValue && last.value == 2.0) {
            steps.back().operation = S::Square;
            return;
        } else if (offset && previous.operation == S::MultiplyValue) {
            previous.operation = S::MultiplyAddValue;
            previous.offset = last.operation == S::AddValue ? last.value : -last.value;
        } else if (last.operation == S::MultiplyAddValue &&
                   previous.operation == F::OpPushChannel) {
            previous.operation = S::PushChannelMultiplyAdd;
            previous.value = last.value;
            previous.offset = last.offset;
        } else {
            return;
        }
        steps.pop_back();
    }
}

// What one run of the steps gives: the top of the stack at the end, or
// stopped when a division by zero or not-a-number ended it.
struct RunResult {
    double top;
    bool stopped;
};

// Runs the steps with the top of the stack held in a variable; stack has room
// for underflow + highest + 1 values. Below the top, stack[1..underflow] must
// hold the zeros beneath the initial 0.0; values pushed later follow;
// stack[0] is never read.
//
// Each step jumps straight to the next one's
// code through a table of labels (a GNU extension), which the processor
// predicts far better than one shared jump.
template <bool Calls>
RunResult Run(const FormulaProgram& program, const cDatas& datas, std::int32_t row, double* stack) {
    static const void* const Dispatch[] = {
        &&End,
        &&Add,
        &&Subtract,
        &&Multiply,
        &&Divide,
        &&Power,
        &&PushConstant,
        &&PushChannel,
        &&Abs,
        &&ArcCos,
        &&ArcSin,
        &&ArcTan,
        &&Cos,
        &&Cosh,
        &&Exp,
        &&Ln,
        &&Log,
        &&Sin,
        &&Sinh,
        &&Sqrt,
        &&Tan,
        &&Tanh,
        &&AbsHumidity,
        &&DewPointStep,
        &&Vapour,
        &&Negate,
        &&Hardwood,
        &&Softwood,
        &&TypeKTemp,
        &&TypeKVolt,
        &&TypeKCjc,
        &&RtdTemp,
        &&RtdOhm,
        &&AddValue,
        &&SubtractValue,
        &&MultiplyValue,
        &&DivideValue,
        &&PowerValue,
        &&AddChannel,
        &&SubtractChannel,
        &&MultiplyChannel,
        &&DivideChannel,
        &&PowerChannel,
        &&MultiplyAddValue,
        &&PushChannelMultiplyAdd,
        &&Square,
    };
    static_assert(std::size(Dispatch) == FormulaStep::Square + 1);

    double* sp = stack + program.underflow;
    double top = 0.0;
    const FormulaStep* step = program.steps.data();
    auto channel = [&] { return datas.GetValue(step->channel, row); };
    double divisor = 0.0;

#define NEXT goto* Dispatch[(++step)->operation]
// A step that calls a function exists only in the runner for programs with
// calls; the other runner, never given such a step, stays free of calls.
#define CALLS(statement)                                                                           \
    if constexpr (Calls) {                                                                         \
        statement;                                                                                 \
    }
    goto* Dispatch[step->operation];

End:
    return {top, false};
Add:
    top = *sp-- + top;
    NEXT;
Subtract:
    top = *sp-- - top;
    NEXT;
Multiply:
    top = *sp-- * top;
    NEXT;
Divide:
    if (!UsableDivisor(top))
        goto Stop;
    top = *sp-- / top;
    NEXT;
Power:
    CALLS(top = std::pow(*sp--, top));
    NEXT;
PushConstant:
    *++sp = top;
    top = step->value;
    NEXT;
PushChannel:
    *++sp = top;
    top = channel();
    NEXT;
AddValue:
    top += step->value;
    NEXT;
SubtractValue:
    top -= step->value;
    NEXT;
MultiplyValue:
    top *= step->value;
    NEXT;
DivideValue:
    top /= step->value;
    NEXT;
PowerValue:
    CALLS(top = std::pow(top, step->value));
    NEXT;
MultiplyAddValue:
    top = top * step->value + step->offset;
    NEXT;
Square:
    top = top * top;
    NEXT;
PushChannelMultiplyAdd:
    *++sp = top;
    top = channel() * step->value + step->offset;
    NEXT;
AddChannel:
    top += channel();
    NEXT;
SubtractChannel:
    top -= channel();
    NEXT;
MultiplyChannel:
    top *= channel();
    NEXT;
DivideChannel:
    divisor = channel();
    if (!UsableDivisor(divisor))
        goto Stop;
    top /= divisor;
    NEXT;
PowerChannel:
    CALLS(top = std::pow(top, channel()));
    NEXT;
Abs:
    top = std::fabs(top);
    NEXT;
ArcCos:
    CALLS(top = std::acos(top));
    NEXT;
ArcSin:
    CALLS(top = std::asin(top));
    NEXT;
ArcTan:
    CALLS(top = std::atan(top));
    NEXT;
Cos:
    CALLS(top = std::cos(top));
    NEXT;
Cosh:
    CALLS(top = std::cosh(top));
    NEXT;
Exp:
    CALLS(top = std::exp(top));
    NEXT;
Ln:
    CALLS(top = std::log(top));
    NEXT;
Log:
    CALLS(top = std::log10(top));
    NEXT;
Sin:
    CALLS(top = std::sin(top));
    NEXT;
Sinh:
    CALLS(top = std::sinh(top));
    NEXT;
Sqrt:
    CALLS(top = std::sqrt(top));
    NEXT;
Tan:
    CALLS(top = std::tan(top));
    NEXT;
Tanh:
    CALLS(top = std::tanh(top));
    NEXT;
Negate:
    top = -top;
    NEXT;
    // The humidity and wood operations keep their own faults inside and give
    // 0 for them; the caller's status is left as it was.
AbsHumidity:
    CALLS(top = AbsoluteHumidity(*sp--, top));
    NEXT;
DewPointStep:
    CALLS(top = DewPoint(*sp--, top));
    NEXT;
Vapour:
    CALLS(top = VapourPressure(*sp--, top));
    NEXT;
Hardwood:
    CALLS(top = HardwoodMoisture(*sp--, top));
    NEXT;
Softwood:
    CALLS(top = SoftwoodMoisture(*sp--, top));
    NEXT;
TypeKTemp:
    CALLS(top = cThermocouple::Temperature(cThermocouple::TypeK, top));
    NEXT;
TypeKVolt:
    CALLS(top = cThermocouple::Voltage(cThermocouple::TypeK, top));
    NEXT;
TypeKCjc:
    CALLS(top = cThermocouple::KCjcTemperature(*sp--, top));
    NEXT;
RtdTemp:
    CALLS(top = RtdTemperature(*sp--, top));
    NEXT;
RtdOhm:
    CALLS(top = RtdResistance(*sp--, top));
    NEXT;
#undef NEXT
#undef CALLS

Stop: // a zero or not-a-number divisor makes the whole formula 0
    return {0.0, true};
}

// Runs the program with the zeros its underflow needs beneath the initial
// value. The floating-point status is read once, at the end: a fault found
// then may have been pending from before, so the status is cleared and the
// run, which depends on nothing else, repeated once. A fault after that is
// the run's own.
template <bool Calls>
double RunChecked(const FormulaProgram& program, const cDatas& datas, std::int32_t row,
                  double* stack) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (int i = 1; i <= program.underflow; ++i)
            stack[i] = 0.0;
        const RunResult result = Run<Calls>(program, datas, row, stack);
        if (!fpstatus::Pending())
            return result.stopped || !std::isfinite(result.top) ? 0.0 : result.top;
        fpstatus::Clear();
        if (result.stopped)
            return 0.0;
    }
    return 0.0;
}

// A program too large for the small stack runs on a separate frame, so the
// common case does not reserve the large one.
[[gnu::noinline]] double RunLarge(const FormulaProgram& program, const cDatas& datas,
                                  std::int32_t row) {
    double stack[LargeStack];
    return RunChecked<true>(program, datas, row, stack);
}

// Every program but the plain ones: with function calls, with a division by
// a computed value, with underflow or with a deep stack.
[[gnu::noinline]] double RunGeneral(const FormulaProgram& program, const cDatas& datas,
                                    std::int32_t row) {
    if (program.underflow + program.highest + 1 > SmallStack)
        return RunLarge(program, datas, row);
    double stack[SmallStack];
    if (program.callsFunctions)
        return RunChecked<true>(program, datas, row, stack);
    return RunChecked<false>(program, datas, row, stack);
}

} // namespace

void PrepareFormulaProgram(FormulaProgram& program) {
    program.steps.clear();
    program.steps.reserve(static_cast<std::size_t>(program.instructionCount) + 1);
    // The last instruction, at instructionCount, is the end.
    for (int i = 0; i <= program.instructionCount; ++i) {
        const F::Instruction& instruction = program.code[i];
        FormulaStep step;
        step.operation = instruction.opcode;
        if (instruction.opcode == F::OpPushConstant)
            step.value = program.constants[instruction.argument];
        else if (instruction.opcode == F::OpPushChannel)
            step.channel = instruction.argument;
        if (i < program.instructionCount) {
            if (const std::int32_t combined =
                    Combined(instruction, program.code[i + 1].opcode, step.value)) {
                step.operation = combined;
                ++i;
            }
        }
        AppendStep(program.steps, step);
    }
    program.callsFunctions = false;
    program.readsStatus = false;
    // A program that only hands stored values and constants to functions that
    // guard themselves (DEWPOINT(M1,M2)) raises no fault of its own: nothing
    // of ours computes before or after the calls, so the status need not be
    // read.
    bool onlyGuardedCalls = true;
    for (const FormulaStep& step : program.steps) {
        program.callsFunctions = program.callsFunctions || CallsFunction(step.operation);
        program.readsStatus =
            program.readsStatus || CallsFunction(step.operation) || step.operation == F::OpDivide;
        onlyGuardedCalls = onlyGuardedCalls &&
                           (step.operation == F::OpEnd || step.operation == F::OpPushConstant ||
                            step.operation == F::OpPushChannel || GuardsItself(step.operation));
    }
    if (onlyGuardedCalls)
        program.readsStatus = false;
    program.plain =
        !program.readsStatus && program.underflow == 0 && program.highest + 1 <= SmallStack;
    program.scaledChannel = -1;
    if (program.plain && program.steps.size() == 2 &&
        program.steps[0].operation == FormulaStep::PushChannelMultiplyAdd &&
        program.steps[1].operation == F::OpEnd) {
        program.scaledChannel = program.steps[0].channel;
        program.scale = program.steps[0].value;
        program.offset = program.steps[0].offset;
    }
}

double cFormulas::Evaluate(const cDatas& datas, int slot, std::int32_t row) const {
    if (slot < 0 || slot >= SlotCount || row < 0)
        return 0.0;
    const FormulaProgram& program = programs_[slot];
    if (!program.complete)
        return 0.0;
    // The maths library's plain SSE code would pay for vector state left
    // behind by painting; one instruction per row is far cheaper.
    if (program.callsFunctions)
        vectorstate::CleanUpperHalves();
    if (program.scaledChannel >= 0) {
        const double value =
            datas.GetValue(program.scaledChannel, row) * program.scale + program.offset;
        if (std::isfinite(value))
            return value;
        fpstatus::Clear(); // the faults behind a non-finite result
        return 0.0;
    }
    if (!program.plain)
        return RunGeneral(program, datas, row);
    // Plain arithmetic, or stored values handed to self-guarding functions:
    // every fault shows in the result, no status is read.
    double stack[SmallStack];
    const RunResult result = program.callsFunctions ? Run<true>(program, datas, row, stack)
                                                    : Run<false>(program, datas, row, stack);
    if (result.stopped)
        return 0.0;
    if (std::isfinite(result.top))
        return result.top;
    fpstatus::Clear(); // the faults behind a non-finite result
    return 0.0;
}
