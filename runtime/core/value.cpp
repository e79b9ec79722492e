// Placeholder value release and string records; replaced by the runtime core.
#include "runtime/core/value.h"

#include <cstring>

#include "runtime/core/memory.h"

SharedString* SharedString::Create(const char* text) { return Create(text, text ? strlen(text) : 0); }
SharedString* SharedString::Create(const char* text, size_t len) {
  auto* s = static_cast<SharedString*>(MM_ALLOC(sizeof(SharedString), true));
  s->refCount = 1;
  if (text) {
    s->text = static_cast<char*>(MM_ALLOC(len + 1, true));
    memcpy(s->text, text, len);
    s->length = int32_t(len);
  }
  return s;
}
SharedString* SharedString::CreateConst(const char* text) {
  auto* s = static_cast<SharedString*>(MM_ALLOC(sizeof(SharedString), true));
  s->refCount = 1;
  s->text = const_cast<char*>(text);
  s->length = text ? int32_t(strlen(text)) | kConstBit : 0;
  return s;
}
void SharedString::Release(SharedString* s) {
  if (--s->refCount == 0) {
    if (!s->IsConst()) MM_FREE(s->text);
    MM_FREE(s);
  }
}
void SharedString::Destroy(SharedString* s, int) { Release(s); }

void RValue::InitConstString(RValue& v, const char* text) {
  v.pString = SharedString::CreateConst(text);
  v.kind = VALUE_STRING;
}
void RValue::InitString(RValue& v, const char* text) {
  v.pString = SharedString::Create(text);
  v.flags = 0;
  v.kind = VALUE_STRING;
}
void RValue::SetString(RValue& v, const char* text) {
  FreeIfOwning(v);
  InitString(v, text);
}
void RValue::SetStringRecord(RValue& v, const SharedString* record) {
  FreeIfOwning(v);
  InitString(v, record ? record->text : nullptr);
}
const char* RValue::GetString(const RValue& v) {
  return (v.Kind() == VALUE_STRING && v.pString && v.pString->text) ? v.pString->text : "";
}
void RValue::Free(RValue& v) {
  if (v.Kind() == VALUE_STRING && v.pString) SharedString::Release(v.pString);
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
}
void RValue::FreeIfOwningNoThrow(RValue& v) noexcept { FreeIfOwning(v); }
void RValue::CopyPayload(RValue& dst, const RValue& src) {
  dst.v64 = src.v64;
  switch (src.Kind()) {
    case VALUE_STRING:
      if (src.pString) ++src.pString->refCount;
      break;
    case VALUE_ARRAY:
      if (src.pArray) GC_BarrierArray(src.pArray);
      break;
    case VALUE_OBJECT:
      if (src.pObj) GC_BarrierObject(src.pObj);
      break;
  }
}
const char* RefType_Name(int32_t) { return "unknown"; }
void LocalsArray::Free(LocalsArray*) {}
