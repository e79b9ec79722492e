// The runtime's saved game on the real game: game_save and game_load (and their buffer forms)
// bring back the running room's instances with their variables, alarms and paths, the globals,
// the legacy game state and the persistent rooms left behind; a load waits for the next frame;
// damaged, foreign or missing saves are refused with a warning and change nothing.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/code/game_state.h"
#include "runtime/core/error_report.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/game_save.h"
#include "runtime/world/rooms/room.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/support/game_driver.h"
#include "tests/world/each_refusal.h"

namespace {

class GameSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Boot()) << game.Error();
    ASSERT_TRUE(game.Step(2));
    ASSERT_NE(g_RunRoom, nullptr);
  }

  // An event-less instance with a number, a text, an alarm and a path.
  int32_t MakeStone(double x, double y) {
    const int32_t id = game.Create("obj_solid", x, y);
    game.SetInstanceVar(id, "hp", 42);
    game.SetInstanceVar(id, "label", GameValue::Text("stone"));
    game.CallAs(id, "alarm_set", {0, 25});
    game.CallAs(id, "path_start", {0, 2, 0, GameValue::Bool(false)});
    return id;
  }
  CInstance* Find(int32_t id) { return CInstance_FindById(id); }
  std::string File(const std::string& name) {
    std::ifstream in(game.SaveArea() + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(game.SaveArea() + "/" + name, std::ios::binary) << bytes;
  }
  // What the consoles received since the last call (each call takes it).
  std::string Printed() { return game.Console(); }

  GameDriver game;
};

TEST_F(GameSaveTest, AFileSaveLoadedAtTheNextFrameBringsBackTheRunningGame) {
  const int32_t room = game.Room();
  const int32_t stone = MakeStone(100, 200);
  const double difficulty = game.Global("difficulty").AsReal();
  g_Score = 1234;
  game.Call("game_save", {GameValue::Text("slot.sav")});
  const std::string saved = File("slot.sav");
  ASSERT_GE(saved.size(), 4u);
  int32_t version = 0;
  std::memcpy(&version, saved.data(), 4);
  EXPECT_EQ(version, 852);

  // The game moves on: the stone moves and changes, another appears, the globals change.
  Find(stone)->SetPosition(500, 20);
  game.SetInstanceVar(stone, "hp", 1);
  const int32_t extra = game.Create("obj_solid", 10, 10);
  game.SetGlobal("difficulty", difficulty + 3);
  g_Score = 7;

  // The drawing area was sized for something else since.
  Graphics_SetScreenSize(1, 1);

  game.Call("game_load", {GameValue::Text("slot.sav")});
  EXPECT_TRUE(Game_LoadPending());
  EXPECT_EQ(game.InstanceVar(stone, "hp").AsReal(), 1) << "nothing is loaded inside the script";
  ASSERT_TRUE(Game_RunQueuedLoad());
  EXPECT_FALSE(Game_LoadPending());
  // The loaded room fits the drawing area again (its views are off: the room's size, within the
  // display).
  ASSERT_NE(g_RunRoom, nullptr);
  ASSERT_FALSE(g_RunRoom->viewsEnabled);
  int32_t screenW = 0, screenH = 0;
  Graphics_GetScreenSize(&screenW, &screenH);
  EXPECT_EQ(screenW, Display_GetWidth() > 0 ? std::min(g_RunRoom->width, Display_GetWidth()) : g_RunRoom->width);
  EXPECT_EQ(screenH, Display_GetHeight() > 0 ? std::min(g_RunRoom->height, Display_GetHeight()) : g_RunRoom->height);

  EXPECT_EQ(game.Room(), room);
  CInstance* back = Find(stone);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->x, 100);
  EXPECT_EQ(back->y, 200);
  EXPECT_EQ(game.InstanceVar(stone, "hp").AsReal(), 42);
  EXPECT_EQ(game.InstanceVar(stone, "label").AsText(), "stone");
  EXPECT_EQ(back->alarm[0], 25);
  ASSERT_NE(back->pathBlock, nullptr);
  EXPECT_EQ(back->pathBlock->pathIndex, 0);
  EXPECT_EQ(back->pathBlock->pathSpeed, 2);
  EXPECT_EQ(Find(extra), nullptr) << "an instance made after the save is gone";
  EXPECT_EQ(game.Global("difficulty").AsReal(), difficulty);
  EXPECT_EQ(g_Score, 1234);
  // The game runs on from the loaded state.
  EXPECT_TRUE(game.Step(1));
  EXPECT_NE(Find(stone), nullptr);
}

TEST_F(GameSaveTest, TheFrameAppliesTheLoadAndPersistentRoomsComeBack) {
  // The first room is left persistent with a stone in it; the save is made in another room, one
  // whose instances keep no data structures (a load brings instances back, not the structures
  // their Destroy events freed on the way out).
  const int32_t first = game.Room();
  g_RunRoom->persistent = true;
  const int32_t stone = MakeStone(64, 64);
  const std::string firstName = game.RoomName();
  game.GotoRoom("rm_bonus");
  ASSERT_TRUE(game.StepUntilRoom("rm_bonus", 5));
  const int32_t second = game.Room();
  ASSERT_NE(Room_GetLive(first), nullptr);
  game.Call("game_save", {GameValue::Text("rooms.sav")});

  // Back in the first room the stone is changed; the load returns to the second room with the first
  // room kept as it was saved.
  game.GotoRoom(firstName.c_str());
  ASSERT_TRUE(game.StepUntilRoom(firstName.c_str(), 5));
  game.SetInstanceVar(stone, "hp", 3);
  game.Call("game_load", {GameValue::Text("rooms.sav")});
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(game.Room(), second);
  CRoom* kept = Room_GetLive(first);
  ASSERT_NE(kept, nullptr);
  bool found = false;
  for (CInstance* in = kept->activeHead; in; in = in->nextActive) found |= in->id == stone;
  EXPECT_TRUE(found) << "the persistent room keeps its saved instance";
  EXPECT_EQ(Find(stone), nullptr) << "instances of rooms not running are not in the id table";
}

TEST_F(GameSaveTest, BufferFormsWriteAtThePositionAndLeaveTheScriptsBuffer) {
  const int32_t stone = MakeStone(30, 40);
  const GameValue buffer = game.Call("buffer_create", {16, 1, 1});
  EXPECT_TRUE(game.Call("game_save_buffer", {buffer}).AsReal());
  const double length = game.Call("buffer_tell", {buffer}).AsReal();
  EXPECT_GT(length, 16);
  game.SetInstanceVar(stone, "hp", 0);
  game.Call("buffer_seek", {buffer, 0, 0});
  EXPECT_TRUE(game.Call("game_load_buffer", {buffer}).AsReal());
  // While the load waits the buffer cannot be deleted.
  EXPECT_THROW(game.Call("buffer_delete", {buffer}), TdBDLException);
  EXPECT_STREQ(Error_LastReport(), "Cannot delete buffer, it's in use by 1 others");
  ASSERT_TRUE(Game_RunQueuedLoad());
  EXPECT_EQ(game.InstanceVar(stone, "hp").AsReal(), 42);
  EXPECT_TRUE(game.Call("buffer_exists", {buffer}).AsReal());
  EXPECT_EQ(game.Call("buffer_tell", {buffer}).AsReal(), length) << "read up to the end of the input block";
  game.Call("buffer_delete", {buffer});

  // A fixed buffer of 16 bytes takes the first four values and no more, and the call still says
  // true; a missing buffer says false.
  const GameValue fixed = game.Call("buffer_create", {16, 0, 1});
  EXPECT_TRUE(game.Call("game_save_buffer", {fixed}).AsReal());
  EXPECT_EQ(game.Call("buffer_tell", {fixed}).AsReal(), 16);
  EXPECT_EQ(game.Call("buffer_peek", {fixed, 0, 6}).AsReal(), 852);
  EXPECT_EQ(game.Call("buffer_peek", {fixed, 8, 6}).AsReal(), game.Room());
  EXPECT_FALSE(game.Call("game_save_buffer", {9999}).AsReal());
  EXPECT_FALSE(game.Call("game_load_buffer", {9999}).AsReal());
  game.Call("buffer_delete", {fixed});
}

TEST_F(GameSaveTest, RefusedLoadsLeaveTheGameAsItWas) {
  const int32_t stone = MakeStone(10, 20);
  const double difficulty = game.Global("difficulty").AsReal();
  game.Call("game_save", {GameValue::Text("good.sav")});
  const std::string good = File("good.sav");
  game.SetInstanceVar(stone, "hp", 5);
  game.SetGlobal("difficulty", difficulty + 1);
  const int32_t extra = game.Create("obj_solid", 1, 1);

  std::string otherVersion = good;
  otherVersion[0] = char(0x55);
  std::string noInput = good.substr(0, good.size() - 20);  // cut inside the last block
  std::string noRooms = good.substr(0, good.size() / 2);
  // Another game's save: one more global than this game has (the count that follows the header).
  std::string otherGlobals = good;
  size_t at = 32;
  auto skipText = [&] { at = otherGlobals.find('\0', at) + 1; };
  skipText();
  at += 8;
  skipText();
  at += 12;
  skipText();
  at += 12;
  int32_t globals = 0;
  std::memcpy(&globals, otherGlobals.data() + at, 4);
  ++globals;
  std::memcpy(otherGlobals.data() + at, &globals, 4);
  struct Case {
    const char* what;
    std::string bytes;
    const char* warning;
  } cases[] = {
      {"another version", otherVersion, "the save is not a game save"},
      {"cut inside the rooms", noRooms, "WARNING: Game load failed"},
      {"cut inside the input state", noInput, "the input state is damaged"},
      {"not a save at all", "PK\x03\x04 hello", "the save is not a game save"},
      {"another game's globals", otherGlobals, "Save game format has changed"},
  };
  for (const Case& c : cases) {
    WriteFile("bad.sav", c.bytes);
    Printed();
    game.Call("game_load", {GameValue::Text("bad.sav")});
    EXPECT_FALSE(Game_RunQueuedLoad()) << c.what;
    const std::string printed = Printed();
    EXPECT_NE(printed.find(c.warning), std::string::npos) << c.what << ": " << printed;
    EXPECT_EQ(game.InstanceVar(stone, "hp").AsReal(), 5) << c.what;
    EXPECT_EQ(game.Global("difficulty").AsReal(), difficulty + 1) << c.what;
    EXPECT_NE(Find(extra), nullptr) << c.what;
  }

  // A name in neither area: the warning with an empty path; nothing is queued.
  Printed();
  game.Call("game_load", {GameValue::Text("missing.sav")});
  EXPECT_NE(Printed().find("WARNING: Game load failed,  not found\n"), std::string::npos);
  EXPECT_FALSE(Game_LoadPending());

  // Two loads in one step: the second is ignored and the first is the one applied.
  game.Call("game_load", {GameValue::Text("good.sav")});
  game.Call("game_load", {GameValue::Text("bad.sav")});
  EXPECT_NE(Printed().find("WARNING: Load game being ignored due to load game already queued\n"),
            std::string::npos);
  ASSERT_TRUE(Game_RunQueuedLoad());
  EXPECT_EQ(game.InstanceVar(stone, "hp").AsReal(), 42);
  EXPECT_EQ(Find(extra), nullptr);
}

TEST_F(GameSaveTest, AWriteThatFailsKeepsThePreviousSave) {
  const int32_t stone = MakeStone(50, 60);
  game.Call("game_save", {GameValue::Text("slot.sav")});
  const std::string before = File("slot.sav");
  game.SetInstanceVar(stone, "hp", 7);
  // The file-size limit stops the new save part way (as root, permissions would not).
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  Printed();
  game.Call("game_save", {GameValue::Text("slot.sav")});
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  ASSERT_GT(before.size(), 4096u);
  EXPECT_NE(Printed().find("Error! failed to write file"), std::string::npos);
  EXPECT_EQ(File("slot.sav"), before);
  game.Call("game_load", {GameValue::Text("slot.sav")});
  ASSERT_TRUE(Game_RunQueuedLoad());
  EXPECT_EQ(game.InstanceVar(stone, "hp").AsReal(), 42);
}

// A record that finds no memory part way is no save: the file keeps the previous one (a refusal
// the save does without, its announcement's, leaves the whole new one), and a buffer save says
// false.
// game_load and the frame's load with the allocation meter refusing each of their requests in
// turn: the load is queued or not (with its warning), and the queued load brings back the saved
// game or leaves the game as it was.
TEST_F(GameSaveTest, ALoadWithoutMemoryIsWholeOrChangesNothing) {
  const int32_t stone = MakeStone(10, 20);
  game.Call("game_save", {GameValue::Text("slot.sav")});
  game.SetInstanceVar(stone, "hp", 5);
  const GameValue name = GameValue::Text("slot.sav");
  Printed();
  EXPECT_GE(EachRefusal([&] { game.Call("game_load", {name}); },
                        [&] {
                          if (!Game_LoadPending()) {
                            EXPECT_NE(Printed().find("WARNING: Game load failed"), std::string::npos);
                          }
                          Game_ClearQueuedLoad();
                        }),
            1);
  bool loaded = false;
  EXPECT_GE(EachRefusal(
                [&] {
                  game.Call("game_load", {name});
                  loaded = Game_RunQueuedLoad();
                },
                [&] {
                  ASSERT_NE(Find(stone), nullptr);
                  EXPECT_EQ(game.InstanceVar(stone, "hp").AsReal(), loaded ? 42 : 5);
                  Game_ClearQueuedLoad();
                  game.SetInstanceVar(stone, "hp", 5);
                }),
            1);
  EXPECT_TRUE(loaded);
}

TEST_F(GameSaveTest, ASaveWithoutMemoryForItsRecordKeepsThePreviousSave) {
  const int32_t stone = MakeStone(50, 60);
  game.Call("game_save", {GameValue::Text("slot.sav")});
  const std::string before = File("slot.sav");
  game.SetInstanceVar(stone, "hp", 7);
  const GameValue name = GameValue::Text("slot.sav");
  std::vector<std::string> seen;
  EXPECT_GE(EachRefusal([&] { game.Call("game_save", {name}); }, [&] { seen.push_back(File("slot.sav")); }), 1);
  const std::string written = File("slot.sav");
  EXPECT_NE(written, before);
  EXPECT_GE(std::count(seen.begin(), seen.end(), before), 1);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i] == before || seen[i] == written) << "refused run " << i;

  const GameValue buffer = game.Call("buffer_create", {16, 1, 1});
  std::vector<std::pair<double, double>> answers;  // what the call said, and how far it wrote
  double saved = 0;
  EXPECT_GE(EachRefusal(
                [&] {
                  game.Call("buffer_seek", {buffer, 0, 0});
                  saved = game.Call("game_save_buffer", {buffer}).AsReal();
                },
                [&] { answers.emplace_back(saved, game.Call("buffer_tell", {buffer}).AsReal()); }),
            1);
  EXPECT_EQ(saved, 1);
  const double whole = game.Call("buffer_tell", {buffer}).AsReal();
  EXPECT_GE(std::count_if(answers.begin(), answers.end(), [](const auto& a) { return a.first == 0; }), 1);
  for (const auto& [said, wrote] : answers) EXPECT_TRUE(said == 0 || wrote == whole) << said << " " << wrote;
  game.Call("buffer_delete", {buffer});
}

}  // namespace
