// The live wallpaper's builtins (wallpaper_set_config, wallpaper_set_subscriptions) with the
// configuration definition they read, and its two builtin variables.
//
// A definition is an array of elements: {"type": "section", "name": n, "children": [...]} makes
// the member n a struct of the children; {"name": n, "value": v} makes the member n the setting's
// initial value (a real, a bool as 0 or 1, a text, an int32 or an int64). Other members, and
// elements that are neither, are ignored; a section without a name is skipped with its children.
#include <cstring>
#include <iterator>
#include <string>
#include <utility>

#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/extensions/wallpaper/wallpaper.h"
#include "runtime/extensions/wallpaper/wallpaper_state.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"

namespace {
using Args = RValue*;

bool IsText(const RValue* v, const char* text = nullptr) {
  return v && v->Kind() == VALUE_STRING && (!text || strcmp(RValue::GetString(*v), text) == 0);
}

// Fills the struct from the definition's elements; false after the runtime error.
bool ParseDefinition(TdObjectBase* target, const RValue& array) {
  const ArrayRecord* elements = array.pArray;
  for (int32_t i = 0; elements && i < elements->length; ++i) {
    const RValue& element = elements->items[i];
    if (element.Kind() != VALUE_OBJECT) {
      Error_Report("Error in LiveWallpaper config definition. Array members should be objects.");
      return false;
    }
    const RValue* type = Wallpaper_Member(element, "type");
    const RValue* nameValue = Wallpaper_Member(element, "name");
    const char* name = IsText(nameValue) ? RValue::GetString(*nameValue) : nullptr;
    const RValue* value = Wallpaper_Member(element, "value");
    const RValue* children = Wallpaper_Member(element, "children");
    if (IsText(type, "section") && children) {
      if (children->Kind() != VALUE_ARRAY) {
        Error_Report("Error in LiveWallpaper config definition. Expected array in children property in section.");
        return false;
      }
      TdObjectBase* section = Wallpaper_NewStruct();
      if (!section) {
        Error_Report("Error in LiveWallpaper config definition. No memory for a section.");
        return false;
      }
      GCRootScope root(section);
      if (!ParseDefinition(section, *children)) return false;
      if (name) target->SetMemberObject(name, section, 0);
      continue;
    }
    if (!name || !value) continue;
    switch (value->Kind()) {
      case VALUE_REAL: target->SetMemberReal(name, value->val, 0); break;
      case VALUE_BOOL: target->SetMemberReal(name, value->val > 0.5 ? 1 : 0, 0); break;
      case VALUE_STRING: target->SetMemberString(name, RValue::GetString(*value), 0); break;
      case VALUE_INT32: target->SetMemberInt(name, value->v32, 0); break;
      case VALUE_INT64: target->SetMemberInt64(name, value->v64, 0); break;
      default:
        Error_Report("Error in LiveWallpaper config definition. Unsupported value of property '%s' of kind '%i'.", name,
                     int(value->Kind()));
        return false;
    }
  }
  return true;
}

// A value holding an object (no reference is counted for objects).
struct ObjectRef {
  RValue v;
  explicit ObjectRef(TdObjectBase* o) { Wallpaper_ObjectValue(o, &v); }
};

// Desktop mouse input: from now on frames are paced by the wallpaper's frame timer.
void HookMouse() {
  WallpaperState& s = Wallpaper_State();
  if (s.timerDriven) return;  // one hook
  OutputConsole().Output("#######!!!!!####### Hooking Mouse Input\n");
  s.timerDriven = true;
}

// (definition array)
void F_WallpaperSetConfig(RValue& result, CInstance*, CInstance*, int, Args args) {
  (void)result;  // left as it was
  if (args[0].Kind() != VALUE_ARRAY) {
    Error_Report("Error in LiveWallpaper config definition. Expected array.");
    return;
  }
  TdObjectBase* config = Wallpaper_NewStruct();
  if (!config) {
    Error_Report("Error in LiveWallpaper config definition. No memory for it.");
    return;
  }
  GCRootScope root(config);
  if (!ParseDefinition(config, args[0])) {
    Error_Report("Error parsing LiveWallpaper initial config.");
    return;
  }
  WallpaperState& s = Wallpaper_State();
  TdObjectBase* definition = Wallpaper_NewTypedStruct("config_definition", args[0]);
  GCRootScope rootDefinition(definition);
  const ObjectRef configValue(config);
  // Both texts before anything changes: without memory for them the state stays as it was.
  std::string definitionText, initialConfigText;
  if (!Wallpaper_Stringify(ObjectRef(definition).v, &definitionText) ||
      !Wallpaper_Stringify(configValue.v, &initialConfigText))
    return;
  s.definitionText = std::move(definitionText);
  Wallpaper_SetHolder(&WallpaperState::configHolder, Wallpaper_NewTypedStruct("config", configValue.v));
  s.initialConfigText = std::move(initialConfigText);
  Perform_Event_All(EVENT_OTHER, kWallpaperConfigEvent);
  Wallpaper_SendDefinition();
  Wallpaper_SendConfig();
}

// (names array)
void F_WallpaperSetSubscriptions(RValue& result, CInstance*, CInstance*, int, Args args) {
  (void)result;
  if (args[0].Kind() != VALUE_ARRAY) {
    Error_Report("Error in LiveWallpaper subscriptions definition. Expected array.");
    return;
  }
  const ArrayRecord* names = args[0].pArray;
  const int32_t n = names ? names->length : 0;
  RValue copy;
  copy.ConstructUndefined();
  Objects().createArray(&copy, n);
  if (copy.Kind() != VALUE_ARRAY || !copy.pArray) return;  // no memory for the copy
  struct Release {
    RValue* v;
    ~Release() { RValue::FreeIfOwningNoThrow(*v); }
  } release{&copy};
  for (int32_t i = 0; i < n; ++i) {
    const RValue& name = names->items[i];
    if (name.Kind() != VALUE_STRING) {
      Error_Report("Error in LiveWallpaper subscriptions definition. Array members should be strings.");
      return;
    }
    if (IsText(&name, "desktop_mouse")) {
      OutputConsole().Output("LiveWallpaper: mouse input enabled\n");
      HookMouse();
    }
    RValue::SetString(copy.pArray->items[i], RValue::GetString(name));
  }
  TdObjectBase* inner = Wallpaper_NewStruct();
  if (!inner) return;  // no memory for the message: the subscriptions stay as they were
  GCRootScope rootInner(inner);
  inner->SetMemberString("subscriber", "win_runner", 0);
  inner->SetMemberValue("subscriptions", copy, 0);
  TdObjectBase* outer = Wallpaper_NewTypedStruct("subscriptions", ObjectRef(inner).v);
  if (!outer) return;
  GCRootScope rootOuter(outer);
  WallpaperState& s = Wallpaper_State();
  std::string subscriptionsText;
  if (!Wallpaper_Stringify(ObjectRef(outer).v, &subscriptionsText)) return;  // no memory: nothing changes
  s.subscriptionsText = std::move(subscriptionsText);
  TdObjectBase* data = Wallpaper_NewStruct();
  if (!data) return;
  GCRootScope rootData(data);
  Wallpaper_SetHolder(&WallpaperState::subscriptionHolder, Wallpaper_NewTypedStruct("subscription_data", ObjectRef(data).v));
  Wallpaper_SendSubscriptions();
}

const BuiltinFunctionEntry kWallpaper[] = {
    {"wallpaper_set_config", F_WallpaperSetConfig, 1},
    {"wallpaper_set_subscriptions", F_WallpaperSetSubscriptions, 1},
};

bool HolderValue(TdObjectBase* WallpaperState::*holder, RValue* out) {
  const RValue* v = Wallpaper_HolderValue(holder);
  if (!v) return false;
  RValue::Assign(*out, *v);
  return true;
}
bool GV_WallpaperConfig(CInstance*, int32_t, RValue* out) { return HolderValue(&WallpaperState::configHolder, out); }
bool GV_WallpaperSubscriptionData(CInstance*, int32_t, RValue* out) {
  return HolderValue(&WallpaperState::subscriptionHolder, out);
}

const BuiltinVariableDef kWallpaperVariables[] = {
    {"wallpaper_config", GV_WallpaperConfig, nullptr},
    {"wallpaper_subscription_data", GV_WallpaperSubscriptionData, nullptr},
};

}  // namespace

void Wallpaper_RegisterBuiltins() { BuiltinFunction_RegisterTable(kWallpaper); }
BuiltinVariableTable Wallpaper_BuiltinVariables() { return BuiltinVariable_Table(kWallpaperVariables); }
