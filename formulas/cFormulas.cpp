#include "formulas/cFormulas.h"

#include "common/base/cDatas.h"
#include "formulas/FormulaProgram.h"
#include "formulas/PhysicalFunctions.h"
#include "formulas/cFormulaCompiler.h"
#include "formulas/cThermocouple.h"

#include <cfenv>
#include <cmath>

namespace {

using F = cFormulas;

constexpr double Pi = 3.141592653589793;
constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double RadiansToDegrees = 57.29577951308232;

// Tried in this order; a name that begins with a shorter name of the table
// stands before it.
constexpr std::array<F::Function, 32> FunctionTable{{
    {U"ABSFEUCHTE", F::OpAbsoluteHumidity, 2, 0.0},
    {U"ABSHUMIDITY", F::OpAbsoluteHumidity, 2, 0.0},
    {U"ABS", F::OpAbs, 1, 0.0},
    {U"ACOS", F::OpArcCos, 1, 0.0},
    {U"ASIN", F::OpArcSin, 1, 0.0},
    {U"ATAN", F::OpArcTan, 1, 0.0},
    {U"COSH", F::OpCosh, 1, 0.0},
    {U"COS", F::OpCos, 1, 0.0},
    {U"EXP", F::OpExp, 1, 0.0},
    {U"LN", F::OpLn, 1, 0.0},
    {U"LOG", F::OpLog, 1, 0.0},
    {U"SINH", F::OpSinh, 1, 0.0},
    {U"SIN", F::OpSin, 1, 0.0},
    {U"SQRT", F::OpSqrt, 1, 0.0},
    {U"TANH", F::OpTanh, 1, 0.0},
    {U"TAN", F::OpTan, 1, 0.0},
    {U"PI", F::OpPushConstant, 0, Pi},
    {U"TAUPUNKT", F::OpDewPoint, 2, 0.0},
    {U"DEWPOINT", F::OpDewPoint, 2, 0.0},
    {U"GASDRUCK", F::OpVapourPressure, 2, 0.0},
    {U"GASPRESSURE", F::OpVapourPressure, 2, 0.0},
    {U"D2R", F::OpPushConstant, 0, DegreesToRadians},
    {U"R2D", F::OpPushConstant, 0, RadiansToDegrees},
    {U"HARTHOLZ", F::OpHardwoodMoisture, 2, 0.0},
    {U"WOODHUMIDTY", F::OpHardwoodMoisture, 2, 0.0},
    {U"WEICHHOLZ", F::OpSoftwoodMoisture, 2, 0.0},
    {U"SOFTWOODHUMIDTY", F::OpSoftwoodMoisture, 2, 0.0},
    {U"TYPEKTEMP", F::OpTypeKTemperature, 1, 0.0},
    {U"TYPEKVOLT", F::OpTypeKVoltage, 1, 0.0},
    {U"TYPEKCJC", F::OpTypeKCjc, 2, 0.0},
    {U"RTDOHMTOTEMP", F::OpRtdTemperature, 2, 0.0},
    {U"RTDTEMPTOOHM", F::OpRtdResistance, 2, 0.0},
}};

// Floating-point faults that make a formula's value 0.
constexpr int Faults = FE_INVALID | FE_OVERFLOW | FE_DIVBYZERO;

// Room for the deepest stack any program can use: up to ProgramSize values
// pushed above the initial one, and up to ProgramSize values read below it.
constexpr int StackSize = 2 * F::ProgramSize + 2;

bool SlotInRange(int slot) {
    return slot >= 0 && slot < F::SlotCount;
}

// Calls a humidity or wood-moisture operation. These handle their own
// floating-point faults (their result is then 0), so faults raised inside
// them do not spoil the formula; faults raised before are kept in pending.
template <typename Operation>
double CallGuarded(Operation operation, double first, double second, int& pending) {
    pending |= std::fetestexcept(Faults);
    const double result = operation(first, second);
    if (std::fetestexcept(Faults))
        std::feclearexcept(Faults);
    return result;
}

} // namespace

cFormulas::cFormulas() : programs_(std::make_unique<FormulaProgram[]>(SlotCount)) {}

cFormulas::~cFormulas() = default;

std::span<const cFormulas::Function> cFormulas::Functions() {
    return FunctionTable;
}

bool cFormulas::Compile(int slot, std::string_view text,
                        std::span<const std::string> channelNames) {
    if (!SlotInRange(slot)) {
        lastError_ = CompileError::BadSlot;
        errorPosition_ = 0;
        return false;
    }
    cFormulaCompiler compiler(programs_[slot], channelNames);
    const cFormulaCompiler::Result result = compiler.Compile(text);
    lastError_ = result.error;
    errorPosition_ = result.position;
    return result.error == CompileError::None;
}

int cFormulas::InstructionCount(int slot) const {
    if (!SlotInRange(slot) || !programs_[slot].complete)
        return 0;
    return programs_[slot].instructionCount;
}

const char* cFormulas::ErrorText(CompileError error) {
    switch (error) {
    case CompileError::None:
        return "no error";
    case CompileError::BadSlot:
        return "formula number out of range";
    case CompileError::BadNumber:
        return "digit expected";
    case CompileError::UnknownName:
        return "unknown function or channel name";
    case CompileError::TooLong:
        return "formula too long";
    case CompileError::TooDeep:
        return "parentheses nested too deeply";
    }
    return "error";
}

double cFormulas::Evaluate(const cDatas& datas, int slot, std::int32_t row) const {
    if (!SlotInRange(slot) || row < 0)
        return 0.0;
    const FormulaProgram& program = programs_[slot];
    if (!program.complete)
        return 0.0;

    if (std::fetestexcept(Faults))
        std::feclearexcept(Faults);
    int pending = 0;

    // The initial 0.0, with zeros beneath it for a program that removes more
    // values than it pushed.
    double stack[StackSize];
    double* sp = stack + program.underflow;
    for (double* p = stack; p <= sp; ++p)
        *p = 0.0;

    const Instruction* ip = program.code.data();
    const double* constants = program.constants.data();
    for (;;) {
        const Instruction instruction = *ip++;
        switch (instruction.opcode) {
        case OpEnd:
            goto finished;
        case OpAdd:
            sp[-1] += sp[0];
            --sp;
            break;
        case OpSubtract:
            sp[-1] -= sp[0];
            --sp;
            break;
        case OpMultiply:
            sp[-1] *= sp[0];
            --sp;
            break;
        case OpDivide:
            // A zero or not-a-number divisor makes the whole formula 0.
            if (sp[0] == 0.0 || std::isnan(sp[0])) {
                if (std::fetestexcept(Faults))
                    std::feclearexcept(Faults);
                return 0.0;
            }
            sp[-1] /= sp[0];
            --sp;
            break;
        case OpPower:
            sp[-1] = std::pow(sp[-1], sp[0]);
            --sp;
            break;
        case OpPushConstant:
            *++sp = constants[instruction.argument];
            break;
        case OpPushChannel:
            *++sp = datas.GetValue(instruction.argument, row);
            break;
        case OpAbs:
            *sp = std::fabs(*sp);
            break;
        case OpArcCos:
            *sp = std::acos(*sp);
            break;
        case OpArcSin:
            *sp = std::asin(*sp);
            break;
        case OpArcTan:
            *sp = std::atan(*sp);
            break;
        case OpCos:
            *sp = std::cos(*sp);
            break;
        case OpCosh:
            *sp = std::cosh(*sp);
            break;
        case OpExp:
            *sp = std::exp(*sp);
            break;
        case OpLn:
            *sp = std::log(*sp);
            break;
        case OpLog:
            *sp = std::log10(*sp);
            break;
        case OpSin:
            *sp = std::sin(*sp);
            break;
        case OpSinh:
            *sp = std::sinh(*sp);
            break;
        case OpSqrt:
            *sp = std::sqrt(*sp);
            break;
        case OpTan:
            *sp = std::tan(*sp);
            break;
        case OpTanh:
            *sp = std::tanh(*sp);
            break;
        case OpAbsoluteHumidity:
            sp[-1] = CallGuarded(AbsoluteHumidity, sp[-1], sp[0], pending);
            --sp;
            break;
        case OpDewPoint:
            sp[-1] = CallGuarded(DewPoint, sp[-1], sp[0], pending);
            --sp;
            break;
        case OpVapourPressure:
            sp[-1] = CallGuarded(VapourPressure, sp[-1], sp[0], pending);
            --sp;
            break;
        case OpNegate:
            *sp = -*sp;
            break;
        case OpHardwoodMoisture:
            sp[-1] = CallGuarded(HardwoodMoisture, sp[-1], sp[0], pending);
            --sp;
            break;
        case OpSoftwoodMoisture:
            sp[-1] = CallGuarded(SoftwoodMoisture, sp[-1], sp[0], pending);
            --sp;
            break;
        case OpTypeKTemperature:
            *sp = cThermocouple::Temperature(cThermocouple::TypeK, *sp);
            break;
        case OpTypeKVoltage:
            *sp = cThermocouple::Voltage(cThermocouple::TypeK, *sp);
            break;
        case OpTypeKCjc:
            sp[-1] = cThermocouple::KCjcTemperature(sp[-1], sp[0]);
            --sp;
            break;
        case OpRtdTemperature:
            sp[-1] = RtdTemperature(sp[-1], sp[0]);
            --sp;
            break;
        case OpRtdResistance:
            sp[-1] = RtdResistance(sp[-1], sp[0]);
            --sp;
            break;
        default:
            return 0.0; // the compiler emits no other opcode
        }
    }
finished:
    pending |= std::fetestexcept(Faults);
    if (pending) {
        std::feclearexcept(Faults);
        return 0.0;
    }
    const double result = *sp;
    return std::isfinite(result) ? result : 0.0;
}
