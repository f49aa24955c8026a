// Formula language: the input is "slot, row count, text \0 channel names
// separated by '|' \0 channel values (8 bytes each, rows of 8 channels)".
// Compiling any text ends with a program or an error at a position inside
// the text. Evaluation is finite, 0 for failed programs and negative rows,
// and the same for a slot after whatever program the previous input left in
// it, for a slot after a fixed program, and whatever floating-point faults
// are pending before it.
#include "FuzzInput.h"

#include "common/base/cDatas.h"
#include "formulas/cFormulas.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <string>

namespace {

constexpr int ChannelsPerRow = 8;
constexpr int MaxRows = 4;

std::vector<std::string> ChannelNames(std::string_view joined) {
    std::vector<std::string> names;
    if (joined.empty())
        return names;
    for (;;) {
        const std::size_t bar = joined.find('|');
        names.emplace_back(joined.substr(0, bar));
        if (bar == std::string_view::npos || names.size() == cFormulas::ChannelCount)
            return names;
        joined.remove_prefix(bar + 1);
    }
}

// Fills rows of channels 0..7 from the bytes, and the last channel with the
// row number.
std::int32_t FillValues(std::string_view bytes, cDatas& datas) {
    const std::size_t count =
        std::min<std::size_t>(bytes.size() / sizeof(double), MaxRows * ChannelsPerRow);
    for (std::size_t i = 0; i < count; ++i) {
        double value;
        std::memcpy(&value, bytes.data() + i * sizeof value, sizeof value);
        const auto row = static_cast<std::int32_t>(i / ChannelsPerRow);
        datas.SetValue(static_cast<int>(i % ChannelsPerRow), row, value);
        datas.SetValue(cDatas::ChannelCount - 1, row, row);
    }
    return static_cast<std::int32_t>((count + ChannelsPerRow - 1) / ChannelsPerRow);
}

double EvaluateWithFaultsPending(const cFormulas& formulas, const cDatas& datas, int slot,
                                 std::int32_t row) {
    std::feraiseexcept(FE_ALL_EXCEPT);
    const double value = formulas.Evaluate(datas, slot, row);
    std::feclearexcept(FE_ALL_EXCEPT);
    return value;
}

} // namespace

// Formulas past the length and depth limits.
REVODE_FUZZ_MAX_LENGTH(8192)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Stores for every input (a store is large to build): the slots of the
    // first hold the programs of earlier inputs when they are compiled again,
    // as a document's slots do; those of the second a fixed program.
    static cFormulas reused;
    static cFormulas afterFixed;

    fuzz::cInputReader input(data, size);
    const int slot = static_cast<std::int8_t>(input.Byte());
    const std::vector<std::string_view> fields = fuzz::SplitFields(input.Rest(), 3);
    const std::string_view text = fields[0];
    const std::vector<std::string> names = ChannelNames(fields[1]);
    cDatas datas;
    const std::int32_t rows = FillValues(fields[2], datas);

    const bool compiled = reused.Compile(slot, text, names);
    if (slot < 0 || slot >= cFormulas::SlotCount) {
        FUZZ_CHECK(!compiled && reused.LastError() == cFormulas::CompileError::BadSlot);
        FUZZ_CHECK(reused.ErrorPosition() == 0 && reused.InstructionCount(slot) == 0);
        FUZZ_CHECK(reused.Evaluate(datas, slot, 0) == 0.0);
        return 0;
    }
    FUZZ_CHECK(compiled == (reused.LastError() == cFormulas::CompileError::None));
    if (compiled) {
        FUZZ_CHECK(reused.InstructionCount(slot) < cFormulas::ProgramSize);
    } else {
        FUZZ_CHECK(reused.InstructionCount(slot) == 0);
        FUZZ_CHECK(reused.ErrorPosition() >= 1);
        FUZZ_CHECK(static_cast<std::size_t>(reused.ErrorPosition()) <= text.size() + 1);
    }

    afterFixed.Compile(slot, "SQRT(M1) * 2 + DEWPOINT(M2, 40) / (M3 - 1)");
    FUZZ_CHECK(afterFixed.Compile(slot, text, names) == compiled);
    FUZZ_CHECK(afterFixed.LastError() == reused.LastError());
    FUZZ_CHECK(afterFixed.ErrorPosition() == reused.ErrorPosition());
    FUZZ_CHECK(afterFixed.InstructionCount(slot) == reused.InstructionCount(slot));

    for (std::int32_t row = -1; row <= rows; ++row) {
        std::feclearexcept(FE_ALL_EXCEPT);
        const double value = reused.Evaluate(datas, slot, row);
        FUZZ_CHECK(std::isfinite(value));
        FUZZ_CHECK((compiled && row >= 0) || value == 0.0);
        const double afterFixedValue = afterFixed.Evaluate(datas, slot, row);
        const double pending = EvaluateWithFaultsPending(reused, datas, slot, row);
        if (afterFixedValue != value || pending != value)
            std::fprintf(stderr,
                         "row %d: %.17g, after a fixed program %.17g, faults pending %.17g\n",
                         static_cast<int>(row), value, afterFixedValue, pending);
        FUZZ_CHECK(afterFixedValue == value);
        FUZZ_CHECK(pending == value);
    }
    return 0;
}
