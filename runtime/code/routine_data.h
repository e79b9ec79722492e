// String constants, arrays, structs, method values and objects in routines (routine.h): elements
// of variables and of locals, the literals that make arrays and structs, method values, the
// binders of global scripts, and the instances a target names.
#pragma once
#include <cstdint>

#include "runtime/code/code_hooks.h"
#include "runtime/code/methods.h"
#include "runtime/code/routine_paths.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/routine_types.h"
#include "runtime/core/value.h"

namespace bdl {

class Value;
struct VarCell;

// A string constant over static text, made once (never freed while the static holds it).
class ConstString : public RValue {
 public:
  explicit ConstString(const char* text) {
    v64 = 0;
    flags = 0;
    RValue::InitConstString(*this, text);
  }
};

// holder.name[index] = value, as an element assignment does: a member that holds no array
// becomes a new array first, and writing past the end grows it, the new elements before
// `index` holding the real 0. A negative index is the runtime's index error.
void SetVarElement(CInstance* holder, const VarCell& cell, int32_t index, const RValue& value);
// out = holder.name[index]; an index outside the array, or a member that is not an array, is
// the runtime's error.
void GetVarElement(CInstance* holder, const VarCell& cell, int32_t index, RValue& out);
// out = array[index] for an array value held in a local; the same errors as GetVarElement.
void GetElement(const RValue& array, int32_t index, RValue& out);
// A new array of `length` undefined elements, as an array literal makes it.
Value NewArray(int32_t length);
// array[index] = value for an array value held in a local.
void SetElement(RValue& array, int32_t index, const RValue& value);
// A new empty struct, as a struct literal makes it; its members are added with SetVar.
Value NewStruct();
// A method value over `routine` bound to `boundSelf` (a struct or an instance; null: bound to
// none), as a function declared in a constructor is bound to the struct it builds. The routine of
// a script the data file marks a constructor gives a constructor, which `new` accepts.
Value NewMethod(TScriptRoutine routine, CInstance* boundSelf);

// A method value (or a builtin/script number) called with self and other; a bound method runs
// with its bound self.
template <typename... A>
inline RValue& CallMethod(CInstance* self, CInstance* other, RValue& result, RValue& method,
                          const A&... args) {
  RValue* argv[sizeof...(A) + 1] = {const_cast<RValue*>(static_cast<const RValue*>(&args))...};
  Code_CallMethod(self, other, &result, int(sizeof...(A)), &method, argv);
  return result;
}

// Binder body: global variable `cell` of self = a method value for routine bound to self.
void BindGlobalScript(CInstance* self, const VarCell& cell, TScriptRoutine routine);


// ---- objects ----------------------------------------------------------------------------------------
// `self` and `other` may be instances or plain structs, which the object base tells apart.
inline bool IsInstance(CInstance* inst) {
  return inst != nullptr && Objects().objectKind(AsObject(inst)) == OBJECT_KIND_INSTANCE;
}
// The instance a target value designates for (self, other): -1 self, -2 other, an instance id,
// or an object (its first instance); null when there is none, undefined included.
BDL_INLINE CInstance* InstanceOf(CInstance* self, CInstance* other, const RValue& target) {
  if (target.kind == VALUE_REAL) [[likely]] {
    // What every instanceForTarget gives for these two (code_hooks.h).
    if (target.val == -2.0) return other;
    if (target.val == -1.0) return self;
  }
  if (target.Kind() == VALUE_UNDEFINED) return nullptr;
  return Code_Hooks().instanceForTarget(self, other, target.AsInt32());
}
// The global object (`global`), which holds the game's globals; null before start-up has set it.
inline CInstance* GlobalObject() {
  auto global = Code_Hooks().globalObject;
  return global ? global() : nullptr;
}

}  // namespace bdl
