// The class-select screen: each player's class stepping and confirmation with
// the pick sounds and the ready marker, the free cursors and the cards they
// touch, the highlights, the player cards, the countdown to the shop, and a run
// from the title into the arena with two players.
#include <algorithm>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

// Plays the class-select rooms with simulated keys, pads and mouse, then checks globals,
// instances, sounds and draw calls. Choices live in globals such as p1char and p1confirmed, which
// tests also write directly to reach a state quickly; the controller folds the class numbers back
// into range at the end of a step, so a value read right after a script call can differ from one
// read after a step. A test calls Open first, since that sets the player count and finds the
// controller. BuiltinSpy objects record the calls of one builtin, and several tests clear or
// recreate them to separate cases.
constexpr int32_t kSelLeft = 37, kSelUp = 38, kSelRight = 39, kSelDown = 40, kSelSpace = 32;
// Pad buttons as the driver numbers them: face button 1, the shoulders.
constexpr uint32_t kSelPadA = 1u << 0, kSelPadLeftShoulder = 1u << 4, kSelPadRightShoulder = 1u << 5;

class ClassSelectTest : public RoundLoopTest {
 protected:
  void Open(double players, const char* room = "rm_title_classshop") {
    // The count is set before the room is entered, so whatever the room sets up on entry already
    // sees it.
    game.SetGlobal("players", players);
    Enter(room);
    // On failure this leaves Open alone, not the test, and controller keeps its earlier value.
    ASSERT_EQ(game.Instances("obj_choose_class_parent").size(), 1u);
    controller = game.Instances("obj_choose_class_parent")[0];
  }
  // One step with these keys and pads held (pressed in it when they were up
  // before), then a step with everything released.
  void Press(const FrameInput& input) {
    // The release step makes the same key count as newly pressed next time. It also means that one
    // Press advances the game by two steps, which matters wherever a test counts steps.
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    ASSERT_TRUE(game.SetInput(FrameInput{}));
    ASSERT_TRUE(game.Step(1)) << game.Error();
  }
  // The room's own cursor follows the mouse: over the button, pressed, released there.
  void ClickOn(int32_t button) {
    FrameInput click;
    // The position is read once before the three steps, so the pointer stays put even if the click
    // moves the button or changes the room.
    click.mouseX = Var(button, "x"), click.mouseY = Var(button, "y");
    for (uint32_t buttons : {0u, 1u, 0u}) {
      click.mouseButtons = buttons;
      ASSERT_TRUE(game.SetInput(click));
      ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    }
  }
  void PressKeys(std::vector<int32_t> keys) {
    FrameInput input;
    input.keysDown = std::move(keys);
    Press(input);
  }
  static FrameInput PadButtons(int pad, uint32_t buttons) {
    FrameInput input;
    // The other pads stay unplugged in this input. Callers may add keys to the result, so that a
    // pad and the keyboard act in the same step.
    input.pads[pad].connected = true;
    input.pads[pad].buttons = buttons;
    return input;
  }
  std::vector<double> Played(const BuiltinSpy& sounds) {
    std::vector<double> out;
    // The first argument of audio_play_sound is the sound's index; the others are ignored here.
    for (const auto& c : sounds.calls) out.push_back(c.args.at(0));
    return out;
  }
  bool Confirmed(int n) { return game.Global(("p" + std::to_string(n) + "confirmed").c_str()).v.AsBool(); }
  double Class(int n) { return Global(("p" + std::to_string(n) + "char").c_str()); }
  int32_t First(const char* object) {
    const std::vector<int32_t> ids = game.Instances(object);
    // -1 stands for no instance, so tests that go on to use the id assert that it is not negative
    // first.
    return ids.empty() ? -1 : ids[0];
  }
  int32_t controller = -1;
};

TEST_F(ClassSelectTest, StepsMoveTheClassAndTheControllerFoldsItBackIntoOneToTen) {
  Open(1);
  struct Case {
    double from;
    int32_t key;
    // The class after the script alone, and after the controller has seen it. Up and Down move by
    // five, Right and Left by one. Folding goes to the opposite end and does not wrap by the
    // remainder: 8 + 5 = 13 becomes 1, not 3, and 3 - 5 = -2 becomes 10.
    double unfolded, folded;
  };
  const Case kCases[] = {
      {8, kSelUp, 13, 1},   {3, kSelDown, -2, 10}, {10, kSelRight, 11, 1},
      {1, kSelLeft, 0, 10}, {2, kSelDown, -3, 10}, {4, kSelRight, 5, 5},
  };
  for (const Case& c : kCases) {
    game.SetGlobal("p1char", c.from);
    FrameInput input;
    input.keysDown = {c.key};
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_EQ(Class(1), c.folded) << c.from << " key " << c.key;
    // The script itself adds without bounds: the key still counts as pressed in
    // this step.
    game.SetGlobal("p1char", c.from);
    game.CallScript("scr_p1select", {}, controller);
    EXPECT_EQ(Class(1), c.unfolded) << c.from << " key " << c.key;
    // Without this released step the next case's key would count as held, not as newly pressed.
    ASSERT_TRUE(game.SetInput(FrameInput{}));
    ASSERT_TRUE(game.Step(1));
  }
  // Every player's class is folded, also of players who do not play.
  game.SetGlobal("p3char", 13.0);
  game.SetGlobal("p4char", -4.0);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Class(3), 1);
  EXPECT_EQ(Class(4), 10);
}

TEST_F(ClassSelectTest, ConfirmingChecksTheLockPlaysTheVoiceAndPutsTheReadyMarkerUnderTheCard) {
  Open(1);
  BuiltinSpy sounds("audio_play_sound");
  struct Case {
    double cls;
    // The global that opens the class, or nullptr for classes 1 and 2, which are confirmed without
    // one being set.
    const char* flag;
    bool open;
    bool confirmed;
    // Sound indices expected from the press: 13 on a refusal, the class's own voice otherwise, and
    // nothing at all for classes 10 and 11.
    std::vector<double> played;
    double after;
  };
  const Case kCases[] = {
      {5, "dunlocked", false, false, {13}, 5},
      {5, "dunlocked", true, true, {52}, 5},
      {1, nullptr, false, true, {46}, 1},
      {2, nullptr, false, true, {47}, 2},
      {7, "sunlocked", true, true, {50}, 7},
      {10, "nunlocked", true, true, {}, 10},
      // A class 11 from outside is tested against Polter's flag, then folded
      // to 1.
      {11, "punlocked", false, false, {13}, 1},
      {11, "punlocked", true, true, {}, 1},
  };
  const int32_t card = First("obj_disp_1");
  ASSERT_GE(card, 0);
  for (const Case& c : kCases) {
    // A player left confirmed by the previous case would be withdrawn by Space instead of
    // confirmed.
    game.SetGlobal("p1confirmed", GameValue::Bool(false));
    // Markers from earlier cases would spoil the count of exactly one below.
    for (int32_t id : game.Instances("obj_ready")) game.Call("instance_destroy", {double(id)});
    if (c.flag) game.SetGlobal(c.flag, GameValue::Bool(c.open));
    game.SetGlobal("p1char", c.cls);
    sounds.calls.clear();
    PressKeys({kSelSpace});
    EXPECT_EQ(Confirmed(1), c.confirmed) << c.cls;
    EXPECT_EQ(Played(sounds), c.played) << c.cls;
    EXPECT_EQ(Class(1), c.after) << c.cls;
    const std::vector<int32_t> markers = game.Instances("obj_ready");
    ASSERT_EQ(markers.size(), c.confirmed ? 1u : 0u) << c.cls;
    if (!c.confirmed) continue;
    EXPECT_EQ(Var(markers[0], "x"), Var(card, "x"));
    EXPECT_EQ(Var(markers[0], "y"), Var(card, "y") + 14);
    // The controller keeps the marker's id in d and the number of the confirming player in forp,
    // which is 2 when player 2 confirms.
    EXPECT_EQ(game.InstanceVar(controller, "d").AsReal(), markers[0]);
    EXPECT_EQ(Var(controller, "forp"), 1);
  }
}

TEST_F(ClassSelectTest, WithoutThePlayersCardTheReadyMarkerStaysAtTheController) {
  Open(1);
  for (int32_t id : game.Instances("obj_disp_1")) game.Call("instance_destroy", {double(id)});
  game.SetGlobal("p1char", 1.0);
  PressKeys({kSelSpace});
  // A missing card must not turn into a script error: the confirmation still has to go through.
  EXPECT_TRUE(game.Error().empty()) << game.Error();
  EXPECT_TRUE(Confirmed(1));
  const std::vector<int32_t> markers = game.Instances("obj_ready");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(Var(markers[0], "x"), Var(controller, "x"));
  EXPECT_EQ(Var(markers[0], "y"), Var(controller, "y"));
  // Withdrawing destroys nothing without the card, and the marker stays.
  PressKeys({kSelSpace});
  EXPECT_FALSE(Confirmed(1));
  EXPECT_EQ(game.Instances("obj_ready").size(), 1u);
}

TEST_F(ClassSelectTest, ConfirmWithAStepKeepsTheClassWhileChoosingAndMovesItWhenWithdrawing) {
  Open(1);
  game.SetGlobal("p1char", 3.0);
  PressKeys({kSelSpace, kSelRight});
  EXPECT_TRUE(Confirmed(1));
  EXPECT_EQ(Class(1), 3);
  EXPECT_EQ(game.Instances("obj_ready").size(), 1u);
  // Confirmed: the step keys alone do nothing.
  PressKeys({kSelRight});
  EXPECT_EQ(Class(1), 3);
  // Withdrawing and stepping both take effect in this one press, so the class goes from 3 to 4.
  // The same pair of keys on an unconfirmed player confirmed it and left the class alone.
  PressKeys({kSelSpace, kSelRight});
  EXPECT_FALSE(Confirmed(1));
  EXPECT_EQ(Class(1), 4);
  EXPECT_TRUE(game.Instances("obj_ready").empty());
  // A locked class refused together with a step still moves.
  game.SetGlobal("munlocked", GameValue::Bool(false));
  game.SetGlobal("p1char", 8.0);
  PressKeys({kSelSpace, kSelLeft});
  EXPECT_FALSE(Confirmed(1));
  EXPECT_EQ(Class(1), 7);
}

TEST_F(ClassSelectTest, PlayerOneReadsOnlyItsOwnDeviceAndPlayersBeyondTheCountAreNotServed) {
  struct Case {
    bool keyboard;
    bool bySpace;
    bool confirmed;
  };
  // Space counts when player 1 is on the keyboard and the face button when not. The two crossed
  // cases must leave the player unconfirmed.
  const Case kCases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, true}};
  for (const Case& c : kCases) {
    Open(1);
    game.SetGlobal("p1keyboard", GameValue::Bool(c.keyboard));
    game.SetGlobal("p1controller", 0.0);
    game.SetGlobal("p1char", 1.0);
    if (c.bySpace) {
      PressKeys({kSelSpace});
    } else {
      Press(PadButtons(0, kSelPadA));
    }
    EXPECT_EQ(Confirmed(1), c.confirmed) << c.keyboard << c.bySpace;
    // The second case expects an unconfirmed player right after a confirmed one without clearing
    // the flag, so going through the title room and opening the screen again has to reset it.
    Enter("rm_title");
  }

  // Two players: the pads of players 3 and 4 are not read, and their cards draw
  // nothing.
  game.SetGlobal("p1keyboard", GameValue::Bool(true));
  // Pad 4 is none of the three pressed below, so those presses cannot be player 1's.
  game.SetGlobal("p1controller", 4.0);
  Open(2);
  game.SetGlobal("p2controller", 0.0);
  game.SetGlobal("p3controller", 1.0);
  game.SetGlobal("p4controller", 2.0);
  game.SetGlobal("p2char", 1.0);
  game.SetGlobal("p3char", 1.0);
  game.SetGlobal("p4char", 1.0);
  FrameInput all;
  for (int pad = 0; pad < 3; ++pad)
    all.pads[pad].connected = true, all.pads[pad].buttons = kSelPadA | kSelPadRightShoulder;
  // Each pad sends the face button together with a shoulder, so a pad wrongly read for player 3 or
  // 4 would show up as a confirmation or as a moved class.
  Press(all);
  EXPECT_TRUE(Confirmed(2));
  EXPECT_FALSE(Confirmed(3));
  EXPECT_FALSE(Confirmed(4));
  EXPECT_EQ(Class(3), 1);
  EXPECT_EQ(Class(4), 1);
  EXPECT_TRUE(game.Instances("obj_p3select").empty());
  EXPECT_TRUE(game.Instances("obj_p4select").empty());
  EXPECT_TRUE(game.Instances("obj_cursor3").empty());
  EXPECT_TRUE(game.Instances("obj_cursor4").empty());

  BuiltinSpy drawn("draw_sprite_ext");
  game.DrawEvents();
  std::vector<double> cardXs;
  for (const auto& call : drawn.calls)
    if (call.args.at(0) == 265) cardXs.push_back(call.args.at(2));
  // Draw calls arrive in drawing order, not from left to right, so the positions are sorted before
  // the comparison.
  std::sort(cardXs.begin(), cardXs.end());
  EXPECT_EQ(cardXs, (std::vector<double>{Var(First("obj_disp_1"), "x"), Var(First("obj_disp_2"), "x")}));
  // Player 2's cursor and highlight lie in front of the card drawn furthest forward.
  for (const char* marker : {"obj_cursor2", "obj_p2select"})
    EXPECT_LT(Var(First(marker), "depth"), Var(First("obj_choose_random"), "depth")) << marker;
}

TEST_F(ClassSelectTest, PlayerTwoOnThePadStepsWithTheShouldersAndConfirmsWithTheFaceButton) {
  Open(2);
  game.SetGlobal("p2controller", 0.0);
  game.SetGlobal("p2char", 1.0);
  BuiltinSpy sounds("audio_play_sound");
  Press(PadButtons(0, kSelPadRightShoulder));
  EXPECT_EQ(Class(2), 2);
  Press(PadButtons(0, kSelPadLeftShoulder));
  // Two presses from 2 pass through 1 to 0, which the controller folds to 10.
  Press(PadButtons(0, kSelPadLeftShoulder));
  EXPECT_EQ(Class(2), 10);
  game.SetGlobal("p2char", 2.0);
  Press(PadButtons(0, kSelPadA));
  EXPECT_TRUE(Confirmed(2));
  EXPECT_EQ(Var(controller, "forp"), 2);
  // The spy was in place before the shoulder presses, so a single entry also proves that stepping
  // plays no sound.
  EXPECT_EQ(Played(sounds), std::vector<double>{47});
  const std::vector<int32_t> markers = game.Instances("obj_ready");
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(Var(markers[0], "x"), Var(First("obj_disp_2"), "x"));
}

TEST_F(ClassSelectTest, CursorsMoveSevenPixelsPastTheDeadZoneAndStopAtWalls) {
  Open(2);
  game.SetGlobal("p2controller", 0.0);
  const int32_t cursor = First("obj_cursor2");
  ASSERT_GE(cursor, 0);
  struct Case {
    float stickX;
    double moved;
  };
  // The dead zone ends between 0.69 and 0.71. Beyond it the speed does not grow with the stick:
  // 0.71 and 1.0 both give 7 pixels a step.
  const Case kCases[] = {{0.69f, 0}, {0.71f, 7}, {1.0f, 7}, {-0.71f, -7}};
  for (const Case& c : kCases) {
    FrameInput input;
    input.pads[0].connected = true;
    input.pads[0].axes[0] = c.stickX;
    ASSERT_TRUE(game.SetInput(input));
    // One step with the stick already held comes before the measurement, so the three measured
    // steps are all at full speed.
    ASSERT_TRUE(game.Step(1));
    const double before = Global("p2x");
    ASSERT_TRUE(game.Step(3));
    EXPECT_EQ(Global("p2x") - before, 3 * c.moved) << c.stickX;
    EXPECT_EQ(Var(cursor, "x"), Global("p2x")) << c.stickX;
    EXPECT_EQ(Var(cursor, "spd"), 7);
  }
  // Player 1 steers with the arrow keys; against the left wall only the free
  // axis moves.
  ASSERT_TRUE(game.SetInput(FrameInput{}));
  game.SetGlobal("p1x", 60.0);
  game.SetGlobal("p1y", 300.0);
  ASSERT_TRUE(game.Step(1));
  FrameInput keys;
  keys.keysDown = {kSelLeft, kSelDown};
  ASSERT_TRUE(game.SetInput(keys));
  ASSERT_TRUE(game.Step(10));
  ASSERT_TRUE(game.SetInput(FrameInput{}));
  EXPECT_GT(Global("p1x"), 32);  // the wall's edge
  // At least two steps to the left must succeed, 60 to 53 to 46, before the wall may hold the
  // cursor back.
  EXPECT_LE(Global("p1x"), 60 - 7 * 2);
  // All ten steps count downward, 300 to 370, although the wall blocks the sideways part of the
  // same movement.
  EXPECT_EQ(Global("p1y"), 300 + 7 * 10);
}

TEST_F(ClassSelectTest, CardsUnderACursorSetTheClassAndThePolterCardGivesTen) {
  Open(1);
  game.SetGlobal("punlocked", GameValue::Bool(true));
  game.SetGlobal("nunlocked", GameValue::Bool(true));
  struct Case {
    const char* card;
    double cls;
    // The card the highlight must land on. It goes by class number, so the polter card, which
    // gives class 10, sends it to the ninja card.
    const char* highlightCard;
  };
  const Case kCases[] = {{"obj_choose_sharp", 1, "obj_choose_sharp"},
                         {"obj_choose_swordfighter", 7, "obj_choose_swordfighter"},
                         {"obj_choose_polter", 10, "obj_choose_ninja"},
                         {"obj_choose_ninja", 10, "obj_choose_ninja"}};
  const int32_t highlight = First("obj_p1select");
  ASSERT_GE(highlight, 0);
  for (const Case& c : kCases) {
    const int32_t card = First(c.card);
    ASSERT_GE(card, 0) << c.card;
    game.SetGlobal("p1x", Var(card, "x"));
    game.SetGlobal("p1y", Var(card, "y"));
    // Two steps leave time for the class to change under the cursor and for the highlight to move
    // after it.
    ASSERT_TRUE(game.Step(2));
    EXPECT_EQ(Class(1), c.cls) << c.card;
    // The card draws itself at a depth by its place; the cursor on it is still drawn in front.
    EXPECT_LT(Var(First("obj_cursor1"), "depth"), Var(card, "depth")) << c.card;
    const int32_t target = First(c.highlightCard);
    EXPECT_EQ(Var(highlight, "x"), Var(target, "x")) << c.card;
    EXPECT_EQ(Var(highlight, "y"), Var(target, "y")) << c.card;
  }
  // A confirmed player on another card gets its class and stays confirmed.
  PressKeys({kSelSpace});
  ASSERT_TRUE(Confirmed(1));
  const int32_t rad = First("obj_choose_rad");
  game.SetGlobal("p1x", Var(rad, "x"));
  game.SetGlobal("p1y", Var(rad, "y"));
  ASSERT_TRUE(game.Step(2));
  // Touching a card overrides a confirmed choice, unlike the step keys, and the player stays
  // confirmed with the new class.
  EXPECT_EQ(Class(1), 2);
  EXPECT_TRUE(Confirmed(1));
}

TEST_F(ClassSelectTest, TheRandomCardRollsEveryFiveStepsAClassFromOneToSeven) {
  Open(1);
  const int32_t card = First("obj_choose_random");
  ASSERT_GE(card, 0);
  BuiltinSpy rolls("irandom");
  game.SetGlobal("p1x", Var(card, "x"));
  game.SetGlobal("p1y", Var(card, "y"));
  std::vector<int> rollSteps;
  for (int step = 1; step <= 60; ++step) {
    const size_t before = rolls.calls.size();
    ASSERT_TRUE(game.Step(1));
    if (rolls.calls.size() > before) rollSteps.push_back(step);
    // irandom(7) can return 0, and the controller folds a class of 0 to 10, so checking the range
    // after each step catches a 0 that was let through.
    EXPECT_GE(Class(1), 1);
    EXPECT_LE(Class(1), 7);
  }
  // Sixty steps at one roll every five give twelve. The step of the first roll is left open and
  // only the distances between rolls are fixed.
  ASSERT_EQ(rollSteps.size(), 12u);
  for (size_t n = 1; n < rollSteps.size(); ++n) EXPECT_EQ(rollSteps[n] - rollSteps[n - 1], 5);
  for (const auto& call : rolls.calls) EXPECT_EQ(call.args.at(0), 7);
}

TEST_F(ClassSelectTest, HighlightsPulseUntilConfirmedAndTheReadyMarkerDropsIn) {
  Open(1);
  const int32_t highlight = First("obj_p1select");
  ASSERT_GE(highlight, 0);
  game.SetInstanceVar(highlight, "image_alpha", 1.0);
  game.SetInstanceVar(highlight, "size", 1.0);
  // Alpha, size and direction are set by hand, so the beats below count from a known point of the
  // pulse.
  game.SetInstanceVar(highlight, "dir", -1.0);
  struct Beat {
    int step;
    double alpha, size;
  };
  // Alpha falls by 0.025 and size grows by 0.0125 a step. After 20 steps they stand at 0.5 and
  // 1.25 and turn round, and at step 40 both are back at 1.
  const Beat kBeats[] = {{1, 0.975, 1.0125}, {20, 0.5, 1.25}, {21, 0.525, 1.2375}, {40, 1, 1}, {60, 0.5, 1.25}};
  int stepped = 0;
  for (const Beat& b : kBeats) {
    // The table's steps are counted from the start, so just the difference is run: from 21 to 40
    // that is 19.
    ASSERT_TRUE(game.Step(b.step - stepped));
    stepped = b.step;
    EXPECT_NEAR(Var(highlight, "image_alpha"), b.alpha, 1e-6) << b.step;  // kept as floats
    EXPECT_NEAR(Var(highlight, "image_xscale"), b.size, 1e-6) << b.step;  // kept as floats
    EXPECT_NEAR(Var(highlight, "image_yscale"), b.size, 1e-6) << b.step;  // kept as floats
  }
  game.SetGlobal("p1char", 1.0);
  PressKeys({kSelSpace});
  // Confirming puts the highlight back to full alpha and normal size, wherever the pulse was.
  EXPECT_EQ(Var(highlight, "image_alpha"), 1);
  EXPECT_EQ(Var(highlight, "image_xscale"), 1);

  const int32_t marker = game.Create("obj_ready", 0, 0);
  EXPECT_EQ(Var(marker, "image_xscale"), 3);
  EXPECT_EQ(Var(marker, "image_alpha"), 0);
  ASSERT_TRUE(game.Step(34));
  // The scale shrinks by 0.06 a step from 3, so 34 steps give 3 - 2.04 = 0.96. Alpha grows by 0.05
  // and reaches 1.7, past full, until the next step sets both to exactly 1.
  EXPECT_NEAR(Var(marker, "image_xscale"), 0.96, 1e-5);  // kept as a float
  EXPECT_NEAR(Var(marker, "image_alpha"), 1.7, 1e-5);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(Var(marker, "image_xscale"), 1);
  EXPECT_EQ(Var(marker, "image_yscale"), 1);
  EXPECT_EQ(Var(marker, "image_alpha"), 1);
  // Further steps must not start the shrinking again.
  ASSERT_TRUE(game.Step(5));
  EXPECT_EQ(Var(marker, "image_xscale"), 1);
}

TEST_F(ClassSelectTest, AHighlightStaysPutWhenItsCardIsMissing) {
  Open(1);
  const int32_t highlight = First("obj_p1select");
  ASSERT_GE(highlight, 0);
  // Class 8 loses its card here, while classes 0 and 12 in the loop below never had one.
  for (int32_t id : game.Instances("obj_choose_magic")) game.Call("instance_destroy", {double(id)});
  game.SetGlobal("p1x", 64.0);
  game.SetGlobal("p1y", 192.0);
  game.SetGlobal("p1char", 4.0);
  ASSERT_TRUE(game.Step(1));
  // The place the highlight took for class 4, which the three calls below must not change.
  const double x = Var(highlight, "x"), y = Var(highlight, "y");
  struct Case {
    double cls;
  };
  for (const Case c : {Case{8}, Case{0}, Case{12}}) {
    game.SetGlobal("p1char", c.cls);
    // Called directly and without a step in between, because a step would fold 0 and 12 into valid
    // classes before the script saw them.
    game.CallScript("scr_characterCursorMove", {c.cls, GameValue::Bool(false)}, highlight);
    EXPECT_TRUE(game.Error().empty()) << game.Error();
    EXPECT_EQ(Var(highlight, "x"), x) << c.cls;
    EXPECT_EQ(Var(highlight, "y"), y) << c.cls;
  }
  ASSERT_TRUE(game.Step(3)) << game.Error();
  EXPECT_EQ(game.RoomName(), "rm_title_classshop");
}

TEST_F(ClassSelectTest, CardsDrawTheirFrameInTheClassColourAndLockedPortraitsBlack) {
  Open(1);
  struct Case {
    const char* card;
    const char* flag;
    // Goes into the flag when there is one; for a card with no flag it is ignored.
    bool open;
    // The colours are blend values: 16777215 is white and leaves the portrait as it is, while 0
    // blackens it to a silhouette.
    double portrait, frameColour, portraitColour;
  };
  const Case kCases[] = {
      {"obj_choose_sharp", nullptr, false, 367, 32768, 16777215},
      {"obj_choose_medic", "dunlocked", false, 407, 16777215, 0},
      {"obj_choose_medic", "dunlocked", true, 407, 16777215, 16777215},
      {"obj_choose_polter", "punlocked", false, 480, 4235519, 0},
      {"obj_choose_ninja", "nunlocked", false, 474, 8388608, 0},
  };
  for (const Case& c : kCases) {
    if (c.flag) game.SetGlobal(c.flag, GameValue::Bool(c.open));
    const int32_t card = First(c.card);
    ASSERT_GE(card, 0) << c.card;
    BuiltinSpy drawn("draw_sprite_ext");
    game.DrawEvents();
    // Each entry holds the sprite, colour, x scale and alpha of a draw at the card's own position,
    // kept in drawing order, so the frame must come first and the portrait on top of it.
    std::vector<std::vector<double>> mine;
    for (const auto& call : drawn.calls)
      if (call.args.at(2) == Var(card, "x") && call.args.at(3) == Var(card, "y") && call.args.at(7) >= 0 &&
          (call.args.at(0) == 264 || call.args.at(0) == c.portrait))
        mine.push_back({call.args.at(0), call.args.at(7), call.args.at(4), call.args.at(8)});
    ASSERT_EQ(mine.size(), 2u) << c.card;
    EXPECT_EQ(mine[0], (std::vector<double>{264, c.frameColour, 1, 1})) << c.card;
    EXPECT_EQ(mine[1], (std::vector<double>{c.portrait, c.portraitColour, 1, 1})) << c.card;
  }
}

TEST_F(ClassSelectTest, PlayerCardsShowTheClassColourAndTheLockedPortraitBlack) {
  Open(1);
  const int32_t card = First("obj_disp_1");
  ASSERT_GE(card, 0);
  struct Case {
    // Written to all three unlock flags below, so it applies whichever of the locked classes the
    // case picks.
    double cls;
    bool open;
    double portrait, cardColour, portraitColour;
  };
  const Case kCases[] = {{1, false, 367, 32768, 16777215},
                         {5, false, 407, 16777215, 0},
                         {6, true, 422, 16711935, 16777215},
                         {9, false, 464, 128, 0},
                         {0, false, 464, 128, 0}};
  for (const Case& c : kCases) {
    game.SetGlobal("dunlocked", GameValue::Bool(c.open));
    game.SetGlobal("snunlocked", GameValue::Bool(c.open));
    game.SetGlobal("spunlocked", GameValue::Bool(c.open));
    // The screen is drawn without a step in between, so a class of 0 reaches the card unfolded; it
    // then shows the same portrait and colour as class 9.
    game.SetGlobal("p1char", c.cls);
    BuiltinSpy drawn("draw_sprite_ext");
    game.DrawEvents();
    std::vector<BuiltinSpy::Call> mine;
    // The card at its place, the portrait at the right end of its band (96 right, 38 down).
    for (const auto& call : drawn.calls)
      if ((call.args.at(2) == Var(card, "x") && call.args.at(3) == Var(card, "y")) ||
          (call.args.at(2) == Var(card, "x") + 96 && call.args.at(3) == Var(card, "y") + 38))
        mine.push_back(call);
    // Exactly the card and its portrait may match the two positions, and the portrait has to be
    // drawn second.
    ASSERT_EQ(mine.size(), 2u) << c.cls;
    EXPECT_EQ(mine[0].args.at(0), 265);
    EXPECT_EQ(mine[0].args.at(7), c.cardColour) << c.cls;
    EXPECT_EQ(mine[1].args.at(0), c.portrait) << c.cls;
    EXPECT_EQ(mine[1].args.at(3), Var(card, "y") + 38);
    EXPECT_EQ(mine[1].args.at(7), c.portraitColour) << c.cls;
  }
}

TEST_F(ClassSelectTest, AClickOnTheSwitchButtonStepsTheClassAndItsPictureFollowsClassesOneToFive) {
  Open(2);
  struct Case {
    const char* button;
    const char* cls;
  };
  for (const Case& c : {Case{"obj_choose_class", "p1char"}, Case{"obj_choose_class2", "p2char"}}) {
    const int32_t button = First(c.button);
    ASSERT_GE(button, 0) << c.button;
    game.SetGlobal(c.cls, 3.0);
    ASSERT_TRUE(game.Step(1));
    EXPECT_EQ(Var(button, "sprite_index"), 261) << c.button;
    // Class 3 has just put picture 261 on the button, so a class without a picture must leave that
    // one in place.
    game.SetGlobal(c.cls, 10.0);
    ASSERT_TRUE(game.Step(1));
    EXPECT_EQ(Var(button, "sprite_index"), 261) << c.button;  // no picture of its own past class 5
    game.CallAs(button, "event_perform", {6.0, 4.0});         // the left button pressed over it
    // The press adds one without a bound, 10 to 11, and nothing folds it until the controller's
    // turn in the next step.
    EXPECT_EQ(Global(c.cls), 11) << c.button;
    ASSERT_TRUE(game.Step(1));  // its Step sees 11; the controller's End Step makes it 1
    EXPECT_EQ(Global(c.cls), 1) << c.button;
    EXPECT_EQ(Var(button, "sprite_index"), 261) << c.button;
    ASSERT_TRUE(game.Step(1));
    EXPECT_EQ(Var(button, "sprite_index"), 263) << c.button;
  }
}

TEST_F(ClassSelectTest, ThePlainPlayerCardDrawsItselfThenThePortraitWhereThePlayersCardsHaveTheirs) {
  Open(1);
  game.SetGlobal("p1char", 8.0);
  game.SetGlobal("munlocked", GameValue::Bool(false));
  // The portrait is found by its x alone, 600 + 96 = 696, and its y is then compared with 200 + 38
  // = 238.
  const int32_t card = game.Create("obj_disp_temp", 600, 200);
  BuiltinSpy drawn("draw_sprite_ext");
  game.DrawEvents();
  std::vector<std::vector<double>> mine;
  for (const auto& call : drawn.calls)
    if (call.args.at(2) == 600 + 96) mine.push_back({call.args.at(0), call.args.at(3), call.args.at(7)});
  EXPECT_EQ(mine, (std::vector<std::vector<double>>{{458, 238, 0}}));
  EXPECT_EQ(Var(card, "sprite_index"), 265);
}

TEST_F(ClassSelectTest, AllReadyCountsFiveSecondsWithTicksThenAsksForTheShop) {
  Open(1);
  game.SetGlobal("p1char", 1.0);
  BuiltinSpy sounds("audio_play_sound");
  BuiltinSpy rooms("room_goto");
  BuiltinSpy texts("draw_text_transformed");
  FrameInput space;
  space.keysDown = {kSelSpace};
  ASSERT_TRUE(game.SetInput(space));
  ASSERT_TRUE(game.Step(1));
  ASSERT_TRUE(game.SetInput(FrameInput{}));
  game.DrawEvents();
  // The step that confirms already counts once, 300 to 299. The text shown is the seconds rounded
  // up: 299 at 60 a second gives 5.
  EXPECT_EQ(Var(controller, "count"), 299);
  ASSERT_FALSE(texts.calls.empty());
  EXPECT_EQ(texts.calls.back().texts.at(2), "5");
  std::vector<double> tickCounts;
  // Drops the class's voice from the confirmation, so that what remains must be ticks.
  sounds.calls.clear();
  for (int endStep = 2; endStep <= 299; ++endStep) {
    ASSERT_TRUE(game.Step(1));
    // Taken between the step and the drawing, so a tick is credited to the draw event that plays
    // it.
    const size_t before = sounds.calls.size();
    game.DrawEvents();
    if (sounds.calls.size() > before) tickCounts.push_back(Var(controller, "count"));
    ASSERT_TRUE(rooms.calls.empty()) << endStep;
  }
  // After n steps the count is 300 - n, so ticks fall at steps 60, 120, 180 and 240. Neither the
  // start nor the end of the count has one.
  EXPECT_EQ(tickCounts, (std::vector<double>{240, 180, 120, 60}));
  for (const auto& c : sounds.calls) EXPECT_EQ(c.args.at(0), 56);
  ASSERT_TRUE(game.Step(1));  // the 300th End Step
  ASSERT_EQ(rooms.calls.size(), 1u);
  // Room index 31 is rm_shop, as the room name confirms.
  EXPECT_EQ(rooms.calls[0].args.at(0), 31);
  EXPECT_EQ(game.RoomName(), "rm_shop");
}

TEST_F(ClassSelectTest, AWithdrawalPutsTheCountBackAndTheShopsScreenLeavesAtOnce) {
  Open(1);
  game.SetGlobal("p1char", 1.0);
  PressKeys({kSelSpace});
  while (Var(controller, "count") > 100) ASSERT_TRUE(game.Step(1));
  // Created after the wait, so it records no countdown text drawn before the withdrawal.
  BuiltinSpy texts("draw_text_transformed");
  PressKeys({kSelSpace});
  EXPECT_FALSE(Confirmed(1));
  // The press includes a second step after the withdrawal, so the count is not just reset but also
  // stays at 300 while nobody is ready.
  EXPECT_EQ(Var(controller, "count"), 300);
  game.DrawEvents();
  EXPECT_TRUE(texts.calls.empty());

  Open(1, "rm_classshop");
  BuiltinSpy rooms("room_goto");
  FrameInput space;
  space.keysDown = {kSelSpace};
  ASSERT_TRUE(game.SetInput(space));
  ASSERT_TRUE(game.Step(1));
  ASSERT_TRUE(game.SetInput(FrameInput{}));
  // In the shop's own class room the request comes from the draw event, so the step alone must not
  // ask for a room yet. The room itself then changes in the following step.
  EXPECT_TRUE(rooms.calls.empty());
  game.DrawEvents();
  ASSERT_EQ(rooms.calls.size(), 1u);
  EXPECT_EQ(rooms.calls[0].args.at(0), 31);
  ASSERT_TRUE(game.Step(1));
  EXPECT_EQ(game.RoomName(), "rm_shop");
}

// A run of four players with no gamepad plugged in (as a saved run loaded on a machine without
// pads): the screen says whom it waits for, that they have no gamepad, and where Backspace goes;
// the line follows the players as they confirm and is gone once players 2 to 4 are ready; Backspace
// goes back to the shop from the shop's class room and to the player count from the new game's.
TEST_F(ClassSelectTest, WithPlayersToWaitForTheScreenSaysWhomAndBackspaceGoesBack) {
  const struct Case {
    const char* room;
    const char* back;
    const char* backLine;
  } kCases[] = {{"rm_classshop", "rm_shop", "Backspace: back to the shop"},
                {"rm_title_classshop", "rm_titlePlayers", "Backspace: back to the number of players"}};
  const auto drawn = [&]() {
    // The spy lives for one draw, so each call returns the texts of the current screen alone. The
    // bar before each text keeps neighbouring texts from reading as one.
    BuiltinSpy texts("draw_text");
    game.DrawEvents();
    std::string all;
    for (const auto& c : texts.calls) all += "|" + c.texts.at(2);
    return all;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.room);
    // The first room leaves players 2 and 3 confirmed, so the flags are cleared before the second
    // room opens.
    for (int n = 2; n <= 4; ++n)
      game.SetGlobal(("p" + std::to_string(n) + "confirmed").c_str(), GameValue::Bool(false));
    Open(4, c.room);
    ASSERT_TRUE(game.Step(2)) << game.Error();
    std::string all = drawn();
    EXPECT_NE(all.find("Waiting for players 2, 3 and 4"), std::string::npos) << all;
    EXPECT_NE(all.find("No gamepad for players 2, 3 and 4: plug one in"), std::string::npos) << all;
    EXPECT_NE(all.find(c.backLine), std::string::npos) << all;
    // Player 2's pad plugged in and confirmed: the line waits for 3 and 4 alone.
    game.SetGlobal("p2confirmed", GameValue::Bool(true));
    FrameInput pad;
    // The pad is chosen by the index the game holds for player 2, not by a fixed number.
    pad.pads[size_t(Global("p2controller"))].connected = true;
    ASSERT_TRUE(game.SetInput(pad));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    all = drawn();
    EXPECT_NE(all.find("Waiting for players 3 and 4"), std::string::npos) << all;
    EXPECT_NE(all.find("No gamepad for players 3 and 4"), std::string::npos) << all;
    game.SetGlobal("p3confirmed", GameValue::Bool(true));
    game.SetGlobal("p4confirmed", GameValue::Bool(true));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    all = drawn();
    EXPECT_EQ(all.find("Waiting for"), std::string::npos) << all;
    game.SetGlobal("p4confirmed", GameValue::Bool(false));
    // Player 2's pad is unplugged again, yet the line names player 4 alone, because player 2 is
    // already confirmed.
    ASSERT_TRUE(game.SetInput(FrameInput{}));
    ASSERT_TRUE(game.Step(1)) << game.Error();
    EXPECT_NE(drawn().find("Waiting for player 4: "), std::string::npos);
    // Key code 8 is Backspace.
    PressKeys({8});
    EXPECT_EQ(game.RoomName(), c.back);
  }
  Open(1);  // one player: nothing to wait for but player 1's own Space
  ASSERT_TRUE(game.Step(2)) << game.Error();
  EXPECT_EQ(drawn().find("Waiting for"), std::string::npos);
}

TEST_F(ClassSelectTest, TwoPlayersChooseDodizeAndRodezAndTakeThemIntoTheArena) {
  Enter("rm_title");
  game.SetGlobal("players", 2.0);
  // Both players start from class 4, so the different classes at the end can come from their own
  // key and pad presses alone.
  game.SetGlobal("p1char", 4.0);
  game.SetGlobal("p2char", 4.0);
  // From the player count through the difficulty to the class choice with the
  // next button.
  Enter("rm_titlePlayers");
  for (const char* from : {"rm_titlePlayers", "rm_diff"}) {
    ASSERT_EQ(game.RoomName(), from);
    const std::vector<int32_t> next = game.Instances("obj_next");
    ASSERT_FALSE(next.empty());
    ClickOn(next[0]);
  }
  ASSERT_EQ(game.RoomName(), "rm_title_classshop");
  // Assigned once the class room is open, so that entering it cannot replace the pad number.
  game.SetGlobal("p2controller", 0.0);
  // Player 1: Left three times from Zivud; player 2: Left twice on the pad.
  for (int n = 0; n < 3; ++n) {
    // Player 1 goes 4, 3, 2, 1. Player 2's shoulder is held in the first two rounds alone and
    // gives 4, 3, 2; in the third its pad is connected but idle.
    FrameInput input = PadButtons(0, n < 2 ? kSelPadLeftShoulder : 0);
    input.keysDown = {kSelLeft};
    Press(input);
  }
  EXPECT_EQ(Class(1), 1);
  EXPECT_EQ(Class(2), 2);
  FrameInput confirm = PadButtons(0, kSelPadA);
  confirm.keysDown = {kSelSpace};
  Press(confirm);
  ASSERT_TRUE(Confirmed(1) && Confirmed(2));
  // The press has used two of the countdown's 300 steps, so a limit of 300 is enough for the
  // remaining 298.
  ASSERT_TRUE(game.StepUntilRoom("rm_shop", 300)) << game.Error();
  EXPECT_EQ(Class(1), 1);
  EXPECT_EQ(Class(2), 2);

  // On from the shop into the arena.
  game.SetGlobal("base", 1.0);
  const std::vector<int32_t> exits = game.Instances("obj_exitshop");
  ASSERT_FALSE(exits.empty());
  ClickOn(exits[0]);
  ASSERT_EQ(game.RoomName(), "rm_survival");
  const std::vector<int32_t> ones = game.Instances("obj_player"), twos = game.Instances("obj_player2");
  ASSERT_EQ(ones.size(), 1u);
  ASSERT_EQ(twos.size(), 1u);
  // The chosen class number must have come through the shop unchanged and reached each player's
  // own instance.
  EXPECT_EQ(Var(ones[0], "character"), 1);
  EXPECT_EQ(Var(twos[0], "character"), 2);
}

}  // namespace
