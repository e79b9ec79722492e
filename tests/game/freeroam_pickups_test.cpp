// Item pickups through the driver: sliding and slowing, the wait before a player may take one,
// taking it into the inventory (or leaving it when it does not fit), turning back at solids,
// its drawing, and the drops of dying enemies while enemies_drop_items is set.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/freeroam_fixture.h"

namespace {

class FreeRoamPickupsTest : public FreeRoamTest {
 protected:
  int32_t Pickup(double x, double y, double id, double count, double limit) {
    const int32_t p = game.Create("obj_item", x, y);
    game.SetInstanceVar(p, "item_id", id);
    game.SetInstanceVar(p, "item_quantity", count);
    game.SetInstanceVar(p, "item_max_quantity", limit);
    return p;
  }
  // A player of the main game standing still (the pickups take any player).
  int32_t Player(double x, double y) {
    const int32_t p = game.Create("obj_player", x, y);
    game.SetInstanceVar(p, "hp", 1e9);
    return p;
  }
  std::vector<int32_t> Pickups() { return game.Instances("obj_item"); }
};

TEST_F(FreeRoamPickupsTest, APickupSlowsByAFifteenthAStepAndNeverGoesFasterThanSix) {
  struct Case {
    double speed;
    std::vector<double> after;  // speed after each Step
  } const kCases[] = {
      {4, {4 * 14.0 / 15, 4 * 14.0 / 15 * 14 / 15, 4 * std::pow(14.0 / 15, 3)}},
      {9, {6, 6 * 14.0 / 15}},  // 9 x 14/15 = 8.4, cut to 6
      {-2, {0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.speed);
    const int32_t p = Pickup(600, 300, 13, 1, 99);
    game.SetInstanceVar(p, "speed", c.speed);
    game.SetInstanceVar(p, "direction", 0.0);
    double x = 600;
    for (double expected : c.after) {
      Step();
      EXPECT_NEAR(Var(p, "speed"), expected, 1e-5);  // kept in single precision
      x += expected;  // moved after its Step, by the speed that Step left
      EXPECT_NEAR(Var(p, "x"), x, 1e-3);
    }
    Destroy(p);
  }
}

TEST_F(FreeRoamPickupsTest, APlayerTakesAPickupInItsSixtiethStepAndNotBefore) {
  EmptyInventory();
  const int32_t player = Player(400, 300);
  const int32_t p = Pickup(400, 300, 6, 3, 50);
  for (int step = 1; step <= 59; ++step) {
    Step();
    ASSERT_TRUE(Alive(p)) << step;
    EXPECT_FALSE(game.InstanceVar(p, "canpickup").AsReal() > 0.5) << step;
  }
  EXPECT_EQ(SlotReal("", 0), -1);
  Step();
  EXPECT_FALSE(Alive(p));
  EXPECT_EQ(SlotReal("", 0), 6);
  EXPECT_EQ(SlotReal("quantity", 0), 3);
  EXPECT_EQ(SlotReal("slot_max_quantity", 0), 50);
  // A stack the inventory cannot take stays, unchanged, and is offered again at each touch.
  for (int i = 0; i < 8; ++i) PutStack(i, 13, 99, 99);
  const int32_t full = Pickup(400, 300, 13, 1, 99);
  game.SetInstanceVar(full, "pickuptimer", 1.0);
  Step(3);
  ASSERT_TRUE(Alive(full));
  EXPECT_EQ(Var(full, "item_quantity"), 1);
  SetSlot("", 5, -1.0);
  Step();
  EXPECT_FALSE(Alive(full));
  EXPECT_EQ(SlotReal("", 5), 13);
  Destroy(player);
}

TEST_F(FreeRoamPickupsTest, AThrownPickupCannotBeTakenBackForSixtySteps) {
  const int32_t player = Player(400, 300);
  Select(3);  // 50 bombs
  game.CallScript("scr_throwdrop_selected", {}, player);
  ASSERT_EQ(Pickups().size(), 1u);
  const int32_t p = Pickups()[0];
  game.SetInstanceVar(p, "speed", 0.0);  // it stays on the player
  Step(59);
  EXPECT_TRUE(Alive(p));
  EXPECT_EQ(SlotReal("quantity", 3), 49);
  Step();
  EXPECT_FALSE(Alive(p));
  EXPECT_EQ(SlotReal("quantity", 3), 50);
}

TEST_F(FreeRoamPickupsTest, ASolidTurnsAPickupBackAndItsPictureStaysTurned) {
  const int32_t p = Pickup(400, 300, 13, 1, 99);
  game.SetInstanceVar(p, "speed", 6.0);
  game.SetInstanceVar(p, "direction", 0.0);
  game.Create("obj_solid", 432, 300);
  for (int step = 0; step < 6 && Var(p, "image_angle") == 0; ++step) Step();
  EXPECT_EQ(Var(p, "direction"), 180);
  EXPECT_EQ(Var(p, "image_angle"), 180);
  DestroyAll("obj_solid");
  Step(200);
  EXPECT_EQ(Var(p, "speed"), 0);
  EXPECT_EQ(Var(p, "image_angle"), 180);
}

TEST_F(FreeRoamPickupsTest, APickupShowsItsItemAndACountAboveOne) {
  BuiltinSpy sprites("draw_sprite_ext");
  BuiltinSpy texts("draw_text_transformed");
  const int32_t one = Pickup(100, 100, 12, 1, 1);
  Pickup(300, 200, 6, 12, 50);
  Destroy(inventory);  // its hotbar draws items and counts as well
  game.DrawEvents();
  std::vector<std::string> drawn;
  for (const auto& call : sprites.calls)
    if (call.args[0] == 172) drawn.push_back(std::to_string(int(call.args[1])) + "@" + std::to_string(int(call.args[2])));
  EXPECT_EQ(drawn, (std::vector<std::string>{"12@100", "6@300"}));
  EXPECT_EQ(Var(one, "sprite_index"), 172);
  for (const auto& call : texts.calls) {
    ASSERT_EQ(call.texts.size(), 6u);
    EXPECT_EQ(call.texts[2], "X12");  // a stack of one shows no count
    EXPECT_NEAR(call.args[0], 304, 1.0);  // beside the pickup, with the outline around it
    EXPECT_NEAR(call.args[1], 196, 1.0);
    EXPECT_EQ(call.args[3], 1);  // at scale 1
  }
  EXPECT_EQ(texts.calls.size(), 9u);
}

// ---- drops of dying enemies ----------------------------------------------------------------------

TEST_F(FreeRoamPickupsTest, DyingEnemiesDropTheirItemWhileDropsAreOn) {
  struct Case {
    const char* object;
    double id, fewest, most, limit;
    double chance;  // of a drop per death
  } const kCases[] = {
      {"obj_archer", 6, 1, 5, 50, 1.0 / 2},
      {"obj_bomber", 5, 2, 5, 50, 1.0 / 6},
      {"obj_enemy", 0, 1, 1, 1, 1.0 / 151},
  };
  game.SetGlobal("debug", GameValue::Bool(true));  // enemies hold still
  for (bool on : {false, true}) {
    game.SetGlobal("enemies_drop_items", GameValue::Bool(on));
    for (const Case& c : kCases) {
      SCOPED_TRACE(testing::Message() << c.object << " " << on);
      game.Call("random_set_seed", {7.0});
      const int deaths = c.chance > 0.1 ? 120 : 1500;
      for (int n = 0; n < deaths; ++n) Destroy(game.Create(c.object, 500, 300));
      const std::vector<int32_t> drops = Pickups();
      if (!on) {
        EXPECT_TRUE(drops.empty());
        continue;
      }
      // Within five standard deviations of what the chance gives.
      const double mean = deaths * c.chance, spread = 5 * std::sqrt(deaths * c.chance * (1 - c.chance));
      EXPECT_GT(double(drops.size()), std::max(0.5, mean - spread));
      EXPECT_LT(double(drops.size()), mean + spread);
      bool everyCount = c.fewest == c.most;
      for (int32_t p : drops) {
        EXPECT_EQ(Var(p, "item_id"), c.id);
        EXPECT_EQ(Var(p, "item_max_quantity"), c.limit);
        const double count = Var(p, "item_quantity");
        EXPECT_TRUE(count >= c.fewest && count <= c.most && count == std::floor(count)) << count;
        EXPECT_EQ(Var(p, "x"), 500);
        EXPECT_EQ(Var(p, "speed"), 4);
        EXPECT_FALSE(game.InstanceVar(p, "has_durability").AsReal() > 0.5);
        everyCount = everyCount || count == c.most;
      }
      EXPECT_TRUE(everyCount);  // the top of the range is reached
      for (int32_t p : drops) Destroy(p);
    }
  }
  // Any other kind drops nothing, and the spawning script leaves item 0 tagged with its type.
  game.Call("random_set_seed", {7.0});
  const int32_t at = game.Create("AI_avoid", 250, 150);
  for (int n = 0; n < 200; ++n) game.CallScript("scr_item_drop_formula", {4.0}, at);
  EXPECT_TRUE(Pickups().empty());
  game.CallScript("scr_spawn_item", {1.0, 2.0, 3.0}, at);
  ASSERT_EQ(Pickups().size(), 1u);
  const int32_t spawned = Pickups()[0];
  EXPECT_EQ(Var(spawned, "itemType"), 3);
  EXPECT_EQ(Var(spawned, "image_index"), 3);
  EXPECT_EQ(Var(spawned, "item_id"), 0);
  EXPECT_EQ(Var(spawned, "speed"), 0);
}

}  // namespace
