/*
 * Turns a runtime value, with the arrays and objects it reaches, into a byte string and builds it
 * again from one. WriteValue and WriteObject recurse down the graph and ReadValue, ReadArray and
 * ReadObject follow the same path back, so a write order and its read order must change together.
 * Reference numbers live in the writer's numbers_ and the reader's objects_ across calls, so bytes
 * from one writer need one reader, used in the same order. Instances are looked up by id rather
 * than rebuilt; those not found wait in pending_ until ResolvePendingInstances, which has to run
 * once they exist.
 */
#include "runtime/rollback/rollback_encoding.h"

#include <algorithm>

#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/rollback/rollback_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "runtime/language/type_builtins.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence_object.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"

namespace {

// These values are stored in the byte string, so renumbering them makes bytes encoded earlier
// decode wrongly. A new marker needs a branch in both ReadArray and ReadObject.
enum : uint8_t { kMarkNew = 0, kMarkSeen = 1, kMarkRoot = 2, kMarkNullArray = 3 };

// Stores v into *slot as a member of holder (the holder on the root stack for the barrier).
void StoreInto(TdObjectBase* holder, RValue* slot, const RValue& v) {
  // The holder may be null, as when a lone preference value is decoded; the value is then assigned
  // with nothing pushed. The caller still releases v afterwards if it owns it.
  if (holder) GC_PushRoot(holder);
  RValue::Assign(*slot, v);
  if (holder) GC_PopRoots(1);
}

// Null without memory for it.
TdObjectBase* NewPlainStruct() {
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  if (!o) return nullptr;
  RValue v;
  v.ConstructFromObject(o);
  Struct_InitPlain(&v);
  return o;
}

// Six floats of four bytes give the 24 bytes per point that ReadChannel divides by; a seventh
// field would have to change that figure and ReadPoint too.
void WritePoint(RollbackBytes& b, const CCurvePoint* p) {
  for (float v : {p->posx, p->value, p->handleInX, p->handleInY, p->handleOutX, p->handleOutY}) b.F32(v);
}

// A channel named "x" with two points takes 2 + 12 + 48 = 62 bytes: the text with its NUL, three
// counts, then the points.
void WriteChannel(RollbackBytes& b, const CAnimCurveChannel* c) {
  b.Text(c->name);
  b.I32(c->type);
  b.I32(c->iterations);
  b.I32(c->pointCount);
  for (int32_t i = 0; i < c->pointCount; ++i) WritePoint(b, c->points[i]);
}

// After a short read the remaining fields become zero, so the point is fully set even when the
// result is false.
bool ReadPoint(RollbackByteReader& r, CCurvePoint* p) {
  for (float* v : {&p->posx, &p->value, &p->handleInX, &p->handleInY, &p->handleOutX, &p->handleOutY}) *v = r.F32();
  return r.ok();
}

// The count is checked against the bytes left before anything is allocated from it: with 50 bytes
// left at most 2 points are accepted, so a damaged count cannot ask for a huge vector. The old
// name is released only after that check has passed.
bool ReadChannel(RollbackByteReader& r, CAnimCurveChannel* c) {
  const std::string name = r.Text();
  c->type = r.I32();
  c->iterations = r.I32();
  const int32_t count = r.I32();
  // Every point takes 24 bytes.
  if (!r.ok() || count < 0 || size_t(count) > r.Left() / 24) return false;
  MM_FREE(c->name);
  c->name = String_Duplicate(name.c_str());
  std::vector<CCurvePoint*> points(static_cast<size_t>(count), nullptr);
  for (CCurvePoint*& p : points) {
    p = new CCurvePoint();
    if (!p || !ReadPoint(r, p)) return false;
  }
  return c->SetPoints(points.data(), count);
}

}  // namespace

// ---- writing -------------------------------------------------------------------------------------

RollbackWriter::RollbackWriter(const std::vector<int32_t>& mappedIds) {
  // emplace keeps the first entry, so a repeated id maps to its earliest position: {7, 9, 7} gives
  // 7 -> 0 and 9 -> 1.
  for (size_t i = 0; i < mappedIds.size(); ++i) positions_.emplace(mappedIds[i], int32_t(i));
}

// The root test comes first, so the root never takes a number. The number is entered in the table
// before the caller writes the body; a cycle met inside that body therefore finds it and writes a
// seen marker instead of recursing without end.
bool RollbackWriter::WriteMarker(RollbackBytes& b, const TdObjectBase* root, const void* identity) {
  if (root && identity == root) {
    b.U8(kMarkRoot);
    return false;
  }
  auto it = numbers_.find(identity);
  if (it != numbers_.end()) {
    b.U8(kMarkSeen);
    b.I32(it->second);
    return false;
  }
  b.U8(kMarkNew);
  b.I32(nextNumber_);
  numbers_.emplace(identity, nextNumber_++);
  return true;
}

void RollbackWriter::WriteValue(RollbackBytes& b, const TdObjectBase* root, const RValue& v) {
  const uint32_t kind = v.Kind();
  // A reference keeps its type: only instance references are mapped to snapshot positions (an
  // instance not in the snapshot becomes undefined); data-structure handles and asset references
  // come back as they were.
  if (kind == VALUE_REF && !positions_.empty() && RValue_RefType(v) == REFTYPE_INSTANCE) {
    // With the list {100005, 100007}, a reference to 100007 is stored as position 1, and a reader
    // given {100005, 100009} turns it into 100009. A reference to 100006 becomes a bare undefined
    // kind word, with no payload after it.
    auto it = positions_.find(RValue_RefIndex(v));
    if (it == positions_.end()) {
      b.I32(VALUE_UNDEFINED);
      return;
    }
    b.U32(v.kind);
    b.I32(REFTYPE_INSTANCE);
    b.I32(it->second);
    return;
  }
  // The whole kind word is stored, including bits outside the part that Kind() returns, and the
  // reader puts it back whole for the kinds it restores directly.
  b.U32(v.kind);
  switch (kind) {
    case VALUE_REAL:
    case VALUE_BOOL:
      b.F64(v.val);
      break;
    case VALUE_STRING:
      b.Text(RValue::GetString(v));
      break;
    case VALUE_ARRAY: {
      if (!v.pArray) {
        b.U8(kMarkNullArray);
        b.I32(0);
        break;
      }
      // The array's owner object is its identity, matching the rec->owner that ReadArray files
      // under the number. A first array holding just one real takes 4 + 1 + 4 + 4 + 12 = 25 bytes:
      // kind, marker, number, length, element.
      if (!WriteMarker(b, root, v.pArray->owner)) break;
      const int32_t n = v.pArray->length;
      b.I32(n);
      for (int32_t i = 0; i < n; ++i) WriteValue(b, root, v.pArray->items[i]);
      break;
    }
    case VALUE_PTR:
    case VALUE_INT64:
      b.U64(uint64_t(v.v64));
      break;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      break;
    case VALUE_OBJECT:
      WriteObject(b, root, v.pObj);
      break;
    case VALUE_INT32:
      b.I32(v.v32);
      break;
    case VALUE_REF:
      b.I32(RValue_RefType(v));
      b.I32(RValue_RefIndex(v));
      break;
    default:
      // Only the kind word has been written at this point. The reader's default case takes no
      // payload either, so the values that follow still line up.
      Rollback_Report("Can't serialize RValue with kind=%d (%s).", int32_t(v.kind), RValue_KindName(&v));
      break;
  }
}

void RollbackWriter::WriteObject(RollbackBytes& b, const TdObjectBase* root, const TdObjectBase* obj) {
  // The leading word is 1 for a null object and 0 otherwise; a null object has nothing after it
  // and comes back as undefined.
  b.I32(obj ? 0 : 1);
  if (!obj) return;
  b.I32(obj->objectKind);
  if (obj->objectKind == OBJECT_KIND_INSTANCE) {
    const auto* in = static_cast<const CInstanceHeader*>(obj);
    // The root instance is stored as -1 instead of its id, so on decode the reference lands on
    // whichever root the reader is given, even one with another id.
    b.I32(obj == root ? -1 : in->id);
    b.I32(in->objectIndex);
    return;
  }
  if (!WriteMarker(b, root, obj)) return;
  if (obj->objectKind == OBJECT_KIND_METHOD) {
    const auto* m = static_cast<const CScriptRef*>(obj);
    RValue self;
    self.ConstructFromObject(const_cast<TdObjectBase*>(obj));
    self.flags = 0;
    b.I32(Method_GetIndex(self));
    // Unset and undefined both count as unbound and are stored as flag 0, so the two are not told
    // apart after a decode.
    const bool bound = m->boundSelf.Kind() != VALUE_UNSET && m->boundSelf.Kind() != VALUE_UNDEFINED;
    b.I32(bound ? 1 : 0);
    if (bound) WriteValue(b, root, m->boundSelf);
  } else if (obj->objectKind == OBJECT_KIND_ANIMCURVE) {
    const auto* c = static_cast<const CAnimCurve*>(obj);
    b.Text(c->name);
    b.I32(c->channelCount);
    b.I32(c->fromDataFile ? 1 : 0);
    for (int32_t i = 0; i < c->channelCount; ++i) WriteChannel(b, c->channels[i]);
  } else if (obj->objectKind == OBJECT_KIND_ANIMCURVE_CHANNEL) {
    WriteChannel(b, static_cast<const CAnimCurveChannel*>(obj));
  } else if (obj->objectKind == OBJECT_KIND_CURVE_POINT) {
    WritePoint(b, static_cast<const CCurvePoint*>(obj));
  }
  // The member map follows the body for curves, channels, points and methods as well as structs;
  // ReadObject expects it after each new object, if only as a count of 0.
  WriteMembers(b, root, obj);
}

int32_t RollbackWriter::WriteMembers(RollbackBytes& b, const TdObjectBase* root, const TdObjectBase* obj) {
  // The zero written here is already the right answer for an object without a member map;
  // otherwise it is patched once the members are written.
  const size_t countAt = b.Size();
  b.I32(0);
  const MemberMap* map = obj ? obj->Members() : nullptr;
  if (!map) return 0;
  std::vector<const MemberMapEntry*> entries;
  entries.reserve(size_t(map->count));
  for (int32_t i = 0; i < map->capacity; ++i) {
    const MemberMapEntry& e = map->entries[i];
    // Skips empty places in the hash table and members that are unset, so an unset member does not
    // exist after a decode.
    if (e.hash != 0 && e.slot && e.slot->Kind() != VALUE_UNSET) entries.push_back(&e);
  }
  // The table's own order depends on how it was filled. Sorting by id gives the same members the
  // same order in the bytes, and so the same reference numbers for the objects below them.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const MemberMapEntry* a, const MemberMapEntry* c) { return a->key < c->key; });
  for (const MemberMapEntry* e : entries) {
    // The name is stored, not the id, and ReadMember looks the member up by that name.
    b.Text(Variable_GetName(e->key));
    WriteValue(b, root, *e->slot);
  }
  b.PatchI32(countAt, int32_t(entries.size()));
  return int32_t(entries.size());
}

// ---- reading -------------------------------------------------------------------------------------

RollbackReader::RollbackReader(std::vector<int32_t> mappedIds) : mapping_(std::move(mappedIds)) {}

bool RollbackReader::ReadValue(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder, RValue* out) {
  const int32_t kindWord = r.I32();
  if (!r.ok()) return false;
  // Releases what out held, so the caller must have constructed it; an uninitialised RValue here
  // would be freed as if it owned something.
  RValue::FreeIfOwning(*out);
  out->v64 = 0;
  out->flags = 0;
  out->kind = uint32_t(kindWord);
  switch (uint32_t(kindWord) & KIND_MASK) {
    case VALUE_REAL:
    case VALUE_BOOL:
      out->val = r.F64();
      break;
    case VALUE_STRING: {
      const std::string s = r.Text();
      // out stays undefined until the text has been read in full; with the string kind already
      // set, a short read would leave a string value with no string behind it.
      out->kind = VALUE_UNDEFINED;
      if (!r.ok()) return false;
      RValue::InitString(*out, s.c_str());
      out->kind = uint32_t(kindWord);
      break;
    }
    case VALUE_ARRAY:
      out->kind = VALUE_UNDEFINED;
      return ReadArray(r, root, holder, out);
    case VALUE_PTR:
    case VALUE_INT64:
      out->v64 = int64_t(r.U64());
      break;
    case VALUE_UNDEFINED:
    case VALUE_NULL:
      break;
    case VALUE_OBJECT:
      out->kind = VALUE_UNDEFINED;
      return ReadObject(r, root, holder, out);
    case VALUE_INT32:
      out->v32 = r.I32();
      break;
    case VALUE_REF: {
      const int32_t refType = r.I32();
      int32_t index = r.I32();
      if (!mapping_.empty() && refType == REFTYPE_INSTANCE) {
        // Only positions inside the list are translated. An index outside it is reported and kept
        // as read, and decoding goes on.
        if (index >= 0 && size_t(index) < mapping_.size()) {
          index = mapping_[size_t(index)];
        } else {
          Rollback_Report("Instance mapping is enabled but we tried to deserialise an out of range index. %d is not in "
                       "[0, %d].",
                       index, int32_t(mapping_.size()));
        }
      }
      out->ConstructRefTyped(index, refType);
      out->kind = uint32_t(kindWord);
      break;
    }
    default:
      Rollback_Report("Invalid RValue in deserialisation.");
      break;
  }
  return r.ok();
}

bool RollbackReader::ReadArray(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder, RValue* out) {
  const uint8_t marker = r.U8();
  const int32_t number = r.I32();
  if (!r.ok()) return false;
  if (marker == kMarkSeen || marker == kMarkRoot) {
    auto it = objects_.find(number);
    if (marker == kMarkRoot || it == objects_.end() || it->second->objectKind != OBJECT_KIND_ARRAY) {
      Rollback_Report("RefID %d has no object (malformed input?).", number);
      return true;
    }
    RValue v;
    RValue_InitArray(v, static_cast<GCArrayThing*>(it->second)->record);
    StoreInto(holder, out, v);
    return true;
  }
  if (marker != kMarkNew && marker != kMarkNullArray) {
    Rollback_Report("Invalid ReferenceKind %d (malformed input?).", marker);
    return false;
  }
  RValue v;
  v.ConstructUndefined();
  ArrayRecord* rec = Array_CreateValue(v);  // the array's one reference, handed to out
  if (!rec) return false;
  out->ConstructUndefined();
  StoreInto(holder, out, v);
  RValue::FreeIfOwning(v);
  // Filed before the elements are read, so an element that refers back to this array finds it. A
  // null array has no number and is not filed; it comes back as an empty array.
  if (marker == kMarkNew) objects_[number] = rec->owner;
  // For a null array the number read was its length, 0.
  const int32_t length = marker == kMarkNew ? r.I32() : number;
  // Every element takes at least its kind word.
  if (!r.ok() || length < 0 || size_t(length) > r.Left() / 4) return false;
  // The array gets its full length before the loop, so the address of an element slot does not
  // move while later elements are read.
  if (length > 0 && !Array_Grow(rec, length)) return false;
  for (int32_t i = 0; i < length; ++i) {
    RValue element;
    element.ConstructUndefined();
    const size_t pendingBefore = pending_.size();
    const bool ok = ReadValue(r, root, rec->owner, &element);
    StoreInto(rec->owner, &rec->items[i], element);
    RValue::FreeIfOwning(element);
    if (pending_.size() > pendingBefore) {
      pending_.back().holder = rec->owner;
      pending_.back().slot = &rec->items[i];
      pending_.back().memberId = -1;
    }
    if (!ok) return false;
  }
  return true;
}

bool RollbackReader::ReadObject(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder, RValue* out) {
  const int32_t isNull = r.I32();
  if (!r.ok()) return false;
  if (isNull != 0) return true;
  const int32_t kind = r.I32();
  if (!r.ok()) return false;
  if (kind == OBJECT_KIND_INSTANCE) {
    const int32_t id = r.I32();
    const int32_t objectIndex = r.I32();
    if (!r.ok()) return false;
    // -1 stands for the root, as WriteObject stores it; other ids are looked up among the
    // instances that exist now.
    TdObjectBase* found = id == -1 ? root : CInstance_FindById(id);
    if (found) {
      RValue v;
      v.ConstructFromObject(found);
      v.flags = 0;
      StoreInto(holder, out, v);
    } else {
      // out stays undefined for now. It is often a local of the caller, which is why ReadMember
      // redirects the entry to the member itself.
      pending_.push_back({holder, -1, out, id, objectIndex});
    }
    return true;
  }
  const uint8_t marker = r.U8();
  if (!r.ok()) return false;
  TdObjectBase* obj = nullptr;
  bool body = false;
  if (marker == kMarkRoot) {
    obj = root;
  } else if (marker == kMarkSeen) {
    const int32_t number = r.I32();
    auto it = objects_.find(number);
    if (it == objects_.end()) Rollback_Report("RefID %d has no object (malformed input?).", number);
    else obj = it->second;
  } else if (marker == kMarkNew || marker == kMarkNullArray) {
    const int32_t number = marker == kMarkNew ? r.I32() : -1;
    if (!r.ok()) return false;
    body = true;
    if (kind == OBJECT_KIND_METHOD) {
      const int32_t function = r.I32();
      const int32_t hasSelf = r.I32();
      if (!r.ok()) return false;
      RValue made, context, index;
      made.ConstructUndefined();
      context.ConstructUndefined();
      if (holder) {
        context.ConstructFromObject(holder);
        context.flags = 0;
      }
      // The holder serves as the context in which the method is made. The recorded self then
      // replaces whatever boundSelf holds, or boundSelf is unset when none was recorded.
      index.ConstructFromDouble(function);
      Method_Make(made, nullptr, nullptr, context, index);
      if (Object_IsMethodValue(made)) {
        obj = made.pObj;
        StoreInto(holder, out, made);
        auto* m = static_cast<CScriptRef*>(obj);
        if (hasSelf) {
          RValue self;
          self.ConstructUndefined();
          const bool ok = ReadValue(r, root, obj, &self);
          StoreInto(obj, &m->boundSelf, self);
          RValue::FreeIfOwning(self);
          if (!ok) return false;
        } else {
          RValue::FreeIfOwning(m->boundSelf);
          m->boundSelf.ConstructUnset();
        }
      } else if (hasSelf) {
        // The method could not be made, but its self is in the bytes and must still be consumed,
        // or the member map after it would be read from the wrong place.
        RValue skipped;
        skipped.ConstructUndefined();
        const bool ok = ReadValue(r, root, holder, &skipped);
        RValue::FreeIfOwning(skipped);
        if (!ok) return false;
      }
      RValue::FreeIfOwning(made);
    } else if (kind == OBJECT_KIND_STRUCT) {
      obj = NewPlainStruct();
      if (!obj) return false;
    } else if (kind == OBJECT_KIND_ANIMCURVE) {
      auto* curve = CAnimCurveManager::AddCurve();
      if (!curve) return false;
      obj = curve;
      const std::string name = r.Text();
      const int32_t channels = r.I32();
      const int32_t flag = r.I32();
      // Every channel takes at least its name's zero and three counts.
      if (!r.ok() || channels < 0 || size_t(channels) > r.Left() / 13) return false;
      MM_FREE(curve->name);
      curve->name = String_Duplicate(name.c_str());
      curve->fromDataFile = flag != 0;
      std::vector<CAnimCurveChannel*> list(static_cast<size_t>(channels), nullptr);
      for (CAnimCurveChannel*& c : list) {
        c = new CAnimCurveChannel();
        if (!c || !ReadChannel(r, c)) return false;
      }
      curve->SetChannels(list.data(), channels);
    } else if (kind == OBJECT_KIND_ANIMCURVE_CHANNEL) {
      auto* channel = new CAnimCurveChannel();
      obj = channel;
      if (!channel || !ReadChannel(r, channel)) return false;
    } else if (kind == OBJECT_KIND_CURVE_POINT) {
      auto* point = new CCurvePoint();
      obj = point;
      if (!point || !ReadPoint(r, point)) return false;
    } else {
      Rollback_Report("No idea how to create OBJECT_KIND=%d.", kind);
    }
    if (obj && number >= 0) objects_[number] = obj;
  } else {
    Rollback_Report("Invalid ReferenceKind %d (malformed input?).", marker);
    return false;
  }
  if (obj) {
    RValue v;
    v.ConstructFromObject(obj);
    v.flags = 0;
    StoreInto(holder, out, v);
  }
  if (!r.ok()) return false;
  // Seen and root markers have no body, so no member map follows them.
  if (!body) return true;
  if (obj) return ReadMembers(r, root, obj);
  // An object that could not be made: its members are read and dropped.
  TdObjectBase* scratch = NewPlainStruct();
  return scratch && ReadMembers(r, root, scratch);
}

bool RollbackReader::ReadMember(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder) {
  const std::string name = r.Text();
  if (!r.ok()) return false;
  RValue v;
  v.ConstructUndefined();
  const size_t pendingBefore = pending_.size();
  const bool ok = ReadValue(r, root, holder, &v);
  if (!ok) {
    RValue::FreeIfOwning(v);
    // Drops the entries added during the failed read, since one may point at the local v, which is
    // about to go away.
    pending_.resize(std::min(pending_.size(), pendingBefore));
    return false;
  }
  // A member waiting for its instance is stored as undefined first; that creates the member which
  // ResolvePendingInstances later finds by id.
  holder->SetMemberValue(name.c_str(), v, 0);
  RValue::FreeIfOwning(v);
  // Only an entry that still names the local v belongs to this member. One added deeper inside,
  // for a member of a nested struct, already has its own holder and must be left alone.
  if (pending_.size() > pendingBefore && pending_.back().slot == &v) {
    pending_.back().holder = holder;
    pending_.back().memberId = Variable_GetOrAddId(name.c_str());
    pending_.back().slot = nullptr;
  }
  return true;
}

bool RollbackReader::ReadMembers(RollbackByteReader& r, TdObjectBase* root, TdObjectBase* holder) {
  const int32_t count = r.I32();
  if (!r.ok() || count < 0) return false;
  for (int32_t i = 0; i < count; ++i)
    if (!ReadMember(r, root, holder)) return false;
  return true;
}

void RollbackReader::ResolvePendingInstances() {
  for (const Pending& p : pending_) {
    CInstance* in = CInstance_FindById(p.id);
    if (!in) {
      Rollback_Report("Couldn't find instance %d of object %d (%s) referenced in rollback data.", p.id, p.objectIndex,
                   Object_GetName(p.objectIndex));
      continue;
    }
    RValue v;
    v.ConstructFromObject(in);
    v.flags = 0;
    // Members are found by id at this moment, array elements through their kept slot. A member
    // that no longer exists is skipped.
    RValue* slot = p.memberId >= 0 ? p.holder->FindOwnMember(p.memberId) : p.slot;
    if (slot) StoreInto(p.holder, slot, v);
  }
  pending_.clear();
}

// ---- player preferences --------------------------------------------------------------------------

bool RollbackPlayerPrefs_FromValue(RollbackPlayerPrefs& record, const RValue& value) {
  // Encodes into a local buffer first, so a refused value leaves the record untouched. A string
  // costs 4 bytes of kind plus its text and NUL: 795 characters make exactly 800 bytes and fit,
  // 796 are refused.
  RollbackBytes b;
  RollbackWriter writer;
  writer.WriteValue(b, nullptr, value);
  if (b.Size() > kRollbackPrefsMaxBytes) return false;
  record.data = std::move(b.data);
  record.size = uint32_t(record.data.size());
  record.valid = 1;
  return true;
}

void RollbackPlayerPrefs_ToValue(const RollbackPlayerPrefs& record, RValue* out) {
  RValue::FreeIfOwning(*out);
  out->ConstructUndefined();
  // Besides an invalid record, this turns away a size larger than the stored bytes, which would
  // let the reader run past the end of data.
  if (!record.valid || record.size > record.data.size()) return;
  RollbackByteReader r(record.data.data(), record.size);
  RollbackReader reader;
  reader.ReadValue(r, nullptr, nullptr, out);
  // If the value itself is an instance that was not found, the pending entry points straight at
  // out, so it has to be resolved before the caller can move or release it.
  reader.ResolvePendingInstances();
}
