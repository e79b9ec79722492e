// The list builtins. ds_list_create and ds_list_clear hold DsMutex; the others run on the main
// thread without it.
#include "runtime/code/arguments.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/builtins/ds_builtins_internal.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_list.h"

namespace {

// Backs the script-facing list functions with CDS_List. Each wrapper that works on a list finds it
// through its handle argument, converts the remaining arguments and hands the work to a list
// method. A failed lookup ends the wrapper early, and what the script then sees is whatever the
// result already held, so results are written only once there is something to report. The table
// near the end binds script names to the wrappers, and DSList_CreateIndex lets native code create
// a list by the same route as a script.
inline CDS_List* ListArg(RValue* args, int i = 0) { return DS_Arg<CDS_List>(args, i, DS_KIND_LIST); }

// A negative index means the table did not take the list, so it is still owned here and is
// deleted. The result then stays as it came in, which is how DSList_CreateIndex recognises the
// failure.
void F_ListCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
  DsLockScope lock;
  auto* l = new CDS_List();
  const int32_t index = DS_AddToTable(DS_KIND_LIST, l);
  if (index < 0) {
    delete l;
    return;
  }
  DS_SetRefResult(result, index, DS_KIND_LIST);
}

// Works from the index rather than a CDS_List pointer, because DS_Destroy removes the object by
// kind and table index. A negative index means there is nothing to destroy.
void F_ListDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int32_t index = DS_ArgDestroyIndex(args, 0, DS_KIND_LIST);
  if (index >= 0) DS_Destroy(DS_KIND_LIST, index);
}

void F_ListClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
  DsLockScope lock;
  if (CDS_List* l = ListArg(args)) l->Clear();
}

// Argument 0 is the destination and argument 1 the source. Both are looked up before anything is
// copied, so a bad source leaves the destination's contents alone.
void F_ListCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* to = ListArg(args, 0);
  CDS_List* from = ListArg(args, 1);
  if (to && from) to->Copy(from);
}

void F_ListSize(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_List* l = ListArg(args)) result.SetReal(l->Size());
}

// The answer is the number 1 or 0, unlike F_ListIsMarked, which returns a real bool.
void F_ListEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_List* l = ListArg(args)) result.SetReal(l->Empty() ? 1.0 : 0.0);
}

// argc counts the list handle too, so values start at 1. With a list and the values 5 and 6, argc
// is 3 and the loop adds args[1], then args[2]. With the handle alone nothing is added.
void F_ListAdd(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  for (int i = 1; i < argc; ++i) l->Add(args[i]);
}

void F_ListInsert(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  const int32_t at = TdGI32(args, 1);
  l->Insert(at, args[2]);
}

void F_ListReplace(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  const int32_t at = TdGI32(args, 1);
  l->Replace(at, args[2]);
}

void F_ListDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  l->Delete(TdGI32(args, 1));
}

void F_ListFindIndex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_List* l = ListArg(args)) result.SetReal(l->FindIndex(args[1]));
}

void F_ListFindValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  // GetItem gives null when there is no such item, and the result is then left untouched. The item
  // itself stays in the list; the script receives a copy.
  if (const RValue* item = l->GetItem(TdGI32(args, 1))) DS_SetCopyResult(result, *item);
}

// ds_list_is_map / ds_list_is_list: a bool of the item's mark; undefined outside the list.
template <uint32_t Mark>
void F_ListIsMarked(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  if (const RValue* item = l->GetItem(TdGI32(args, 1))) result = (item->kind & Mark) != 0;
}

// ds_list_mark_as_map / ds_list_mark_as_list: -1 outside the list; inside, the mark is set in
// place (the other one stays) and the result is the item without marks.
template <uint32_t Mark>
void F_ListMark(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Set before the lookup, so a failed list lookup and a missing item both end with -1.
  result.SetReal(-1);
  CDS_List* l = ListArg(args);
  if (!l) return;
  if (RValue* item = l->GetItem(TdGI32(args, 1))) {
    item->kind |= Mark;
    // Copied after the mark is set, so the plain result relies on DS_SetCopyResult dropping the
    // marks.
    DS_SetCopyResult(result, *item);
  }
}

void F_ListSort(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  l->Sort(TdGB(args, 1));
}

void F_ListShuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_List* l = ListArg(args)) l->Shuffle();
}

void F_ListWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (CDS_List* l = ListArg(args)) DS_SetTextResult(result, l->Write());
}

void F_ListRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  const char* text = TdGS(args, 1);
  // argc goes along because the legacy flag is an optional third argument, which may be read only
  // if the caller passed it.
  l->Read(text, DS_ArgLegacy(argc, args));
}

void F_ListSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  const int32_t at = TdGI32(args, 1);
  // A negative position is only logged and the call returns normally. For list 3 and position -1
  // the console shows "LIST 3 index is negative (-1)" and the list is unchanged.
  if (at < 0) {
    OutputConsole().Output("LIST %d index is negative (%d)\n", TdGI32(args, 0), at);
    return;
  }
  l->Set(at, args[2], nullptr);
}

void F_ListSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  // Passing the result as the third argument asks Set for the old value; F_ListSet and
  // F_ListSetPre pass null because they don't need it.
  l->Set(TdGI32(args, 1), args[2], &result);
  // Clears the bits outside KIND_MASK, so a list or map mark on the old item does not travel out
  // with the value.
  result.kind &= KIND_MASK;
}

void F_ListSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  CDS_List* l = ListArg(args);
  if (!l) return;
  l->Set(TdGI32(args, 1), args[2], nullptr);
  // The result is the value just given, taken from the argument and not read back from the list.
  DS_SetCopyResult(result, args[2]);
}

// Each row holds the script name, the function and an argument count; -1 goes with a function that
// loops over argc.
const BuiltinFunctionEntry kListBuiltins[] = {
    {"ds_list_create", F_ListCreate, 0},
    {"ds_list_destroy", F_ListDestroy, 1},
    {"ds_list_clear", F_ListClear, 1},
    {"ds_list_copy", F_ListCopy, 2},
    {"ds_list_size", F_ListSize, 1},
    {"ds_list_empty", F_ListEmpty, 1},
    {"ds_list_add", F_ListAdd, -1},
    {"ds_list_insert", F_ListInsert, 3},
    {"ds_list_replace", F_ListReplace, 3},
    {"ds_list_delete", F_ListDelete, 2},
    {"ds_list_find_index", F_ListFindIndex, 2},
    {"ds_list_find_value", F_ListFindValue, 2},
    {"ds_list_is_map", F_ListIsMarked<DS_MARK_MAP>, 2},
    {"ds_list_is_list", F_ListIsMarked<DS_MARK_LIST>, 2},
    {"ds_list_mark_as_list", F_ListMark<DS_MARK_LIST>, 2},
    {"ds_list_mark_as_map", F_ListMark<DS_MARK_MAP>, 2},
    {"ds_list_sort", F_ListSort, 2},
    {"ds_list_shuffle", F_ListShuffle, 1},
    {"ds_list_write", F_ListWrite, 1},
    {"ds_list_read", F_ListRead, 2},
    {"ds_list_set", F_ListSet, 3},
    {"ds_list_set_post", F_ListSetPost, 3},
    {"ds_list_set_pre", F_ListSetPre, 3},
};

}  // namespace

BuiltinTable DS_ListBuiltins() { return BuiltinTable_Of(kListBuiltins); }

int32_t DSList_CreateIndex() {
  // The result has to start as undefined: F_ListCreate writes it only on success, so a kind other
  // than VALUE_REF means no list was made and gives -1. A list stored at index 5 comes back as 5.
  // The null arguments are fine because F_ListCreate reads none of them.
  RValue result;
  result.ConstructUndefined();
  F_ListCreate(result, nullptr, nullptr, 0, nullptr);
  return result.Kind() == VALUE_REF ? RValue_RefIndex(result) : -1;
}
