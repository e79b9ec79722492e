// A value's bytes as words: the way compiled routines and the interpreter move values, and the
// way out-of-line paths take and give them in registers.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

namespace bdl {

// The three words of a value, passed and returned in registers. Out-of-line helpers take and
// give values this way rather than by address, so a value whose address is never taken
// otherwise (an operator result) can live in registers.
struct ValueWords {
  // The payload's bits as a double, so that a real travels in a vector register (the first word
  // of a two-word result or argument goes there when it is a double alone); the bits of anything
  // else go through it untouched.
  double payload;
  uint32_t flags;
  uint32_t kind;
};
[[gnu::always_inline]] inline ValueWords Words(const RValue& v) { return {v.val, v.flags, v.kind}; }
// dst = the value with these words (what dst held is not released).
[[gnu::always_inline]] inline void SetWords(RValue& dst, ValueWords w) {
  dst.val = w.payload;
  dst.flags = w.flags;
  dst.kind = w.kind;
}
// A copy of a value's words as a new temporary, for an out-of-line path to take by address. The
// value's own address then stays with the caller, so that what a routine holds in its own values
// (its arguments and results in a direct call among them) can live in registers.
[[gnu::always_inline]] inline RValue Detached(const RValue& v) {
  RValue t;
  t.v64 = v.v64;
  t.flags = v.flags;
  t.kind = v.kind;
  return t;
}

// Copies the 16 bytes of a value at `from` to `to` as two 8-byte words (what `to` held is not
// released). Values are mostly written that way (payload, then flags and kind together), and a
// wider load over two narrower stores would miss store forwarding; the empty asm keeps the
// compiler from merging the two words into one vector move. Both words are read before either is
// written, and neither place need be aligned (an entry of the interpreter's byte stack).
[[gnu::always_inline]] inline void CopyValueBytes(void* to, const void* from) {
  uint64_t payload, tail;
  __builtin_memcpy(&tail, static_cast<const char*>(from) + 8, sizeof tail);
  asm("" : "+r"(tail));
  __builtin_memcpy(&payload, from, sizeof payload);
  __builtin_memcpy(to, &payload, sizeof payload);
  __builtin_memcpy(static_cast<char*>(to) + 8, &tail, sizeof tail);
}
[[gnu::always_inline]] inline void CopyWords(RValue& dst, const RValue& src) { CopyValueBytes(&dst, &src); }
// The 16 bytes of the real d with no attributes at `to`, the attributes and the kind in one store
// (what `to` held is not released; `to` need not be aligned).
[[gnu::always_inline]] inline void SetRealBytes(void* to, double d) {
  static_assert(VALUE_REAL == 0);
  const uint64_t tail = 0;  // flags 0, kind real
  __builtin_memcpy(to, &d, sizeof d);
  __builtin_memcpy(static_cast<char*>(to) + 8, &tail, sizeof tail);
}
[[gnu::always_inline]] inline void SetRealWords(RValue& dst, double d) { SetRealBytes(&dst, d); }

}  // namespace bdl
