// Rooms: the room assets read from the ROOM chunk with the room order, the live rooms made from
// them, the instances a room holds (its active list and, while it runs, the objects area's
// deactivated list), and the per-step list upkeep (purging destroyed instances, moving
// (de)activated ones between the lists).
//
// Two sets of CRoom records exist: the room assets, read once at load and never entered, and the
// live rooms, made from an asset when the game enters that room index (room_change.h) and kept
// afterwards only while the room is persistent. Each room owns its placed-instance and tile
// records (RoomData): a live room copies what it needs from its asset and never points into
// another room's records, so room_instance_clear or room_instance_add on one room can never free
// what another reads.
//
// Main thread only. Invalid indices give null, false, -1 or "<undefined>"; nothing is reported.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/world/rooms/running_room.h"

struct CCode;
struct DataChunk;

// One placed instance of the room data.
struct RoomInstanceRecord {
  int32_t x = 0, y = 0;
  int32_t object = -1;  // negative: never created
  int32_t id = 0;
  CCode* creationCode = nullptr;  // code units live in the code table
  CCode* preCreateCode = nullptr;
  float xscale = 1, yscale = 1, imageSpeed = 1;
  int32_t imageIndex = 0;
  uint32_t colour = 0xFFFFFFFF;  // low 24 bits blend, top byte alpha x 255
  float angle = 0;
};

// One legacy tile of the room data (the file's 48-byte record).
struct RoomTileRecord {
  int32_t x = 0, y = 0, background = -1;
  int32_t left = 0, top = 0, width = 0, height = 0;
  int32_t depth = 0, id = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
};

struct RoomData {
  SW_ENGINE_ALLOC
  int32_t speed = 30;
  std::vector<RoomInstanceRecord> instances;
  std::vector<RoomTileRecord> tiles;
};

// ---- the registry of room assets and the room order ----
CRoom* Room_GetByIndex(int32_t index);
bool Room_Exists(int32_t index);
int32_t Room_GetCount();       // slots, empty ones included
int32_t Room_CountExisting();
// How many rooms the table holds (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Room_ReportTables(MeteredTables& tables);
const char* Room_GetName(int32_t index);  // "<undefined>" for an invalid or empty index
int32_t Room_FindByName(const char* name);  // exact, first match; -1 when none
void Room_ListIndices(std::vector<int32_t>& out);
// The room order (from the general information): first, last, and the neighbours of a room's
// place in it; -1 when there is none.
int32_t Room_First();
int32_t Room_Last();
int32_t Room_Next(int32_t room);
int32_t Room_Previous(int32_t room);
void Room_SetOrder(const std::vector<int32_t>& order);
// The id counters: a new instance or tile id is the counter plus one.
void Room_SetLastInstanceId(int32_t n);
void Room_SetLastTileId(int32_t n);
int32_t Room_LastInstanceId();
int32_t Room_LastTileId();
int32_t Room_NextInstanceId();  // advances the counter
// Before the chunks are read: frees every room asset and empties the order; the camera table
// is emptied and, in the newer behaviour, the default camera made.
void Room_Init();
// The ROOM chunk reader. Every offset and count is checked against the file; a damaged entry
// fails the load naming the room.
bool Room_Load(const DataChunk& chunk);
// The preparation step (nothing to do; kept for the start-up's order).
bool Room_Prepare();
// Game end: every live room, every room asset, the order; no current room.
void Room_FreeAll();
// Run-time rooms: room_add, room_duplicate and room_assign's back ends. Without memory for the
// whole of the new room none is made (-1, or false with the room as it was).
int32_t Room_Add();
int32_t Room_Duplicate(int32_t index);
bool Room_Assign(int32_t index, int32_t source);
// The live room kept for a room index (running or left while persistent), or null.
CRoom* Room_GetLive(int32_t index);
// Takes the live room out of its slot (it is not freed) and stores one there.
CRoom* Room_TakeLive(int32_t index);
void Room_SetLive(int32_t index, CRoom* room);
int32_t Room_LiveSlotCount();
// Appends or replaces a room asset (a saved game's rooms come back through the live slots).
void Room_FreeLiveRooms();

// ---- a room ----
// A new room with the default contents (640 x 480 at 30 steps, grey, every view and background
// slot at its defaults).
CRoom* Room_New();
// Frees a room made by Room_New: in the newer behaviour CleanUp runs on its instances that are
// not persistent, carried persistent instances are taken out first, then everything it owns.
void Room_Delete(CRoom* room);
// Back to the defaults; every instance it holds is freed, its tiles, layers and records too.
void Room_Clear(CRoom* room);
// Copies a room: settings, backgrounds, views (with copies of their cameras), layers and the
// placed records. With createInstances the placed instances are made (no event runs: room start
// does that) except those whose id a carried persistent instance has; the live instances of the
// source are copied too. A part without memory for it (a text, a camera, a layer, the records,
// an instance) is left out and the rest copied: false then, the room holding part of the copy.
bool Room_CopyFrom(CRoom* room, const CRoom* source, bool clearFirst, bool createInstances);

// ---- instances in a room ----
// A new instance with the next id, at the depth (or on the layer; null for a null layer), linked
// at the tail of the active list, entered in the id table, placed on its layer and filed for the
// collision tree. No event runs.
CInstance* Room_CreateInstance(CRoom* room, float x, float y, int32_t object);
CInstance* Room_CreateInstanceAtDepth(CRoom* room, float x, float y, int32_t depth, int32_t object);
CInstance* Room_CreateInstanceOnLayer(CRoom* room, float x, float y, CLayer* layer, int32_t object);
// Links an existing instance (a copy) into the room as a new one is.
void Room_AddInstance(CRoom* room, CInstance* inst);
// Takes an instance out of the room (layer, id table, engine lists, the room's list) and lets the
// collector have it. With keepObject the instance's object is kept (a carried persistent one).
void Room_RemoveInstance(CRoom* room, CInstance* inst, bool fromLayer, bool keepObject);
// Frees every active / deactivated instance of the room.
void Room_FreeActiveInstances(CRoom* room);
void Room_FreeInactiveInstances(CRoom* room);
// CleanUp on every persistent active instance (game end).
void Room_CleanUpPersistentInstances(CRoom* room);
// room_instance_add / room_instance_clear on a room's placed records.
int32_t Room_AddInstanceRecord(CRoom* room, float x, float y, int32_t object);
void Room_FreeInstanceRecords(CRoom* room);
// The instances destroyed since the last purge are unlinked and freed (more than 250: the
// collision tree is rebuilt instead of updated one by one). Deferred destructions that are due
// run first.
void Room_PurgeDestroyedInstances(CRoom* room, bool nextFrame);
// Moves instances whose deactivated flag changed between the active and the inactive list.
void Room_ApplyActivationChanges(CRoom* room);
// The frame's deferred-list step: activation changes, object changes, depth re-sorts.
void Room_FlushDeferredLists(CRoom* room);
// An instance was destroyed (counted for the next purge) / the lists need an activation pass.
void Room_NoteInstanceDeleted();
void Room_NoteListsChanged();
int32_t Room_DeletedSincePurge();
// Whether an activation pass is due (cleared by Room_ApplyActivationChanges).
bool Room_ListsChanged();

// The room's effect-layer list (no duplicates; removal moves the last id into the hole). Adding
// is false, with the list as it was, without memory for its growth.
bool Room_AddEffectLayer(CRoom* room, int32_t id);
void Room_RemoveEffectLayer(CRoom* room, int32_t id);
void Room_ClearEffectLayers(CRoom* room);

// ---- layers from room data (room_layer_build.cpp) ----
// Builds a room asset's layers from the layer list at `listOffset` in the chunk's image. False
// (with *error) when a record does not lie in the file.
bool Layer_BuildFromRoomData(CRoom* room, const DataChunk& chunk, uint32_t listOffset, const char** error);
// Replaces the live room's layers with a copy of the asset's (same ids, data order kept). False
// when memory ran out for a layer or an element: the room holds those copied before it.
bool Layer_CopyRoomLayers(CRoom* live, const CRoom* asset);
// Room start: every element's run-time part, every instance placed, unbound instance elements
// dropped, deactivated instances at their layers' tails. Newer behaviour only.
void Room_InstantiateLayers(CRoom* room);
// An effect parameter's colour text ("#RRGGBBAA" as written, read as one hexadecimal number of at
// most 8 digits) as four floats, lowest byte first, each / 255; all 0 for other text.
void Layer_ParseEffectColour(const char* text, float out[4]);

// ---- per-step animation (room_animation.cpp) ----
// Layers scroll by their speeds; background, sprite and tilemap elements animate (newer
// behaviour only). `fps` is the game speed's steps per second.
void Room_UpdateLayers(CRoom* room, double fps);
// The eight legacy background slots move by their speeds, visible or not.
void Room_ScrollBackgrounds(CRoom* room);
