// The card behaviour every button of the game shares: growth and highlight on hover, the depth
// order of touching cards, and the activation input (a press, not a hold).
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

class ShopCardsTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    Enter("rm_shop");
  }
  // A card with a sprite of its own, far from the room's cards.
  int32_t Card(double x, double y) {
    const int32_t id = game.Create("obj_shop_parent", x, y);
    game.SetInstanceVar(id, "sprite_index", 632.0);
    return id;
  }
  static constexpr double kHighlight = 950;  // the flat white mark, laid over the card's own rectangle
};

TEST_F(ShopCardsTest, AHoveredCardGrowsInThreeFramesWithItsHighlightAndShrinksBack) {
  const int32_t card = Card(3000, 3000);
  const int32_t cursor = game.Create("obj_cursor", 3000, 3000);
  BuiltinSpy sprites("draw_sprite_ext");
  const double kSizes[] = {1.1 / 30 + 1, 2 * 1.1 / 30 + 1, 1.1, 1.1};
  std::vector<double> alphas;
  for (double expected : kSizes) {
    game.DrawEvents();
    EXPECT_NEAR(Var(card, "image_xscale"), expected, 1e-6);
    EXPECT_NEAR(Var(card, "image_yscale"), expected, 1e-6);
    EXPECT_TRUE(game.InstanceVar(card, "isSelected").v.AsBool());
  }
  // The card's sprite (96 x 32, origin 48, 16) at the size the card has as it is marked: the mark
  // starts at the card's left edge and spans its width, at every step of the growth.
  for (const auto& c : sprites.calls) {
    if (c.args.at(0) != kHighlight) continue;
    alphas.push_back(c.args.at(8));
    const double size = alphas.size() == 1 ? 1 : kSizes[alphas.size() - 2];
    EXPECT_NEAR(c.args.at(2), 3000 - 48 * size, 1e-6);
    EXPECT_NEAR(c.args.at(3), 3000 - 16 * size, 1e-6);
    EXPECT_NEAR(c.args.at(4) * 32, 96 * size, 1e-6);  // the mark is 32 x 32
    EXPECT_NEAR(c.args.at(5) * 32, 32 * size, 1e-6);
  }
  ASSERT_EQ(alphas.size(), 4u);
  EXPECT_NEAR(alphas.front(), 0.25, 1e-6);
  EXPECT_NEAR(alphas.back(), 0.275, 1e-6);

  game.Call("instance_destroy", {double(cursor)});
  const double kBack[] = {1.1 - 1.1 / 30, 1.1 - 2 * 1.1 / 30, 1.0, 1.0};
  for (double expected : kBack) {
    game.DrawEvents();
    EXPECT_NEAR(Var(card, "image_xscale"), expected, 1e-6);
    EXPECT_FALSE(game.InstanceVar(card, "isSelected").v.AsBool());
  }
}

TEST_F(ShopCardsTest, TouchingCardsSitOneDepthStepBehindTheirRightOrLowerNeighbour) {
  struct Case {
    const char* name;
    double lowerDepth;  // depth given to the lower neighbour (none when < 0)
    bool right, rightTouches;
    double expected;
  };
  const Case kCases[] = {
      {"right wins over lower", 50, true, true, 31},
      {"lower only", 50, false, false, 51},
      {"right more than 6 pixels away", -1, true, false, 30},
  };
  double at = 3000;
  for (const Case& c : kCases) {
    at += 1000;
    const int32_t card = Card(at, at);  // 96 x 32 around its centre
    if (c.lowerDepth >= 0) {
      const int32_t lower = Card(at, at + 32);
      game.SetInstanceVar(lower, "depth", c.lowerDepth);
    }
    if (c.right) Card(at + (c.rightTouches ? 96 : 103), at);
    game.DrawEvents();
    EXPECT_EQ(Var(card, "depth"), c.expected) << c.name;
  }
}

TEST_F(ShopCardsTest, APressBuysOnceAndAHeldModifierOnlyAsksForMore) {
  const int32_t card = Card(3000, 3000);
  game.SetGlobal("incontrol", 0.0);
  struct Frame {
    const char* name;
    uint32_t mouse;
    bool shift;
    int pad;  // slot whose first face button is down (-1: none)
    bool buy, morebuy;
  };
  const Frame kFrames[] = {
      {"left pressed", 1, false, -1, true, false}, {"left held", 1, false, -1, false, false},
      {"released", 0, false, -1, false, false},    {"left pressed again", 1, false, -1, true, false},
      {"shift held", 0, true, -1, false, true},    {"pad in slot incontrol", 0, false, 0, true, false},
      {"released", 0, false, -1, false, false},    {"pad in another slot", 0, false, 1, false, false},
  };
  for (const Frame& f : kFrames) {
    FrameInput input;
    input.mouseButtons = f.mouse;
    if (f.shift) input.keysDown.push_back(16);
    for (auto& pad : input.pads) pad.connected = true;
    if (f.pad >= 0) input.pads[f.pad].buttons = 1;
    ASSERT_TRUE(game.SetInput(input)) << f.name;
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.CallScript("scr_shopbuttons", {}, card);
    EXPECT_EQ(game.InstanceVar(card, "buy").v.AsBool(), f.buy) << f.name;
    EXPECT_EQ(game.InstanceVar(card, "morebuy").v.AsBool(), f.morebuy) << f.name;
  }
}

}  // namespace
