// Integer arithmetic shared by the value operators, the conversions and the bytecode
// interpreter: sums, differences and products wrap in two's complement, the smallest integer
// divided by -1 wraps to itself with remainder 0 (instead of trapping), and reals truncate toward
// zero with NaN and out-of-range values giving the smallest integer of the width.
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

// The x86-64 truncation: NaN and values outside the range give the "integer indefinite".
inline int64_t TruncInt64(double d) {
  if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0)) return INT64_MIN;
  return int64_t(d);
}
inline int32_t TruncInt32(double d) {
  if (!(d > -2147483649.0 && d < 2147483648.0)) return INT32_MIN;
  return int32_t(d);
}
