// What the particle systems need of the areas above them: the room's layers (a system's place is
// a particle-system element on a layer of the current room) and the room's size; the game speed
// and the frame's measured time are the game clock's (runtime/clock/game_clock.h). The shell
// fills the table; the defaults are what particles do without rooms (no element can be placed,
// so creation fails).
#pragma once
#include <cstdint>

// Where an element sits.
struct ParticleElementPlace {
  int32_t layerId = -1;
  int32_t layerDepth = 0;
  bool dynamic = false;
  const char* layerName = nullptr;  // borrowed from the layer
};

struct ParticleHooks {
  // A new element bound to the system. layerId -1: at depth 0 of the current room (dynamic
  // layers, made when missing). Otherwise the target room must hold that layer: the element goes
  // on it when the target room is the current room, else at depth 0 of the current room. Returns
  // the element id (-1: not placed) and the layer's depth through layerDepth (when placed on it).
  int32_t (*addElement)(int32_t system, int32_t layerId, int32_t* layerDepth) = nullptr;
  // A new element bound to the system at the depth of the current room (dynamic layers).
  int32_t (*addElementAtDepth)(int32_t system, int32_t depth) = nullptr;
  // A new element on that layer of the current room (-1 when the room lacks it or adding fails).
  int32_t (*addElementToLayer)(int32_t system, int32_t layerId, int32_t* layerDepth) = nullptr;
  // A new element on the current room's layer of that name, made at the depth when missing.
  int32_t (*addElementToNamedLayer)(int32_t system, const char* name, int32_t depth) = nullptr;
  bool (*findElement)(int32_t elementId, ParticleElementPlace* out) = nullptr;
  // Deletes the element (an emptied dynamic layer is kept).
  void (*deleteElement)(int32_t elementId) = nullptr;
  // Leaves the element with its layer but bound to no system.
  void (*unbindElement)(int32_t elementId) = nullptr;
  // The effect-system id slot of a layer of the target room: the layer of that id, or with
  // byDepth the dynamic layer at that depth (made when missing). Null when there is no such
  // layer; *layerId gets the layer's id.
  int32_t* (*layerEffectSystem)(bool byDepth, int32_t value, int32_t* layerId) = nullptr;
  // The id of a layer of the target room given by name (when not null) or id; -1 when missing.
  int32_t (*findLayer)(const char* name, int32_t id) = nullptr;
  // The current room's size; false when no room runs.
  bool (*roomSize)(int32_t* width, int32_t* height) = nullptr;
};
ParticleHooks& Particle_Hooks();
