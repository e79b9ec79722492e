// Typed buffer values of saved-game records (instances, rooms, layers, cameras): s32, u32, f32,
// f64 and texts, bools as s32 0 or 1, and a reader that stops at the first value that is missing.
// Saved games are outside input: every count is checked against the bytes left before anything
// is made for it.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"
#include "runtime/files/buffers/buffer.h"

namespace saved_io {

inline void SaveS32(IBuffer* b, int32_t v) { b->Write(eBuffer_S32, &v); }
inline void SaveU32(IBuffer* b, uint32_t v) { b->Write(eBuffer_U32, &v); }
inline void SaveF32(IBuffer* b, float v) { b->Write(eBuffer_F32, &v); }
inline void SaveBool(IBuffer* b, bool v) { SaveS32(b, v ? 1 : 0); }
inline void SaveText(IBuffer* b, const char* t) { b->WriteString(t ? t : ""); }

// A script value as saved: the script index of a number, -1 for anything else (methods are not
// saved).
inline int32_t SavedScript(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return int32_t(v.AsReal());
    default: return -1;
  }
}
inline bool IsNumberValue(const RValue& v) {
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return true;
    default: return false;
  }
}

struct Reader {
  IBuffer* b;
  bool ok = true;
  template <class T>
  T Get(int32_t type) {
    T v{};
    if (ok && !b->Read(type, &v)) ok = false;
    return ok ? v : T{};
  }
  int32_t S32() { return Get<int32_t>(eBuffer_S32); }
  uint32_t U32() { return Get<uint32_t>(eBuffer_U32); }
  float F32() { return Get<float>(eBuffer_F32); }
  double F64() { return Get<double>(eBuffer_F64); }
  bool Bool() { return S32() != 0; }
  // A new memory-manager text, or null (and not ok) when none is left.
  char* Text() {
    if (!ok) return nullptr;
    char* t = b->ReadString();
    if (!t) ok = false;
    return t;
  }
  // A count of records of at least `minBytes` bytes each: not ok when negative or when that many
  // records could not fit in the bytes left.
  int32_t Count(uint64_t minBytes) {
    const int32_t n = S32();
    if (!ok) return 0;
    if (n < 0 || uint64_t(n) * (minBytes ? minBytes : 1) > b->BytesLeft()) {
      ok = false;
      return 0;
    }
    return n;
  }
};

}  // namespace saved_io
