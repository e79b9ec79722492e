// Per-step event dispatch: the stamp rule, the pass order, alarms, keyboard and mouse sequences,
// timelines, outside-room and outside-view events, the room-change gate, the nesting limit, the
// event builtins and the asynchronous pass.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <thread>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/convert.h"
#include "runtime/code/methods.h"
#include "runtime/core/mutex.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/net/http_requests.h"
#include "runtime/world/dispatch/event_builtins.h"
#include "runtime/world/cameras/camera.h"
#include "runtime/world/dispatch/timelines.h"
#include "tests/world/dispatch_fixture.h"

using namespace dispatchtest;
using Log = std::vector<std::string>;

namespace {

enum { kStep = EVENT_STEP, kOther = EVENT_OTHER, kMouse = EVENT_MOUSE };

TEST_F(DispatchTest, PassesSkipInstancesMadeDuringThemAndRunInObjectThenCreationOrder) {
  LoadObjects({{"obj_maker", {{kStep, 1}, {kStep, 0}}}, {"obj_walker", {{kStep, 0}}}});
  CInstance* walker = New(1);          // 100001
  CInstance* maker = New(0);           // 100002
  CInstance* gone = New(1);            // 100003
  CInstance* asleep = New(1);          // 100004
  gone->Destroy();
  asleep->SetDeactivated(true);
  TakeLog();
  // Begin Step makes a walker; Step makes a maker (not stepped in the pass that made it).
  On(0, kStep, 1, [](CInstance*) { Instance_CreateAtDepth(1, 0, 0, 0, nullptr, nullptr); });
  On(0, kStep, 0, [](CInstance*) { Instance_CreateAtDepth(0, 0, 0, 0, nullptr, nullptr); });
  Event_DispatchStep(1);
  EXPECT_EQ(TakeLog(), (Log{"100002:3/1"}));
  Event_DispatchStep(0);
  // Object 0 first, then object 1's instances in creation order; the Begin Step walker (100005)
  // is stepped, the Step maker (100006) is not.
  EXPECT_EQ(TakeLog(), (Log{"100002:3/0", "100001:3/0", "100005:3/0"}));
  W().actions.clear();
  Event_DispatchStep(0);
  EXPECT_EQ(TakeLog(), (Log{"100002:3/0", "100006:3/0", "100001:3/0", "100005:3/0"}));
  (void)walker, (void)maker;
}

TEST_F(DispatchTest, AlarmsFireOnTheNthPassAndOnlyWhereTheObjectHasTheAlarm) {
  LoadObjects({{"obj_timer", {{EVENT_ALARM, 0}, {EVENT_ALARM, 2}}},
               {"obj_plain", {}},
               {"obj_quiet", {}, -1, -1, false, {{EVENT_ALARM, 1}}}});
  CInstance* one = New(0);
  CInstance* three = New(0);
  CInstance* zero = New(0);
  CInstance* plain = New(1);
  CInstance* quiet = New(2);
  one->SetAlarm(0, 1);
  three->SetAlarm(2, 3);
  zero->SetAlarm(0, 0);
  plain->SetAlarm(0, 5);
  quiet->SetAlarm(1, 2);
  std::vector<Log> passes;
  for (int i = 0; i < 4; ++i) {
    Event_DispatchAlarms();
    passes.push_back(TakeLog());
  }
  EXPECT_EQ(passes, (std::vector<Log>{{"100001:2/0"}, {}, {"100002:2/2"}, {}}));
  EXPECT_EQ(one->GetAlarm(0), -1);
  EXPECT_EQ(zero->GetAlarm(0), -1);
  EXPECT_EQ(plain->GetAlarm(0), 5);  // obj_plain has no Alarm 0 event
  EXPECT_EQ(quiet->GetAlarm(1), -1);  // an alarm without code still counts down
  // An alarm event that sets its alarm again keeps firing.
  On(0, EVENT_ALARM, 0, [](CInstance* self) { self->SetAlarm(0, 2); });
  one->SetAlarm(0, 1);
  for (int i = 0; i < 5; ++i) Event_DispatchAlarms();
  EXPECT_EQ(TakeLog(), (Log{"100001:2/0", "100001:2/0", "100001:2/0"}));
}

TEST_F(DispatchTest, KeyboardEventsOverPressHoldAndRelease) {
  std::vector<std::pair<int32_t, int32_t>> events;
  for (int32_t type : {EVENT_KEYBOARD, EVENT_KEYPRESS, EVENT_KEYRELEASE})
    for (int32_t key : {0, 1, int('A')}) events.push_back({type, key});
  LoadObjects({{"obj_keys", events}});
  New(0);
  // Steps of the keyboard state: pressed (and held), held, released, nothing.
  std::vector<Log> steps;
  for (int step = 0; step < 4; ++step) {
    if (step == 0) IO_OnKeyDown('A', 0, false);
    if (step == 2) IO_OnKeyUp('A', 0);
    IO_Step();
    Event_DispatchKeyboard();
    steps.push_back(TakeLog());
  }
  EXPECT_EQ(steps, (std::vector<Log>{
                       {"100001:5/65", "100001:9/65", "100001:5/1", "100001:9/1", "100001:10/0"},
                       {"100001:5/65", "100001:5/1", "100001:9/0", "100001:10/0"},
                       {"100001:10/65", "100001:5/0", "100001:9/0", "100001:10/1"},
                       {"100001:5/0", "100001:9/0", "100001:10/0"},
                   }));
  // The input layer's any-key marks (down, pressed, released) count as a key for the any-key
  // subtypes.
  IO_AnyKeyFlags()[1] = 1;
  Event_DispatchKeyboard();
  EXPECT_EQ(TakeLog(), (Log{"100001:5/1", "100001:9/1", "100001:10/0"}));
}

TEST_F(DispatchTest, MouseButtonsNeedThePointerOverTheInstanceGlobalOnesDoNot) {
  LoadObjects({{"obj_button",
                {{kMouse, 0}, {kMouse, 3}, {kMouse, 4}, {kMouse, 10}, {kMouse, 11}, {kMouse, 12}, {kMouse, 50},
                 {kMouse, 53}, {kMouse, 56}, {kMouse, 60}},
                -1,
                0}});
  GeneralInfo_Get().newerBehaviour = false;
  New(0, 0, 0);      // 100001 under the pointer
  New(0, 100, 100);  // 100002 elsewhere
  IO_OnMouseMove(5, 5);
  IO_OnMouseButtonDown(1, 5, 5);
  IO_Step();
  Event_DispatchMouse();
  // Older behaviour: held buttons before presses; enter for the instance under the pointer.
  EXPECT_EQ(TakeLog(), (Log{"100001:6/0", "100001:6/50", "100002:6/50", "100001:6/4", "100001:6/12", "100002:6/12",
                            "100001:6/53", "100002:6/53", "100001:6/10"}));
  IO_OnMouseMove(50, 5);
  IO_OnMouseButtonUp(1, 50, 5);
  IO_OnWheelUp();
  IO_Step();
  Event_DispatchMouse();
  EXPECT_EQ(TakeLog(), (Log{"100001:6/56", "100002:6/56", "100001:6/11", "100001:6/60", "100002:6/60"}));
  // Nothing held and the pointer over the first instance: No Button for it alone. In the newer
  // behaviour the held buttons come after the presses.
  IO_OnMouseMove(5, 5);
  IO_Step();
  Event_DispatchMouse();
  EXPECT_EQ(TakeLog(), (Log{"100001:6/3", "100001:6/10"}));
  GeneralInfo_Get().newerBehaviour = true;
  IO_OnMouseButtonDown(1, 5, 5);
  IO_Step();
  Event_DispatchMouse();
  EXPECT_EQ(TakeLog(), (Log{"100001:6/4", "100001:6/12", "100002:6/12", "100001:6/53", "100002:6/53", "100001:6/0",
                            "100001:6/50", "100002:6/50"}));
}

// ---- timelines ----

class TimelineDispatchTest : public DispatchTest {
 protected:
  // Timeline 0: moments at 0, 5 and 10 running the logging routine (code 0); moment 15 has no
  // action at all.
  void SetUp() override {
    DispatchTest::SetUp();
    datafile::TimelineSpec t;
    t.name = "tl_wave";
    t.moments = {{0, 0}, {5, 0}, {10, 0}, {15, -1, 0}};
    LoadObjects({{"obj_runner", {}}}, {t});
    in = New(0);
    in->SetTimelineIndex(0);
    in->instanceFlags |= INSTANCE_FLAG_TIMELINE_RUNNING;
  }
  std::vector<Log> Passes(int n) {
    std::vector<Log> out;
    for (int i = 0; i < n; ++i) {
      Event_DispatchTimeLines();
      out.push_back(TakeLog());
    }
    return out;
  }
  CInstance* in = nullptr;
};

TEST_F(TimelineDispatchTest, MomentsRunByTheSpeedAndLoop) {
  in->SetTimelineSpeed(2);
  in->instanceFlags |= INSTANCE_FLAG_TIMELINE_LOOP;
  EXPECT_EQ(Passes(6), (std::vector<Log>{{"100001:100000/0"}, {}, {"100001:100000/5"}, {}, {}, {"100001:100000/10"}}));
  EXPECT_EQ(in->pathBlock->timelinePosition, 12);
  EXPECT_EQ(Passes(2), (std::vector<Log>{{}, {}}));  // 12 and 14: moment 15 has no action
  EXPECT_EQ(in->pathBlock->timelinePosition, 0);     // past the last moment: back to 0
  EXPECT_EQ(Passes(1), (std::vector<Log>{{"100001:100000/0"}}));
  // A moment that moves the position keeps the move.
  On(0, EVENT_TIMELINE_MOMENT, 5, [](CInstance* self) { self->SetTimelinePosition(9); });
  EXPECT_EQ(Passes(3), (std::vector<Log>{{}, {"100001:100000/5"}, {"100001:100000/10"}}));
  EXPECT_EQ(in->pathBlock->timelinePosition, 11);
}

TEST_F(TimelineDispatchTest, SpeedZeroRunsTheMomentsAScriptJumpedOver) {
  in->SetTimelineSpeed(0);
  EXPECT_EQ(Passes(1), (std::vector<Log>{{}}));
  in->SetTimelinePosition(7);
  EXPECT_EQ(Passes(2), (std::vector<Log>{{"100001:100000/0", "100001:100000/5"}, {}}));
  EXPECT_EQ(in->pathBlock->timelinePosition, 7);
}

TEST_F(TimelineDispatchTest, BackwardsRunsEveryMomentPassedOver) {
  in->SetTimelineSpeed(-2);
  in->SetTimelinePosition(10);
  in->instanceFlags |= INSTANCE_FLAG_TIMELINE_LOOP;
  EXPECT_EQ(Passes(6), (std::vector<Log>{{"100001:100000/10"}, {}, {"100001:100000/5"}, {}, {}, {"100001:100000/0"}}));
  EXPECT_EQ(in->pathBlock->timelinePosition, 15);  // below 0 with loop: the last moment's time
}

TEST_F(TimelineDispatchTest, AMomentWithoutAnActionDoesNothing) {
  CTimeLine* t = TimeLine_Get(0);
  t->ClearMoment(5);  // the later moments move down; the last slot is left without an action
  ASSERT_EQ(t->GetEvent(3), nullptr);
  Event_Context().eventType = 42;
  for (int32_t m : {2, 3}) Perform_Event_TimeLine(in, in, 0, m);
  Perform_Event_TimeLine(in, in, 0, 9);  // no such moment
  EXPECT_EQ(TakeLog(), (Log{}));
  EXPECT_EQ(Event_Context().eventType, 42);
  in->SetTimelineSpeed(20);
  EXPECT_EQ(Passes(1), (std::vector<Log>{{"100001:100000/0", "100001:100000/10"}}));
}

// ---- outside the room and the views ----

TEST_F(DispatchTest, OutsideRoomOncePerExitBoundaryWhileCrossing) {
  LoadObjects({{"obj_boxed", {{kOther, 0}, {kOther, 1}}, -1, 0}, {"obj_point", {{kOther, 0}, {kOther, 1}}}});
  CInstance* box = New(0, 50, 50);
  CInstance* point = New(1, 50, 50);
  std::vector<Log> steps;
  for (float x : {95.0f, 150.0f, 160.0f, 50.0f, -20.0f}) {
    box->SetPosition(x, 50);
    point->SetPosition(x, 50);
    Event_DispatchOutside();
    steps.push_back(TakeLog());
  }
  // The box crosses the edge at 95 while the point is inside; leaving gives Outside Room once,
  // coming back and leaving again once more.
  EXPECT_EQ(steps, (std::vector<Log>{{"100001:7/1"},
                                     {"100001:7/0", "100002:7/0", "100001:7/1", "100002:7/1"},
                                     {"100001:7/1", "100002:7/1"},
                                     {},
                                     {"100001:7/0", "100002:7/0", "100001:7/1", "100002:7/1"}}));
}

TEST_F(DispatchTest, OutsideViewEveryStepAndTurnedViewsByTheirQuadrilateral) {
  LoadObjects({{"obj_watch", {{kOther, 40}, {kOther, 50}}, -1, 0}, {"obj_dot", {{kOther, 40}}}});
  GeneralInfo_Get().newerBehaviour = false;
  CInstance* far = New(0, 500, 500);
  CInstance* edge = New(0, 45, 20);
  CInstance* dot = New(1, 20, 20);
  CRoom* room = collisiontest::TheRoom();
  room->viewsEnabled = true;
  RoomView& view = room->views[0];
  view.visible = 1;
  view.xview = view.yview = 0;
  view.wview = view.hview = 50;
  for (int i = 0; i < 2; ++i) {
    Event_DispatchOutside();
    EXPECT_EQ(TakeLog(), (Log{"100001:7/40", "100002:7/50"}));
  }
  // The view turned by 45 degrees about its centre (25, 25) is a diamond: a point in a corner of
  // its bounds lies outside it, the centre inside.
  view.angle = 45;
  far->SetPosition(25, 25);
  edge->SetPosition(20, 20);
  dot->SetPosition(2, 2);
  Event_DispatchOutside();
  EXPECT_EQ(TakeLog(), (Log{"100003:7/40"}));
  // Newer behaviour: the camera's corners decide; without a camera the view is skipped.
  GeneralInfo_Get().newerBehaviour = true;
  Event_DispatchOutside();
  EXPECT_EQ(TakeLog(), (Log{}));
  // A camera showing (0, 0)-(50, 50) unturned.
  CCamera* camera = CCameraManager::Create();
  camera->viewWidth = camera->viewHeight = 50;
  camera->Rebuild();
  view.camera = camera->id;
  RoomViewShape shape;
  ASSERT_TRUE(Room_RunningView(0, &shape));
  ASSERT_TRUE(shape.hasCorners);
  for (int i = 0; i < 8; ++i)
    EXPECT_TRUE(std::fabs(shape.corners[i]) < 1e-3f || std::fabs(shape.corners[i] - 50) < 1e-3f) << i;
  dot->SetPosition(60, 20);
  edge->SetPosition(45, 20);  // box 45..55 crosses the right edge
  Event_DispatchOutside();
  EXPECT_EQ(TakeLog(), (Log{"100003:7/40", "100002:7/50"}));
  CCameraManager::FreeAll();
}

// ---- the room-change gate, all instances, nesting ----

TEST_F(DispatchTest, WhileARoomChangeWaitsOnlyKeptInstancesRunLifeCycleEvents) {
  LoadObjects({{"obj_plain", {{kStep, 0}, {EVENT_ALARM, 0}, {kOther, 4}, {kOther, 70}}},
               {"obj_kept", {{kStep, 0}, {EVENT_ALARM, 0}}, -1, -1, true}});
  CInstance* plain = New(0);
  CInstance* kept = New(1);
  plain->SetAlarm(0, 1);
  kept->SetAlarm(0, 1);
  Room_PendingRequest() = 0;  // a room change waits
  Event_DispatchStep(0);
  Event_DispatchAlarms();
  Perform_Event_All(kOther, 4);
  EXPECT_EQ(TakeLog(), (Log{"100002:2/0"}));
  // The asynchronous pass performs without the gate.
  Event_DispatchAsync(70);
  EXPECT_EQ(TakeLog(), (Log{"100001:7/70"}));
  Room_PendingRequest() = kRoomRequestNone;
  Perform_Event_All(kOther, 4);
  EXPECT_EQ(TakeLog(), (Log{"100001:7/4"}));
}

TEST_F(DispatchTest, NestedEventsStopAtThirtyTwo) {
  LoadObjects({{"obj_loop", {{kOther, 10}}}});
  CInstance* in = New(0);
  int deepest = 0;
  On(0, kOther, 10, [&](CInstance* self) {
    deepest = std::max(deepest, Perform_EventDepth());
    Instance_PerformEvent(self, self, 0, kOther, 10);
  });
  EXPECT_EQ(Raised([&] { Instance_PerformEvent(in, in, 0, kOther, 10); }),
            "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
  EXPECT_EQ(TakeLog().size(), 32u);
  EXPECT_EQ(deepest, 32);
  EXPECT_EQ(Perform_EventDepth(), 0);
  EXPECT_EQ(Event_Context().eventType, -1);  // the event variables are back
}

TEST_F(DispatchTest, NestedEventPerformBeyondTheLimitEndsTheGame) {
  LoadObjects({{"obj_loop", {{kOther, 10}}}});
  CInstance* in = New(0);
  On(0, kOther, 10, [](CInstance* self) { Perform_Event(self, self, kOther, 10); });
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [this, in] {
    // The child ends inside the event without reaching the tear-down: it leaves no folder behind.
    std::filesystem::remove_all(dir);
    OutputConsole().SetEnabled(true);
    OutputConsole().SetFile(stderr);
    Error_Settings().headless = true;
    Perform_Event(in, in, kOther, 10);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(1), "PerformEvent recursion depth failure");
}

// ---- the event builtins ----

TEST_F(DispatchTest, EventBuiltinsPerformUserInheritedAndOtherObjectsEvents) {
  LoadObjects({{"obj_base", {{EVENT_CREATE, 0}, {kOther, 13}}},
               {"obj_mid", {{EVENT_CREATE, 0}}, 0},
               {"obj_leaf", {{EVENT_CREATE, 0}}, 1},
               {"obj_orphan", {{EVENT_CREATE, 0}}}});
  auto call = [](const char* name, CInstance* self, std::vector<double> args) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    const BuiltinFunctionEntry* e = BuiltinFunction_Entry(id);
    std::vector<RValue> argv(args.size());
    for (size_t i = 0; i < args.size(); ++i) argv[i].ConstructFromDouble(args[i]);
    RValue result;
    result.ConstructUndefined();
    e->routine(result, self, self, int(args.size()), argv.data());
  };
  // Each Create handler calls event_inherited: the chain walks up one parent per call.
  for (int32_t k : {0, 1, 2, 3}) On(k, EVENT_CREATE, 0, [&](CInstance* self) { call("event_inherited", self, {}); });
  CInstance* leaf = Instance_CreateAtDepth(2, 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(TakeLog(), (Log{"100001:0/0", "100001:0/0", "100001:0/0"}));
  Instance_CreateAtDepth(3, 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(TakeLog(), (Log{"100002:0/0"}));  // no parent: nothing more
  W().actions.clear();
  call("event_user", leaf, {3});  // Other 13, inherited from obj_base
  call("event_perform", leaf, {kOther, 13});
  call("event_perform_object", leaf, {3, EVENT_CREATE, 0});  // obj_orphan's Create, run on the leaf
  EXPECT_EQ(TakeLog(), (Log{"100001:7/13", "100001:7/13", "100001:0/0"}));
  TdObjectBase* st = ObjectWorld_NewStruct();
  EXPECT_EQ(Raised([&] { call("event_perform_object", reinterpret_cast<CInstance*>(st), {0, kOther, 13}); }),
            "Attempt to dispatch event on non-instance object");
  Event_Context().eventObject = 77;
  EXPECT_EQ(Raised([&] { Event_InheritedDirect(leaf, leaf); }), "Attempt to dispatch event on non-instance object");
}

// An error raised in a handler names that handler's event and the object whose handler it is
// (the parent's, for an inherited one); the context of the event around it is back as soon as the
// nested event ends, a script error unwinding out of it included.
TEST_F(DispatchTest, AnErrorNamesTheHandlerItWasRaisedInAndTheEventAroundItComesBack) {
  LoadObjects({{"obj_base", {{EVENT_CREATE, 0}}}, {"obj_leaf", {{EVENT_CREATE, 0}, {kOther, 10}}, 0}});
  const ErrorEventContext before = Error_EventContext();
  std::string raised, after;
  auto context = [] {
    const ErrorEventContext& c = Error_EventContext();
    return std::to_string(c.eventType) + "/" + std::to_string(c.eventSubtype) + " of " + std::to_string(c.objectIndex);
  };
  On(0, EVENT_CREATE, 0, [](CInstance*) { Error_Report("the base failed"); });
  On(1, EVENT_CREATE, 0, [&](CInstance* self) {
    Perform_Event(self, self, kOther, 10);  // a nested event that returns
    after = context();
    try {
      Event_InheritedDirect(self, self);
    } catch (const TdBDLException&) {
      raised = Error_LastRaised() ? Error_LastRaised()->longMessage : "";
    }
    after += ", " + context();
  });
  Instance_CreateAtDepth(1, 0, 0, 0, nullptr, nullptr);
  EXPECT_EQ(raised, "ERROR in\naction number 1\nof Create Event\nfor object obj_base:\n\n\nthe base failed");
  EXPECT_EQ(after, "0/0 of 1, 0/0 of 1");
  const ErrorEventContext& now = Error_EventContext();
  EXPECT_EQ(std::make_tuple(now.eventType, now.eventSubtype, now.objectIndex),
            std::make_tuple(before.eventType, before.eventSubtype, before.objectIndex));
}

// ---- the asynchronous pass ----

// The value of a key of a data-structure map, as text ("?" when the key is missing).
std::string MapValue(int32_t map, const char* key) {
  CDS_Map* m = DSMap_Get(map);
  if (!m) return "?";
  RValue k;
  RValue::InitString(k, key);
  DSMapEntry* e = m->Find(k);
  RValue::FreeIfOwning(k);
  if (!e) return "?";
  if (e->value.Kind() == VALUE_STRING) return RValue_StringText(&e->value);
  return std::to_string(int64_t(e->value.val));
}

TEST_F(DispatchTest, AsyncResultsFireWithTheirMapUnderBothLocksTakenAgainFromEvents) {
  LoadObjects({{"obj_net", {{kOther, 62}, {kOther, 72}}}, {"obj_other", {}}});
  New(0);
  New(1);
  std::vector<std::string> seen;
  auto note = [&](CInstance*) {
    // Builtins called from these events take both locks again.
    MutexLock again(Http_Mutex());
    DsLockScope ds;
    const int32_t map = Event_Context().asyncLoadMap;
    seen.push_back(MapValue(map, "id") + " " + MapValue(map, "status") + " " + MapValue(map, "url"));
  };
  On(0, kOther, 72, note);
  On(0, kOther, 62, note);
  const int32_t posted = DSMap_CreateWithEntries(2, "id", 41.0, nullptr, "status", 0.0, nullptr);
  AsyncEvent_Post(posted, 72);
  auto* receiving = new HttpRequest("http://127.0.0.1/file", 0, [](HttpRequest*, void*, int32_t*) { return 62; },
                                    nullptr, nullptr, false);
  receiving->state = HTTP_STATE_RECEIVING;
  Event_DispatchHTTP();
  // The request linked at the head is met first: its progress event, then the posted result.
  EXPECT_EQ(TakeLog(), (Log{"100001:7/62", "100001:7/72"}));
  EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(receiving->id) + " 1 http://127.0.0.1/file", "41 0 ?"}));
  // Both maps are destroyed after their events; async_load is back to -1.
  EXPECT_EQ(DSMap_Get(posted), nullptr);
  EXPECT_EQ(Event_Context().asyncLoadMap, -1);
  // The finished result is gone; the receiving request stays until it finishes and gets a
  // progress event on every pass.
  EXPECT_EQ(Http_FirstRequest(), receiving);
  EXPECT_EQ(receiving->next, nullptr);
  Event_DispatchHTTP();
  EXPECT_EQ(TakeLog(), (Log{"100001:7/62"}));
  HttpRequest_Remove(receiving);
  // Other threads (HTTP workers, network code filling maps) wait while the pass runs.
  On(0, kOther, 72, [](CInstance*) {
    bool tookHttp = false, tookDs = false;
    std::thread http([&] {
      MutexLock lock(Http_Mutex());
      tookHttp = true;
    });
    std::thread ds([&] {
      DsLockScope lock;
      tookDs = true;
    });
    Thread_SleepMs(20);
    EXPECT_FALSE(tookHttp);
    EXPECT_FALSE(tookDs);
    // Let them through for the joins, then hold the locks again.
    Http_Mutex().Unlock();
    DS_Unlock();
    http.join();
    ds.join();
    DS_Lock();
    Http_Mutex().Lock();
    EXPECT_TRUE(tookHttp && tookDs);
  });
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("event_perform_async", &id));
  const int32_t mine = DSMap_CreateWithEntries(1, "id", 43.0, nullptr);
  RValue args[2];
  args[0].ConstructFromDouble(72);
  args[1].ConstructFromDouble(mine);
  RValue result;
  result.ConstructUndefined();
  BuiltinFunction_Entry(id)->routine(result, nullptr, nullptr, 2, args);
  Event_DispatchHTTP();
  EXPECT_EQ(TakeLog(), (Log{"100001:7/72"}));
  EXPECT_EQ(DSMap_Get(mine), nullptr);
  Http_FreeAll();
  DS_FreeAll();
}

// Nobody handles subtype 68 here: the pass still destroys the map and deletes the buffer, and
// async_load is -1 again afterwards.
TEST_F(DispatchTest, UnhandledAsyncEventsStillFreeTheirMapAndBuffer) {
  LoadObjects({{"obj_quiet", {{kOther, 62}}}});
  New(0);
  const int32_t map = DSMap_CreateWithEntries(1, "id", 1.0, nullptr);
  const int32_t buffer = Buffer_Create(8, eBuffer_Grow, 1);
  AsyncEvent_PostWithBuffer(map, buffer, 68);
  EXPECT_EQ(Event_Context().asyncLoadMap, -1);
  Event_DispatchHTTP();
  EXPECT_EQ(TakeLog(), (Log{}));
  EXPECT_EQ(DSMap_Get(map), nullptr);
  EXPECT_EQ(Buffer_Get(buffer), nullptr);
  EXPECT_EQ(Event_Context().asyncLoadMap, -1);
  EXPECT_EQ(Http_FirstRequest(), nullptr);
}

int g_calls = 0;
void CountCall(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  ++g_calls;
  EXPECT_EQ(reinterpret_cast<TdObjectBase*>(self), GC_GlobalObject());
  EXPECT_EQ(argc, 1);
  EXPECT_EQ(args[0].Kind(), VALUE_UNDEFINED);
  result.SetReal(1);
}

TEST_F(DispatchTest, QueuedOverlayCallsRunOnceInTheNextPass) {
  LoadObjects({{"obj_any", {}}});
  BuiltinFunction_Register("test_count_call", CountCall, 1, 0);
  int id = -1;
  ASSERT_TRUE(BuiltinFunction_Find("test_count_call", &id));
  RValue method;
  method.ConstructUndefined();
  Method_CreateFromIndex(&method, id);
  DBGButton_QueueCallback(&method, nullptr);
  RValue::FreeIfOwning(method);
  GC_Collect();  // the queued copy keeps the method alive
  g_calls = 0;
  Event_DispatchHTTP();
  Event_DispatchHTTP();
  EXPECT_EQ(g_calls, 1);
}

}  // namespace
