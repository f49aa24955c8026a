// Reading and clearing the floating-point fault flags without process-wide
// traps. On x86-64 all double arithmetic, ours and the maths library's, runs
// on SSE, so the SSE status register (MXCSR) tells what fetestexcept would, at
// the cost of one instruction instead of a library call that also saves the
// whole x87 environment. Other targets use <cfenv>.
#pragma once

#include <cfenv>

namespace fpstatus {

// The faults that make a computed value 0: an invalid operation, a division
// by zero or an overflow. Underflow and inexact results are normal.
constexpr int Faults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

#if defined(__x86_64__) && defined(__GNUC__)

using Saved = unsigned int;

inline unsigned int ReadControlStatus() {
    unsigned int status = 0;
    asm volatile("stmxcsr %0" : "=m"(status) : : "memory");
    return status;
}

inline void WriteControlStatus(unsigned int status) {
    asm volatile("ldmxcsr %0" : : "m"(status) : "memory");
}

// The faults raised since they were last cleared. The "memory" clobber keeps
// the arithmetic before it in order.
inline int Pending() {
    return static_cast<int>(ReadControlStatus() & Faults);
}

// Clears the fault flags in the SSE register and the x87 status word (code
// elsewhere that restores a saved status may have copied x87 flags over).
inline void Clear() {
    WriteControlStatus(ReadControlStatus() & ~static_cast<unsigned int>(Faults));
    asm volatile("fnclex" : : : "memory");
}

// Saves the caller's flags and clears them for a computation of our own.
inline Saved SaveAndClear() {
    const unsigned int status = ReadControlStatus();
    WriteControlStatus(status & ~static_cast<unsigned int>(FE_ALL_EXCEPT));
    return status;
}

// Puts the caller's flags back, dropping whatever our computation raised.
inline void Restore(Saved saved) {
    WriteControlStatus(saved);
}

#else

using Saved = std::fexcept_t;

inline int Pending() {
    return std::fetestexcept(Faults);
}
inline void Clear() {
    std::feclearexcept(Faults);
}

inline Saved SaveAndClear() {
    Saved saved;
    std::fegetexceptflag(&saved, FE_ALL_EXCEPT);
    std::feclearexcept(FE_ALL_EXCEPT);
    return saved;
}

inline void Restore(const Saved& saved) {
    std::fesetexceptflag(&saved, FE_ALL_EXCEPT);
}

#endif

} // namespace fpstatus
