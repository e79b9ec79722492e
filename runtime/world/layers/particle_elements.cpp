/*
 * Places particle systems on room layers as elements and finds, unbinds or deletes them by element
 * id. The adders put elements in the running room, while the layer lookups for effects and ids use
 * the target room, which may be another one. Layer_AddParticleElement chooses between the two
 * simpler adders by comparing those rooms. Failures come back as -1, false or null, so a caller
 * can call these with no room running.
 */
#include "runtime/world/layers/particle_elements.h"

#include "runtime/particles/particles_hooks.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/running_room.h"

namespace {
// Null without memory for it (the adders then add nothing and answer -1).
CParticleSystemElement* NewElement(int32_t system) {
  CParticleSystemElement* e = Layer_NewParticleSystemElement();
  // A new element becomes findable by its system only through this index, so it is set before the
  // element joins a layer.
  if (e) e->systemIndex = system;
  return e;
}
}  // namespace

int32_t Layer_AddParticleElementAtDepth(int32_t system, int32_t depth) {
  if (!g_RunRoom) return -1;
  return Layer_AddElementAtDepth(g_RunRoom, depth, NewElement(system), false, true);
}

int32_t Layer_AddParticleElementToLayer(int32_t system, int32_t layerId, int32_t* layerDepth) {
  CLayer* layer = g_RunRoom ? Layer_FindById(g_RunRoom, layerId) : nullptr;
  if (!layer) return -1;
  *layerDepth = layer->depth;
  return Layer_AddElement(g_RunRoom, layer, NewElement(system), false);
}

int32_t Layer_AddParticleElement(int32_t system, int32_t layerId, int32_t* layerDepth) {
  *layerDepth = 0;
  if (layerId == -1) return Layer_AddParticleElementAtDepth(system, 0);
  CRoom* target = Layer_GetTargetRoom();
  if (!target || !Layer_FindById(target, layerId)) return -1;
  // A layer id of another room means nothing in the running room, so the element goes to depth 0
  // and the reported depth stays 0.
  if (target != g_RunRoom) return Layer_AddParticleElementAtDepth(system, 0);
  return Layer_AddParticleElementToLayer(system, layerId, layerDepth);
}

int32_t Layer_AddParticleElementToNamedLayer(int32_t system, const char* name, int32_t depth) {
  if (!g_RunRoom) return -1;
  CLayer* layer = Layer_FindByName(g_RunRoom, name);
  // The depth counts only when the layer is made here; a layer already bearing the name keeps its
  // own.
  if (!layer) layer = Layer_Create(g_RunRoom, depth, name);
  return layer ? Layer_AddElement(g_RunRoom, layer, NewElement(system), false) : -1;
}

bool Layer_FindParticleElement(int32_t elementId, ParticleElementPlace* out) {
  CLayer* layer = nullptr;
  if (!g_RunRoom || !Layer_FindElement(g_RunRoom, elementId, &layer) || !layer) return false;
  out->layerId = layer->id;
  out->layerDepth = layer->depth;
  out->dynamic = layer->dynamic;
  out->layerName = layer->name;
  return true;
}

void Layer_DeleteParticleElement(int32_t elementId) {
  if (g_RunRoom) Layer_DeleteElementById(g_RunRoom, elementId, false, true);
}

void Layer_UnbindParticleElement(int32_t elementId) {
  CLayerElement* e = g_RunRoom ? Layer_FindElement(g_RunRoom, elementId) : nullptr;
  // The id may belong to an element of another kind, so the kind is checked before the cast.
  if (e && e->kind == LAYER_ELEMENT_PARTICLESYSTEM) static_cast<CParticleSystemElement*>(e)->systemIndex = -1;
}

int32_t* Layer_EffectSystemSlot(bool byDepth, int32_t value, int32_t* layerId) {
  CRoom* room = Layer_GetTargetRoom();
  if (!room) return nullptr;
  CLayer* layer = nullptr;
  if (byDepth) {
    layer = Layer_FindAtDepth(room, value, true);
    if (!layer) layer = Layer_CreateDynamic(room, value);
  } else {
    layer = Layer_FindById(room, value);
  }
  if (!layer) return nullptr;
  *layerId = layer->id;
  // The pointer leads into the layer itself, so it holds only as long as that layer exists.
  return &layer->effectSystem;
}

int32_t Layer_FindTargetLayer(const char* name, int32_t id) {
  CRoom* room = Layer_GetTargetRoom();
  CLayer* layer = !room ? nullptr : name ? Layer_FindByName(room, name) : Layer_FindById(room, id);
  return layer ? layer->id : -1;
}
