// A room's world made from the data file's physics settings when the room starts, its bodies
// gone at room end and the world freed with the room, through the product's wiring.
#include "runtime/physics/physics_fixture.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/physics/physics.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/world/room_game_fixture.h"

namespace {

class PhysicsRoomsTest : public roomtest::RoomGameTest {
 protected:
  // rm_0 has physics (gravity 9.8 down, 0.05 m a pixel, speed 60) and one obj_box at (50, 20);
  // rm_1 has none.
  void LoadRooms() {
    datafile::DataFileWriter w;
    auto box = Recorder(w, "obj_box", {{EVENT_CREATE, 0}});
    datafile::AddObjects(w, {box});
    std::vector<datafile::RoomSpec> rooms(2);
    for (int i = 0; i < 2; ++i) {
      rooms[size_t(i)].name = "rm_" + std::to_string(i);
      datafile::PlacedInstanceSpec p;
      p.id = 100001 + i;
      p.x = 50;
      p.y = 20;
      rooms[size_t(i)].instances.push_back(p);
    }
    rooms[0].physics = 1;
    rooms[0].gravityY = 9.8f;
    rooms[0].pixelsToMetres = 0.05f;
    rooms[0].speed = 60;
    datafile::AddRooms(w, rooms);
    w.GeneralInfo().roomOrder = {0, 1};
    w.GeneralInfo().lastInstanceId = 100010;
    ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
    ASSERT_TRUE(Room_StartRoom(Room_First(), true));
  }
};

TEST_F(PhysicsRoomsTest, TheRoomsSettingsMakeItsWorldAndRoomEndTakesTheBodies) {
  LoadRooms();
  CPhysicsWorld* w = g_RunRoom->physicsWorld;
  ASSERT_NE(w, nullptr);
  EXPECT_FLOAT_EQ(w->scale, 0.05f);
  EXPECT_EQ(w->updateSpeed, 60);
  EXPECT_FLOAT_EQ(w->world.GetGravity().y, 9);  // truncated to a whole number
  CInstance* box = CInstance_FindById(100001);
  ASSERT_NE(box, nullptr);
  CPhysicsFixture* f = PhysicsFixture_Create();
  f->SetBoxShape(0.5f, 0.5f);
  f->def.density = 1;
  ASSERT_EQ(w->BindFixture(f, box, 0, 0, false), 0);
  PhysicsFixture_Delete(f->id);
  Physics_Update(g_RunRoom, g_RunRoom->speed, false);
  EXPECT_GT(box->y, 20);
  // The next room has no world; the first room's body and world are gone with it.
  Room_Goto(1);
  ASSERT_TRUE(BetweenFrames());
  EXPECT_EQ(g_RunRoom->physicsWorld, nullptr);
  EXPECT_EQ(CInstance_FindById(100001), nullptr);
}

}  // namespace
