// What a fallen party reads, measured in window pixels in an arena: each body's revive tag (its
// key or button and the revives left, inside its box) and the countdown to game over (the downed
// portrait, the words that say what it is, the bar) stand inside the window, on the GUI layer over
// the room, and clear of each other, of the players' stat panels and of the counters at the top
// left, for one to four players with and without revives.
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/player_fixture.h"

namespace {

constexpr int32_t kKeyEnter = 13;
constexpr uint32_t kPadStart = 1u << 7;
constexpr int32_t kDownedPortrait = 429;
constexpr double kCountdownEmpty = 32768, kCountdownFull = 255;  // the bar's two colours

struct Box {
  double left, top, right, bottom;
  bool Meets(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  bool Holds(const Box& o) const { return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom; }
  Box Join(const Box& o) const {
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
  }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// One draw call and what it covers in the window.
struct Drawn {
  std::string builtin, text;
  std::vector<double> args;
  Box box;
  bool gui;
};

class DownedHudTest : public PlayerTest {
 protected:
  struct Case {
    const char* name;
    int players;
    std::vector<int> down;  // the slots that fall
    double revives;
    bool p1OnPad = false;
    // Players moved before the fall, to crowd the bodies: slot and position (none: their starts).
    std::vector<std::pair<int, std::pair<double, double>>> moved = {};
    int settle = 120;  // frames after the fall: the camera catches up with the party in about 100
    // Where view 0 is then moved to show the first body in the window (none: where the camera is).
    std::vector<double> bodyInWindow = {};
  };

  static std::string SlotObject(int slot) { return slot == 1 ? "obj_player" : "obj_player" + std::to_string(slot); }

  // The arena with the players of the case, some of them gone down through the real death (each
  // leaves its body and its death timers), and a few frames for the camera to follow.
  void Fall(const Case& c) {
    game.SetGlobal("players", double(c.players));
    game.SetGlobal("revives", c.revives);
    game.SetGlobal("p1keyboard", GameValue::Bool(!c.p1OnPad));
    EachSlotOnItsPad();
    Enter("rm_survival");
    ASSERT_TRUE(game.Step(1)) << game.Error();
    for (const auto& [slot, at] : c.moved) {
      const std::vector<int32_t> ids = game.Instances(SlotObject(slot).c_str());
      ASSERT_EQ(ids.size(), 1u) << slot;
      game.SetInstanceVar(ids[0], "x", at.first);
      game.SetInstanceVar(ids[0], "y", at.second);
    }
    for (int slot : c.down) {
      const std::vector<int32_t> ids = game.Instances(SlotObject(slot).c_str());
      ASSERT_EQ(ids.size(), 1u) << slot;
      game.CallScript("scr_death", {}, ids[0]);
    }
    ASSERT_TRUE(game.Step(c.settle)) << game.Error();
    ASSERT_EQ(game.Instances("obj_playerdead").size(), c.down.size());
    if (!c.bodyInWindow.empty()) {
      const int32_t body = game.Instances("obj_playerdead").at(0);
      const Box v = View();
      const double perX = (v.right - v.left) / game.Call("window_get_width").AsReal(),
                   perY = (v.bottom - v.top) / game.Call("window_get_height").AsReal();
      game.Call("camera_set_view_pos", {game.Call("view_get_camera", {0.0}), X(body) - c.bodyInWindow[0] * perX,
                                        Y(body) - c.bodyInWindow[1] * perY});
    }
  }

  // Window pixels per GUI unit, and view 0's rectangle of the room (the room without views).
  double GuiX() { return game.Call("window_get_width").AsReal() / game.Call("display_get_gui_width").AsReal(); }
  double GuiY() { return game.Call("window_get_height").AsReal() / game.Call("display_get_gui_height").AsReal(); }
  Box View() {
    if (game.Call("view_get_visible", {0.0}).AsReal() > 0.5) {
      const GameValue cam = game.Call("view_get_camera", {0.0});
      const double x = game.Call("camera_get_view_x", {cam}).AsReal(), y = game.Call("camera_get_view_y", {cam}).AsReal();
      return {x, y, x + game.Call("camera_get_view_width", {cam}).AsReal(),
              y + game.Call("camera_get_view_height", {cam}).AsReal()};
    }
    return {0, 0, game.Call("room_width").AsReal(), game.Call("room_height").AsReal()};
  }
  Box ToWindow(const Box& b, bool gui) {
    if (gui) return {b.left * GuiX(), b.top * GuiY(), b.right * GuiX(), b.bottom * GuiY()};
    const Box v = View();
    const double sx = game.Call("window_get_width").AsReal() / (v.right - v.left),
                 sy = game.Call("window_get_height").AsReal() / (v.bottom - v.top);
    return {(b.left - v.left) * sx, (b.top - v.top) * sy, (b.right - v.left) * sx, (b.bottom - v.top) * sy};
  }

  // Every call of the drawing builtins the game's shapes go through, made by `draw` (a frame's
  // Draw events when none is given), each with the box it covers in the window: texts in the font
  // they were drawn in, sprites by their size and origin, bars, rectangles and lines by corners.
  std::vector<Drawn> DrawnBoxes(const std::function<void()>& draw = nullptr) {
    static const char* const kShapes[] = {"draw_text",      "draw_text_transformed", "draw_rectangle", "draw_healthbar",
                                          "draw_sprite",    "draw_sprite_ext",       "draw_line_width"};
    BuiltinSpy fonts("draw_set_font");
    std::vector<std::unique_ptr<BuiltinSpy>> spies;
    for (const char* name : kShapes) spies.push_back(std::make_unique<BuiltinSpy>(name));
    std::vector<size_t> world(spies.size(), 0);
    if (draw) {
      draw();
    } else {
      game.DrawWorldEvents();
      for (size_t i = 0; i < spies.size(); ++i) world[i] = spies[i]->calls.size();
      game.DrawGuiEvents();
    }
    const bool guiPass = !draw;
    std::vector<std::pair<uint64_t, Drawn>> out;
    for (size_t s = 0; s < spies.size(); ++s) {
      for (size_t i = 0; i < spies[s]->calls.size(); ++i) {
        const BuiltinSpy::Call& call = spies[s]->calls[i];
        const std::vector<double>& a = call.args;
        Drawn d{kShapes[s], "", a, {}, guiPass && i >= world[s]};
        const std::string name = kShapes[s];
        if (name.rfind("draw_text", 0) == 0) {
          d.text = call.texts.at(2);
          double font = -1;
          for (const BuiltinSpy::Call& f : fonts.calls)
            if (f.order < call.order) font = f.args.at(0);
          if (font >= 0) game.Call("draw_set_font", {font});
          const GameValue text = GameValue::Text(d.text.c_str());
          const double xs = name == "draw_text" ? 1 : a.at(3), ys = name == "draw_text" ? 1 : a.at(4);
          d.box = {a[0], a[1], a[0] + game.Call("string_width", {text}).AsReal() * xs,
                   a[1] + game.Call("string_height", {text}).AsReal() * ys};
        } else if (name.rfind("draw_sprite", 0) == 0) {
          const double sprite = a.at(0), xs = name == "draw_sprite" ? 1 : a.at(4), ys = name == "draw_sprite" ? 1 : a.at(5);
          auto get = [&](const char* what) { return game.Call(what, {sprite}).AsReal(); };
          const double x1 = a[2] - get("sprite_get_xoffset") * xs, y1 = a[3] - get("sprite_get_yoffset") * ys;
          const double x2 = x1 + get("sprite_get_width") * xs, y2 = y1 + get("sprite_get_height") * ys;
          d.box = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        } else {
          d.box = {std::min(a[0], a[2]), std::min(a[1], a[3]), std::max(a[0], a[2]), std::max(a[1], a[3])};
        }
        d.box = ToWindow(d.box, d.gui);
        out.push_back({call.order, d});
      }
    }
    std::sort(out.begin(), out.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<Drawn> drawn;
    for (auto& [order, d] : out) drawn.push_back(std::move(d));
    return drawn;
  }

  // The stat panel a standing player draws above itself, as its Draw event draws it.
  Box Badge(int32_t player) {
    const double x = X(player), y = Y(player);
    const std::vector<Drawn> drawn =
        DrawnBoxes([&] { game.CallScript("scr_draw_playerstatsOLD", {x, y - 8}, player); });
    EXPECT_FALSE(drawn.empty());
    Box box = drawn.at(0).box;
    for (const Drawn& d : drawn) box = box.Join(d.box);
    return box;
  }

  // The tags: the boxes drawn on the GUI layer that hold a text saying "revive", with that text.
  struct Tag {
    Box box;
    std::string text;
  };
  static std::vector<Tag> Tags(const std::vector<Drawn>& drawn) {
    std::vector<Tag> tags;
    for (const Drawn& r : drawn) {
      if (r.builtin != "draw_rectangle" || !r.gui || r.args.at(4) != 0) continue;  // filled boxes only
      for (const Drawn& t : drawn)
        if (t.gui && t.text.find("revive") != std::string::npos && r.box.Holds(t.box)) {
          tags.push_back({r.box, t.text});
          break;
        }
    }
    return tags;
  }

  // Checks everything the fall shows against everything else and the window, and returns the
  // tags' texts.
  std::vector<std::string> CheckLayout(const Case& c) {
    const double width = game.Call("window_get_width").AsReal(), height = game.Call("window_get_height").AsReal();
    const Box window{0, 0, width, height};
    const std::vector<Drawn> drawn = DrawnBoxes();
    std::vector<Box> badges;
    for (int slot = 1; slot <= c.players; ++slot)
      for (int32_t p : game.Instances(SlotObject(slot).c_str())) badges.push_back(Badge(p));
    const std::vector<Tag> tags = Tags(drawn);
    // Nothing about reviving is drawn in the room, where enemies walk over it.
    for (const Drawn& d : drawn)
      EXPECT_FALSE(!d.gui && d.text.find("revive") != std::string::npos) << "\"" << d.text << "\" drawn in the room";
    // The countdown's pieces, and the counters: every other text of the GUI layer.
    std::vector<Box> countdown, counters;
    std::vector<std::string> countdownWords;
    for (const Drawn& d : drawn) {
      if (!d.gui) continue;
      const bool bar = d.builtin == "draw_healthbar" && d.args.at(6) == kCountdownEmpty && d.args.at(7) == kCountdownFull;
      const bool portrait = d.builtin == "draw_sprite" && d.args.at(0) == kDownedPortrait;
      const bool words = d.text == "DOWN" || d.text == "ALL DOWN" || d.text == "Time left";
      if (bar || portrait || words) countdown.push_back(d.box);
      if (words) countdownWords.push_back(d.text);
      if (!d.text.empty() && !words && d.text.find("revive") == std::string::npos) counters.push_back(d.box);
    }
    EXPECT_FALSE(counters.empty()) << "the arena shows its counters";
    for (const Box& b : countdown) {
      EXPECT_TRUE(window.Holds(b)) << "a piece of the countdown at " << b << " leaves the window";
      for (const Box& t : counters) EXPECT_FALSE(b.Meets(t)) << "the countdown at " << b << " covers a counter at " << t;
    }
    std::vector<std::string> texts;
    for (size_t i = 0; i < tags.size(); ++i) {
      const Tag& t = tags[i];
      texts.push_back(t.text);
      EXPECT_TRUE(window.Holds(t.box)) << t.text << " at " << t.box << " leaves the window";
      for (size_t j = i + 1; j < tags.size(); ++j)
        EXPECT_FALSE(t.box.Meets(tags[j].box)) << t.text << " at " << t.box << " meets the tag at " << tags[j].box;
      for (const Box& b : badges) EXPECT_FALSE(t.box.Meets(b)) << t.text << " at " << t.box << " covers a panel at " << b;
      for (const Box& b : counters) EXPECT_FALSE(t.box.Meets(b)) << t.text << " at " << t.box << " covers a counter at " << b;
      for (const Box& b : countdown) EXPECT_FALSE(t.box.Meets(b)) << t.text << " at " << t.box << " covers the countdown";
    }
    // A line that points a tag back to its body crosses no other tag and no stat panel.
    for (const Drawn& d : drawn) {
      if (!d.gui || d.builtin != "draw_line_width") continue;
      for (const Tag& t : tags) EXPECT_FALSE(d.box.Meets(t.box)) << "a leader line at " << d.box << " crosses " << t.text;
      for (const Box& b : badges) EXPECT_FALSE(d.box.Meets(b)) << "a leader line at " << d.box << " crosses a panel";
    }
    // The countdown shows while, and only while, nobody stands.
    const bool allDown = int(c.down.size()) == c.players;
    if (allDown) {
      const std::string title = c.players > 1 ? "ALL DOWN" : "DOWN";
      EXPECT_NE(std::find(countdownWords.begin(), countdownWords.end(), title), countdownWords.end()) << title;
      EXPECT_NE(std::find(countdownWords.begin(), countdownWords.end(), "Time left"), countdownWords.end());
    } else {
      EXPECT_TRUE(countdown.empty()) << "a countdown while a player stands";
    }
    return texts;
  }
};

TEST_F(DownedHudTest, TagsAndTheCountdownStandInsideTheWindowAndClearOfEachOtherAndTheHud) {
  const Case kCases[] = {
      {"one player, no revives", 1, {1}, 0},
      {"one player with revives", 1, {1}, 2},
      {"player one on a pad", 1, {1}, 2, true},
      {"two players, one down", 2, {2}, 2},
      {"three players all down", 3, {1, 2, 3}, 2},
      {"four players, three down", 4, {1, 2, 3}, 1},
      {"four players all down, no revives", 4, {1, 2, 3, 4}, 0},
      // Bodies 40 apart in a row, player four standing just above the middle one and player one
      // just under it, so that every body's first place is taken.
      {"a crowd",
       4,
       {2, 3},
       3,
       false,
       {{2, {900, 800}}, {3, {940, 800}}, {4, {920, 750}}, {1, {920, 860}}}},
      // Five frames after the fall, before the camera has caught up: the bodies stand at the
      // window's foot or past it.
      {"just fallen", 4, {1, 2, 3}, 2, false, {}, 5},
      // A body shown among the counters at the top left, and one where the countdown stands.
      {"under the counters", 1, {1}, 2, false, {}, 120, {90, 180}},
      {"on the countdown", 2, {1, 2}, 2, false, {}, 120, {60, 300}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Fall(c);
    if (HasFatalFailure()) return;
    std::vector<std::string> texts = CheckLayout(c);
    std::vector<std::string> expected;
    if (c.revives > 0)
      for (int slot : c.down) {
        const bool keys = slot == 1 && !c.p1OnPad;
        expected.push_back(std::string(keys ? "Enter" : "Start") + ": revive (" +
                           std::to_string(int(c.revives)) + " left)");
      }
    std::sort(texts.begin(), texts.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    EnterBlankRoom();
  }
}

// Counts at the ends of their range: the tags grow with the count of revives and the countdown
// goes under the counters however wide the amounts are, and all of it still fits the window.
TEST_F(DownedHudTest, HugeAmountsAndCountsStillFit) {
  const Case c{"all down", 2, {1, 2}, 2147483647};
  game.SetGlobal("money", 1e30);
  game.SetGlobal("gold", 2147483647.0);
  game.SetGlobal("rnd", 2147483647.0);
  Fall(c);
  const std::vector<std::string> texts = CheckLayout(c);
  EXPECT_EQ(texts.size(), 2u);
  for (const std::string& t : texts) EXPECT_NE(t.find("2147483647 left"), std::string::npos) << t;
}

// The key a tag names is the one that revives: Enter for player one on the keyboard, Start on its
// pad for player one on a pad and for the other slots.
TEST_F(DownedHudTest, TheKeyATagNamesRevivesItsBody) {
  struct Revive {
    const char* name;
    int slot;
    bool p1OnPad;
    const char* says;
    std::vector<int32_t> keys;
    uint32_t buttons;
  } const kRevives[] = {{"player one on the keyboard", 1, false, "Enter", {kKeyEnter}, 0},
                        {"player one on a pad", 1, true, "Start", {}, kPadStart},
                        {"player three", 3, false, "Start", {}, kPadStart}};
  for (const Revive& r : kRevives) {
    SCOPED_TRACE(r.name);
    const Case c{r.name, 3, {r.slot}, 1, r.p1OnPad};
    Fall(c);
    const std::vector<std::string> texts = CheckLayout(c);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind(r.says, 0), 0u) << texts[0];
    ASSERT_TRUE(game.Step(60)) << game.Error();  // the body lies still at first
    FrameInput input = Pads(r.slot - 1, r.buttons);
    input.keysDown = r.keys;
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_EQ(game.Instances(SlotObject(r.slot).c_str()).size(), 1u) << "not revived";
    EXPECT_EQ(Global("revives"), 0);
    ASSERT_TRUE(game.SetInput(Pads()));
    EnterBlankRoom();
  }
}

}  // namespace
