// The typed argument readers of builtins.
#include "runtime/code/arguments.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/callable.h"
#include "runtime/code/code_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/nursery.h"
#include "runtime/core/objects/object_services.h"

namespace {
inline const char* FnName() { return Function_GetName(g_CurrentBuiltin); }
// Only the first character counts: "5 apples" passes, while "-5", ".5", an empty string and null
// do not.
inline bool DigitLed(const char* t) { return t && t[0] >= '0' && t[0] <= '9'; }
// Also lets a minus through when a digit follows it directly, so "-5" passes but "-.5" and "- 5"
// do not. The second character is read only after the first proved to be '-', so the read stays
// inside the terminated text.
inline bool SignedDigitLed(const char* t) {
  return t && (DigitLed(t) || (t[0] == '-' && t[1] >= '0' && t[1] <= '9'));
}

// What a missing argument reads as: an unset value, which every reader reports as the wrong kind.
RValue g_missingArgument = {0.0, 0, VALUE_UNSET};

// Slot i of an argument array. Slots of the current builtin's arguments at or past their count
// (a builtin called with too few) read as unset instead of past the array.
inline RValue& ArgAt(RValue* args, int i) {
  // The pointer comparison decides whether the count applies: it belongs to the current builtin's
  // array alone, so any other array is indexed as it stands and its caller must keep i in range.
  if (args == g_CurrentBuiltinArgs && (i < 0 || i >= g_CurrentBuiltinArgc)) {
    g_missingArgument.kind = VALUE_UNSET;  // a caller may have changed it; it is never kept
    g_missingArgument.flags = 0;
    return g_missingArgument;
  }
  return args[i];
}
}  // namespace

// Each kind has its own idea of true. A real must exceed 0.5, so 0.5 is false and 0.51 true; a
// bool need only differ from 0; integers and refs must be positive, so -1 is false. Strings,
// arrays and unset slots are reported and read as false.
bool TdGB(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  switch (v.Kind()) {
    case VALUE_REAL: return v.val > 0.5;
    case VALUE_BOOL: return v.val != 0.0;
    case VALUE_PTR:
    case VALUE_OBJECT: return v.ptr != nullptr;
    case VALUE_INT32:
    case VALUE_REF: return v.v32 > 0;
    case VALUE_INT64: return v.v64 > 0;
    case VALUE_UNDEFINED: return false;
    default:
      Error_Report("%s argument %d incorrect type (%s) expecting a Boolean (TdGB)", FnName(), i + 1,
                   RValue_KindName(&v));
      return false;
  }
}

// Text is converted only if it starts with a digit or with a minus and a digit. Any other text
// takes the same error path as a wrong kind and reads as 0.
float SlowTdGF(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return float(v.val);
    case VALUE_INT32:
    case VALUE_REF: return float(v.v32);
    case VALUE_INT64: return float(v.v64);
    case VALUE_OBJECT: return float(RValue_ToReal(&v));
    case VALUE_STRING:
      if (SignedDigitLed(RValue_StringText(&v))) return float(RValue_ToReal(&v));
      break;
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGF)", FnName(), i + 1,
               RValue_KindName(&v));
  return 0;
}

double TdGR(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return v.val;
    case VALUE_INT32:
    case VALUE_REF: return double(v.v32);
    case VALUE_INT64: return double(v.v64);
    case VALUE_OBJECT: return RValue_ToReal(&v);
    case VALUE_STRING:
      // Text needs a leading digit here, without a sign, before it is converted; otherwise it is
      // reported like a wrong kind.
      if (DigitLed(RValue_StringText(&v))) return RValue_ToReal(&v);
      break;
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGR)", FnName(), i + 1,
               RValue_KindName(&v));
  return 0;
}

namespace {
// Shared by TdGI32 and TdGU32: ok false when the kind is not accepted.
int64_t IntegerArg(const RValue& v, bool unsignedRead, bool* ok) {
  *ok = true;
  double d;
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: d = v.val; break;
    case VALUE_INT32:
    case VALUE_INT64:
    // Integers skip the double and keep just their low 32 bits, zero-extended: an int64 of
    // 4294967297 gives 1. The result therefore lies in 0 .. 4294967295, and the two callers turn
    // it into their own type.
    case VALUE_REF: return int64_t(uint32_t(uint64_t(v.v64)));
    case VALUE_OBJECT: d = RValue_ToReal(&v); break;
    case VALUE_STRING:
      if (DigitLed(RValue_StringText(&v))) {
        d = RValue_ToReal(&v);
        break;
      }
      *ok = false;
      return 0;
    default: *ok = false; return 0;
  }
  // A negative number read as unsigned is truncated as a signed 32-bit value first and then wraps:
  // -1 becomes 4294967295.
  if (unsignedRead && d < 0) return int64_t(uint32_t(Real_TruncInt32(d)));
  // Going through 64 bits makes large values wrap instead of being limited to the int32 range:
  // 5000000000 leaves 705032704 in the low half.
  return int64_t(uint32_t(uint64_t(Real_TruncInt64(d))));
}
}  // namespace

int32_t SlowTdGI32(RValue* args, int i) {
  bool ok;
  int64_t r = IntegerArg(ArgAt(args, i), false, &ok);
  // Reading the low 32 bits as signed restores the sign that the zero-extension hid: 4294967295
  // comes back as -1.
  if (ok) return int32_t(uint32_t(r));
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGI32)", FnName(), i + 1,
               RValue_KindName(&ArgAt(args, i)));
  return 0;
}

uint32_t TdGU32(RValue* args, int i) {
  bool ok;
  int64_t r = IntegerArg(ArgAt(args, i), true, &ok);
  if (ok) return uint32_t(r);
  Error_Report("%s argument %d incorrect type (%s) expecting a Number (TdGU32)", FnName(), i + 1,
               RValue_KindName(&ArgAt(args, i)));
  return 0;
}

// An int64 is returned directly, never by way of a double, so values beyond 2^53 stay exact.
// Reals, objects and digit-led text are converted through a double.
int64_t Arg_GetInt64(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_BOOL: return Real_TruncInt64(v.val);
    case VALUE_INT32:
    case VALUE_REF: return int64_t(v.v32);
    case VALUE_INT64: return v.v64;
    case VALUE_OBJECT: return Real_TruncInt64(RValue_ToReal(&v));
    case VALUE_STRING:
      if (DigitLed(RValue_StringText(&v))) return Real_TruncInt64(RValue_ToReal(&v));
      break;
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number", FnName(), i + 1,
               RValue_KindName(&v));
  return 0;
}

void* Arg_GetPointer(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  if (v.Kind() == VALUE_PTR) return v.ptr;
  Error_Report("%s argument %d incorrect type (%s) expecting a Pointer", FnName(), i + 1,
               RValue_KindName(&ArgAt(args, i)));
  return nullptr;
}

// A failed read gives -1, not 0, and a real argument of -1 gives the same result, so the return
// value alone does not show a failure. Bools, objects and strings are not accepted.
int64_t Arg_GetNumberOrPointer(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  switch (v.Kind()) {
    case VALUE_REAL: return Real_TruncInt64(v.val);
    case VALUE_PTR:
    case VALUE_INT64: return v.v64;
    case VALUE_INT32:
    case VALUE_REF: return int64_t(v.v32);
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a Number or Pointer", FnName(), i + 1,
               RValue_KindName(&v));
  return -1;
}

// Never returns null: a string without text, an unaccepted kind and a failed allocation all give
// "". A string's own text is handed out without a copy, so the caller must neither change nor free
// it.
const char* TdGS(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  switch (v.Kind()) {
    case VALUE_STRING: {
      const char* t = RValue_StringText(&v);
      return t ? t : "";
    }
    case VALUE_REAL:
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_UNDEFINED:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: {
      const ValueText text(&v, 16);
      // The formatted text belongs to a local that ends with this block, so the result needs its
      // own nursery copy; the extra byte holds the terminator.
      auto* out = static_cast<char*>(Nursery_Alloc(uint64_t(text.Length()) + 1));
      if (out) memcpy(out, text.Text(), size_t(text.Length()) + 1);
      if (!out) {
        Error_Report("no memory for the text of argument %d", i + 1);
        return "";
      }
      return out;
    }
    default: break;
  }
  Error_Report("%s argument %d incorrect type (%s) expecting a String (TdGS)", FnName(), i + 1,
               RValue_KindName(&v));
  return "";
}

TdObjectBase* Arg_GetStruct(RValue* args, int i) {
  const RValue& v = ArgAt(args, i);
  // The null test must come before the kind lookup. Instances are objects too, and are turned down
  // here with the same report as a number.
  if (v.kind == VALUE_OBJECT && v.pObj && Objects().objectKind(v.pObj) != OBJECT_KIND_INSTANCE)
    return v.pObj;
  Error_Report("%s argument %d incorrect type (%s) needs to be a struct", FnName(), i + 1,
               RValue_KindName(&v));
  return nullptr;
}

ArrayRecord* Arg_GetArray(RValue* args, int i, bool forWrite) {
  const RValue& v = ArgAt(args, i);
  if (v.Kind() != VALUE_ARRAY) {
    Error_Report("%s :: argument %d is not an array", FnName(), i);
    return nullptr;
  }
  // A null array pointer skips the immutability test and is returned below, so null can reach the
  // caller without a report.
  if (forWrite && v.pArray && Objects().arrayImmutable(v.pArray)) {
    Error_Report("%s :: argument %d cannot be an immutable array", FnName(), i);
    return nullptr;
  }
  return v.pArray;
}

// The result is either the argument slot itself, when it already holds a method, or a new nursery
// value built from an index. Null follows a report.
RValue* Arg_GetCallable(RValue* args, int i, CInstance* self, CInstance* other) {
  RValue& v = ArgAt(args, i);
  if (Object_IsMethodValue(v)) return &v;
  auto makeMethod = Code_Hooks().makeMethodFromIndex;
  // Without the hook no index can be turned into a method, so a number then ends in the error
  // below.
  if (v.Kind() != VALUE_OBJECT && makeMethod && Code_IsCallable(&v)) {
    // A number or script ref naming a builtin or an existing script.
    int32_t index = RValue_ToInt32(&v);
    RValue* out = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
    if (!out) {
      Error_Report("%s :: no memory for the method of argument %d", FnName(), i);
      return nullptr;
    }
    // Nursery memory is raw here, so the slot is made a valid value before the hook writes to it.
    out->ConstructUndefined();
    makeMethod(out, index);
    return out;
  }
  Error_Report("%s :: argument %d is neither a method or a function", FnName(), i);
  return nullptr;
}

// Only refs carry a type to compare; every other kind is read as a plain integer, so a bare number
// passes for any refType. The quiet flag silences just the mismatch report, not those of the
// integer reader.
int32_t Arg_GetRef(RValue* args, int i, int32_t refType, bool quiet) {
  const RValue& v = ArgAt(args, i);
  if (v.Kind() != VALUE_REF) return TdGI32(args, i);
  if (RValue_RefType(v) == refType) return RValue_RefIndex(v);
  if (!quiet)
    Error_Report("%s argument %d incorrect type (%s) expecting a %s", FnName(), i + 1,
                 RefType_Name(RValue_RefType(v)), RefType_Name(refType));
  return -1;
}

int32_t Arg_GetAssetIndex(RValue* args, int i, int32_t refType, int32_t count, void* const* table,
                          bool quiet) {
  int32_t index = Arg_GetRef(args, i, refType, quiet);
  if (quiet) return index;
  // The range test guards the table lookup and must stay first. With a count of 10, index 10 is
  // reported with a max of 9. A ref of the wrong type arrives as -1 and is thus reported a second
  // time.
  if (index < 0 || index >= count || (table != nullptr && table[index] == nullptr))
    Error_Report("%s argument %d invalid reference to (%s) - requested %d max is %d", FnName(),
                 i + 1, RefType_Name(refType), index, count - 1);
  // The index is returned even after a report, so callers must not take it as proof of a valid
  // asset.
  return index;
}

int32_t Arg_GetAssetIndexChecked(RValue* args, int i, int32_t refType,
                                 AssetIndexValidator validator, bool quiet) {
  int32_t index = Arg_GetRef(args, i, refType, quiet);
  if (quiet || validator == nullptr) return index;
  // The validator also receives the -1 of a mismatched ref, so it has to cope with negative
  // indices.
  if (!validator(index))
    Error_Report("%s argument %d invalid reference to (%s) - requested %d", FnName(), i + 1,
                 RefType_Name(refType), index);
  return index;
}

// A null self and a struct self are both reported. Nothing is returned, so the caller does not
// learn the outcome from this call.
void Arg_RequireInstanceContext(CInstance* self) {
  TdObjectBase* obj = reinterpret_cast<TdObjectBase*>(self);
  if (obj == nullptr || Objects().objectKind(obj) != OBJECT_KIND_INSTANCE)
    Error_Report("%s() must be called in an instance context", FnName());
}
