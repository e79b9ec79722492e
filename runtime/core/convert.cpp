// Placeholder conversions and argument readers; replaced by the conversions module.
#include "runtime/core/convert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/memory.h"

double RValue_ToReal(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v->val;
    case VALUE_INT32: return v->v32;
    case VALUE_INT64: return double(v->v64);
    case VALUE_STRING: return v->pString && v->pString->text ? strtod(v->pString->text, nullptr) : 0;
    default: Error_Report("REAL argument incorrect type %s", RValue_KindName(v)); return 0;
  }
}
int32_t RValue_ToInt32(const RValue* v) { return int32_t(RValue_ToReal(v)); }
int64_t RValue_ToInt64(const RValue* v) {
  return v->Kind() == VALUE_INT64 ? v->v64 : int64_t(RValue_ToReal(v));
}
bool RValue_ToBool(const RValue* v) { return RValue_ToReal(v) > 0.5; }
uint32_t RValue_ToHash(const RValue* v) { return uint32_t(RValue_ToInt32(v)); }
void* RValue_ToPointer(const RValue* v) { return v->ptr; }
const char* RValue_KindName(const RValue* v) {
  static const char* names[] = {"number", "string", "array", "ptr", "vec3", "undefined",
                                "struct", "int32", "vec4", "vec44", "int64", "accessor",
                                "null", "bool", "iterator", "ref"};
  uint32_t k = v->Kind();
  return k < 16 ? names[k] : "unknown";
}

bool TdGB(RValue* args, int i) { return RValue_ToBool(&args[i]); }
float TdGF(RValue* args, int i) { return float(TdGR(args, i)); }
double TdGR(RValue* args, int i) {
  const RValue& v = args[i];
  switch (v.Kind()) {
    case VALUE_REAL: case VALUE_BOOL: case VALUE_INT32: case VALUE_INT64: case VALUE_REF:
      return RValue_ToReal(&v);
    default:
      Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGR)",
                   Function_GetName(g_CurrentBuiltin), i + 1, RValue_KindName(&v));
      return 0;
  }
}
int32_t TdGI32(RValue* args, int i) { return int32_t(int64_t(TdGR(args, i))); }
uint32_t TdGU32(RValue* args, int i) { return uint32_t(int64_t(TdGR(args, i))); }
int64_t Arg_GetInt64(RValue* args, int i) { return RValue_ToInt64(&args[i]); }
void* Arg_GetPointer(RValue* args, int i) { return args[i].ptr; }
int64_t Arg_GetNumberOrPointer(RValue* args, int i) { return Arg_GetInt64(args, i); }
const char* TdGS(RValue* args, int i) {
  if (args[i].Kind() == VALUE_STRING) return RValue::GetString(args[i]);
  Error_Report("%s argument %d incorrect type (%s) expecting a String (TdGS)",
               Function_GetName(g_CurrentBuiltin), i + 1, RValue_KindName(&args[i]));
  return "";
}
TdObjectBase* Arg_GetStruct(RValue* args, int i) {
  return args[i].Kind() == VALUE_OBJECT ? args[i].pObj : nullptr;
}
ArrayRecord* Arg_GetArray(RValue* args, int i, bool) {
  return args[i].Kind() == VALUE_ARRAY ? args[i].pArray : nullptr;
}
int32_t Arg_GetRef(RValue* args, int i, int32_t, bool) {
  return args[i].Kind() == VALUE_REF ? RValue_RefIndex(args[i]) : TdGI32(args, i);
}
void* Nursery_Alloc(uint64_t size) { return MM_ALLOC(size, true); }
void Nursery_Free(void*) {}
void Nursery_Reset() {}
