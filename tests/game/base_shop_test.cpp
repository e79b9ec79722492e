// The base shop through the driver at difficulty 3 (price factor 0.6): the cards' prices and price
// lines, purchases at and just below the price, the locks each card gives way to, the mode without
// walls, the base level with its next arena and the selector, the generator's perks, the tower mod's
// switch, the boss contracts and the edit-base button.
#include "tests/game/shop_fixture.h"

namespace {

using Globals = std::vector<std::pair<const char*, double>>;
// Both are compared with numbers the game itself hands over: the first argument of
// audio_play_sound and a card's sprite_index.
constexpr double kPurchaseSound = 5, kWallsOffPicture = 209;

// The helpers shared by the tests below. A card may be replaced by a lock or joined by a marker on
// the same spot, so At finds such instances by place, while Mentions, Text and Sounds narrow what
// was drawn, stored or played to what a test asks about.
class BaseShopTest : public ShopTest {
 protected:
  // The instances of `object` standing where the card stood.
  std::vector<int32_t> At(const char* object, double x, double y) {
    // The coordinates are compared exactly, with no tolerance, so an instance even a fraction of a
    // pixel off the card is not counted. Callers read the card's x and y first, since the card
    // itself may be gone by the time of the search.
    std::vector<int32_t> found;
    for (int32_t id : game.Instances(object))
      if (Var(id, "x") == x && Var(id, "y") == y) found.push_back(id);
    return found;
  }
  // Matches a part of a drawn string, so a check that words are absent also catches them inside a
  // longer line: "Walls" is found in "Upgrades Walls".
  static bool Mentions(const std::vector<Drawn>& drawn, const std::string& words) {
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const Drawn& d) { return d.text.find(words) != std::string::npos; });
  }
  // For instance variables that hold a string; Var is the counterpart for those compared as
  // numbers.
  std::string Text(int32_t id, const char* name) { return game.InstanceVar(id, name).AsText(); }
  // Counts the recorded calls whose first argument is the purchase sound, so another sound played
  // during a press does not upset the count. The spy must be on audio_play_sound, and at(0) throws
  // on a call recorded without arguments.
  int Sounds(const BuiltinSpy& spy) {
    return int(std::count_if(spy.calls.begin(), spy.calls.end(),
                             [](const BuiltinSpy::Call& s) { return s.args.at(0) == kPurchaseSound; }));
  }
};

// The loop itself puts no global back between cases, so a new row should list the globals its card
// depends on instead of relying on its place in the table.
TEST_F(BaseShopTest, PricesAndPriceLinesFollowEachCardsRule) {
  // realprice is the price after the difficulty factor: 72 is 120 x 0.6 and 1800 is 3000 x 0.6.
  // The line adds the thousands commas and tells the currencies apart, with "$" before money and
  // "G" after gold.
  struct Case {
    const char* object;
    Globals globals;
    double realprice;
    const char* description;
    const char* line;
  } const kCases[] = {
      {"obj_buy_gunman", {{"gunmanlvl", 0}}, 72, "Medium Range Turret", "$72  Current Level: 0"},
      {"obj_buy_machine",
       {{"machinelvl", 0}, {"baselvl", 2}},
       1800,
       "Short Range Machine \r\nGun Turret(Base 2)",
       "$1,800  Current Level: 0"},
      {"obj_buy_shockwave",
       {{"shocklvl", 6}, {"baselvl", 5}, {"playerlvl", 39}},
       540000,
       "Shocks all nearby enemies(Base 5)",
       "$540,000  Current Level: 6"},
      {"obj_buy_gen", {{"genlvl", 0}}, 18, "Give Your Base A Boost!", "18G  Current Level: 0"},
      {"obj_buy_gen", {{"genlvl", 9}, {"playerlvl", 60}}, 600, "Give Your Base A Boost!", "600G  Current Level: 9"},
      {"obj_buy_wall", {{"wall_level", 1}}, 30, "Upgrades Walls", "$30  Current Level: 1"},
      {"obj_buy_wall", {{"wall_level", 8}}, 300000, "Upgrades Walls", "$300,000  Current Level: 8"},
      // The first wall-fire level has no price of its own: round(1 x 0.6).
      {"obj_buy_wallfire", {{"wallfirelvl", 0}, {"baselvl", 4}}, 1, "Fire Protects Your Walls", "1G  Current Level: 0"},
      {"obj_buy_base",
       {{"baselvl", 1}, {"playerlvl", 8}, {"bossprog", 2}},
       180,
       "Upgrades The Base",
       "$180  Current Level: 1"},
      {"obj_buy_base",
       {{"baselvl", 2}, {"playerlvl", 13}, {"bossprog", 3}},
       1200,
       "Upgrades The Base",
       "$1,200  Current Level: 2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    // The globals go in before the room is entered because a card short of its requirement gives
    // way to a lock in its first step.
    SetGlobals(c.globals);
    Visit("rm_turretshop");
    const int32_t card = First(c.object);
    ASSERT_GE(card, 0);
    PointAt(Var(card, "x"), Var(card, "y"));
    // Confirms that the card has not given way to a lock; otherwise the price and texts checked
    // next would not be this card's.
    ASSERT_EQ(game.Instances(c.object).size(), 1u);
    EXPECT_EQ(Var(card, "realprice"), c.realprice);
    const auto drawn = Texts();
    EXPECT_TRUE(Shows(drawn, c.description)) << All(drawn);
    EXPECT_TRUE(Shows(drawn, c.line)) << All(drawn);
  }
}

// At the top level: one flames marker however long the card stands, the MAX! line, no sale.
TEST_F(BaseShopTest, FullyBoughtCardsShowMaxAndRefuseSales) {
  // level and currency name globals: the first is set to top, the second to a large sum, and both
  // must be unchanged after the press.
  struct Case {
    const char* object;
    const char* level;
    double top;
    const char* currency;
  } const kCases[] = {
      {"obj_buy_gunman", "gunmanlvl", 9, "money"},  {"obj_buy_rocket", "rocketlvl", 10, "money"},
      {"obj_buy_gen", "genlvl", 10, "gold"},        {"obj_buy_wall", "wall_level", 9, "money"},
      {"obj_buy_wallfire", "wallfirelvl", 6, "gold"}, {"obj_buy_base", "baselvl", 6, "money"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.object);
    // 1e7 is far above the dearest price tested here, 540,000, so a refused sale comes from the
    // top level and not from a lack of funds. In the base's row baselvl appears twice, both times
    // as 6.
    SetGlobals({{"baselvl", 6}, {c.level, c.top}, {c.currency, 1e7}});
    Visit("rm_turretshop");
    const int32_t card = First(c.object);
    ASSERT_GE(card, 0);
    const double x = Var(card, "x"), y = Var(card, "y");
    // Several frames pass so that a card adding a marker on each step would be caught with more
    // than one.
    Step(5);
    EXPECT_EQ(At("obj_maxflames", x, y).size(), 1u);
    PointAt(x, y);
    const auto drawn = Texts();
    // The cast to int keeps decimals out of the expected text: to_string of the double 9 would
    // give "9.000000".
    EXPECT_TRUE(Shows(drawn, "MAX!  Current Level: " + std::to_string(int(c.top)))) << All(drawn);
    // The spy starts just before the press, so sounds from entering the room and hovering are not
    // counted.
    BuiltinSpy sounds("audio_play_sound");
    Press(card);
    EXPECT_EQ(Global(c.level), c.top);
    EXPECT_EQ(Global(c.currency), 1e7);
    EXPECT_EQ(Sounds(sounds), 0);
  }
}

// The price (or a penny more, rounded) buys one level and plays the purchase sound once; a little
// less buys nothing.
TEST_F(BaseShopTest, ThePriceBuysOneLevelAndLessBuysNothing) {
  // refused and accepted are the funds before each press, left the funds after the sale. The
  // gunman's 71.5 rounds to its price of 72, so it sells and leaves 71.5 - 72 = -0.5, while 71.4
  // rounds to 71 and is refused. The machine gun does not round: 1799.9 is refused at 1800.
  struct Case {
    const char* name;
    const char* object;
    Globals globals;
    const char* currency;
    double refused, accepted, left;
    Globals after;
  } const kCases[] = {
      {"gunman rounds the money", "obj_buy_gunman", {}, "money", 71.4, 71.5, -0.5, {{"gunmanlvl", 1}, {"gunman", 1}}},
      {"machine gun", "obj_buy_machine", {{"baselvl", 2}}, "money", 1799.9, 1800, 0, {{"machinelvl", 1}, {"machine", 1}}},
      {"generator", "obj_buy_gen", {}, "gold", 17, 18, 0, {{"genlvl", 1}, {"gen", 1}}},
      {"wall", "obj_buy_wall", {}, "money", 29, 30, 0, {{"wall_level", 2}}},
      {"wall fire", "obj_buy_wallfire", {{"baselvl", 4}}, "gold", 0.5, 1, 0, {{"wallfirelvl", 1}, {"wallfire", 1}}},
      {"base", "obj_buy_base", {{"playerlvl", 8}, {"bossprog", 2}}, "money", 179, 180, 0, {{"baselvl", 2}, {"base", 2}}},
      {"EMP, no tower yet", "obj_buy_emp", {{"baselvl", 6}}, "money", 7499, 7500, 0, {{"emplvl", 1}, {"emp", 1}}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A common starting point for each case. The case's own globals follow and win where both name
    // the same one: wall fire raises baselvl from 1 to 4. It also takes baselvl back to 1 after
    // the base's case has bought level 2.
    SetGlobals({{"playerlvl", 30}, {"baselvl", 1}, {"bossprog", 7}});
    SetGlobals(c.globals);
    Visit("rm_turretshop");
    game.SetGlobal(c.currency, c.refused);
    {
      // The block ends this spy before a second one is put on the same function for the accepted
      // press.
      BuiltinSpy refused("audio_play_sound");
      Press(First(c.object));
      EXPECT_EQ(Sounds(refused), 0);
    }
    EXPECT_EQ(Global(c.currency), c.refused);
    // Shows that the refused press changed nothing, and also that the expected values were not
    // there beforehand, without which the same check after the sale would prove nothing.
    for (const auto& [name, value] : c.after) EXPECT_NE(Global(name), value) << name;

    game.SetGlobal(c.currency, c.accepted);
    BuiltinSpy sounds("audio_play_sound");
    Press(First(c.object));
    EXPECT_NEAR(Global(c.currency), c.left, 1e-9);
    EXPECT_EQ(Sounds(sounds), 1);
    for (const auto& [name, value] : c.after) EXPECT_EQ(Global(name), value) << name;
  }
}

// The EMP's ladder sells one level per press, at its fixed price whatever the difficulty.
TEST_F(BaseShopTest, TheEmpSellsOneLevelPerPressAtFixedPrices) {
  game.SetGlobal("difficulty", 8.0);
  Visit("rm_shop");
  SetGlobals({{"baselvl", 6}, {"emplvl", 1}, {"money", 100000}});
  // Set on its own because the Globals list carries doubles and this flag is to be a boolean.
  game.SetGlobal("emp", GameValue::Bool(true));
  Visit("rm_turretshop");
  Press(First("obj_buy_emp"));
  EXPECT_EQ(Global("emplvl"), 2);
  // The second level costs 100000 - 90000 = 10000 here at difficulty 8.
  EXPECT_EQ(Global("money"), 90000);
  // The level is raised while the card stands in the room, so the card has to read it afresh for
  // its text and for the next press.
  game.SetGlobal("emplvl", 7.0);
  PointAt(Var(First("obj_buy_emp"), "x"), Var(First("obj_buy_emp"), "y"));
  // This card has its own lower-case wording, unlike the "MAX!  Current Level" line of the cards
  // tested above.
  EXPECT_TRUE(Shows(Texts(), "max!"));
  Press(First("obj_buy_emp"));
  EXPECT_EQ(Global("emplvl"), 7);
  EXPECT_EQ(Global("money"), 90000);
}

// Each card short of its requirement gives way, in its first step, to the lock its rule names.
TEST_F(BaseShopTest, CardsShortOfTheirRequirementGiveWayToTheirLock) {
  // A row either names the lock expected in the card's place or leaves it null for a card that
  // must stay. Pairs of rows put the limit between them: the gunman is locked at player level 3
  // and open at 4.
  struct Case {
    const char* name;
    const char* room;
    const char* object;
    Globals globals;
    const char* lock;  // null: the card stays
    double reqlvl;     // the lock's level, when it is a number
    const char* text;  // the lock's reqlvltext, or its reqlvl when that is a text
    const char* textVariable = "reqlvltext";
    bool picture = true;  // the lock shows the card's picture
  } const kCases[] = {
      {"gunman at level 3", "rm_turretshop", "obj_buy_gunman", {{"playerlvl", 3}}, "obj_locked", 4, nullptr},
      {"gunman at level 4", "rm_turretshop", "obj_buy_gunman", {{"playerlvl", 4}}, nullptr, 0, nullptr},
      {"machine gun on base 1",
       "rm_turretshop",
       "obj_buy_machine",
       {{"baselvl", 1}},
       "obj_locked",
       9,
       "9 Player, #Level 2 Base"},
      {"machine gun on base 2", "rm_turretshop", "obj_buy_machine", {{"baselvl", 2}}, nullptr, 0, nullptr},
      {"EMP on base 5",
       "rm_turretshop",
       "obj_buy_emp",
       {{"baselvl", 5}},
       "obj_locked",
       0,
       "15 Player, Level 6 Base",
       "reqlvl",
       false},
      {"tower mod with gunman level 3",
       "rm_turretshop",
       "obj_buy_modmen",
       {{"gunmanlvl", 3}},
       "obj_locked",
       0,
       "10 Player, And Gunman lvl 4",
       "reqlvl",
       false},
      {"tower mod with gunman level 4", "rm_turretshop", "obj_buy_modmen", {{"gunmanlvl", 4}}, nullptr, 0, nullptr},
      {"generator at level 14", "rm_turretshop", "obj_buy_gen", {{"playerlvl", 14}}, "obj_locked", 15, "15 Player"},
      {"walls at level 2", "rm_turretshop", "obj_buy_wall", {{"playerlvl", 2}}, "obj_locked", 3, nullptr},
      {"walls at level 8 need no level", "rm_turretshop", "obj_buy_wall", {{"playerlvl", 1}, {"wall_level", 8}},
       nullptr, 0, nullptr},
      {"wall fire on base 3", "rm_turretshop", "obj_buy_wallfire", {{"baselvl", 3}}, "obj_locked", 4, "4 Base"},
      {"base on a new game", "rm_turretshop", "obj_buy_base", {{"playerlvl", 1}, {"baselvl", 1}, {"bossprog", 1}}, "obj_lockedTrans", 1, "?", "reqlvltext",
       false},
      {"base waiting for boss 1",
       "rm_turretshop",
       "obj_buy_base",
       {{"playerlvl", 8}, {"bossprog", 1}, {"baselvl", 1}},
       "obj_baselocked",
       1,
       nullptr},
      {"boss 2 on base 1", "rm_bossshop", "obj_boss2", {{"playerlvl", 10}, {"baselvl", 1}}, "obj_bosslocked", 2, nullptr,
       "reqlvltext", false},
      // Both requirements short: the boss lock goes on touching the level lock.
      {"boss 2 at level 9 on base 1", "rm_bossshop", "obj_boss2", {{"playerlvl", 9}, {"baselvl", 1}}, "obj_locked", 10,
       "?"},
      {"boss shop at level 4", "rm_shop", "obj_boss_shop", {{"playerlvl", 4}}, "obj_locked", 5, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A starting point that meets the player, base and boss requirements, so that a row has to
    // spell out just what it lowers. gunmanlvl and wall_level start low instead: the tower mod
    // rows set the first themselves, and the wall's level requirement no longer applies at wall
    // level 8.
    SetGlobals({{"playerlvl", 30}, {"baselvl", 6}, {"bossprog", 7}, {"gunmanlvl", 0}, {"wall_level", 1}});
    SetGlobals(c.globals);
    Visit(c.room);
    const int32_t card = First(c.object);
    ASSERT_GE(card, 0);
    // Read while the card still exists; the lock is then looked up by this place and compared with
    // this picture.
    const double x = Var(card, "x"), y = Var(card, "y"), sprite = Var(card, "sprite_index");
    Step(3);
    game.DrawEvents();  // a level lock far out of reach turns into the far lock as it draws
    // Checked for rows with and without a lock: a card that gives way must be gone, not merely
    // covered by its lock.
    EXPECT_EQ(game.Instances(c.object).size(), c.lock ? 0u : 1u);
    if (!c.lock) continue;
    const std::vector<int32_t> locks = At(c.lock, x, y);
    ASSERT_EQ(locks.size(), 1u);
    // Two unmet requirements must not leave two locks on one spot. Boss 2 at player level 9 on
    // base 1 lacks both level 10 and base 2, and just the level lock may remain.
    EXPECT_TRUE(At("obj_bosslocked", x, y).empty() || std::string(c.lock) == "obj_bosslocked");
    // Zero marks the rows where the lock's reqlvl is a text, as for the EMP and the tower mod;
    // those are compared as text below.
    if (c.reqlvl > 0) { EXPECT_EQ(Var(locks[0], "reqlvl"), c.reqlvl); }
    if (c.text) {
      EXPECT_EQ(Text(locks[0], c.textVariable), c.text);
    } else if (std::string(c.lock) == "obj_locked") {
      // Without a wording of its own, a level lock repeats the number in reqlvltext: the gunman's
      // lock holds 4 in both variables.
      EXPECT_EQ(Var(locks[0], "reqlvltext"), c.reqlvl);
    }
    // A row with picture set to false skips this comparison; it does not claim that the pictures
    // differ.
    if (c.picture && std::string(c.lock) != "obj_bosslocked") {
      EXPECT_EQ(Var(locks[0], "dispSprite"), sprite);
    }
  }
}

TEST_F(BaseShopTest, TheBaseAndBossLocksSayWhatTheyWaitFor) {
  // Player level 10 is enough for boss 2 but base level 1 is not, so the text must come from the
  // lock that waits for the base.
  SetGlobals({{"playerlvl", 10}, {"baselvl", 1}, {"bossprog", 2}});
  Visit("rm_bossshop");
  // The place is saved because the card gives way to its lock, and the mouse must then point at
  // the lock.
  const double x = Var(First("obj_boss2"), "x"), y = Var(First("obj_boss2"), "y");
  PointAt(x, y);
  auto drawn = Texts();
  EXPECT_TRUE(Shows(drawn, "Locked")) << All(drawn);
  EXPECT_TRUE(Shows(drawn, "Base Level  \r\n2 Required!")) << All(drawn);

  // The player level is now sufficient and the boss is what is missing: bossprog 1 means that the
  // first contract is still open, and taking it makes it 2.
  SetGlobals({{"playerlvl", 8}, {"baselvl", 1}, {"bossprog", 1}});
  Visit("rm_turretshop");
  PointAt(Var(First("obj_buy_base"), "x"), Var(First("obj_buy_base"), "y"));
  drawn = Texts();
  EXPECT_TRUE(Shows(drawn, "Defeat boss  \r\n1 Required!")) << All(drawn);
}

TEST_F(BaseShopTest, WithoutWallsTheWallCardsShowTheWallsOffPictureAndSellNothing) {
  // Base 4 and these funds would buy either card, at 30 money and 1 gold, so nothing but the walls
  // switch can stop the sale.
  SetGlobals({{"baselvl", 4}, {"money", 1000}, {"gold", 1000}});
  game.SetGlobal("walls", GameValue::Bool(false));
  Visit("rm_turretshop");
  for (const char* object : {"obj_buy_wall", "obj_buy_wallfire"}) {
    SCOPED_TRACE(object);
    const int32_t card = First(object);
    Press(card);
    EXPECT_EQ(Var(card, "sprite_index"), kWallsOffPicture);
    const auto drawn = Texts();
    // The one word covers both cards, whose usual descriptions are "Upgrades Walls" and "Fire
    // Protects Your Walls".
    EXPECT_FALSE(Mentions(drawn, "Walls")) << All(drawn);
    EXPECT_FALSE(Mentions(drawn, "Current Level")) << All(drawn);
  }
  // Neither level is set in this test, so 1 and 0 are the values the game started with.
  EXPECT_EQ(Global("wall_level"), 1);
  EXPECT_EQ(Global("wallfirelvl"), 0);
  EXPECT_EQ(Global("money"), 1000);
  EXPECT_EQ(Global("gold"), 1000);
}

// Five purchases take the base to level 6 at 15,000 for the last; the first opens the next arena.
TEST_F(BaseShopTest, BaseLevelsOpenTheirArenasAndTheSelectorCyclesThem) {
  SetGlobals({{"playerlvl", 40}, {"bossprog", 7}, {"money", 1e6}});
  Visit("rm_turretshop");
  Press(First("obj_buy_base"));
  EXPECT_EQ(Global("baselvl"), 2);
  // Buying a level also selects the new base, which is why leaving the shop next leads to the
  // second arena.
  EXPECT_EQ(Global("base"), 2);
  Visit("rm_shop");
  Press(First("obj_exitshop"));
  EXPECT_EQ(game.RoomName(), "rm_survival2");

  Visit("rm_turretshop");
  // Three presses take the base from 2 to 5, so the money read afterwards isolates the price of
  // the last level.
  for (int k = 0; k < 3; ++k) Press(First("obj_buy_base"));
  const double before = Global("money");
  Press(First("obj_buy_base"));
  EXPECT_EQ(before - Global("money"), 15000);
  EXPECT_EQ(Global("baselvl"), 6);
  // One press beyond the top must change neither the level nor the money.
  Press(First("obj_buy_base"));
  EXPECT_EQ(Global("baselvl"), 6);
  EXPECT_EQ(Global("money"), before - 15000);

  // With three levels owned and the first selected, the selector steps to 2 and 3 and then wraps
  // to 1 without offering base 4.
  SetGlobals({{"baselvl", 3}, {"base", 1}});
  Visit("rm_turretshop");
  const int32_t selector = First("obj_base");
  for (double expected : {2, 3, 1}) {
    Press(selector);
    EXPECT_EQ(Global("base"), expected);
  }
  EXPECT_EQ(Var(selector, "sprite_index"), 227);
}

TEST_F(BaseShopTest, PerksNeedAGeneratorAndReplaceEachOther) {
  // gentype holds the active perk: 0 for none, 2 for damage and 3 for the health boost, as the
  // presses below show.
  SetGlobals({{"gentype", 0}});
  game.SetGlobal("gen", GameValue::Bool(false));
  Visit("rm_turretshop");
  Press(First("obj_buydamage"));
  EXPECT_EQ(Global("gentype"), 0);

  // The generator appears without leaving the room, so the same card must look at it when pressed.
  game.SetGlobal("gen", GameValue::Bool(true));
  Press(First("obj_buydamage"));
  EXPECT_EQ(Global("gentype"), 2);
  // A press on the active perk switches it off. The one after it switches it on again, so that the
  // health boost has something to replace.
  Press(First("obj_buydamage"));
  EXPECT_EQ(Global("gentype"), 0);
  Press(First("obj_buydamage"));
  Press(First("obj_buyhpboost"));
  EXPECT_EQ(Global("gentype"), 3);
  // The scale shows the state: 0.75 for a perk that is off, 1 for the active one.
  EXPECT_EQ(Var(First("obj_buydamage"), "image_xscale"), 0.75);
  EXPECT_EQ(Var(First("obj_buyhpboost"), "image_xscale"), 1);
}

// The mod answers only a left press on the card: 24 gold buys nothing, 25 buys and switches it on,
// later presses switch it off and on for free.
TEST_F(BaseShopTest, TheTowerModIsBoughtOnceThenSwitched) {
  // Gunman level 4 is the mod's requirement; at level 3 the card would give way to a lock before
  // it could be pressed.
  SetGlobals({{"gunmanlvl", 4}, {"gold", 24}});
  Visit("rm_turretshop");
  const int32_t card = First("obj_buy_modmen");
  Press(card);
  EXPECT_FALSE(game.Global("modbought").AsReal());
  game.SetGlobal("gold", 25.0);
  Press(card);
  EXPECT_EQ(Global("gold"), 0);
  EXPECT_TRUE(Global("modbought"));
  EXPECT_TRUE(Global("towermod"));
  // The purchase left no gold, so the switching that follows can work only if it is free.
  Press(card);
  EXPECT_FALSE(Global("towermod"));
  EXPECT_EQ(Var(card, "image_xscale"), 0.75);
  Press(card);
  EXPECT_TRUE(Global("towermod"));
  EXPECT_EQ(Global("gold"), 0);
}

// The second press shows that the button flips the setting and does not merely clear it.
TEST_F(BaseShopTest, TheKeyboardButtonSwitchesPlayerOnesControls) {
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  Visit("rm_turretshop");
  Press(First("obj_keyboard"));
  EXPECT_FALSE(Global("p1keyboard"));
  Press(First("obj_keyboard"));
  EXPECT_TRUE(Global("p1keyboard"));
}

TEST_F(BaseShopTest, ContractsStartTheirFightOnceAndSandboxReplaysThem) {
  // Base 3 and round 12 are there to be watched: starting the fight must set the base to 1 and
  // leave the round alone.
  SetGlobals({{"playerlvl", 5}, {"bossprog", 1}, {"baselvl", 1}, {"base", 3}, {"rnd", 12}});
  Visit("rm_bossshop");
  Press(First("obj_boss1"));
  EXPECT_EQ(game.RoomName(), "rm_zomboss");
  EXPECT_EQ(Global("base"), 1);
  EXPECT_EQ(Global("bossprog"), 2);
  EXPECT_EQ(Global("rnd"), 12);

  Visit("rm_bossshop");
  const int32_t taken = First("obj_boss1");
  const double x = Var(taken, "x"), y = Var(taken, "y");
  // As with a fully bought card, several frames must leave a single marker on the contract.
  Step(5);
  EXPECT_EQ(At("obj_defeated", x, y).size(), 1u);
  PointAt(x, y);
  EXPECT_FALSE(Mentions(Texts(), "trouble"));
  // Outside the sandbox a contract already taken does nothing: the room and bossprog stay as they
  // were, so the same instance can be pressed again below.
  Press(taken);
  EXPECT_EQ(game.RoomName(), "rm_bossshop");
  EXPECT_EQ(Global("bossprog"), 2);

  game.SetGlobal("sandbox", GameValue::Bool(true));
  // Moved off 1 so that the replay's own reset of the base can be seen. The replay must not
  // advance bossprog a second time.
  game.SetGlobal("base", 2.0);
  Press(taken);
  EXPECT_EQ(game.RoomName(), "rm_zomboss");
  EXPECT_EQ(Global("base"), 1);
  EXPECT_EQ(Global("bossprog"), 2);
}

TEST_F(BaseShopTest, TheVazAndTheLastContractCountARound) {
  // bossprog is the progress the contract needs, base the one it selects for its fight. Taking the
  // contract raises bossprog by one: the Vaz goes from 6 to 7, which is what the last contract
  // asks for.
  struct Case {
    const char* object;
    double bossprog, base;
    const char* room;
  } const kCases[] = {{"obj_buy_vaz", 6, 6, "rm_vaz"}, {"obj_buy_lastboss", 7, 6, "rm_last"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.object);
    game.SetGlobal("sandbox", GameValue::Bool(false));
    // The base starts at 1 so that the change to 6 shows, and round 20 must become 21, unlike the
    // first boss, which leaves the round unchanged.
    SetGlobals({{"playerlvl", 30}, {"baselvl", 6}, {"bossprog", c.bossprog}, {"base", 1}, {"rnd", 20}});
    Visit("rm_bossshop");
    Press(First(c.object));
    EXPECT_EQ(game.RoomName(), c.room);
    EXPECT_EQ(Global("base"), c.base);
    EXPECT_EQ(Global("bossprog"), c.bossprog + 1);
    EXPECT_EQ(Global("rnd"), 21);
  }
  // Short of base 6, or before the Vaz is taken, the last contract is simply gone.
  SetGlobals({{"bossprog", 6}});
  // The player and base levels from the loop still hold, so the missing progress is the one
  // requirement not met.
  Visit("rm_bossshop");
  const int32_t last = First("obj_buy_lastboss");
  const double x = Var(last, "x"), y = Var(last, "y");
  Step(3);
  EXPECT_TRUE(game.Instances("obj_buy_lastboss").empty());
  // Other cards leave a lock behind; here neither kind may stand where the contract was.
  EXPECT_TRUE(At("obj_locked", x, y).empty());
  EXPECT_TRUE(At("obj_bosslocked", x, y).empty());
}

TEST_F(BaseShopTest, EditBaseOpensTheCurrentArenaForEditing) {
  game.SetGlobal("edit", GameValue::Bool(false));
  // The arena follows the selected base: 5 leads to rm_survival5.
  game.SetGlobal("base", 5.0);
  Visit("rm_turretshop");
  Press(First("obj_editbase"));
  EXPECT_TRUE(Global("edit"));
  EXPECT_EQ(game.RoomName(), "rm_survival5");
}

}  // namespace

namespace {

// The keyboard and edit-base buttons explain themselves while the mouse is less than 5 pixels from
// their box: the keyboard button says what it does and which of the two player 1 plays with now
// (walls on or off), never the wall card's title and price, which are another card's.
TEST_F(BaseShopTest, TheMouseNearTheKeyboardAndEditButtonsShowsTheirTexts) {
  const char* kSwitches = "Switches Player 1 Between Keyboard And Gamepad";
  // The limit is strict: at 4.9 pixels the text shows and at 5 it does not. An empty texts list
  // means that neither button's text may appear.
  struct Case {
    const char* object;
    bool walls, keyboard;
    double beside;  // pixels right of the box
    std::vector<const char*> texts;
  } const kCases[] = {
      {"obj_keyboard", true, true, 4, {kSwitches, "Now: Keyboard And Mouse"}},
      {"obj_keyboard", false, false, 0, {kSwitches, "Now: Gamepad"}},
      {"obj_keyboard", true, true, 5, {}},
      {"obj_editbase", true, true, 4.9, {"Edit Current Base Load Out"}},
      {"obj_editbase", true, true, 5, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.object) + " " + std::to_string(c.beside));
    game.SetGlobal("walls", GameValue::Bool(c.walls));
    // Gives the wall card a level of its own to report, so that its title or level line would be
    // noticed if a button drew it.
    game.SetGlobal("wall_level", 5.0);
    game.SetGlobal("p1keyboard", GameValue::Bool(c.keyboard));
    Visit("rm_turretshop");
    const int32_t button = First(c.object);
    // The mouse stays level with the button and moves off to the right alone, so beside is the
    // whole distance to the box.
    PointAt(Var(button, "bbox_right") + c.beside, Var(button, "y"));
    const auto drawn = Texts();
    EXPECT_FALSE(Mentions(drawn, "Upgrades Walls") || Mentions(drawn, "CurrentLvl")) << All(drawn);
    // Checks both directions at once: a text must appear when the row lists some and be absent
    // when it lists none.
    EXPECT_EQ(Mentions(drawn, "Switches Player 1") || Mentions(drawn, "Edit Current"), !c.texts.empty()) << All(drawn);
    for (const char* text : c.texts) EXPECT_TRUE(Shows(drawn, text)) << All(drawn);
  }
}

}  // namespace
