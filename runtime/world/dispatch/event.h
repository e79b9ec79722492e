// Event records and the numbering of events as (type, subtype).
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/data/data_image.h"

class CCode;
class CInstance;

enum : int32_t {
  EVENT_CREATE = 0,
  EVENT_DESTROY = 1,
  EVENT_ALARM = 2,
  EVENT_STEP = 3,
  EVENT_COLLISION = 4,
  EVENT_KEYBOARD = 5,
  EVENT_MOUSE = 6,
  EVENT_OTHER = 7,
  EVENT_DRAW = 8,
  EVENT_KEYPRESS = 9,
  EVENT_KEYRELEASE = 10,
  EVENT_CLEANUP = 12,
  EVENT_GESTURE = 13,
  EVENT_PRECREATE = 14,
  EVENT_TYPE_COUNT = 15,
  EVENT_TIMELINE_MOMENT = 100000,  // only as the value of event_type while a moment runs
};

// Key of an event in an object's event map: (type << 32) | subtype.
inline int64_t Event_Key(int32_t type, int32_t subtype) {
  return int64_t((uint64_t(uint32_t(type)) << 32) | uint32_t(subtype));
}
inline int32_t Event_KeyType(int64_t key) { return int32_t(uint64_t(key) >> 32); }
inline int32_t Event_KeySubtype(int64_t key) { return int32_t(uint32_t(uint64_t(key))); }

// One event of an object (or one timeline moment): its code unit and the object that defines it.
// An inherited event is the ancestor's record itself, so its owner is the ancestor.
class CEvent {
 public:
  SW_ENGINE_ALLOC
  CEvent() = default;
  ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  // Creates the code unit of a code index: none for -1, and none when the game has neither a
  // CODE chunk nor compiled code.
  void Load(int32_t codeIndex);
  // Runs the code with no arguments, the in-event flag cleared for the call; an event without
  // code does nothing. True when it ran (or had nothing to run).
  bool Execute(CInstance* self, CInstance* other);
  // The code is bound when the event is loaded.
  bool Prepare() { return true; }

  CCode* code = nullptr;
  int32_t owner = -1;
};

// Reads an action list at an absolute image offset: u32 action count, then that many offsets of
// action records; only the first record is read, its word at 32 being the code index. A list
// without actions gives -1. False when an offset or the count does not fit in the image, or
// the load's budget refuses what is read (the chunk charges it).
bool Event_ReadActionList(const DataChunk& chunk, uint32_t list, int32_t* codeIndex);

// The runtime's in-event flag (saved, cleared and restored around event code).
extern bool g_InEvent;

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
// Inline, since every event performed saves, sets and restores it (main thread only).
inline EventContext g_eventContext;
inline EventContext& Event_Context() { return g_eventContext; }
// Freeing every data structure also frees the map async_load named: it names none afterwards.
void Event_ForgetAsyncLoadMap();

// Display name of an event for error messages. The text lives in a shared buffer that the next
// call overwrites.
const char* Event_GetName(int32_t type, int32_t subtype);
