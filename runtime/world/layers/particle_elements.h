// Particle-system elements on the rooms' layers, as the particle systems place, find and drop
// them (the shell hands these to the particle area's hook table). A system's place is an element
// on a layer of the current room; the target room (layer_set_target_room) decides which layers
// a layer id names. Main thread only.
#pragma once
#include <cstdint>

struct ParticleElementPlace;

// A new element bound to the system. layerId -1: at depth 0 of the current room (dynamic layers,
// made when missing). Otherwise the target room must hold that layer: the element goes on it when
// the target room is the current room, else at depth 0 of the current room. Returns the element
// id (-1: not placed) and the layer's depth through layerDepth (0 unless placed on that layer).
int32_t Layer_AddParticleElement(int32_t system, int32_t layerId, int32_t* layerDepth);
// A new element at the depth of the current room (dynamic layers); -1 without a room.
int32_t Layer_AddParticleElementAtDepth(int32_t system, int32_t depth);
// A new element on that layer of the current room (-1 when the room lacks it or adding fails).
int32_t Layer_AddParticleElementToLayer(int32_t system, int32_t layerId, int32_t* layerDepth);
// A new element on the current room's layer of that name, made at the depth when missing.
int32_t Layer_AddParticleElementToNamedLayer(int32_t system, const char* name, int32_t depth);
// Where an element of the current room sits; false when it is not there.
bool Layer_FindParticleElement(int32_t elementId, ParticleElementPlace* out);
// Deletes the element of the current room (an emptied dynamic layer is kept).
void Layer_DeleteParticleElement(int32_t elementId);
// Leaves the element with its layer but bound to no system.
void Layer_UnbindParticleElement(int32_t elementId);
// The effect-system id slot of a layer of the target room: the layer of that id, or with byDepth
// the dynamic layer at that depth (made when missing). Null when there is no such layer;
// *layerId gets the layer's id.
int32_t* Layer_EffectSystemSlot(bool byDepth, int32_t value, int32_t* layerId);
// The id of a layer of the target room given by name (when not null) or id; -1 when missing.
int32_t Layer_FindTargetLayer(const char* name, int32_t id);
