// The runner interface table's entries: each adapts one runner service to the plain C shape the
// table gives it, so a library built apart from the runner can call it.
#include "runtime/extensions/runner_interface.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/clock/clock.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/timing.h"
#include "runtime/core/variable_ids.h"
#include "runtime/data/general_info.h"
#include "runtime/data/script_registry.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/extensions/extension_packages.h"
#include "runtime/extensions/sprite_async.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/digest.h"
#include "runtime/files/file_system/file_ops.h"
#include "runtime/files/save_area.h"
#include "runtime/net/http_client.h"
#include "runtime/net/http_requests.h"

namespace {

// The variable no runner code reads or writes, whose address entry 54 hands out.
int32_t g_reservedWord = 0;

// ---- 0-7: output, errors, memory ------------------------------------------------------------

void PrintDebug(const char* format, ...) {
  // The text is cut to fit: vsnprintf writes at most 1,023 characters and the terminator, so a
  // longer message loses its tail instead of overrunning the array.
  char text[1024];
  va_list ap;
  va_start(ap, format);
  vsnprintf(text, sizeof text, format ? format : "", ap);
  va_end(ap);
  // The finished text is passed through "%s", so a percent sign that came in with an argument is
  // not read as a format again.
  DebugConsole().Output("%s", text);
}

// Formats in two passes, the first only to learn the length, so that the block fits the text
// exactly. A null format prints nothing, and neither does one that vsnprintf fails on (negative
// n).
void PrintOutput(const char* format, ...) {
  if (!format) return;
  va_list ap, measure;
  va_start(ap, format);
  // The measuring pass uses up the list it is given, so it gets a copy and ap still stands at the
  // first argument for the writing pass.
  va_copy(measure, ap);
  const int n = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n >= 0) {
    // n leaves out the terminator, hence the extra byte: "abc" measures 3 and takes 4. It is
    // widened before the addition, so this sum cannot overflow an int.
    char* text = static_cast<char*>(Code_Alloc(uint64_t(n) + 1));
    if (!text) {
      // The list is ended before the report, because a runtime error does not come back here to do
      // it.
      va_end(ap);
      Error_Report("no memory for a text of %d bytes", n + 1);
      return;
    }
    vsnprintf(text, size_t(n) + 1, format, ap);
    OutputConsole().Output("%s", text);
    Code_Free(text);
  }
  va_end(ap);
}

int32_t MessageBox(const char* text) { return Error_MessageBox(text ? text : ""); }

void RaiseError(const char* format, ...) {
  va_list ap, measure;
  va_start(ap, format);
  va_copy(measure, ap);
  // A null format gives 0 and a failing one a negative number; in both cases the error is still
  // raised, with an empty text.
  const int n = format ? vsnprintf(nullptr, 0, format, measure) : 0;
  va_end(measure);
  std::string text(n > 0 ? size_t(n) : 0, '\0');
  // The string has room for n characters and its own terminator, so with a limit of n + 1 the last
  // zero lands on the one already there.
  if (n > 0) vsnprintf(text.data(), size_t(n) + 1, format, ap);
  va_end(ap);
  Error_Report("%s", text.c_str());
}

// A size below zero is taken as 0; widened as it stands, -1 would ask for the largest 64-bit
// number of bytes.
void* Alloc(int32_t size) { return Code_Alloc(uint64_t(size > 0 ? size : 0)); }
void* ReAlloc(void* block, int32_t size) { return Code_ReAlloc(block, uint64_t(size > 0 ? size : 0)); }
void Free(void* block) { Code_Free(block); }
char* StrDup(const char* text) { return text ? String_Duplicate(text) : nullptr; }

// ---- 8-29: arguments and values ---------------------------------------------------------------

bool ArgBool(RValue* args, int32_t i) { return TdGB(args, i); }
float ArgFloat(RValue* args, int32_t i) { return TdGF(args, i); }
double ArgReal(RValue* args, int32_t i) { return TdGR(args, i); }
int32_t ArgInt32(RValue* args, int32_t i) { return TdGI32(args, i); }
uint32_t ArgUint32(RValue* args, int32_t i) { return TdGU32(args, i); }
int64_t ArgInt64(RValue* args, int32_t i) { return Arg_GetInt64(args, i); }
void* ArgPointer(RValue* args, int32_t i) { return Arg_GetPointer(args, i); }
intptr_t ArgNumberOrPointer(RValue* args, int32_t i) { return intptr_t(Arg_GetNumberOrPointer(args, i)); }
const char* ArgString(RValue* args, int32_t i) { return TdGS(args, i); }

bool ValueToBool(RValue* v) { return RValue_ToBool(v); }
double ValueToReal(RValue* v) { return v->Kind() == VALUE_REAL ? v->val : RValue_ToReal(v); }
void* ValueToPointer(RValue* v) { return RValue_ToPointer(v); }
int64_t ValueToInt64(RValue* v) { return RValue_ToInt64(v); }
int32_t ValueToInt32(RValue* v) { return RValue_ToInt32(v); }
uint32_t ValueToHash(RValue* v) { return RValue_ToHash(v); }
void WriteVariable(RValue* slot, RValue* value, TdObjectBase* owner, int32_t index) {
  Variable_WriteIndexed(slot, value, owner, index);
}
bool ReadVariable(RValue* result, RValue* slot, TdObjectBase* self, int32_t index, bool reference, bool grow) {
  return Variable_ReadIndexed(result, slot, self, index, reference, grow);
}
void CopyValue(RValue* destination, RValue* source) { RValue::Assign(*destination, *source); }
int32_t ValueKind(RValue* v) { return int32_t(v->Kind()); }
// Only the content is replaced, by undefined; the RValue's own storage stays with the caller.
void FreeValue(RValue* v) { v->SetUndefined(); }
void SetString(RValue* v, const char* text) { RValue::SetString(*v, text ? text : ""); }
// The old content of result is dropped before the array is made. A negative count becomes 0, and
// reals is then not read, so it may be null. With count 2 and reals {1.5, 3}, items 0 and 1 become
// the reals 1.5 and 3.
void MakeRealArray(RValue* result, int32_t count, const double* reals) {
  result->SetUndefined();
  if (count < 0) count = 0;
  Objects().createArray(result, count);
  for (int32_t i = 0; i < count; ++i) result->pArray->items[i].SetReal(reals[i]);
}

// ---- 30-40: scripts, HTTP, time ---------------------------------------------------------------

int32_t FindScriptId(const char* name) { return name ? Script_FindIdByName(name) : -1; }
// A null name counts as not found, since && stops before the lookup. On failure *index gets -1
// whatever the lookup left in id, and a caller that wants only the yes or no may pass null for
// index.
bool FindFunctionIndex(const char* name, int32_t* index) {
  int id = -1;
  const bool found = name && BuiltinFunction_Find(name, &id);
  if (index) *index = found ? id : -1;
  return found;
}
// The unnamed int32 is ignored; it stays because libraries are built against the slot's signature.
void HttpGet(const char* url, int32_t, TdHttpProcess process, TdHttpCleanup cleanup, void* userData) {
  HTTP_Get(url, process, cleanup, userData);
}
void HttpPost(const char* url, const char* body, TdHttpProcess process, TdHttpCleanup cleanup, void* userData) {
  HTTP_Post(url, body, process, cleanup, userData);
}
void HttpRequestEntry(const char* url, const char* method, const char* headers, const void* body, TdHttpProcess process,
                      TdHttpCleanup cleanup, void* userData, int32_t bodySize) {
  HTTP_Request(url, method, headers, body, process, cleanup, userData, bodySize, false);
}
int64_t TimeMicroseconds() { return Timing_Time(); }
// The flag has no effect here: true and false give the same sleep.
void SleepMicroseconds(int64_t microseconds, bool) { plat::SleepMicroseconds(microseconds); }

// ---- 41-44: locks of the library's own -----------------------------------------------------------

struct LockHolder {
  SW_ENGINE_ALLOC
  Mutex mutex;
};
// The name is ignored. The library gets the holder as an untyped pointer that the lock, unlock and
// destroy entries cast back, so they may be given only null or a pointer from this entry.
void* MutexCreate(const char*) {
  auto* holder = new LockHolder;
  if (!holder) return nullptr;  // the lock entries take null as no lock
  // Init runs before the pointer is handed out, so no caller can reach a mutex that is not set up.
  holder->mutex.Init(nullptr);
  return holder;
}
// Null is accepted, as delete does nothing with it. Afterwards the pointer must not go to the lock
// or unlock entry again.
void MutexDestroy(void* mutex) { delete static_cast<LockHolder*>(mutex); }
void MutexLockEntry(void* mutex) {
  if (mutex) static_cast<LockHolder*>(mutex)->mutex.Lock();
}
void MutexUnlockEntry(void* mutex) {
  if (mutex) static_cast<LockHolder*>(mutex)->mutex.Unlock();
}

// ---- 45-60: events, maps, lists, buffers ----------------------------------------------------------

void MapAddReal(int32_t map, const char* key, double value) { DSMap_AddRealLocked(map, key, value); }
void MapAddString(int32_t map, const char* key, const char* text) { DSMap_AddStringLocked(map, key, text); }
bool MapAddInt64(int32_t map, const char* key, int64_t value) { return DSMap_AddInt64Locked(map, key, value); }

bool BufferCopyOut(int32_t index, void** block, int32_t* size) {
  // Held until the function returns, so the lookup, the size and the copy all happen under one
  // lock and the size still fits the data when memcpy runs.
  MutexLock lock(Buffer_FrameMutex());
  IBuffer* b = Buffer_Get(index);
  if (!b) return false;
  const int32_t used = b->UsedSize();
  void* copy = nullptr;
  // An existing buffer with nothing used skips the copy and still counts as success: the caller
  // gets true, a null block and size 0.
  if (used > 0 && b->Data()) {
    copy = Code_Alloc(uint64_t(used));
    if (!copy) {  // no memory for the copy: the library is told there is nothing to copy
      if (block) *block = nullptr;
      if (size) *size = 0;
      return false;
    }
    memcpy(copy, b->Data(), size_t(used));
  }
  // Ownership of the copy passes to the caller here. Without a place to put the pointer nobody
  // could free it, so it is released at once.
  if (block) *block = copy;
  else Code_Free(copy);
  if (size) *size = copy ? used : 0;
  return true;
}

int32_t BufferWrite(int32_t index, int32_t offset, const void* data, int32_t size, bool grow, bool wrap) {
  MutexLock lock(Buffer_FrameMutex());
  IBuffer* b = Buffer_Get(index);
  // -1 covers a missing buffer, null data and a negative size alike. A size of 0 with data that is
  // not null goes on to the copy.
  if (!b || !data || size < 0) return -1;
  return Buffer_CopyIn(b, static_cast<const uint8_t*>(data), size, 0, size, offset, grow, wrap, false);
}

void MapAddList(int32_t map, const char* key, int32_t list) { DSMap_AddList(map, key, list); }

// ---- 61-70: the file sandbox, base64 --------------------------------------------------------------

bool BundleFileExists(const char* path) { return LoadSave_FileExists(path); }
bool ResolveBundlePath(char* out, int32_t size, const char* name) {
  if (!name) return false;
  // The resolver returns nothing, so the true below says only that a name was given, not that a
  // file exists at the path.
  LoadSave_ResolveBundlePath(out, size, name);
  return true;
}
bool SaveFileExists(const char* name) { return LoadSave_SaveFileExists(name); }
bool ResolveSavePath(char* out, int32_t size, const char* name) {
  // Unlike the bundle version, an empty name is refused as well as null, and out is left
  // untouched.
  if (!name || !*name) return false;
  LoadSave_ResolveSavePath(out, size, name);
  return true;
}

bool Base64EncodeEntry(const void* data, size_t length, char* out, size_t outSize) {
  // Base64 turns each three bytes, or the begun rest of them, into four characters: 5 bytes give
  // (5 + 2) / 3 = 2 groups, so 8 characters.
  const size_t groups = (length + 2) / 3;
  // Asks for one group of four beyond the text: 2 groups need outSize 12, as 12 / 4 - 1 = 2, while
  // 11 gives 1 and is refused. The test for less than 4 must come first, or the unsigned
  // subtraction would wrap. Dividing outSize avoids a product that could overflow, and the
  // INT32_MAX limits keep the casts below exact.
  if (!out || outSize < 4 || outSize / 4 - 1 < groups || length > INT32_MAX || outSize > INT32_MAX) return false;
  Base64_Encode(data, int32_t(length), out, int32_t(outSize));
  return true;
}

// False when the entry was needed and there was no memory for it.
bool AllowPrefix(PathList** list, const char* path) {
  // The order matters: the add runs only when a path was given and no prefix in the list covers it
  // yet, so asking again for the same folder does not lengthen the list. A null path needs no
  // entry and gives true.
  return !path || PathList_MatchPrefix(*list, path) || PathList_Add(list, path, 1);
}
bool AllowExact(PathList** list, const char* path) {
  // Same steps as AllowPrefix, but with the other match routine, and the entry is added with 0 in
  // place of 1.
  return !path || PathList_Match(*list, path) || PathList_Add(list, path, 0);
}
bool AllowBundleDirectory(const char* path) { return AllowPrefix(&g_BundlePathList, path); }
bool AllowBundleFile(const char* path) { return AllowExact(&g_BundlePathList, path); }
bool AllowSaveDirectory(const char* path) { return AllowPrefix(&g_SavePathList, path); }
bool AllowSaveFile(const char* path) { return AllowExact(&g_SavePathList, path); }

// ---- 71-80: kinds, maps, structs ---------------------------------------------------------------

const char* KindName(RValue* v) { return RValue_KindName(v); }
// A null key is dropped without a word, here and in MapAddValue, which also drops a null value.
void MapAddBool(int32_t map, const char* key, bool value) {
  if (key) DSMap_AddBoolByIndex(map, key, value);
}
void MapAddValue(int32_t map, const char* key, RValue* value) {
  if (key && value) DSMap_AddValueLocked(map, key, *value);
}
void MapDestroy(int32_t map) {
  // The scope object keeps the lock through the destruction and gives it back on return.
  DsLockScope lock;
  DSMap_DestroyByIndex(map);
}
void StructCreate(RValue* result) {
  // Done before the allocation, so that a failure leaves result undefined and not with its old
  // content.
  result->SetUndefined();
  TdObjectBase* o = Struct_Allocate(0, VALUE_UNSET, OBJECT_KIND_STRUCT);
  if (!o) {
    Error_Report("no memory for a struct");
    return;
  }
  // The order counts: result must already refer to the new object, with its flags cleared, when
  // Struct_InitPlain receives it.
  result->ConstructFromObject(o);
  result->flags = 0;
  Struct_InitPlain(result);
}
// The common gate of the struct entries: null for a null value or one of another kind. The setters
// then do nothing, so a library gets no sign that a member was not stored.
TdObjectBase* StructOf(RValue* v) { return v && v->Kind() == VALUE_OBJECT ? v->pObj : nullptr; }
void StructSetBool(RValue* s, const char* name, bool value) {
  if (TdObjectBase* o = StructOf(s); o && name) o->SetMemberBool(name, value, 0);
}
void StructSetReal(RValue* s, const char* name, double value) {
  if (TdObjectBase* o = StructOf(s); o && name) o->SetMemberReal(name, value, 0);
}
void StructSetInt32(RValue* s, const char* name, int32_t value) {
  if (TdObjectBase* o = StructOf(s); o && name) o->SetMemberInt(name, value, 0);
}
void StructSetValue(RValue* s, const char* name, RValue* value) {
  if (TdObjectBase* o = StructOf(s); o && name && value) o->SetMemberValue(name, *value, 0);
}
// Null text is stored as an empty string, whereas a null name stores nothing.
void StructSetString(RValue* s, const char* name, const char* text) {
  if (TdObjectBase* o = StructOf(s); o && name) o->SetMemberString(name, text ? text : "", 0);
}

// ---- 81-99 -------------------------------------------------------------------------------------

bool BundlePrefixAllowed(const char* path) { return path && PathList_MatchPrefix(g_BundlePathList, path); }
bool SavePathAllowed(const char* path) { return path && PathList_Match(g_SavePathList, path); }
// Adds directly, without the search for an existing match that AllowPrefix and AllowExact make
// first; the flag picks the same 1 or 0 that they pass.
void AddBundleAllowEntry(const char* path, bool prefix) {
  if (path) PathList_Add(&g_BundlePathList, path, prefix ? 1 : 0);
}
bool DirectoryExists(const char* path) { return path && Directory_Exists(path); }
// The pointer is untyped for the library, and BufferPosition and BufferData cast it straight back
// to IBuffer. They check only for null, so they must get a pointer from this entry whose buffer
// still exists.
void* BufferGet(int32_t index) { return Buffer_Get(index); }
int32_t BufferPosition(void* buffer) { return buffer ? static_cast<IBuffer*>(buffer)->Position() : 0; }
void* BufferData(void* buffer) { return buffer ? static_cast<IBuffer*>(buffer)->Data() : nullptr; }
const char* SaveDirectory() { return LoadSave_GetSaveDirectory(); }
void StructSetInt64(RValue* s, const char* name, int64_t value) {
  if (TdObjectBase* o = StructOf(s); o && name) o->SetMemberInt64(name, value, 0);
}
RValue* StructFindMember(RValue* s, const char* name) {
  TdObjectBase* o = StructOf(s);
  return o && name ? o->FindMemberByName(name) : nullptr;
}

// *count is the room in names on entry and the number stored on return, while the result is the
// map's full count. With 5 members and room for 3, three names are stored, *count becomes 3 and 5
// is returned. A null names or count stores nothing, so a first call can ask for the total alone.
int32_t StructMemberNames(RValue* s, const char** names, int32_t* count) {
  const int32_t room = count ? *count : 0;
  TdObjectBase* o = StructOf(s);
  const MemberMap* map = o ? o->Members() : nullptr;
  int32_t stored = 0;
  if (map) {
    for (int32_t i = 0; i < map->capacity; ++i) {
      const MemberMapEntry& e = map->entries[i];
      // The entries are hash slots, walked over the whole capacity and not just the count; a hash
      // of 0 marks an empty one. Names therefore come in slot order.
      if (e.hash == 0) continue;
      if (stored < room && names) names[stored++] = Variable_GetName(e.key);
    }
  }
  if (count) *count = stored;
  return map ? map->count : 0;
}

RValue* ArgStruct(RValue* args, int32_t i) {
  // Returns the argument itself, not a copy, so changes through the pointer reach the caller's
  // value.
  if (args[i].Kind() == VALUE_OBJECT) return &args[i];
  // The index counts from 0 but the message from 1: a wrong args[0] is reported as argument 1.
  Error_Report("%s argument %d incorrect type (%s) expecting a struct (object)", Function_GetName(g_CurrentBuiltin),
               i + 1, RValue_KindName(&args[i]));
  return nullptr;
}

bool GeneralInfoFlag() { return GeneralInfo_Get().extensionVisibleFlag; }
void OptionValue(RValue* result, const char* package, const char* option) {
  if (result) ExtensionOption_GetValue(package, option, result);
}
// -1 tells a value that is not an array from an empty array, which gives 0.
int32_t ArrayLength(RValue* v) { return v && v->Kind() == VALUE_ARRAY && v->pArray ? v->pArray->length : -1; }

}  // namespace

// The initialiser is positional, so each name must stand at its slot's place in the struct. The
// compiler catches a swap only where the signatures differ; AllowBundleFile and AllowSaveFile, for
// instance, could change places unnoticed. StructSetInt32 fills two slots, 78 and 89, and slots 54
// and 55 get addresses, through which a library sees the current values.
void RunnerInterface_Fill(TdRunnerInterface* t) {
  *t = TdRunnerInterface{
      PrintDebug, PrintOutput, MessageBox, RaiseError, Alloc, ReAlloc, Free, StrDup,
      ArgBool, ArgFloat, ArgReal, ArgInt32, ArgUint32, ArgInt64, ArgPointer, ArgNumberOrPointer, ArgString,
      ValueToBool, ValueToReal, ValueToPointer, ValueToInt64, ValueToInt32, ValueToHash, WriteVariable, ReadVariable,
      CopyValue, ValueKind, FreeValue, SetString, MakeRealArray,
      FindScriptId, nullptr, FindFunctionIndex,
      HttpGet, HttpPost, HttpRequestEntry, Sprite_AddAsyncProcess, Sprite_AddAsyncCleanup, Sprite_CreateAsyncTarget,
      TimeMicroseconds, SleepMicroseconds, MutexCreate, MutexDestroy, MutexLockEntry, MutexUnlockEntry,
      AsyncEvent_Post, AsyncEvent_PostWithBuffer, DSMap_CreateWithEntries, MapAddReal, MapAddString, MapAddInt64,
      BufferCopyOut, BufferWrite, Buffer_Create,
      &g_reservedWord, Http_RequestIdCounter(),
      DSList_CreateIndex, MapAddList, DSList_AddMapLocked, DSMap_ClearLocked, DSList_ClearLocked,
      BundleFileExists, ResolveBundlePath, SaveFileExists, ResolveSavePath, Base64EncodeEntry, DSList_AddInt64,
      AllowBundleDirectory, AllowBundleFile, AllowSaveDirectory, AllowSaveFile,
      KindName, MapAddBool, MapAddValue, MapDestroy, StructCreate, StructSetBool, StructSetReal, StructSetInt32,
      StructSetValue, StructSetString,
      BundlePrefixAllowed, SavePathAllowed, AddBundleAllowEntry, DirectoryExists, BufferGet, BufferPosition, BufferData,
      SaveDirectory,
      StructSetInt32, StructSetInt64, StructFindMember, StructMemberNames, ArgStruct, OptionValue,
      ExtensionOption_GetString, ExtensionOption_GetReal, GeneralInfoFlag, ArrayLength, Extension_GetVersionText,
  };
}
