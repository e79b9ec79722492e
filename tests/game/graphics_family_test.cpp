// The graphics builtin families as the game's start-up registers them on the packed data file:
// the "3D.." family in its slot and order for the data file's behaviour switch, the fresh GPU
// state a booted game reads through gpu_get_state, and the colour/color twins of the "Graphic.."
// family, which ends with the debug views.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "runtime/code/builtins.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_map.h"
#include "tests/support/game_driver.h"
#include "tests/support/graphics3d_names.h"

namespace {

class GraphicsFamilyTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game.Boot()) << game.Error(); }
  static int Id(const char* name) {
    int id = -1;
    EXPECT_TRUE(BuiltinFunction_Find(name, &id)) << name;
    return id;
  }
  GameDriver game;
};

TEST_F(GraphicsFamilyTest, ThreeDFamilyFollowsTheBehaviourSwitch) {
  const int first = Id("matrix_get");
  const auto& always = kGraphics3DAlwaysNames;
  for (int i = 0; i < 12; ++i) EXPECT_STREQ(BuiltinFunction_Entry(first + i)->name, always[i]);
  int id = -1;
  const bool newer = GeneralInfo_Get().newerBehaviour;
  EXPECT_EQ(BuiltinFunction_Find("gpu_get_state", &id), newer);
  EXPECT_EQ(BuiltinFunction_Find("matrix_stack_push", &id), newer);
  EXPECT_EQ(BuiltinFunction_Find("draw_get_lighting", &id), newer);
  if (!newer) return;
  EXPECT_EQ(Id("matrix_stack_push"), first + 12);
  EXPECT_EQ(Id("gpu_set_blendenable"), first + 18);
  EXPECT_EQ(Id("draw_get_lighting"), first + 101) << "102 names in all";
  // The next family starts right after.
  EXPECT_EQ(strncmp(BuiltinFunction_Entry(first + 102)->name, "gpu_", 4) == 0, false);

  // A booted game reads the fresh state, and its map feeds back unchanged.
  EXPECT_EQ(game.Call("gpu_get_tex_max_mip").AsReal(), 16);
  EXPECT_EQ(game.Call("gpu_get_zfunc").AsReal(), 4);
  EXPECT_EQ(game.Call("gpu_get_texrepeat").AsReal(), 0);
  EXPECT_EQ(game.Call("matrix_stack_is_empty").AsReal(), 1);
  EXPECT_EQ(game.Call("draw_light_get_ambient").AsReal(), 4294967295.0);
  const int32_t map = int32_t(game.Call("gpu_get_state").AsReal());
  ASSERT_NE(DSMap_Get(map), nullptr);
  EXPECT_EQ(DSMap_Get(map)->Size(), 98);
  const double before = game.Call("gpu_get_blendmode").AsReal();
  game.Call("gpu_set_blendmode", {1.0});
  game.Call("gpu_set_state", {double(map)});
  EXPECT_EQ(game.Call("gpu_get_blendmode").AsReal(), before);
  DSMap_DestroyByIndex(map);
}

TEST_F(GraphicsFamilyTest, ColourNamesHaveTheirColorTwins) {
  // The graphics family: from display_get_width to the last debug-view builtin.
  const int first = Id("display_get_width"), last = Id("dbg_add_font_glyphs");
  ASSERT_LT(first, last);
  EXPECT_STREQ(BuiltinFunction_Entry(first + 1)->name, "display_get_height");
  std::set<std::string> colourNames;
  for (int i = first; i <= last; ++i) {
    const BuiltinFunctionEntry* e = BuiltinFunction_Entry(i);
    std::string name = e->name;
    const size_t at = name.find("colour");
    if (at == std::string::npos) continue;
    colourNames.insert(name);
    std::string twin = name;
    twin.replace(at, 6, "color");
    int twinId = -1;
    ASSERT_TRUE(BuiltinFunction_Find(twin.c_str(), &twinId)) << twin;
    EXPECT_EQ(BuiltinFunction_Entry(twinId)->routine, e->routine) << twin;
    EXPECT_EQ(BuiltinFunction_Entry(twinId)->argc, e->argc) << twin;
  }
  // Every colour name of the family, the skeleton animation builtins' among them.
  const std::set<std::string> expected = {
      "colour_get_blue",
      "colour_get_green",
      "colour_get_hue",
      "colour_get_red",
      "colour_get_saturation",
      "colour_get_value",
      "dbg_colour",
      "draw_circle_colour",
      "draw_ellipse_colour",
      "draw_get_colour",
      "draw_line_colour",
      "draw_line_width_colour",
      "draw_point_colour",
      "draw_rectangle_colour",
      "draw_roundrect_colour",
      "draw_roundrect_colour_ext",
      "draw_set_colour",
      "draw_text_colour",
      "draw_text_ext_colour",
      "draw_text_ext_transformed_colour",
      "draw_text_transformed_colour",
      "draw_triangle_colour",
      "draw_vertex_colour",
      "draw_vertex_texture_colour",
      "make_colour_hsv",
      "make_colour_rgb",
      "merge_colour",
      "skeleton_attachment_create_colour",
      "skeleton_attachment_replace_colour",
      "skeleton_slot_colour_get",
      "skeleton_slot_colour_set",
      "window_get_colour",
      "window_set_colour",
  };
  EXPECT_EQ(colourNames, expected);
}

}  // namespace
