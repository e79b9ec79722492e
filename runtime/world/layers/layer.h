// Layers: a room's depth-ordered list of layers, each holding an ordered list of elements
// (layer_elements.h), and the operations that create, find, order and delete them, add, find and
// delete elements, and keep instances on the layers their depth or layer chose.
//
// Order. A room's layer list is sorted by ascending depth: the head has the smallest depth and
// is drawn last (on top). A new layer goes after every layer of equal depth. Within a layer the
// elements are: active instances (newest first), then the other elements (newest first), then
// deactivated instances.
//
// Ids. Layers made at run time get max(layer id counter, highest layer id read from room data)
// + 1, so they never reuse an id room data uses. Every new element takes the next value of one
// counter shared by all kinds, starting at 0.
//
// Records come from pools that only grow (layer_pools.h): creating and deleting layers and
// elements allocates nothing once the pools and the room's id maps are warm. Lookups by id go
// through the room's maps; the element map has a one-entry cache.
//
// Everything here runs on the main thread. A null room, layer, element or instance makes an
// operation do nothing (those that return something return null or -1).
#pragma once
#include <cstdint>

#include "runtime/core/objects/object.h"
#include "runtime/world/layers/layer_elements.h"

struct CRoom;
struct GCRoomRoots;
class Layer_GCProxy;

// Instance flag set while a deactivation has been applied (the instance is on the room's
// inactive list).
constexpr uint32_t kInstanceFlagInactiveInRoom = 0x80000;

struct CLayer {
  int32_t id = -1;  // -1 while in the pool
  int32_t depth = 0;
  float xOffset = 0, yOffset = 0;  // added to element positions when drawn and hit-tested
  float hSpeed = 0, vSpeed = 0;    // added to the offsets once per step
  bool visible = true;
  bool beingDeleted = false;  // a re-entrant delete of the same layer does nothing
  bool pooled = false;        // in the layer pool's free list
  bool dynamic = false;       // made for an instance depth: merged, reused, removed when empty
  const char* name = nullptr;
  bool ownsName = false;      // the name is a memory-manager copy (else borrowed from room data)
  RValue beginScript;         // real -1 = none; a number is a script index, an object a method
  RValue endScript;
  bool effectApplied = true;  // what drawing tests; the per-frame effect step copies...
  bool effectEnabled = true;  // ...this flag, which layer_enable_fx sets, into it
  RValue effect;              // the effect instance, or undefined
  LayerEffectInfo* effectInfo = nullptr;  // owned
  int32_t shader = -1;
  int32_t effectSystem = -1;  // the particle system of the legacy effects made on this layer
  CLayerElement* elementHead = nullptr;
  CLayerElement* elementTail = nullptr;
  int32_t elementCount = 0;
  CLayer* next = nullptr;  // the room's layer list
  CLayer* previous = nullptr;
  uint64_t walkMark = 0;  // the mark of the last marking walk that met it (layer_walk.h)
  Layer_GCProxy* gcProxy = nullptr;  // made with the first object value stored on the layer

  CLayer();
  // The script setters check the value as a script reference (a number or a method object;
  // anything else raises "<name> :: invalid script reference") and store a counted copy, making
  // the collector proxy first when the value is an object. SetEffect does the same unchecked.
  // False, with the slot as it was, for a refused value or without memory for the proxy.
  bool SetBeginScript(const RValue& value);
  bool SetEndScript(const RValue& value);
  bool SetEffect(const RValue& value);
  // Releases what the layer owns (name, effect description, script and effect values) and
  // detaches its proxy; the fields are then back at the pool defaults.
  void Free();
};

// Keeps the object values a layer holds (begin script, end script, effect) alive for the
// collector: it lives in the global object container while its layer exists and marks the
// layer's values. Once the layer is freed it is detached (layer null) and left to the collector.
class Layer_GCProxy : public TdObjectBase {
 public:
  CLayer* layer = nullptr;

  explicit Layer_GCProxy(CLayer* owner);
  // The base mark, then the layer's values while it is attached. Freeing is the base's (the
  // record is deleted), on either thread; it never touches the layer.
  bool Mark(uint32_t* bitmap, int32_t bitCount) override;
  void VisitHeld(HeldVisitor& visitor) override;
};

// Tells the census of a failed debugger run what the rooms hold outside collected objects (the
// running room, the persistent rooms kept and the room assets the run did not make): their
// layers' scripts and effects, the sprites, sequences and sequence instances of their elements
// and backgrounds, their views' surfaces and cameras, and the room a pending change goes to; of
// the layers and elements the run made only that an element of the game's names the layer it
// is on (a kept one's contents tell the rest; runtime/core/metering/metered_creations.h and
// layer_takeback.cpp).
class MeteredCensus;
void Layer_ReportHeld(MeteredCensus& census);
// How many layers, elements of each kind and effect layers every room that holds layers has.
class MeteredTables;
void Layer_ReportTables(MeteredTables& tables);

// ---- layers ----
// A new layer in the room (none when no layer id is left or there is no memory for the layer
// or its name).
CLayer* Layer_Create(CRoom* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(CRoom* room, int32_t depth);
CLayer* Layer_FindById(CRoom* room, int32_t id);
// The first layer from the head whose name equals the text ignoring case.
CLayer* Layer_FindByName(CRoom* room, const char* name);
// The first layer from the head with exactly that depth (and dynamic, when asked).
CLayer* Layer_FindAtDepth(CRoom* room, int32_t depth, bool dynamicOnly);
// Moves a layer to its place for the new depth. With merge and a dynamic layer, a dynamic layer
// already at that depth takes the moved layer's elements and the moved layer is freed (the
// pointer passed in is then no longer valid).
void Layer_SetDepth(CRoom* room, CLayer* layer, int32_t depth, bool merge);
// Inserts a layer into the room's list by depth and into the layer-id map.
void Layer_InsertByDepth(CRoom* room, CLayer* layer);
// The room the layer and tilemap builtins act on (layer_set_target_room).
CRoom* Layer_GetTargetRoom();
int32_t& Layer_TargetRoomIndex();  // -1 = the current room
// Sets it (layer_set_target_room, layer_reset_target_room). A failed bounded run (a debugger's
// watch) that set it leaves it as it found it: the game's own layer builtins would otherwise act
// on the room the watch chose.
void Layer_SetTargetRoom(int32_t roomIndex);
// Draw-depth forcing (layer_force_draw_depth): while on, every layer, and what the tile drawing
// builtins draw, is drawn at the forced depth. The depth is clamped to [-16000, 16000] and kept
// when forcing is switched off. Off and 0 at the start of each game.
void Layer_ForceDrawDepth(bool force, int32_t depth);
bool Layer_IsDrawDepthForced();
float Layer_GetForcedDepth();

// ---- elements ----
// A fresh element of the kind from its pool (no id, on no layer); null for an unknown kind or
// without memory for the pool to grow.
CLayerElement* Layer_NewElement(int32_t kind);
CParticleSystemElement* Layer_NewParticleSystemElement();
CSequenceElement* Layer_NewSequenceElement();
// Gives the element the next element id, adds it to the layer and, when asked, instantiates it.
// Returns the id, or -1 for a null argument.
int32_t Layer_AddElement(CRoom* room, CLayer* layer, CLayerElement* element, bool instantiate);
// The same on the first layer at the depth (dynamic only when asked; then a dynamic layer is
// made when there is none). -1, with the element back in its pool, when no layer fits.
int32_t Layer_AddElementAtDepth(CRoom* room, int32_t depth, CLayerElement* element,
                                bool instantiate, bool dynamicOnly);
// The element with the id (the cache first), or null; *outLayer gets its layer when given.
CLayerElement* Layer_FindElement(CRoom* room, int32_t id, CLayer** outLayer = nullptr);
// The id of the layer holding the instance element of that instance id, or -1.
int32_t Layer_GetInstanceLayerId(CRoom* room, int32_t instanceId);
void Layer_DeleteElementById(CRoom* room, int32_t id, bool removeEmptyDynamic, bool destroyInstance);
// Makes the element's run-time part once: binds an instance element's instance, builds a tile
// list's blocks, makes a particle-system element's system from its asset; a sequence element stays
// unmade; the other kinds are only marked.
void Layer_InstantiateElement(CRoom* room, CLayer* layer, CLayerElement* element);
// Releases the run-time part: unbinds an instance, returns a tile list's blocks, takes a
// sequence element out of the room's list.
void Layer_ReleaseElement(CRoom* room, CLayerElement* element);

// ---- instances ----
// Puts an instance that is on no layer onto its layer (its own `layer` when that exists, else a
// dynamic layer at its depth truncated toward zero). Newer behaviour only.
void Layer_PlaceInstance(CRoom* room, CInstance* inst);
void Layer_AddInstance(CRoom* room, CLayer* layer, CInstance* inst);
void Layer_RemoveInstance(CRoom* room, CLayer* layer, CInstance* inst);
// For an instance whose depth was written during a phase.
void Layer_UpdateInstanceDepth(CRoom* room, CInstance* inst);
// After the instance's deactivation flag changed: its element to the tail (deactivated) or head.
void Layer_ReorderInstance(CRoom* room, CInstance* inst);
// Binds an element made from room data to its instance when that exists (an element of another
// layer bound to it is dropped first); false when there is no such instance.
bool Layer_BindPlacedInstance(CRoom* room, CLayer* layer, CInstanceElement* element);
// Destroys the instance with that id with its Destroy and CleanUp events.
void Layer_DestroyInstanceById(int32_t id);

// ---- rooms ----
// Releases every element's run-time part, then drops the layer-script instance.
void Layer_ReleaseRoom(CRoom* room);
// Deletes every element (instances are not destroyed), frees every layer and the maps' slots.
void Layer_FreeAll(CRoom* room);
void Layer_SetMaxDataLayerId(int32_t id);
int32_t Layer_GetMaxDataLayerId();
// Fills the pools once per run and sets the tilemap global mask to 0x7FFFFFFF.
void Layer_InitPools();
// The hidden instance layer scripts run as, made on first need; null until then.
CInstance* Layer_GetScriptInstance();
CInstance* Layer_EnsureScriptInstance();
// The collector's room roots (the layer-script instance); false when no room is running.
bool Room_GCRoots(GCRoomRoots* out);
// Back to the state before the first room: counters 0, target room -1, pools kept.
void Layer_ResetState();
