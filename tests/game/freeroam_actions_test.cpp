// What the free-roam player does with the item in hand, through the driver: the gun's rate and
// wear, the sword swings and the spin, the bomb, arrows, fire spray, wand and health item, the
// gamepad's fire-only set, throwing an item away, and placing blocks on the 32 px grid.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/freeroam_fixture.h"

namespace {

constexpr int32_t kSpace = 32, kShift = 16, kThrowKey = 88;

class FreeRoamActionsTest : public FreeRoamTest {
 protected:
  void SetUp() override {
    FreeRoamTest::SetUp();
    game.SetGlobal("walls", GameValue::Bool(true));  // wall pieces stay in the room
    game.SetGlobal("cooldown_bonus", 0.0);
    game.SetGlobal("penlvl", 1.0);
    player = game.Create("obj_customplayer", 410, 300);
  }
  // The player free to act, facing `direction`, with `id` in hand (count, limit, durability).
  void InHand(double id, double count = 1, double limit = 1, double durability = 0) {
    PutStack(5, id, count, limit, durability, 60);
    Select(5);
    Ready();
  }
  void Ready(double direction = 0) {
    for (const char* timer : {"delay", "cooldown", "dashtime"}) game.SetInstanceVar(player, timer, 0.0);
    game.SetInstanceVar(player, "cause", 1.0);
    game.SetInstanceVar(player, "stam", 100.0);
    game.SetInstanceVar(player, "direction", direction);
    game.SetInstanceVar(player, "player_maxhp", 1e6);  // nothing it makes may end it
    game.SetInstanceVar(player, "hp", 1e6);
  }
  // A frame with nothing held, so that the next key held is pressed again.
  void Release() {
    game.SetInput(FrameInput{});
    Step();
  }
  // Frames with keys held.
  void Hold(std::vector<int32_t> keys, int frames = 1) {
    FrameInput in;
    in.keysDown = std::move(keys);
    game.SetInput(in);
    Step(frames);
    game.SetInput(FrameInput{});
  }
  size_t Number(const char* object) { return game.Instances(object).size(); }
  void Clear() {
    for (const char* object : {"obj_bullet", "obj_sword_hitbox", "obj_counter", "obj_demobomb", "obj_player_arrow",
                               "obj_molitov_fire", "obj_lightning", "obj_item", "obj_woodenwall", "obj_floor",
                               "obj_wallwoodpart", "obj_wallshadow", "obj_solid", "obj_player_explosion"})
      for (int32_t id : game.Instances(object)) game.Call("instance_destroy", {double(id), GameValue::Bool(false)});
  }
  int32_t player = -1;
};

// ---- shooting and swinging -------------------------------------------------------------------------

TEST_F(FreeRoamActionsTest, HoldingSpaceWithTheGunShootsEveryFiveStepsAtOneDurabilityAShot) {
  Select(0);  // the shooter, 60 of 60
  Ready();
  int shots = 0;
  std::vector<int> shotAt;
  for (int frame = 1; frame <= 16; ++frame) {
    Hold({kSpace});
    const int now = int(60 - SlotReal("slot_durability", 0));
    if (now != shots) shotAt.push_back(frame);
    shots = now;
  }
  EXPECT_EQ(shotAt, (std::vector<int>{1, 6, 11, 16}));
  EXPECT_EQ(Number("obj_bullet"), 4u);
  EXPECT_EQ(Var(player, "cause"), 1);
}

TEST_F(FreeRoamActionsTest, ASwingLocksThePlayerByTheAttackLevelAndLeavesOneSlashAhead) {
  struct Level {
    double bonus, lock;
  } const kLevels[] = {{0, 30}, {2, 23}, {4, 16}, {9, -1.5}};
  for (const Level& l : kLevels) {
    SCOPED_TRACE(l.bonus);
    game.SetGlobal("cooldown_bonus", l.bonus);
    game.CallScript("scr_sword1", {}, player);
    EXPECT_DOUBLE_EQ(Var(player, "cooldown"), l.lock);
    EXPECT_DOUBLE_EQ(Var(player, "delay"), l.lock);
    EXPECT_EQ(Var(player, "cause"), 1);
    Clear();
  }
  struct Sword {
    double damage, colour;
  } const kSwords[] = {{1, 4235519}, {2, 8421504}, {3, 12632256}, {4, 65535}, {5, 8388736}};
  struct Facing {
    double direction, dx, dy;
  } const kFacings[] = {{0, 32, 0}, {90, 0, -32}, {180, -32, 0}, {270, 0, 32}, {45, 0, 0}};
  game.SetInstanceVar(player, "x", 100.0);
  game.SetInstanceVar(player, "y", 200.0);
  for (int n = 0; n < 5; ++n) {
    const Facing& f = kFacings[n];
    SCOPED_TRACE(n);
    game.SetInstanceVar(player, "direction", f.direction);
    game.CallScript(("scr_sword" + std::to_string(n + 1)).c_str(), {}, player);
    ASSERT_EQ(Number("obj_sword_hitbox"), 1u);
    const int32_t slash = game.Instances("obj_sword_hitbox")[0];
    EXPECT_EQ(Var(player, "i"), slash);
    EXPECT_EQ(Var(slash, "x"), 100 + f.dx);
    EXPECT_EQ(Var(slash, "y"), 200 + f.dy);
    EXPECT_EQ(Var(slash, "image_angle"), f.direction);
    EXPECT_EQ(Var(slash, "damage"), kSwords[n].damage);
    EXPECT_EQ(Var(slash, "color"), kSwords[n].colour);
    EXPECT_EQ(Var(slash, "sprite_index"), 580);
    EXPECT_EQ(Var(slash, "speed"), 0);
    Step(2);  // two steps of life
    EXPECT_EQ(Number("obj_sword_hitbox"), 0u);
  }
}

TEST_F(FreeRoamActionsTest, SpaceSwingsTheSwordInHandAndShiftSpinsItWithoutWearingIt) {
  InHand(10, 1, 1, 20);  // the iron sword
  Hold({kSpace});
  ASSERT_EQ(Number("obj_sword_hitbox"), 1u);
  EXPECT_EQ(Var(game.Instances("obj_sword_hitbox")[0], "damage"), 3);
  EXPECT_EQ(SlotReal("slot_durability", 5), 19);
  EXPECT_EQ(Var(player, "delay"), 30);
  // Shift and Space: the spin starts and nothing else happens in that step.
  Clear();
  Ready();
  Hold({kShift, kSpace});
  EXPECT_EQ(Var(player, "cause"), 3);
  EXPECT_EQ(Number("obj_counter"), 1u);
  EXPECT_EQ(Number("obj_sword_hitbox"), 0u);
  EXPECT_EQ(SlotReal("slot_durability", 5), 19);
  EXPECT_EQ(Var(player, "change"), Var(player, "changespeed"));
  EXPECT_EQ(Var(player, "sprite_index"), 359);
  // Without stamina the modifier swings instead.
  Clear();
  Ready();
  game.SetInstanceVar(player, "stam", 0.0);
  game.SetInstanceVar(player, "cd", 100.0);  // no stamina comes back meanwhile
  Hold({kShift, kSpace});
  EXPECT_EQ(Number("obj_counter"), 0u);
  EXPECT_EQ(Number("obj_sword_hitbox"), 1u);
}

TEST_F(FreeRoamActionsTest, EachItemDoesItsOwnThingWhenFired) {
  struct Case {
    double id, count;
    const char* made;  // what one press makes (nullptr: nothing)
    size_t number;
    double countAfter;
  } const kCases[] = {
      {5, 3, "obj_demobomb", 1, 2},        // one bomb a throw at pierce level 1
      {6, 3, "obj_player_arrow", 3, 2},    // a volley of three for one arrow
      {7, 1, "obj_molitov_fire", 1, 1},    // the fire spray costs nothing
      {16, 1, "obj_lightning", 1, 1},      // the wand costs stamina
      {13, 9, nullptr, 0, 9},              // wood does nothing
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.id);
    Clear();
    InHand(c.id, c.count, 50);
    Hold({kSpace});
    if (c.made) { EXPECT_EQ(Number(c.made), c.number); }
    EXPECT_EQ(SlotReal("quantity", 5), c.countAfter);
  }
  // The fire blob and the bolt, made afresh.
  Clear();
  InHand(7);
  Hold({kSpace});
  ASSERT_EQ(Number("obj_molitov_fire"), 1u);
  const int32_t blob = game.Instances("obj_molitov_fire")[0];
  EXPECT_EQ(Var(blob, "pierce"), 120);
  EXPECT_EQ(Var(blob, "damage"), 0.25);
  EXPECT_GE(Var(blob, "speed"), 4 * 0.99);
  EXPECT_LE(Var(blob, "speed"), 8);
  EXPECT_EQ(Var(player, "cooldown"), 3);
  Clear();
  InHand(16);
  Hold({kSpace});
  EXPECT_DOUBLE_EQ(Var(player, "stam"), 100 - 59.75);
  EXPECT_EQ(Var(player, "delay"), 30);
  ASSERT_EQ(Number("obj_lightning"), 1u);
  const int32_t bolt = game.Instances("obj_lightning")[0];
  EXPECT_EQ(Var(bolt, "pierce"), 100);
  EXPECT_EQ(Var(bolt, "image_angle"), 0);
  const double spread = std::remainder(Var(bolt, "direction"), 360.0);
  EXPECT_LE(std::fabs(spread), 30);
}

TEST_F(FreeRoamActionsTest, TheHealthItemLocksThePlayerAndFillsItsHealth) {
  const double maxhp = Global("global_maxhp");
  InHand(0, 2, 5);
  game.SetInstanceVar(player, "player_maxhp", maxhp);
  game.SetInstanceVar(player, "hp", 3.0);
  Hold({kSpace});
  EXPECT_EQ(Global("global_maxhp"), maxhp + 1);
  EXPECT_EQ(Var(player, "player_maxhp"), maxhp + 1);
  EXPECT_EQ(Var(player, "hp"), maxhp + 1);
  EXPECT_EQ(Var(player, "delay"), 60);
  EXPECT_EQ(SlotReal("quantity", 5), 1);
  Hold({kSpace}, 59);  // locked: no second drink
  EXPECT_EQ(SlotReal("quantity", 5), 1);
  Hold({kSpace});
  EXPECT_EQ(SlotReal("", 5), -1);
}

TEST_F(FreeRoamActionsTest, XThrowsOneItemAwayAndTheGamepadOnlyFires) {
  InHand(6, 4, 50);
  Hold({kThrowKey});
  ASSERT_EQ(Number("obj_item"), 1u);
  EXPECT_EQ(Var(game.Instances("obj_item")[0], "item_quantity"), 1);
  EXPECT_EQ(SlotReal("quantity", 5), 3);
  Clear();
  // The gamepad set: Space still fires, X and Shift do nothing, nor does a Space press place.
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  game.SetGlobal("p1controller", 0.0);
  Ready();
  Hold({kThrowKey});
  EXPECT_EQ(Number("obj_item"), 0u);
  InHand(10, 1, 1, 20);
  Hold({kShift, kSpace});
  EXPECT_EQ(Number("obj_counter"), 0u);
  EXPECT_EQ(Number("obj_sword_hitbox"), 1u);
  Release();
  InHand(14, 3, 99);
  Hold({kSpace});
  EXPECT_EQ(Number("obj_woodenwall"), 0u);
  // Face button 1 fires.
  Clear();
  InHand(6, 4, 50);
  FrameInput pad;
  pad.pads[0].connected = true;
  pad.pads[0].buttons = 1;
  game.SetInput(pad);
  Step();
  game.SetInput(FrameInput{});
  EXPECT_EQ(Number("obj_player_arrow"), 3u);
}

// ---- block placing ------------------------------------------------------------------------------------

TEST_F(FreeRoamActionsTest, APressPlacesOneWallInAFreeCellAndNoneInAnOccupiedOne) {
  InHand(14, 3, 99);
  game.SetInstanceVar(player, "x", 110.0);  // the wall goes to (174, 300), snapped to (160, 288)
  Hold({kSpace}, 10);
  ASSERT_EQ(Number("obj_woodenwall"), 1u);
  const int32_t wall = game.Instances("obj_woodenwall")[0];
  EXPECT_EQ(Var(wall, "x"), 160);
  EXPECT_EQ(Var(wall, "y"), 288);
  EXPECT_EQ(Var(player, "a"), wall);
  EXPECT_EQ(SlotReal("quantity", 5), 2);
  Release();
  Ready();
  Hold({kSpace});
  EXPECT_EQ(Number("obj_woodenwall"), 1u);  // the cell is taken
  EXPECT_EQ(SlotReal("quantity", 5), 2);
  // A floor goes where a wall of the other kind stands: only solids and its own kind block it.
  Release();
  InHand(15, 1, 99);
  Hold({kSpace});
  EXPECT_EQ(Number("obj_floor"), 1u);
  EXPECT_EQ(SlotReal("", 5), -1);
}

TEST_F(FreeRoamActionsTest, TheBlockGoesSixtyFourPixelsAheadSnappedToTheGrid) {
  struct Case {
    double x, y, direction;
    double blockX, blockY;  // -1: nothing kept
    double result;
  } const kCases[] = {
      {110, 300, 45, 160, 288, 1},   // any other direction is to the right
      {110, 300, 180, 32, 288, 1},   // (46, 300) snapped
      {410, 310, 90, 416, 256, 1},   // (410, 246) snapped
      {410, 290, 270, 416, 352, 1},  // (410, 354) snapped
      {-16, 300, 0, 64, 288, 1},     // 48 snaps to the even 64
      {16, 300, 0, 64, 288, 1},      // and 80 to 64 as well
      {96, 64, 0, 160, 64, 0},       // right on the grid: kept, untested, and reported as not placed
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.direction);
    Clear();
    game.SetInstanceVar(player, "x", c.x);
    game.SetInstanceVar(player, "y", c.y);
    game.SetInstanceVar(player, "direction", c.direction);
    EXPECT_EQ(game.CallScript("scr_placeblock", {double(ObjectIndex("obj_woodenwall"))}, player).AsReal(), c.result);
    ASSERT_EQ(Number("obj_woodenwall"), 1u);
    const int32_t wall = game.Instances("obj_woodenwall")[0];
    EXPECT_EQ(Var(wall, "x"), c.blockX);
    EXPECT_EQ(Var(wall, "y"), c.blockY);
  }
  // A solid under the player's mask at the target point: nothing is made and `a` is kept.
  Clear();
  game.SetInstanceVar(player, "x", 110.0);
  game.SetInstanceVar(player, "y", 300.0);
  game.SetInstanceVar(player, "direction", 0.0);
  game.SetInstanceVar(player, "a", -7.0);
  game.Create("obj_solid", 180, 300);
  EXPECT_EQ(game.CallScript("scr_placeblock", {double(ObjectIndex("obj_woodenwall"))}, player).AsReal(), 0);
  EXPECT_EQ(Number("obj_woodenwall"), 0u);
  EXPECT_EQ(Var(player, "a"), -7);
  // A solid that only the snapped block meets: the block is made and taken back, rubble and all.
  Clear();
  game.Create("obj_solid", 140, 260);
  EXPECT_EQ(game.CallScript("scr_placeblock", {double(ObjectIndex("obj_woodenwall"))}, player).AsReal(), 0);
  EXPECT_EQ(Number("obj_woodenwall"), 0u);
  EXPECT_EQ(Number("obj_wallwoodpart"), 1u);
  EXPECT_GE(Var(player, "a"), 100000);  // the id of the block that was made
}

}  // namespace
