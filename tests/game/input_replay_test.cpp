// A recorded session played back: scripted keys, mouse and pads through the profile screen are
// recorded by the input recorder to a file; a second boot of the game plays the file back with
// no input of its own and goes through the same states, frame by frame (a hash of every
// instance's object and position and the room, per frame).
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/input/input_recorder.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr int32_t kLeft = 37, kRight = 39, kDown = 40, kEnter = 13;
constexpr double kRecordAll = 1 + 4 + 8;  // device 0, the keyboard and the gamepads

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The room and every instance's id, object and position (to a thousandth).
uint64_t StateHash(GameDriver& game) {
  std::string text = game.RoomName();
  char line[128];
  for (int32_t id : game.AllInstances()) {
    std::snprintf(line, sizeof line, "|%d:%s:%.3f:%.3f", id, game.ObjectName(id).c_str(),
                  game.InstanceVar(id, "x").AsReal(), game.InstanceVar(id, "y").AsReal());
    text += line;
  }
  return Fnv1a(text);
}

// Frame f of the session: the mouse wanders and clicks, arrow keys and Enter come and go, and
// two pads are plugged in with their sticks and buttons moving.
FrameInput Scripted(int f) {
  FrameInput in;
  in.mouseX = 200 + 7 * (f % 60);
  in.mouseY = 150 + 3 * (f % 90);
  in.mouseButtons = (f % 25 == 10) ? 1u : 0u;
  if (f % 20 == 5) in.keysDown = {kRight};
  if (f % 30 == 15) in.keysDown = {kDown};
  if (f % 40 == 35) in.keysDown = {kLeft, kEnter};
  for (int p = 0; p < 2; ++p) {
    in.pads[p].connected = f >= 10 + 20 * p;
    in.pads[p].axes[0] = float((f + 13 * p) % 7 - 3) / 3.0f;
    in.pads[p].buttons = (f % 16 == 3 + p) ? 1u : 0u;
  }
  return in;
}

class InputReplayTest : public testing::Test {
 protected:
  // A fresh boot at the profile screen, its generator where a new process starts it.
  void Boot(GameDriver& game) {
    ASSERT_TRUE(game.Boot()) << game.Error();
    game.Call("random_set_seed", {0.0});
    ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error() << game.Console();
  }
  void Frame(GameDriver& game, const FrameInput& input) {
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    game.DrawEvents();
  }
};

TEST_F(InputReplayTest, APlayedBackRecordingGoesThroughTheSameStates) {
  constexpr int kFrames = 150;
  std::vector<uint64_t> recorded;
  std::string file;
  {
    GameDriver game;
    Boot(game);
    game.Call("bgs_input_record_start", {kRecordAll});
    for (int f = 0; f < kFrames && !HasFatalFailure(); ++f) {
      Frame(game, Scripted(f));
      recorded.push_back(StateHash(game));
    }
    game.Call("bgs_input_record_save", {GameValue::Text("session.rec")});
    std::ifstream in(std::filesystem::path(game.SaveArea()) / "session.rec", std::ios::binary);
    file.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(file.empty());
  // The session did change things: states differ along the way.
  ASSERT_NE(recorded.front(), recorded.back());

  GameDriver game;
  Boot(game);
  std::ofstream(std::filesystem::path(game.SaveArea()) / "session.rec", std::ios::binary) << file;
  game.Call("bgs_input_playback_start", {GameValue::Text("session.rec")});
  for (int f = 0; f < kFrames && !HasFatalFailure(); ++f) {
    Frame(game, FrameInput{});
    ASSERT_EQ(StateHash(game), recorded[size_t(f)]) << "frame " << f << "\n" << game.Console();
  }
}

TEST_F(InputReplayTest, ADamagedRecordingIsRefusedWithAMessage) {
  GameDriver game;
  Boot(game);
  std::ofstream(std::filesystem::path(game.SaveArea()) / "broken.rec", std::ios::binary) << "not a recording";
  game.Call("bgs_input_playback_start", {GameValue::Text("broken.rec")});
  EXPECT_NE(game.Console().find("Input playback broken.rec is damaged"), std::string::npos) << game.Console();
  // Nothing plays: the game goes on with its own input.
  EXPECT_FALSE(InputRecorder_Playing());
  Frame(game, FrameInput{});
  EXPECT_EQ(game.RoomName(), "rm_profilemaker");
}

}  // namespace
