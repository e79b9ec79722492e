// The numbers the input area's saved blocks and recordings are made of, each through the
// buffer's binary write and read (little-endian, no alignment padding on the buffers used here).
#pragma once
#include <cstdint>

#include "runtime/files/buffers/buffer.h"

inline void PutS16(IBuffer* b, int16_t v) { b->Write(eBuffer_S16, &v); }
inline void PutS32(IBuffer* b, int32_t v) { b->Write(eBuffer_S32, &v); }
inline void PutU32(IBuffer* b, uint32_t v) { b->Write(eBuffer_U32, &v); }
inline void PutF32(IBuffer* b, float v) { b->Write(eBuffer_F32, &v); }
// 0 past the end.
inline int32_t TakeS32(IBuffer* b) {
  int32_t v = 0;
  b->Read(eBuffer_S32, &v);
  return v;
}
