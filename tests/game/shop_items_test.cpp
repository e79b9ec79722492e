// The shop's buy cards through the driver: prices by family at difficulty 3, the level gates and
// class gates, purchases at exactly the price, the trades, the caps with their sold-out flames, the
// packs, the bought level with its parade, the money bonus's forty steps and the spawn speed.
#include <cmath>

#include "tests/game/shop_fixture.h"

namespace {

using Globals = std::vector<std::pair<const char*, double>>;
// The key code the tests hold to ask for the larger trade or pack. The sounds and the silver are
// doubles because they are compared with script values, which are read back as doubles.
constexpr int32_t kShift = 16;
constexpr double kPurchaseSound = 5, kLevelUpSound = 35, kSilver = 12632256;

class ShopItemsTest : public ShopTest {};

// Each price is read from the card after one step of its room. The level's price is worked from
// the points still to earn: 4 points x 8 x 0.6 = 19.2, which the card charges as 19. A revive
// costs 3 for each one held plus 3, so none held gives 3 and two held give 9.
TEST_F(ShopItemsTest, PricesFollowEachFamilysRule) {
  struct Case {
    std::string name;
    const char* room;
    const char* object;
    Globals globals;
    const char* variable;  // the card's own, or the global stam_price
    double expected;
    double difficulty = 3;
  };
  std::vector<Case> cases = {
      {"+1 health", "rm_shop", "obj_buy_hp", {{"global_maxhp", 10}}, "realprice", 12},
      {"+10 health", "rm_shop", "obj_buy_hp10", {{"global_maxhp", 10}}, "realprice", 120},
      {"+100 health", "rm_shop", "obj_buy_hp_100", {{"global_maxhp", 10}}, "realprice", 1200},
      {"stamina", "rm_shop", "obj_buy_stam", {{"global_maxstam", 100}}, "stam_price", 900},
      {"attack speed, rounded up", "rm_gunshop", "obj_buy_cooldown", {}, "realprice", 7},
      {"a revive with none held", "rm_shop", "obj_buy_revives", {{"revives", 0}}, "realprice", 3},
      {"a revive with two held", "rm_shop", "obj_buy_revives", {{"revives", 2}}, "realprice", 9},
      {"the money bonus's first step", "rm_shop", "obj_buy_moneybonus", {{"moneybonus", 1}}, "bonusprice", 5},
      {"the level", "rm_shop", "obj_buy_xp", {{"xp", 0}, {"maxxp", 4}}, "realprice", 19},
      {"the level at difficulty 1", "rm_shop", "obj_buy_xp", {{"xp", 0}, {"maxxp", 4}}, "realprice", 6, 1},
      {"the first Rur level keeps the card's own price",
       "rm_pshop",
       "obj_medicperk",
       {{"medlvl", 0}, {"dunlocked", 1}},
       "realprice",
       1},
  };
  // Indexed by gun level minus one: the entry is what the card asks while the player holds that
  // level, so level 1 reads 60 and level 9 reads 300000. Level 10 is the cap and has no price
  // here.
  const double kGun[] = {60, 150, 300, 450, 900, 1500, 3000, 6000, 300000};
  for (int level = 1; level <= 9; ++level)
    cases.push_back({"gun level " + std::to_string(level),
                     "rm_gunshop",
                     "obj_buy_gun",
                     {{"gunlvl", double(level)}},
                     "realprice",
                     kGun[level - 1]});
  // The order matters. The difficulty has to stand before the main shop is entered, since that
  // entry sets the price factor, and the case's globals have to stand before the second visit
  // makes the card under test. The difficulty is written for every case, so the one at difficulty
  // 1 doesn't carry over into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game.SetGlobal("difficulty", c.difficulty);
    Visit("rm_shop");  // the price factor follows the difficulty on entry of the main shop
    SetGlobals(c.globals);
    Visit(c.room);
    // Visit leaves the new cards without a step, so this one lets them work out their prices.
    Step();
    const int32_t card = First(c.object);
    ASSERT_GE(card, 0);
    // Stamina keeps its price in a global, the other cards in a variable of their own. The
    // std::string makes this a comparison of the characters; two const char pointers would compare
    // addresses.
    const double price = std::string(c.variable) == "stam_price" ? Global("stam_price") : Var(card, c.variable);
    EXPECT_EQ(price, c.expected);
  }
}

// Shows compares whole strings, so the two spaces before "Current" and the line break inside a
// description are part of what is checked. The speed line counts from level 1: level 1 reads +0%,
// and at 5% a level the cap of 6 reads +25%.
TEST_F(ShopItemsTest, PriceLinesGroupMoneyByThousandsAndNameTheCurrentValue) {
  struct Case {
    const char* room;
    const char* object;
    Globals globals;
    const char* description;
    const char* price;
  } const kCases[] = {
      {"rm_gunshop", "obj_buy_gun", {{"gunlvl", 9}}, "Power Up Your Main Attack!", "$300,000  Current Level: 9"},
      {"rm_gunshop", "obj_buy_pen", {{"penlvl", 2}}, "Bullets Pierce Enemies!", "15G  Current Level: 2"},
      {"rm_shop",
       "obj_buy_hp_100",
       {{"global_maxhp", 10}},
       "Upgrades Player Max Health By 100",
       "$1,200  Current HP: 10"},
      {"rm_shop",
       "obj_buy_speed",
       {{"playerspeedlevel", 1}},
       "Upgrades Player Max Speed \r\nby 5%",
       "$1,500  Current: +0%"},
      {"rm_shop", "obj_buy_moneybonus", {{"moneybonus", 1}}, "Enemies Give More Money", "5G  Current Bonus: X1"},
      {"rm_pshop", "obj_buy_archyperk", {{"firechance", 2}}, "Zivud's Arrows Get Hot", "12G  Current Chance: 15%"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.object);
    SetGlobals(c.globals);
    Visit(c.room);
    const int32_t card = First(c.object);
    // The description and price are looked for with the cursor on the card. PointAt already runs a
    // step, so the frame drawn next sees both the moved cursor and a card that has had its first
    // step.
    PointAt(Var(card, "x"), Var(card, "y"));
    const auto drawn = Texts();
    EXPECT_TRUE(Shows(drawn, c.description)) << All(drawn);
    EXPECT_TRUE(Shows(drawn, c.price)) << All(drawn);
  }
}

// A card below its player level (or its class not unlocked) gives way in its first step.
TEST_F(ShopItemsTest, CardsOutOfReachGiveWayToLevelLocks) {
  struct Case {
    const char* name;
    const char* room;
    const char* object;
    Globals globals;
    double lock;  // the level the lock shows; 0: no lock
    // Whether the card itself is still there after its first step. This is separate from the lock:
    // the Doz perk at level 15 with Doz locked loses its card and gets no lock either, while at
    // level 12 it leaves a lock for level 15.
    bool stays;
    // The lock's tint, compared only when a lock is expected; the perk shop's locks in this table
    // are silver.
    double colour = 16777215;
  } const kCases[] = {
      {"+10 health at level 9", "rm_shop", "obj_buy_hp10", {{"playerlvl", 9}}, 10, false},
      {"+10 health at level 10", "rm_shop", "obj_buy_hp10", {{"playerlvl", 10}}, 0, true},
      {"selling gold at level 4", "rm_shop", "obj_buy_money", {{"playerlvl", 4}}, 5, false},
      {"money bonus at level 14", "rm_shop", "obj_buy_moneybonus", {{"playerlvl", 14}}, 15, false},
      {"money bonus at level 15", "rm_shop", "obj_buy_moneybonus", {{"playerlvl", 15}}, 0, true},
      {"speed level 1 at level 6", "rm_shop", "obj_buy_speed", {{"playerlvl", 6}, {"playerspeedlevel", 1}}, 7, false},
      {"gun level 2 at level 5", "rm_gunshop", "obj_buy_gun", {{"playerlvl", 5}, {"gunlvl", 2}}, 6, false},
      {"gun level 2 at level 6", "rm_gunshop", "obj_buy_gun", {{"playerlvl", 6}, {"gunlvl", 2}}, 0, true},
      {"gun at its cap at level 1", "rm_gunshop", "obj_buy_gun", {{"playerlvl", 1}, {"gunlvl", 10}}, 0, true},
      {"Rez perk at level 5", "rm_pshop", "obj_buy_bperk", {{"playerlvl", 5}, {"bperklvl", 1}}, 6, false, kSilver},
      {"Doz perk, Doz locked, level 15",
       "rm_pshop",
       "obj_buy_mperk",
       {{"playerlvl", 15}, {"mperklvl", 1}, {"munlocked", 0}},
       0,
       false},
      {"Doz perk, Doz locked, level 12",
       "rm_pshop",
       "obj_buy_mperk",
       {{"playerlvl", 12}, {"mperklvl", 1}, {"munlocked", 0}},
       15,
       false,
       kSilver},
      {"Rodez perk, Rodez locked", "rm_pshop", "obj_buy_akbahperk", {{"playerlvl", 30}, {"aunlocked", 0}}, 0, true},
      {"Dodize perk at level 47", "rm_pshop", "obj_buy_homing", {{"playerlvl", 47}}, 50, false, kSilver},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    SetGlobals(c.globals);
    Visit(c.room);
    const int32_t card = First(c.object);
    ASSERT_GE(card, 0);
    // Read before the step, because a card out of reach is gone after it and its place and picture
    // are needed to recognise the lock that took over.
    const double x = Var(card, "x"), y = Var(card, "y"), sprite = Var(card, "sprite_index");
    Step();
    EXPECT_EQ(game.Instances(c.object).size(), c.stays ? 1u : 0u);
    // Other cards of the same room can turn into locks at this level too, so the lock is found by
    // standing exactly where the card stood.
    int32_t lock = -1;
    for (int32_t l : game.Instances("obj_locked"))
      if (Var(l, "x") == x && Var(l, "y") == y) lock = l;
    // Has to hold in both directions: a card that stays must have no lock on top of it, and an
    // expected lock must exist before its variables are read.
    ASSERT_EQ(lock >= 0, c.lock > 0);
    if (lock < 0) continue;
    EXPECT_EQ(Var(lock, "reqlvl"), c.lock);
    EXPECT_EQ(Var(lock, "reqlvltext"), c.lock);
    EXPECT_EQ(Var(lock, "dispSprite"), sprite);
    EXPECT_EQ(Var(lock, "color"), c.colour);
  }
}

// Every family: one unit of currency short buys nothing; exactly the price buys one step, leaves
// nothing and plays the purchase sound once.
TEST_F(ShopItemsTest, ThePriceExactlyBuysOneStepAndOneLessBuysNothing) {
  struct Case {
    const char* room;
    const char* object;
    const char* currency;
    double price;
    const char* stat;
    // How much one purchase adds to the stat. Stamina rises by 5 and the money bonus by 0.1, the
    // other rows by 1.
    double step;
  } const kCases[] = {
      {"rm_shop", "obj_buy_hp", "money", 12, "global_maxhp", 1},
      {"rm_shop", "obj_buy_stam", "money", 900, "global_maxstam", 5},
      {"rm_shop", "obj_buy_speed", "money", 1500, "playerspeedlevel", 1},
      {"rm_shop", "obj_buy_max_specials", "gold", 6, "specialsMax", 1},
      {"rm_shop", "obj_buy_regen", "gold", 3, "regenlvl", 1},
      {"rm_shop", "obj_buy_revives", "gold", 3, "revives", 1},
      {"rm_shop", "obj_buy_moneybonus", "gold", 5, "moneybonus", 0.1},
      {"rm_gunshop", "obj_buy_gun", "money", 60, "gunlvl", 1},
      {"rm_gunshop", "obj_buy_pen", "gold", 6, "penlvl", 1},
      {"rm_gunshop", "obj_buy_cooldown", "gold", 7, "cooldown_bonus", 1},
      {"rm_pshop", "obj_buy_bperk", "gold", 1, "bperklvl", 1},
      {"rm_pshop", "obj_buy_archyperk", "gold", 4, "firechance", 1},
      {"rm_pshop", "obj_buy_homing", "gold", 300, "homing", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.object);
    // High enough for the strictest gate in the table, the 50 of obj_buy_homing, so that a refusal
    // can come only from the missing unit of currency.
    game.SetGlobal("playerlvl", 50.0);
    Visit(c.room);
    const double before = Global(c.stat);
    // The stats are left at their starting values, and the prices in the table belong to those: 60
    // for the gun is its price at level 1. Changing a starting value means changing the price
    // here.
    game.SetGlobal(c.currency, c.price - 1);
    Press(First(c.object));
    EXPECT_EQ(Global(c.stat), before);
    EXPECT_EQ(Global(c.currency), c.price - 1);

    game.SetGlobal(c.currency, c.price);
    // Made after the refused press, so the sounds it records are those of the paying press alone.
    BuiltinSpy sounds("audio_play_sound");
    Press(First(c.object));
    // The tolerance is for the money bonus, as 0.1 has no exact binary form; the other steps are
    // whole numbers.
    EXPECT_NEAR(Global(c.stat), before + c.step, 1e-9);
    EXPECT_EQ(Global(c.currency), 0);
    // Counted by the sound's id, since a press may play other sounds as well. A count of 2 would
    // mean that one press had been taken as two purchases.
    EXPECT_EQ(std::count_if(sounds.calls.begin(), sounds.calls.end(),
                            [](const BuiltinSpy::Call& s) { return s.args.at(0) == kPurchaseSound; }),
              1);
  }
}

// Buying costs $1,000 a gold and selling returns $750, so a round trip loses $250. With Shift the
// trade is for ten or nothing: $9,999 doesn't buy nine, and nine gold are not sold singly. In
// sandbox mode the money may go below zero, 0 - 10 x 1000 = -10000.
TEST_F(ShopItemsTest, GoldAndMoneyTradeAtFixedRatesWholeOrNotAtAll) {
  struct Case {
    const char* name;
    const char* object;
    bool shift;
    double money, gold;
    double moneyAfter, goldAfter;
    bool sandbox = false;
  } const kCases[] = {
      {"one gold for $1,000", "obj_buy_gold", false, 1000, 0, 0, 1},
      {"$999 buys nothing", "obj_buy_gold", false, 999, 0, 999, 0},
      {"ten gold for $10,000", "obj_buy_gold", true, 10000, 0, 0, 10},
      {"$9,999 with Shift buys nothing", "obj_buy_gold", true, 9999, 0, 9999, 0},
      {"one gold sold for $750", "obj_buy_money", false, 0, 1, 750, 0},
      {"nine gold with Shift sell nothing", "obj_buy_money", true, 0, 9, 0, 9},
      {"sandbox: ten gold on credit", "obj_buy_gold", true, 0, 0, -10000, 10, true},
  };
  // Above the level 5 that the selling card asks for, so the card is there to be pressed.
  game.SetGlobal("playerlvl", 10.0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    game.SetGlobal("sandbox", GameValue::Bool(c.sandbox));
    Visit("rm_shop");
    // Set after the visit and just before the press, so the balances compared below start from
    // exactly the case's numbers.
    SetGlobals({{"money", c.money}, {"gold", c.gold}});
    Press(First(c.object), c.shift ? std::vector<int32_t>{kShift} : std::vector<int32_t>{});
    EXPECT_EQ(Global("money"), c.moneyAfter);
    EXPECT_EQ(Global("gold"), c.goldAfter);
  }
}

TEST_F(ShopItemsTest, TheTradeTextsSwitchToTenWhileShiftIsHeld) {
  game.SetGlobal("playerlvl", 10.0);
  Visit("rm_shop");
  const int32_t card = First("obj_buy_gold");
  // Shift held first and then let go within one visit: the texts have to go back to a single gold
  // without the card being made anew. PointAt replaces the whole input, so an empty key list
  // releases the key.
  for (bool shift : {true, false}) {
    PointAt(Var(card, "x"), Var(card, "y"), shift ? std::vector<int32_t>{kShift} : std::vector<int32_t>{});
    const auto drawn = Texts();
    EXPECT_TRUE(Shows(drawn, shift ? "Buy 10 Gold" : "Buy 1 Gold")) << All(drawn);
    EXPECT_TRUE(Shows(drawn, shift ? "$10,000" : "$1,000")) << All(drawn);
  }
}

// At the cap a card carries one sold-out marker, shows its MAX line and sells nothing.
TEST_F(ShopItemsTest, CappedCardsCarryOneMarkerAndSellNothing) {
  struct Case {
    const char* room;
    const char* object;
    const char* stat;
    // A value at which the card counts as capped. For +10 health that is 995, short of the 1000
    // maximum, because another 10 would give 1005.
    double value;
    const char* maxText;
  } const kCases[] = {
      {"rm_gunshop", "obj_buy_gun", "gunlvl", 10, "MAX!  Current Level: 10"},
      {"rm_gunshop", "obj_buy_pen", "penlvl", 5, "MAX!  Current Level: 5"},
      {"rm_gunshop", "obj_buy_cooldown", "cooldown_bonus", 6, "MAX!  Current Level: 6"},
      {"rm_shop", "obj_buy_max_specials", "specialsMax", 5, "MAX!  Current Level: 5"},
      {"rm_shop", "obj_buy_regen", "regenlvl", 6, "MAX!  Current Level: 6"},
      {"rm_shop", "obj_buy_speed", "playerspeedlevel", 6, "MAX!  Current: +25%"},
      {"rm_shop", "obj_buy_hp10", "global_maxhp", 995, "MAX!  Current HP: 995"},
      {"rm_shop", "obj_buy_moneybonus", "moneybonus", 5, "MAX!  Current Bonus: X5"},
      {"rm_pshop", "obj_buy_bperk", "bperklvl", 7, "MAX!  Current Level: 7"},
      {"rm_pshop", "obj_buy_archyperk", "firechance", 5, "MAX!  Current Chance: 60%"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.object);
    // Globals outlive a room change, so the stat is put back at the end of the case and later
    // cases don't meet a capped value.
    const double start = Global(c.stat);
    game.SetGlobal("playerlvl", 50.0);
    game.SetGlobal(c.stat, c.value);
    // Far more than any price here, so that what stops the sale is the cap and not the purse.
    SetGlobals({{"money", 1e9}, {"gold", 1e9}});
    Visit(c.room);
    const int32_t card = First(c.object);
    Press(card);
    // Together with the three steps of the press this gives the card eight steps, enough to show
    // up a marker that is created again on each one.
    Step(5);
    EXPECT_EQ(Global(c.stat), c.value);
    EXPECT_EQ(Global("money"), 1e9);
    EXPECT_EQ(Global("gold"), 1e9);
    // Other cards of the room may be capped as well, so markers are told apart by the card they
    // stand on.
    std::vector<int32_t> flames;
    for (int32_t f : game.Instances("obj_maxflames"))
      if (Var(f, "x") == Var(card, "x") && Var(f, "y") == Var(card, "y")) flames.push_back(f);
    ASSERT_EQ(flames.size(), 1u);
    // A greater depth is drawn earlier, so the flames lie directly behind the card and don't cover
    // its picture.
    EXPECT_EQ(Var(flames[0], "depth"), Var(card, "depth") + 1);
    // The press left the cursor on the card, so its hover texts are in this frame.
    const auto drawn = Texts();
    EXPECT_TRUE(Shows(drawn, c.maxText)) << All(drawn);
    game.SetGlobal(c.stat, start);
  }
}

// The maxima are 1000 health and 250 stamina; values beyond them are pulled down by the end of the
// shop's first step, with nothing bought.
TEST_F(ShopItemsTest, HealthAndStaminaPastTheirCapsAreCutBack) {
  game.SetGlobal("global_maxhp", 1005.0);
  game.SetGlobal("global_maxstam", 260.0);
  Visit("rm_shop");
  Step();
  EXPECT_EQ(Global("global_maxhp"), 1000);
  EXPECT_EQ(Global("global_maxstam"), 250);
}

// From the starting bonus of 1, forty steps of 0.1 make 1 + 4 = 5, the cap. The price climbs on
// the way: the first step costs 5 gold and all forty 568, which leaves 432 of the 1000.
TEST_F(ShopItemsTest, FortyMoneyBonusStepsCost568AndReachTheCap) {
  game.SetGlobal("gold", 1000.0);
  Visit("rm_shop");
  const int32_t card = First("obj_buy_moneybonus");
  for (int k = 0; k < 40; ++k) Press(card);
  Step();
  EXPECT_EQ(Global("gold"), 1000 - 568);
  // Adding 0.1 forty times gathers rounding error, so the sum need not be exactly 5. The card
  // still has to treat it as capped: the press below, with 432 gold left, must neither charge nor
  // add.
  EXPECT_NEAR(Global("moneybonus"), 5, 1e-5);
  EXPECT_EQ(game.Instances("obj_maxflames").size(), 1u);
  Press(card);
  EXPECT_EQ(Global("gold"), 1000 - 568);
  EXPECT_NEAR(Global("moneybonus"), 5, 1e-5);
}

// The pack of three revives costs what three single ones would, 3 + 6 + 9 = 18. With 17 gold Shift
// buys nothing at all, although one or two single revives would be affordable.
TEST_F(ShopItemsTest, PacksOfRevivesAndSpecials) {
  struct Case {
    const char* name;
    const char* object;
    bool shift;
    double gold, goldAfter;
    const char* stock;
    double stockAfter;
  } const kCases[] = {
      {"three revives for 18", "obj_buy_revives", true, 18, 0, "revives", 3},
      {"17 buys no pack", "obj_buy_revives", true, 17, 17, "revives", 0},
      {"ten specials for 10", "obj_buy_grenades", true, 10, 0, "p4grenades", 10},
      {"one special for 1", "obj_buy_grenades", false, 1, 0, "p2grenades", 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Stocks go back to zero for each case. For revives this also fixes the price, which grows
    // with the number held: after the first case three would be held and the next would cost 12.
    SetGlobals(
        {{"gold", c.gold}, {"revives", 0}, {"p1grenades", 0}, {"p2grenades", 0}, {"p3grenades", 0}, {"p4grenades", 0}});
    Visit("rm_shop");
    Press(First(c.object), c.shift ? std::vector<int32_t>{kShift} : std::vector<int32_t>{});
    EXPECT_EQ(Global("gold"), c.goldAfter);
    EXPECT_EQ(Global(c.stock), c.stockAfter);
  }
}

// A hovered card whose texts stand above it, over the card of the row above, comes in front of
// that card (just behind the cursor), so the texts can be read.
TEST_F(ShopItemsTest, AHoveredCardWithItsTextsAboveItIsDrawnInFrontOfTheCardAbove) {
  struct Case {
    const char* card;
    const char* above;  // the card the texts stand over
    const char* title;
  } const kCases[] = {{"obj_buy_grenades", "obj_buy_stam", "One Special"},
                      {"obj_buy_revives", "obj_buy_hp_100", "One Revive"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.card);
    Visit("rm_shop");
    const int32_t card = First(c.card), above = First(c.above), cursor = First("obj_cursor");
    ASSERT_GE(above, 0);
    PointAt(Var(card, "x"), Var(card, "y"));
    // This does more than check the title: Texts runs the frame's Draw events, and it is there
    // that the hovered card changes its depth.
    EXPECT_TRUE(Shows(Texts(), c.title));
    Step();  // the depth the Draw set orders the next frame
    // Smaller depths are nearer the viewer, so the order from front to back is cursor, hovered
    // card, card above.
    EXPECT_LT(Var(card, "depth"), Var(above, "depth"));
    EXPECT_GT(Var(card, "depth"), Var(cursor, "depth"));
  }
}

// Zivud's fire arrows are the one perk that sandbox mode sells without the gold.
TEST_F(ShopItemsTest, InSandboxModeTheFireArrowsSellOnCreditFiveTimes) {
  game.SetGlobal("sandbox", GameValue::Bool(true));
  SetGlobals({{"gold", 0}, {"playerlvl", 45}, {"firechance", 0}, {"bperklvl", 1}});
  Visit("rm_pshop");
  for (int k = 0; k < 6; ++k) Press(First("obj_buy_archyperk"));
  EXPECT_EQ(Global("firechance"), 5);
  EXPECT_EQ(Global("gold"), -(4 + 6 + 12 + 30 + 90));
  EXPECT_EQ(Global("fireodds"), 60);
  // The gold is already negative here, so this perk, sold for 1 gold at its level 1, must refuse
  // even though sandbox mode is on.
  Press(First("obj_buy_bperk"));
  EXPECT_EQ(Global("bperklvl"), 1) << "the other perks need the gold";
  // The cursor now stands on the other perk, and the text must be exactly "60%", so this is the
  // chance shown apart from the fire arrows' hover line.
  EXPECT_TRUE(Shows(Texts(), "60%"));
}

// The 19 money are exactly the price at 4 missing points, 4 x 8 x 0.6 = 19.2 cut to 19. The level
// is already raised when the parade begins and must still be 2 when it returns to the shop, so the
// parade may not add it a second time.
TEST_F(ShopItemsTest, TheBoughtLevelPlaysTheParadeAndIsSoldOncePerRound) {
  SetGlobals(
      {{"players", 1}, {"playerlvl", 1}, {"xp", 0}, {"maxxp", 4}, {"money", 19}, {"rnd", 5}, {"purchasedOnRound", 0}});
  Visit("rm_shop");
  Press(First("obj_buy_xp"));
  ASSERT_EQ(game.RoomName(), "rm_lvlup");
  EXPECT_EQ(Global("playerlvl"), 2);
  EXPECT_EQ(Global("money"), 0);
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 5000)) << game.Error();
  EXPECT_EQ(Global("playerlvl"), 2);
  EXPECT_EQ(Global("maxxp"), 20);
  EXPECT_EQ(Global("purchasedOnRound"), 5);

  // Plenty of money, so the refusal below can only come from purchasedOnRound being equal to the
  // current round.
  game.SetGlobal("money", 1000.0);
  // Looked up again, because coming back from the parade has made new cards and an id from before
  // it no longer fits.
  const int32_t card = First("obj_buy_xp");
  Press(card);
  EXPECT_EQ(game.RoomName(), "rm_shop") << "one level a round";
  EXPECT_EQ(Global("money"), 1000);
  auto drawn = Texts();
  EXPECT_TRUE(Shows(drawn, "\r\nPurchased!  Current Level: 2")) << All(drawn);

  // The new round differs from the stored 5, which puts the level on sale again; the fresh visit
  // lets a new card read that.
  game.SetGlobal("rnd", 6.0);
  Visit("rm_shop");
  PointAt(Var(First("obj_buy_xp"), "x"), Var(First("obj_buy_xp"), "y"));
  drawn = Texts();
  EXPECT_TRUE(Shows(drawn, "\r\n$96  Current Level: 2")) << All(drawn);  // 20 points x 8 x 0.6
}

// With xp equal to maxxp the level is due without a purchase. The card counts as purchased after
// the step, and the Draw events then have raised the level, taken the xp to 4 - 4 = 0 and noted
// round 3 as used.
TEST_F(ShopItemsTest, ALevelDueInTheShopHappensThereAndUsesUpTheRound) {
  SetGlobals({{"players", 1}, {"playerlvl", 1}, {"xp", 4}, {"maxxp", 4}, {"rnd", 3}, {"purchasedOnRound", 0}});
  Visit("rm_shop");
  Step();
  EXPECT_TRUE(game.InstanceVar(First("obj_buy_xp"), "purchased").v.AsBool());
  // Made after the step, so the single level-up sound it counts has to come from the Draw events.
  BuiltinSpy sounds("audio_play_sound");
  game.DrawEvents();
  EXPECT_EQ(Global("playerlvl"), 2);
  EXPECT_EQ(Global("xp"), 0);
  EXPECT_EQ(Global("purchasedOnRound"), 3);
  EXPECT_EQ(std::count_if(sounds.calls.begin(), sounds.calls.end(),
                          [](const BuiltinSpy::Call& s) { return s.args.at(0) == kLevelUpSound; }),
            1);
}

TEST_F(ShopItemsTest, TheSpawnSpeedCyclesForFreeOnceTheGameIsBeaten) {
  game.SetGlobal("beatgame", GameValue::Bool(false));
  Visit("rm_shop");
  // A step is run before looking, so that a card which removes itself in its first step counts as
  // absent too.
  Step();
  EXPECT_TRUE(game.Instances("obj_buy_spawnspeed").empty());

  game.SetGlobal("beatgame", GameValue::Bool(true));
  SetGlobals({{"spawnspeed", 1}, {"money", 100}, {"gold", 100}});
  Visit("rm_shop");
  const int32_t card = First("obj_buy_spawnspeed");
  // The level and card colour expected after each press. The start is 1, so five presses pass
  // through 2, 3, 4 and 5 and wrap round to 1.
  const std::pair<double, double> kCycle[] = {{2, 65535}, {3, 255}, {4, 8388736}, {5, 0}, {1, 32768}};
  for (const auto& [level, colour] : kCycle) {
    Press(card);
    EXPECT_EQ(Global("spawnspeed"), level);
    EXPECT_EQ(Var(card, "color"), colour);
  }
  EXPECT_EQ(Global("money"), 100);
  EXPECT_EQ(Global("gold"), 100);
  game.SetGlobal("spawnspeed", 6.0);
  Press(card);
  EXPECT_EQ(Global("spawnspeed"), 6) << "outside 1 to 5 it stays";
}

}  // namespace
