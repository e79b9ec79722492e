// The drawn effects through the driver: lightning bolts, trails and the trail objects, the water's
// edge, shaky drawing, grass, guard shards and projectile fragments.
#include <cmath>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

class EffectsDrawingTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }
  void Draw(int frames = 1) {
    for (int i = 0; i < frames; ++i) game.DrawEvents();
    ASSERT_EQ(game.Error(), "");
  }
  bool Alive(int32_t id) { return game.Call("instance_exists", {double(id)}).AsReal() != 0; }
  void Remove(int32_t id) { game.Call("instance_destroy", {double(id), GameValue::Bool(false)}); }
  // Calls the trail script on the instance at (x, y).
  void TrailAt(int32_t id, double x, double y, double maxPoints, double taper = 0) {
    game.SetInstanceVar(id, "x", x);
    game.SetInstanceVar(id, "y", y);
    game.CallScript("draw_trail", {maxPoints, 16.0, 255.0, -1.0, taper, 1.0}, id);
  }
};

// ---- lightning --------------------------------------------------------------------------------

TEST_F(EffectsDrawingTest, AZeroLengthBoltIsOneOrTwoTinySegmentsAtItsStart) {
  const int32_t holder = game.Create("obj_border", 0, 0);
  for (int attempt = 0; attempt < 20; ++attempt) {
    BuiltinSpy lines("draw_line_width_colour");
    BuiltinSpy randoms("random");
    game.CallScript("scr_draw_lightning", {300.0, 200.0, 300.0, 200.0, GameValue::Bool(false), 2.0, 255.0}, holder);
    ASSERT_EQ(game.Error(), "");
    const size_t segments = lines.calls.size() / 4;
    ASSERT_TRUE(segments == 1 || segments == 2) << lines.calls.size();
    ASSERT_EQ(lines.calls.size(), segments * 4);
    // One draw for the single pass along the line, then one branch test per segment.
    EXPECT_EQ(randoms.calls.size(), 1 + segments);
    for (const auto& line : lines.calls)
      for (int k : {0, 2}) {
        EXPECT_LE(std::fabs(line.args[k] - 300), 7);
        EXPECT_LE(std::fabs(line.args[k + 1] - 200), 7);
      }
    EXPECT_EQ(lines.calls[0].args[0], 300);  // the bolt starts exactly at its start
    EXPECT_EQ(lines.calls[0].args[1], 200);
  }
}

TEST_F(EffectsDrawingTest, AMainBoltBranchesGlowsAndDrawsItsStartDotAPlainOneDoesNot) {
  const int32_t holder = game.Create("obj_border", 0, 0);
  struct Case {
    bool main;
  } const kCases[] = {{true}, {false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.main);
    size_t branched = 0, circles = 0, lines = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
      BuiltinSpy line("draw_line_width_colour");
      BuiltinSpy circle("draw_circle_colour");
      BuiltinSpy scripts("point_direction");  // one per bolt, branches included
      game.CallScript("scr_draw_lightning", {100.0, 100.0, 700.0, 100.0, GameValue::Bool(c.main), 2.0, 255.0}, holder);
      ASSERT_EQ(game.Error(), "");
      branched += scripts.calls.size() - 1;
      circles += circle.calls.size();
      lines += line.calls.size();
      ASSERT_GE(line.calls.size(), 4u);
      // The outer glow in the bolt's colour and w + 5 wide, then two white, then the white core.
      EXPECT_EQ(line.calls[0].args[5], 255);
      EXPECT_EQ(line.calls[1].args[5], 0xFFFFFF);
      EXPECT_NEAR(line.calls[0].args[4] - line.calls[3].args[4], 5, 1e-9);
      EXPECT_LE(line.calls[3].args[4], 2);
    }
    EXPECT_EQ(lines % 4, 0u);
    if (c.main) {
      EXPECT_GT(branched, 0u);         // about 15 in 100 of some 37 segments a bolt
      EXPECT_EQ(circles, 10u * 4);     // three glows and the white dot
    } else {
      EXPECT_EQ(branched, 0u);
      EXPECT_EQ(circles, 0u);
    }
  }
}

// ---- trails -------------------------------------------------------------------------------------

TEST_F(EffectsDrawingTest, TheArrayTrailRecordsDrawsAndAgesItsPoints) {
  const int32_t owner = game.Create("obj_border", 0, 0);
  BuiltinSpy vertices("draw_vertex_texture_colour");
  TrailAt(owner, 100, 100, 16);
  EXPECT_TRUE(vertices.calls.empty());  // the first call draws nothing
  EXPECT_EQ(game.Call("array_height_2d", {game.InstanceVar(owner, "ArrayTrail")}).AsReal(), 2);
  for (int i = 1; i <= 30; ++i) {
    vertices.calls.clear();
    TrailAt(owner, 100 + 4 * i, 100, 16);
    const size_t drawn = std::min(i, 16);
    ASSERT_EQ(vertices.calls.size(), 2 * drawn) << i;
  }
  EXPECT_EQ(game.Call("array_height_2d", {game.InstanceVar(owner, "ArrayTrail")}).AsReal(), 17);
  // Moving right, the newest pair stands across the point at full width (taper 0), u = path / 16.
  const auto& top = vertices.calls[0].args;
  const auto& bottom = vertices.calls[1].args;
  EXPECT_NEAR(top[0], 220, 1e-9);
  EXPECT_NEAR(top[1], 100 + 8, 1e-9);  // the side at d + 90, d pointing back along the trail
  EXPECT_NEAR(bottom[1], 100 - 8, 1e-9);
  EXPECT_NEAR(top[2], 30 * 4 / 16.0, 1e-9);
  EXPECT_EQ(top[4], 255);
  EXPECT_NEAR(top[5], 2, 1e-9);  // drawn as 1: the newer half is opaque
}

TEST_F(EffectsDrawingTest, AHugeTrailStopsAtTheVertexLimitWithoutError) {
  const int32_t owner = game.Create("obj_border", 0, 0);
  for (int i = 0; i < 602; ++i) TrailAt(owner, 50 + (i % 100) * 3, 50 + i, 600);
  ASSERT_EQ(game.Error(), "");
  EXPECT_EQ(game.Call("array_height_2d", {game.InstanceVar(owner, "ArrayTrail")}).AsReal(), 601);
}

TEST_F(EffectsDrawingTest, DozsTrailIsCyanAndTapersToNothing) {
  const int32_t doz = game.Create("obj_border", 0, 0);
  for (int i = 0; i < 20; ++i) {
    game.SetInstanceVar(doz, "x", 100.0 + 2 * i);
    game.SetInstanceVar(doz, "y", 300.0);
    BuiltinSpy vertices("draw_vertex_texture_colour");
    game.CallScript("scr_ronTrail", {}, doz);
    if (i < 19) continue;
    ASSERT_EQ(vertices.calls.size(), 32u);
    EXPECT_EQ(vertices.calls[0].args[4], 16776960);
    EXPECT_NEAR(vertices.calls[0].args[1] - vertices.calls[1].args[1], 15, 1e-9);   // 2 x 7.5 at Doz
    EXPECT_NEAR(vertices.calls[31].args[1] - vertices.calls[30].args[1], 0, 1e-9);  // nothing at the end
    EXPECT_NEAR(vertices.calls[0].args[5], 1, 1e-9);
    EXPECT_NEAR(vertices.calls[31].args[5], 1.0 / 16, 1e-9);
  }
}

TEST_F(EffectsDrawingTest, APlacedTrailObjectDrawsBlackAtFullWidthAndBouncesAxisByAxis) {
  for (const char* object : {"obj_trail1", "obj_trail_ext1"}) {
    SCOPED_TRACE(object);
    const int32_t t = game.Create(object, 400, 300);
    const double speed = game.InstanceVar(t, "speed").AsReal();
    EXPECT_TRUE(speed == 4 || speed == 8 || speed == 12) << speed;
    game.SetInstanceVar(t, "direction", 0.0);
    for (int i = 0; i < 5; ++i) {
      Step();
      Draw();
    }
    BuiltinSpy vertices("draw_vertex_texture_colour");
    Draw();
    ASSERT_GE(vertices.calls.size(), 4u);
    for (const auto& v : vertices.calls) EXPECT_EQ(v.args[4], 0);
    const auto& last = vertices.calls[vertices.calls.size() - 1].args;
    const auto& lastTop = vertices.calls[vertices.calls.size() - 2].args;
    EXPECT_NEAR(std::hypot(last[0] - lastTop[0], last[1] - lastTop[1]), 16, 1e-6);  // slim 0: full width
    // Out by the right edge only: the horizontal speed turns, the vertical one stays.
    game.SetInstanceVar(t, "x", 1290.0);
    game.SetInstanceVar(t, "hspeed", 4.0);
    game.SetInstanceVar(t, "vspeed", 2.0);
    Step();
    EXPECT_EQ(game.InstanceVar(t, "hspeed").AsReal(), -4);
    EXPECT_EQ(game.InstanceVar(t, "vspeed").AsReal(), 2);
    // Back inside, then out by a corner: both turn.
    game.SetInstanceVar(t, "x", 400.0);
    Step();
    game.SetInstanceVar(t, "x", -10.0);
    game.SetInstanceVar(t, "y", -10.0);
    game.SetInstanceVar(t, "hspeed", -4.0);
    game.SetInstanceVar(t, "vspeed", -2.0);
    Step();
    EXPECT_EQ(game.InstanceVar(t, "hspeed").AsReal(), 4);
    EXPECT_EQ(game.InstanceVar(t, "vspeed").AsReal(), 2);
    Remove(t);
  }
}

TEST_F(EffectsDrawingTest, TheBulletTrailSetUpMakesANewSystemAndTypeEachCall) {
  const int32_t holder = game.Create("obj_border", 0, 0);
  game.CallScript("scr_bullettrailcreate", {}, holder);
  const double system = game.InstanceVar(holder, "particleSystem2").AsReal();
  const double type = game.InstanceVar(holder, "particleType_bullet_fade").AsReal();
  EXPECT_NE(game.Call("part_system_exists", {system}).AsReal(), 0);
  EXPECT_NE(game.Call("part_type_exists", {type}).AsReal(), 0);
  game.CallScript("scr_bullettrailcreate", {}, holder);
  EXPECT_NE(game.InstanceVar(holder, "particleSystem2").AsReal(), system);
  EXPECT_NE(game.Call("part_system_exists", {system}).AsReal(), 0);  // the first is not freed
  EXPECT_NE(game.InstanceVar(holder, "particleType_bullet_fade").AsReal(), type);
}

// ---- water, shaking, grass ------------------------------------------------------------------------

TEST_F(EffectsDrawingTest, TheWaterShowsAsTheFurthestPlayerNearsItsEdge) {
  const int32_t water = game.Create("obj_water", 640, 360);
  const int32_t near = game.Create("obj_player", 640, 360);
  const int32_t far = game.Create("obj_player", 640, 360);
  // W = 1280: the drawn water's half-size is 800 px from the centre (640, 360).
  struct Case {
    double distance, alpha;
  } const kCases[] = {{100, 0}, {729, 0}, {730, 0.1}, {750, 0.2}, {785, 0.3}, {790, 0.4}, {800, 0.5}, {900, 0.5}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.distance);
    game.SetInstanceVar(near, "x", 700.0);
    game.SetInstanceVar(far, "x", 640 + c.distance);
    game.SetInstanceVar(far, "y", 360.0);
    BuiltinSpy draws("draw_sprite_ext");
    game.CallAs(water, "event_perform", {8.0, 73.0});
    ASSERT_EQ(game.Error(), "");
    EXPECT_NEAR(game.InstanceVar(water, "image_alpha").AsReal(), c.alpha, 1e-6);
    ASSERT_EQ(draws.calls.size(), 1u);
    EXPECT_NEAR(draws.calls[0].args[8], c.alpha, 1e-6);
    EXPECT_NEAR(draws.calls[0].args[4], 1280 * 1.25 / 32 * (1 - 1.1 / 120), 1e-6);  // the shrunk pulse
  }
  EXPECT_EQ(game.InstanceVar(water, "image_xscale").AsReal(), 1280 * 1.25 / 32);
}

// The arenas' water rings the play area: its sprite is clear inside 0.47 of its width, so once
// it is drawn at 1.25 room widths a downed body in a corner of the room lies in the water and is
// carried to the centre, while one nearer the middle stays where it fell.
TEST_F(EffectsDrawingTest, TheArenaWaterCarriesABodyFromACornerToTheCentre) {
  game.SetGlobal("players", 1.0);
  Enter("rm_survival");
  const std::vector<int32_t> waters = game.Instances("obj_water");
  ASSERT_EQ(waters.size(), 1u);
  EXPECT_EQ(game.InstanceVar(waters[0], "x").AsReal(), 1024);
  EXPECT_EQ(game.InstanceVar(waters[0], "y").AsReal(), 1024);
  Draw();  // the Draw End stretches the water over the room
  ASSERT_EQ(game.InstanceVar(waters[0], "image_xscale").AsReal(), 2048 * 1.25 / 32);
  const int32_t corner = game.Create("obj_playerdead", 40, 40);
  const int32_t inside = game.Create("obj_playerdead", 1024 + 900, 1024);
  Step();
  EXPECT_EQ(game.InstanceVar(corner, "x").AsReal(), 1024);
  EXPECT_EQ(game.InstanceVar(corner, "y").AsReal(), 1024);
  EXPECT_EQ(game.InstanceVar(inside, "x").AsReal(), 1024 + 900);
}

TEST_F(EffectsDrawingTest, ShakyDrawingPutsFourFaintCopiesAtTheCorners) {
  struct Case {
    double shake, maximum, alpha;
  } const kCases[] = {{0, 1, 1}, {40, 1, 0.5}, {40, 2, 0.75}};
  const int32_t holder = game.Create("obj_border", 200, 100);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.shake);
    BuiltinSpy draws("draw_sprite_ext");
    game.CallScript("scr_shakydraw", {86.0, 0.0, c.shake, c.maximum, 2.0}, holder);
    ASSERT_EQ(draws.calls.size(), 4u);
    const double xs[] = {200 + c.shake, 200 + c.shake, 200 - c.shake, 200 - c.shake};
    const double ys[] = {100 + c.shake, 100 - c.shake, 100 + c.shake, 100 - c.shake};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(draws.calls[i].args[2], xs[i]);
      EXPECT_EQ(draws.calls[i].args[3], ys[i]);
      EXPECT_EQ(draws.calls[i].args[4], 2);
      EXPECT_NEAR(draws.calls[i].args[8], c.alpha, 1e-6);
    }
  }
}

TEST_F(EffectsDrawingTest, GrassStartsStillAndKeepsRustlingOnceAPlayerTouchedIt) {
  const int32_t grass = game.Create("obj_grass", 300, 300);
  Step();
  EXPECT_EQ(game.InstanceVar(grass, "sprite_index").AsReal(), 86);
  EXPECT_EQ(game.InstanceVar(grass, "image_speed").AsReal(), 0);
  const int32_t player = game.Create("obj_player", 300, 300);
  Step();
  EXPECT_EQ(game.InstanceVar(grass, "sprite_index").AsReal(), 87);
  EXPECT_NEAR(game.InstanceVar(grass, "image_speed").AsReal(), 0.12, 1e-6);
  Remove(player);
  Step();
  EXPECT_EQ(game.InstanceVar(grass, "sprite_index").AsReal(), 87);
}

// ---- shards and fragments -------------------------------------------------------------------------

TEST_F(EffectsDrawingTest, AGuardShardIsDrawn18TimesAndAFragment10) {
  struct Case {
    const char* object;
    int draws;
  } const kCases[] = {{"obj_guardBreak", 18}, {"obj_proj_disperse", 10}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.object);
    const int32_t id = game.Create(c.object, 300, 300);
    BuiltinSpy draws("draw_sprite_ext");
    Draw(c.draws - 1);
    ASSERT_TRUE(Alive(id));
    Draw();
    EXPECT_FALSE(Alive(id));
    ASSERT_EQ(draws.calls.size(), size_t(c.draws));
    EXPECT_NEAR(draws.calls.back().args[8], 0, 1e-6);  // the last drawing is at opacity 0
  }
}

}  // namespace
