// The binary form of values.
#include "runtime/files/value_binary.h"

#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/files/buffers/buffer.h"

// Stores a value as a 4-byte kind followed by a payload whose layout the kind selects, and reads
// it back the same way. Arrays recurse: a count, then each element as a complete value, so an
// array of two 32-bit integers takes 4 + 4 + 2 * (4 + 4) = 24 bytes. Nothing in the data marks
// where a payload ends, so the writer's and reader's cases must change together or every later
// value is read from the wrong position.
void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer) {
  uint32_t kind = value->kind;
  buffer->Write(eBuffer_U32, &kind);
  switch (value->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: buffer->Write(eBuffer_F64, &value->val); break;
    case VALUE_STRING: buffer->WriteString(RValue_StringText(value)); break;
    case VALUE_ARRAY: {
      ArrayRecord* a = value->pArray;
      // A null array is written as count 0 and so reads back as an empty array.
      int32_t n = a ? Objects().arrayLength(a) : 0;
      buffer->Write(eBuffer_S32, &n);
      for (int32_t i = 0; i < n; ++i) {
        RValue e;
        e.ConstructUndefined();
        Objects().readElement(a, i, &e);
        try {
          // The element is released on both paths, as a nested write may throw.
          RValue_WriteToBuffer(&e, buffer);
        } catch (...) {
          RValue::FreeIfOwningNoThrow(e);
          throw;
        }
        RValue::FreeIfOwning(e);
      }
      break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_REF: buffer->Write(eBuffer_U64, &value->v64); break;
    case VALUE_INT32: buffer->Write(eBuffer_S32, &value->v32); break;
    // These kinds are stored as the kind alone.
    default: break;
  }
}

namespace {
// Nested arrays deeper than this are not something the runtime writes; refusing them keeps a
// hostile buffer from exhausting the native stack.
constexpr int kMaxReadDepth = 256;

bool ReadFailed(RValue* value) {
  value->SetUndefined();
  Error_Report("Save game format has changed");
  return false;
}

bool ReadValue(RValue* value, IBuffer* buffer, int depth) {
  int32_t kind = 0;
  if (!buffer->Read(eBuffer_S32, &kind)) return ReadFailed(value);
  // The writer stores the kind field unmasked, so bits outside the mask are dropped here.
  uint32_t k = uint32_t(kind) & KIND_MASK;
  value->SetUndefined();
  switch (k) {
    case VALUE_REAL:
    case VALUE_BOOL: {
      double d;
      if (!buffer->Read(eBuffer_F64, &d)) return ReadFailed(value);
      value->val = d;
      value->kind = k;
      return true;
    }
    case VALUE_STRING: {
      char* text = buffer->ReadString();
      if (text == nullptr) return ReadFailed(value);
      RValue::InitString(*value, text);
      MM_FREE(text);
      return true;
    }
    case VALUE_ARRAY: {
      int32_t n = 0;
      // The count is checked before the array is created: with 40 bytes left, 10 elements pass and
      // 11 are refused. The outermost value has depth 0, so 256 nested arrays are accepted and a
      // 257th is refused.
      if (!buffer->Read(eBuffer_S32, &n)) return ReadFailed(value);
      // Every element takes at least its 4-byte kind.
      if (n < 0 || uint64_t(n) > buffer->BytesLeft() / 4 || depth >= kMaxReadDepth)
        return ReadFailed(value);
      Objects().createArray(value, n);
      for (int32_t i = 0; i < n; ++i) {
        RValue e;
        e.ConstructUndefined();
        bool ok = ReadValue(&e, buffer, depth + 1);
        if (ok) Objects().setElement(value, i, &e);
        RValue::FreeIfOwning(e);
        if (!ok) {
          // The nested read has already reported the failure; the partly filled array is dropped
          // whole.
          value->SetUndefined();
          return false;
        }
      }
      return true;
    }
    case VALUE_PTR: {
      // Addresses from a buffer mean nothing in this process: a pointer reads as null.
      uint64_t ignored;
      // The eight bytes must still be consumed to reach the next value.
      if (!buffer->Read(eBuffer_U64, &ignored)) return ReadFailed(value);
      value->ptr = nullptr;
      value->kind = VALUE_PTR;
      return true;
    }
    case VALUE_INT64:
    case VALUE_REF: {
      int64_t v;
      if (!buffer->Read(eBuffer_U64, &v)) return ReadFailed(value);
      value->v64 = v;
      value->kind = k;
      return true;
    }
    case VALUE_INT32: {
      int32_t v;
      if (!buffer->Read(eBuffer_S32, &v)) return ReadFailed(value);
      // Clears the whole 64-bit payload first, since v32 covers only half of it.
      value->v64 = 0;
      value->v32 = v;
      value->kind = VALUE_INT32;
      return true;
    }
    case VALUE_VEC3:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR:
    case VALUE_NULL:
    case VALUE_ITERATOR:
    case VALUE_UNSET:
      value->v64 = 0;
      value->kind = k;
      return true;
    // An unknown kind has no known payload length, so reading cannot continue past it.
    default: return ReadFailed(value);
  }
}
}  // namespace

bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer) { return ReadValue(value, buffer, 0); }

// The result of the read is dropped, so callers cannot detect a failure here.
int32_t Buffer_ReadInt32(IBuffer* buffer) {
  int32_t v = 0;
  buffer->Read(eBuffer_S32, &v);
  return v;
}
