// Integer arithmetic shared by the value operators and the bytecode interpreter: sums,
// differences and products wrap in two's complement, and the smallest integer divided by -1 wraps
// to itself with remainder 0 (instead of trapping). Reals truncate with Real_TruncInt32 and
// Real_TruncInt64 (convert.h).
#pragma once
#include <cstdint>

inline int32_t Add32(int32_t x, int32_t y) { return int32_t(uint32_t(x) + uint32_t(y)); }
inline int32_t Sub32(int32_t x, int32_t y) { return int32_t(uint32_t(x) - uint32_t(y)); }
inline int32_t Mul32(int32_t x, int32_t y) { return int32_t(uint32_t(x) * uint32_t(y)); }
inline int32_t Neg32(int32_t x) { return Sub32(0, x); }
inline int64_t Add64(int64_t x, int64_t y) { return int64_t(uint64_t(x) + uint64_t(y)); }
inline int64_t Sub64(int64_t x, int64_t y) { return int64_t(uint64_t(x) - uint64_t(y)); }
inline int64_t Mul64(int64_t x, int64_t y) { return int64_t(uint64_t(x) * uint64_t(y)); }
inline int64_t Neg64(int64_t x) { return Sub64(0, x); }
// Callers have excluded a zero divisor.
inline int32_t Div32(int32_t x, int32_t y) { return y == -1 ? Neg32(x) : x / y; }
inline int32_t Mod32(int32_t x, int32_t y) { return y == -1 ? 0 : x % y; }
inline int64_t Div64(int64_t x, int64_t y) { return y == -1 ? Neg64(x) : x / y; }
inline int64_t Mod64(int64_t x, int64_t y) { return y == -1 ? 0 : x % y; }
