// What a failed bounded run (a debugger's watch) made in the rooms' layer tables goes, or stays
// where the game names it (runtime/core/metering/metered_creations.h); and what the census of the
// take-back is told about the rooms' layers, and how many entries the tables hold.
//
// Noted, while the meter is on: every layer made at run time (layer_create, the dynamic layers
// made for an instance's depth, for a particle system or for legacy effects, a particle system's
// named layer) and every element added to a layer of any room (the builtins' backgrounds,
// sprites, tiles, tilemaps and sequences, and the instance elements layer_add_instance leaves in
// a room that is not running), each with the room it went into (the running room, a kept live
// room or a room asset: layer_set_target_room chooses). Two kinds of element are another's part
// and are not noted: an instance's own element, made as the instance joins a layer, goes with
// the instance, and a particle system's goes with its system.
//
// Names. Layers and elements are given out as numbers, their ids: a number the game holds equal
// to one keeps it. A tilemap is given out as a background reference of its id, and named by that
// too; a sequence element also by the sequence instance that plays it
// (layer_sequence_get_instance). What the engine keeps by id names by its kind: an instance's
// layer, a view's camera.
//
// What a kept one names in turn: a layer, its scripts and its effect; an element, the layer it
// is on and what it shows (its sprite, its sequence and the instance playing it); either, a
// room asset the run added that it went into. The game names
// a layer the run made by its own things on it: an instance by its `layer` (CInstance::
// VisitHeld), a kept particle system by its place, and every other element of the game's (moved
// there by layer_element_move, the element of a particle system the run did not make), which the
// room's report tells. A layer does not name its elements: an element the game does not name
// goes from a layer that stays.
//
// Taking back deletes the element, or the layer with what is on it, its legacy effects' system
// and its place among the room's effect layers, as the builtins do, but destroys no instance:
// an instance of the game's on a layer names it, and one of the run's goes by its own take-back.
//
// Ids. Metered code's layers and elements take theirs from ranges of their own, counting down
// from near the top of the int32 range (runtime/core/metering/metered_creations.h), which no number the
// game holds reaches: only what the run stored where the game reads it keeps one. A take-back
// gives the newest id back, so failing watches use the same few. (From the game's own range, a
// creation would be kept for whatever number the game held equal to its id, and an id given back
// there would be met again by a number the game comes to hold, a counter passing it.)
#include <cstdint>
#include <iterator>

#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/world/rooms/running_room.h"

namespace layer_takeback {
namespace {

// ---- the room a creation went into ----
// Found again by where it is kept: kRunning for the running room (which a bounded run does not
// change), 2k for the live room of slot k, 2k + 1 for the room asset k.
constexpr int32_t kRunning = -1;
constexpr int32_t kNoRoom = INT32_MIN;

int32_t CodeOf(const CRoom* room) {
  if (room == g_RunRoom) return kRunning;
  for (int32_t i = 0; i < Room_LiveSlotCount(); ++i)
    if (Room_GetLive(i) == room) return 2 * i;
  for (int32_t i = 0; i < Room_GetCount(); ++i)
    if (Room_GetByIndex(i) == room) return 2 * i + 1;
  return kNoRoom;
}
CRoom* RoomOf(int32_t code) {
  if (code == kRunning) return g_RunRoom;
  if (code < 0) return nullptr;
  return code % 2 ? Room_GetByIndex(code / 2) : Room_GetLive(code / 2);
}

// What is noted with a creation: its room's code and its id.
int64_t What(int32_t code, int32_t id) { return int64_t((uint64_t(uint32_t(code)) << 32) | uint32_t(id)); }
CRoom* RoomIn(int64_t what) { return RoomOf(int32_t(uint64_t(what) >> 32)); }
int32_t IdIn(int64_t what) { return int32_t(uint32_t(uint64_t(what))); }

// A creation is found by its id through the room's maps, and else in its lists: a map's growth
// is granted whatever the meter's bound, but a fault injected into it (or an exhausted heap)
// leaves a layer or element on its list that its map does not find.
CLayer* FoundLayer(int64_t what, CRoom** room) {
  *room = RoomIn(what);
  const int32_t id = IdIn(what);
  if (CLayer* l = Layer_FindById(*room, id)) return l;
  for (CLayer* l = *room ? (*room)->layers.head : nullptr; l; l = l->next)
    if (l->id == id) return l;
  return nullptr;
}
CLayerElement* FoundElement(int64_t what, CRoom** room) {
  *room = RoomIn(what);
  const int32_t id = IdIn(what);
  if (CLayerElement* e = Layer_FindElement(*room, id)) return e;
  for (CLayer* l = *room ? (*room)->layers.head : nullptr; l; l = l->next)
    for (CLayerElement* e = l->elementHead; e; e = e->next)
      if (e->id == id) return e;
  return nullptr;
}

// ---- names ----
// How the census names an element: a reference type (or a MeteredKind tag) and an index.
struct Key {
  int32_t type;
  int32_t index;
};
Key KeyOf(const CLayerElement* e) {
  switch (e->kind) {
    case LAYER_ELEMENT_TILEMAP: return {REFTYPE_BACKGROUND, e->id};
    case LAYER_ELEMENT_PARTICLESYSTEM:
      return {REFTYPE_PARTICLE_SYSTEM_INSTANCE, static_cast<const CParticleSystemElement*>(e)->systemIndex};
    case LAYER_ELEMENT_INSTANCE: {
      const auto* ie = static_cast<const CInstanceElement*>(e);
      if (ie->instance) return {REFTYPE_INSTANCE, ie->instanceId};  // the instance's own
      return {METERED_LAYER_ELEMENT, e->id};
    }
    default: return {METERED_LAYER_ELEMENT, e->id};
  }
}


// What an element shows. (A particle system's element is part of the system, and an instance's
// part of the instance: neither is a name of it.)
void ReportShown(const CLayerElement* e, MeteredCensus& census) {
  switch (e->kind) {
    case LAYER_ELEMENT_BACKGROUND:
      if (const BackgroundElementProps* p = static_cast<const CBackgroundElement*>(e)->props)
        census.Ref(REFTYPE_SPRITE, p->spriteIndex);
      break;
    case LAYER_ELEMENT_SPRITE:
      census.Ref(REFTYPE_SPRITE, static_cast<const CSpriteElement*>(e)->spriteIndex);
      break;
    case LAYER_ELEMENT_TILE:
      census.Ref(REFTYPE_SPRITE, static_cast<const CTileElement*>(e)->spriteIndex);
      break;
    case LAYER_ELEMENT_SEQUENCE: {
      const auto* s = static_cast<const CSequenceElement*>(e);
      census.Ref(REFTYPE_SEQUENCE, s->sequenceIndex);
      // (The instance playing it names what its tracks drive.)
      if (CSequenceInstance* playing = CSequenceManager::GetInstance(s->instanceIndex)) census.Object(playing);
      break;
    }
    default:
      break;
  }
}

// Whether an element on a layer is the run's: one it made, or the system of the legacy effects
// of a layer it made (the runtime's own, made for that layer, which goes with it).
bool RunsOwn(const CLayer* l, bool layerMade, const CLayerElement* e, const MeteredCensus& census) {
  const Key k = KeyOf(e);
  if (census.MadeByRun(k.type, k.index)) return true;
  return layerMade && l->effectSystem >= 0 && e->kind == LAYER_ELEMENT_PARTICLESYSTEM &&
         static_cast<const CParticleSystemElement*>(e)->systemIndex == l->effectSystem;
}

// ---- what a kept creation names ----
// (One the run's own code destroyed, or gave back when a part of it found no memory, names
// nothing: named, it stays as it is, gone, so that the number naming it names no creation that
// was taken back.)
// The room asset a creation went into: one the run added goes whole with its own take-back, its
// layers and elements with it, unless what the game names there keeps it.
void ReportRoomAsset(int64_t what, MeteredCensus& census) {
  const int32_t code = int32_t(uint64_t(what) >> 32);
  if (code >= 0 && code % 2) census.Ref(REFTYPE_ROOM, code / 2);
}

bool LayerContents(int64_t what, MeteredCensus& census) {
  CRoom* room = nullptr;
  const CLayer* l = FoundLayer(what, &room);
  if (!l) return true;
  ReportRoomAsset(what, census);
  census.Value(l->beginScript);
  census.Value(l->endScript);
  census.Value(l->effect);
  return true;
}

bool ElementContents(int64_t what, MeteredCensus& census) {
  CRoom* room = nullptr;
  const CLayerElement* e = FoundElement(what, &room);
  if (!e) return true;
  ReportRoomAsset(what, census);
  ReportShown(e, census);
  if (e->layer) census.Ref(METERED_LAYER, e->layer->id);
  // (A sequence element is noted twice, by its id and by the instance playing it: whichever is
  // named names the other.)
  const Key k = KeyOf(e);
  census.Ref(k.type, k.index);
  return true;
}

// ---- taking back ----
// (The newest metered id goes back to its range as its creation is taken back: newest first, a
// failed run gives back every id it took, and the next takes the same.)
void GiveBack(int32_t id, int32_t& next) {
  if (id == next + 1) next = id;
}

void TakeBackLayer(int64_t what) {
  CRoom* room = nullptr;
  if (CLayer* l = FoundLayer(what, &room)) Layer_DeleteIn(room, l, false);
  GiveBack(IdIn(what), Layer_System().meteredLayerId);
}

void TakeBackElement(int64_t what) {
  CRoom* room = nullptr;
  if (CLayerElement* e = FoundElement(what, &room)) room->DeleteElement(e->layer, e, false);
  GiveBack(IdIn(what), Layer_System().meteredElementId);
}

// ---- every room that holds layers ----
// The running room, the live rooms kept for a later visit and the room assets (which
// layer_set_target_room and room_set_camera let code change, and the next visit copies), each
// once; `asset` is the asset's index, -1 for the others.
template <class Visit>
void ForEachRoom(Visit visit) {
  if (const CRoom* room = g_RunRoom) visit(room, -1);
  for (int32_t i = 0; i < Room_LiveSlotCount(); ++i)
    if (const CRoom* live = Room_GetLive(i); live && live != g_RunRoom) visit(live, -1);
  for (int32_t i = 0; i < Room_GetCount(); ++i)
    if (const CRoom* asset = Room_GetByIndex(i); asset && asset != g_RunRoom) visit(asset, i);
}

// What a room names: its views' surfaces and cameras, its layers' scripts and effects and what
// their elements show; of what the run made there, only the layers the game's elements are on.
void ReportRoom(const CRoom* room, MeteredCensus& census) {
  for (const RoomView& v : room->views) {
    census.Ref(REFTYPE_SURFACE, v.surfaceId);
    census.Ref(METERED_CAMERA, v.camera);
  }
  for (const CLayer* l = room->layers.head; l; l = l->next) {
    const bool made = census.MadeByRun(METERED_LAYER, l->id);
    if (!made) {
      census.Value(l->beginScript);
      census.Value(l->endScript);
      census.Value(l->effect);
    }
    for (const CLayerElement* e = l->elementHead; e; e = e->next) {
      if (RunsOwn(l, made, e, census)) continue;
      ReportShown(e, census);
      // An element of the game's keeps the layer it is on.
      if (made) census.Ref(METERED_LAYER, l->id);
    }
  }
}

}  // namespace
}  // namespace layer_takeback

void Layer_NoteMade(CRoom* room, CLayer* layer) {
  using namespace layer_takeback;
  if (!MemoryManager_MeterOn() || !room || !layer) return;
  // (A room found nowhere is one being made, which goes or stays whole.)
  const int32_t code = CodeOf(room);
  if (code == kNoRoom) return;
  Metered_NoteCreated(TakeBackLayer, What(code, layer->id), MeteredName::Number(METERED_LAYER, layer->id),
                      LayerContents);
}

void Layer_NoteElement(CRoom* room, CLayerElement* element, TdObjectBase* plays) {
  using namespace layer_takeback;
  if (!MemoryManager_MeterOn() || !room || !element || element->kind == LAYER_ELEMENT_PARTICLESYSTEM) return;
  const int32_t code = CodeOf(room);
  if (code == kNoRoom) return;
  const Key k = KeyOf(element);
  MeteredName name =
      k.type == METERED_LAYER_ELEMENT ? MeteredName::Number(k.type, k.index) : MeteredName::Ref(k.type, k.index);
  name.object = plays;
  Metered_NoteCreated(TakeBackElement, What(code, element->id), name, ElementContents);
}

void Layer_ReportHeld(MeteredCensus& census) {
  using namespace layer_takeback;
  census.Ref(REFTYPE_ROOM, Room_PendingRequest());
  // (A room asset the run made is the run's: its take-back frees it whole.)
  ForEachRoom([&](const CRoom* room, int32_t asset) {
    if (asset < 0 || !census.MadeByRun(REFTYPE_ROOM, asset)) ReportRoom(room, census);
  });
}

void Layer_ReportTables(MeteredTables& tables) {
  using namespace layer_takeback;
  size_t layers = 0, effectLayers = 0;
  size_t kinds[LAYER_ELEMENT_SEQUENCE + 1] = {};
  ForEachRoom([&](const CRoom* room, int32_t) {
    layers += size_t(room->layers.count);
    effectLayers += size_t(room->effectLayerCount);
    for (const CLayer* l = room->layers.head; l; l = l->next)
      for (const CLayerElement* e = l->elementHead; e; e = e->next) {
        // (An instance destroyed but not yet freed keeps its element until it is: the element
        // is no longer one scripts see.)
        const CInstance* in = e->kind == LAYER_ELEMENT_INSTANCE ? static_cast<const CInstanceElement*>(e)->instance : nullptr;
        if (e->kind >= 1 && e->kind <= LAYER_ELEMENT_SEQUENCE && !(in && (in->instanceFlags & INSTANCE_GONE_MASK)))
          ++kinds[e->kind];
      }
  });
  static const char* const kNames[] = {"layer backgrounds", "layer instances", "layer tile lists", "layer sprites",
                                       "layer tilemaps",    "layer particle systems", "layer tiles", "layer sequences"};
  static_assert(std::size(kNames) == LAYER_ELEMENT_SEQUENCE);
  tables.Table("layers", layers);
  for (int32_t kind = 1; kind <= LAYER_ELEMENT_SEQUENCE; ++kind) tables.Table(kNames[kind - 1], kinds[kind]);
  tables.Table("effect layers", effectLayers);
}
