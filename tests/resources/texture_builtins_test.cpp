// The texture-page and texture-group builtins on the recording display, over a game whose TGIN
// chunk holds a default group, a dynamic group whose page is a file in the game's folder, and an
// empty group.
#include <fstream>
#include <string>
#include <vector>

#include "platform/gpu/null/null_gpu.h"
#include "runtime/core/console.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/shell/game_data.h"
#include "runtime/sprites/texture_groups.h"
#include "tests/resources/resource_fixture.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/datafile/writer_texture_groups.h"

namespace {

using namespace restest;

class TextureBuiltinsTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    plat::gpu::SetBackend(&rec);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    ASSERT_TRUE(Graphics_Init(nullptr, 64, 64, 0));
    GameData_InstallTextureReaders();
    TextureLoadManager::Create();
    LoadSave_SetBundleDirectory(dir.string().c_str());
    OutputConsole().StartCapture();
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    OutputConsole().TakeCapture();
    DebugConsole().TakeCapture();
    g_TextureDebugLevel = 0;
    TextureLoadManager::implicit = true;
    TextureLoadManager::debugPanel = false;
    TextureLoadManager::fallbackSprite = -1;
    ResourceTest::TearDown();
    LoadSave_Reset();
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
  }
  // Page 0 in the file (group "Default", with sprite 0), page 1 a file "level1_3.png" beside the
  // game (group "level1", dynamic), group "empty" with no pages.
  void Build() {
    std::vector<uint8_t> rgba(4 * 4 * 4, 0xFF), png;
    ASSERT_TRUE(Image_EncodePNG(rgba.data(), 4, 4, &png));
    std::ofstream(dir / "level1_3.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    datafile::DataFileWriter w;
    w.GeneralInfo().behaviour = 2;
    w.AddTexture(datafile::PngPage(rgba, 4, 4));
    datafile::TextureSpec external;
    external.hasData = false;
    external.width = external.height = 4;
    external.group = 3;
    w.AddTexture(external);
    datafile::SpriteSpec s;
    s.name = "spr_a";
    s.width = s.height = 4;
    s.frames = {w.AddTexturePageEntry(0)};
    datafile::AddSprites(w, {s});
    datafile::AddTextureGroups(w, {{"Default", "", ".png", 0, {0}, {0}, {}, {}},
                                   {"level1", "", ".png", 1, {1}, {}, {}, {}},
                                   {"empty", "", ".png", 1, {}, {}, {}, {}}});
    LoadAndRegister(w);
    ASSERT_EQ(TextureGroup_Count(), 3);
    OutputConsole().StartCapture();  // what the load printed is not the builtins' doing
  }
  static double Real(const char* name, std::vector<RValue> args) {
    RValue r = Call(name, std::move(args));
    const double v = r.AsReal();
    RValue::FreeIfOwning(r);
    return v;
  }
  static std::vector<double> Reals(const char* name, std::vector<RValue> args) {
    RValue r = Call(name, std::move(args));
    std::vector<double> out;
    for (int32_t i = 0; i < Length(r); ++i) out.push_back(Item(r, i).AsReal());
    EXPECT_EQ(r.Kind(), VALUE_ARRAY) << name;
    RValue::FreeIfOwning(r);
    return out;
  }
  static std::string Output() {
    std::string s = OutputConsole().TakeCapture();
    OutputConsole().StartCapture();
    return s;
  }
  static std::string Debug() {
    std::string s = DebugConsole().TakeCapture();
    DebugConsole().StartCapture();
    return s;
  }
  int32_t Page(int32_t group) { return TextureGroup_Get(group)->pages[0]; }

  plat::gpu::RecordingBackend rec;
};

TEST_F(TextureBuiltinsTest, GroupsListTheirAssetsByName) {
  Build();
  EXPECT_EQ(Reals("texturegroup_get_textures", {Str("level1")}), std::vector<double>{double(Page(1))});
  EXPECT_EQ(Reals("texturegroup_get_sprites", {Str("Default")}), std::vector<double>{0});
  EXPECT_TRUE(Reals("texturegroup_get_fonts", {Str("Default")}).empty());
  // A name no group has gives an empty array, not -1.
  EXPECT_TRUE(Reals("texturegroup_get_sprites", {Str("nope")}).empty());
  EXPECT_EQ(Error("texturegroup_get_sprites", {}), "texturegroup_get_sprites() - needs the name of the texture group");
  EXPECT_EQ(Error("texturegroup_get_tilesets", {Str("a"), Str("b")}),
            "texturegroup_get_tilesets() - needs the name of the texture group");

  RValue names = Call("texturegroup_get_names", {});
  ASSERT_EQ(Length(names), 3);
  EXPECT_STREQ(RValue::GetString(Item(names, 0)), "Default");
  EXPECT_STREQ(RValue::GetString(Item(names, 2)), "empty");
  RValue::FreeIfOwning(names);
}

// A dynamic group: unloaded, loaded and made resident by texturegroup_load (which prefetches
// with one argument), released by texture_flush, unloaded again; the readiness of pages and
// groups follows every step.
TEST_F(TextureBuiltinsTest, DynamicGroupsLoadFlushAndUnload) {
  Build();
  const int32_t page = Page(1);
  EXPECT_EQ(Real("texturegroup_get_status", {Str("level1")}), 0);
  EXPECT_EQ(Real("texture_is_ready", {Str("level1")}), 0);
  EXPECT_EQ(Real("texture_is_ready", {Str("empty")}), 1);  // no page to wait for

  EXPECT_EQ(Real("texturegroup_load", {Str("level1")}), 0);
  EXPECT_EQ(Real("texturegroup_get_status", {Str("level1")}), 3);
  EXPECT_EQ(Real("texture_is_ready", {Str("level1")}), 1);
  EXPECT_EQ(Real("texture_is_ready", {Num(page)}), 1);

  EXPECT_EQ(Real("texture_flush", {Str("level1")}), -1);  // -1 also when it did its work
  EXPECT_EQ(Real("texture_is_ready", {Num(page)}), 0);
  EXPECT_EQ(Real("texturegroup_get_status", {Str("level1")}), 2);  // loaded, not resident
  EXPECT_EQ(Real("texture_prefetch", {Num(page)}), -1);
  EXPECT_EQ(Real("texture_is_ready", {Str("level1")}), 1);
  EXPECT_EQ(Real("texturegroup_get_status", {Str("level1")}), 3);

  // Unloaded in the frame it was loaded in: the ended request no longer counts as a load under
  // way, so the status is unloaded and the group can be loaded again at once.
  EXPECT_EQ(Real("texturegroup_unload", {Str("level1")}), 0);
  EXPECT_EQ(Real("texturegroup_get_status", {Str("level1")}), 0);
  EXPECT_EQ(Texture_Find(page)->texture, nullptr);
  // Loading without prefetch leaves the page loaded but not resident.
  EXPECT_EQ(Real("texturegroup_load", {Str("level1"), Num(0)}), 0);
  EXPECT_EQ(Real("texturegroup_get_status", {Str("level1")}), 2);

  // The default group's pages are in the file: prefetching the group makes them resident.
  EXPECT_EQ(Real("texture_prefetch", {Str("Default")}), -1);
  EXPECT_EQ(Real("texture_is_ready", {Num(Page(0))}), 1);
  EXPECT_EQ(Output(), "");
}

TEST_F(TextureBuiltinsTest, UnknownGroupsAndNumbersInPlaceOfNames) {
  Build();
  struct Case {
    const char* builtin;
    double result;
    const char* notice;
  } cases[] = {
      {"texture_is_ready", 0, "texture_is_ready(): Texture group nope not found\n"},
      {"texture_prefetch", -1, "texture_prefetch(): Texture group nope not found\n"},
      {"texture_flush", -1, "texture_flush(): Texture group nope not found\n"},
      {"texturegroup_load", -1, "texturegroup_load(): Texture group \"nope\" not found\n"},
      {"texturegroup_unload", -1, "texturegroup_unload(): Texture group nope not found\n"},
      {"texturegroup_get_status", -1, "texturegroup_get_status(): Texture group nope not found\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.builtin);
    EXPECT_EQ(Real(c.builtin, {Str("nope")}), c.result);
    EXPECT_EQ(Output(), c.notice);
  }
  // A number is no group name: the group builtins answer -1 without a notice; a page id past the
  // table is simply not ready.
  for (const char* name : {"texturegroup_load", "texturegroup_unload", "texturegroup_get_status"})
    EXPECT_EQ(Real(name, {Num(1)}), -1) << name;
  EXPECT_EQ(Real("texture_is_ready", {Num(999)}), 0);
  EXPECT_EQ(Real("texture_flush", {Num(999)}), -1);
  EXPECT_EQ(Output(), "");
  // The default group's pages live in the file: it cannot be unloaded.
  EXPECT_EQ(Real("texturegroup_unload", {Str("Default")}), -1);
}

TEST_F(TextureBuiltinsTest, ModeSwitchesFallbackSpriteAndDebugMessages) {
  Build();
  EXPECT_EQ(Real("texturegroup_set_mode", {Num(1), Num(1), Num(0)}), -1);
  EXPECT_FALSE(TextureLoadManager::implicit);
  EXPECT_TRUE(TextureLoadManager::debugPanel);
  EXPECT_EQ(TextureLoadManager::fallbackSprite, 0);
  // Two arguments leave the fallback sprite as it is.
  Real("texturegroup_set_mode", {Num(0), Num(0)});
  EXPECT_TRUE(TextureLoadManager::implicit);
  EXPECT_FALSE(TextureLoadManager::debugPanel);
  EXPECT_EQ(TextureLoadManager::fallbackSprite, 0);
  Real("texturegroup_set_mode", {Num(0), Num(0), Num(7)});
  EXPECT_EQ(TextureLoadManager::fallbackSprite, -1);
  EXPECT_EQ(Output(), "texturegroup_mode: Specified sprite 7 does not exist, switching back to default\n");

  // Level 1 reports only pages a group lists; level 2 every page.
  const int32_t page = Page(0);
  Texture_Find(page)->group = -1;
  TextureGroup* g = TextureGroup_Get(0);
  const std::vector<int32_t> pages = g->pages;
  g->pages.clear();
  EXPECT_EQ(Real("texture_debug_messages", {Num(1)}), -1);
  Real("texture_prefetch", {Num(page)});
  Real("texture_flush", {Num(page)});
  EXPECT_EQ(Debug(), "");
  Real("texture_debug_messages", {Num(2)});
  Real("texture_prefetch", {Num(page)});
  Real("texture_flush", {Num(page)});
  EXPECT_EQ(Debug(), "Texture unpacked - Group: None, Texture ID: " + std::to_string(page) +
                         ", Width: 4, Height 4\nTexture flushed - Group: None, Texture ID: " +
                         std::to_string(page) + ", Width: 4, Height 4\n");
  g->pages = pages;
  Texture_Find(page)->group = 0;
  Real("texture_debug_messages", {Num(1)});
  Real("texture_prefetch", {Num(page)});
  EXPECT_EQ(Debug(), "Texture unpacked - Group: \"Default\", Texture ID: " + std::to_string(page) +
                         ", Width: 4, Height 4\n");
}

}  // namespace
