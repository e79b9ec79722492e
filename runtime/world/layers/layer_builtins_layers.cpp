// The layer builtins that act on layers as a whole (find, create, destroy, scroll, hide, order,
// scripts, shader, the target room, draw-depth forcing), the ones that treat a layer's elements
// without regard to their kind, and the instances of a layer as a group.
#include <cstdio>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/error.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer_builtin_support.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/sprite.h"

namespace layer_builtins {

// ---- shared rules ----
bool CountIs(int argc, int n, const char* message) {
  if (argc == n) return true;
  Error_Report("%s", message);
  return false;
}

bool CountIsNamed(int argc, int n, const char* name) {
  if (argc == n) return true;
  Error_Report("%s() - wrong number of arguments", name);
  return false;
}

CLayer* FindLayer(RValue* args, int i) {
  CRoom* room = Layer_GetTargetRoom();
  if (!room) return nullptr;
  if (args[i].Kind() == VALUE_STRING) return Layer_FindByName(room, RValue::GetString(args[i]));
  return Layer_FindById(room, TdGI32(args, i));
}

CLayerElement* FindElement(RValue* args, int i, int32_t kind) {
  CLayerElement* e = Layer_FindElement(Layer_GetTargetRoom(), TdGI32(args, i));
  return e && (kind == 0 || e->kind == kind) ? e : nullptr;
}

CLayerElement* FirstWithId(const CLayer* layer, int32_t id) {
  for (CLayerElement* e = layer->elementHead; e; e = e->next)
    if (e->id == id) return e;
  return nullptr;
}

int32_t AddToTargetRoom(CLayer* layer, CLayerElement* element) {
  CRoom* room = Layer_GetTargetRoom();
  const bool running = room == g_RunRoom;
  const int32_t id = Layer_AddElement(room, layer, element, running);
  // A sequence element of the running room plays from an instance of its sequence: without
  // memory for one the element is not made. (One its create method deleted is gone already,
  // its record back in the pool or another element's.)
  if (id >= 0 && running && element->kind == LAYER_ELEMENT_SEQUENCE && !element->instantiated &&
      Layer_FindElement(room, id) == element) {
    room->DeleteElement(layer, element, false);
    return -1;
  }
  return id;
}

void Reals(RValue& result, int32_t n, const double* values) {
  RValue::FreeIfOwning(result);
  result.ConstructUndefined();
  ArrayRecord* a = Array_CreateValue(result);
  if (!a) return;
  if (!Array_Grow(a, n)) {
    RValue::FreeIfOwning(result);
    result.ConstructUndefined();
    return;
  }
  for (int32_t i = 0; i < n; ++i) a->items[i].SetReal(values[i]);
}

int32_t SpriteFrames(int32_t sprite) {
  const CSprite* s = Sprite_Get(sprite);
  if (!s) return 0;
  return s->kind == SPRITE_KIND_SKELETON ? 1 : s->frameCount;
}

namespace {
// A layer lookup that prints `missing` on the runner console when it fails.
CLayer* FindLayerOrSay(RValue* args, int i, const char* missing) {
  CLayer* l = FindLayer(args, i);
  if (!l) OutputConsole().Output("%s", missing);
  return l;
}

CInstance* InstanceOf(const CLayerElement* e) {
  return e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<const CInstanceElement*>(e)->instance : nullptr;
}

// The four float fields a layer scrolls by.
enum LayerField { kX, kY, kHSpeed, kVSpeed };
float& FieldOf(CLayer* l, LayerField f) {
  switch (f) {
    case kX: return l->xOffset;
    case kY: return l->yOffset;
    case kHSpeed: return l->hSpeed;
    default: return l->vSpeed;
  }
}
void SetField(RValue& r, int argc, RValue* args, LayerField f, const char* name) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, name)) return;
  if (CLayer* l = FindLayer(args, 0)) FieldOf(l, f) = TdGF(args, 1);
}
void GetField(RValue& r, int argc, RValue* args, LayerField f, const char* name) {
  Real(r, 0);
  if (!CountIsNamed(argc, 1, name)) return;
  if (CLayer* l = FindLayer(args, 0)) Real(r, FieldOf(l, f));
}

bool HasScript(const RValue& v) {
  if (v.Kind() == VALUE_OBJECT) return v.pObj != nullptr;
  if (v.Kind() == VALUE_REAL || v.Kind() == VALUE_INT32 || v.Kind() == VALUE_INT64 || v.Kind() == VALUE_BOOL) {
    RValue number;
    number.ConstructUndefined();
    RValue::Assign(number, v);
    return TdGI32(&number, 0) >= 0;
  }
  return false;
}
void SetScript(RValue& r, int argc, RValue* args, bool begin, const char* name) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, name)) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) return;
  if (begin) l->SetBeginScript(args[1]);
  else l->SetEndScript(args[1]);
  if (HasScript(begin ? l->beginScript : l->endScript)) Layer_EnsureScriptInstance();
}
void GetScript(RValue& r, int argc, RValue* args, bool begin, const char* name) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, name)) return;
  if (CLayer* l = FindLayer(args, 0)) RValue::Assign(r, begin ? l->beginScript : l->endScript);
}

// The element argument of the kind-free element builtins: a console line for a missing room
// or element; null then.
CLayerElement* FindAnyElement(RValue* args, const char* name, CRoom** outRoom) {
  CRoom* room = Layer_GetTargetRoom();
  *outRoom = room;
  if (!room) {
    OutputConsole().Output("%s() - room is invalid\n", name);
    return nullptr;
  }
  CLayerElement* e = Layer_FindElement(room, TdGI32(args, 0));
  if (!e) OutputConsole().Output("%s() - can't find specified element\n", name);
  return e;
}
}  // namespace

// ---- layers ----
void F_LayerGetId(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, "layer_get_id")) return;
  // Always a name: the number 5 looks for a layer named "5".
  if (CLayer* l = Layer_FindByName(Layer_GetTargetRoom(), TdGS(args, 0))) Real(r, l->id);
}

void F_LayerGetIdAtDepth(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  const double none = -1;
  CRoom* room = Layer_GetTargetRoom();
  if (!room) {
    Reals(r, 1, &none);
    return;
  }
  Real(r, -1);
  if (!CountIs(argc, 1, "layer_get_id_at_depth() - takes a single argument")) return;
  const int32_t depth = TdGI32(args, 0);
  std::vector<double> ids;
  for (const CLayer* l = room->layers.head; l; l = l->next)
    if (!l->dynamic && l->depth == depth) ids.push_back(l->id);
  if (ids.empty()) Reals(r, 1, &none);
  else Reals(r, int32_t(ids.size()), ids.data());
}

void F_LayerGetDepth(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, "layer_get_depth")) return;
  if (CLayer* l = FindLayerOrSay(args, 0, "layer_get_depth() - layer not found in current room\n")) Real(r, l->depth);
}

void F_LayerCreate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (argc < 1) {
    Error_Report("layer_create() - must have at least 1 argument");
    return;
  }
  const int32_t depth = TdGI32(args, 0);
  const char* name = argc >= 2 ? TdGS(args, 1) : nullptr;
  CRoom* room = Layer_GetTargetRoom();
  CLayer* l = Layer_Create(room, depth, name);
  if (!l) {
    Error_Report("layer_create() - no layer id or no memory is left for a new layer");
    return;
  }
  if (!name) {
    char generated[16];
    snprintf(generated, sizeof generated, "_layer_%x", unsigned(l->id));
    l->name = MemoryManager_StrDup(generated);
    l->ownsName = true;
    if (!l->name) {
      Layer_GiveBack(room, l);
      Error_Report("layer_create() - no layer id or no memory is left for a new layer");
      return;
    }
  }
  Real(r, l->id);
  // With no room to hold it the layer can never be found again: its id is used up and the
  // record goes back to the pool.
  if (!room) {
    l->Free();
    Layer_System().layers.Return(l);
  }
}

void F_LayerDestroy(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, "layer_destroy")) return;
  if (CLayer* l = FindLayerOrSay(args, 0, "layer_destroy() - layer not found in current room\n"))
    Layer_GetTargetRoom()->DeleteLayer(l->id);
}

void F_LayerSetVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, "layer_set_visible")) return;
  if (CLayer* l = FindLayerOrSay(args, 0, "layer_set_visible() - could not find specified layer in current room\n"))
    l->visible = TdGB(args, 1);
}

void F_LayerGetVisible(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 1, "layer_get_visible")) return;
  if (CLayer* l = FindLayerOrSay(args, 0, "layer_get_visible() - could not find specified layer in current room\n"))
    Real(r, l->visible ? 1 : 0);
}

void F_LayerExists(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 1, "layer_exists")) return;
  Real(r, FindLayer(args, 0) ? 1 : 0);
}

void F_LayerX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { SetField(r, argc, args, kX, "layer_x"); }
void F_LayerY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) { SetField(r, argc, args, kY, "layer_y"); }
void F_LayerGetX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(r, argc, args, kX, "layer_get_x");
}
void F_LayerGetY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(r, argc, args, kY, "layer_get_y");
}
void F_LayerHSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(r, argc, args, kHSpeed, "layer_hspeed");
}
void F_LayerVSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(r, argc, args, kVSpeed, "layer_vspeed");
}
void F_LayerGetHSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(r, argc, args, kHSpeed, "layer_get_hspeed");
}
void F_LayerGetVSpeed(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(r, argc, args, kVSpeed, "layer_get_vspeed");
}

void F_LayerScriptBegin(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetScript(r, argc, args, true, "layer_script_begin");
}
void F_LayerScriptEnd(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  SetScript(r, argc, args, false, "layer_script_end");
}
void F_LayerGetScriptBegin(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetScript(r, argc, args, true, "layer_get_script_begin");
}
void F_LayerGetScriptEnd(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  GetScript(r, argc, args, false, "layer_get_script_end");
}

void F_LayerShader(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, "layer_shader")) return;
  if (CLayer* l = FindLayer(args, 0)) l->shader = TdGI32(args, 1);
}
void F_LayerGetShader(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 1, "layer_get_shader")) return;
  if (CLayer* l = FindLayer(args, 0)) Real(r, l->shader);
}

// The target room builtins check no count and ignore arguments they do not need.
void F_LayerSetTargetRoom(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc >= 1) Layer_SetTargetRoom(TdGI32(args, 0));
}
void F_LayerGetTargetRoom(RValue& r, CInstance*, CInstance*, int, RValue*) { Real(r, Layer_TargetRoomIndex()); }
void F_LayerResetTargetRoom(RValue&, CInstance*, CInstance*, int, RValue*) { Layer_SetTargetRoom(-1); }

void F_LayerGetAll(RValue& r, CInstance*, CInstance*, int argc, RValue*) {
  Real(r, -1);
  if (!CountIs(argc, 0, "layer_get_all() - doesn't take any arguments")) return;
  CRoom* room = Layer_GetTargetRoom();
  if (!room) return;
  std::vector<double> ids;
  for (const CLayer* l = room->layers.head; l; l = l->next)
    if (!l->dynamic) ids.push_back(l->id);
  Reals(r, int32_t(ids.size()), ids.data());
}

void F_LayerGetName(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "layer_get_name() - takes a layer name or ID")) return;
  if (CLayer* l = FindLayer(args, 0)) RValue::SetString(r, l->name ? l->name : "");
}

void F_LayerDepth(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "layer_depth() - wrong number of parameters")) return;
  CLayer* l = FindLayerOrSay(args, 0, "layer_depth() - can't find specified layer\n");
  if (!l) return;
  const int32_t depth = TdGI32(args, 1);
  if (depth == l->depth) return;
  Layer_SetDepth(Layer_GetTargetRoom(), l, depth, false);
  // The instances follow; the frame's depth step finds them already on their layer's depth.
  for (CLayerElement* e = l->elementHead; e; e = e->next) {
    if (CInstance* inst = InstanceOf(e)) {
      inst->depth = float(depth);
      Room_QueueDepthChange(inst);
    }
  }
}

void F_LayerForceDrawDepth(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (!CountIs(argc, 2, "layer_force_draw_depth() - takes two parameters")) return;
  Layer_ForceDrawDepth(TdGB(args, 0), TdGI32(args, 1));
}
void F_LayerIsDrawDepthForced(RValue& r, CInstance*, CInstance*, int, RValue*) {
  Real(r, Layer_IsDrawDepthForced() ? 1 : 0);
}
void F_LayerGetForcedDepth(RValue& r, CInstance*, CInstance*, int, RValue*) { Real(r, Layer_GetForcedDepth()); }

// ---- elements of any kind ----
void F_LayerGetAllElements(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "layer_get_all_elements() - takes one argument")) return;
  CLayer* l = FindLayerOrSay(args, 0, "layer_get_all_elements() - can't find specified layer\n");
  if (!l) return;
  std::vector<double> ids;
  ids.reserve(size_t(l->elementCount));
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    const CInstance* inst = InstanceOf(e);
    if (inst && (inst->instanceFlags & INSTANCE_GONE_MASK)) continue;
    ids.push_back(e->id);
  }
  Reals(r, int32_t(ids.size()), ids.data());
}

void F_LayerGetElementLayer(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "layer_get_element_layer() - takes a single parameter")) return;
  CRoom* room;
  CLayerElement* e = FindAnyElement(args, "layer_get_element_layer", &room);
  if (!e) return;
  if (!e->layer) OutputConsole().Output("layer_get_element_layer() - element is not on a valid layer\n");
  else Real(r, e->layer->id);
}

void F_LayerGetElementType(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "layer_get_element_type() - takes a single parameter")) return;
  CRoom* room;
  if (CLayerElement* e = FindAnyElement(args, "layer_get_element_type", &room)) Real(r, e->kind);
}

void F_LayerElementMove(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "layer_element_move() - takes two parameters")) return;
  CRoom* room;
  CLayerElement* e = FindAnyElement(args, "layer_element_move", &room);
  if (!e) return;
  // By id only: a layer name is read as a number.
  CLayer* to = Layer_FindById(room, TdGI32(args, 1));
  if (!to) {
    OutputConsole().Output("layer_element_move() - can't find target layer\n");
    return;
  }
  if (e->layer == to) return;
  // The old layer stays, even a dynamic one left empty.
  if (e->layer) ElementList_Unlink(e);
  CInstance* inst = InstanceOf(e);
  if (inst) {
    inst->layerId = to->id;
    inst->instanceFlags |= INSTANCE_FLAG_ON_LAYER;
  }
  room->AddElementToLayer(to, e, false);
  if (inst) Layer_ReorderInstance(room, inst);
}

void F_LayerAddInstance(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 2, "layer_add_instance")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) {
    Error_Report("layer_add_instance() - could not find specified layer in current room");
    return;
  }
  CRoom* room = Layer_GetTargetRoom();
  if (room == g_RunRoom) {
    CInstance* inst = CInstance_FindById(TdGI32(args, 1));
    if (!inst) {
      Error_Report("layer_add_instance() - could not find specified instance");
      return;
    }
    // Already there: taking it off first would free a dynamic layer it is alone on, the very
    // layer it is then added to.
    if (!((inst->instanceFlags & INSTANCE_FLAG_ON_LAYER) && inst->layerId == l->id)) {
      room->RemoveInstanceFromLayer(inst);
      Layer_AddInstance(room, l, inst);
    }
    inst->depth = float(l->depth);
    return;
  }
  // A room that is not running: the element waits for the instance id until the room starts.
  // It is made first: without memory for it the instance stays where it was.
  auto* e = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
  if (!e) return;
  const int32_t id = TdGI32(args, 1);
  RoomLayers& rl = room->layers;
  auto* entry = id != -1 ? rl.instanceMap.Find(id) : nullptr;
  CInstanceElement* old = entry ? entry->value : nullptr;
  if (old && old->layer && Layer_FindById(room, old->layer->id) == old->layer) {
    CLayer* home = old->layer;
    if (FirstWithId(home, old->id) == old) {
      const int32_t homeId = home->id;
      room->DeleteElement(home, old, false);
      if (home->dynamic && home->elementCount == 0) room->DeleteLayer(homeId);
    } else {
      OutputConsole().Output("Layer system integrity compromised, instance %d not on layer %d\n", id, home->id);
    }
  }
  e->id = Layer_NextElementId();
  e->instanceId = id;
  room->AddElementToLayer(l, e, false);
  Layer_NoteElement(room, e);
}

void F_LayerHasInstance(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  r = false;
  if (!CountIsNamed(argc, 2, "layer_has_instance")) return;
  CLayer* l = FindLayerOrSay(args, 0, "layer_has_instance() - could not find specified layer in current room\n");
  if (!l) return;
  const int32_t n = TdGI32(args, 1);
  if (n >= 100000) {
    CInstance* inst = CInstance_FindById(n);
    if (!inst) {
      OutputConsole().Output("layer_has_instance() - could not find specified instance\n");
      return;
    }
    r = (inst->instanceFlags & INSTANCE_FLAG_ON_LAYER) != 0 && inst->layerId == l->id;
    return;
  }
  for (const CLayerElement* e = l->elementHead; e; e = e->next) {
    const CInstance* inst = InstanceOf(e);
    if (inst && Instance_IsOfObject(inst, n)) {
      r = true;
      return;
    }
  }
}

void F_LayerDestroyInstances(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "layer_destroy_instances() - takes one argument")) return;
  CLayer* l = FindLayerOrSay(args, 0, "layer_destroy_instances() - can't find specified layer\n");
  if (!l) return;
  CRoom* room = Layer_GetTargetRoom();
  const int32_t layerId = l->id;
  // Destroy events may change the list, or destroy the layer: carry on from the element before
  // the one deleted (or the head when that one is gone too) while the layer is there. The
  // element itself is deleted, not the one its id finds (an element the map has no memory for
  // is on the list all the same). The layer stays, even when dynamic and left empty.
  for (CLayerElement* e = l->elementHead; e;) {
    if (e->kind != LAYER_ELEMENT_INSTANCE) {
      e = e->next;
      continue;
    }
    CLayerElement* previous = e->previous;
    room->DeleteElement(l, e, true);
    if (Layer_FindById(room, layerId) != l) break;
    e = previous && !previous->pooled && previous->layer == l ? previous->next : l->elementHead;
  }
}

void F_LayerInstanceGetInstance(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -4);
  if (!CountIsNamed(argc, 1, "layer_instance_get_instance")) return;
  if (auto* e = FindElementOf<CInstanceElement>(args, 0, LAYER_ELEMENT_INSTANCE)) {
    RValue::FreeIfOwning(r);
    r.ConstructRefTyped(e->instanceId, REFTYPE_INSTANCE);
  }
}

// Deactivated instance elements sit at the tail and active ones at the head, so each walk stops
// at the first instance already in the state it wants.
void F_InstanceActivateLayer(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 1, "instance_activate_layer")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) return;
  InstanceList& queue = Instance_ActivationQueue();
  for (CLayerElement* e = l->elementTail; e; e = e->previous) {
    CInstance* inst = InstanceOf(e);
    if (!inst) continue;
    if (!(inst->instanceFlags & INSTANCE_FLAG_DEACTIVATED)) break;
    // Without memory for the queue the rest stay deactivated.
    if (!queue.Contains(inst) && !queue.Add(inst)) break;
    inst->SetDeactivated(false);
  }
}

void F_InstanceDeactivateLayer(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, 0);
  if (!CountIsNamed(argc, 1, "instance_deactivate_layer")) return;
  CLayer* l = FindLayer(args, 0);
  if (!l) return;
  for (CLayerElement* e = l->elementHead; e; e = e->next) {
    CInstance* inst = InstanceOf(e);
    if (!inst) continue;
    if (inst->instanceFlags & INSTANCE_FLAG_DEACTIVATED) break;
    inst->Deactivate();
  }
}

}  // namespace layer_builtins
