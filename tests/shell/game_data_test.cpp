// The composition root's game data, in process: the chunk readers and the registry reset the
// start-up installs reach the sprite and background areas, and the game's end frees what they
// and the collision tree hold.
#include <gtest/gtest.h>

#include "runtime/objects/collision_tree.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"
#include "tests/data/load_fixture.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_sprites.h"

namespace {

class ShellGameDataTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    // The product's hooks and the chunk readers Startup_InitRuntime installs; a failed load is
    // recorded instead of ending the process.
    Startup_InstallHooks();
    Data_Hooks().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
    GameData_InstallChunkReaders();
  }
  void TearDown() override {
    Startup_UnloadGame();
    LoadTest::TearDown();
    Startup_InstallHooks();
  }
};

TEST_F(ShellGameDataTest, AssetChunksLoadThroughTheStartUpAndTheGamesEndFreesThem) {
  datafile::DataFileWriter w;
  datafile::SpriteSpec wall;
  wall.name = "spr_wall";
  wall.width = wall.height = 16;
  wall.bboxRight = wall.bboxBottom = 15;
  wall.frames = {w.AddTexturePageEntry(0)};
  datafile::AddSprites(w, {wall});
  datafile::AddBackgrounds(w, {datafile::TilesetSpec("ts_floor", 4, 8, 8, 2)});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  ASSERT_EQ(Sprite_FindByName("spr_wall"), 0);
  EXPECT_EQ(Sprite_Get(0)->width, 16);
  EXPECT_EQ(Background_FindByName("ts_floor"), 0);

  // A game without those chunks starts from empty tables: the loader's registry reset reaches
  // both areas.
  LoadGame_Free();
  datafile::DataFileWriter plain;
  datafile::ObjectSpec player;
  player.name = "player";
  datafile::AddObjects(plain, {player});
  ASSERT_TRUE(Load(plain)) << LoadGame_LastError();
  EXPECT_EQ(Sprite_Count(), 0);
  EXPECT_EQ(Background_Count(), 0);

  // The game's end frees the tables and the collision tree.
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  CollisionTree_Reset();
  ASSERT_NE(CollisionTree_Get(), nullptr);
  Startup_UnloadGame();
  EXPECT_EQ(Sprite_Count(), 0);
  EXPECT_EQ(Background_Count(), 0);
  EXPECT_EQ(CollisionTree_Get(), nullptr);
}

}  // namespace
