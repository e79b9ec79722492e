// Fixture for tests of rooms read from writer-built data files through the product's wiring (the
// start-up's hooks and chunk readers): games whose object events and code units are routines that
// record what ran, room starts and changes as the frame loop drives them, and the trace of events.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "runtime/code/error.h"
#include "runtime/code/object_model.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tests/data/game_fixture.h"
#include "tests/support/object_world.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"

namespace roomtest {

// What ran, in order: "<id>:<type>/<subtype>" for events, "<tag>:<id>" for code units, and
// "<tag>:struct" when self was not an instance.
inline std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}
inline std::string SelfName(CInstance* self) {
  if (self && reinterpret_cast<TdObjectBase*>(self)->objectKind == OBJECT_KIND_INSTANCE) return std::to_string(self->id);
  return "struct";
}
inline void RecordEvent(CInstance* self, CInstance*) {
  Trace().push_back(SelfName(self) + ":" + std::to_string(Event_Context().eventType) + "/" +
                    std::to_string(Event_Context().eventNumber));
}
template <int Tag>
void RecordCode(CInstance* self, CInstance*) {
  static const char* const kTags[] = {"precreate", "creation", "roomcc"};
  Trace().push_back(std::string(kTags[Tag]) + ":" + SelfName(self));
}

class RoomGameTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    ObjectWorld_SetUp();  // a collector in a known state, whatever ran before
    ObjectModel_Install();  // the struct prototypes of this world
    LoadTest::SetUp();
    Startup_InstallHooks();
    Startup_LoadWiring().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallObjectReaders();
    GameData_InstallTextureReaders();  // TXTR makes the pages
    datatest::RoutineTable().clear();
    Trace().clear();
    Room_PendingRequest() = kRoomRequestNone;
    Error_ResetState();
  }
  void TearDown() override {
    Room_EndGame();
    Startup_UnloadGame();
    LoadTest::TearDown();
    datatest::RoutineTable().clear();
    Room_PendingRequest() = kRoomRequestNone;
    Startup_InstallHooks();
    Error_ResetState();
    ObjectWorld_TearDown();
  }

  // The routine table keeps the name's pointer: names live as long as the test program.
  int Routine(datafile::DataFileWriter& w, const std::string& name, void* routine) {
    static std::deque<std::string> names;
    names.push_back(name);
    datatest::RoutineTable().push_back(GeneratedFunction{names.back().c_str(), routine, nullptr});
    return w.AddCode(name);
  }
  // An object whose listed events all record; returns nothing (objects are numbered in order).
  datafile::ObjectSpec Recorder(datafile::DataFileWriter& w, const std::string& name,
                                const std::vector<std::pair<int32_t, int32_t>>& events, bool persistent = false) {
    const int code = Routine(w, "bdl_Object_" + name + "_Event_0", reinterpret_cast<void*>(RecordEvent));
    datafile::ObjectSpec o;
    o.name = name;
    o.persistent = persistent;
    for (auto [type, sub] : events) o.events.push_back({type, sub, code});
    return o;
  }
  bool LoadGame(datafile::DataFileWriter& w) {
    const bool ok = Load(w);
    if (ok) Object_BuildEventLists();
    return ok;
  }
  // Runs a room request between frames as the frame loop does.
  bool BetweenFrames() { return Room_ChangeBetweenFrames(); }
  // One update of the frame's event passes (begin step, step, end step) with the deferred lists
  // flushed and destroyed instances purged after each.
  void Frame() {
    for (int32_t sub : {1, 0, 2}) {
      if (Room_ChangePending()) return;
      Event_DispatchStep(sub);
      Room_FlushDeferredLists(g_RunRoom);
      Room_PurgeDestroyedInstances(g_RunRoom, false);
    }
  }
  // Calls a function that may raise a script error; the error's text, or "" when none.
  template <class F>
  static std::string Raised(F f) {
    try {
      f();
    } catch (TdBDLException& e) {
      RValue::FreeIfOwningNoThrow(e.value);
      return Error_LastReport();
    }
    return "";
  }
};

}  // namespace roomtest
