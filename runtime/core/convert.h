// Conversions of values and the typed argument readers builtins use. Messages name the builtin
// being called (g_CurrentBuiltin) and count arguments from 1.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

class IBuffer;

uint32_t RValue_ToHash(const RValue* v);
void* RValue_ToPointer(const RValue* v);
const char* RValue_KindName(const RValue* v);

bool TdGB(RValue* args, int i);
float TdGF(RValue* args, int i);
double TdGR(RValue* args, int i);
int32_t TdGI32(RValue* args, int i);
uint32_t TdGU32(RValue* args, int i);
int64_t Arg_GetInt64(RValue* args, int i);
void* Arg_GetPointer(RValue* args, int i);
int64_t Arg_GetNumberOrPointer(RValue* args, int i);
// Text of a string argument, or the text form of other kinds (valid until the frame ends).
const char* TdGS(RValue* args, int i);
TdObjectBase* Arg_GetStruct(RValue* args, int i);
ArrayRecord* Arg_GetArray(RValue* args, int i, bool forWrite);
int32_t Arg_GetRef(RValue* args, int i, int32_t refType, bool quiet);
// The ref or number index, checked against 0..count-1 and, with a table, a non-null entry.
// The index is returned even after a report.
int32_t Arg_GetAssetIndex(RValue* args, int i, int32_t refType, int32_t count, void* const* table,
                          bool quiet);
typedef bool (*AssetIndexValidator)(int32_t index);
int32_t Arg_GetAssetIndexChecked(RValue* args, int i, int32_t refType,
                                 AssetIndexValidator validator, bool quiet);
// A method value, or a builtin/script number made into a temporary unbound method value.
// Numbers are made callable through the hook below (the `method` builtin of the language).
RValue* Arg_GetCallable(RValue* args, int i, CInstance* self, CInstance* other);
typedef void (*MakeMethodFromIndexHook)(RValue* out, int32_t functionIndex);
void Arg_SetMakeMethodFromIndex(MakeMethodFromIndexHook hook);
void Arg_RequireInstanceContext(CInstance* self);

// Memory helpers of the code module (the memory manager, tagged with this module).
void* Code_Alloc(uint64_t size);
void Code_Free(void* block);
void* Code_ReAlloc(void* block, uint64_t size);

// Temporary memory valid until the end of the frame. The frame loop rewinds it on the main
// thread; on any other thread a block comes from the memory manager and is freed when that
// thread calls Nursery_Reset or ends.
void* Nursery_Alloc(uint64_t size);
void Nursery_Free(void* block);
void Nursery_Reset();

// ---- text form ------------------------------------------------------------------------------
// Appends the text form of value at position into a growable memory-manager buffer (null with
// capacity 0 to start); the buffer grows to max(2 x capacity, needed + 1). Always terminated.
void RValue_AppendText(int& position, char*& buffer, int& capacity, const RValue* value);

// A growing text: capacity x 3/2 (n + 1 when empty), raised to (n + 1 + length) x 3/2 when that
// is still too small. Memory-manager data.
struct TextBuilder {
  char* data = nullptr;
  int capacity = 0;
  int length = 0;

  // Makes room for n more bytes (plus the terminator) and returns the write position.
  char* Reserve(int n);
  void Append(const char* text);
  void Append(const char* text, int n);
  // Builds the text form of value in a fresh 256-byte buffer and appends it.
  void AppendValue(const RValue* value);
  const char* Text() const { return data ? data : ""; }
  // Frees the data and clears capacity and length.
  void Free();
};


// Parsing used by the conversions and comparisons ("0b" binary, "ref " prefix for reals).
bool Text_ParseReal(const char* text, double* out);
bool Text_ParseInt64(const char* text, int64_t* out);
bool Text_ParseBool(const char* text, bool* out);

// ---- binary form ----------------------------------------------------------------------------
void RValue_WriteToBuffer(const RValue* value, IBuffer* buffer);
// False after a report ("Save game format has changed") when the buffer's data is not a valid
// value; value is then undefined.
bool RValue_ReadFromBuffer(RValue* value, IBuffer* buffer);
int32_t Buffer_ReadInt32(IBuffer* buffer);
