// The data-structure family's registration, its two general builtins (ds_set_precision,
// ds_exists), the argument and result helpers of the ds_*_builtins.cpp files, and the entries
// other areas and extensions call.
#include "runtime/ds/builtins/ds_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/error.h"
#include "runtime/core/convert.h"
#include "runtime/core/memory/memory.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/builtins/ds_builtins_internal.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"

// ---- helpers of the builtin files ------------------------------------------------------------------

void* DS_ArgStructure(RValue* args, int i, int32_t dsKind) {
  DsTable* t = DS_GetTable(dsKind);
  // Passing the slot array lets the check refuse empty slots as well; DS_ArgDestroyIndex passes
  // null in its place and so checks the range alone.
  int32_t index = Arg_GetAssetIndex(args, i, DS_RefType(dsKind), t->count, t->slots, false);
  return DS_Find(dsKind, index);
}

int32_t DS_ArgDestroyIndex(RValue* args, int i, int32_t dsKind) {
  DsTable* t = DS_GetTable(dsKind);
  int32_t index = Arg_GetAssetIndex(args, i, DS_RefType(dsKind), t->count, nullptr, false);
  // The range is tested again because the error may return with an index that is still bad: in a
  // table of 5, index 4 passes and 5 becomes -1.
  return (index >= 0 && index < t->count) ? index : -1;
}

void DS_SetRefResult(RValue& result, int32_t index, int32_t dsKind) {
  // The old value is released first, since constructing over it would lose whatever it owned.
  RValue::FreeIfOwning(result);
  result.ConstructRefTyped(index, DS_RefType(dsKind));
  result.flags = 0;
}

void DS_SetCopyResult(RValue& result, const RValue& held) {
  RValue::Assign(result, held);
  // The mask is applied to the copy after the assignment, so the structure's own value keeps its
  // marks.
  result.kind &= KIND_MASK;
}

void DS_SetTextResult(RValue& result, char* text) {
  RValue::SetString(result, text ? text : "");
  // Ownership of the text ends here: it is freed once the string has been made, and the caller
  // must not touch it again.
  MM_FREE(text);
}

// The count is tested first so that args[2] is not read when only two arguments came.
bool DS_ArgLegacy(int argc, RValue* args) { return argc > 2 && TdGI32(args, 2) > 0; }

// ---- general builtins ---------------------------------------------------------------------------------

namespace {

void F_DsSetPrecision(RValue&, CInstance*, CInstance*, int, RValue* args) { DS_SetEpsilon(TdGR(args, 0)); }

// ds_exists(handle, kind code): a reference must be of the kind's type; a number is an index.
void F_DsExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Set before anything else, so that each early return below answers false.
  result = false;
  // Held from the table lookup to the slot test, so no other holder of the lock can change the
  // table in between.
  DsLockScope lock;
  const int32_t kind = TdGI32(args, 1);
  DsTable* t = DS_GetTable(kind);
  // The kind comes straight from the script here, so it may name no table at all.
  if (!t) return;
  int32_t index;
  if (args[0].Kind() == VALUE_REF) {
    // A list reference with index 3 asked about as a map gives false, even when map slot 3 is
    // live.
    if (RValue_RefType(args[0]) != DS_RefType(kind)) return;
    index = RValue_RefIndex(args[0]);
  } else {
    index = TdGI32(args, 0);
  }
  result = index >= 0 && index < t->count && t->slots[index] != nullptr;
}

const BuiltinFunctionEntry kGeneralBuiltins[] = {
    {"ds_set_precision", F_DsSetPrecision, 1},
    {"ds_exists", F_DsExists, 2},
};

}  // namespace

void DS_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(kGeneralBuiltins);
  BuiltinFunction_RegisterTable(DS_StackBuiltins());
  BuiltinFunction_RegisterTable(DS_QueueBuiltins());
  BuiltinFunction_RegisterTable(DS_ListBuiltins());
  BuiltinFunction_RegisterTable(DS_MapBuiltins());
  BuiltinFunction_RegisterTable(DS_SecureMapBuiltins());
  BuiltinFunction_RegisterTable(DS_PriorityBuiltins());
  BuiltinFunction_RegisterTable(DS_GridBuiltins());
}

// ---- tables as other areas see them --------------------------------------------------------------------

namespace {
// Hands out the table's own array, not a copy. The kind must be a valid one, as the table pointer
// is used unchecked; the callers below pass constants.
void** SlotsOf(int32_t dsKind, int32_t* count) {
  DsTable* t = DS_GetTable(dsKind);
  if (count) *count = t->count;
  return t->slots;
}

// For slots {A, null, B, null} the result is 2, last is 2 and slots is 4. Either out pointer may
// be null.
int32_t CountOf(int32_t dsKind, int32_t* last, int32_t* slots) {
  DsLockScope lock;
  DsTable* t = DS_GetTable(dsKind);
  int32_t live = 0, highest = -1;
  for (int32_t i = 0; i < t->count; ++i)
    if (t->slots[i]) {
      ++live;
      // The scan runs upwards, so the final assignment is the highest live index.
      highest = i;
    }
  if (last) *last = highest;
  if (slots) *slots = t->count;
  return live;
}
}  // namespace

void** DS_GetGridTable(int32_t* count) { return SlotsOf(DS_KIND_GRID, count); }
void** DS_GetPriorityTable(int32_t* count) { return SlotsOf(DS_KIND_PRIORITY, count); }
void** DS_GetQueueTable(int32_t* count) { return SlotsOf(DS_KIND_QUEUE, count); }
void** DS_GetStackTable(int32_t* count) { return SlotsOf(DS_KIND_STACK, count); }

int32_t DS_CountGrids(int32_t* last, int32_t* slots) { return CountOf(DS_KIND_GRID, last, slots); }
int32_t DS_CountLists(int32_t* last, int32_t* slots) { return CountOf(DS_KIND_LIST, last, slots); }
int32_t DS_CountMaps(int32_t* last, int32_t* slots) { return CountOf(DS_KIND_MAP, last, slots); }
int32_t DS_CountPriorities(int32_t* last, int32_t* slots) { return CountOf(DS_KIND_PRIORITY, last, slots); }
int32_t DS_CountQueues(int32_t* last, int32_t* slots) { return CountOf(DS_KIND_QUEUE, last, slots); }
int32_t DS_CountStacks(int32_t* last, int32_t* slots) { return CountOf(DS_KIND_STACK, last, slots); }

CDS_List* DSList_Get(int32_t index) {
  auto* l = static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, index));
  if (!l) Error_Report("Data structure with index does not exist.");
  return l;
}

int32_t DSList_AllocIndex() { return DS_AllocSlot(DS_KIND_LIST); }
int32_t DSMap_AllocIndex() { return DS_AllocSlot(DS_KIND_MAP); }

// ---- entries of network code and extensions --------------------------------------------------------------

namespace {
// A structure named by index, checked as the builtins check their index argument.
template <typename T>
T* ByIndex(int32_t index, int32_t dsKind) {
  // A one-element argument array made from the bare index: typed as a reference of the kind, it
  // goes through the same check as a script's argument 0.
  RValue arg;
  arg.ConstructRefTyped(index, DS_RefType(dsKind));
  arg.flags = 0;
  return DS_Arg<T>(&arg, 0, dsKind);
}
}  // namespace

bool DSMap_AddStringLocked(int32_t index, const char* key, const char* text) {
  RValue v;
  RValue::InitString(v, text ? text : "");
  // A zero or negative result from DSMap_AddKeyed both count as not added.
  const bool added = DSMap_AddKeyed(index, key, v) > 0;
  // The local value owns its string, so it is released whether or not the key was added.
  RValue::FreeIfOwning(v);
  return added;
}

bool DSMap_AddRealLocked(int32_t index, const char* key, double number) {
  RValue v;
  v.ConstructFromDouble(number);
  v.flags = 0;
  return DSMap_AddKeyed(index, key, v) > 0;
}

bool DSMap_AddInt64Locked(int32_t index, const char* key, int64_t number) {
  RValue v;
  // Kept as an int64 because a double is exact only up to 2^53: 9007199254740993 would come back
  // as 9007199254740992.
  v.ConstructFromInt64(number);
  v.flags = 0;
  return DSMap_AddKeyed(index, key, v) > 0;
}

bool DSMap_AddValueLocked(int32_t index, const char* key, const RValue& value) {
  DsLockScope lock;
  // The index check runs first and a null stops the add; one lock spans both steps, so the map
  // found is still there for the add.
  return ByIndex<CDS_Map>(index, DS_KIND_MAP) && DSMap_AddKeyed(index, key, value) > 0;
}

void DSMap_ClearLocked(int32_t index) {
  DsLockScope lock;
  if (auto* m = ByIndex<CDS_Map>(index, DS_KIND_MAP)) m->Clear();
}

void DSList_AddMapLocked(int32_t list, int32_t map) {
  DsLockScope lock;
  auto* l = ByIndex<CDS_List>(list, DS_KIND_LIST);
  if (!l) return;
  RValue v;
  // The map is stored as its plain index, so the mark set below is what tells it from an ordinary
  // number.
  v.ConstructFromDouble(map);
  v.flags = 0;
  l->Add(v);
  // The new item is the last one: after appending to a list of 3, count is 4 and the item is at 3.
  // OR-ing the mark in leaves the value's kind bits as they are.
  if (RValue* last = l->GetItem(l->count - 1)) last->kind |= DS_MARK_MAP;
}

void DSList_ClearLocked(int32_t list) {
  DsLockScope lock;
  if (auto* l = ByIndex<CDS_List>(list, DS_KIND_LIST)) l->Clear();
}

void DSList_AddInt64(int32_t list, int64_t number) {
  auto* l = ByIndex<CDS_List>(list, DS_KIND_LIST);
  if (!l) return;
  RValue v;
  v.ConstructFromInt64(number);
  v.flags = 0;
  l->Add(v);
}
