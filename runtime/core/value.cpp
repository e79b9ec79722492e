// Value release and copy, shared string records and reference-type names.
#include "runtime/core/value.h"

#include <algorithm>
#include <cstring>

#include "runtime/core/memory/memory.h"

// Reference counts are atomics (SharedString::AddRef / DropRef): increments (copies) are relaxed;
// the decrement that may free the record is acquire/release, so every write made through another
// holder is visible to the thread that frees it. This takes the place of the string mutex.
namespace {
// A copied text short enough to share one pooled block with its record lies right behind the
// record: one allocation and one free per string instead of two. Such a text is recognised by
// its address, so a record whose text pointer is later replaced (a buffer handed over) frees
// only what it points at. Every record block is at least kRecordBlockMin bytes, so the address
// right behind a record is always inside the record's own block and never the start of a
// separately allocated text.
constexpr size_t kInlineBlockMax = 512;  // the largest size-class element
constexpr size_t kRecordBlockMin = 2 * sizeof(SharedString);
inline char* InlineText(SharedString* s) { return reinterpret_cast<char*>(s + 1); }

// Frees the text a record owns (not constant, not stored inside the record's own block).
inline void FreeOwnedText(SharedString* s) {
  if (!s->IsConst() && s->text != InlineText(s)) MemoryManager_Free(s->text);
}
}  // namespace

SharedString* SharedString::Create(const char* text) { return Create(text, text ? strlen(text) : 0); }

SharedString* SharedString::Create(const char* text, size_t len) {
  if (!text) {
    auto* s = static_cast<SharedString*>(MemoryManager_Alloc(kRecordBlockMin, "Platform/String", 0, false));
    if (!s) return nullptr;
    s->refCount = 1;
    s->text = nullptr;
    s->length = 0;
    return s;
  }
  if (len > 0x7FFFFFFEu) len = 0x7FFFFFFE;  // the length field has 31 bits
  SharedString* s = Allocate(len);
  if (s) memcpy(s->text, text, len);
  return s;
}

SharedString* SharedString::Allocate(size_t len) {
  if (len > 0x7FFFFFFEu) return nullptr;
  const bool inlineText = sizeof(SharedString) + len + 1 <= kInlineBlockMax;
  const size_t recordBytes = inlineText ? std::max(sizeof(SharedString) + len + 1, kRecordBlockMin) : kRecordBlockMin;
  // Every field is written below, so the block needs no zero-fill.
  auto* s = static_cast<SharedString*>(MemoryManager_Alloc(recordBytes, "Platform/String", 0, false));
  if (!s) return nullptr;
  char* text = InlineText(s);
  if (!inlineText) {
    // An exhausted heap calls the out-of-memory hook from inside the text's allocation, and a
    // hook may report the failure as the script error, which leaves through here: the record
    // goes back however the allocation ends.
    struct RecordInHand {
      SharedString* record;
      ~RecordInHand() { MemoryManager_Free(record); }
    } inHand{s};
    text = static_cast<char*>(MemoryManager_Alloc(len + 1, "Platform/String", 0, false));
    if (!text) return nullptr;
    inHand.record = nullptr;
  }
  text[len] = '\0';
  s->refCount = 1;
  s->text = text;
  s->length = int32_t(len);
  return s;
}

SharedString* SharedString::CreateConst(const char* text) {
  auto* s = static_cast<SharedString*>(MemoryManager_Alloc(kRecordBlockMin, "Platform/String", 0, false));
  if (!s) return nullptr;
  s->refCount = 1;
  s->text = const_cast<char*>(text);
  s->length = text ? (int32_t(strlen(text) & 0x7FFFFFFF) | kConstBit) : 0;
  return s;
}

void SharedString::Release(SharedString* s) { Destroy(s, 1); }

void SharedString::Destroy(SharedString* s, int deleteFlag) {
  if (!s) return;
  if (!s->DropRef()) return;
  FreeOwnedText(s);
  s->text = nullptr;
  s->length = 0;
  if (deleteFlag & 1) MemoryManager_Free(s);
}

void SharedString::FreeUnreferenced(SharedString* s) {
  FreeOwnedText(s);
  s->text = nullptr;
  s->length = 0;
  MemoryManager_Free(s);
}

void StringMutex_Create() {}

void RValue::InitConstString(RValue& v, const char* text) {
  v.pString = SharedString::CreateConst(text);
  v.flags = 0;
  v.kind = VALUE_STRING;
}

void RValue::InitString(RValue& v, const char* text) {
  v.pString = SharedString::Create(text);
  v.flags = 0;
  v.kind = VALUE_STRING;
}

void RValue::SetString(RValue& v, const char* text) {
  // Build the new record first: text may live inside the string being released.
  SharedString* s = SharedString::Create(text);
  FreeIfOwning(v);
  v.pString = s;
  v.flags = 0;
  v.kind = VALUE_STRING;
}

void RValue::SetStringRecord(RValue& v, const SharedString* record) {
  auto* s = const_cast<SharedString*>(record);
  if (s) s->AddRef();  // before the release: v may hold the same record
  FreeIfOwning(v);
  v.pString = s;
  v.flags = 0;
  v.kind = VALUE_STRING;
}

const char* RValue::GetString(const RValue& v) {
  return (v.Kind() == VALUE_STRING && v.pString && v.pString->text) ? v.pString->text : "";
}

void RValue::FreeOwningKeepingFlags(RValue& v) {
  const uint32_t f = v.flags;
  FreeOwning(v);
  v.flags = f;
}

void RValue::Free(RValue& v) {
  switch (v.Kind()) {
    case VALUE_STRING:
      if (v.pString) SharedString::Release(v.pString);
      break;
    case VALUE_PTR:
      if ((v.flags & VALUE_FLAG_OWNS_POINTER) && v.ptr) delete static_cast<OwnedPointee*>(v.ptr);
      break;
    default:
      break;  // arrays and objects belong to the collector
  }
  // A released value reads as undefined, so a second release does nothing.
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
}

void RValue::FreeIfOwningNoThrow(RValue& v) noexcept {
  try {
    FreeIfOwning(v);
  } catch (...) {
  }
}

void RValue::CopyPayload(RValue& dst, const RValue& src) {
  dst.v64 = src.v64;
  switch (src.Kind()) {
    case VALUE_STRING:
      if (src.pString) src.pString->AddRef();
      break;
    case VALUE_ARRAY:
      if (src.pArray) GC_BarrierArray(src.pArray);
      break;
    case VALUE_OBJECT:
      if (src.pObj) GC_BarrierObject(src.pObj);
      break;
    default:
      break;
  }
}

const char* RefType_Name(int32_t refType) {
  switch (uint32_t(refType)) {
    case 0x1000000: return "object";
    case 0x1000001: return "sprite";
    case 0x1000002: return "sound";
    case 0x1000003: return "room";
    case 0x1000004: return "background";
    case 0x1000005: return "path";
    case 0x1000006: return "script";
    case 0x1000007: return "font";
    case 0x1000008: return "timeline";
    case 0x1000009: return "tiles";
    case 0x100000A: return "shader";
    case 0x100000B: return "sequence";
    case 0x100000C: return "animcurve";
    case 0x100000D: return "particle system resource";
    case 0x2000001: return "ds_list";
    case 0x2000002: return "ds_map";
    case 0x2000004: return "ds_grid";
    case 0x2000008: return "ds_queue";
    case 0x2000010: return "ds_stack";
    case 0x2000020: return "ds_priority";
    case 0x4000001: return "instance";
    case 0x4000002: return "dbgref";
    case 0x4000004: return "particle system instance";
    case 0x4000008: return "particle emitter";
    case 0x4000010: return "particle type";
    case 0x8000001: return "buffer";
    case 0x8000002: return "vertex buffer";
    case 0x8000003: return "vertex format";
    case 0x8000004: return "surface";
    case 0x8000005: return "time source";
    default: return "unknown";
  }
}

void LocalsArray::Free(LocalsArray* locals) {
  if (!locals) return;
  if (locals->values) {
    for (int i = 0; i < locals->count; ++i) {
      RValue* v = locals->values[i];
      if (!v) continue;
      if (v->IsOwning()) RValue::Free(*v);
      v->v64 = 0;
      v->flags = 0;
      v->kind = VALUE_UNDEFINED;
    }
    MemoryManager_Free(locals->values);
  }
  locals->values = nullptr;
  locals->count = 0;
}
