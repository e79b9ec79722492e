// Variable push and pop instructions: constants, strings and variables of every target onto the
// stack, stores from the stack, and the discarding popz.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/code/game_state.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/code/methods.h"
#include "runtime/code/object_model.h"
#include "runtime/core/array.h"
#include "runtime/core/convert.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/int_arith.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/variable_ids.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/variables/variable_access.h"
#include "runtime/vm/vm_context.h"
#include "runtime/vm/vm_exceptions.h"
#include "runtime/vm/vm_strings.h"

namespace {

// Read in place of the operand when a constant push carries none. Eight bytes cover the widest
// constants, double and int64.
const uint8_t kZeroOperand[8] = {};

// The result may be a struct and not an instance, so code that needs instance fields such as the
// id must check objectKind first.
inline TdObjectBase* Obj(CInstance* i) { return reinterpret_cast<TdObjectBase*>(i); }

// Never returns null, so the result can go straight to a %s.
const char* NameOf(int32_t id) {
  const char* n = Variable_GetName(id);
  return n ? n : "<unknown variable>";
}

// Marks where the argument ids begin: the next id is the whole argument list and the ids after it
// are the single arguments. Callers treat a negative result as not found.
int32_t ArgumentRelativeId() { return BuiltinVariable_Find("argument_relative"); }

// The decoded reference of a push or pop.
struct Reference {
  // Either one of the VM_TARGET codes or the id of an object or instance.
  int32_t target;
  // -1 when the instruction has no reference operand.
  int32_t id;
  // kNoIndex unless an index was taken from the stack.
  int32_t index;
  // Asks a local read to turn a slot that is no array into an empty array first.
  bool create;
};

// Takes the stacked index and target of a reference word (index on top).
uint8_t* DecodeReference(VMExecContext& ctx, uint32_t word, const uint8_t* operand, uint8_t* sp,
                         Reference& r) {
  r.index = kNoIndex;
  r.create = false;
  // Without an operand the word itself holds the target and nothing is popped.
  if (!VM_HasOperand4(word)) {
    r.id = -1;
    r.target = VM_Immediate(word);
    return sp;
  }
  uint32_t ref;
  memcpy(&ref, operand, 4);
  r.id = int32_t(ref & VM_REF_ID_MASK);
  r.create = (ref & VM_REF_CREATE) != 0;
  // The index lies above the target, so it has to be taken first. The create bit forces an index
  // to be popped even when the word says there is none.
  if (!(ref & VM_REF_NO_INDEX) || r.create) sp = VM_TakeInt(ctx, sp, r.index);
  if (ref & VM_REF_TARGET_IMM) r.target = VM_Immediate(word);
  else sp = VM_TakeInt(ctx, sp, r.target);
  // The flag marks a target counted from 100000, so 5 becomes 100005. Adding in unsigned
  // arithmetic keeps a large stacked value from being a signed overflow.
  if (ref & VM_REF_INSTANCE) r.target = int32_t(uint32_t(r.target) + 100000u);
  return sp;
}

// The reference with the values targets -9 and -10 take (the target value; the container on
// top of its key).
uint8_t* TakeReference(VMExecContext& ctx, uint32_t word, const uint8_t* operand, uint8_t* sp,
                       Reference& r, VMValue& target, VMValue& key) {
  sp = DecodeReference(ctx, word, operand, sp, r);
  if (ctx.stopped) return sp;
  if (r.target == VM_TARGET_STACK) {
    sp = VM_TakeValue(ctx, sp, target);
  } else if (r.target == VM_TARGET_CONTAINER) {
    // The container is on top with its key beneath. If taking the container stops the interpreter,
    // the key is not touched.
    sp = VM_TakeValue(ctx, sp, target);
    if (!ctx.stopped) sp = VM_TakeValue(ctx, sp, key);
  }
  return sp;
}

// The id to name in messages: self's instance id for target -1.
int32_t ShownTarget(const VMExecContext& ctx, int32_t target) {
  if (target != VM_TARGET_SELF) return target;
  TdObjectBase* s = Obj(ctx.self);
  // Self may also be a struct, which has no instance id; the target code is shown then.
  return (s && s->objectKind == OBJECT_KIND_INSTANCE) ? ctx.self->id : target;
}

// The slot of an argument of the running function (depth 0) or of an outer function reached
// through the locals' outer links: scope -> slot 0 (arguments object) -> slot 1 (elements).
RValue* ArgumentScopeSlot(VMExecContext& ctx, int32_t id) {
  // The id packs two bytes, the slot in the low one and the depth in the next. 0x0203 means slot 3
  // of the scope two links further out.
  int32_t s = id & 0xff;
  int32_t k = (id >> 8) & 0xff;
  if (k == 0) {
    if (s < ctx.argc && ctx.args) return &ctx.args[s];
  } else {
    TdObjectBase* scope = ctx.locals;
    // Stops early when the chain is shorter than the depth asked for; scope is then null and the
    // error at the end applies.
    for (int32_t i = 0; i < k && scope; ++i) scope = scope->prototype;
    // Each link is checked for kind, null and slot count before it is followed, so a scope that
    // lacks an arguments object ends in the error below.
    if (scope && scope->slots && scope->slotCount > 0 && scope->slots[0].Kind() == VALUE_OBJECT &&
        scope->slots[0].pObj) {
      TdObjectBase* arguments = scope->slots[0].pObj;
      if (arguments->slots && arguments->slotCount > 1 &&
          arguments->slots[1].Kind() == VALUE_OBJECT && arguments->slots[1].pObj) {
        TdObjectBase* elements = arguments->slots[1].pObj;
        if (elements->slots && uint32_t(s) < elements->slotCount) return &elements->slots[s];
      }
    }
  }
  VM_FatalError(ctx, "Unable to find any instance for argument scope '%d / %d'", s, k);
  return nullptr;
}

// The local slot of an id (created when missing), or null without locals.
RValue* LocalSlot(VMExecContext& ctx, int32_t id) {
  TdObjectBase* l = ctx.locals;
  if (!l) return nullptr;
  // An id inside the slot array is returned directly; only others pay for the lookup that may add
  // a slot. Callers hold the pointer just for the access at hand.
  if (l->slots && uint32_t(id) < l->slotCount) return &l->slots[id];
  return l->GetOrAddSlot(id);
}

// A struct member read by name: an accessor runs its getter; anything else is copied.
void GetPropertyOwned(TdObjectBase* obj, const char* name, RValue* out) {
  RValue view;
  // The raw member is fetched first, because only its kind tells whether a getter has to run.
  Struct_GetProperty(obj, &view, name);
  bool accessor = view.Kind() == VALUE_ACCESSOR ||
                  (view.Kind() == VALUE_OBJECT && view.pObj && view.pObj->objectKind == OBJECT_KIND_ACCESSOR);
  // The old content of out is released before it is overwritten. A member that does not exist
  // leaves out unset, which the container read then turns into undefined.
  RValue::FreeIfOwning(*out);
  out->ConstructUnset();
  if (accessor) Struct_GetPropertyValue(obj, out, name);
  else if (view.Kind() != VALUE_UNSET) out->CopyConstruct(view);
}

int32_t KeyIndex(const RValue& key) {
  uint32_t k = key.Kind();
  // Reals and bools are truncated directly, so key 2.9 selects element 2. Other kinds go through
  // the general conversion.
  if (k == VALUE_REAL || k == VALUE_BOOL) return Real_TruncInt32(key.val);
  return RValue_ToInt32(&key);
}

// The object a -9 or -10 target value designates, or null after the report that applies.
TdObjectBase* ObjectOfTarget(VMExecContext& ctx, const RValue& v, const Reference& r,
                             bool container) {
  switch (v.Kind()) {
    case VALUE_OBJECT:
      // An object value with a null pointer leaves the switch and gets the general report at the
      // end.
      if (v.pObj) return v.pObj;
      break;
    case VALUE_UNDEFINED:
    case VALUE_UNSET: {
      // Only undefined is passed over silently under this setting; an unset value is reported
      // regardless.
      if (g_VMBadRefsIgnore && v.Kind() == VALUE_UNDEFINED) return nullptr;
      char text[256];
      snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.",
               v.Kind() == VALUE_UNSET ? "<unset>" : "undefined", NameOf(r.id), r.id, r.index);
      if (v.Kind() == VALUE_UNSET) Script_ThrowReferenceError(text);
      // The text goes through "%s" because it contains variable names, whose characters must not
      // be read as a format.
      Error_Report("%s", text);
      return nullptr;
    }
    case VALUE_REAL: case VALUE_INT32: case VALUE_INT64: case VALUE_BOOL: case VALUE_REF:
    case VALUE_STRING: {
      // A reference supplies its index; numbers and strings are converted to an id that is then
      // looked up relative to self and other.
      int32_t id = v.Kind() == VALUE_REF ? RValue_RefIndex(v) : RValue_ToInt32(&v);
      // Self and other (-1, -6, -2) come back as they are, and either may be a struct: it is
      // read as one. Only an instance has flags to say it is gone.
      TdObjectBase* found = Obj(Instance_FindForTarget(ctx.self, ctx.other, id));
      const CInstanceHeader* instance = Instance_Header(found);
      if (!found || (instance && (instance->instanceFlags & INSTANCE_GONE_MASK))) {
        if (container) Error_Report("Unable to get object for index %d\n", id);
        else Error_Report("Unable to find instance for object index %d", id);
        return nullptr;
      }
      return found;
    }
    default: break;
  }
  Error_Report("Unable to get object for index %d\n", RValue_ToInt32(&v));
  return nullptr;
}

// ---- reads -------------------------------------------------------------------------------------

bool ReadTarget(VMExecContext& ctx, const Reference& r, RValue* target, RValue* key, RValue* out) {
  const int32_t id = r.id, w = r.index;
  // False means the read failed, and DoPush picks the message from the global error state. A case
  // can also return true and leave out unset, which DoPush reports as a variable that was not set.
  switch (r.target) {
    case VM_TARGET_STATIC: {
      if (!ctx.code) return false;
      return Variable_GetOnObject(ctx.code->GetMethodPrototype(), id, w, out, false, false);
    }
    case VM_TARGET_ARGUMENTS: {
      int32_t rel = ArgumentRelativeId();
      if (rel < 0 || id <= rel) return false;
      // With argument_relative at 10, id 11 is the whole list and its index picks the argument,
      // while id 14 is argument 2 (14 - 10 - 2). In the first form the index is used up as the
      // argument number, so the read below gets none.
      int32_t n = id == rel + 1 ? w : id - rel - 2;
      int32_t index = id == rel + 1 ? kNoIndex : w;
      // Reading an argument that was not passed gives undefined and counts as a success. The
      // matching store fails instead.
      if (n < 0 || n >= ctx.argc || !ctx.args) {
        RValue::FreeIfOwning(*out);
        out->ConstructUndefined();
        return true;
      }
      return Variable_ReadIndexed(out, &ctx.args[n], nullptr, index, false, false);
    }
    // Nothing is read; out stays unset, so the push ends with the error for an unset variable.
    case VM_TARGET_UNSET: return true;
    case VM_TARGET_ARG_SCOPE: {
      RValue* slot = ArgumentScopeSlot(ctx, id);
      if (!slot) return false;
      return Variable_ReadIndexed(out, slot, ctx.locals, w, false, false);
    }
    case VM_TARGET_CONTAINER: {
      RValue& c = *target;
      // A plain array is indexed directly. Everything else has to resolve to an object, whose
      // class decides how the key is used.
      if (c.Kind() == VALUE_ARRAY)
        return Variable_ReadIndexed(out, &c, nullptr, KeyIndex(*key), false, false);
      TdObjectBase* obj = ObjectOfTarget(ctx, c, r, true);
      if (!obj) return true;
      const char* cls = Objects().className(obj);
      // Script arrays are objects too, but their elements are looked up with the key as a value.
      // Other objects take the key as a member name, so it is turned into a string first.
      if (cls && strcmp(cls, "Array") == 0) {
        RValue objValue;
        objValue.ConstructFromObject(obj);
        objValue.flags = 0;
        Array_GetByValue(&objValue, key, out);
      } else {
        VMValue name;
        if (RValue_ToJSString(&name, key) == 0 && name.Kind() == VALUE_STRING)
          GetPropertyOwned(obj, RValue::GetString(name) ? RValue::GetString(name) : "", out);
      }
      // A missing member reads as undefined. Left unset, it would make DoPush raise an error.
      if (out->Kind() == VALUE_UNSET) out->ConstructUndefined();
      return true;
    }
    case VM_TARGET_STACK: {
      TdObjectBase* obj = ObjectOfTarget(ctx, *target, r, false);
      // ObjectOfTarget has already made the report that applies, so the push goes on with
      // undefined.
      if (!obj) {
        RValue::FreeIfOwning(*out);
        out->ConstructUndefined();
        return true;
      }
      return Variable_GetOnObject(obj, id, w, out, false, false);
    }
    case VM_TARGET_LOCAL_OR_SELF:
      // Only ids above 99999 are tried in the locals, and only in a slot that exists and is set.
      // Otherwise the read falls through to self.
      if (id > 99999 && ctx.locals) {
        RValue* slot = VM_OwnSlot(ctx.locals, id);
        if (slot && slot->Kind() != VALUE_UNSET &&
            Variable_ReadIndexed(out, slot, ctx.locals, w, false, false))
          return true;
        // The failed read of the local may have left an index error, which must not be taken for
        // one raised by the read from self.
        ArrayIndexError_Clear();
      }
      if (!ctx.self) return false;
      return Variable_GetOnObject(Obj(ctx.self), id, w, out, false, false);
    case VM_TARGET_LOCAL: {
      RValue* slot = LocalSlot(ctx, id);
      if (!slot) return false;
      // Makes sure there is an array to index, replacing whatever else the slot held. The locals
      // are the root during the assignment because they own the slot.
      if (r.create && slot->Kind() != VALUE_ARRAY) {
        VMValue a;
        Objects().createArray(&a, 0);
        GCRootScope root(ctx.locals);
        RValue::Assign(*slot, a);
      }
      GCRootScope root(ctx.locals);
      return Variable_ReadIndexed(out, slot, ctx.locals, w, false, false);
    }
    case VM_TARGET_BUILTIN: {
      // The id decides where to look: a global name goes to the globals, an id below the argument
      // ids or above 9999 goes to self, and the rest index the table of built-in variables.
      // StoreTarget splits the ids the same way, so the two must change together.
      if (Variable_IsGlobalVar(id)) return GlobalVariable_Get(id, w, out, false, false);
      if (id < ArgumentRelativeId() || id > 9999) {
        if (!ctx.self) return false;
        return Variable_GetOnObject(Obj(ctx.self), id, w, out, false, false);
      }
      // The range is tested before the table is touched. An entry without a getter counts as a
      // failed read.
      if (id < 0 || id >= g_BuiltinVariableCount || !g_BuiltinVariables[id].getter) return false;
      return g_BuiltinVariables[id].getter(ctx.self, w, out);
    }
    case VM_TARGET_GLOBAL: return GlobalVariable_Get(id, w, out, false, false);
    case VM_TARGET_NOONE: g_NoInstanceError = true; return false;
    case VM_TARGET_OTHER:
      if (!ctx.other) {
        g_NoInstanceError = true;
        return false;
      }
      return Variable_GetOnObject(Obj(ctx.other), id, w, out, false, false);
    case VM_TARGET_SELF:
      if (!ctx.self) {
        g_NoInstanceError = true;
        return false;
      }
      return Variable_GetOnObject(Obj(ctx.self), id, w, out, false, false);
    default: return Variable_GetById(r.target, id, w, out, false, false);
  }
}

uint8_t* PushConstant(VMExecContext& ctx, uint32_t word, const uint8_t* operand, uint8_t* sp) {
  // Without this, a word that carries no operand would read the bytes that follow it as its
  // constant.
  if (!(word & VM_WORD_OPERAND)) operand = kZeroOperand;
  switch (VM_FirstType(word)) {
    case VM_TYPE_DOUBLE:
    // Both types are eight raw bytes, so a double's bit pattern is pushed unconverted. Floats do
    // the same below through the 4-byte push.
    case VM_TYPE_LONG: return VM_PushRaw8(ctx, sp, Int64At(operand));
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: return VM_PushInt(ctx, sp, Int32At(operand));
    case VM_TYPE_STRING: return VM_PushString(ctx, sp, VM_DataFileString(Int32At(operand)));
    case VM_TYPE_DEBUG_STRING: return VM_PushString(ctx, sp, VM_DebugString(Int32At(operand)));
    // The constant sits in the instruction word itself, so no operand is read.
    case VM_TYPE_ERROR: return VM_PushInt(ctx, sp, VM_Immediate(word));
    default: return sp;
  }
}

// Puts one null entry on the collector's root stack and removes it on scope exit, so each return
// path of DoPush leaves the root count balanced.
struct RootMarker {
  RootMarker() { GC_PushRoot(nullptr); }
  ~RootMarker() { GC_PopRoots(1); }
};

// ---- stores ------------------------------------------------------------------------------------

// Takes the value of a pop by its type; false when the type cannot be stored (reported).
uint8_t* TakeStoreValue(VMExecContext& ctx, uint8_t* sp, uint32_t type, bool valueOnTop,
                        VMValue& value, bool& removal) {
  // Reset first, so the flag is true only after the delete case below.
  removal = false;
  switch (type) {
    case VM_TYPE_DOUBLE: {
      int64_t bits;
      sp = VM_TakeRaw8(ctx, sp, bits);
      double d;
      // The entry was taken as raw bits; copying the bytes recovers the double without a numeric
      // conversion.
      memcpy(&d, &bits, 8);
      value.ConstructFromDouble(d);
      value.flags = 0;
      return sp;
    }
    case VM_TYPE_INT: {
      int32_t v;
      sp = VM_TakeInt(ctx, sp, v);
      // Ints are stored as reals, so 5 is kept as 5.0.
      value.ConstructFromDouble(double(v));
      value.flags = 0;
      return sp;
    }
    case VM_TYPE_LONG: {
      int64_t v;
      sp = VM_TakeRaw8(ctx, sp, v);
      // An int64 becomes a real when the value is on top and stays an integer otherwise. As a real
      // it is exact only up to 2^53: 9007199254740993 is stored as 9007199254740992.
      if (valueOnTop) value.ConstructFromDouble(double(v));
      else value.ConstructFromInt64(v);
      value.flags = 0;
      return sp;
    }
    case VM_TYPE_BOOL: {
      int32_t v;
      sp = VM_TakeInt(ctx, sp, v);
      value.ConstructFromBool(v != 0);
      value.flags = 0;
      return sp;
    }
    case VM_TYPE_VAR: return VM_TakeValue(ctx, sp, value);
    case VM_TYPE_STRING: {
      SharedString* s;
      sp = VM_TakeString(ctx, sp, s);
      // The reference taken from the stack passes to value, so no count is added.
      value.pString = s;
      value.flags = 0;
      value.kind = VALUE_STRING;
      return sp;
    }
    case VM_TYPE_UNDEFINED:
      // This form has no entry on the stack, so sp does not move. It is allowed only when the
      // value belongs under the reference.
      if (!valueOnTop) return sp;
      break;
    case VM_TYPE_DELETE:
      // A deletion has no value either; the flag tells StoreTarget to push a result.
      if (!valueOnTop) {
        removal = true;
        return sp;
      }
      break;
    default: break;
  }
  // Reached by types that cannot be stored, and by undefined or delete in the form with the value
  // on top.
  VM_FatalError(ctx, "Pop :: Execution Engine");
  return sp;
}

uint8_t* PushBool(VMExecContext& ctx, uint8_t* sp, bool b) {
  RValue v;
  v.ConstructFromBool(b);
  v.flags = 0;
  return VM_PushValue(ctx, sp, v);
}

void StoreFailed(VMExecContext& ctx, const Reference& r) {
  // A pending index error names the exact cause, so it goes before the general message. It is
  // copied first because clearing the global would lose the numbers the message shows.
  if (g_ArrayIndexError.pending) {
    ArrayIndexError e = g_ArrayIndexError;
    ArrayIndexError_Clear();
    VM_FatalError(ctx, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)",
                  e.index, e.length, ShownTarget(ctx, r.target), NameOf(r.id), r.id, r.index);
    return;
  }
  const char* last = Error_LastErrorText();
  if (!last) VM_FatalError(ctx, "Pop :: Execution Error - Variable set failed %s - read only variable?", NameOf(r.id));
  else VM_FatalError(ctx, "Pop :: Execution Error - Variable set failed %s. %s", NameOf(r.id), last);
}

// Stores value by the reference; pushes the result of a removal. Returns the stack pointer.
uint8_t* StoreTarget(VMExecContext& ctx, uint8_t* sp, const Reference& r, VMValue& value,
                     bool removal, VMValue& target, VMValue& key) {
  const int32_t id = r.id, w = r.index;
  // Cleared by a case that failed without saying why, so that StoreFailed reports it at the end.
  // Cases that have already reported leave it true to avoid a second message.
  bool ok = true;
  switch (r.target) {
    case VM_TARGET_STATIC: {
      if (!ctx.code) {
        ok = false;
        break;
      }
      TdObjectBase* st = ctx.code->GetMethodPrototype();
      GCRootScope root(st);
      // A member the struct already owns is written in its slot; only an absent one goes through
      // SetVariable.
      if (RValue* slot = st->FindOwnMember(id)) Variable_WriteIndexed(slot, &value, st, w);
      else ok = st->SetVariable(id, w, &value);
      break;
    }
    case VM_TARGET_ARGUMENTS: {
      int32_t rel = ArgumentRelativeId();
      if (rel < 0 || id <= rel) {
        ok = false;
        break;
      }
      int32_t n = id == rel + 1 ? w : id - rel - 2;
      int32_t index = id == rel + 1 ? kNoIndex : w;
      // An argument that was not passed cannot be written, since there is no slot behind it.
      if (n < 0 || n >= ctx.argc || !ctx.args) {
        ok = false;
        break;
      }
      Variable_WriteIndexed(&ctx.args[n], &value, nullptr, index);
      break;
    }
    case VM_TARGET_ARG_SCOPE: {
      RValue* slot = ArgumentScopeSlot(ctx, id);
      // ArgumentScopeSlot has raised its own error, so this returns without going through
      // StoreFailed.
      if (!slot) return sp;
      if (removal) return PushBool(ctx, sp, false);
      GCRootScope root(ctx.locals);
      RValue::Assign(*slot, value);
      break;
    }
    case VM_TARGET_CONTAINER: {
      // Checked before the kinds are sorted out, so deleting from or by an unset variable is
      // always named as such.
      if (removal && (target.Kind() == VALUE_UNSET || key.Kind() == VALUE_UNSET))
        Script_ThrowReferenceError("Cannot find variable to delete");
      if (target.Kind() == VALUE_ARRAY) {
        if (removal) return PushBool(ctx, sp, false);
        // The array's owner is the root during the write; an empty array reference has none.
        GCRootScope root(target.pArray ? reinterpret_cast<TdObjectBase*>(target.pArray->owner) : nullptr);
        Variable_WriteIndexed(&target, &value, nullptr, KeyIndex(key));
        break;
      }
      // Stores take only arrays and objects as containers; a number is not looked up as an
      // instance id the way a read does it. The value is dropped after a report, and the
      // interpreter carries on.
      if (target.Kind() != VALUE_OBJECT || !target.pObj) {
        if (!g_VMBadRefsIgnore)
          Error_Report("Variable %s[%s](%d, %d) cannot be resolved.", RValue_KindName(&target),
                       RValue_KindName(&key), id, w);
        if (removal) return PushBool(ctx, sp, false);
        break;
      }
      TdObjectBase* obj = target.pObj;
      VMValue name;
      if (RValue_ToJSString(&name, &key) != 0 || name.Kind() != VALUE_STRING) {
        Error_Report("could not convert array-style access key to a string");
        if (removal) return PushBool(ctx, sp, false);
        break;
      }
      const char* text = RValue::GetString(name) ? RValue::GetString(name) : "";
      if (removal) {
        VMValue result;
        // The object's own hook carries out the deletion and fills in the result, which is pushed
        // as it is. A null hook is skipped.
        if (auto hook = reinterpret_cast<TDeletePropertyHook>(obj->deletePropertyHook))
          hook(obj, &result, text, false);
        return VM_PushValue(ctx, sp, result.Release());
      }
      // The existing member is looked at first, because assigning to an accessor must run its
      // setter instead of replacing the accessor itself.
      RValue existing;
      Struct_GetOwn(obj, &existing, text);
      if (existing.Kind() == VALUE_OBJECT && existing.pObj &&
          existing.pObj->objectKind == OBJECT_KIND_ACCESSOR) {
        Accessor_Set(reinterpret_cast<CInstance*>(obj), &value, &existing);
      } else {
        Objects().setMember(obj, text, &value, MEMBER_ATTR_ALL);
      }
      break;
    }
    case VM_TARGET_STACK: {
      // Members reached through this target are not deleted: the answer is false, after the error
      // for an unset target.
      if (removal) {
        if (target.Kind() == VALUE_UNSET) Script_ThrowReferenceError("Cannot find variable to delete");
        return PushBool(ctx, sp, false);
      }
      uint32_t k = target.Kind();
      // Numeric kinds name an instance or object by id, and a reference supplies its index. An
      // object is written directly.
      if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL || k == VALUE_REF) {
        int32_t t = k == VALUE_REF ? RValue_RefIndex(target) : RValue_ToInt32(&target);
        ok = Variable_SetById(t, id, w, &value);
      } else if (k == VALUE_OBJECT && target.pObj) {
        ok = target.pObj->SetVariable(id, w, &value);
      } else if (!g_VMBadRefsIgnore) {
        Error_Report("Variable %s.%s(%d, %d) cannot be resolved.", RValue_KindName(&target), NameOf(id), id, w);
      }
      break;
    }
    case VM_TARGET_LOCAL_OR_SELF:
      if (Variable_IsGlobalVar(id)) GlobalVariable_Set(id, w, &value);
      else if (ctx.self) ok = Obj(ctx.self)->SetVariable(id, w, &value);
      else ok = false;
      break;
    case VM_TARGET_LOCAL: {
      RValue* slot = nullptr;
      if (ctx.locals && (ctx.locals->slots || ctx.locals->Members() || ctx.locals->slotCount))
        slot = LocalSlot(ctx, id);
      // A local is never removed. The answer is true only when its slot already holds undefined.
      if (removal) return PushBool(ctx, sp, slot && slot->Kind() == VALUE_UNDEFINED);
      if (!slot) break;
      GCRootScope root(ctx.locals);
      Variable_WriteIndexed(slot, &value, ctx.locals, w);
      break;
    }
    case VM_TARGET_BUILTIN: {
      if (Variable_IsGlobalVar(id)) {
        GlobalVariable_Set(id, w, &value);
      } else if (id < ArgumentRelativeId() || id > 9999) {
        ok = ctx.self && Obj(ctx.self)->SetVariable(id, w, &value);
      } else if (id < 0 || id >= g_BuiltinVariableCount) {
        ok = false;
      } else if (!g_BuiltinVariables[id].writable) {
        // A read-only variable is reported here while ok stays true, so StoreFailed adds no fatal
        // error.
        Error_Report("unable to set built in variable %s\n", g_BuiltinVariables[id].name);
      } else {
        ok = g_BuiltinVariables[id].setter(ctx.self, w, &value);
      }
      break;
    }
    case VM_TARGET_GLOBAL: GlobalVariable_Set(id, w, &value); break;
    case VM_TARGET_OTHER:
      ok = ctx.other && Obj(ctx.other)->SetVariable(id, w, &value);
      break;
    case VM_TARGET_SELF:
      ok = ctx.self && Obj(ctx.self)->SetVariable(id, w, &value);
      break;
    default:
      // Negative codes without a case of their own name nothing that can be written, so they stop
      // here with their own message.
      if (r.target >= 0) {
        ok = Variable_SetById(r.target, id, w, &value);
      } else {
        VM_FatalError(ctx, "Pop :: Execution Error - Variable references invalid object (%d).%s",
                      r.target, NameOf(id));
        return sp;
      }
      break;
  }
  // Tested before ok, so a removal that did not work answers false instead of raising an error.
  if (removal) return PushBool(ctx, sp, false);
  if (!ok) StoreFailed(ctx, r);
  return sp;
}

// pop.e: the top entry goes e bytes deeper, then the stack pointer moves.
uint8_t* MoveEntry(VMExecContext& ctx, uint32_t word, uint8_t* sp) {
  uint32_t type = VM_SecondType(word);
  // The size of the entry to move; types above 6 move no entry and only the stack pointer
  // adjustment remains.
  int32_t d = type <= 6 ? VM_EntrySize(type) : 0;
  // Both distances are signed bytes counting 4-byte cells. A low byte of 0x02 means 8 bytes
  // deeper, and a second byte of 0xFE moves the stack pointer by -8.
  int32_t e = 4 * int32_t(int8_t(word & 0xff));
  int32_t move = 4 * int32_t(int8_t((word >> 8) & 0xff));
  uint8_t* floor = VM_FrameFloor(ctx);
  // True where an entry starts. The frame's floor counts as such and is compared first, so no tag
  // is read there.
  auto boundary = [&](uint8_t* p) { return p == floor || *TagOf(ctx, p) != VM_TAG_CONT; };
  // The distances are checked before the boundaries, so the tags looked at lie within the frame.
  // The boundary tests keep the move from splitting a wider entry.
  if (e < 0 || sp + d + e > floor || (d > 0 && !VM_HasEntry(ctx, sp, type)) ||
      !boundary(sp + d) || !boundary(sp + d + e)) {
    VM_FatalError(ctx, "Pop :: Execution Error - move of %d bytes past %d bytes", d, e);
    return sp;
  }
  if (d > 0 && e > 0) {
    // Rotating swaps the entry with the bytes beneath it. With d = 8 and e = 4 the cells A A B
    // become B A A. The tags, one per cell, must make the same move or they would describe the
    // wrong entries.
    std::rotate(sp, sp + d, sp + d + e);
    uint8_t* tags = TagOf(ctx, sp);
    std::rotate(tags, tags + d / 4, tags + (d + e) / 4);
  }
  uint8_t* to = sp + move;
  if (move > 0) {
    if (to > floor || !boundary(to)) {
      VM_FatalError(ctx, "Pop :: Execution Error - stack moved past the frame");
      return sp;
    }
    // The skipped entries may hold references, so they are released and not merely passed over.
    VM_ReleaseRange(ctx, sp, to);
  } else if (move < 0) {
    // The cells the stack pointer comes down over come back empty, never with the tags an
    // older entry left there.
    sp = VM_EnsureRoom(sp, ctx, -move);
    if (ctx.stopped) return sp;
    // VM_EnsureRoom returned the stack pointer to go on with, so the destination is computed again
    // from it.
    to = sp + move;
    VM_ClearCells(ctx, to, sp);
  }
  return to;
}

}  // namespace

// ---- handlers ---------------------------------------------------------------------------------------

VM_HANDLER(DoPush) {
  // Only variables need a reference; constants take the short way and leave the global error state
  // alone.
  if (VM_FirstType(word) != VM_TYPE_VAR) return PushConstant(ctx, word, operand, sp);
  // Declared first, so it is destroyed last, after the values below have let go of theirs.
  RootMarker marker;
  Reference r;
  VMValue target, key;
  sp = TakeReference(ctx, word, operand, sp, r, target, key);
  if (ctx.stopped) return sp;
  VMValue out;
  out.ConstructUnset();
  out.flags = 0;
  // Both error states are global. Clearing them here makes sure that what is found after the read
  // was caused by this read.
  g_NoInstanceError = false;
  ArrayIndexError_Clear();
  bool ok = ReadTarget(ctx, r, &target, &key, &out);
  if (ctx.stopped) return sp;
  if (out.Kind() == VALUE_UNSET) {
    const char* targetName = Code_GetTargetName(ctx.self, ctx.other, r.target);
    VM_FatalError(ctx, "Variable %s.%s(%d, %d) not set before reading it.", targetName,
                  NameOf(r.id), r.id, r.index);
    return sp;
  }
  if (!ok) {
    // The index error is tested first because it is the most precise; the copy is needed since the
    // message is built after clearing.
    if (g_ArrayIndexError.pending) {
      ArrayIndexError e = g_ArrayIndexError;
      ArrayIndexError_Clear();
      VM_FatalError(ctx, "Push :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)",
                    e.index, e.length, ShownTarget(ctx, r.target), NameOf(r.id), r.id, r.index);
    } else if (g_NoInstanceError) {
      VM_FatalError(ctx, "Unable to find any instance for object index '%d' name '%s'", r.target,
                    Object_GetName(r.target));
    } else {
      VM_FatalError(ctx, "Push :: Execution Error - Variable Get %d.%s(%d, %d)",
                    ShownTarget(ctx, r.target), NameOf(r.id), r.id, r.index);
    }
    return sp;
  }
  // Release hands the value over to the stack, so out no longer frees it on return.
  return VM_PushValue(ctx, sp, out.Release());
}

namespace {
// push.l and push.g: the own slot of an object (looked up, not created) copied into a new entry;
// a slot that is missing or unset stops with the message (formatted with the name and the id).
uint8_t* PushOwnSlot(VMExecContext& ctx, uint32_t word, const uint8_t* operand, uint8_t* sp,
                     TdObjectBase* holder, const char* unsetFormat) {
  // Only the id bits count: no index or target is taken from the stack, whatever the flags say. An
  // instruction without an operand gets -1, skips the lookup and ends in the unset message.
  int32_t id = VM_HasOperand4(word) ? int32_t(uint32_t(Int32At(operand)) & VM_REF_ID_MASK) : -1;
  VMValue out;
  out.ConstructUnset();
  RValue* slot = holder && id >= 0 ? VM_OwnSlot(holder, id) : nullptr;
  if (slot && slot->Kind() != VALUE_UNSET) Variable_ReadIndexed(&out, slot, holder, kNoIndex, false, false);
  if (out.Kind() == VALUE_UNSET) {
    VM_FatalError(ctx, unsetFormat, NameOf(id), id);
    return sp;
  }
  return VM_PushValue(ctx, sp, out.Release());
}
}  // namespace

VM_HANDLER(DoPushLocal) {
  return PushOwnSlot(ctx, word, operand, sp, ctx.locals, "local variable %s(%d) not set before reading it.");
}

VM_HANDLER(DoPushGlobal) {
  return PushOwnSlot(ctx, word, operand, sp, GC_GlobalObject(),
                     "global variable name '%s' index (%d) not set before reading it.");
}

VM_HANDLER(DoPushBuiltin) {
  int32_t i = VM_HasOperand4(word) ? int32_t(uint32_t(Int32At(operand)) & VM_REF_ID_MASK) : -1;
  if (i < 0 || i >= g_BuiltinVariableCount || !g_BuiltinVariables[i].getter) {
    VM_FatalError(ctx, "DoPushBuiltin :: variable index is out of range %d max is %d", i,
                  g_BuiltinVariableCount);
    return sp;
  }
  CInstance* self = nullptr;
  // Entries below this count belong to instances. The others get a null self, even while an
  // instance is running.
  if (i < g_InstanceBuiltinCount) {
    // An instance variable needs an instance: the running self.
    TdObjectBase* s = Obj(ctx.self);
    // A struct can be self as well, and the getters of instance variables must not be handed one.
    if (!s || s->objectKind != OBJECT_KIND_INSTANCE) {
      VM_FatalError(ctx, "DoPushBuiltin :: instance variable %s read without an instance",
                    g_BuiltinVariables[i].name);
      return sp;
    }
    self = ctx.self;
  }
  VMValue out;
  // Starts as 0.0, so a getter that writes nothing still leaves a value to push.
  out.ConstructFromDouble(0.0);
  out.flags = 0;
  g_BuiltinVariables[i].getter(self, kNoIndex, &out);
  return VM_PushValue(ctx, sp, out.Release());
}

VM_HANDLER(DoPushI) { return VM_PushInt(ctx, sp, VM_Immediate(word)); }

VM_HANDLER(DoPop) {
  const uint32_t first = VM_FirstType(word);
  if (first == VM_TYPE_ERROR) return MoveEntry(ctx, word, sp);
  if (first != VM_TYPE_INT && first != VM_TYPE_VAR) {
    VM_FatalError(ctx, "Pop :: Execution Error - Instruction malformed");
    return sp;
  }
  // An int first type means the value lies above the stacked index and target, a var means it lies
  // below them. The two conditional takes around TakeReference follow that order, and each depends
  // on the sp the previous one returned.
  const bool valueOnTop = first == VM_TYPE_INT;
  VMValue value, target, key;
  bool removal = false;
  Reference r;
  if (valueOnTop) sp = TakeStoreValue(ctx, sp, VM_SecondType(word), true, value, removal);
  if (ctx.stopped) return sp;
  sp = TakeReference(ctx, word, operand, sp, r, target, key);
  if (ctx.stopped) return sp;
  if (!valueOnTop) sp = TakeStoreValue(ctx, sp, VM_SecondType(word), false, value, removal);
  if (ctx.stopped) return sp;
  if (valueOnTop && r.create) value.flags &= ~2u;
  // Drops an index error from earlier instructions, so StoreFailed reports only what this store
  // caused.
  ArrayIndexError_Clear();
  return StoreTarget(ctx, sp, r, value, removal, target, key);
}

VM_HANDLER(DoPopNull) {
  // The extended opcode shares this handler and is passed on before the type bits are read.
  if (VM_Opcode(word) == VM_OP_EXTENDED) return DoBreak(word, sp, operand, ctx, true);
  switch (VM_FirstType(word)) {
    case VM_TYPE_VAR: {
      VMValue v;
      sp = VM_TakeValue(ctx, sp, v);
      // Even a discarded variable must have been set.
      if (!ctx.stopped && v.Kind() == VALUE_UNSET)
        Script_ThrowReferenceError("DoPopNull : Could not find variable");
      return sp;
    }
    case VM_TYPE_STRING:
    case VM_TYPE_DEBUG_STRING: {  // both are 8-byte string entries
      VMString s;
      return VM_TakeString(ctx, sp, s.s);
    }
    case VM_TYPE_DOUBLE:
    case VM_TYPE_LONG: {
      int64_t bits;
      return VM_TakeRaw8(ctx, sp, bits);
    }
    // The value is thrown away, so only the entry's width matters and a float can be taken as an
    // int.
    case VM_TYPE_FLOAT:
    case VM_TYPE_INT:
    case VM_TYPE_BOOL: {
      int32_t v;
      return VM_TakeInt(ctx, sp, v);
    }
    default: return sp;
  }
}

VM_HANDLER(DoPopLocalFast) {
  uint32_t ref;
  memcpy(&ref, operand, 4);
  int32_t index = kNoIndex;
  if (!(ref & VM_REF_NO_INDEX)) sp = VM_TakeInt(ctx, sp, index);
  // A stacked target is popped and ignored, since this form writes to the locals whatever it says.
  // Like in DecodeReference, the index comes off first.
  if (!(ref & VM_REF_TARGET_IMM)) {
    int32_t ignored;
    sp = VM_TakeInt(ctx, sp, ignored);
  }
  if (ctx.stopped) return sp;
  VMValue value;
  sp = VM_TakeValue(ctx, sp, value);
  // The value is taken before this test, so the stack ends up the same whether or not there are
  // locals to write to.
  if (ctx.stopped || !ctx.locals) return sp;
  GCRootScope root(ctx.locals);
  ArrayIndexError_Clear();
  // LocalSlot adds the slot when the local is new, so a first assignment takes this path too.
  Variable_WriteIndexed(LocalSlot(ctx, int32_t(ref & VM_REF_ID_MASK)), &value, ctx.locals, index);
  return sp;
}
