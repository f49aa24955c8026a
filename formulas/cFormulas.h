// The formula store of a measurement document: 64 program slots, each holding
// one formula text compiled into a small postfix program, evaluated on demand
// for one row at a time against the document's value store. Formula values are
// never stored; every request runs the program again, so evaluation allocates
// nothing and never fails (every undefined result is 0).
//
// Channel names reach the compiler as plain UTF-8 strings: the caller passes
// the names of the channels a formula may refer to by name (those of channels
// 0 .. VisibleChannels - 1 of the settings, in channel order).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class cDatas;
struct FormulaProgram;

class cFormulas {
public:
    static constexpr int SlotCount = 64;
    static constexpr int ChannelCount = 64;
    // Entries of a slot's instruction array and of its constant pool. A
    // program holds at most ProgramSize - 1 instructions before its end.
    static constexpr int ProgramSize = 4096;
    // Parentheses and function calls nest at most this deep.
    static constexpr int MaxNesting = 1000;

    enum Opcode : std::int32_t {
        OpEnd = 0,
        OpAdd = 1,
        OpSubtract = 2,
        OpMultiply = 3,
        OpDivide = 4,
        OpPower = 5,
        OpPushConstant = 6,
        OpPushChannel = 7,
        OpAbs = 8,
        OpArcCos = 9,
        OpArcSin = 10,
        OpArcTan = 11,
        OpCos = 12,
        OpCosh = 13,
        OpExp = 14,
        OpLn = 15,
        OpLog = 16,
        OpSin = 17,
        OpSinh = 18,
        OpSqrt = 19,
        OpTan = 20,
        OpTanh = 21,
        OpAbsoluteHumidity = 22,
        OpDewPoint = 23,
        OpVapourPressure = 24,
        OpNegate = 25,
        OpHardwoodMoisture = 26,
        OpSoftwoodMoisture = 27,
        OpTypeKTemperature = 28,
        OpTypeKVoltage = 29,
        OpTypeKCjc = 30,
        OpRtdTemperature = 31,
        OpRtdResistance = 32,
    };

    struct Instruction {
        std::int32_t opcode = OpEnd;
        std::int32_t argument = 0;
    };

    // One entry of the function table. Arguments is 0 for a named constant
    // (whose value is Constant), else 1 or 2.
    struct Function {
        std::u32string_view name;
        Opcode opcode;
        int arguments;
        double constant;
    };

    enum class CompileError {
        None,
        BadSlot,     // slot outside 0..63
        BadNumber,   // a separator or exponent not followed by a digit
        UnknownName, // a word that is neither a function nor a channel
        TooLong,     // more than ProgramSize - 1 instructions
        TooDeep,     // more than MaxNesting nested parentheses or calls
    };

    // Empties all 64 slots: each evaluates to 0.
    cFormulas();
    ~cFormulas();
    cFormulas(const cFormulas&) = delete;
    cFormulas& operator=(const cFormulas&) = delete;

    // Compiles text (UTF-8) into slot 0..63, replacing its program in place.
    // channelNames are the names a formula may use for channels 0, 1, ... in
    // that order, compared ignoring case. False on a syntax error, when the
    // program would exceed its limits or for a bad slot; the slot then
    // evaluates to 0 until it compiles again (a bad slot changes nothing).
    bool Compile(int slot, std::string_view text, std::span<const std::string> channelNames = {});

    // Why and where the last Compile stopped: the 1-based character position
    // in the text at which parsing stood (0 for a bad slot).
    CompileError LastError() const { return lastError_; }
    int ErrorPosition() const { return errorPosition_; }

    // Value of the slot's program for the row, channels read from datas with
    // cDatas::GetValue. 0.0 for a slot outside 0..63, a slot whose last
    // compilation failed, a negative row, a division by zero or not-a-number,
    // a non-finite result and any floating-point fault (overflow, invalid
    // operation, division by zero) during the evaluation.
    double Evaluate(const cDatas& datas, int slot, std::int32_t row) const;

    // The function table in the order the compiler tries it.
    static std::span<const Function> Functions();

    // Instructions of the slot's program before its end instruction (0 for a
    // bad slot or a failed compilation). For tools and tests.
    int InstructionCount(int slot) const;

    // Short English description of an error, for tools.
    static const char* ErrorText(CompileError error);

private:
    std::unique_ptr<FormulaProgram[]> programs_;
    CompileError lastError_ = CompileError::None;
    int errorPosition_ = 0;
};
