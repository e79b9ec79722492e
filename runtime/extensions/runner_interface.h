// The table of runner functions an extension library receives when it is bound: output, errors,
// memory, argument and value conversion, variables, scripts, HTTP, timing, locks, asynchronous
// events, ds_maps and ds_lists, buffers, the file sandbox, structs and extension options, and
// the addresses of two runner variables. Libraries are built apart from the runner and never
// link it, so the table is a binary interface: 100 pointer-sized slots (800 bytes) whose order
// never changes. Slot 31 is null; slots 54 and 55 hold addresses of variables.
//
// A library exports
//   void TdExtensionInitialise(const TdRunnerInterface* table, unsigned long size)
// (any result type; the runner ignores it). It is called once when the library's extension file
// is bound, with the table and its size; the table lives only for that call, so a library copies
// what it needs. Every function is called on the main thread.
//
// Sizes and indices are int32 unless stated. This header is all a library needs: it includes
// nothing of the runner but the value type.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/value.h"

struct HttpRequest;
class TdObjectBase;

// The routines a library hands the HTTP entries: the result of a finished request (the event
// map's index goes to *asyncLoad; the result is the Other event subtype) and its cleanup.
typedef int32_t (*TdHttpProcess)(HttpRequest* request, void* userData, int32_t* asyncLoad);
typedef void (*TdHttpCleanup)(HttpRequest* request);

struct TdRunnerInterface {
  // 0-7: output, errors, memory
  void (*printDebug)(const char* format, ...);   // the debug console, 1,024 characters at most
  // The output console, any length; a runtime error when there is no memory for the text.
  void (*printOutput)(const char* format, ...);
  int32_t (*messageBox)(const char* text);
  void (*raiseError)(const char* format, ...);   // a runtime error: does not return
  void* (*alloc)(int32_t size);
  void* (*realloc)(void* block, int32_t size);
  void (*free)(void* block);  // blocks of alloc, realloc, strDup and bufferCopyOut
  char* (*strDup)(const char* text);
  // 8-16: arguments (args, i)
  bool (*argBool)(RValue* args, int32_t i);
  float (*argFloat)(RValue* args, int32_t i);
  double (*argReal)(RValue* args, int32_t i);
  int32_t (*argInt32)(RValue* args, int32_t i);
  uint32_t (*argUint32)(RValue* args, int32_t i);
  int64_t (*argInt64)(RValue* args, int32_t i);
  void* (*argPointer)(RValue* args, int32_t i);
  intptr_t (*argNumberOrPointer)(RValue* args, int32_t i);
  const char* (*argString)(RValue* args, int32_t i);
  // 17-29: values
  bool (*valueToBool)(RValue* value);
  double (*valueToReal)(RValue* value);
  void* (*valueToPointer)(RValue* value);
  int64_t (*valueToInt64)(RValue* value);
  int32_t (*valueToInt32)(RValue* value);
  uint32_t (*valueToHash)(RValue* value);
  void (*writeVariable)(RValue* slot, RValue* value, TdObjectBase* owner, int32_t index);
  bool (*readVariable)(RValue* result, RValue* slot, TdObjectBase* self, int32_t index, bool reference, bool grow);
  void (*copyValue)(RValue* destination, RValue* source);
  int32_t (*valueKind)(RValue* value);
  void (*freeValue)(RValue* value);
  void (*setString)(RValue* value, const char* text);
  void (*makeRealArray)(RValue* result, int32_t count, const double* reals);
  // 30-32: scripts and functions
  int32_t (*findScriptId)(const char* name);  // 100000 + index, or -1
  void* reserved31;
  bool (*findFunctionIndex)(const char* name, int32_t* index);
  // 33-38: HTTP and sprites from URLs
  void (*httpGet)(const char* url, int32_t unused, TdHttpProcess process, TdHttpCleanup cleanup, void* userData);
  void (*httpPost)(const char* url, const char* body, TdHttpProcess process, TdHttpCleanup cleanup, void* userData);
  void (*httpRequest)(const char* url, const char* method, const char* headers, const void* body,
                      TdHttpProcess process, TdHttpCleanup cleanup, void* userData, int32_t bodySize);
  int32_t (*spriteAddProcess)(HttpRequest* request, void* userData, int32_t* asyncLoad);
  void (*spriteAddCleanup)(HttpRequest* request);
  void* (*spriteAddBegin)(int32_t* spriteIndex, int32_t xOrigin, int32_t yOrigin, int32_t frames, int32_t flags);
  // 39-44: time and locks
  int64_t (*timeMicroseconds)();
  void (*sleepMicroseconds)(int64_t microseconds, bool precise);
  void* (*mutexCreate)(const char* name);  // null without memory for it (locking null does nothing)
  void (*mutexDestroy)(void* mutex);
  void (*mutexLock)(void* mutex);
  void (*mutexUnlock)(void* mutex);
  // 45-53: asynchronous events, maps, buffers
  void (*postAsyncEvent)(int32_t map, int32_t subtype);
  void (*postAsyncEventWithBuffer)(int32_t map, int32_t buffer, int32_t subtype);
  int32_t (*mapCreateWithEntries)(int32_t count, ...);  // triples (key, double, text or null)
  void (*mapAddReal)(int32_t map, const char* key, double value);
  void (*mapAddString)(int32_t map, const char* key, const char* text);
  bool (*mapAddInt64)(int32_t map, const char* key, int64_t value);
  // A copy of the buffer's used bytes in *block (null for none) and their count in *size; false,
  // with *block null, when there is no such buffer or no memory for the copy.
  bool (*bufferCopyOut)(int32_t buffer, void** block, int32_t* size);
  int32_t (*bufferWrite)(int32_t buffer, int32_t offset, const void* data, int32_t size, bool grow, bool wrap);
  int32_t (*bufferCreate)(int32_t size, int32_t type, int32_t alignment);
  // 54-55: runner variables
  int32_t* reservedWord;
  int32_t* httpRequestIdCounter;
  // 56-60: lists and maps
  int32_t (*listCreate)();
  void (*mapAddList)(int32_t map, const char* key, int32_t list);
  void (*listAddMap)(int32_t list, int32_t map);
  void (*mapClear)(int32_t map);
  void (*listClear)(int32_t list);
  // 61-70: the file sandbox, base64
  bool (*bundleFileExists)(const char* path);
  bool (*resolveBundlePath)(char* out, int32_t size, const char* name);
  bool (*saveFileExists)(const char* name);
  bool (*resolveSavePath)(char* out, int32_t size, const char* name);
  bool (*base64Encode)(const void* data, size_t length, char* out, size_t outSize);
  void (*listAddInt64)(int32_t list, int64_t value);
  bool (*allowBundleDirectory)(const char* path);
  bool (*allowBundleFile)(const char* path);
  bool (*allowSaveDirectory)(const char* path);
  bool (*allowSaveFile)(const char* path);
  // 71-80: kinds, maps, structs
  const char* (*kindName)(RValue* value);
  void (*mapAddBool)(int32_t map, const char* key, bool value);
  void (*mapAddValue)(int32_t map, const char* key, RValue* value);
  void (*mapDestroy)(int32_t map);
  void (*structCreate)(RValue* result);  // a runtime error, result undefined, without memory for it
  void (*structSetBool)(RValue* structValue, const char* name, bool value);
  void (*structSetReal)(RValue* structValue, const char* name, double value);
  void (*structSetInt32)(RValue* structValue, const char* name, int32_t value);
  void (*structSetValue)(RValue* structValue, const char* name, RValue* value);
  void (*structSetString)(RValue* structValue, const char* name, const char* text);
  // 81-88: allow-lists, folders, buffers
  bool (*bundlePrefixAllowed)(const char* path);
  bool (*savePathAllowed)(const char* path);
  void (*addBundleAllowEntry)(const char* path, bool prefix);
  bool (*directoryExists)(const char* path);
  void* (*bufferGet)(int32_t buffer);
  int32_t (*bufferPosition)(void* buffer);
  void* (*bufferData)(void* buffer);
  const char* (*saveDirectory)();
  // 89-99: structs, options, the data file
  void (*structSetInt)(RValue* structValue, const char* name, int32_t value);
  void (*structSetInt64)(RValue* structValue, const char* name, int64_t value);
  RValue* (*structFindMember)(RValue* structValue, const char* name);
  int32_t (*structMemberNames)(RValue* structValue, const char** names, int32_t* count);
  RValue* (*argStruct)(RValue* args, int32_t i);
  void (*extensionOptionValue)(RValue* result, const char* package, const char* option);
  const char* (*extensionOptionString)(const char* package, const char* option);
  double (*extensionOptionReal)(const char* package, const char* option);
  bool (*generalInfoFlag)();
  int32_t (*arrayLength)(RValue* value);
  const char* (*extensionVersion)(const char* package);
};
static_assert(sizeof(TdRunnerInterface) == 800, "the table is 100 pointer-sized slots");

// The table as the runner fills it (for each library's initialisation).
void RunnerInterface_Fill(TdRunnerInterface* table);
