// The life of an instance: creation with its events, destruction, change of object, and the
// event performing they use. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance.h"

class TdObjectBase;

// The event-phase counter: every per-step pass takes a stamp from it and skips instances made
// during the pass (their stamp is the counter at their creation).
extern int64_t g_EventPhaseCounter;

// A new instance with its defaults, linked into its object's lists (the constructor the rooms
// use): position and starting position, untransformed image, no motion, alarms off, the
// object's settings (CInstance::SetObjectIndex), layer -1, the current event stamp.
CInstance* Instance_Construct(float x, float y, int32_t id, int32_t objectIndex);

// Creation in the running room: PreCreate, the creation struct's variables, Create, then the
// Create-done flag. Null (after the runtime error or notice) for a missing object or layer, or
// when no room runs.
CInstance* Instance_CreateAtDepth(int32_t objectIndex, float x, float y, int32_t depth, TdObjectBase* sequenceInstance,
                                  TdObjectBase* structValue);
CInstance* Instance_CreateOnLayerId(int32_t objectIndex, float x, float y, int32_t layerId,
                                    TdObjectBase* sequenceInstance, TdObjectBase* structValue);
CInstance* Instance_CreateOnLayerName(int32_t objectIndex, float x, float y, const char* layerName,
                                      TdObjectBase* sequenceInstance, TdObjectBase* structValue);
// Copies a creation struct's variables onto a new instance; methods bound to the struct are
// bound to the instance.
void Instance_ApplyStruct(CInstance* inst, TdObjectBase* structValue);

// position_destroy and position_change: every active instance of the room whose shape holds the
// point (precise where the sprite is).
void Instance_DestroyAtPoint(float x, float y);
// Destroys an instance (CInstance::Destroy); anything else raises "not an instance".
void Instance_Destroy(TdObjectBase* obj);
// Destroys the instances a target designates (self, other, all, an object with its descendants,
// an instance id): with runDestroyEvent through CInstance::Destroy, else CleanUp only. Deleted and
// deactivated instances are left alone; a managed instance during a rollback game waits for its
// frame unless `immediate`; destroying one while the rollback layer forbids it raises "Unable to
// destroy managed object during draw or destroy event and before the rollback start event.".
void Instance_DestroyTarget(CInstance* self, CInstance* other, int32_t target, bool runDestroyEvent, bool immediate);
// instance_change: into another object, with its Destroy/CleanUp and PreCreate/Create events when
// `perform`; anything but an instance raises "not an instance".
void Instance_Change(TdObjectBase* obj, int32_t objectIndex, bool perform);
void Instance_ChangeAtPoint(float x, float y, int32_t objectIndex, bool perform);

// After a sprite's box or bbox mode changed: every active and deactivated instance of the room
// that uses it (as sprite or mask) gets its box marked out of date and is queued for the tree.
void Sprite_RefreshInstanceBBoxes(int32_t sprite);
