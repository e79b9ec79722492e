// The game's helper scripts: number formatting, outlined and shadowed text on the recording back
// end, and the sound helpers on the silent output device.
#include "runtime/graphics/primitives.h"
#include "tests/game/game_fixture.h"

namespace {

// Calls the helper scripts directly and checks either the returned text or the builtin calls they
// make, recorded in order by a BuiltinSpy set up before the script runs. The drawing tests also
// read the colour and alpha that a script leaves behind. The sound tests take the handles returned
// by audio_play_sound and ask which of them are still playing.
class HelpersTest : public RoundLoopTest {};

TEST_F(HelpersTest, AddCommasGroupsTheRoundedDigits) {
  struct Case {
    double value;
    const char* separator;
    double group;
    const char* text;
  } const kCases[] = {
      {1234567.4, ",", 3, "1,234,567"}, {999, ",", 3, "999"},       {1000, ",", 3, "1,000"},
      {0, ",", 3, "0"},                 {1234.6, ",", 3, "1,235"},  {1234567, ".", 3, "1.234.567"},
      {12345, ",", 2, "1,23,45"},       {1000000, "", 3, "1000000"}, {12345, ",", 1, "1,2,3,4,5"},
      {12345, ",", 2.5, "12345"},
  };
  // Groups are counted from the right, so 12345 in twos becomes 1,23,45, and rounding comes before
  // grouping, so 1234.6 becomes 1,235. A group size that is not whole, 2.5, leaves the digits
  // without separators.
  for (const Case& c : kCases) {
    GameValue text = game.CallScript("scr_addcommas", {c.value, GameValue::Text(c.separator), c.group});
    EXPECT_EQ(text.AsText(), c.text) << c.value << " " << c.group;
  }
}

TEST_F(HelpersTest, OutlinedTextDrawsEightBlackNeighboursThenTheTextInItsColour) {
  struct Case {
    const char* script;
    std::vector<GameValue> args;
    const char* drawing;  // the builtin the copies go through
    // The colours expected for the eight copies and for the text, then the text's scale. A scale
    // of 0 marks the script that draws with plain draw_text and has none to check. The last row
    // leaves out the sixth argument and expects text colour 0.
    double outline, colour, scale;
  } const kCases[] = {
      {"scr_outline_text", {5.0, 95.0, GameValue::Text("A"), 255.0}, "draw_text", 0, 16777215, 0},
      {"scr_outline_text_size", {5.0, 95.0, GameValue::Text("A"), 255.0, 2.0}, "draw_text_transformed", 0, 16777215, 2},
      {"scr_outline_text_size_rainbow", {5.0, 95.0, GameValue::Text("A"), 0.0, 1.5, 65535.0}, "draw_text_transformed", 0,
       65535, 1.5},
      {"scr_outline_text_size_dd", {5.0, 95.0, GameValue::Text("A"), 2.0, 255.0, 65280.0}, "draw_text_transformed", 255,
       65280, 2},
      {"scr_outline_text_size_dd", {5.0, 95.0, GameValue::Text("A"), 2.0, 255.0}, "draw_text_transformed", 255, 0, 2},
  };
  // The eight places around 5, 95 in the order they are drawn, row by row from the top.
  const double kNeighbours[8][2] = {{4, 94}, {5, 94}, {6, 94}, {4, 95}, {6, 95}, {4, 96}, {5, 96}, {6, 96}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.script << " with " << c.args.size() << " arguments");
    BuiltinSpy colours("draw_set_colour");
    BuiltinSpy text(c.drawing);
    game.CallScript(c.script, c.args, game.Create("obj_round", 0, 0));
    ASSERT_EQ(text.calls.size(), 9u);
    // The colour is set just twice, once for all the outline copies and once for the text.
    ASSERT_EQ(colours.calls.size(), 2u);
    EXPECT_EQ(colours.calls[0].args[0], c.outline);
    EXPECT_EQ(colours.calls[1].args[0], c.colour);
    for (int i = 0; i < 9; ++i) {
      // The ninth call is the text itself at its own place. It has to come last to lie over the
      // copies.
      const double x = i < 8 ? kNeighbours[i][0] : 5, y = i < 8 ? kNeighbours[i][1] : 95;
      EXPECT_EQ(text.calls[i].args[0], x) << i;
      EXPECT_EQ(text.calls[i].args[1], y) << i;
      EXPECT_EQ(text.calls[i].texts[2], "A");
      if (c.scale) { EXPECT_EQ(text.calls[i].args[3], c.scale); }
    }
    // The mask keeps the 24 colour bits. The script does not restore the colour, so later drawing
    // starts with the text's.
    EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, uint32_t(c.colour));
  }
}

TEST_F(HelpersTest, ShadowedAndFourWayOutlinedTextLeaveWhiteAtFullAlpha) {
  // Starts from half alpha so that a script which sets full alpha can be told from one that leaves
  // it alone.
  game.Call("draw_set_alpha", {0.5});
  {
    BuiltinSpy text("draw_text");
    game.CallScript("draw_text_shadow", {10.0, 20.0, GameValue::Text("B"), 255.0, 0.0, 0.25});
    // The shadow goes one pixel below and is drawn first, so that the text covers it.
    EXPECT_EQ(text.Lines(), (std::vector<std::string>{"10:21:B", "10:20:B"}));
    EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, 16777215u);
    EXPECT_EQ(Graphics_GetAlpha(), 1.0f);
  }
  // Set again because the shadow script has left the alpha at 1.
  game.Call("draw_set_alpha", {0.5});
  BuiltinSpy text("draw_text");
  game.CallScript("draw_text_outlined", {10.0, 20.0, GameValue::Text("C"), 255.0, 0.0});
  EXPECT_EQ(text.Lines(), (std::vector<std::string>{"9:20:C", "11:20:C", "10:19:C", "10:21:C", "10:20:C"}));
  EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, 16777215u);
  // The tolerance is one step of an alpha held in a byte, as 0.5 has no exact value there.
  EXPECT_NEAR(Graphics_GetAlpha(), 0.5f, 1.0 / 255);  // untouched
}

TEST_F(HelpersTest, AHurtSoundRestartsInsteadOfOverlapping) {
  BuiltinSpy plays("audio_play_sound");
  game.CallScript("scr_hurtsound", {double(3)});
  game.CallScript("scr_hurtsound", {double(3)});
  ASSERT_EQ(plays.calls.size(), 2u);
  // Sound 3 at priority 1, not looped.
  EXPECT_EQ(plays.Lines()[1], "3:1:0");
  // Both plays are of the same sound, so only their handles tell which one was stopped and which
  // still runs.
  const double first = plays.calls[0].result, second = plays.calls[1].result;
  ASSERT_GT(second, 0);
  EXPECT_FALSE(game.Call("audio_is_playing", {first}).v.AsBool());
  EXPECT_TRUE(game.Call("audio_is_playing", {second}).v.AsBool());
  // Another sound leaves it playing.
  game.CallScript("scr_hurtsound", {double(6)});
  EXPECT_TRUE(game.Call("audio_is_playing", {second}).v.AsBool());
}

TEST_F(HelpersTest, TheArenaMusicLoopsAtPriorityTenUnlessMuted) {
  BuiltinSpy plays("audio_play_sound");
  // Something must already be playing to show that the music stops it.
  game.CallScript("scr_hurtsound", {double(3)});
  const double effect = plays.calls.back().result;
  game.CallScript("scr_music");
  EXPECT_EQ(plays.Lines().back(), "63:10:1");
  EXPECT_FALSE(game.Call("audio_is_playing", {effect}).v.AsBool());  // everything else stopped
  const double music = plays.calls.back().result;
  EXPECT_TRUE(game.Call("audio_is_playing", {music}).v.AsBool());
  game.SetGlobal("mute", GameValue::Bool(true));
  game.CallScript("scr_music");
  // The two calls are the effect and the first start of the music. The muted call still stops the
  // running music but plays nothing.
  EXPECT_EQ(plays.calls.size(), 2u);  // nothing started
  EXPECT_FALSE(game.Call("audio_is_playing", {music}).v.AsBool());
}

}  // namespace
