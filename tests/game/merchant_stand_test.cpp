// The merchant's stand (the coins it sends, the taxes it collects and the L.E.O. chance it works
// out), the coins' flight, the class cards and the ways between the shop rooms.
#include <algorithm>
#include <cmath>

#include "tests/game/shop_fixture.h"

namespace {

constexpr double kWhite = 16777215, kGreen = 32768, kYellow = 65535, kOrange = 4235519, kRed = 255;

class MerchantStandTest : public ShopTest {
 protected:
  int32_t Stand() { return First("obj_merchantStand"); }
  // The cursor over the stand's pay button (the stand's own box moved up and left).
  void OverPayButton(uint32_t buttons = 0) { PointAt(Var(Stand(), "x") - 75, Var(Stand(), "y") - 40, {}, buttons); }
  void Taxes(double owed, double roundsSincePaying) {
    game.SetGlobal("isTaxOn", GameValue::Bool(true));
    SetGlobals({{"owedTax", owed}, {"lastRoundPayedTaxes", 3}, {"rnd", 3 + roundsSincePaying}});
  }
};

TEST_F(MerchantStandTest, HoveringThePayButtonExplainsTheDebtItsAgeAndTheChance) {
  struct Case {
    double rounds;
    const char* age;  // the line under "Rounds Since Paying: "
    double colour;
  } const kCases[] = {
      {0, "\r\n 0 Round - U.R.S. Chance: 0.01%", kWhite},   {1, "\r\n 1 Round - U.R.S. Chance: 0.51%", kWhite},
      {2, "\r\n 2 Rounds - U.R.S. Chance: 1.01%", kGreen},  {3, "\r\n 3 Rounds - U.R.S. Chance: 1.51%", kYellow},
      {4, "\r\n 4 Rounds - U.R.S. Chance: 2.01%", kOrange}, {5, "\r\n 5 Rounds - U.R.S. Chance: 2.51%", kRed},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rounds);
    Taxes(1000, c.rounds);
    OverPayButton();
    const auto drawn = Texts();
    EXPECT_TRUE(Shows(drawn, "Pay  Your\r\n   Taxes", kYellow)) << All(drawn);
    EXPECT_TRUE(Shows(drawn, "Pay Taxes?\r\nCurrent Taxes Owed: $1,000", kWhite)) << All(drawn);
    EXPECT_TRUE(Shows(drawn, "Rounds Since Paying: ", kWhite)) << All(drawn);
    EXPECT_TRUE(Shows(drawn, c.age, c.colour)) << All(drawn);
    EXPECT_NEAR(Global("leoChance"), 0.0001 + c.rounds * 0.005, 1e-12);
  }
}

TEST_F(MerchantStandTest, TheChanceGrowsWithTheDebtWithoutTheButtonAndNotWithoutTaxes) {
  Taxes(10000000, 0);
  Step();
  game.DrawEvents();
  EXPECT_EQ(Global("leoChance"), 1);
  const auto drawn = Texts();
  EXPECT_TRUE(Shows(drawn, "Pay  Your\r\n   Taxes", kWhite)) << "not hovered: " << All(drawn);

  game.SetGlobal("isTaxOn", GameValue::Bool(false));
  game.SetGlobal("leoChance", 0.0);
  game.DrawEvents();
  EXPECT_EQ(Global("leoChance"), 0);
  EXPECT_FALSE(Shows(Texts(), "Pay  Your\r\n   Taxes"));
}

// The debt is paid in the Draw in which the button is pressed, whole or not at all.
TEST_F(MerchantStandTest, AClickPaysTheWholeDebtOnlyWithMoneyForAllOfIt) {
  for (double money : {999.0, 1000.0}) {
    SCOPED_TRACE(money);
    Taxes(1000, 2);
    game.SetGlobal("money", money);
    OverPayButton();
    OverPayButton(1);
    game.DrawEvents();
    const bool paid = money >= 1000;
    EXPECT_EQ(Global("money"), paid ? 0 : money);
    EXPECT_EQ(Global("owedTax"), paid ? 0 : 1000);
    EXPECT_EQ(Global("lastRoundPayedTaxes"), paid ? 5 : 3);
    OverPayButton();
  }
}

TEST_F(MerchantStandTest, EveryChangeOfTheCurrenciesSendsOneCoin) {
  struct Case {
    const char* name;
    double money, gold;                                 // the change
    std::vector<std::pair<const char*, double>> coins;  // object and its x offset from the stand
  } const kCases[] = {
      {"money spent", -1, 0, {{"obj_moneyGiveShop", -50}}},
      {"ten thousand earned", 10000, 0, {{"obj_moneyGiveShop", -35}}},
      {"gold earned", 0, 1, {{"obj_goldGiveShop", -35}}},
      {"both spent", -5, -5, {{"obj_goldGiveShop", -50}, {"obj_moneyGiveShop", -50}}},
  };
  SetGlobals({{"money", 100000}, {"gold", 100}});
  Visit("rm_shop");
  Step();
  const int32_t stand = Stand();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const char* coin : {"obj_moneyGiveShop", "obj_goldGiveShop"})
      for (int32_t id : game.Instances(coin)) game.Call("instance_destroy", {double(id)});
    SetGlobals({{"money", Global("money") + c.money}, {"gold", Global("gold") + c.gold}});
    Step();
    EXPECT_EQ(game.Instances("obj_moneyGiveShop").size() + game.Instances("obj_goldGiveShop").size(), c.coins.size());
    for (const auto& [object, dx] : c.coins) {
      const std::vector<int32_t> ids = game.Instances(object);
      ASSERT_EQ(ids.size(), 1u) << object;
      const bool earned = dx == -35;
      EXPECT_EQ(Var(ids[0], "startX"), Var(stand, "x") + dx);
      EXPECT_EQ(game.InstanceVar(ids[0], "isEarned").v.AsBool(), earned);
      EXPECT_EQ(Var(ids[0], "percent"), earned ? 1 : 0);
      EXPECT_EQ(Var(ids[0], "depth"), Var(stand, "depth") - 1);
    }
    EXPECT_EQ(Var(stand, "sprite_index"), 751) << "the reaction plays";
  }
}

// A coin: invisible when made, opaque from its 5th step to its 49th, fading from its 50th and gone
// in its 69th; a spent coin ends its flight at the stand, where its curve ends.
TEST_F(MerchantStandTest, ACoinFadesInTravelsFiftyStepsAndFadesOut) {
  EnterBlankRoom();
  const int32_t coin = game.Create("obj_moneyGiveShop", 500, 400);
  game.SetInstanceVar(coin, "isEarned", GameValue::Bool(false));
  EXPECT_EQ(Var(coin, "image_alpha"), 0);
  for (int step = 1; step <= 69; ++step) {
    Step();
    SCOPED_TRACE(step);
    const bool gone = game.Instances("obj_moneyGiveShop").empty();
    ASSERT_EQ(gone, step == 69);
    if (gone) break;
    const double alpha = Var(coin, "image_alpha");
    if (step < 5) { EXPECT_LT(alpha, 1); }
    if (step >= 5 && step <= 49) { EXPECT_EQ(alpha, 1); }
    if (step == 50) {
      EXPECT_NEAR(alpha, 0.95, 1e-6);  // alpha is kept in single precision
      EXPECT_NEAR(Var(coin, "x"), 500, 1e-9);
      EXPECT_NEAR(Var(coin, "y"), 400, 1e-9);
    }
  }
}

TEST_F(MerchantStandTest, ClassCardsShowTheirTextsToTheMouseAndSellNothing) {
  Visit("rm_pshop");
  const int32_t card = First("obj_buy_sharp");
  const double right = Var(card, "bbox_right"), y = Var(card, "y");
  for (double outside : {4.0, 5.0}) {
    PointAt(right + outside, y);
    const auto drawn = Texts();
    EXPECT_EQ(Shows(drawn, "Sharp Shooter"), outside < 5) << outside;
    EXPECT_EQ(Shows(drawn, "Acurrate Gunman"), outside < 5) << outside;
  }
  const char* kWatched[] = {"money", "gold", "playerlvl", "p1char", "gunlvl", "revives", "moneybonus"};
  std::vector<double> before;
  for (const char* g : kWatched) before.push_back(Global(g));
  Press(card);
  for (size_t k = 0; k < before.size(); ++k) EXPECT_EQ(Global(kWatched[k]), before[k]) << kWatched[k];
  EXPECT_EQ(game.RoomName(), "rm_pshop");
}

// A hovered card grows; the cards stand far enough apart that the grown card touches none of its
// neighbours, so the depth sorting of touching cards never sends a card behind itself frame after
// frame (and at last behind the room's background).
TEST_F(MerchantStandTest, HoveringAnyCardForLongLeavesEveryDepthWhereItWas) {
  game.SetGlobal("beatgame", GameValue::Bool(true));
  const char* kCards[] = {"obj_buy_hp", "obj_buy_hp10", "obj_buy_hp_100", "obj_buy_stam", "obj_buy_regen",
                          "obj_buy_speed", "obj_buy_max_specials", "obj_buy_revives", "obj_buy_grenades",
                          "obj_buy_xp", "obj_buy_gold", "obj_buy_money", "obj_buy_moneybonus", "obj_buy_spawnspeed",
                          "obj_buy_gun", "obj_buy_pen", "obj_buy_cooldown", "obj_buy_bperk", "obj_buy_akbahperk",
                          "obj_buy_archyperk", "obj_buy_homing", "obj_buy_mperk", "obj_buy_swardperk",
                          "obj_medicperk", "obj_exitshop", "obj_gunshop", "obj_turretshop", "obj_boss_shop",
                          "obj_perkshop", "obj_classshop", "obj_options", "obj_next", "obj_shop"};
  const auto exists = [&](int32_t id) { return game.Call("instance_exists", {double(id)}).v.AsBool(); };
  for (const char* room : {"rm_shop", "rm_gunshop", "rm_pshop"}) {
    Visit(room);
    PointAt(0, 0);
    game.DrawEvents();
    std::vector<int32_t> cards;
    for (const char* object : kCards)
      for (int32_t id : game.Instances(object)) cards.push_back(id);
    ASSERT_GE(cards.size(), 3u) << room;
    std::vector<double> depths;
    for (int32_t card : cards) depths.push_back(Var(card, "depth"));
    for (int32_t card : cards) {
      if (!exists(card)) continue;
      for (int frame = 0; frame < 30; ++frame) {
        PointAt(Var(card, "x"), Var(card, "y"));
        game.DrawEvents();
      }
      PointAt(0, 0);
      game.DrawEvents();
    }
    // Some cards come just behind the cursor while hovered, and stay there.
    const double behindCursor = Var(First("obj_cursor"), "depth") + 1;
    for (size_t k = 0; k < cards.size(); ++k)
      if (exists(cards[k])) {
        EXPECT_LE(Var(cards[k], "depth"), std::max(depths[k], behindCursor) + 1) << room << " card " << k;
      }
  }
}

TEST_F(MerchantStandTest, TheShopRoomsLinkUp) {
  struct Case {
    const char* from;
    const char* button;
    const char* to;
  } const kCases[] = {
      {"rm_shop", "obj_perkshop", "rm_pshop"},
      {"rm_pshop", "obj_shop", "rm_shop"},
      {"rm_shop", "obj_gunshop", "rm_gunshop"},
      {"rm_gunshop", "obj_shop", "rm_shop"},
  };
  for (const auto& c : kCases) {
    Visit(c.from);
    Press(First(c.button));
    EXPECT_EQ(game.RoomName(), c.to) << c.from << " " << c.button;
  }
}

}  // namespace
