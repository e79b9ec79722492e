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
#include "tools/datafile/writer_fonts.h"
#include "tools/datafile/writer_shaders.h"
#include "tools/datafile/writer_sprites.h"
#include "runtime/code/builtins.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/vertex_format.h"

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

TEST_F(ShellGameDataTest, ShadersFontsAndVertexFormatsFollowTheGamesLoadAndEnd) {
  datafile::DataFileWriter w;
  datafile::ShaderSpec shader;
  shader.name = "sh_plain";
  shader.vertex.source = "#version 450 core\nvoid main() {}\n";
  shader.pixel.source = shader.vertex.source;
  shader.vertex.buffers = {{"Values", 0, 16}};
  shader.vertex.uniforms = {{"u_value", 0, 0, 16, 3, 4, 1, 0}};
  datafile::AddShaders(w, {shader});
  datafile::FontSpec font;
  font.assetName = "fnt_main";
  font.faceName = "Sans";
  font.glyphs = {{'A', 0, 0, 8, 10, 9, 0, {}}};
  datafile::AddFonts(w, {font});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  ASSERT_EQ(Shader_FindByName("sh_plain"), 0);
  EXPECT_EQ(Shader_GetUniformHandle(Shader_Get(0), "u_value"), 0);
  ASSERT_EQ(Font_FindByName("fnt_main"), 0);
  EXPECT_EQ(Font_Get(0)->FindGlyph('A')->shift, 9);
  ASSERT_TRUE(VertexFormat_BeginNew());
  VertexFormat_Add(VF_TYPE_FLOAT2, VF_USAGE_POSITION);
  int32_t format = VertexFormat_EndNew();
  ASSERT_NE(VertexFormat_Find(format), nullptr);

  // The builtin families are registered by the start-up.
  Startup_RegisterBuiltins();
  int id;
  for (const char* name : {"vertex_format_begin", "vertex_format_get_info", "shader_set",
                           "shader_set_uniform_f", "texture_set_stage"})
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;

  Startup_UnloadGame();
  EXPECT_EQ(Shader_Count(), 0);
  EXPECT_EQ(GPUShader_Get(0), nullptr);
  EXPECT_EQ(Font_Count(), 0);
  EXPECT_EQ(VertexFormat_Find(format), nullptr);
}

}  // namespace
