// The particle systems' side of the rooms: their elements on the current room's layers, the
// layers' effect systems, the room's size and the frame timing; the layer code's instantiation
// of particle-system elements placed in rooms; the particle steps of a room change.
#include "runtime/world/world_hooks.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/room_services.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/startup.h"

namespace {
CParticleSystemElement* NewElement(int32_t system) {
  CParticleSystemElement* e = Layer_NewParticleSystemElement();
  e->systemIndex = system;
  return e;
}

int32_t AddAtDepth(int32_t system, int32_t depth) {
  if (!g_RunRoom) return -1;
  return Layer_AddElementAtDepth(g_RunRoom, depth, NewElement(system), false, true);
}

int32_t AddToLayer(int32_t system, int32_t layerId, int32_t* layerDepth) {
  CLayer* layer = g_RunRoom ? Layer_FindById(g_RunRoom, layerId) : nullptr;
  if (!layer) return -1;
  *layerDepth = layer->depth;
  return Layer_AddElement(g_RunRoom, layer, NewElement(system), false);
}

int32_t AddElement(int32_t system, int32_t layerId, int32_t* layerDepth) {
  *layerDepth = 0;
  if (layerId == -1) return AddAtDepth(system, 0);
  CRoom* target = Layer_GetTargetRoom();
  if (!target || !Layer_FindById(target, layerId)) return -1;
  if (target != g_RunRoom) return AddAtDepth(system, 0);
  return AddToLayer(system, layerId, layerDepth);
}

int32_t AddToNamedLayer(int32_t system, const char* name, int32_t depth) {
  if (!g_RunRoom) return -1;
  CLayer* layer = Layer_FindByName(g_RunRoom, name);
  if (!layer) layer = Layer_Create(g_RunRoom, depth, name);
  return layer ? Layer_AddElement(g_RunRoom, layer, NewElement(system), false) : -1;
}

bool FindElement(int32_t elementId, ParticleElementPlace* out) {
  CLayer* layer = nullptr;
  if (!g_RunRoom || !Layer_FindElement(g_RunRoom, elementId, &layer) || !layer) return false;
  out->layerId = layer->id;
  out->layerDepth = layer->depth;
  out->dynamic = layer->dynamic;
  out->layerName = layer->name;
  return true;
}

void DeleteElement(int32_t elementId) {
  if (g_RunRoom) Layer_DeleteElementById(g_RunRoom, elementId, false, true);
}

void UnbindElement(int32_t elementId) {
  CLayerElement* e = g_RunRoom ? Layer_FindElement(g_RunRoom, elementId) : nullptr;
  if (e && e->kind == LAYER_ELEMENT_PARTICLESYSTEM) static_cast<CParticleSystemElement*>(e)->systemIndex = -1;
}

int32_t* LayerEffectSystem(bool byDepth, int32_t value, int32_t* layerId) {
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
  return &layer->effectSystem;
}

int32_t FindLayer(const char* name, int32_t id) {
  CRoom* room = Layer_GetTargetRoom();
  CLayer* layer = !room ? nullptr : name ? Layer_FindByName(room, name) : Layer_FindById(room, id);
  return layer ? layer->id : -1;
}

double ParticleGameSpeed() { return Objects_Hooks().gameSpeed ? Objects_Hooks().gameSpeed() : 60; }
double FramesPerSecond() { return double(Run_LoopState().fps); }
int64_t DeltaTime() { return Run_LoopState().deltaTime; }

// A particle-system element placed in a room becomes a system built from its asset.
bool InstantiateElement(CRoom*, CLayer*, CLayerElement* e) {
  if (e->kind != LAYER_ELEMENT_PARTICLESYSTEM) return false;
  auto* pe = static_cast<CParticleSystemElement*>(e);
  pe->systemIndex = ParticleSystem_CreateFromAsset(pe->assetIndex, -1, false, pe->id);
  return pe->systemIndex >= 0;
}

// The layer walk draws a particle-system element with the element's own placement.
void DrawElement(CParticleSystemElement* e) {
  ParticleSystem_DrawElement(e->systemIndex, e->x, e->y, e->xscale, e->yscale, e->angle, int32_t(e->blend), e->alpha);
}
}  // namespace

void Startup_InstallParticleHooks() {
  ParticleHooks& p = Particle_Hooks();
  p = ParticleHooks{};
  p.addElement = AddElement;
  p.addElementAtDepth = AddAtDepth;
  p.addElementToLayer = AddToLayer;
  p.addElementToNamedLayer = AddToNamedLayer;
  p.findElement = FindElement;
  p.deleteElement = DeleteElement;
  p.unbindElement = UnbindElement;
  p.layerEffectSystem = LayerEffectSystem;
  p.findLayer = FindLayer;
  p.roomSize = Objects_Hooks().roomSize;  // filled before this table
  p.gameSpeed = ParticleGameSpeed;
  p.framesPerSecond = FramesPerSecond;
  p.deltaTime = DeltaTime;

  Layer_Services().instantiateElement = InstantiateElement;
  Layer_Services().drawParticleSystem = DrawElement;

  RoomChangeHooks& rooms = Room_ChangeHooks();
  rooms = RoomChangeHooks{};
  rooms.roomStarting = Effect_Clear;
  rooms.layersReady = ParticleSystem_RoomStart;
  rooms.roomEnding = ParticleSystem_RoomEnd;
}
