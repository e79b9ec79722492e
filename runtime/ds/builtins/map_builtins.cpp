// The map builtins. Each holds DsMutex from before its index check until it returns: network
// and extension threads fill maps under the same lock.
#include "runtime/code/arguments.h"
#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/builtins/ds_builtins_internal.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"

namespace {

// Gives scripts their map operations by resolving a handle to a CDS_Map and calling the matching
// method on it. Lookups that yield an entry copy its key or value into the result while the lock
// is still held, since the entry belongs to the map. Nested lists and maps are stored as ordinary
// values whose kind carries a mark, which Marked applies and F_MapIsMarked tests. Native code can
// attach a list to a map through DSMap_AddList, which builds an argument array and runs the same
// builtin as a script would.
inline CDS_Map* MapArg(RValue* args, int i = 0) { return DS_Arg<CDS_Map>(args, i, DS_KIND_MAP); }

void F_MapCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  DsLockScope lock;
  // The bucket count is optional: argument 0 is read only when argc shows it is there, otherwise
  // the default applies.
  const int32_t buckets = argc > 0 ? TdGI32(args, 0) : kDSMapDefaultBuckets;
  CDS_Map* m = CDS_Map::Make(buckets);
  const int32_t index = DS_AddToTable(DS_KIND_MAP, m);
  // The table did not take the map, so it is still owned here and must be deleted; the result is
  // left unset.
  if (index < 0) {
    delete m;
    return;
  }
  DS_SetRefResult(result, index, DS_KIND_MAP);
}

void F_MapDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  // The index check and the destroy share one lock, so another thread holding to DsMutex cannot
  // remove the map or reuse its index between them.
  const int32_t index = DS_ArgDestroyIndex(args, 0, DS_KIND_MAP);
  if (index >= 0) DS_Destroy(DS_KIND_MAP, index);
}

void F_MapClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) m->Clear();
}

void F_MapCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* to = MapArg(args, 0);
  CDS_Map* from = MapArg(args, 1);
  // Copy reports failure through its return value, and this is the place where that becomes a
  // script error. A failed lookup of either map skips the copy.
  if (to && from && !to->Copy(*from)) Error_Report("ds_map_copy :: no memory for the copy");
}

void F_MapSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) result.SetReal(m->Size());
}

void F_MapEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) result.SetReal(m->Empty() ? 1.0 : 0.0);
}

void F_MapAdd(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  // The result tells the script whether Add accepted the pair, whereas F_MapSet returns nothing.
  if (CDS_Map* m = MapArg(args)) result.SetReal(m->Add(args[1], args[2]) ? 1.0 : 0.0);
}

void F_MapSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) m->Set(args[1], args[2], nullptr);
}

// The old value when the key existed, else undefined.
void F_MapSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  // Exists has to be asked before Set, because afterwards the key is present either way. With a
  // map holding "a" = 1, setting "a" to 2 returns 1, while setting a new key "b" passes null and
  // leaves the result undefined.
  m->Set(args[1], args[2], m->Exists(args[1]) ? &result : nullptr);
  // The old value may be a nested list or map; this drops its mark from what the script gets.
  result.kind &= KIND_MASK;
}

void F_MapSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  // The result comes from the argument, so it does not depend on what Set does with the map.
  DS_SetCopyResult(result, args[2]);
  m->Set(args[1], args[2], nullptr);
}

// The value a nested add or replace stores: the argument with its top four kind bits replaced by
// the mark (the caller's own value keeps no mark).
struct Marked {
  // Owns nothing: no reference is counted for it, so it must not be freed and must not outlive the
  // argument it was made from. The callers use it as a temporary within a single call expression,
  // which keeps it inside that limit.
  RValue value;
  Marked(const RValue& v, uint32_t mark) {
    value.v64 = v.v64;  // an uncounted copy, as the argument array holds
    value.flags = v.flags;
    // Clearing the top bits first keeps an earlier mark from staying beside the new one. A kind of
    // 0x20000001, for example, is cut to 0x00000001 before the mark is ORed in.
    value.kind = (v.kind & 0x0FFFFFFFu) | mark;
  }
};

// ds_map_add_list / ds_map_add_map: the third argument must name a live structure of its kind.
template <uint32_t Mark, int32_t Kind>
void F_MapAddNested(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  // A third argument that names no live structure leaves the result unset, which differs from the
  // 0 given when Add itself declines the pair.
  if (!m || !DS_ArgStructure(args, 2, Kind)) return;
  result.SetReal(m->Add(args[1], Marked(args[2], Mark).value) ? 1.0 : 0.0);
}

void F_MapReplace(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) result.SetReal(m->Replace(args[1], args[2]) ? 1.0 : 0.0);
}

void F_MapReplaceList(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  // The list is checked before Replace runs, so an invalid index leaves the existing entry as it
  // was.
  if (!DS_Find(DS_KIND_LIST, TdGI32(args, 2))) {
    Error_Report("Invalid list index for value");
    return;
  }
  result.SetReal(m->Replace(args[1], Marked(args[2], DS_MARK_LIST).value) ? 1.0 : 0.0);
}

void F_MapReplaceMap(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  const int32_t nested = TdGI32(args, 2);
  // Stops a map from becoming its own value, which would make a walk through nested maps endless.
  // The comparison is by pointer, and m is not null here, so an index that finds no map cannot
  // match and falls through to the next check. On map 4, the value 4 stops here, while an index
  // with no map gets the second error.
  if (DS_Find(DS_KIND_MAP, nested) == m) {
    Error_Report("Unable to use same map for replace");
    return;
  }
  if (!DS_Find(DS_KIND_MAP, nested)) {
    Error_Report("Invalid map index for value");
    return;
  }
  result.SetReal(m->Replace(args[1], Marked(args[2], DS_MARK_MAP).value) ? 1.0 : 0.0);
}

void F_MapDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) m->Delete(args[1]);
}

void F_MapExists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) result.SetReal(m->Exists(args[1]) ? 1.0 : 0.0);
}

void F_MapFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  // The entry pointer is valid only while the map stays unchanged, so the value is copied before
  // the lock is released.
  if (const DSMapEntry* e = m->Find(args[1])) DS_SetCopyResult(result, e->value);
}

template <uint32_t Mark>
void F_MapIsMarked(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  // A missing key leaves the result unset rather than false, so a script can tell "not marked"
  // from "not there".
  if (const DSMapEntry* e = m->Find(args[1])) result = (e->value.kind & Mark) != 0;
}

// A null entry writes nothing, so a script stepping through the keys sees undefined once there is
// no further one.
inline void KeyResult(RValue& result, const DSMapEntry* e) {
  if (e) DS_SetCopyResult(result, e->key);
}

void F_MapFindFirst(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindFirst());
}

void F_MapFindLast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindLast());
}

void F_MapFindNext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  // The position is given as a key, not a cursor, so no iteration state is kept between calls and
  // the lock is free in between.
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindNext(args[1]));
}

void F_MapFindPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindPrevious(args[1]));
}

// ds_map_keys_to_array / ds_map_values_to_array(map [, array]): appends the keys (values, marks
// included) in iteration order to the array given, or to a new one; an empty map without an
// array gives undefined.
template <bool Keys>
void F_MapToArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  // Used when no array was passed: the result is not an array yet, and the first write at index 0
  // makes it one. With no entries there is no write, so it stays undefined.
  int32_t at = 0;
  if (argc > 1) {
    if (args[1].Kind() != VALUE_ARRAY) {
      Error_Report("expected array got %s\n", RValue_KindName(&args[1]));
      return;
    }
    // The given array is put into the result first because the writes below go through the result.
    RValue::Assign(result, args[1]);
    // Appending starts at the current length: for an array of 3 and a map of 2 entries, the writes
    // go to 3 and 4. An array value without storage counts as length 0.
    at = result.pArray ? result.pArray->length : 0;
  }
  m->ForEach([&](DSMapEntry* e) {
    RValue& v = Keys ? e->key : e->value;
    Variable_WriteIndexed(&result, &v, nullptr, at++);
  });
}

void F_MapWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_Map* m = MapArg(args)) DS_SetTextResult(result, m->Write());
}

void F_MapRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  DsLockScope lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  const char* text = TdGS(args, 1);
  if (argc > 2) TdGI32(args, 2);  // read (so a wrong type is an error) and otherwise unused
  m->Read(text);
}

// The counts do not cover optional arguments: ds_map_create is listed with 0 and ds_map_read with
// 2, yet both look at argc for one more. The two to_array functions use -1.
const BuiltinFunctionEntry kMapBuiltins[] = {
    {"ds_map_create", F_MapCreate, 0},
    {"ds_map_destroy", F_MapDestroy, 1},
    {"ds_map_clear", F_MapClear, 1},
    {"ds_map_copy", F_MapCopy, 2},
    {"ds_map_size", F_MapSize, 1},
    {"ds_map_empty", F_MapEmpty, 1},
    {"ds_map_add", F_MapAdd, 3},
    {"ds_map_set", F_MapSet, 3},
    {"ds_map_set_post", F_MapSetPost, 3},
    {"ds_map_set_pre", F_MapSetPre, 3},
    {"ds_map_add_list", F_MapAddNested<DS_MARK_LIST, DS_KIND_LIST>, 3},
    {"ds_map_add_map", F_MapAddNested<DS_MARK_MAP, DS_KIND_MAP>, 3},
    {"ds_map_replace", F_MapReplace, 3},
    {"ds_map_replace_list", F_MapReplaceList, 3},
    {"ds_map_replace_map", F_MapReplaceMap, 3},
    {"ds_map_delete", F_MapDelete, 2},
    {"ds_map_exists", F_MapExists, 2},
    {"ds_map_find_value", F_MapFindValue, 2},
    {"ds_map_is_map", F_MapIsMarked<DS_MARK_MAP>, 2},
    {"ds_map_is_list", F_MapIsMarked<DS_MARK_LIST>, 2},
    {"ds_map_find_first", F_MapFindFirst, 1},
    {"ds_map_find_last", F_MapFindLast, 1},
    {"ds_map_find_next", F_MapFindNext, 2},
    {"ds_map_find_previous", F_MapFindPrevious, 2},
    {"ds_map_keys_to_array", F_MapToArray<true>, -1},
    {"ds_map_values_to_array", F_MapToArray<false>, -1},
    {"ds_map_write", F_MapWrite, 1},
    {"ds_map_read", F_MapRead, 2},
};

}  // namespace

BuiltinTable DS_MapBuiltins() { return BuiltinTable_Of(kMapBuiltins); }

// Native counterpart of ds_map_add_list. A null key is stored under the empty string, and the
// success value is discarded, so the caller does not learn whether the pair was added.
void DSMap_AddList(int32_t map, const char* key, int32_t list) {
  RValue args[3], result;
  args[0].ConstructFromDouble(map);
  RValue::InitString(args[1], key ? key : "");
  args[2].ConstructFromDouble(list);
  // Marked copies the flags of the list argument into the stored value, so they need a definite
  // value here.
  args[0].flags = args[2].flags = 0;
  result.ConstructUndefined();
  // Frees the key string and the result from a destructor, so they are released even if the
  // builtin leaves by an exception. The NoThrow calls matter because a second exception during
  // unwinding would end the program. The other two arguments are plain numbers and need no
  // release.
  struct Release {
    RValue& key;
    RValue& result;
    ~Release() {
      RValue::FreeIfOwningNoThrow(key);
      RValue::FreeIfOwningNoThrow(result);
    }
  } release{args[1], result};
  F_MapAddNested<DS_MARK_LIST, DS_KIND_LIST>(result, nullptr, nullptr, 3, args);
}
