// What the shop tests share: a game at difficulty 3 (the price factor 0.6 set by a first visit of
// the main shop) and player level 30, fresh visits of the shop rooms, presses on a card (the cursor
// over it and a left press) and the texts one frame draws, each with its colour.
#pragma once
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/game_fixture.h"

class ShopTest : public RoundLoopTest {
 protected:
  void SetUp() override {
    RoundLoopTest::SetUp();
    game.SetGlobal("difficulty", 3.0);
    game.SetGlobal("playerlvl", 30.0);
    Visit("rm_shop");
  }
  void Step(int frames = 1) { ASSERT_TRUE(game.Step(frames)) << game.Error() << game.Console(); }

  // Enters the room afresh, so its cards are made anew and run none of their steps yet. Keys and
  // buttons are let go first: a room change forgets what was held.
  void Visit(const char* room) {
    ASSERT_TRUE(game.SetInput(FrameInput{}));
    EnterBlankRoom();
    Enter(room);
  }
  int32_t First(const char* object) {
    const std::vector<int32_t> ids = game.Instances(object);
    return ids.empty() ? -1 : ids[0];
  }
  void SetGlobals(const std::vector<std::pair<const char*, double>>& globals) {
    for (const auto& [name, value] : globals) game.SetGlobal(name, value);
  }

  // The mouse (and with it the menu cursor) at (x, y), keys held, for one step.
  void PointAt(double x, double y, std::vector<int32_t> keys = {}, uint32_t buttons = 0) {
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    input.keysDown = std::move(keys);
    input.mouseButtons = buttons;
    ASSERT_TRUE(game.SetInput(input));
    Step();
  }
  // The cursor comes over (x, y), the left button goes down for one step (with the keys held)
  // and comes up in the next.
  void PressAt(double x, double y, const std::vector<int32_t>& keys = {}) {
    PointAt(x, y, keys);
    PointAt(x, y, keys, 1);
    PointAt(x, y, keys);
  }
  void Press(int32_t card, const std::vector<int32_t>& keys = {}) {
    ASSERT_GE(card, 0);
    PressAt(Var(card, "x"), Var(card, "y"), keys);
  }

  struct Drawn {
    std::string text;
    double colour;
  };
  // The text calls of one frame's Draw events in their order, each with the last number a state
  // builtin (draw_set_colour, draw_set_font) was given before it (-1 when none was) and whether
  // it was drawn on the GUI layer (in GUI units, which the GUI mapping scales onto the window).
  struct TextCall {
    BuiltinSpy::Call call;
    double state;
    bool gui;
  };
  std::vector<TextCall> TextCalls(const char* stateBuiltin) {
    BuiltinSpy states(stateBuiltin);
    BuiltinSpy scaled("draw_text_transformed");
    BuiltinSpy plain("draw_text");
    game.DrawWorldEvents();
    const size_t worldScaled = scaled.calls.size(), worldPlain = plain.calls.size();
    game.DrawGuiEvents();
    std::vector<std::pair<BuiltinSpy::Call, bool>> texts;
    for (size_t i = 0; i < scaled.calls.size(); ++i) texts.push_back({scaled.calls[i], i >= worldScaled});
    for (size_t i = 0; i < plain.calls.size(); ++i) texts.push_back({plain.calls[i], i >= worldPlain});
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first.order < b.first.order; });
    std::vector<TextCall> calls;
    for (const auto& [t, gui] : texts) {
      double state = -1;
      for (const BuiltinSpy::Call& s : states.calls)
        if (s.order < t.order) state = s.args.at(0);
      calls.push_back({t, state, gui});
    }
    return calls;
  }
  // The texts one frame's Draw events draw ("#" already a line break), each with the colour it
  // was drawn in; an outlined text shows once in its outline colour per copy and once in its own.
  std::vector<Drawn> Texts() {
    std::vector<Drawn> drawn;
    for (const TextCall& t : TextCalls("draw_set_colour")) drawn.push_back({t.call.texts.at(2), t.state});
    return drawn;
  }
  static bool Shows(const std::vector<Drawn>& drawn, const std::string& text, double colour = -1) {
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const Drawn& d) { return d.text == text && (colour < 0 || d.colour == colour); });
  }
  static std::string All(const std::vector<Drawn>& drawn) {
    std::string all;
    for (const Drawn& d : drawn) all += "|" + d.text;
    return all;
  }
};
