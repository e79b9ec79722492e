// The drawing area as the composition root wires it: the draw state starting over with each
// game, the options' start colour reaching it through the loader's hook, and the drawing
// families registered under the graphics label between the math and file families.
#include <gtest/gtest.h>

#include "runtime/code/builtins.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/primitives.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"
#include "tests/data/load_fixture.h"
#include "tests/graphics/builtin_calls.h"

namespace {

class ShellDrawingTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    Startup_InstallHooks();
    Data_Hooks().exitProcess = [](int code) { datatest::ExitCodes().push_back(code); };
    GameData_InstallChunkReaders();
  }
  void TearDown() override {
    Startup_UnloadGame();
    LoadTest::TearDown();
    Startup_InstallHooks();
    BuiltinFunction_Clear();
  }
  static datafile::DataFileWriter Game(const char* startColour) {
    datafile::DataFileWriter w;
    datafile::OptionsSpec o;
    if (startColour) o.constants = {{"@@DrawColour", startColour}};
    w.SetOptions(o);
    return w;
  }
};

TEST_F(ShellDrawingTest, EachGameStartsWithTheDrawStateItsOptionsGive) {
  Graphics_SetAlpha(0.5);
  Graphics_SetColour(0x123456);
  Text_SetHAlign(2);
  ASSERT_TRUE(Load(Game("0xFF00FF"))) << LoadGame_LastError();
  EXPECT_EQ(Graphics_GetColour(), 0xFFFF00FFu) << "the options' colour, opaque";
  EXPECT_EQ(Text_GetHAlign(), 0);
  Startup_UnloadGame();
  Graphics_SetColour(0x123456);
  ASSERT_TRUE(Load(Game(nullptr))) << LoadGame_LastError();
  EXPECT_EQ(Graphics_GetColour(), 0xFFFFFFFFu) << "without one, white";
}

TEST_F(ShellDrawingTest, DrawingFamiliesRegisterAfterTheMathFamily) {
  Startup_RegisterBuiltins();
  const char* inOrder[] = {"sqrt",     "make_colour_rgb", "merge_color",  "draw_set_colour", "draw_primitive_end",
                           "draw_self", "draw_sprite_ext", "draw_text",   "font_sdf_spread", "file_bin_open"};
  int previous = -1;
  for (const char* name : inOrder) {
    int id = -1;
    ASSERT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    EXPECT_GT(id, previous) << name;
    previous = id;
  }
  EXPECT_EQ(CallReal("make_color_rgb", {0x10, 0x20, 0x30}), 0x302010);
}

}  // namespace
