// The free-roam drawing through the driver: the item and the sword in the player's hand, the
// player's Draw (block preview, the hand behind or in front of the body) and its screen display
// (purses, experience bar), and the inventory's hotbar laid out on a 1920 x 1080 display.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/graphics/display.h"
#include "tests/game/freeroam_fixture.h"

namespace {

constexpr double kItemSheet = 172, kMarker = 173, kLeftEnd = 618, kMiddle = 619, kRightEnd = 621;

// The calls of a spied builtin whose first argument is `first`.
std::vector<BuiltinSpy::Call> With(const BuiltinSpy& spy, double first) {
  std::vector<BuiltinSpy::Call> out;
  for (const auto& call : spy.calls)
    if (!call.args.empty() && call.args[0] == first) out.push_back(call);
  return out;
}

class FreeRoamDrawingTest : public FreeRoamTest {
 protected:
  void SetUp() override {
    FreeRoamTest::SetUp();
    game.SetGlobal("enemies_drop_items", GameValue::Bool(true));
    game.SetGlobal("sandbox", GameValue::Bool(false));
    game.SetGlobal("drawguimethod", 0.0);
  }
  int32_t Player(double x = 400, double y = 300) {
    const int32_t p = game.Create("obj_customplayer", x, y);
    game.SetInstanceVar(p, "revivetime", 0.0);
    return p;
  }
  // A player standing at (400, 300) with the item in hand, the hotbar out of the way (its
  // drawing would show the same icons).
  int32_t HoldingStill(double id) {
    PutStack(0, id, 1, 1);
    Select(0);
    Destroy(inventory);
    return Player();
  }
};

// ---- in hand ------------------------------------------------------------------------------------

TEST_F(FreeRoamDrawingTest, TheItemInHandIsPlacedTurnedAndMirroredByTheFacing) {
  struct Case {
    double direction, x, y, xscale, yscale, angle;
  } const kCases[] = {
      {0, 416, 307, 1, -1, 0},     // right: the vertical scale is left as it was
      {90, 406, 293, 1, 1, 90},    // up: turned a quarter
      {180, 384, 307, -1, -1, 0},  // left: mirrored
      {270, 400, 316, 1, 1, 270},  // down: turned three quarters
  };
  const int32_t p = HoldingStill(6);
  for (const Case& k : kCases) {
    game.SetInstanceVar(p, "drawdiry", -1.0);
    game.SetInstanceVar(p, "direction", k.direction);
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    const auto held = With(sprites, kItemSheet);
    ASSERT_EQ(held.size(), 1u) << k.direction;
    EXPECT_EQ(held[0].args, (std::vector<double>{kItemSheet, 6, k.x, k.y, k.xscale, k.yscale, k.angle, 16777215, 1}))
        << k.direction;
  }
  // A direction between the four keeps the last pose; the icon blinks with the player.
  game.SetInstanceVar(p, "direction", 45.0);
  game.SetInstanceVar(p, "image_alpha", 0.0);
  BuiltinSpy sprites("draw_sprite_ext");
  game.DrawEvents();
  const auto held = With(sprites, kItemSheet);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].args, (std::vector<double>{kItemSheet, 6, 400, 316, 1, 1, 270, 16777215, 0}));
}

TEST_F(FreeRoamDrawingTest, TheSwordInHandIsTurnedByTheFacingAndShowsWhileStillOrSpinning) {
  const int32_t p = HoldingStill(10);  // the Iron Sword
  struct Case {
    double direction, x, y;
  } const kCases[] = {{90, 406, 293}, {180, 384, 307}, {0, 416, 307}, {270, 400, 316}};
  for (const Case& k : kCases) {
    game.SetInstanceVar(p, "direction", k.direction);
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    const auto held = With(sprites, kItemSheet);
    ASSERT_EQ(held.size(), 1u) << k.direction;  // the item script leaves swords alone
    EXPECT_EQ(held[0].args, (std::vector<double>{kItemSheet, 10, k.x, k.y, 1, 1, k.direction, 16777215, 1}))
        << k.direction;
  }
  // Moving shows nothing, unless spinning.
  game.SetInstanceVar(p, "x", 403.0);
  for (const double cause : {0.0, 3.0}) {
    game.SetInstanceVar(p, "cause", cause);
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    EXPECT_EQ(With(sprites, kItemSheet).size(), cause == 3 ? 1u : 0u) << cause;
  }
}

TEST_F(FreeRoamDrawingTest, AMovingPlayerShowsNoItemAndNothingIsDrawnOutsideTheFreeRoamMode) {
  const int32_t p = HoldingStill(6);
  // Facing none of the four ways before any pose: no hand point yet, nothing drawn, no error.
  for (const int sword : {0, 1}) {
    const int32_t fresh = game.Create("obj_customplayer", 200, 200);
    game.SetInstanceVar(fresh, "revivetime", 0.0);
    game.SetInstanceVar(fresh, "direction", 45.0);
    SetSlot("", 0, sword ? 11.0 : 6.0);
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    ASSERT_TRUE(game.Running()) << game.Error();
    EXPECT_EQ(With(sprites, kItemSheet).size(), 1u);  // only the other player's
    game.Call("instance_destroy", {double(fresh), GameValue::Bool(false)});
  }
  SetSlot("", 0, 6.0);
  game.SetInstanceVar(p, "x", 401.0);  // moved since the step began
  {
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    EXPECT_TRUE(With(sprites, kItemSheet).empty());
  }
  game.SetInstanceVar(p, "x", Var(p, "xprevious"));
  game.SetGlobal("enemies_drop_items", GameValue::Bool(false));
  {
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    EXPECT_TRUE(With(sprites, kItemSheet).empty());
  }
  game.SetGlobal("enemies_drop_items", GameValue::Bool(true));
  SetSlot("", 0, -1.0);  // an empty hand
  BuiltinSpy sprites("draw_sprite_ext");
  game.DrawEvents();
  EXPECT_TRUE(With(sprites, kItemSheet).empty());
}

// ---- the player's Draw --------------------------------------------------------------------------

TEST_F(FreeRoamDrawingTest, FacingUpTheHandIsDrawnBehindTheBodyAndTheRevivePauseHidesOnlyTheBody) {
  const int32_t p = HoldingStill(4);
  struct Case {
    double direction, revivetime;
    bool body, handFirst;
  } const kCases[] = {{90, 0, true, true}, {0, 0, true, false}, {90, 30, false, true}};
  for (const Case& k : kCases) {
    game.SetInstanceVar(p, "direction", k.direction);
    game.SetInstanceVar(p, "revivetime", k.revivetime);
    BuiltinSpy sprites("draw_sprite_ext"), self("draw_self");
    game.DrawEvents();
    const auto held = With(sprites, kItemSheet);
    ASSERT_EQ(held.size(), 1u) << k.direction;
    ASSERT_EQ(self.calls.size(), k.body ? 1u : 0u) << k.direction;
    if (k.body) {
      EXPECT_EQ(held[0].order < self.calls[0].order, k.handFirst) << k.direction;
    }
  }
}

TEST_F(FreeRoamDrawingTest, ABuildingItemInHandLeavesASnappedPreviewAheadEveryFrame) {
  struct Case {
    double id, direction, x, y;
  } const kCases[] = {{15, 180, 32, 96}, {15, 45, 160, 96}, {14, 90, 96, 32}, {14, 270, 96, 160}};
  for (const Case& k : kCases) {
    DestroyAll("obj_placepreview");
    PutStack(0, k.id, 5, 99);
    Select(0);
    const int32_t p = Player(100, 100);
    game.SetInstanceVar(p, "direction", k.direction);
    game.DrawEvents();
    game.Call("instance_destroy", {double(p), GameValue::Bool(false)});
    const auto previews = game.Instances("obj_placepreview");
    ASSERT_EQ(previews.size(), 1u) << k.direction;
    EXPECT_EQ(Var(previews[0], "x"), k.x) << k.direction;
    EXPECT_EQ(Var(previews[0], "y"), k.y) << k.direction;
  }
  // Any other item leaves none; the previews go after their two steps.
  Step(2);
  EXPECT_EQ(Count("obj_placepreview"), 0);
  PutStack(0, 4, 1, 1);
  Player(100, 100);
  game.DrawEvents();
  EXPECT_EQ(Count("obj_placepreview"), 0);
}

// ---- the screen display ---------------------------------------------------------------------------

TEST_F(FreeRoamDrawingTest, TheScreenShowsTheRoundedPurseTheSandboxSignAndTheExperienceBar) {
  Destroy(inventory);
  game.SetGlobal("money", 1234.6);
  game.SetGlobal("gold", 7.2);
  game.SetGlobal("xp", 2.0);
  game.SetGlobal("maxxp", 4.0);
  game.SetGlobal("playerlvl", 3.0);
  Player();
  DestroyAll("obj_disp");  // the main game's display, which the player makes, draws its own
  // The white copy of each outlined text is its last, at the point given.
  auto whiteTexts = [](const BuiltinSpy& texts) {
    std::vector<std::string> out;
    for (size_t n = 8; n < texts.calls.size(); n += 9)
      out.push_back(texts.Lines()[n]);
    return out;
  };
  {
    BuiltinSpy texts("draw_text"), icons("draw_sprite"), bars("draw_healthbar");
    game.DrawEvents();
    EXPECT_EQ(whiteTexts(texts), (std::vector<std::string>{"40:10:1235", "45:60:7"}));
    EXPECT_EQ(icons.Lines(), (std::vector<std::string>{"170:1:20:20", "350:1:20:65"}));
    EXPECT_TRUE(bars.calls.empty());  // no experience bar without its anchor
  }
  const int32_t anchor = game.Create("obj_exp_display", 0, 0);
  Step();
  ASSERT_EQ(Var(anchor, "x"), 90);
  {
    BuiltinSpy texts("draw_text"), bars("draw_healthbar");
    game.DrawEvents();
    const auto blue = With(bars, 70);
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_EQ(blue[0].args,
              (std::vector<double>{70, 50, 110, 40, 50, 0, 16711680, 16711680, 0, 1, 1}));  // filled halfway
    EXPECT_EQ(whiteTexts(texts).back(), "45:40:3");
  }
  game.SetGlobal("sandbox", GameValue::Bool(true));
  BuiltinSpy texts("draw_text"), icons("draw_sprite");
  game.DrawEvents();
  EXPECT_EQ(icons.Lines(), (std::vector<std::string>{"170:1:20:20", "591:0:75:30", "350:1:20:65", "591:0:75:75"}));
  EXPECT_EQ(whiteTexts(texts), (std::vector<std::string>{"45:40:3"}));  // the level only
}

// ---- the hotbar ---------------------------------------------------------------------------------

class FreeRoamHotbarTest : public FreeRoamTest {
 protected:
  void SetUp() override {
    FreeRoamTest::SetUp();
    saved = {g_Display.displayWidth, g_Display.displayHeight};
    g_Display.displayWidth = 1920;
    g_Display.displayHeight = 1080;
  }
  void TearDown() override {
    g_Display.displayWidth = saved.first;
    g_Display.displayHeight = saved.second;
    FreeRoamTest::TearDown();
  }
  // The sprite of every slot frame drawn, left to right.
  static std::vector<double> Frames(const BuiltinSpy& sprites) {
    std::vector<double> out;
    for (const auto& call : sprites.calls)
      if (call.args[0] == kLeftEnd || call.args[0] == kMiddle || call.args[0] == kRightEnd) out.push_back(call.args[0]);
    return out;
  }
  std::pair<int32_t, int32_t> saved;
};

TEST_F(FreeRoamHotbarTest, TheSlotsStandInARowPlacedByTheDisplayWithTheStartingStacks) {
  BuiltinSpy sprites("draw_sprite_ext"), texts("draw_text_transformed"), bars("draw_healthbar");
  game.DrawEvents();
  // Eight frames 57.6 apart from 113.6, about 442.37 high, at the slot scale.
  const auto frames = Frames(sprites);
  EXPECT_EQ(frames, (std::vector<double>{kLeftEnd, kMiddle, kMiddle, kMiddle, kMiddle, kMiddle, kMiddle, kRightEnd}));
  std::vector<BuiltinSpy::Call> placed;
  for (const auto& call : sprites.calls)
    if (call.args[0] >= kLeftEnd) placed.push_back(call);
  ASSERT_EQ(placed.size(), 8u);
  EXPECT_NEAR(placed[0].args[2], 113.6, 1e-9);
  EXPECT_NEAR(placed[7].args[2], 516.8, 1e-9);
  for (const auto& call : placed) {
    EXPECT_NEAR(call.args[3], 1080 / 1.55 - 230.4 - 24, 1e-9);
    EXPECT_NEAR(call.args[4], 0.45, 1e-12);
  }
  // The starting stacks: shooter, fire, wand, 50 bombs, 40 stones; slot 0 is selected and grown.
  const auto icons = With(sprites, kItemSheet);
  ASSERT_EQ(icons.size(), 5u);
  const double kIds[] = {4, 7, 16, 5, 17};
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(icons[n].args[1], kIds[n]);
    EXPECT_NEAR(icons[n].args[2], 113.6 + 57.6 * n, 1e-9);
    EXPECT_NEAR(icons[n].args[4], n == 0 ? 1.8 + 0.225 : 1.8, 1e-9) << n;
  }
  ASSERT_EQ(With(sprites, kMarker).size(), 1u);
  EXPECT_NEAR(With(sprites, kMarker)[0].args[2], 113.6, 1e-9);
  // Counts above one (the white copy of each outlined text is its ninth), then the name.
  std::vector<std::string> shown;
  for (size_t n = 8; n < texts.calls.size(); n += 9) shown.push_back(texts.calls[n].texts[2]);
  EXPECT_EQ(shown, (std::vector<std::string>{"Dodize's Shooter", "50", "40"}));
  EXPECT_NEAR(texts.calls[8].args[0], 1920 / 9.5, 1e-9);
  EXPECT_NEAR(texts.calls[8].args[1], 1080 / 1.55 - 230.4 - 86, 1e-9);
  EXPECT_NEAR(texts.calls[17].args[0], 89.6 + 16 + 3 * 57.6, 1e-9);  // the bombs' count
  EXPECT_NEAR(texts.calls[17].args[3], 1.45, 1e-12);
  // The shooter's durability bar, the selected slot's wider one: full.
  ASSERT_EQ(bars.calls.size(), 1u);
  const auto& bar = bars.calls[0].args;
  EXPECT_NEAR(bar[0], 95.6, 1e-9);
  EXPECT_NEAR(bar[2], 131.6, 1e-9);
  EXPECT_NEAR(bar[1] - bar[3], 8, 1e-9);
  EXPECT_EQ(std::vector<double>(bar.begin() + 4, bar.end()),
            (std::vector<double>{100, 0, 255, 32768, 0, 1, 1}));
}

TEST_F(FreeRoamHotbarTest, CountsSwordsEmptySelectionsAndWornItemsShowAsTheyShould) {
  EmptyInventory();
  PutStack(1, 13, 1, 99);        // a stack of one: no count
  PutStack(2, 17, 40, 99);       // 40 shows 40
  PutStack(3, 9, 1, 1, 15, 60);  // a sword, worn to a quarter
  Select(0);                     // an empty slot
  BuiltinSpy sprites("draw_sprite_ext"), texts("draw_text_transformed"), bars("draw_healthbar");
  game.DrawEvents();
  const auto icons = With(sprites, kItemSheet);
  ASSERT_EQ(icons.size(), 3u);
  EXPECT_EQ(icons[0].args[6], 0);
  EXPECT_EQ(icons[2].args[1], 9);
  EXPECT_EQ(icons[2].args[6], 45);  // swords are turned
  ASSERT_EQ(texts.calls.size(), 9u);  // only the 40; no name with the hand empty
  EXPECT_EQ(texts.calls[8].texts[2], "40");
  const auto marker = With(sprites, kMarker);
  ASSERT_EQ(marker.size(), 1u);
  EXPECT_NEAR(marker[0].args[2], 113.6, 1e-9);
  ASSERT_EQ(bars.calls.size(), 1u);  // the unselected slot's narrower bar
  EXPECT_NEAR(bars.calls[0].args[0], 89.6 + 12 + 3 * 57.6, 1e-9);
  EXPECT_NEAR(bars.calls[0].args[2], 89.6 + 36 + 3 * 57.6, 1e-9);
  EXPECT_EQ(bars.calls[0].args[4], 25);
}

TEST_F(FreeRoamHotbarTest, TheSelectionGrowsOnceAfterAChangeAndHolds) {
  std::vector<double> scales;
  for (int frame = 0; frame < 14; ++frame) {
    FrameInput in;
    if (frame == 12) in.keysDown = {164};  // a change of selection starts it again
    game.SetInput(in);
    Step();
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    scales.push_back(With(sprites, kMarker).at(0).args[4]);
  }
  for (int frame = 0; frame <= 10; ++frame) EXPECT_NEAR(scales[frame], 1.8 + 0.225 + 0.025 * frame, 1e-9) << frame;
  EXPECT_NEAR(scales[11], 2.3, 1e-9);
  EXPECT_NEAR(scales[12], 2.025, 1e-9);
  EXPECT_EQ(Global("slotselected"), 1);
}

TEST_F(FreeRoamHotbarTest, ShortHotbarsAndTheRowViewDrawTheirFrames) {
  struct Case {
    double slots;
    std::vector<double> frames;
  } const kCases[] = {{1, {kRightEnd}}, {2, {kLeftEnd, kRightEnd}}, {3, {kLeftEnd, kMiddle, kRightEnd}}};
  for (const Case& k : kCases) {
    game.SetGlobal("maxItems", k.slots);
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    EXPECT_EQ(Frames(sprites), k.frames) << k.slots;
  }
  // Numpad plus: the new slot is drawn at once, placed by the old size in that frame.
  game.SetGlobal("maxItems", 8.0);
  FrameInput in;
  in.keysDown = {107};
  game.SetInput(in);
  Step();
  {
    BuiltinSpy sprites("draw_sprite_ext");
    game.DrawEvents();
    game.SetInput(FrameInput{});
    EXPECT_EQ(Frames(sprites).size(), 9u);
    EXPECT_NEAR(sprites.calls[0].args[2], 113.6, 1e-9);
  }
  // I: 32 empty frames in a row at half height, nothing else.
  game.SetGlobal("maxItems", 8.0);
  Press({73}, true);
  BuiltinSpy sprites("draw_sprite_ext"), texts("draw_text_transformed");
  game.DrawEvents();
  const auto frames = Frames(sprites);
  ASSERT_EQ(frames.size(), 32u);
  EXPECT_EQ(frames.front(), kLeftEnd);
  EXPECT_EQ(frames.back(), kRightEnd);
  EXPECT_EQ(sprites.calls.size(), 32u);
  EXPECT_TRUE(texts.calls.empty());
  EXPECT_NEAR(sprites.calls[0].args[3], 285.6, 1e-9);
  EXPECT_NEAR(sprites.calls[31].args[2], 1899.2, 1e-9);
}

}  // namespace
