// Internal builtins, the default struct text form and structs as JSON objects.
#include "runtime/code/internal_builtins.h"

#include <json-c/json.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/code_call.h"
#include "runtime/code/code_hooks.h"
#include "runtime/code/error.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"

namespace {

// Members with this key are left out when a struct's own members are turned into text, and from
// the whole JSON walk.
constexpr int32_t kStaticsInitialisedId = 99999;

// Only the text form asks this; the JSON walk writes members with such names. A null name counts
// as not hidden.
inline bool HiddenName(const char* name) { return name && name[0] == '@' && name[1] == '@'; }

// Bytecode try/catch records belong to the interpreter, which replaces these entries
// (BuiltinFunction_Replace) when it is present; generated code never calls them.
void F_TryHook(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_TryUnhook(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_FinishCatch(RValue&, CInstance*, CInstance*, int, RValue*) {}
void F_FinishFinally(RValue&, CInstance*, CInstance*, int, RValue*) {}

// Throwing without an argument throws undefined, because the value is constructed before the
// argument is copied over it.
void F_Throw(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  TdBDLException e;
  e.value.ConstructUndefined();
  if (argc > 0) e.value.CopyConstruct(args[0]);
  throw e;
}

// The text goes through "%s" so that a percent sign in a script's string is printed as it stands
// and not read as a format.
void F_Print(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1) return;
  DebugConsole().Output("%s", TdGS(args, 0));
}

void F_Fail(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  Error_Report("%s", argc > 0 ? TdGS(args, 0) : "");
}

// The old value has to be released before the fields are overwritten, or its reference would be
// lost.
void F_Null(RValue& result, CInstance*, CInstance*, int, RValue*) {
  RValue::FreeIfOwning(result);
  result.v64 = 0;
  result.flags = 0;
  result.kind = VALUE_NULL;
}
void F_NullObject(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Builtin_ResultObject(result, nullptr);
}
// Without an argument the id handed to the hook is -4. The hook gets both self and other, so the
// same id can give different results in different calls.
void F_GetInstance(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args) {
  int id = argc > 0 ? TdGI32(args, 0) : -4;
  Builtin_ResultObject(result,
                  reinterpret_cast<TdObjectBase*>(Code_Hooks().instanceForTarget(self, other, id)));
}

// Objects whose text form Struct_DefaultToString is building (innermost last).
std::vector<const TdObjectBase*>& Printing() {
  // One stack for each thread, so structs being printed on one thread are not mistaken for
  // recursion on another.
  static thread_local std::vector<const TdObjectBase*> v;
  return v;
}
// Compares object identity, not contents: two equal but separate structs are both printed in full.
bool BeingPrinted(const RValue& v) {
  if (v.Kind() != VALUE_OBJECT || !v.pObj) return false;
  for (const TdObjectBase* o : Printing())
    if (o == v.pObj) return true;
  return false;
}

// Appends one "name : value" pair and puts the separator before every pair but the first, so two
// members come out as "a : 1, b : 2". The caller keeps `first` across its own-member and prototype
// loops, so the comma is also right where one loop hands over to the next.
void AppendMember(TextBuilder& tb, bool& first, TdObjectBase* self, int32_t id, RValue* slot) {
  if (!first) tb.Append(", ");
  first = false;
  tb.Append(Variable_GetName(id));
  tb.Append(" : ");
  if (slot->Kind() == VALUE_UNDEFINED) {
    tb.Append("undefined");
    return;
  }
  // Checked before the read, so a slot that directly holds a struct already on the stack is cut
  // off here.
  if (BeingPrinted(*slot)) {
    tb.Append("\"Warning: recursive struct found\"");
    return;
  }
  RValue v;
  v.ConstructUndefined();
  // If the slot holds a property this runs its getter with the printed struct as self. The getter
  // can throw, so Release frees whatever was read on that path too.
  RValue_GetWithProperty(&v, slot, self, INT_MIN);
  struct Release {
    RValue& v;
    ~Release() { RValue::FreeIfOwningNoThrow(v); }
  } release{v};
  // Checked again because a getter may return a struct that is still being printed, which the test
  // on the slot could not see.
  if (BeingPrinted(v)) tb.Append("\"Warning: recursive struct found\"");
  else tb.AppendValue(&v);
}

int g_jsonDepth = 0;
// The counter starts at 0 and is tested before it is raised, so 256 nested structs write their
// members and the 257th writes none. This is what ends a struct that contains itself.
constexpr int kMaxJsonDepth = 256;

// Returns a new json-c reference that the caller must hand on or release. A nullptr result is how
// json-c represents JSON null, so it is a valid answer here and not a failure.
json_object* DefaultJsonValue(const RValue* v) {
  switch (v->Kind()) {
    case VALUE_REAL: return json_object_new_double(v->val);
    case VALUE_INT32: return json_object_new_int(v->v32);
    case VALUE_INT64: return json_object_new_int64(v->v64);
    case VALUE_BOOL: return json_object_new_boolean(v->val != 0.0);
    case VALUE_STRING: return json_object_new_string(RValue::GetString(*v) ? RValue::GetString(*v) : "");
    case VALUE_ARRAY: {
      json_object* arr = json_object_new_array();
      // An array value without storage becomes an empty JSON array, not null.
      if (!v->pArray) return arr;
      int32_t n = Objects().arrayLength(v->pArray);
      for (int32_t i = 0; i < n; ++i) {
        RValue e;
        e.ConstructUndefined();
        Objects().readElement(v->pArray, i, &e);
        // json_object_array_add takes over the reference, so only the element read into `e` is
        // released here. An element without a JSON form is added as null, which keeps later
        // elements at their own index.
        json_object_array_add(arr, DefaultJsonValue(&e));
        RValue::FreeIfOwning(e);
      }
      return arr;
    }
    case VALUE_OBJECT:
      // Nested structs go back through Struct_ToJsonObject, so they count towards the depth limit;
      // methods become null.
      if (v->pObj && v->pObj->objectKind != OBJECT_KIND_METHOD) return Struct_ToJsonObject(v->pObj);
      return nullptr;
    default: return nullptr;  // JSON null
  }
}

}  // namespace

// ---- text form and JSON ---------------------------------------------------------------------------

void Struct_DefaultToString(RValue& result, TdObjectBase* self) {
  TextBuilder tb{};
  // Pops the struct and frees the builder on every way out, including an exception from a getter.
  // A struct left on the stack would be reported as recursive the next time it was printed.
  struct Cleanup {
    TextBuilder& tb;
    bool pushed;
    ~Cleanup() {
      if (pushed) Printing().pop_back();
      tb.Free();
    }
  } cleanup{tb, false};
  // The braces are written even for a null self or a struct with nothing to show, which gives "{
  // }" with two spaces.
  tb.Append("{ ");
  if (self) {
    Printing().push_back(self);
    cleanup.pushed = true;
    bool first = true;
    if (const MemberMap* own = self->Members()) {
      for (int32_t i = 0; i < own->capacity; ++i) {
        const MemberMapEntry& e = own->entries[i];
        // A hash of 0 or less marks an entry not in use, and its slot must not be read, so that
        // test comes first.
        if (e.hash <= 0 || e.slot->Kind() == VALUE_UNSET || e.key == kStaticsInitialisedId) continue;
        if (HiddenName(Variable_GetName(e.key))) continue;
        AppendMember(tb, first, self, e.key, e.slot);
      }
    }
    // Prototypes contribute only members that hold a property, so their methods and plain values
    // stay out of the text. The getter still runs on `self`, the struct being printed, not on the
    // prototype that defines it.
    for (TdObjectBase* p = self->prototype; p; p = p->prototype) {
      const MemberMap* map = p->Members();
      if (!map) continue;
      for (int32_t i = 0; i < map->capacity; ++i) {
        const MemberMapEntry& e = map->entries[i];
        if (e.hash <= 0) continue;
        RValue* s = e.slot;
        if (s->Kind() != VALUE_OBJECT || !s->pObj || s->pObj->objectKind != OBJECT_KIND_PROPERTY)
          continue;
        if (HiddenName(Variable_GetName(e.key))) continue;
        AppendMember(tb, first, self, e.key, s);
      }
    }
  }
  tb.Append(" }");
  // The builder's text has to be handed over here, before Cleanup frees it.
  RValue::SetString(result, tb.Text());
}

void Struct_DefaultToStringRoutine(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  Struct_DefaultToString(result, reinterpret_cast<TdObjectBase*>(self));
}

void Struct_WriteJsonMembers(TdObjectBase* st, StructJsonSink& sink) {
  if (!st || g_jsonDepth >= kMaxJsonDepth) return;  // a cycle ends in an empty object
  // Lowers the counter on every exit, including a throwing getter; otherwise each error would use
  // up one level of the limit for good.
  struct Depth {
    Depth() { ++g_jsonDepth; }
    ~Depth() { --g_jsonDepth; }
  } depth;
  // The struct comes first and its prototypes after it, nearest first. With the Has test below,
  // this order lets a struct's own value win over a prototype's value of the same name.
  for (TdObjectBase* p = st; p; p = p->prototype) {
    const MemberMap* map = p->Members();
    if (!map) continue;
    for (int32_t i = 0; i < map->capacity; ++i) {
      const MemberMapEntry& e = map->entries[i];
      if (e.hash <= 0) continue;
      RValue* s = e.slot;
      if (s->Kind() == VALUE_UNSET || e.key == kStaticsInitialisedId || Object_IsMethodValue(*s))
        continue;
      const char* name = Variable_GetName(e.key);
      // Own members have distinct names; a prototype's may repeat one met nearer the struct.
      if (p != st && sink.Has(name)) continue;
      RValue v;
      v.ConstructUndefined();
      struct Release {
        RValue& v;
        ~Release() { RValue::FreeIfOwningNoThrow(v); }
      } release{v};
      // Properties found on a prototype are read with `st` as self, so a getter sees the struct
      // being written.
      RValue_GetWithProperty(&v, s, st, INT_MIN);
      if (!sink.Member(name, v)) return;
    }
  }
}

json_object* Struct_ToJsonObject(TdObjectBase* st) {
  // Tree owns the object while it is being filled; its destructor drops that reference if the walk
  // throws.
  struct Tree final : StructJsonSink {
    json_object* json = json_object_new_object();
    ~Tree() { json_object_put(json); }
    // Passing nullptr for the value asks json-c only whether the key exists, which also finds
    // members whose value is JSON null.
    bool Has(const char* name) override { return json_object_object_get_ex(json, name, nullptr); }
    bool Member(const char* name, const RValue& v) override {
      auto writer = Code_Hooks().jsonValueWriter;
      json_object* jv = writer ? writer(&v) : DefaultJsonValue(&v);
      // Member names live in the variable name table for as long as the game runs, so the
      // object keeps the pointer instead of a copy.
      json_object_object_add_ex(json, name, jv, JSON_C_OBJECT_KEY_IS_CONSTANT);
      return true;
    }
  } tree;
  Struct_WriteJsonMembers(st, tree);  // a getter's error releases what was built
  json_object* json = tree.json;
  // Clearing the pointer passes ownership to the caller: the destructor then releases nothing.
  tree.json = nullptr;
  return json;
}

// ---- the builtins --------------------------------------------------------------------------------

void F_This(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  Builtin_ResultObject(result, reinterpret_cast<TdObjectBase*>(self));
}
void F_Other(RValue& result, CInstance*, CInstance* other, int, RValue*) {
  Builtin_ResultObject(result, reinterpret_cast<TdObjectBase*>(other));
}
void F_Global(RValue& result, CInstance*, CInstance*, int, RValue*) {
  Builtin_ResultObject(result, GC_GlobalObject());
}

// A method is "function", while null is "object". Kinds without a case of their own, arrays among
// them, give "[[unknown]]", and a call without arguments gives "undefined".
void F_TypeOf(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  const char* text = "undefined";
  if (argc > 0) {
    switch (args[0].Kind()) {
      case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: case VALUE_REF: text = "number"; break;
      case VALUE_STRING: text = "string"; break;
      case VALUE_UNDEFINED: case VALUE_UNSET: text = "undefined"; break;
      case VALUE_OBJECT:
        text = (args[0].pObj && args[0].pObj->objectKind == OBJECT_KIND_METHOD) ? "function"
                                                                                 : "object";
        break;
      case VALUE_NULL: text = "object"; break;
      case VALUE_BOOL: text = "boolean"; break;
      default: text = "[[unknown]]"; break;
    }
  }
  RValue::SetString(result, text);
}

// Works on the argument value in place, so the caller's args[0] is undefined afterwards.
void F_Delete(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc > 0) args[0].SetUndefined();
  result.SetUndefined();
}

// Installs a new handler and returns the previous one. The argument may be a callable value, a
// function index, or undefined, which leaves no handler callable; anything else is reported and
// the current handler stays.
void F_ExceptionUnhandledHandler(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue v;
  v.ConstructUndefined();
  struct Release {
    RValue& v;
    ~Release() { RValue::FreeIfOwningNoThrow(v); }
  } release{v};
  // The work is done on a copy, because an index is replaced by a method value below and the
  // caller's argument must not change.
  if (argc > 0) v.CopyConstruct(args[0]);
  uint32_t k = v.Kind();
  if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) {
    int32_t index = RValue_ToInt32(&v);
    ScriptRecordView s{};
    // Indices below the builtin count are builtins, and those from 100000 up are scripts: 100003
    // looks up script 3. Numbers in between are refused.
    if (index >= 0 && (index < BuiltinFunction_Count() ||
                       (index > 99999 && Method_ScriptByIndex(index - 100000, &s)))) {
      Method_CreateFromIndex(&v, index);
    } else {
      Error_Report("attempting to call invalid function with script index %d", index);
      return;
    }
  } else if (k != VALUE_UNDEFINED && !JS_IsCallable(&v)) {
    Error_Report("argument needs to be callable");
    return;
  }
  const RValue* previous = Exception_GetUnhandledHandler();
  RValue::FreeIfOwning(result);
  // The old handler is copied out before it is replaced, since `previous` points at the stored
  // value itself.
  result.CopyConstruct(*previous);
  // The old object is removed before the new one is kept alive. When a script installs the current
  // handler again, the keep-alive call is therefore the last to act on that object.
  if (previous->Kind() == VALUE_OBJECT && previous->pObj) GCObjectContainer_Remove(previous->pObj);
  if (v.Kind() == VALUE_OBJECT && v.pObj) GC_KeepAlive(v.pObj);
  Exception_SetUnhandledHandler(&v);
}

namespace {
// Several names share a routine: the four failure names all report through F_Fail, and both global
// names return the same object.
const BuiltinFunctionEntry kInternalBuiltins[] = {
      {"@@NewBDLObject@@", F_NewBDLObject, 0},
      {"@@NewBDLArray@@", F_NewBDLArray, 0},
      {"@@This@@", F_This, 0},
      {"@@Global@@", F_Global, 0},
      {"@@try_hook@@", F_TryHook, 2},
      {"@@try_unhook@@", F_TryUnhook, 0},
      {"@@throw@@", F_Throw, 1},
      {"@@finish_catch@@", F_FinishCatch, 0},
      {"@@finish_finally@@", F_FinishFinally, 0},
      {"$PRINT", F_Print, 1},
      {"$FAIL", F_Fail, 1},
      {"$ERROR", F_Fail, 1},
      {"ERROR", F_Fail, 1},
      {"testFailed", F_Fail, 1},
      {"@@typeof@@", F_TypeOf, 1},
      {"@@new@@", F_New, 1},
      {"@@delete@@", F_Delete, 1},
      {"exception_unhandled_handler", F_ExceptionUnhandledHandler, 1},
      {"@@instanceof@@", F_InstanceOf, 2},
      {"@@Null@@", F_Null, 0},
      {"@@NullObject@@", F_NullObject, 0},
      {"@@Other@@", F_Other, 0},
      {"@@GetInstance@@", F_GetInstance, 1},
      {"@@GlobalScope@@", F_Global, 0},
      {"@@NewObject@@", F_NewObject, 0},
      {"@@NewProperty@@", F_NewProperty, 0},
      {"@@CopyStatic@@", F_CopyStatic, 1},
};
}  // namespace

void Internal_RegisterBuiltins() { BuiltinFunction_RegisterTable(kInternalBuiltins); }
