// Clean vector register state for plain SSE code.
//
// Vectorised code elsewhere in the process (the GUI library's fills and
// blends) can leave the upper halves of the AVX registers in use. Every
// following plain SSE instruction, most of all those of the maths library
// behind pow, log and log10, then pays a state-transition penalty: the
// dew point runs about ten times slower. One vzeroupper before a batch of
// numeric work clears that state. Our own code is SSE only, so no value of
// ours lives in the upper halves; the instruction is skipped on processors
// without AVX, where it does not exist.
#pragma once

namespace vectorstate {

#if defined(__x86_64__) && defined(__GNUC__)

// Whether the processor and the system support AVX, found once at start.
// Read as false before that (by other start-up code), which only skips the
// clean-up.
inline const bool HasAvx = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
}();

// Clears the upper halves of the vector registers where the processor has
// them. Values in the lower halves (all that SSE code uses) are kept.
inline void CleanUpperHalves() {
    if (HasAvx)
        asm volatile("vzeroupper" : : : "memory");
}

#else

inline void CleanUpperHalves() {}

#endif

} // namespace vectorstate
