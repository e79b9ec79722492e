// Sprites whose frames are states rather than an animation (a button's hover face, a lock's blank
// back, a wall's damage stage, the money icon's two looks): an instance showing one keeps the
// frame the game gave it, whatever its image_speed, where a sprite whose frames play steps on;
// and the profile screen's Delete, drawn at a frame of its own choosing, shows its hover face
// exactly while the cursor is over it.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"
#include "tools/pack/manifest.h"

namespace {

class StateFramesTest : public RoundLoopTest {};

TEST_F(StateFramesTest, AnInstanceShowingAStillSpriteKeepsItsFrame) {
  EnterBlankRoom();
  const int32_t holder = game.Create("AI_avoid", 200, 200);  // an object without events of its own
  ASSERT_GE(holder, 0);
  size_t still = 0;
  for (const pack::SpriteEntry& s : Content().sprites) {
    if (!s.still) continue;
    ++still;
    SCOPED_TRACE(s.name);
    game.SetInstanceVar(holder, "sprite_index", double(s.index));
    game.SetInstanceVar(holder, "image_speed", 1.0);
    for (const double frame : {0.0, double(s.frames - 1)}) {
      game.SetInstanceVar(holder, "image_index", frame);
      ASSERT_TRUE(game.Step(30)) << game.Error();
      EXPECT_EQ(Var(holder, "image_index"), frame);
    }
  }
  EXPECT_GE(still, 9u) << "the buttons between the rooms at least";
  // A sprite whose frames play: the coin's glint moves across it, a quarter frame a step.
  game.SetInstanceVar(holder, "sprite_index", double(Sprite("spr_350")));
  game.SetInstanceVar(holder, "image_index", 0.0);
  ASSERT_TRUE(game.Step(6)) << game.Error();
  EXPECT_EQ(std::floor(Var(holder, "image_index")), 1);
}

TEST_F(StateFramesTest, TheProfileScreensDeleteLightsUpExactlyWhileTheCursorIsOverIt) {
  Enter("rm_profilemaker");
  ASSERT_TRUE(game.Step(2)) << game.Error();
  const std::vector<int32_t> buttons = game.Instances("obj_delete");
  ASSERT_EQ(buttons.size(), 6u);
  const int32_t deleteSprite = Sprite("spr_80");
  // The frame each button draws its sprite at, by its place, with the mouse at (x, y).
  const auto facesWith = [&](double x, double y) {
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    EXPECT_TRUE(game.SetInput(input));
    EXPECT_TRUE(game.Step(1)) << game.Error();
    BuiltinSpy draws("draw_sprite_ext");
    game.DrawEvents();
    std::vector<double> faces;
    for (const int32_t id : buttons)
      for (const BuiltinSpy::Call& c : draws.calls)
        if (c.args.at(0) == deleteSprite && c.args.at(2) == Var(id, "x") && c.args.at(3) == Var(id, "y"))
          faces.push_back(c.args.at(1));
    return faces;
  };
  const std::vector<double> unlit(buttons.size(), 0.0);
  EXPECT_EQ(facesWith(640, 700), unlit) << "the cursor on none";
  for (size_t k = 0; k < buttons.size(); ++k) {
    std::vector<double> lit = unlit;
    lit[k] = 1;
    EXPECT_EQ(facesWith(Var(buttons[k], "x"), Var(buttons[k], "y")), lit) << "the cursor on button " << k;
  }
  EXPECT_EQ(facesWith(640, 700), unlit) << "the cursor away again";
}

}  // namespace
