// Out-of-line parts of the game-routine helper layer.
#include "runtime/code/routine.h"

#include <bit>
#include <climits>

#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"

namespace bdl {


void SlowResultPrologue(RValue& result) {
  if (result.IsOwning()) RValue::Free(result);
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_UNDEFINED;
}

ValueWords SlowCopyWords(const RValue& v) {
  RValue copy;
  copy.v64 = 0;
  copy.CopyConstruct(v);
  return Words(copy);
}

ValueWords SlowAssignWords(ValueWords old, const RValue& v) {
  // The copy first: v may be (a copy of the words of) the old value itself.
  const ValueWords fresh = SlowCopyWords(v);
  RValue held;
  SetWords(held, old);
  try {
    RValue::FreeIfOwning(held);
  } catch (...) {
    ReleaseWordsNoThrow(fresh);
    throw;
  }
  return fresh;
}

bool SlowLess(const RValue& a, double b) {
  Value bv(b);
  return Compare(a, bv, 1) == -1;
}

void ReleasePayloadNoThrow(int64_t payload, uint32_t kind) noexcept {
  ReleaseWordsNoThrow({std::bit_cast<double>(payload), 0, kind});
}

void ReleaseWordsNoThrow(ValueWords words) noexcept {
  RValue v;
  SetWords(v, words);
  RValue::FreeIfOwningNoThrow(v);
}

ValueWords SlowAdd(const RValue& a, const RValue& b) { return Words(a + b); }
ValueWords SlowSub(const RValue& a, const RValue& b) { return Words(a - b); }
ValueWords SlowMul(const RValue& a, const RValue& b) { return Words(a * b); }
ValueWords SlowDiv(const RValue& a, const RValue& b) { return Words(a / b); }
ValueWords SlowMod(const RValue& a, const RValue& b) { return Words(a % b); }

bool ResolveVarCells(VarCell* cells, int count, const char** missing) {
  for (int i = 0; i < count; ++i) {
    VarCell& cell = cells[i];
    cell.id = Objects().findVariableId(cell.name);
    cell.getter = nullptr;
    cell.setter = nullptr;
    cell.field = {};
    cell.fieldGetter = nullptr;
    if (cell.id < 0) {
      if (missing) *missing = cell.name;
      return false;
    }
    // Where the registry keeps a builtin variable's getter and setter.
    if (cell.id < kVariableIdBase && Code_Hooks().builtinVariableAccess &&
        !Code_Hooks().builtinVariableAccess(cell.id, &cell.getter, &cell.setter)) {
      cell.getter = nullptr;
      cell.setter = nullptr;
    }
    if (cell.getter != nullptr && *cell.getter != nullptr && Code_Hooks().builtinVariableField) {
      cell.field = Code_Hooks().builtinVariableField(cell.id);
      cell.fieldGetter = cell.field.kind != BuiltinField::kNone ? *cell.getter : nullptr;
    }
  }
  return true;
}

bool ResolveBuiltinCells(BuiltinCell* cells, int count, const char** missing) {
  for (int i = 0; i < count; ++i) {
    int id = -1;
    // Only builtins are called by index; scripts are called directly.
    if (!BuiltinFunction_Find(cells[i].name, &id) || id < 0 || id >= BuiltinFunction_Count()) {
      cells[i].index = -1;
      if (missing) *missing = cells[i].name;
      return false;
    }
    cells[i].index = id;
  }
  return true;
}

namespace {
// A stored member that holds a plain value (a property object goes through its getter or setter).
inline RValue* PlainStored(TdObjectBase* obj, int32_t id) {
  RValue* s = obj->StoredMember(id);
  return s && (s->Kind() != VALUE_OBJECT || !Property_Is(*s)) ? s : nullptr;
}
// The same of a set own member wherever the holder keeps it, its storage or its member map (the
// globals, a struct's members): the member a read or a write by id meets first.
inline RValue* PlainOwn(TdObjectBase* obj, int32_t id) {
  RValue* s = obj->StoredMember(id);
  if (s == nullptr && obj->enteredMembers != nullptr) {
    s = obj->enteredMembers->Find(id);
    if (s == nullptr || s->Kind() == VALUE_UNSET) return nullptr;
  }
  return s && (s->Kind() != VALUE_OBJECT || !Property_Is(*s)) ? s : nullptr;
}
}  // namespace

const MemberLayout kUnmetLayout{};

int32_t LearnPlace(const TdObjectBase* holder, const VarCell& cell) {
  const MemberLayout* l = holder->layout;
  if (l == nullptr) {
    // Remembered as no place, so holders without a layout (structs) miss inline from now on.
    cell.layout = nullptr;
    cell.place = -1;
    return -1;
  }
  const int32_t place = l->PlaceOf(cell.id);
  if (place < 0) return -1;  // not remembered: the layout may place it later
  cell.layout = l;
  cell.place = place;
  return place;
}

namespace {
// The member read of both slow paths, in line in each.
[[gnu::always_inline]] inline void ReadMember(CInstance* holder, const VarCell& cell, RValue& out) {
  TdObjectBase* obj = AsObject(holder);
  if (obj != nullptr) {
    if (obj->layout != cell.layout) LearnPlace(obj, cell);
    if (const RValue* s = PlainOwn(obj, cell.id)) {
      if (!s->IsOwning() && !out.IsOwning()) {
        CopyWords(out, *s);  // the whole assignment between values that own nothing
        return;
      }
      RValue::Assign(out, *s);
      return;
    }
  }
  Value v;
  if (obj == nullptr || !Objects().getMemberById(obj, cell.id, &v)) {
    out.SetUndefined();
    return;
  }
  RValue::Assign(out, v);
}
}  // namespace

void SlowGetVar(CInstance* holder, const VarCell& cell, RValue& out) { ReadMember(holder, cell, out); }

ValueWords SlowGetVarWords(CInstance* holder, const VarCell& cell) {
  RValue out;
  out.ConstructUndefined();
  ReadMember(holder, cell, out);
  return Words(out);
}

namespace {
// Every store the first-assignment path of SlowSetVar does not take.
[[gnu::noinline]] void SetVarGeneral(CInstance* holder, const VarCell& cell, ValueWords words) {
  // A view of the caller's value (its words), which the caller keeps.
  RValue value;
  SetWords(value, words);
  TdObjectBase* obj = AsObject(holder);
  if (obj == nullptr) {
    Error_Report("Unable to set variable %s: no instance", cell.name);
    return;
  }
  // (A holder with fixed slots keeps its members there: the general store finds them.)
  if (RValue* s = obj->slots == nullptr ? PlainOwn(obj, cell.id) : PlainStored(obj, cell.id)) {
    // A value that owns nothing over another (neither a property): the assignment is the value's
    // words, with nothing released or referenced, so nothing for the collector to see.
    if (RValue::IsPlainKind(value.kind) && RValue::IsPlainKind(s->kind)) {
      CopyWords(*s, value);
      return;
    }
    GCRootScope root(obj);
    RValue_SetWithProperty(s, &value, obj, INT_MIN);
    return;
  }
  GCRootScope root(obj);
  Objects().setMemberById(obj, cell.id, &value);
}
}  // namespace

void StopRefusedRoutine() { Error_Report("the debugger code's memory bound refused an allocation"); }
void StopRefusedCall(RValue& result) {
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
  StopRefusedRoutine();
}

void SlowSetVar(CInstance* holder, const VarCell& cell, ValueWords words) {
  if (MemoryManager_MeterHasRefused()) [[unlikely]] return StopRefusedRoutine();
  if (TdObjectBase* obj = AsObject(holder)) [[likely]] {
    if (obj->layout != cell.layout) LearnPlace(obj, cell);
    // The first assignment of a value that owns nothing to a variable the holder's layout places:
    // the member is made at its place, as the general store makes it, and the value's words are
    // the assignment. (The place is unset only while the member is absent.)
    const uint32_t place = uint32_t(cell.place);
    if (obj->layout == cell.layout && RValue::IsPlainKind(words.kind) && obj->slots == nullptr &&
        place < obj->storedCount && obj->stored[place].Kind() == VALUE_UNSET) {
      obj->SetNewStoredMember(cell.id, place, std::bit_cast<int64_t>(words.payload), words.flags, words.kind);
      return;
    }
  }
  SetVarGeneral(holder, cell, words);
}

template <bool kAdd>
void SlowUpdateVar(CInstance* holder, const VarCell& cell, double amount) {
  const Value now = GetVar(holder, cell);
  SetVar(holder, cell, kAdd ? now + amount : now - amount);
}
template void SlowUpdateVar<true>(CInstance*, const VarCell&, double);
template void SlowUpdateVar<false>(CInstance*, const VarCell&, double);

void SetVarElement(CInstance* holder, const VarCell& cell, int32_t index, const RValue& value) {
  if (MemoryManager_MeterHasRefused()) [[unlikely]] return StopRefusedRoutine();
  TdObjectBase* obj = AsObject(holder);
  if (obj == nullptr) {
    Error_Report("Unable to set variable %s: no instance", cell.name);
    return;
  }
  GCRootScope root(obj);
  Value held(value);  // the store may replace what `value` refers to
  RValue* slot = obj->GetOrAddSlot(cell.id);
  if (!slot) {
    Error_Report("Unable to set variable %s: no memory for it", cell.name);
    return;
  }
  const bool wasUnset = slot->Kind() == VALUE_UNSET;
  Variable_WriteIndexed(slot, &held, obj, index);
  if (wasUnset) slot->flags = MEMBER_ATTR_ALL;
}

void GetVarElement(CInstance* holder, const VarCell& cell, int32_t index, RValue& out) {
  TdObjectBase* obj = AsObject(holder);
  if (obj != nullptr && !out.IsOwning()) {
    // An own member holding an array is read in place, without a copy of the array.
    const RValue* slot = obj->FindOwnMember(cell.id);
    if (slot != nullptr && slot->Kind() == VALUE_ARRAY) {
      GetElement(*slot, index, out);
      return;
    }
  }
  GetElement(GetVar(holder, cell), index, out);
}

void GetElement(const RValue& array, int32_t index, RValue& out) {
  if (!out.IsOwning()) {
    // Overwriting `out` releases nothing, so nothing can free the array while it is read: no
    // copy of it (whose write barrier is the larger part of a read) is needed.
    RValue* element = RValue_ArrayElementRef(const_cast<RValue*>(&array), index);
    if (element != nullptr && element != &array) RValue::Assign(out, *element);
    return;
  }
  Value copy(array);
  RValue* element = RValue_ArrayElementRef(&copy, index);  // reports a bad index or non-array
  if (element != nullptr && element != &copy) RValue::Assign(out, *element);
}

Value NewArray(int32_t length) {
  Value out;
  Objects().createArray(&out, length);
  return out;
}

void SetElement(RValue& array, int32_t index, const RValue& value) {
  Objects().setElement(&array, index, &value);
}

Value NewStruct() {
  Value out;
  Objects().createStruct(&out);
  return out;
}

Value NewMethod(TScriptRoutine routine, CInstance* boundSelf) {
  Value out;
  Method_CreateValue(&out, routine, AsObject(boundSelf));
  return out;
}

void SetBuiltinFailed(const VarCell& cell) {
  Error_Report("%s: no such builtin variable in this runtime", cell.name);
}

void GetBuiltinFailed(const VarCell& cell, RValue& out) {
  SetBuiltinFailed(cell);  // the same report for a read
  if (out.Kind() == VALUE_UNSET) out.SetUndefined();  // what the getter left is kept otherwise
}

Value GetBuiltinOutOfLine(CInstance* inst, const VarCell& cell) {
  if (cell.field.kind == BuiltinField::kInstanceId && inst != nullptr &&
      *cell.getter == cell.fieldGetter) {
    // What the id's getter gives: a reference to the instance, -1 for a struct or the global
    // scope running code.
    const CInstanceHeader* header = Instance_Header(AsObject(inst));
    if (header == nullptr) return Value(-1.0);
    Value id;
    id.ConstructRefTyped(header->id, REFTYPE_INSTANCE);
    return id;
  }
  Value v;
  const TBuiltinGetter getter = cell.getter ? *cell.getter : nullptr;
  if (inst == nullptr || getter == nullptr || !IsInstanceHolder(inst)) [[unlikely]] {
    SlowGetBuiltin(inst, cell, v);
  } else {
    v.kind = VALUE_UNSET;  // payload and flags 0, as the registry hands a getter its value
    if (!getter(inst, kNoIndex, &v)) [[unlikely]] GetBuiltinFailed(cell, v);
    else if (v.kind == VALUE_UNSET) [[unlikely]] v.SetUndefined();
  }
  return v;
}

void SlowGetBuiltin(CInstance* inst, const VarCell& cell, RValue& out) {
  if (inst == nullptr) {
    Error_Report("Unable to find any instance for variable %s", cell.name);
  } else if (!Code_Hooks().builtinVariableGet || !Code_Hooks().builtinVariableGet(inst, cell.id, &out)) {
    return GetBuiltinFailed(cell, out);
  }
  if (out.Kind() == VALUE_UNSET) out.SetUndefined();
}

void SlowSetBuiltin(CInstance* inst, const VarCell& cell, const RValue& value) {
  if (inst == nullptr) {
    Error_Report("Unable to find any instance for variable %s", cell.name);
    return;
  }
  Value held(value);
  if (!Code_Hooks().builtinVariableSet || !Code_Hooks().builtinVariableSet(inst, cell.id, &held))
    SetBuiltinFailed(cell);
}

void MissingBuiltin(const BuiltinCell& cell) { Error_Report("%s: no such builtin in this runtime", cell.name); }

void BindGlobalScript(CInstance* self, const VarCell& cell, TScriptRoutine routine) {
  TdObjectBase* obj = AsObject(self);
  GCRootScope root(obj);
  Value method;
  Method_CreateValue(&method, routine, obj);
  if (obj) Objects().setMemberById(obj, cell.id, &method);
}

}  // namespace bdl
