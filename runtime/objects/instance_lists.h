// The least of the objects area that variable access needs beyond the object records
// (cobject.h): the instance-by-id table, the lists of instances created in
// the current phase and of deactivated instances, and the event and instance services the
// builtin variables call. The objects area owns all of it and completes it.
#pragma once
#include <cstdint>

#include "runtime/objects/cobject.h"
#include "runtime/objects/instance.h"

// A growable list of instances (doubling), insertion order kept.
struct InstanceList {
  CInstance** items = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
  void Add(CInstance* inst);
  void Remove(CInstance* inst);  // keeps the order of the others
  bool Contains(const CInstance* inst) const;
  void Clear();
};

// True when the instance's object or one of its ancestors has index k.
bool Instance_IsOfObject(const CInstance* inst, int32_t k);

// The instance-by-id table: 512 chained buckets, bucket = id & 511.
void Instance_IdTableAdd(CInstance* inst);
void Instance_IdTableRemove(CInstance* inst);
void Instance_IdTableClear();
CInstance* CInstance_FindById(int32_t id);

// Instances created during the current event phase and not yet filed, and deactivated ones.
InstanceList& Instance_CreatedThisPhase();
InstanceList& Instance_Deactivated();

// The event being performed (event_type, event_number, event_object, argument_relative,
// async_load, event_data).
struct EventContext {
  int32_t eventType = -1;
  int32_t eventNumber = -1;
  int32_t eventObject = -1;
  bool relative = false;
  int32_t asyncLoadMap = -1;
  int32_t eventDataMap = -1;
};
EventContext& Event_Context();

// Services the objects, collision and sprite code provide; unset entries do nothing.
struct InstanceServices {
  void (*performEventAll)(int32_t type, int32_t subtype);
  void (*computeBBox)(CInstance* inst, bool force);
  void (*markCollisionDirty)(CInstance* inst);
  void (*removeFromCollisionTree)(CInstance* inst);
  bool (*everyObjectInCollisionTree)();
  // Frame count of a sprite (0 when none).
  int32_t (*spriteFrameCount)(int32_t sprite);
};
InstanceServices& Instance_Services();

// Other-event subtypes performed by the lives and health variables.
enum : int32_t { EVENT_OTHER_NO_MORE_LIVES = 6, EVENT_OTHER_NO_MORE_HEALTH = 9 };
