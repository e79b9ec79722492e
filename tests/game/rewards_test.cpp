// Kill rewards and the pickups through the driver: what a kill pays by kind and setting, the
// essence pickup's reach, and the gold pickup's label and pay.
#include "runtime/core/array.h"
#include "tests/game/game_fixture.h"

namespace {

// Runs in a blank room with the money, experience, kill and gold totals at zero, so each test can
// compare a total directly with what one kill or pickup paid. The per-kind kill counts are not
// among the totals cleared.
class RewardsTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    EnterBlankRoom();
    for (const char* g : {"money", "xp", "kills", "owedTax", "moneyEarned", "gold", "goldEarned"}) game.SetGlobal(g, 0.0);
  }
  // An enemy of the kind, worth `money`, destroyed as a kill.
  void Kill(double kind, double money) {
    // The kind and worth are written after creation, over whatever the enemy was created with, and
    // before the destroy, because the rewards are worked out when the instance goes.
    const int32_t enemy = game.Create("obj_enemy", 600, 300);
    game.SetInstanceVar(enemy, "enemy_id", kind);
    game.SetInstanceVar(enemy, "df_money", money);
    game.Call("instance_destroy", {double(enemy)});
  }
  double Killed(int kind) {
    // Reads straight into the global array with no bounds check, so the kind has to be an index
    // the array has.
    GameValue counts = game.Global("enenmyKilledAmount");
    return counts.v.pArray->items[kind].AsReal();
  }
};

TEST_F(RewardsTest, AKillPaysItsKindsExperienceMoneyTaxAndEssence) {
  // The paid money is half the enemy's worth times a multiplier, which is 1 at spawn speed 1.
  // Worth 10 at multiplier 1.2 pays 10 / 2 * 1.2 = 6, and worth 5 at 1.3 pays 3.25. Tax is
  // recorded as owed and not taken from the payment: 15% of 2.5 is 0.375.
  struct Case {
    double kind, money, spawnspeed, moneybonus;
    bool sandbox, tax;
    double xp, paid, earned, owedTax, essence;  // essence 0: no pickup
  } const kCases[] = {
      {1, 5, 1, 1, false, false, 2, 2.5, 2.5, 0, 1},
      {1, 5, 1, 1, false, true, 2, 2.5, 2.5, 0.375, 1},
      {2, 10, 2, 1, false, false, 5, 6, 6, 0, 1.5},       // spawn speed 2: multiplier 1.2
      {7, 5, 1.5, 2, false, false, 10, 3.25, 3.25, 0, 0},  // 1 + 2 * 0.15 = 1.3; a car drops no essence
      {21, 4, 1, 1, true, false, 1, 2, 0, 0, 1},            // sandbox: no lifetime money
      {20, 0, 1, 1, false, false, 0, 0, 0, 0, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    // Rewards add to these totals, so without a reset a row would also see the pay of the rows
    // before it.
    for (const char* g : {"money", "xp", "kills", "owedTax", "moneyEarned"}) game.SetGlobal(g, 0.0);
    game.SetGlobal("spawnspeed", c.spawnspeed);
    game.SetGlobal("moneybonus", c.moneybonus);
    game.SetGlobal("sandbox", GameValue::Bool(c.sandbox));
    game.SetGlobal("isTaxOn", GameValue::Bool(c.tax));
    // Pickups and floating numbers of the previous row would break the counts of exactly one
    // below.
    for (int32_t id : game.Instances("obj_essence")) game.Call("instance_destroy", {double(id)});
    for (int32_t id : game.Instances("obJ_xp_display")) game.Call("instance_destroy", {double(id)});
    // Kill counts run on between rows, and kind 1 comes twice, so the check is for a rise of one.
    const double before = Killed(int(c.kind));
    Kill(c.kind, c.money);
    EXPECT_DOUBLE_EQ(Global("xp"), c.xp);
    EXPECT_DOUBLE_EQ(Global("money"), c.paid);
    EXPECT_DOUBLE_EQ(Global("moneyEarned"), c.earned);
    EXPECT_DOUBLE_EQ(Global("owedTax"), c.owedTax);
    EXPECT_EQ(Global("kills"), 1);
    EXPECT_EQ(Killed(int(c.kind)), before + 1);
    // The floating number shows the experience, 0 included.
    auto shown = game.Instances("obJ_xp_display");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(Var(shown[0], "damage"), c.xp);
    auto essence = game.Instances("obj_essence");
    if (c.essence == 0) {
      EXPECT_TRUE(essence.empty());
    } else {
      ASSERT_EQ(essence.size(), 1u);
      EXPECT_DOUBLE_EQ(Var(essence[0], "essenceCount"), c.essence);
      EXPECT_DOUBLE_EQ(Var(essence[0], "x"), 600);
    }
  }
}

TEST_F(RewardsTest, EssenceIsDrawnInFromAHundredAndFiftyPixelsNotFromMore) {
  const int32_t player = game.Create("obj_playerParent", 300, 300);
  for (double gap : {150.0, 151.0}) {
    SCOPED_TRACE(gap);
    for (int32_t id : game.Instances("obj_essence")) game.Call("instance_destroy", {double(id)});
    const int32_t pickup = game.Create("obj_essence", 600, 300);
    // Move it along the row until the boxes are `gap` apart.
    const double measured = game.CallAs(pickup, "distance_to_object", {double(player)}).AsReal();
    // The pickup lies to the right of the player, so lowering x closes the gap. If the boxes
    // measured 280 apart, a gap of 150 would give x = 600 + 150 - 280 = 470.
    game.SetInstanceVar(pickup, "x", 600 + gap - measured);
    ASSERT_DOUBLE_EQ(game.CallAs(pickup, "distance_to_object", {double(player)}).AsReal(), gap);
    ASSERT_TRUE(game.Step(1)) << game.Error();
    if (gap <= 150) {
      EXPECT_NEAR(Var(pickup, "moveSpeed"), 1.1, 1e-9);
      // One step in reach raises moveSpeed from 1 to 1.1, and friction takes 0.25 of the resulting
      // speed.
      EXPECT_NEAR(Var(pickup, "speed"), 0.85, 1e-6);  // moveSpeed less the friction
      EXPECT_NEAR(Var(pickup, "direction"), 180, 1e-4);
    } else {
      EXPECT_DOUBLE_EQ(Var(pickup, "moveSpeed"), 1);
      EXPECT_DOUBLE_EQ(Var(pickup, "speed"), 0);
    }
  }
}

TEST_F(RewardsTest, AGoldPickupShowsAndPaysItsAmountTimesTheBonus) {
  game.SetGlobal("moneybonus", 1.5);
  const int32_t pickup = game.Create("obj_goldget", 400, 300);
  game.SetInstanceVar(pickup, "amount", 50.0);
  {
    BuiltinSpy text("draw_text_transformed");
    ASSERT_TRUE(game.Step(1)) << game.Error();
    game.DrawEvents();
    ASSERT_EQ(text.calls.size(), 9u);
    // Amount 50 times bonus 1.5 gives 75. In draw_text_transformed the text is argument 2 and the
    // horizontal scale argument 3.
    EXPECT_EQ(text.calls.back().texts[2], "X75");
    EXPECT_DOUBLE_EQ(text.calls.back().args[3], 1.5);
  }
  // A player on it collects it: the gold, the spark, the sound.
  BuiltinSpy sound("audio_play_sound"), effect("effect_create_above");
  // The position is read back from the pickup, since its bobbing has already moved it from where
  // it was created.
  game.Create("obj_player", game.InstanceVar(pickup, "x").AsReal(), game.InstanceVar(pickup, "y").AsReal());
  ASSERT_TRUE(game.Step(1)) << game.Error();
  EXPECT_EQ(Global("gold"), 75);
  EXPECT_EQ(Global("goldEarned"), 75);
  EXPECT_TRUE(game.Instances("obj_goldget").empty());
  ASSERT_EQ(effect.Lines().size(), 1u);
  // Only the effect's kind, size and colour are compared; the coordinates between them are left
  // open.
  EXPECT_EQ(effect.Lines()[0].substr(0, 2), "7:");
  EXPECT_EQ(effect.Lines()[0].substr(effect.Lines()[0].size() - 8), ":3:65535");
  ASSERT_EQ(sound.Lines().size(), 1u);
  EXPECT_EQ(sound.Lines()[0], "11:1:0");
}

TEST_F(RewardsTest, AGoldPickupWorthOneShowsNoLabel) {
  const int32_t pickup = game.Create("obj_goldget", 400, 300);
  BuiltinSpy text("draw_text_transformed");
  ASSERT_TRUE(game.Step(1)) << game.Error();
  game.DrawEvents();
  // No call at all is expected, so the nine calls counted in the test above all belong to the
  // label.
  EXPECT_TRUE(text.calls.empty());
  EXPECT_DOUBLE_EQ(Var(pickup, "y"), 301);  // it bobs down first
}

}  // namespace
