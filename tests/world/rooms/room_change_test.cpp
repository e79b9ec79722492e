// Room change requests and persistence on writer-built games: the requests' refusals and errors,
// one change per frame whatever the number of requests, a persistent room left and entered again,
// persistent instances carried between rooms, and activation changes applied between phases.
#include <functional>

#include <algorithm>

#include "tests/world/room_game_fixture.h"
#include "tests/support/builtin_call.h"

namespace {

using roomtest::Trace;

class RoomChangeTest : public roomtest::RoomGameTest {
 protected:
  // Three rooms (0 and 1 in the order, 2 added at run time), each with one placed instance of
  // obj_box (ids 100001, 100002, 100003); obj_hero (persistent) is placed in room 0 as 100010.
  void LoadRooms(bool firstPersistent) {
    datafile::DataFileWriter w;
    const std::vector<std::pair<int32_t, int32_t>> events = {{EVENT_CREATE, 0}, {EVENT_OTHER, 4}, {EVENT_OTHER, 5}};
    auto box = Recorder(w, "obj_box", events);
    auto hero = Recorder(w, "obj_hero", events, true);
    datafile::AddObjects(w, {box, hero});
    const int roomCode = Routine(w, "bdl_Room_rm_0_Create", reinterpret_cast<void*>(roomtest::RecordCode<2>));
    std::vector<datafile::RoomSpec> rooms(2);
    for (int i = 0; i < 2; ++i) {
      rooms[size_t(i)].name = "rm_" + std::to_string(i);
      datafile::PlacedInstanceSpec p;
      p.id = 100001 + i;
      rooms[size_t(i)].instances.push_back(p);
    }
    rooms[0].persistent = firstPersistent;
    rooms[0].creationCode = roomCode;
    datafile::PlacedInstanceSpec h;
    h.object = 1;
    h.id = 100010;
    rooms[0].instances.push_back(h);
    datafile::AddRooms(w, rooms);
    w.GeneralInfo().roomOrder = {0, 1};
    w.GeneralInfo().lastInstanceId = 100010;
    ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
    ASSERT_TRUE(Room_StartRoom(Room_First(), true));
  }
};

TEST_F(RoomChangeTest, RequestsPastTheOrderOrToMissingRoomsEndTheGameAndEndingRefusesChanges) {
  LoadRooms(false);
  struct Case {
    const char* what;
    std::function<void()> request;
    const char* error;
    int32_t pending;
  };
  const Case cases[] = {
      {"a room of the order", [] { Room_Goto(1); }, "", 1},
      {"missing room 99", [] { Room_Goto(99); }, "Unexisting room number: 99", kRoomRequestAbort},
  };
  for (const Case& c : cases) {
    Room_PendingRequest() = kRoomRequestNone;
    EXPECT_EQ(Raised(c.request), c.error) << c.what;
    EXPECT_EQ(Room_PendingRequest(), c.pending) << c.what;
  }
  // In the last room of the order, and in a room added at run time (not in the order).
  Room_PendingRequest() = kRoomRequestNone;
  Room_Goto(1);
  ASSERT_TRUE(BetweenFrames());
  EXPECT_EQ(Raised(Room_GotoNext), "Moving to next room after the last room.");
  EXPECT_EQ(Room_PendingRequest(), kRoomRequestAbort);
  EXPECT_FALSE(BetweenFrames());
  const int32_t added = Room_Add();
  EXPECT_STREQ(Room_GetName(added), "__newroom2");
  Room_PendingRequest() = kRoomRequestNone;
  Room_SetCurrent(g_RunRoom, added);
  EXPECT_EQ(Raised(Room_GotoNext), "Unexisting room number: -1");
  EXPECT_EQ(Raised(Room_GotoPrevious), "");  // the refusal only: the game is already ending
  Room_SetCurrent(g_RunRoom, 1);
  // After game_end a change is refused with a line and the game still ends.
  Room_PendingRequest() = kRoomRequestNone;
  Game_RequestEnd();
  DebugConsole().StartCapture();
  Room_Goto(0);
  EXPECT_EQ(DebugConsole().TakeCapture(), "Unable to change room when exiting the game\n");
  EXPECT_EQ(Room_PendingRequest(), kRoomRequestEnd);
  EXPECT_FALSE(BetweenFrames());
}

TEST_F(RoomChangeTest, TwoRequestsInOneStepChangeTheRoomOnceToTheLaterOne) {
  LoadRooms(false);
  Trace().clear();
  Room_Goto(0);
  Room_Goto(1);
  Frame();  // the rest of the frame is skipped while a change waits
  EXPECT_TRUE(Trace().empty());
  ASSERT_TRUE(BetweenFrames());
  EXPECT_EQ(g_CurrentRoomIndex, 1);
  EXPECT_EQ(Room_PendingRequest(), kRoomRequestNone);
  // Room 0 was not persistent: its live state is gone; the persistent hero came along.
  EXPECT_EQ(Room_GetLive(0), nullptr);
  EXPECT_EQ(CInstance_FindById(100001), nullptr);
  ASSERT_NE(CInstance_FindById(100010), nullptr);
  EXPECT_EQ(g_RunRoom->activeCount, 2);
  // Room End ran once in room 0 (box and hero); in room 1 the box is created, the hero is not.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"100001:7/5", "100010:7/5", "100002:0/0", "100002:7/4",
                                               "100010:7/4"}));
}

TEST_F(RoomChangeTest, APersistentRoomEnteredAgainKeepsItsStateAndRunsOnlyRoomStart) {
  LoadRooms(true);
  CInstance* box = CInstance_FindById(100001);
  ASSERT_NE(box, nullptr);
  box->SetPosition(33, 44);
  box->Deactivate();
  Room_FlushDeferredLists(g_RunRoom);
  EXPECT_EQ(Instance_Deactivated().count, 1);
  Room_Goto(1);
  ASSERT_TRUE(BetweenFrames());
  // The kept room's instances are out of the id table while another room runs.
  EXPECT_EQ(CInstance_FindById(100001), nullptr);
  EXPECT_EQ(Instance_Deactivated().count, 0);
  Trace().clear();
  Room_Goto(0);
  ASSERT_TRUE(BetweenFrames());
  ASSERT_EQ(CInstance_FindById(100001), box);
  EXPECT_EQ(box->x, 33);
  EXPECT_TRUE(box->instanceFlags & INSTANCE_FLAG_DEACTIVATED);
  EXPECT_EQ(Instance_Deactivated().count, 1);
  // No Create and no room creation code again; the deactivated box gets no Room Start.
  EXPECT_EQ(Trace(), (std::vector<std::string>{"100002:7/5", "100010:7/5", "100010:7/4"}));
  // The carried hero arrived once.
  int heroes = 0;
  for (CInstance* in = g_RunRoom->activeHead; in; in = in->nextActive) heroes += in->id == 100010;
  EXPECT_EQ(heroes, 1);
}

TEST_F(RoomChangeTest, DeactivatedAndReactivatedInOneStepEndsAtTheEndOfTheActiveList) {
  LoadRooms(false);
  CInstance* box = CInstance_FindById(100001);
  ASSERT_EQ(g_RunRoom->activeHead, box);
  box->Deactivate();
  box->Activate();
  Room_FlushDeferredLists(g_RunRoom);
  EXPECT_EQ(g_RunRoom->activeCount, 2);
  EXPECT_EQ(g_RunRoom->activeTail, box);
  EXPECT_EQ(Instance_Deactivated().count, 0);
  // Deactivated: into the inactive list with the inactive-in-room bit; back again on activation.
  box->Deactivate();
  Room_FlushDeferredLists(g_RunRoom);
  EXPECT_EQ(g_RunRoom->activeCount, 1);
  EXPECT_TRUE(box->instanceFlags & INSTANCE_FLAG_ACTIVATION_PENDING);
  box->Activate();
  Room_FlushDeferredLists(g_RunRoom);
  EXPECT_EQ(g_RunRoom->activeCount, 2);
  EXPECT_FALSE(box->instanceFlags & INSTANCE_FLAG_ACTIVATION_PENDING);
}

TEST_F(RoomChangeTest, RoomAssignCopiesWithoutMakingInstancesAndRecordsBelongToTheirRoom) {
  LoadRooms(false);
  const int32_t before = g_RunRoom->activeCount;
  ASSERT_TRUE(Room_Assign(1, 0));
  // No instance appeared anywhere: the copy's placed records wait for the room to start.
  EXPECT_EQ(g_RunRoom->activeCount, before);
  EXPECT_EQ(CInstance_FindById(100002), nullptr);
  ASSERT_EQ(Room_GetByIndex(1)->data->instances.size(), 2u);
  EXPECT_STREQ(Room_GetName(1), "rm_1");
  // Editing the asset's records leaves the live room's own copy alone.
  CRoom* live = Room_GetLive(0);
  ASSERT_NE(live, nullptr);
  Room_FreeInstanceRecords(Room_GetByIndex(0));
  EXPECT_EQ(Room_AddInstanceRecord(Room_GetByIndex(0), 5.7f, 6.2f, 0), 100011);
  ASSERT_EQ(live->data->instances.size(), 2u);
  EXPECT_EQ(live->data->instances[0].id, 100001);
  const RoomInstanceRecord& added = Room_GetByIndex(0)->data->instances.at(0);
  EXPECT_EQ(added.x, 5);
  EXPECT_EQ(added.colour, 0xFFFFFFFFu);
  // The assigned room starts with the source's instances.
  Room_Goto(1);
  ASSERT_TRUE(BetweenFrames());
  EXPECT_NE(CInstance_FindById(100001), nullptr);
}

// room_add, room_duplicate and the room setters shape rooms that are not running; entering them
// builds the live room from what they were given.
TEST_F(RoomChangeTest, TheRoomBuiltinsShapeRoomsBeforeTheyAreEntered) {
  using testcall::Call;
  using testcall::Val;
  LoadRooms(false);
  const double added = Call("room_add").Real();
  const double copy = Call("room_duplicate", {1}).Real();
  ASSERT_EQ(added, 2);
  ASSERT_EQ(copy, 3);
  EXPECT_EQ(Call("room_get_name", {copy}).Text(), "__newroom3");
  struct Edit {
    const char* builtin;
    std::vector<Val> args;
  };
  const Edit edits[] = {
      {"room_set_width", {added, 320}},
      {"room_set_height", {added, 200}},
      {"room_set_persistent", {added, Val::Bool(true)}},
      {"room_set_view_enabled", {added, Val::Bool(true)}},
      {"room_set_viewport", {added, 1, Val::Bool(true), 10, 20, 160, 100}},
      {"room_set_width", {copy, 500}},
      {"room_instance_clear", {copy}},
  };
  for (const Edit& e : edits) EXPECT_EQ(testcall::Raised(e.builtin, e.args), "") << e.builtin;
  const Val placed = Call("room_instance_add", {added, 5.7, 6.2, 0});
  const int32_t id = RValue_RefIndex(placed.v);
  EXPECT_EQ(id, 100011);
  EXPECT_EQ(CInstance_FindById(id), nullptr);  // placed records wait for the room's start
  EXPECT_EQ(g_RunRoom->width, 640);            // the running room is not touched

  Trace().clear();
  Room_Goto(int32_t(added));
  ASSERT_TRUE(BetweenFrames());
  ASSERT_EQ(g_CurrentRoomIndex, 2);
  EXPECT_EQ(g_RunRoom->width, 320);
  EXPECT_EQ(g_RunRoom->height, 200);
  EXPECT_TRUE(g_RunRoom->persistent);
  EXPECT_TRUE(g_RunRoom->viewsEnabled);
  const RoomView& view = g_RunRoom->views[1];
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(view.xport, 10);
  EXPECT_EQ(view.yport, 20);
  EXPECT_EQ(view.wport, 160);
  EXPECT_EQ(view.hport, 100);
  CInstance* in = CInstance_FindById(id);
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(in->x, 5);  // whole numbers
  EXPECT_EQ(in->y, 6);
  EXPECT_NE(std::find(Trace().begin(), Trace().end(), std::to_string(id) + ":0/0"), Trace().end());  // its Create

  // The copy has its own width and no placed instances; its source keeps both.
  Room_Goto(int32_t(copy));
  ASSERT_TRUE(BetweenFrames());
  EXPECT_EQ(g_RunRoom->width, 500);
  EXPECT_EQ(CInstance_FindById(100002), nullptr);
  EXPECT_EQ(Room_GetByIndex(1)->width, 640);
  EXPECT_EQ(Room_GetByIndex(1)->data->instances.size(), 1u);

  // The added room was made persistent: entered again, its instance is there without a second
  // Create.
  Trace().clear();
  Room_Goto(int32_t(added));
  ASSERT_TRUE(BetweenFrames());
  EXPECT_NE(CInstance_FindById(id), nullptr);
  EXPECT_EQ(std::find(Trace().begin(), Trace().end(), std::to_string(id) + ":0/0"), Trace().end());
}

}  // namespace
