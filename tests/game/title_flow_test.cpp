// The way into the game: the splash with its image swaps and one room change, the title's slide-in
// and colour cycle, and the opening transition of the menu and shop rooms.
#include "tests/game/game_fixture.h"

namespace {

class TitleFlowTest : public RoundLoopTest {
 protected:
  static constexpr double kSplashA = 687, kSplashB = 688;
};

TEST_F(TitleFlowTest, TheSplashSwapsEveryFifteenStepsAndLeavesOnceAfterThreeHundred) {
  Enter("rm_splash");
  BuiltinSpy swaps("layer_background_change");
  BuiltinSpy rooms("room_goto");
  std::vector<int> swapSteps;
  std::vector<double> images;
  for (int step = 1; step <= 300; ++step) {
    ASSERT_EQ(game.RoomName(), "rm_splash") << step;
    const size_t before = swaps.calls.size();
    ASSERT_TRUE(game.Step(1)) << game.Error();
    ASSERT_LE(swaps.calls.size(), before + 1) << step;
    if (swaps.calls.size() > before) {
      swapSteps.push_back(step);
      images.push_back(swaps.calls.back().args.at(1));
    }
  }
  ASSERT_EQ(swapSteps.size(), 20u);
  for (size_t n = 0; n < swapSteps.size(); ++n) {
    EXPECT_EQ(swapSteps[n], int(15 * (n + 1)));
    // The first swap puts the first image up (nothing showed before), then they
    // alternate.
    EXPECT_EQ(images[n], n % 2 == 0 ? kSplashA : kSplashB) << n;
  }
  ASSERT_EQ(rooms.calls.size(),
            1u);  // asked in step 300 only, and taken at its end
  EXPECT_EQ(rooms.calls[0].args.at(0), 0);
  EXPECT_NE(game.RoomName(), "rm_splash");
}

TEST_F(TitleFlowTest, TheTitleSlidesInThenRunsItsColourToRedYellowAndWhite) {
  Enter("rm_title");
  ASSERT_EQ(game.Instances("obj_title").size(), 1u);
  const int32_t title = game.Instances("obj_title")[0];
  struct Frame {
    int draws;
    double movetime, r, g, b;
  };
  const Frame kFrames[] = {
      {1, 59, 0, 0, 0},        {60, 0, 0, 0, 0},       {61, 0, 25.5, 0, 0},
      {70, 0, 255, 0, 0},      {71, 0, 255, 25.5, 0},  {80, 0, 255, 255, 0},
      {81, 0, 255, 255, 25.5}, {90, 0, 255, 255, 255}, {120, 0, 255, 255, 255},
  };
  int drawn = 0;
  for (const Frame& f : kFrames) {
    while (drawn < f.draws) game.DrawEvents(), ++drawn;
    EXPECT_EQ(Var(title, "movetime"), f.movetime) << f.draws;
    EXPECT_NEAR(Var(title, "r"), f.r, 1e-9) << f.draws;
    EXPECT_NEAR(Var(title, "g"), f.g, 1e-9) << f.draws;
    EXPECT_NEAR(Var(title, "b"), f.b, 1e-9) << f.draws;
  }
  // White stays white: the phase runs round within each frame.
  EXPECT_EQ(Var(title, "phase"), 0);

  // The version line carries the version text; the whole title is drawn in
  // white.
  BuiltinSpy texts("draw_text_transformed");
  BuiltinSpy plain("draw_text");
  game.DrawEvents();
  std::string seen;
  for (const auto& c : texts.calls) seen += c.texts.at(2) + "|";
  for (const auto& c : plain.calls) seen += c.texts.at(2) + "|";
  EXPECT_NE(seen.find("Stonewake"), std::string::npos) << seen;
  EXPECT_NE(seen.find("Version  1.4.56 BETA 2023 Early Access"), std::string::npos) << seen;
}

TEST_F(TitleFlowTest, TheTransitionGrowsInTenFramesOrEndsAtOnceWithoutTheRoomsCode) {
  Enter("rm_options");
  for (int32_t id : game.Instances("obj_fadeout")) game.Call("instance_destroy", {double(id)});
  if (game.Instances("Camera").empty()) game.Create("Camera", 0, 0);
  struct Case {
    bool placedAtZero;
    std::vector<double> scales;  // in units of dfscale, one per Draw GUI
  };
  const Case kCases[] = {
      {true, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0}},
      {false, {1.1}},
  };
  for (const Case& c : kCases) {
    const int32_t fade = game.Create("obj_fadeout", 0, 0);
    const double dfscale = Var(fade, "dfscale");
    ASSERT_GT(dfscale, 0);
    if (c.placedAtZero) game.SetInstanceVar(fade, "scale", 0.0);
    BuiltinSpy drawn("draw_sprite_ext");
    for (size_t n = 0; n < c.scales.size(); ++n) {
      ASSERT_FALSE(game.Instances("obj_fadeout").empty()) << n;
      game.DrawEvents();
    }
    EXPECT_TRUE(game.Instances("obj_fadeout").empty()) << game.Error() << game.Console();
    std::vector<double> seen;
    for (const auto& call : drawn.calls)
      if (call.args.at(0) == 632) seen.push_back(call.args.at(4) / dfscale);
    ASSERT_EQ(seen.size(), c.scales.size());
    for (size_t n = 0; n < seen.size(); ++n)
      EXPECT_NEAR(seen[n], c.scales[n], 1e-6) << n;  // the scale is kept as a float
  }
}

}  // namespace
