// The menus' texts fit where the rooms put them: with the cursor on each card and button of each
// shop room, the profile screen, the title and the controls page, at a low level (the shops' locks
// and their long texts) and a high one (every card for sale), each text the hover adds lies inside
// the window and over no other card or button; at every level from 1 to 30 each lock's
// requirement (a level or a text) lies inside its card and left of its caption; the save button's
// text stands once, clear of the "Saved!" pop-up; the achievement cards' texts keep off their
// icons, the class screen's pages off the class figures, and the title's name stands on its
// picture alone.
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "tests/game/shop_fixture.h"

namespace {

struct Box {
  double left, top, right, bottom;
  bool Meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
};

class MenuTextLayoutTest : public ShopTest {
 protected:
  struct Text {
    std::string text;
    Box box;
  };
  // The texts one frame draws, each with the box it covers in the window in the font it was
  // drawn in (the alignment the shops leave at left and top). A menu room's view shows the room
  // one to one; a Draw GUI text is drawn in GUI units, which the Camera's GUI mapping scales from
  // the window's corner (1.575 window pixels to the unit in a window).
  std::vector<Text> DrawnTexts() {
    const double guiX = game.Call("window_get_width").AsReal() / game.Call("display_get_gui_width").AsReal(),
                 guiY = game.Call("window_get_height").AsReal() / game.Call("display_get_gui_height").AsReal();
    std::vector<Text> texts;
    for (const TextCall& t : TextCalls("draw_set_font")) {
      const BuiltinSpy::Call& c = t.call;
      const double xs = c.args.size() > 3 ? c.args[3] : 1, ys = c.args.size() > 4 ? c.args[4] : 1;
      const GameValue text = GameValue::Text(c.texts.at(2).c_str());
      game.Call("draw_set_font", {t.state});
      const double w = game.Call("string_width", {text}).AsReal() * xs,
                   h = game.Call("string_height", {text}).AsReal() * ys;
      const double sx = t.gui ? guiX : 1, sy = t.gui ? guiY : 1;
      texts.push_back({c.texts.at(2), {c.args[0] * sx, c.args[1] * sy, (c.args[0] + w) * sx, (c.args[1] + h) * sy}});
    }
    return texts;
  }
  Box Bounds(int32_t id) {
    return {Var(id, "bbox_left"), Var(id, "bbox_top"), Var(id, "bbox_right"), Var(id, "bbox_bottom")};
  }
  // The cards and buttons of the room: every instance with a sprite but the pointer, the camera,
  // the HUD and the room's furniture.
  std::vector<int32_t> Cards() {
    static const char* const kNotCards[] = {
        "obj_cursor",        "Camera",          "obj_fadeout",       "obj_disp",     "obj_merchantMessageAnchor",
        "obj_camAnchorMenu", "obj_achievement", "obj_merchantStand", "obj_maxflames"};
    std::vector<int32_t> cards;
    for (int32_t id : game.AllInstances()) {
      const std::string object = game.ObjectName(id);
      if (Var(id, "sprite_index") < 0 ||
          std::find(std::begin(kNotCards), std::end(kNotCards), object) != std::end(kNotCards))
        continue;
      cards.push_back(id);
    }
    return cards;
  }
  // Where one draw_sprite_ext call puts its sprite in the room: the box of the sprite's frame about
  // its origin, scaled and turned (degrees, anticlockwise on the screen) about the drawn place.
  Box SpriteBox(const BuiltinSpy::Call& call) {
    const double sprite = call.args.at(0), x = call.args.at(2), y = call.args.at(3), xs = call.args.at(4),
                 ys = call.args.at(5), angle = call.args.at(6) * std::numbers::pi / 180;
    const double w = game.Call("sprite_get_width", {sprite}).AsReal(),
                 h = game.Call("sprite_get_height", {sprite}).AsReal(),
                 ox = game.Call("sprite_get_xoffset", {sprite}).AsReal(),
                 oy = game.Call("sprite_get_yoffset", {sprite}).AsReal();
    Box box{1e9, 1e9, -1e9, -1e9};
    for (double cx : {-ox, w - ox})
      for (double cy : {-oy, h - oy}) {
        const double px = x + cx * xs * std::cos(angle) + cy * ys * std::sin(angle),
                     py = y - cx * xs * std::sin(angle) + cy * ys * std::cos(angle);
        box = {std::min(box.left, px), std::min(box.top, py), std::max(box.right, px), std::max(box.bottom, py)};
      }
    return box;
  }
  // A drawn text on one line: each line break (the runtime's "\r\n") as a space.
  static std::string Flat(const std::string& text) {
    std::string flat;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      flat += text[i] == '\n' ? ' ' : text[i];
    }
    return flat;
  }
};

TEST_F(MenuTextLayoutTest, HoverTextsFitTheWindowAndCoverNoOtherCard) {
  const char* const kRooms[] = {"rm_shop",  "rm_gunshop",      "rm_turretshop", "rm_bossshop",
                                "rm_pshop", "rm_profilemaker", "rm_controls",   "rm_title"};
  for (double level : {5.0, 30.0})
    for (const char* room : kRooms) {
      SCOPED_TRACE(testing::Message() << room << " at level " << level);
      game.SetGlobal("playerlvl", level);
      Visit("rm_shop");  // the main shop sets the price factor the others read
      Visit(room);
      PointAt(1270, 710);
      PointAt(1270, 710);
      const std::vector<Text> resting = DrawnTexts();  // what the room draws with nothing under the cursor
      std::map<std::string, int> still;
      for (const Text& t : resting) {
        ++still[t.text];
        EXPECT_TRUE(t.box.left >= 0 && t.box.right <= 1280 && t.box.bottom <= 720)
            << "\"" << t.text << "\" drawn from " << t.box.left << ", " << t.box.top << " to " << t.box.right << ", "
            << t.box.bottom << " leaves the window";
      }
      const std::vector<int32_t> cards = Cards();
      ASSERT_GT(cards.size(), 2u);
      for (int32_t id : cards) {
        if (game.Call("instance_exists", {double(id)}).AsReal() == 0) continue;
        const std::string object = game.ObjectName(id);
        const double x = Var(id, "x"), y = Var(id, "y");
        PointAt(x, y);
        PointAt(x, y);
        std::map<std::string, int> seen;
        for (const Text& t : DrawnTexts()) {
          if (++seen[t.text] <= still[t.text] || t.text.empty()) continue;  // drawn whatever is hovered
          EXPECT_GE(t.box.left, 0) << object << " draws \"" << t.text << "\" off the left edge";
          EXPECT_LE(t.box.right, 1280) << object << " draws \"" << t.text << "\" off the right edge";
          EXPECT_LE(t.box.bottom, 720) << object << " draws \"" << t.text << "\" off the bottom";
          for (int32_t other : cards) {
            if (other == id || game.Call("instance_exists", {double(other)}).AsReal() == 0) continue;
            EXPECT_FALSE(t.box.Meets(Bounds(other)))
                << object << " draws \"" << t.text << "\" over " << game.ObjectName(other) << " at " << Var(other, "x")
                << ", " << Var(other, "y");
          }
        }
      }
    }
}

// The faint white mark a hovered card lays over itself covers that card and nothing else: each word
// button between the rooms (96 wide, or 152 with the shop cards' origin), the shop cards and the
// "? ? ?" cards, each hovered until it has grown to its full size.
TEST_F(MenuTextLayoutTest, TheHoverMarkFitsTheCardItMarks) {
  const struct Case {
    const char* room;
    double level;
    std::vector<const char*> marked;  // objects that must show a mark when hovered
  } kCases[] = {{"rm_shop",
                 30,
                 {"obj_exitshop", "obj_gunshop", "obj_turretshop", "obj_perkshop", "obj_classshop", "obj_options",
                  "obj_next"}},
                {"rm_shop", 1, {"obj_lockedTrans"}},
                {"rm_gunshop", 30, {"obj_shop"}},
                {"rm_titlePlayers", 30, {"obj_next"}}};
  constexpr double kWhite = 16777215;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.room << " at level " << c.level);
    game.SetGlobal("playerlvl", c.level);
    Visit("rm_shop");
    Visit(c.room);
    PointAt(1270, 710);
    game.DrawWorldEvents();  // a lock far out of reach becomes its "? ? ?" card as it is drawn
    PointAt(1270, 710);
    const std::vector<int32_t> cards = Cards();
    std::map<std::string, int> marks;
    for (int32_t id : cards) {
      if (game.Call("instance_exists", {double(id)}).AsReal() == 0) continue;
      const std::string object = game.ObjectName(id);
      for (int step = 0; step < 35; ++step) PointAt(Var(id, "x"), Var(id, "y"));
      const Box card = Bounds(id);
      BuiltinSpy sprites("draw_sprite_ext");
      game.DrawWorldEvents();
      for (const BuiltinSpy::Call& call : sprites.calls) {
        const double colour = call.args.at(7), alpha = call.args.at(8);
        const Box mark = SpriteBox(call);
        if (colour != kWhite || alpha < 0.2 || alpha > 0.3 || !mark.Meets(card)) continue;
        ++marks[object];
        EXPECT_TRUE(mark.left >= card.left - 1 && mark.right <= card.right + 1 && mark.top >= card.top - 1 &&
                    mark.bottom <= card.bottom + 1)
            << object << " at " << Var(id, "x") << ", " << Var(id, "y") << " is marked from " << mark.left << ", "
            << mark.top << " to " << mark.right << ", " << mark.bottom << ", past its card " << card.left << ".."
            << card.right << " x " << card.top << ".." << card.bottom;
        for (int32_t neighbour : cards) {
          if (neighbour == id || game.Call("instance_exists", {double(neighbour)}).AsReal() == 0) continue;
          EXPECT_FALSE(mark.Meets(Bounds(neighbour)))
              << object << "'s mark lies over " << game.ObjectName(neighbour) << " at " << Var(neighbour, "x") << ", "
              << Var(neighbour, "y");
        }
      }
    }
    for (const char* object : c.marked) EXPECT_GT(marks[object], 0) << object << " shows no hover mark";
  }
}

// Every lock of the shops at every player level from 1 to 30 shows its requirement inside its own
// card, right of the padlock and in the card's height: a level of one or two digits left of the
// caption its picture carries from 0.645 of the card's width, a requirement that is a text (the
// turret shop's "10 Player, And Gunman lvl 4") over the rest of the card; each large enough to
// read and over no other card. Where the lock's creator set only the requirement, the hover names
// it ("Level 10 Player, And Gunman lvl 4 Required!"), not "Level ? Required!".
TEST_F(MenuTextLayoutTest, EveryLockShowsItsRequirementInsideItsCardAtEveryLevel) {
  const char* const kShops[] = {"rm_shop", "rm_gunshop", "rm_turretshop", "rm_bossshop", "rm_pshop"};
  int levels = 0, texts = 0, hovers = 0;
  for (int level = 1; level <= 30; ++level)
    for (const char* room : kShops) {
      SCOPED_TRACE(testing::Message() << room << " at level " << level);
      game.SetGlobal("playerlvl", double(level));
      Visit("rm_shop");
      Visit(room);
      PointAt(1270, 710);
      PointAt(1270, 710);
      const std::vector<Text> drawn = DrawnTexts();
      const std::vector<int32_t> cards = Cards();
      for (int32_t lock : game.Instances("obj_locked")) {
        const Box card = Bounds(lock);
        const GameValue required = game.InstanceVar(lock, "reqlvl");
        const bool isText = required.Kind() == VALUE_STRING;
        const std::string shown = isText ? required.AsText() : game.Call("string", {required}).AsText();
        const double x = Var(lock, "x"), y = Var(lock, "y");
        int copies = 0;  // the text and its outline
        for (const Text& t : drawn) {
          if (Flat(t.text) != shown || !t.box.Meets(card)) continue;  // another lock's, or its own
          ++copies;
          EXPECT_TRUE(t.box.left >= card.left && t.box.right <= card.right + 1 && t.box.top >= card.top &&
                      t.box.bottom <= card.bottom + 1)
              << "\"" << shown << "\" of the lock at " << x << ", " << y << " drawn from " << t.box.left << ", "
              << t.box.top << " to " << t.box.right << ", " << t.box.bottom << " leaves its card " << card.left << ".."
              << card.right << ", " << card.top << ".." << card.bottom;
          if (!isText) {
            EXPECT_LE(t.box.right, card.left + (card.right + 1 - card.left) * 0.645)
                << "the level " << shown << " of the lock at " << x << ", " << y << " reaches its caption";
          }
          EXPECT_GE(t.box.bottom - t.box.top, isText ? 20 : 16) << "\"" << shown << "\" is too small to read";
          for (int32_t other : cards) {
            if (other == lock) continue;
            EXPECT_FALSE(t.box.Meets(Bounds(other)))
                << "\"" << shown << "\" of the lock at " << x << ", " << y << " covers " << game.ObjectName(other)
                << " at " << Var(other, "x") << ", " << Var(other, "y");
          }
        }
        EXPECT_GT(copies, 0) << "the lock at " << x << ", " << y << " shows no \"" << shown << "\"";
        ++(isText ? texts : levels);
        if (level % 5 != 0 || game.InstanceVar(lock, "reqlvltext").AsText() != "?") continue;
        PointAt(x, y);
        PointAt(x, y);
        const std::string says = "Level " + shown + " Required!";
        EXPECT_TRUE(Shows(Texts(), says)) << "the lock at " << x << ", " << y << " does not say " << says << ": "
                                          << All(Texts());
        ++hovers;
        PointAt(1270, 710);
      }
    }
  EXPECT_GT(levels, 150);
  EXPECT_GT(texts, 20);
  EXPECT_GT(hovers, 5);
}

}  // namespace

namespace {

// The class screen: the countdown, once every player is ready, stands clear of the class cards,
// and each class's page (its name, or "???" and what unlocks it) lies inside player one's card.
TEST_F(MenuTextLayoutTest, TheClassScreenKeepsItsCountdownOffTheCardsAndItsPagesInTheirCard) {
  game.SetGlobal("players", 1.0);
  Visit("rm_title_classshop");
  Step();
  const std::vector<int32_t> parents = game.Instances("obj_choose_class_parent");
  ASSERT_EQ(parents.size(), 1u);
  std::vector<int32_t> cards;
  for (int32_t id : game.AllInstances()) {
    const std::string object = game.ObjectName(id);
    if (object.rfind("obj_choose_", 0) == 0 && object.rfind("obj_choose_class", 0) != 0) cards.push_back(id);
  }
  ASSERT_EQ(cards.size(), 12u);
  const double countX = 1280 / 2 - 60, countY = 720 / 2 - 60;  // 60 up and left of the room's middle
  game.SetInstanceVar(parents[0], "ready", GameValue::Bool(true));
  game.SetInstanceVar(parents[0], "count", 180.0);
  int counts = 0;
  for (const Text& t : DrawnTexts()) {
    if (std::abs(t.box.left - countX) > 3 || std::abs(t.box.top - countY) > 3) continue;
    ++counts;
    for (int32_t card : cards)
      EXPECT_FALSE(t.box.Meets(Bounds(card))) << "the countdown \"" << t.text << "\" covers " << game.ObjectName(card);
  }
  EXPECT_GT(counts, 0);
  game.SetInstanceVar(parents[0], "ready", GameValue::Bool(false));
  // Every class, locked (its unlock flag false) and open.
  const std::vector<int32_t> disps = game.Instances("obj_disp_1");
  ASSERT_EQ(disps.size(), 1u);
  const int32_t disp = disps[0];
  const double x = Var(disp, "x"), y = Var(disp, "y");
  for (bool open : {false, true}) {
    for (const char* flag :
         {"dunlocked", "snunlocked", "sunlocked", "munlocked", "spunlocked", "nunlocked", "punlocked"})
      game.SetGlobal(flag, open ? 1.0 : 0.0);
    for (double cls = 1; cls <= 11; ++cls) {
      SCOPED_TRACE(testing::Message() << "class " << cls << (open ? " open" : " locked"));
      game.SetGlobal("p1char", cls);
      int page = 0;
      for (const Text& t : DrawnTexts()) {
        // The page's name and unlock lines start left of the card's middle, just above it.
        if (t.box.left < x - 60 || t.box.left >= x || t.box.top < y - 30 || t.box.top > y) continue;
        ++page;
        const Box card = Bounds(disp);
        EXPECT_TRUE(t.box.left >= card.left && t.box.right <= card.right && t.box.bottom <= card.bottom)
            << "\"" << t.text << "\" from " << t.box.left << ", " << t.box.top << " to " << t.box.right << ", "
            << t.box.bottom << " leaves the card " << card.left << ".." << card.right << ", " << card.top << ".."
            << card.bottom;
      }
      EXPECT_GT(page, 0);
    }
  }
}

// The class screen with one player and with four, every class locked and open: no text of a
// player's page lies over a figure the screen draws (the portrait of the class on the player's
// card, the class cards, the class-switch figures below the cards) or over another player's card.
TEST_F(MenuTextLayoutTest, TheClassPagesLieOverNoFigureOfTheClassScreen) {
  const char* const kFlags[] = {"dunlocked", "snunlocked", "sunlocked", "munlocked", "spunlocked", "nunlocked", "punlocked"};
  const char* const kSlots[] = {"p1char", "p2char", "p3char", "p4char"};
  for (double players : {1.0, 4.0})
    for (bool open : {false, true}) {
      game.SetGlobal("players", players);
      for (const char* flag : kFlags) game.SetGlobal(flag, open ? 1.0 : 0.0);
      Visit("rm_title_classshop");
      PointAt(1270, 710);
      for (int frame = 0; frame < 30; ++frame) game.DrawEvents();  // the room's opening transition is over
      std::vector<int32_t> displays;
      for (const char* d : {"obj_disp_1", "obj_disp_2", "obj_disp_3", "obj_disp_4"})
        for (int32_t id : game.Instances(d)) displays.push_back(id);
      ASSERT_EQ(displays.size(), 4u);
      for (double cls = 1; cls <= 11; ++cls) {
        SCOPED_TRACE(testing::Message() << players << " players, class " << cls << (open ? " open" : " locked"));
        for (const char* slot : kSlots) game.SetGlobal(slot, cls);
        BuiltinSpy sprites("draw_sprite_ext");
        const std::vector<Text> drawn = DrawnTexts();
        std::vector<Box> figures;  // every sprite drawn but the players' cards, which the pages are on
        for (const BuiltinSpy::Call& call : sprites.calls)
          if (call.args.at(0) != Var(displays[0], "sprite_index")) figures.push_back(SpriteBox(call));
        for (int32_t id : game.AllInstances())
          if (game.ObjectName(id).rfind("obj_choose_", 0) == 0) figures.push_back(Bounds(id));
        ASSERT_GT(figures.size(), 12u);
        int pages = 0;
        for (const Text& t : drawn) {
          const int32_t* own = nullptr;  // the card the text belongs to: the nearest to its left
          for (const int32_t& d : displays)
            if (!own || std::abs(Var(d, "x") - t.box.left) < std::abs(Var(*own, "x") - t.box.left)) own = &d;
          ++pages;
          for (const Box& f : figures)
            EXPECT_FALSE(t.box.Meets(f)) << "\"" << t.text << "\" from " << t.box.left << ", " << t.box.top << " to "
                                         << t.box.right << ", " << t.box.bottom << " covers a figure at " << f.left
                                         << ".." << f.right << ", " << f.top << ".." << f.bottom;
          for (int32_t d : displays) {
            if (d == *own || (d != displays[0] && players == 1)) continue;
            EXPECT_FALSE(t.box.Meets(Bounds(d))) << "\"" << t.text << "\" covers another player's card";
          }
        }
        EXPECT_GT(pages, 0);
      }
    }
}

// The achievements page with nothing earned and with everything: each card's text keeps off its
// icon, the icon stays inside the card's ellipse (256 x 64 about the card's place), and neither
// lies over another card.
TEST_F(MenuTextLayoutTest, TheAchievementCardsKeepTheirTextsOffTheirIcons) {
  const char* const kFlags[] = {
      "munlocked",        "spunlocked",       "almostcar",        "nutarrow",          "goodtrick",
      "beatnoeway",       "beatdonteven",     "beatgame",         "sunlocked",         "dunlocked",
      "snunlocked",       "A_pocketChange",   "A_spendingCash",   "A_banker",          "A_cashCow",
      "A_entrepeneur",    "A_millionaire",    "A_multiMillionaire", "A_tenMillionaire", "A_billionaire",
      "A_forGoodLuck",    "A_smallTimeCrime", "A_pickPocket",     "A_moneyBags",       "A_goldHoarder",
      "A_bankVault",      "A_theGoldenTouch", "A_tooMuchGoldOnMyHands"};
  for (bool earned : {false, true}) {
    SCOPED_TRACE(earned ? "everything earned" : "nothing earned");
    for (const char* flag : kFlags) game.SetGlobal(flag, GameValue::Bool(earned));
    Visit("rm_achievements");  // the cards read their flags when they are made
    PointAt(1270, 710);
    struct Card {
      int32_t id;
      Box face, icon;
    };
    std::vector<Card> cards;
    for (int32_t id : game.AllInstances()) {
      const std::string object = game.ObjectName(id);
      if (object.rfind("obj_achievement_", 0) != 0 && object.rfind("obj_A_", 0) != 0) continue;
      const double x = Var(id, "x"), y = Var(id, "y");
      cards.push_back({id, {x - 128, y - 32, x + 128, y + 32}, {}});
    }
    ASSERT_EQ(cards.size(), 28u);
    BuiltinSpy sprites("draw_sprite_ext");
    const std::vector<Text> drawn = DrawnTexts();
    for (Card& card : cards) {
      int icons = 0;
      for (const BuiltinSpy::Call& call : sprites.calls)
        if (call.args.at(0) == game.InstanceVar(card.id, "icon_sprit").AsReal() && call.args.at(2) > Var(card.id, "x") &&
            call.args.at(2) < card.face.right && call.args.at(3) == Var(card.id, "y"))
          card.icon = SpriteBox(call), ++icons;
      ASSERT_EQ(icons, 1) << game.ObjectName(card.id);
      EXPECT_TRUE(card.icon.left >= card.face.left && card.icon.right <= card.face.right &&
                  card.icon.top >= card.face.top && card.icon.bottom <= card.face.bottom)
          << game.ObjectName(card.id) << "'s icon from " << card.icon.left << ", " << card.icon.top << " to "
          << card.icon.right << ", " << card.icon.bottom << " leaves its card";
    }
    int texts = 0;
    for (const Text& t : drawn) {
      if (Flat(t.text).find_first_not_of(' ') == std::string::npos || t.box.top > 660) continue;  // the Back button's row
      const Card* own = nullptr;
      for (const Card& card : cards)
        if (t.box.left >= card.face.left && t.box.left < card.face.right && t.box.top >= card.face.top &&
            t.box.top < card.face.bottom)
          own = &card;
      ASSERT_NE(own, nullptr) << "\"" << t.text << "\" at " << t.box.left << ", " << t.box.top << " is on no card";
      ++texts;
      EXPECT_FALSE(t.box.Meets(own->icon)) << game.ObjectName(own->id) << " draws \"" << Flat(t.text) << "\" from "
                                           << t.box.left << " to " << t.box.right << " over its icon from "
                                           << own->icon.left;
      EXPECT_TRUE(t.box.left >= 0 && t.box.right <= 1280 && t.box.bottom <= 720) << Flat(t.text);
      for (const Card& card : cards)
        if (&card != own) {
          EXPECT_FALSE(t.box.Meets(card.face)) << "\"" << Flat(t.text) << "\" covers " << game.ObjectName(card.id);
          EXPECT_FALSE(t.box.Meets(card.icon)) << "\"" << Flat(t.text) << "\" covers " << game.ObjectName(card.id);
        }
    }
    EXPECT_GE(texts, 28);
  }
}

// The title's name stands on the title picture, drawn behind it: the picture covers the whole box
// of the name, so that nothing else (the class figure it once was) shows between its letters.
TEST_F(MenuTextLayoutTest, TheTitlesNameStandsOnItsPictureAlone) {
  Visit("rm_title");
  PointAt(1270, 710);
  for (int frame = 0; frame < 70; ++frame) game.DrawEvents();  // the halves of the name slide in, frame by frame
  BuiltinSpy sprites("draw_sprite_ext");
  const std::vector<Text> drawn = DrawnTexts();
  const std::vector<int32_t> titles = game.Instances("obj_title");
  ASSERT_EQ(titles.size(), 1u);
  const double x = Var(titles[0], "x"), y = Var(titles[0], "y");
  std::vector<Box> pictures;  // what obj_title draws at its picture's place
  for (const BuiltinSpy::Call& call : sprites.calls)
    if (call.args.at(2) == x - 33 && call.args.at(3) == y + 5) pictures.push_back(SpriteBox(call));
  ASSERT_FALSE(pictures.empty());
  int names = 0;
  for (const Text& t : drawn) {
    if (t.text != "Stonewake") continue;
    ++names;
    for (const Box& p : pictures)
      EXPECT_TRUE(p.left <= t.box.left && p.right >= t.box.right && p.top <= t.box.top && p.bottom >= t.box.bottom)
          << "the name from " << t.box.left << ", " << t.box.top << " to " << t.box.right << ", " << t.box.bottom
          << " overhangs its picture from " << p.left << ", " << p.top << " to " << p.right << ", " << p.bottom;
  }
  EXPECT_GT(names, 0);
}

// The save button's hover text stands once, at the shop's description place, and the "Saved!"
// pop-up that rises from above the button after a save, the cursor still on it, meets no text on
// its way and never lies over the button.
TEST_F(MenuTextLayoutTest, TheSaveButtonSaysItsTextOnceAndTheSavedPopUpRisesClearOfIt) {
  Visit("rm_shop");
  const int32_t save = First("obj_savegame");
  ASSERT_GE(save, 0);
  const double x = Var(save, "x"), y = Var(save, "y");
  PointAt(x, y);
  PointAt(x, y);
  std::vector<Box> places;
  for (const Text& t : DrawnTexts())
    if (t.text == "Save Your Progress") places.push_back(t.box);
  ASSERT_FALSE(places.empty());
  for (const Box& b : places)  // the text and its outline, one unit about it
    EXPECT_TRUE(std::abs(b.left - places[0].left) <= 2 && std::abs(b.top - places[0].top) <= 2)
        << "\"Save Your Progress\" at " << b.left << ", " << b.top << " and at " << places[0].left << ", "
        << places[0].top;
  PressAt(x, y);
  int frames = 0;
  for (int step = 0; step < 60 && !HasFatalFailure(); ++step) {
    const std::vector<int32_t> popUps = game.Instances("obj_saved");
    if (popUps.empty()) break;
    ++frames;
    const std::vector<Text> drawn = DrawnTexts();
    for (const Text& t : drawn)
      EXPECT_FALSE(t.box.Meets(Bounds(popUps[0]))) << "\"" << t.text << "\" over the pop-up at step " << step;
    // The pop-up rises from above the button, so the button's own word never shows through it.
    const Box button = Bounds(First("obj_savegame")), popUp = Bounds(popUps[0]);
    EXPECT_FALSE(popUp.Meets(button)) << "the pop-up from " << popUp.top << " to " << popUp.bottom
                                      << " lies over the Save button from " << button.top << " to " << button.bottom
                                      << " at step " << step;
    PointAt(x, y);
  }
  EXPECT_GT(frames, 30);
}

// Texts drawn on the GUI layer in an arena (a room of 2048 x 2048): the countdown to the shop
// stands in the middle of the window, and the achievement banner across it, not past the edge
// where the room's size would put them.
TEST_F(MenuTextLayoutTest, TheArenaCountdownAndTheAchievementBannerShowInsideTheWindow) {
  game.SetGlobal("players", 1.0);
  Visit("rm_survival");
  game.Create("obj_slowtime", 1024, 1024);
  game.SetGlobal("achievement_text", GameValue::Text("Banner Check"));
  game.SetGlobal("achievement_start", GameValue::Bool(true));
  Step(30);
  const double width = game.Call("window_get_width").AsReal(), height = game.Call("window_get_height").AsReal();
  bool countdown = false, banner = false;
  for (const Text& t : DrawnTexts()) {
    if (t.text == "5" || t.text == "4") {
      countdown = true;
      EXPECT_GE(t.box.left, width / 4) << t.text;
      EXPECT_LE(t.box.right, width * 3 / 4) << t.text;
      EXPECT_GE(t.box.top, height / 4) << t.text;
      EXPECT_LE(t.box.bottom, height * 3 / 4) << t.text;
    } else if (t.text == "Banner Check") {
      banner = true;
      EXPECT_GE(t.box.left, 0);
      EXPECT_LE(t.box.right, width);
    }
  }
  EXPECT_TRUE(countdown);
  EXPECT_TRUE(banner);
}

}  // namespace
