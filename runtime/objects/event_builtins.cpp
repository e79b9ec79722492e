#include "runtime/objects/event_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/convert.h"
#include "runtime/objects/instance.h"

namespace {

// The calling instance, or null after "<builtin>() must be called in an instance context".
CInstance* CallingInstance(CInstance* self) {
  Arg_RequireInstanceContext(self);
  auto* o = reinterpret_cast<TdObjectBase*>(self);
  return o && o->objectKind == OBJECT_KIND_INSTANCE ? self : nullptr;
}

// (index): the alarm's counter; -1 for an index outside 0-11.
void F_AlarmGet(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
  Builtin_ResultReal(result, -1);
  int32_t index = TdGI32(args, 0);
  if (CInstance* in = CallingInstance(self)) Builtin_ResultReal(result, in->GetAlarm(index));
}

// (index, value): an index outside 0-11 sets nothing.
void F_AlarmSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
  int32_t index = TdGI32(args, 0);
  int32_t value = TdGI32(args, 1);
  if (CInstance* in = CallingInstance(self)) in->SetAlarm(index, value);
}

const BuiltinFunctionEntry kEventBuiltins[] = {
    {"alarm_set", F_AlarmSet, 2},
    {"alarm_get", F_AlarmGet, 1},
};

}  // namespace

BuiltinTable Event_Builtins() { return BuiltinTable_Of(kEventBuiltins); }
void Event_RegisterBuiltins() { BuiltinFunction_RegisterTable(Event_Builtins()); }
