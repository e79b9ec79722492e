// Conversions of values and the typed argument readers builtins use. Messages name the builtin
// being called (g_CurrentBuiltin) and count arguments from 1.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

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

// Temporary memory valid until the end of the frame (main thread only).
void* Nursery_Alloc(uint64_t size);
void Nursery_Free(void* block);
void Nursery_Reset();
