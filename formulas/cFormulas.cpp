/*
 * Owns the 64 compiled formula programs, allocated once at construction, and the function table
 * the compiler searches. Compile checks the slot, lets a cFormulaCompiler rewrite that slot's
 * program in place, and records the error and its position for LastError and ErrorPosition. The
 * program is prepared only when compilation succeeded. InstructionCount reports only complete
 * programs.
 */
#include "formulas/cFormulas.h"

#include "common/base/cDatas.h"
#include "formulas/FormulaMachine.h"
#include "formulas/FormulaProgram.h"
#include "formulas/cFormulaCompiler.h"

namespace {

using F = cFormulas;

// Values pushed by the zero-argument names PI, D2R and R2D.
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

// Shared guard of Compile and InstructionCount; only slots 0..63 index programs_.
bool SlotInRange(int slot) {
    return slot >= 0 && slot < F::SlotCount;
}

} // namespace

// make_unique of an array value-initialises each of the SlotCount programs.
cFormulas::cFormulas() : programs_(std::make_unique<FormulaProgram[]>(SlotCount)) {}

cFormulas::~cFormulas() = default;

std::span<const cFormulas::Function> cFormulas::Functions() {
    return FunctionTable;
}

bool cFormulas::Compile(int slot, std::string_view text,
                        std::span<const std::string> channelNames) {
    // A bad slot leaves every program untouched; position 0 shows that no text was read.
    if (!SlotInRange(slot)) {
        lastError_ = CompileError::BadSlot;
        errorPosition_ = 0;
        return false;
    }
    // The compiler writes straight into the slot, so from here a failure replaces the old program
    // with an incomplete one, which evaluates to 0.
    cFormulaCompiler compiler(programs_[slot], channelNames);
    const cFormulaCompiler::Result result = compiler.Compile(text);
    // Set on success too, where None and position 0 clear the previous error.
    lastError_ = result.error;
    errorPosition_ = result.position;
    if (result.error != CompileError::None)
        return false;
    // Only a complete program reaches this step.
    PrepareFormulaProgram(programs_[slot]);
    return true;
}

int cFormulas::InstructionCount(int slot) const {
    // A failed compilation can leave a partial instruction count behind, so an incomplete program
    // reports 0.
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
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "error";
}
