// The fx builtins: making effect instances, reading and setting their parameters, and putting
// effects on room layers. Registered only with the newer behaviour.
#include "runtime/code/arguments.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/data/general_info.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"

namespace {

// Carries script calls over to the effect system: making fx values, reading and changing their
// parameters, and putting them on room layers. Each function writes a default answer into result,
// checks its argument count, and resolves an fx or layer argument through EffectArg or LayerArg
// before doing any work. A wrong count or fx value is reported and leaves the default standing; a
// layer that is not found is passed over silently. The functions that change something answer -1
// even when they succeed. Setting or clearing a layer's effect also updates the room's list of
// effect layers, which the frame step and room hooks walk.
#define FX_FN(name) void name(RValue& result, CInstance*, CInstance*, int argc, RValue* args)

bool CountIs(int argc, int n, const char* message) {
  if (argc == n) return true;
  // Passed through "%s" so that a percent sign in the message is printed and not read as a format.
  Error_Report("%s", message);
  return false;
}

// The effect argument, or null after reporting `message`.
EffectInstance* EffectArg(RValue* args, int i, const char* message) {
  EffectInstance* fx = EffectInstance_From(args[i]);
  if (!fx) Error_Report("%s", message);
  return fx;
}

// A layer of the room the layer builtins act on: a string names it (letter case ignored),
// anything else is its id.
CLayer* LayerArg(RValue* args, int i) {
  CRoom* room = Layer_GetTargetRoom();
  if (!room) return nullptr;
  if (args[i].Kind() == VALUE_STRING) return Layer_FindByName(room, TdGS(args, i));
  return Layer_FindById(room, TdGI32(args, i));
}

FX_FN(F_FxCreate) {
  result.SetReal(-1);
  if (!CountIs(argc, 1, "fx_create() - wrong number of arguments")) return;
  // Null (unknown kind, missing script or shader) leaves the -1 in place.
  if (EffectInstance* fx = EffectsManager::CreateEffect(TdGS(args, 0))) {
    RValue v;
    v.ConstructFromObject(fx);
    v.flags = 0;
    RValue::Assign(result, v);
  }
}

FX_FN(F_FxGetName) {
  result.SetReal(-1);
  if (!CountIs(argc, 1, "fx_get_name() - wrong number of arguments")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_get_name() - parameter should be an FX object");
  if (fx && fx->info && fx->info->name) RValue::SetString(result, fx->info->name);
}

FX_FN(F_FxGetParameterNames) {
  result.SetReal(-1);
  if (!CountIs(argc, 1, "fx_get_parameter_names() - wrong number of arguments")) return;
  if (EffectInstance* fx = EffectArg(args, 0, "fx_get_parameter_names() - parameter should be an FX object"))
    fx->GetParameterNames(result);
}

FX_FN(F_FxGetParameter) {
  result.SetReal(-1);
  if (!CountIs(argc, 2, "fx_get_parameter() - wrong number of arguments")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_get_parameter() - first parameter should be an FX object");
  if (!fx) return;
  // No such parameter keeps -1, a member that exists but is unset reads as undefined, and
  // otherwise the member's value is the answer.
  if (const RValue* v = fx->GetParameter(TdGS(args, 1))) {
    if (v->Kind() != VALUE_UNSET)
      RValue::Assign(result, *v);
    else
      result.SetUndefined();
  }
}

FX_FN(F_FxGetParameters) {
  result.SetReal(-1);
  if (!CountIs(argc, 1, "fx_get_parameters() - wrong number of arguments")) return;
  if (EffectInstance* fx = EffectArg(args, 0, "fx_get_parameters() - parameter should be an FX object"))
    fx->GetParameters(result);
}

FX_FN(F_FxGetSingleLayer) {
  result.SetReal(0);
  if (!CountIs(argc, 1, "fx_get_single_layer() - wrong number of arguments")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_get_single_layer() - parameter should be an FX object");
  // Read as a plain host member, since GetParameter answers only for parameters the definition
  // declares. A bad fx argument gives null here and ends as 0.
  const RValue* v = fx ? fx->GetHostMember("bdAffectsSingleLayerOnly") : nullptr;
  result.SetReal(v && v->AsBool() ? 1 : 0);
}

FX_FN(F_FxSetParameter) {
  result.SetReal(-1);
  if (argc < 3) {
    Error_Report("fx_set_parameter() - wrong number of arguments");
    return;
  }
  EffectInstance* fx = EffectArg(args, 0, "fx_set_parameter() - first parameter should be an FX object");
  if (!fx) return;
  const char* name = TdGS(args, 1);
  // With exactly three arguments the value goes through as it is, so a script can hand over a
  // ready-made array.
  if (argc == 3) {
    fx->SetParameter(name, args[2]);
    return;
  }
  RValue values;
  values.ConstructUndefined();
  // More arguments are packed into one array: (fx, name, 1, 0.5, 0) has argc 5, so the length is 3
  // and items 0 to 2 come from args 2 to 4. If the array cannot be made, the parameter keeps its
  // value.
  if (!Array_CreateOfLength(values, argc - 2)) return;
  // Only this local refers to the new array, so it is rooted until the function ends; a collection
  // during the copies or SetParameter could otherwise take it.
  GCRootScope hold(reinterpret_cast<TdObjectBase*>(values.pArray->owner));
  for (int i = 2; i < argc; ++i) RValue::Assign(values.pArray->items[i - 2], args[i]);
  fx->SetParameter(name, values);
  RValue::FreeIfOwning(values);
}

FX_FN(F_FxSetParameters) {
  result.SetReal(-1);
  if (!CountIs(argc, 2, "fx_set_parameters() - wrong number of arguments")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_set_parameters() - first parameter should be an FX object");
  if (!fx) return;
  if (args[1].Kind() != VALUE_OBJECT || !args[1].pObj) {
    Error_Report("fx_set_parameters() - second parameter should be a parameter struct");
    return;
  }
  fx->SetParameters(args[1].pObj);
}

FX_FN(F_FxSetSingleLayer) {
  result.SetReal(-1);
  if (!CountIs(argc, 2, "fx_set_single_layer() - wrong number of arguments")) return;
  EffectInstance* fx = EffectArg(args, 0, "fx_set_single_layer() - first parameter should be an FX object");
  if (!fx) return;
  // Bool parameters are stored as one byte per value, so the flag is a single 0 or 1 byte, passed
  // by address with a count of 1.
  const uint8_t flag = TdGB(args, 1) ? 1 : 0;
  fx->SetParameterFromData("bdAffectsSingleLayerOnly", EFFECT_PARAM_BOOL, 1, &flag);
}

FX_FN(F_LayerSetFx) {
  result.SetReal(-1);
  if (!CountIs(argc, 2, "layer_set_fx() - wrong number of arguments")) return;
  // Checked before the layer, so a bad fx value is reported even when the layer does not exist.
  if (!EffectArg(args, 1, "layer_set_fx() - second parameter should be an FX object")) return;
  CLayer* layer = LayerArg(args, 0);
  if (!layer) return;
  // Listed first: a layer the list has no memory for keeps the effect it had.
  if (!Room_AddEffectLayer(Layer_GetTargetRoom(), layer->id)) return;
  layer->SetEffect(args[1]);
}

FX_FN(F_LayerGetFx) {
  result.SetReal(-1);
  if (!CountIs(argc, 1, "layer_get_fx() - wrong number of arguments")) return;
  CLayer* layer = LayerArg(args, 0);
  if (layer && EffectInstance_IsValue(layer->effect)) RValue::Assign(result, layer->effect);
}

FX_FN(F_LayerClearFx) {
  result.SetReal(-1);
  if (!CountIs(argc, 1, "layer_clear_fx() - wrong number of arguments")) return;
  CLayer* layer = LayerArg(args, 0);
  if (!layer) return;
  {
    GCRootScope hold(reinterpret_cast<TdObjectBase*>(layer->gcProxy));
    layer->effect.SetUndefined();
  }
  // With its value gone the layer must leave the list too, or the step and room hooks would go on
  // visiting it for nothing. effectEnabled is not touched here.
  Room_RemoveEffectLayer(Layer_GetTargetRoom(), layer->id);
}

FX_FN(F_LayerEnableFx) {
  result.SetReal(-1);
  if (!CountIs(argc, 2, "layer_enable_fx() - wrong number of arguments")) return;
  // Only the request is stored; EffectsManager::Step copies it to effectApplied, so the step hook
  // follows the change from the next Step on.
  if (CLayer* layer = LayerArg(args, 0)) layer->effectEnabled = TdGB(args, 1);
}

FX_FN(F_LayerFxIsEnabled) {
  // A missing layer or a wrong count therefore answers 1, where most of these builtins answer -1.
  result.SetReal(1);
  if (!CountIs(argc, 1, "layer_fx_is_enabled() - wrong number of arguments")) return;
  if (CLayer* layer = LayerArg(args, 0)) result.SetReal(layer->effectEnabled ? 1 : 0);
}

// The number is the argument count; -1 marks fx_set_parameter, which takes three or more and
// checks that itself.
const BuiltinFunctionEntry kFxBuiltins[] = {
    {"fx_create", F_FxCreate, 1},
    {"fx_get_name", F_FxGetName, 1},
    {"fx_get_parameter_names", F_FxGetParameterNames, 1},
    {"fx_get_parameter", F_FxGetParameter, 2},
    {"fx_get_parameters", F_FxGetParameters, 1},
    {"fx_get_single_layer", F_FxGetSingleLayer, 1},
    {"fx_set_parameter", F_FxSetParameter, -1},
    {"fx_set_parameters", F_FxSetParameters, 2},
    {"fx_set_single_layer", F_FxSetSingleLayer, 2},
    {"layer_set_fx", F_LayerSetFx, 2},
    {"layer_get_fx", F_LayerGetFx, 1},
    {"layer_clear_fx", F_LayerClearFx, 1},
    {"layer_enable_fx", F_LayerEnableFx, 2},
    {"layer_fx_is_enabled", F_LayerFxIsEnabled, 1},
};

}  // namespace

// The flag is read when this is called, so the general info has to be loaded first.
void Effects_RegisterBuiltins() {
  if (GeneralInfo_Get().newerBehaviour) BuiltinFunction_RegisterTable(kFxBuiltins);
}
