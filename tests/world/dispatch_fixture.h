// Fixture for the dispatch, motion and instance-state tests: objects whose events all run one
// native routine that logs "<instance id>:<type>/<subtype>" and then runs the action a test gave
// for (object, type, subtype); the running room (100 x 100 unless a test sets its size and
// views), which makes instances at its tail and enters them in the id table; the keyboard and
// mouse state (a window the room's size: window positions are room positions) that the tests step.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "runtime/input/io_state.h"
#include "runtime/window/game_window.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance_life.h"
#include "tests/world/collision_fixture.h"

namespace dispatchtest {

using Action = std::function<void(CInstance* self)>;

struct World {
  std::vector<std::string> log;
  std::map<std::tuple<int32_t, int32_t, int32_t>, Action> actions;  // (object, type, subtype)
};
inline World& W() {
  static World w;
  return w;
}

inline std::string Entry(const CInstance* self, int32_t type, int32_t subtype) {
  return std::to_string(self->id) + ":" + std::to_string(type) + "/" + std::to_string(subtype);
}

// The one event routine: logs, then the test's action for the handler that runs.
inline void RunEvent(CInstance* self, CInstance*) {
  const EventContext& c = Event_Context();
  W().log.push_back(Entry(self, c.eventType, c.eventNumber));
  auto it = W().actions.find({c.eventObject, c.eventType, c.eventNumber});
  if (it != W().actions.end()) it->second(self);
}

struct Obj {
  std::string name;
  std::vector<std::pair<int32_t, int32_t>> events;  // (type, subtype), each running RunEvent
  int32_t parent = -1;
  int32_t sprite = -1;
  bool persistent = false;
  std::vector<std::pair<int32_t, int32_t>> silentEvents;  // events without code
  std::function<void(datafile::ObjectSpec&)> edit;         // further settings
};

class DispatchTest : public collisiontest::CollisionTest {
 protected:
  void SetUp() override {
    CollisionTest::SetUp();
    W() = World{};
    collisiontest::TheRoom()->width = collisiontest::TheRoom()->height = 100;
    // No window back end and a created size of the room's: window positions are room positions.
    IO_SetWindowBackend(nullptr);
    Window_SetMapCreatedSize(100, 100);
  }
  void TearDown() override {
    Room_PendingRequest() = kRoomRequestNone;
    Event_Context() = EventContext{};  // a test may have set the event variables by hand
    IO_Init();
    Window_SetMapCreatedSize(0, 0);
    IO_SetWindowBackend(Window_Backend());
    Instance_ObjectChanges().Clear();
    Instance_ActivationQueue().Clear();
    Instance_IdTableClear();
    W() = World{};
    CollisionTest::TearDown();
  }

  // Loads the objects (indices in order) with a 10x10 box sprite 0, builds the event lists and
  // registers the product's builtins.
  void LoadObjects(const std::vector<Obj>& objects, std::vector<datafile::TimelineSpec> timelines = {}) {
    datafile::DataFileWriter w;
    const int code = AddRoutine(w, "bdl_Object_any_Event_0", reinterpret_cast<void*>(RunEvent));
    const int moment = AddRoutine(w, "bdl_Timeline_any_0", reinterpret_cast<void*>(RunEvent));
    std::vector<datafile::ObjectSpec> records;
    for (const Obj& o : objects) {
      datafile::ObjectSpec s;
      s.name = o.name;
      s.parent = o.parent;
      s.sprite = o.sprite;
      s.persistent = o.persistent;
      for (auto [type, subtype] : o.events) s.events.push_back({type, subtype, code});
      for (auto [type, subtype] : o.silentEvents) s.events.push_back({type, subtype, -1, 0});
      if (o.edit) o.edit(s);
      records.push_back(s);
    }
    for (auto& t : timelines)
      for (auto& m : t.moments)
        if (m.codeIndex == 0) m.codeIndex = moment;
    const int32_t entry = w.AddTexturePageEntry(0);
    datafile::SpriteSpec box = collisiontest::BoxSpec("spr_box", 10, 10, 0, 0, 0);
    box.frames = {entry, entry, entry, entry};
    datafile::AddObjects(w, records);
    datafile::AddSprites(w, {box});
    if (!timelines.empty()) datafile::AddTimelines(w, timelines);
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
    // The load made a window: input reads none, and the mapping takes the room's size (see SetUp).
    IO_SetWindowBackend(nullptr);
    Window_SetMapCreatedSize(100, 100);
    Room_SetLastInstanceId(100000);  // the first instance made is 100001
    Object_BuildEventLists();
    Startup_RegisterBuiltins();
    IO_Step();  // the start-up set the input state up: its first step takes it as it stands
  }
  // A created instance (PreCreate and Create run); the log starts empty afterwards.
  static CInstance* New(int32_t object, float x = 0, float y = 0) {
    CInstance* in = Instance_CreateAtDepth(object, x, y, 0, nullptr, nullptr);
    W().log.clear();
    return in;
  }
  static void On(int32_t object, int32_t type, int32_t subtype, Action a) {
    W().actions[{object, type, subtype}] = std::move(a);
  }
  static std::vector<std::string> TakeLog() {
    std::vector<std::string> out;
    out.swap(W().log);
    return out;
  }
};

}  // namespace dispatchtest
