// The composition root's wiring of the game family on a writer-built game: its builtins in the
// registry under the "Game.." label, room changes and the room order through the world's rooms,
// game_end's request, ds_grid_to_mp_grid reaching the grids, the high-score file read at
// registration and written at the game's end, and the grids freed there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/files/save_area.h"
#include "runtime/world/instances/game_end.h"
#include "runtime/world/instances/high_score.h"
#include "runtime/world/motion/mp_grid.h"
#include "runtime/world/rooms/room_change.h"
#include "tests/support/test_process.h"
#include "tests/world/room_game_fixture.h"
#include "tools/datafile/writer_rooms.h"

namespace fs = std::filesystem;

namespace {

class ShellGameFamilyTest : public roomtest::RoomGameTest {
 protected:
  void SetUp() override {
    root_ = Test_MakeTemporaryFolder("sw_gamefamily_");
    ASSERT_FALSE(root_.empty());
    RoomGameTest::SetUp();
    LoadSave_Reset();
    LoadSave_SetSaveDirectory(root_.c_str());
    Run_ResetGameEnd();
  }
  void TearDown() override {
    RoomGameTest::TearDown();
    LoadSave_Reset();
    Run_ResetGameEnd();
    HighScore_Clear();
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
    int id = -1;
    RValue result;
    result.ConstructUndefined();
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    if (id >= 0) BuiltinFunction_Entry(id)->routine(result, self, self, int(args.size()), args.data());
    return result;
  }
  static RValue Num(double d) {
    RValue v;
    v.ConstructFromDouble(d);
    return v;
  }
  std::string root_;
};

TEST_F(ShellGameFamilyTest, RoomsGridsScoresAndTheEndReachTheirAreas) {
  // A high-score file from an earlier run, read when the builtins are registered.
  HighScore_Clear();
  HighScore_Add("earlier", 90);
  const std::vector<uint8_t> earlier = HighScore_Serialise();
  std::ofstream(root_ + "/hiscore.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(earlier.data()), std::streamsize(earlier.size()));
  HighScore_Clear();

  datafile::DataFileWriter w;
  datafile::AddObjects(w, {Recorder(w, "obj_a", {{EVENT_CREATE, 0}})});
  datafile::RoomSpec a, b;
  a.name = "rm_a";
  b.name = "rm_b";
  datafile::AddRooms(w, {a, b});
  w.GeneralInfo().roomOrder = {0, 1};
  ASSERT_TRUE(LoadGame(w)) << LoadGame_LastError();
  EXPECT_EQ(HighScore_GetName(1), std::string("earlier"));
  ASSERT_TRUE(Room_StartRoom(Room_First(), true));

  // Instances made through the registry land in the running room.
  const int32_t before = g_RunRoom->activeCount;
  const RValue made = Call("instance_create_depth", {Num(1), Num(2), Num(0), Num(0)});
  EXPECT_EQ(g_RunRoom->activeCount, before + 1);
  EXPECT_EQ(Call("instance_number", {Num(0)}).val, 1);
  EXPECT_NE(RValue_RefIndex(made), -1);

  // The room order and room changes are the world's.
  EXPECT_EQ(Call("room_next", {Num(0)}).val, 1);
  EXPECT_EQ(Call("room_next", {Num(1)}).val, -1);
  EXPECT_EQ(Call("room_previous", {Num(0)}).val, -1);
  Call("room_goto_next", {});
  EXPECT_EQ(Room_PendingRequest(), 1);
  Room_PendingRequest() = kRoomRequestNone;

  // ds_grid_to_mp_grid is answered by the grids.
  const int32_t grid = int32_t(Call("mp_grid_create", {Num(0), Num(0), Num(2), Num(1), Num(8), Num(8)}).val);
  const RValue ds = Call("ds_grid_create", {Num(2), Num(1)});
  Call("ds_grid_set", {ds, Num(1), Num(0), Num(1)});
  Call("ds_grid_to_mp_grid", {ds, Num(grid)});
  EXPECT_EQ(MPGrid_GetCell(grid, 1, 0), -1);
  EXPECT_EQ(MPGrid_GetCell(grid, 0, 0), 0);

  // game_end asks the world's rooms for the end of the game and keeps the exit code.
  Call("game_end", {Num(4)});
  EXPECT_EQ(Room_PendingRequest(), kRoomRequestEnd);
  EXPECT_EQ(Run_ExitCode(), 4);
  Room_PendingRequest() = kRoomRequestNone;

  // The game's end frees the grids and writes the changed table.
  HighScore_Add("now", 120);
  Room_EndGame();
  Startup_UnloadGame();
  int32_t last = 0;
  EXPECT_EQ(MPGrid_CountExisting(&last, nullptr), 0);
  HighScore_Clear();
  HighScore_Load();
  EXPECT_EQ(HighScore_GetName(1), std::string("now"));
  EXPECT_EQ(HighScore_GetName(2), std::string("earlier"));
}

}  // namespace
