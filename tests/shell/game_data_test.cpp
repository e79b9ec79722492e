// The composition root's game data, in process: the chunk readers and the registry reset the
// start-up installs reach the sprite and background areas, and the game's end frees what they
// and the collision tree hold; the draw state starts over with each game, its options' start
// colour arriving through the loader's hook, and the drawing families register after the math
// family.
#include <gtest/gtest.h>

#include "runtime/world/collision/collision_tree.h"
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
#include "tools/datafile/writer_texture_groups.h"
#include "runtime/code/builtins.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/primitives.h"
#include "tests/graphics/builtin_calls.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/vertex_format.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/texture_groups.h"

#include <filesystem>
#include <fstream>

namespace {

class ShellGameDataTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    // The product's hooks and the chunk readers Startup_InitRuntime installs; a failed load is
    // recorded instead of ending the process.
    Startup_InstallHooks();
    Startup_LoadWiring().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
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

// A game whose options carry the start colour (none when null).
datafile::DataFileWriter GameWithStartColour(const char* colour) {
  datafile::DataFileWriter w;
  datafile::OptionsSpec o;
  if (colour) o.constants = {{"@@DrawColour", colour}};
  w.SetOptions(o);
  return w;
}

TEST_F(ShellGameDataTest, EachGameStartsWithTheDrawStateItsOptionsGive) {
  Graphics_SetAlpha(0.5);
  Graphics_SetColour(0x123456);
  Text_SetHAlign(2);
  ASSERT_TRUE(Load(GameWithStartColour("0xFF00FF"))) << LoadGame_LastError();
  EXPECT_EQ(Graphics_GetColour(), 0xFFFF00FFu) << "the options' colour, opaque";
  EXPECT_EQ(Text_GetHAlign(), 0);
  Startup_UnloadGame();
  Graphics_SetColour(0x123456);
  ASSERT_TRUE(Load(GameWithStartColour(nullptr))) << LoadGame_LastError();
  EXPECT_EQ(Graphics_GetColour(), 0xFFFFFFFFu) << "without one, white";
}

TEST_F(ShellGameDataTest, DrawingFamiliesRegisterAfterTheMathFamily) {
  Startup_RegisterBuiltins();
  const char* inOrder[] = {"sqrt",      "display_reset",   "make_colour_rgb",        "merge_color",
                           "draw_set_colour", "draw_primitive_end", "draw_self",     "draw_sprite_ext",
                           "draw_surface_tiled_ext", "draw_text", "font_sdf_spread", "surface_create",
                           "screen_save_part", "tileset_get_texture", "file_bin_open"};
  int previous = -1;
  for (const char* name : inOrder) {
    int id = -1;
    ASSERT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    EXPECT_GT(id, previous) << name;
    previous = id;
  }
  EXPECT_EQ(CallReal("make_color_rgb", {0x10, 0x20, 0x30}), 0x302010);
}

// TGIN after TXTR in the file: the groups still learn their pages. Drawing a page of a dynamic
// group loads the group through the hooks the start-up installs, from the page file in the game's
// folder; vertex buffers register with the buffer family; the game's end drops the groups.
TEST_F(ShellGameDataTest, TextureGroupsAndVertexBuffersAreWiredIn) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sw_tgin_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  LoadSave_SetBundleDirectory(dir.string().c_str());
  std::vector<uint8_t> rgba(4 * 4 * 4, 0xFF), png;
  ASSERT_TRUE(Image_EncodePNG(rgba.data(), 4, 4, &png));
  std::ofstream(dir / "level1_3.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

  datafile::DataFileWriter w;
  w.AddTexture(datafile::PngPage(rgba, 4, 4));
  datafile::TextureSpec external;
  external.hasData = false;
  external.width = external.height = 4;
  external.group = 3;  // the page file's number
  w.AddTexture(external);
  datafile::AddTextureGroups(w, {{"Default", "", ".png", 0, {0}, {}, {}, {}},
                                 {"level1", "", ".png", 1, {1}, {}, {}, {}}});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  ASSERT_EQ(TextureGroup_Count(), 2);
  const int32_t page = TextureGroup_Get(1)->pages[0];
  ASSERT_NE(Texture_Find(page), nullptr);
  EXPECT_EQ(Texture_Find(page)->group, 1);
  EXPECT_EQ(Texture_Find(page)->texture, nullptr);
  EXPECT_TRUE(Texture_EnsureLoaded(page, false, false, true));
  EXPECT_NE(Texture_Find(page)->texture, nullptr);
  EXPECT_EQ(TextureGroup_GetStatus(1), 2);

  Startup_RegisterBuiltins();
  int id;
  for (const char* name : {"vertex_create_buffer", "vertex_submit", "vertex_update_buffer_from_vertex"})
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
  Startup_UnloadGame();
  EXPECT_EQ(TextureGroup_Count(), 0);
  LoadSave_Reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
