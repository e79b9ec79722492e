// The per-step passes over the prepared per-event object lists: step, alarms, keyboard, mouse
// and hover, timelines, and the asynchronous events.
#include <cmath>
#include <initializer_list>

#include "runtime/data/general_info.h"
#include "runtime/input/io_state.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event_pass.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/gestures.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/running_room.h"

void EventPass_Perform(int32_t type, int32_t subtype) {
  const int64_t stamp = EventPass_TakeStamp();
  int32_t count = 0;
  const int32_t* objects = Object_GetEventList(type, subtype, &count);
  for (int32_t i = 0; i < count; ++i) {
    CObject* o = Object_FindByIndex(objects[i]);
    if (!o) continue;
    // The handler is found once per object; an instance whose object change waits for the
    // flush still sits in this list but runs its new object's handler.
    CEvent* ev = o->GetEvent(type, subtype);
    for (SLinkedListNode<CInstance>* node = o->instances.head; node;) {
      SLinkedListNode<CInstance>* next = node->next;
      CInstance* in = node->item;
      EventPass_Prefetch(next, in);
      if (Instance_IsActive(in) && in->eventStamp <= stamp) {
        if (ev && in->objectIndex == o->index) Perform_EventOfOwnObject(in, ev, type, subtype);
        else Perform_Event(in, in, type, subtype);
      }
      node = next;
    }
  }
}

bool EventPass_NewerBehaviour() { return GeneralInfo_Get().newerBehaviour; }

void Event_DispatchStep(int32_t subtype) { EventPass_Perform(EVENT_STEP, subtype); }

// ---- alarms ----

void Event_DispatchAlarms() {
  const int64_t stamp = EventPass_TakeStamp();
  for (int32_t i = 0; i < kInstanceAlarmCount; ++i) {
    EventPass_Walk(EVENT_ALARM, i, stamp, [i](CInstance* in) {
      if (in->alarm[i] < 0) return;
      // Set to n >= 1 it fires on the n-th pass; set to 0 it becomes -1 without firing.
      if (--in->alarm[i] == 0) Perform_Event(in, in, EVENT_ALARM, i);
    });
  }
}

// ---- keyboard ----

void Event_DispatchKeyboard() {
  bool held = false, pressed = false, released = false;
  for (int32_t key = 8; key <= 255; ++key) {
    // A key's three states are read before its events run (they may clear them).
    const bool isDown = IO_KeyDown(key), isPressed = IO_KeyPressed(key), isReleased = IO_KeyReleased(key);
    if (isDown || isPressed) {
      EventPass_Perform(EVENT_KEYBOARD, key);
      held = true;
    }
    if (isPressed) {
      EventPass_Perform(EVENT_KEYPRESS, key);
      pressed = true;
    }
    if (isReleased) {
      EventPass_Perform(EVENT_KEYRELEASE, key);
      released = true;
    }
  }
  // Subtype 1 is "any key", 0 "no key": one of the two runs every step. The any-key marks
  // (down, pressed, released) that input playback sets count as a key.
  const uint8_t* flags = IO_AnyKeyFlags();
  const bool markDown = flags[0], markPressed = flags[1], markReleased = flags[2];
  EventPass_Perform(EVENT_KEYBOARD, held || markDown || markPressed ? 1 : 0);
  EventPass_Perform(EVENT_KEYPRESS, pressed || markPressed ? 1 : 0);
  EventPass_Perform(EVENT_KEYRELEASE, released || markReleased ? 1 : 0);
}

// ---- mouse ----

namespace {
enum : int32_t {
  MOUSE_NO_BUTTON = 3,
  MOUSE_ENTER = 10,
  MOUSE_LEAVE = 11,
  MOUSE_ANY_PRESSED = 12,
  MOUSE_ANY_RELEASED = 13,
  MOUSE_WHEEL_UP = 60,
  MOUSE_WHEEL_DOWN = 61,
};

float g_mouseX = 0, g_mouseY = 0;

// Device 0's position in the room, whole numbers, read once per pass.
void ReadMouse() {
  g_mouseX = std::trunc(View_DeviceMouseX(0));
  g_mouseY = std::trunc(View_DeviceMouseY(0));
}

// Buttons 1-3 (left, right, middle) of device 0.
bool ButtonHeld(int32_t b) { return IO_MouseButtonDown(b, 0) || IO_MouseButtonPressed(b, 0); }

void HeldButtons() {
  bool any = false;
  for (int32_t b = 1; b <= 3; ++b) {
    if (!ButtonHeld(b)) continue;
    any = true;
    Event_DispatchMouseButton(b - 1);
    Event_DispatchMouseEvent(b + 49);
  }
  if (!any) Event_DispatchMouseButton(MOUSE_NO_BUTTON);
}
}  // namespace

void Event_DispatchMouseButton(int32_t subtype) {
  const float mx = g_mouseX, my = g_mouseY;
  EventPass_Walk(EVENT_MOUSE, subtype, EventPass_TakeStamp(), [=](CInstance* in) {
    if (in->CollisionPoint(mx, my, true)) Perform_Event(in, in, EVENT_MOUSE, subtype);
  });
}

void Event_DispatchMouseEvent(int32_t subtype) { EventPass_Perform(EVENT_MOUSE, subtype); }

void Event_DispatchMouseHover() {
  // The hover state: bits 0-1 where the mouse is now (1 over, 2 not), bits 2-3 what changed.
  const int64_t p = EventPass_TakeStamp();
  const float mx = g_mouseX, my = g_mouseY;
  for (int32_t subtype : {MOUSE_ENTER, MOUSE_LEAVE}) {
    // Below p only: an instance already handled in this pass carries stamp p.
    EventPass_Walk(EVENT_MOUSE, subtype, p - 1, [=](CInstance* in) {
      in->eventStamp = p;
      const int16_t now = in->CollisionPoint(mx, my, true) ? 1 : 2;
      in->hoverState = int16_t((((in->hoverState & 3) ^ now) << 2) | now);
    });
  }
  EventPass_Walk(EVENT_MOUSE, MOUSE_ENTER, EventPass_TakeStamp(), [](CInstance* in) {
    if ((in->hoverState & 0x5) == 0x5) Perform_Event(in, in, EVENT_MOUSE, MOUSE_ENTER);
  });
  EventPass_Walk(EVENT_MOUSE, MOUSE_LEAVE, EventPass_TakeStamp(), [](CInstance* in) {
    if ((in->hoverState & 0xA) == 0xA) Perform_Event(in, in, EVENT_MOUSE, MOUSE_LEAVE);
  });
}

void Event_DispatchMouse() {
  Gesture_Step();
  ReadMouse();
  const bool newer = EventPass_NewerBehaviour();
  if (!newer) HeldButtons();
  for (int32_t b = 1; b <= 3; ++b) {
    if (!IO_MouseButtonPressed(b, 0)) continue;
    Event_DispatchMouseButton(b + 3);
    Event_DispatchMouseEvent(MOUSE_ANY_PRESSED);
    Event_DispatchMouseEvent(b + 52);
  }
  if (newer) HeldButtons();
  for (int32_t b = 1; b <= 3; ++b) {
    if (!IO_MouseButtonReleased(b, 0)) continue;
    Event_DispatchMouseButton(b + 6);
    Event_DispatchMouseEvent(MOUSE_ANY_RELEASED);
    Event_DispatchMouseEvent(b + 55);
  }
  Event_DispatchMouseHover();
  const bool wheelUp = IO_MouseWheelUp(0), wheelDown = IO_MouseWheelDown(0);
  if (wheelUp) Event_DispatchMouseEvent(MOUSE_WHEEL_UP);
  if (wheelDown) Event_DispatchMouseEvent(MOUSE_WHEEL_DOWN);
}

// ---- timelines ----

namespace {
// The moments with index in [from, to), ascending.
void PerformForward(CInstance* in, int32_t timeline, int32_t from, int32_t to) {
  for (int32_t m = from; m < to; ++m) Perform_Event_TimeLine(in, in, timeline, m);
}
}  // namespace

void Event_DispatchTimeLines() {
  const int64_t stamp = EventPass_TakeStamp();
  CInstanceIterator it;
  for (it.Begin(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next()) {
    CInstancePathBlock* b = in->pathBlock;
    if (in->eventStamp > stamp || !(in->instanceFlags & INSTANCE_FLAG_TIMELINE_RUNNING) || !b ||
        b->timelineIndex < 0)
      continue;
    const int32_t index = b->timelineIndex;
    CTimeLine* t = TimeLine_Get(index);
    if (!t || t->GetCount() < 1) continue;
    const float pos = b->timelinePosition;
    const float speed = b->timelineSpeed;
    if (speed > 0) {
      PerformForward(in, index, t->FirstMomentAtOrAfter(pos), t->FirstMomentAtOrAfter(pos + speed));
      if (b->timelinePosition == pos) b->timelinePosition = pos + speed;
    } else if (speed == 0) {
      // The moments a script jumped over since the last pass.
      PerformForward(in, index, t->FirstMomentAtOrAfter(b->timelinePrevPosition), t->FirstMomentAtOrAfter(pos));
    } else {
      // Backwards: the moments in (pos + speed, pos], descending.
      const int32_t stop = t->LastMomentAtOrBefore(pos + speed);
      for (int32_t m = t->LastMomentAtOrBefore(pos); m > stop; --m) Perform_Event_TimeLine(in, in, index, m);
      if (b->timelinePosition == pos) b->timelinePosition = pos + speed;
    }
    // A moment may have changed the timeline or freed the block's owner's timeline.
    b = in->pathBlock;
    b->timelinePrevPosition = pos;
    if (!(in->instanceFlags & INSTANCE_FLAG_TIMELINE_LOOP) || !(t = TimeLine_Get(index)) || t->GetCount() < 1)
      continue;
    const float last = float(t->GetTime(t->GetCount() - 1));
    if (speed >= 0) {
      if (b->timelinePosition > last) b->timelinePosition = 0;
    } else if (b->timelinePosition < 0) {
      b->timelinePosition = last;
    }
  }
}

// ---- asynchronous events ----

void Event_DispatchAsync(int32_t subtype) {
  if (subtype < 60 || subtype > 80 || subtype == 65 || (subtype >= 76 && subtype <= 79)) return;
  SequenceRoom_PerformEvent(g_RunRoom, EVENT_OTHER, subtype);  // the sequences' methods first (system: 75)
  EventPass_Walk(EVENT_OTHER, subtype, EventPass_TakeStamp(), [subtype](CInstance* in) {
    Perform_Event_Object(in, in, in->objectIndex, EVENT_OTHER, subtype);
  });
}
