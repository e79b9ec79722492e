// Sprites whose frames are states rather than an animation (a button's hover face, a lock's blank
// back, a wall's damage stage, the money icon's two looks): an instance showing one keeps the
// frame the game gave it, whatever its image_speed, where a sprite whose frames play steps on.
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

}  // namespace
