// The real runner in a window on a private Xvfb display, the pointer moved by the display server's
// test extension as a player moves the mouse: in the shop (Guns and Turrets open, a saved run at
// level 3 loaded), the gun, boss and turret shops and Edit Base, each button between the rooms
// shows its lighter hover face in every frame saved while the pointer is over it and only then:
// at rest, and again once the pointer has left, every button shows what it showed at rest, frame
// after frame, and while one is hovered no other changes. The buttons played their two frames as
// an animation wherever the pointer was. Skipped, saying why, only when Xvfb cannot start.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/screenshot.h"
#include "tests/support/spawn_process.h"
#include "tests/support/test_waits.h"
#include "tests/window_x11/x11_server.h"  // X last: its macros would clash with the names above

#include <X11/extensions/XTest.h>

namespace {

namespace fs = std::filesystem;

// The runner saves every tenth frame, and stops itself at those after which the test moves the
// pointer.
constexpr int kShotEvery = 10;
// Frames from the last one saved before a move to the first that shows it: the move is read in
// the next frame, and a card takes three to grow to its hover size.
constexpr int kSettle = 15;
// Frames a scene looks at its buttons at rest, at each one hovered and at rest again.
constexpr int kRestFrames = 130, kHoverFrames = 70, kAfterFrames = 70;

// A button between the rooms at its place in the window (its sprite's origin, 48 from its left
// and 16 from its top; 32 high, `width` wide).
struct Button {
  const char* word;
  int x, y, width;
  // Its rectangle at rest with the drop shadow 6 down and right; that of its hover size (1.1);
  // and its inside, which a neighbour's hover growth and shadow do not reach.
  std::array<int, 4> Rest() const { return {x - 49, y - 17, x - 48 + width + 7, y + 23}; }
  std::array<int, 4> Grown() const {
    return {x - 55, y - 20, x + int((width - 48) * 1.1) + 9, y + 26};
  }
  std::array<int, 4> Inside() const { return {x - 36, y - 12, x - 48 + width - 12, y + 12}; }
};
std::vector<uint8_t> Pixels(const Screenshot& s, const std::array<int, 4>& r) { return s.Region(r[0], r[1], r[2], r[3]); }

// A pointer action of a scene's set-up, `at` frames after the scene starts: a move, then the left
// button going down or up (or left as it is).
struct Action {
  int at, x, y;
  int button;  // 1 down, 0 up, -1 unchanged
};

// One room looked at: the rooms the game goes to at the given frames after the scene starts (the
// test aid's room switches), the set-up's pointer actions, the place where the pointer rests on no
// button, and the buttons, each hovered in turn after the look at rest.
struct Scene {
  const char* name;
  std::vector<std::pair<int, const char*>> rooms;
  std::vector<Action> setup;
  int restAt;  // frames after the scene starts at which the pointer goes to rest
  int parkX, parkY;
  std::vector<Button> buttons;
  int Length() const { return restAt + kRestFrames + int(buttons.size()) * kHoverFrames + kAfterFrames; }
};

// The word buttons; a shop card's are 152 wide, the others 96.
const Button kGuns{"Guns", 192, 112, 152}, kTurrets{"Turrets", 360, 112, 152}, kPerks{"Perks", 528, 112, 152},
    kFight{"Fight", 1088, 112, 96}, kClass{"Class", 360, 176, 96}, kSetup{"Setup", 472, 176, 96},
    kParade{"Parade", 584, 176, 96}, kShop{"Shop", 1088, 112, 96};
// Edit Base's two, in the right-hand margin of its view.
const Button kEditFight{"Fight", 1184, 48, 96}, kEditShop{"Shop", 1184, 96, 96};
// The shop's Load, the turret shop's Edit Base.
constexpr int kLoadX = 864, kLoadY = 480, kEditBaseX = 528, kEditBaseY = 152;

std::vector<Action> ClickAt(int at, int x, int y) { return {{at, x, y, -1}, {at + 10, x, y, 1}, {at + 20, x, y, 0}}; }

// A stop of the runner: the frame it was to wait for and the last frame saved when it stood.
struct Stop {
  int planned, seen;
};

class WordButtonsHoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    // A screen that holds the 1280 x 720 window whole, so that the pointer reaches all of it.
    if (!server.Start(&why, "1600x900x24")) GTEST_SKIP() << "Xvfb could not start: " << why;
    dir = fs::temp_directory_path() / ("sw_word_hover_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "data" / "Stonewake");
  }
  void TearDown() override {
    if (pid > 0 && !Ended()) {  // a test that stopped early leaves no runner behind, stopped or not
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (x) XCloseDisplay(x);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path Shot(int frame) const { return dir / (std::to_string(frame) + ".png"); }

  // The frames after which a scene's pointer moves, `start` the scene's first: each set-up action's,
  // the rest's, each button's hover and the rest after them.
  static std::vector<int> Moves(const Scene& s, int start) {
    std::vector<int> at;
    for (const Action& a : s.setup) at.push_back(start + a.at);
    at.push_back(start + s.restAt);
    for (size_t b = 0; b <= s.buttons.size(); ++b) at.push_back(start + s.restAt + kRestFrames + int(b) * kHoverFrames);
    return at;
  }

  // Runs the scenes one after the other (the first starts at frame 30, on the profile screen),
  // then checks what each showed. The pointer waits away from every button until a scene moves it.
  // The runner stops itself at each frame a move is planned for (STONEWAKE_STOP) and goes on once
  // the pointer has moved: each move comes at its frame exactly, however far behind the test runs.
  void Play(const std::vector<Scene>& scenes) {
    std::vector<int> starts;
    std::string rooms = "STONEWAKE_ROOM=", shots = "STONEWAKE_SCREENSHOT=", halts = "STONEWAKE_STOP=";
    int frame = 30, lastMove = 0;
    for (const Scene& s : scenes) {
      starts.push_back(frame);
      for (const auto& [at, room] : s.rooms) rooms += std::to_string(frame + at) + ":" + room + ",";
      for (const int move : Moves(s, frame)) {
        ASSERT_GT(move, lastMove) << "the moves of " << s.name << " come in the order of their frames";
        lastMove = move;
        halts += std::to_string(move) + ",";
      }
      frame += s.Length();
    }
    const int last = frame;
    for (int f = kShotEvery; f <= last; f += kShotEvery) shots += std::to_string(f) + ":" + Shot(f).string() + ",";
    rooms.pop_back(), shots.pop_back(), halts.pop_back();
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    pid = Test_SpawnProcess({SW_STONEWAKE, "-noaudio", "-game", SW_GAME_DATA_FILE},
                            {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                             "XDG_DATA_HOME=" + (dir / "data").string(), "STONEWAKE_NO_PACING=1",
                             "STONEWAKE_MAX_FRAMES=" + std::to_string(last + 1), rooms, shots, halts},
                            out, err);
    ASSERT_NE(pid, 0);
    x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(x, &event, &error, &major, &minor));
    // The window (a hang guard only); the pointer goes into it at once, away from the buttons of
    // the first scene.
    const auto deadline = Test_HangDeadline();
    while (!window && !Ended() && std::chrono::steady_clock::now() < deadline) {
      window = WindowOfProcess(x, pid);
      if (!window) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_NE(window, 0u) << "the runner's window did not come:\n" << ReadWholeFile(out) << ReadWholeFile(err);
    Move(scenes[0].parkX, scenes[0].parkY, -1);
    // Each scene's actions, each once the frame it waits for has been drawn.
    std::vector<std::vector<Stop>> stops(scenes.size());
    for (size_t n = 0; n < scenes.size(); ++n) {
      const Scene& s = scenes[n];
      const int start = starts[n];
      const auto act = [&](int at, int px, int py, int button) {
        const int seen = StopAt(start + at);
        ASSERT_GT(seen, 0) << "the runner ended before frame " << start + at << ":\n" << ReadWholeFile(err);
        Move(px, py, button);
        kill(pid, SIGCONT);
        stops[n].push_back({start + at, seen});
      };
      for (const Action& a : s.setup) act(a.at, a.x, a.y, a.button);
      act(s.restAt, s.parkX, s.parkY, -1);
      for (size_t b = 0; b < s.buttons.size(); ++b)
        act(s.restAt + kRestFrames + int(b) * kHoverFrames, s.buttons[b].x, s.buttons[b].y, -1);
      act(s.restAt + kRestFrames + int(s.buttons.size()) * kHoverFrames, s.parkX, s.parkY, -1);
      if (HasFatalFailure()) return;
    }
    int status = 0;
    const auto ends = Test_HangDeadline();  // its frames are counted: a hang guard only
    while (!Ended(&status) && std::chrono::steady_clock::now() < ends)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!Ended(&status)) kill(pid, SIGKILL);
    ASSERT_TRUE(Ended(&status)) << "the runner was still running " << kTestHangSeconds << " s after its last scene";
    XCloseDisplay(x);
    x = nullptr;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Test_HowItEnded(status) << ":\n" << ReadWholeFile(err);
    for (size_t n = 0; n < scenes.size(); ++n) Check(scenes[n], stops[n], starts[n] + scenes[n].Length());
  }

  // What a scene showed, from the stop that brought the pointer to rest on.
  void Check(const Scene& s, const std::vector<Stop>& stops, int end) {
    SCOPED_TRACE(s.name);
    const size_t first = s.setup.size();
    // The frames saved once a stop's move shows and before the next stop's move.
    const auto frames = [&](size_t k, int least) {
      const int from = stops[k].seen + kSettle, to = k + 1 < stops.size() ? stops[k + 1].seen : end;
      std::vector<int> out;
      for (int f = (from + kShotEvery - 1) / kShotEvery * kShotEvery; f <= to; f += kShotEvery) out.push_back(f);
      EXPECT_GE(int(out.size()) * kShotEvery, least)
          << "the runner ran on to frame " << stops[k].seen << " before it stood for the move planned at "
          << stops[k].planned;
      return out;
    };
    const auto read = [&](int f) {
      Screenshot shot;
      EXPECT_TRUE(shot.Read(Shot(f))) << "frame " << f;
      return shot;
    };
    // At rest: every button, shadow and all, as in the first frame looked at.
    const std::vector<int> rest = frames(first, 90);
    if (rest.empty()) return;
    const Screenshot still = read(rest[0]);
    for (const int f : rest) {
      const Screenshot shot = read(f);
      for (const Button& b : s.buttons)
        EXPECT_TRUE(Pixels(shot, b.Rest()) == Pixels(still, b.Rest())) << b.word << " at rest, frame " << f;
    }
    // Hovered: the button the same in every frame and lighter than the hover mark alone makes it
    // (a white veil of at most 0.3 over its face); the others as at rest.
    for (size_t h = 0; h < s.buttons.size(); ++h) {
      const Button& hovered = s.buttons[h];
      const std::vector<int> lit = frames(first + 1 + h, 50);
      if (lit.empty()) continue;
      const Screenshot held = read(lit[0]);
      const std::array<int, 3> face = still.Colour(hovered.x - 20, hovered.y - 10),
                               shown = held.Colour(hovered.x - 20, hovered.y - 10);
      for (int k = 0; k < 3; ++k)
        EXPECT_GE(shown[k], face[k] + 0.3 * (255 - face[k]) + 15)
            << hovered.word << " hovered is not lit: channel " << k << " " << shown[k] << " at rest " << face[k];
      for (const int f : lit) {
        const Screenshot shot = read(f);
        EXPECT_TRUE(Pixels(shot, hovered.Grown()) == Pixels(held, hovered.Grown()))
            << hovered.word << " hovered changed at frame " << f;
        for (const Button& b : s.buttons) {
          if (&b == &hovered) continue;
          EXPECT_TRUE(Pixels(shot, b.Inside()) == Pixels(still, b.Inside()))
              << b.word << " changed at frame " << f << " while " << hovered.word << " was hovered";
        }
      }
    }
    // At rest again: as before.
    for (const int f : frames(stops.size() - 1, 50)) {
      const Screenshot shot = read(f);
      for (const Button& b : s.buttons)
        EXPECT_TRUE(Pixels(shot, b.Rest()) == Pixels(still, b.Rest())) << b.word << " after the hovers, frame " << f;
    }
  }

  // Waits until the runner has stopped itself at the end of frame `frame` (STONEWAKE_STOP: its
  // screenshot saved, the next frame, which reads the pointer, not begun), in its own time (a hang
  // guard only); the last frame saved then, or 0 when it ended first.
  int StopAt(int frame) {
    const auto deadline = Test_HangDeadline();
    for (;;) {
      int status = 0;
      const pid_t r = waitpid(pid, &status, WNOHANG | WUNTRACED);
      if (r == pid && WIFSTOPPED(status)) break;
      if (r == pid) {
        ended = true;
        endStatus = status;
        return 0;
      }
      if (std::chrono::steady_clock::now() > deadline) return 0;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    int seen = frame;
    while (fs::exists(Shot(seen + kShotEvery))) seen += kShotEvery;
    EXPECT_TRUE(fs::exists(Shot(frame))) << "stopped before frame " << frame << " was saved";
    EXPECT_EQ(seen, frame) << "ran on past the frame it was to stop at";
    return seen;
  }
  // The pointer to (px, py) in the window, then the left button down (1), up (0) or left as it is.
  void Move(int px, int py, int button) {
    int left = 0, top = 0;  // the window's place on the screen
    ::Window child = 0;
    XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    XTestFakeMotionEvent(x, -1, left + px, top + py, CurrentTime);
    if (button >= 0) XTestFakeButtonEvent(x, 1, button == 1, CurrentTime);
    XSync(x, False);
  }
  bool Ended(int* status = nullptr) {
    if (ended) {
      if (status) *status = endStatus;
      return true;
    }
    if (waitpid(pid, &endStatus, WNOHANG) != pid) return false;
    ended = true;
    if (status) *status = endStatus;
    return true;
  }

  Xvfb server;
  fs::path dir;
  pid_t pid = 0;
  bool ended = false;
  int endStatus = 0;
  Display* x = nullptr;
  ::Window window = 0;
};

TEST_F(WordButtonsHoverTest, TheShopsButtonsLightUpExactlyWhileThePointerIsOverThem) {
  // A saved run at level 3, which opens the gun and defense shops; Load brings it back.
  std::ofstream(dir / "data" / "Stonewake" / "1save.sav") << "[User]\nLevel=\"3.000000\"\n";
  Play({{"the shop",
         {{0, "rm_shop"}},
         ClickAt(70, kLoadX, kLoadY),
         170,
         900,
         650,
         {kGuns, kTurrets, kPerks, kFight, kClass, kSetup, kParade}}});
}

// The gun, boss and turret shops' way back, then Edit Base, opened from the turret shop, with its
// Fight and Shop.
TEST_F(WordButtonsHoverTest, TheSubShopsAndEditBasesButtonsLightUpExactlyWhileThePointerIsOverThem) {
  Play({{"the gun shop", {{0, "rm_shop"}, {10, "rm_gunshop"}}, {}, 80, 900, 650, {kShop}},
        {"the boss shop", {{0, "rm_bossshop"}}, {}, 80, 900, 650, {kShop}},
        {"the turret shop", {{0, "rm_turretshop"}}, {}, 80, 900, 650, {kShop}},
        {"Edit Base", {}, ClickAt(10, kEditBaseX, kEditBaseY), 110, 200, 650, {kEditFight, kEditShop}}});
}

}  // namespace
