// Whole runs replayed headless as regression tests: scripted keys, mouse and pads from the start-up
// room through the profile screen, the title, the set-up screens, the class choice, the shop, two
// rounds with the shop between them, the players' death, the game-over room and back to the
// title. At chosen frames a hash of the game state (the room; the instances by id with their
// object, position and health; money, round and kills) is compared with the one recorded in
// whole_run.hashes next to this file. STONEWAKE_RECORD_RUN=1 records them anew.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

constexpr int32_t kBackspace = 8, kEnter = 13, kEscape = 27, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39,
                  kDown = 40;
// Pad buttons as the driver numbers them.
constexpr uint32_t kPadA = 1u << 0, kPadStart = 1u << 7;

// What a checkpoint hashes, kept readable for the mismatch message.
struct State {
  std::string room;
  size_t instances = 0;
  double money = 0, round = 0, kills = 0, quota = 0;
  std::string text;  // the canonical text the hash is made of
  uint64_t hash = 0;
  std::string Summary() const {
    std::ostringstream out;
    out << instances << " instances, money " << money << ", round " << round << ", kills " << kills << ", quota "
        << quota;
    return out.str();
  }
};

uint64_t Fnv1a(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// A number as stable text: reals rounded to a thousandth (positions may carry float noise).
std::string Number(double v) {
  if (!std::isfinite(v)) return std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
  char text[48];
  std::snprintf(text, sizeof text, "%.3f", std::round(v * 1000) / 1000 + 0.0);
  return text;
}

std::string Hex(uint64_t hash) {
  char text[24];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

struct Checkpoint {
  std::string run;
  int frame = 0;
  std::string room;
  uint64_t hash = 0;
  std::string summary;  // kept after the hash as a comment, for the mismatch message
};

std::filesystem::path HashesFile() {
  std::filesystem::path here(SW_TEST_SOURCE_DIR);
  return here / "whole_run.hashes";
}

std::vector<Checkpoint> ReadHashes() {
  std::vector<Checkpoint> out;
  std::ifstream in(HashesFile());
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Checkpoint c;
    std::string hash;
    if (fields >> c.run >> c.frame >> c.room >> hash) {
      c.hash = std::stoull(hash, nullptr, 16);
      if (const size_t mark = line.find(" # "); mark != std::string::npos) c.summary = line.substr(mark + 3);
      out.push_back(c);
    }
  }
  return out;
}

// Rewrites the file with this run's checkpoints in place of its old ones (other runs' stay).
void RecordHashes(const std::string& run, const std::vector<Checkpoint>& taken) {
  std::vector<Checkpoint> all;
  for (const Checkpoint& c : ReadHashes())
    if (c.run != run) all.push_back(c);
  all.insert(all.end(), taken.begin(), taken.end());
  std::ofstream out(HashesFile());
  out << "# run frame room hash (STONEWAKE_RECORD_RUN=1 test_game --gtest_filter='WholeRun*' rewrites it)\n";
  for (const Checkpoint& c : all)
    out << c.run << " " << c.frame << " " << c.room << " " << Hex(c.hash) << " # " << c.summary << "\n";
}

bool Recording() {
  const char* value = std::getenv("STONEWAKE_RECORD_RUN");
  return value && std::string(value) == "1";
}

class WholeRunTest : public RoundLoopTest {
 protected:
  void SetUp() override {}  // each run boots itself
  void Boot(const char* run) {
    name = run;
    ASSERT_TRUE(game.Boot()) << game.Error();
    ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error() << game.Console();
    frame = 0;
  }

  // One frame with this input: its step, then its drawing events, as the window's frames run
  // them (some objects count down or end in their Draw).
  void Frame(const FrameInput& input) {
    ASSERT_TRUE(game.SetInput(input));
    ASSERT_TRUE(game.Step(1)) << game.Error() << game.Console();
    game.DrawEvents();
    ++frame;
  }
  void Idle(int frames) {
    for (int n = 0; n < frames && !HasFatalFailure(); ++n) Frame(FrameInput{});
  }
  // The mouse over (x, y) for two frames (the menu cursor takes its place), pressed, let go.
  void ClickAt(double x, double y) {
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    for (uint32_t buttons : {0u, 0u, 1u, 0u}) {
      input.mouseButtons = buttons;
      Frame(input);
    }
  }
  void ClickOn(const char* object, double dx = 0, double dy = 0) {
    const std::vector<int32_t> ids = game.Instances(object);
    ASSERT_FALSE(ids.empty()) << object << " in " << game.RoomName();
    ClickAt(Var(ids[0], "x") + dx, Var(ids[0], "y") + dy);
  }
  // Each key down for a frame, then up for a frame.
  void Press(std::initializer_list<int32_t> keys) {
    for (int32_t key : keys) {
      FrameInput input;
      input.keysDown = {key};
      Frame(input);
      Frame(FrameInput{});
    }
  }
  void PressPads(uint32_t buttons, int pads) {
    FrameInput input;
    for (int p = 0; p < pads; ++p) input.pads[p].connected = true, input.pads[p].buttons = buttons;
    Frame(input);
    for (int p = 0; p < pads; ++p) input.pads[p].buttons = 0;
    Frame(input);
  }
  // With player 1 on a pad the menu cursor moves by the menu pad's stick: steered onto the
  // object's first instance, then face button 1 pressed and let go.
  void PadClickOn(const char* object) {
    const std::vector<int32_t> ids = game.Instances(object);
    ASSERT_FALSE(ids.empty()) << object << " in " << game.RoomName();
    const double tx = Var(ids[0], "x"), ty = Var(ids[0], "y");
    const int pad = int(game.Global("incontrol").AsReal());
    ASSERT_TRUE(pad >= 0 && pad < 4);
    FrameInput input;
    for (FrameInput::Pad& p : input.pads) p.connected = true;
    for (int n = 0; n < 400 && !HasFatalFailure(); ++n) {
      const std::vector<int32_t> cursor = game.Instances("obj_cursor");
      ASSERT_FALSE(cursor.empty()) << "no menu cursor in " << game.RoomName();
      const double dx = tx - Var(cursor[0], "x"), dy = ty - Var(cursor[0], "y");
      if (std::fabs(dx) < 7 && std::fabs(dy) < 7) break;
      input.pads[pad].axes[0] = std::fabs(dx) < 7 ? 0.f : dx > 0 ? 1.f : -1.f;
      input.pads[pad].axes[1] = std::fabs(dy) < 7 ? 0.f : dy > 0 ? 1.f : -1.f;
      Frame(input);
    }
    input.pads[pad].axes[0] = input.pads[pad].axes[1] = 0;
    Frame(input);
    input.pads[pad].buttons = kPadA;
    Frame(input);
    input.pads[pad].buttons = 0;
    Frame(input);
  }
  void UntilRoom(const char* room, int frames) {
    for (int n = 0; n < frames && game.RoomName() != room && !HasFatalFailure(); ++n) Frame(FrameInput{});
    ASSERT_EQ(game.RoomName(), room) << "after frame " << frame;
  }

  State Capture() {
    State s;
    s.room = game.RoomName();
    s.money = game.Global("money").AsReal();
    s.round = game.Global("rnd").AsReal();
    s.kills = game.Global("kills").AsReal();
    s.quota = game.Global("req").AsReal();
    std::ostringstream text;
    text << s.room << "|money " << Number(s.money) << "|gold " << Number(game.Global("gold").AsReal()) << "|round "
         << Number(s.round) << "|kills " << Number(s.kills) << "|quota " << Number(s.quota) << "|spawned "
         << Number(game.Global("spawned").AsReal()) << "|base " << Number(game.Global("base").AsReal()) << "|xp "
         << Number(game.Global("xp").AsReal()) << "|players " << Number(game.Global("players").AsReal())
         << "|difficulty " << Number(game.Global("difficulty").AsReal()) << "|p1char "
         << Number(game.Global("p1char").AsReal()) << "|p2char " << Number(game.Global("p2char").AsReal())
         << "|level " << Number(game.Global("playerlvl").AsReal()) << "|name "
         << game.Global("globalusername").AsText() << "\n";
    // Every active instance by id (the ids themselves depend on what ran before in the process).
    std::map<int32_t, std::string> byId;
    for (int32_t id : game.AllInstances()) {
      std::string line = game.ObjectName(id);
      line += " " + Number(Var(id, "x")) + " " + Number(Var(id, "y"));
      const GameValue hp = game.InstanceVar(id, "hp");
      if (hp.Kind() == VALUE_REAL) line += " hp " + Number(hp.AsReal());
      byId[id] = line;
    }
    s.instances = byId.size();
    for (const auto& [id, line] : byId) text << line << "\n";
    s.text = text.str();
    s.hash = Fnv1a(s.text);
    return s;
  }

  // What stands in the room: the count per object, then each enemy and player with its health.
  std::string Census() {
    std::map<std::string, int> counts;
    for (int32_t id : game.AllInstances()) counts[game.ObjectName(id)]++;
    std::string text;
    for (const auto& [object, count] : counts) text += object + " " + std::to_string(count) + ", ";
    for (int32_t e : Enemies())
      text += "\n  enemy " + game.ObjectName(e) + " at " + Number(Var(e, "x")) + "," + Number(Var(e, "y")) + " hp " +
              Number(Var(e, "hp"));
    for (int32_t p : Players())
      text += "\n  player at " + Number(Var(p, "x")) + "," + Number(Var(p, "y")) + " hp " + Number(Var(p, "hp"));
    return text;
  }

  // Takes the checkpoint now and compares it with the recorded one of the same place.
  void Check() {
    const State s = Capture();
    taken.push_back({name, frame, s.room, s.hash, s.Summary()});
  }

  // After the run: compares (or records) every checkpoint taken.
  void Compare() {
    if (Recording()) {
      RecordHashes(name, taken);
      return;
    }
    std::vector<Checkpoint> recorded;
    for (const Checkpoint& c : ReadHashes())
      if (c.run == name) recorded.push_back(c);
    ASSERT_FALSE(recorded.empty()) << "no hashes recorded for run " << name << " in " << HashesFile()
                                   << " (STONEWAKE_RECORD_RUN=1 records them)";
    for (size_t n = 0; n < std::max(recorded.size(), taken.size()); ++n) {
      if (n >= taken.size()) {
        ADD_FAILURE() << "run " << name << " ended before checkpoint " << n << " (frame " << recorded[n].frame
                      << " in " << recorded[n].room << ")";
        break;
      }
      if (n >= recorded.size()) {
        ADD_FAILURE() << "run " << name << " took checkpoint " << n << " (frame " << taken[n].frame
                      << ") that was never recorded";
        break;
      }
      const Checkpoint &want = recorded[n], &got = taken[n];
      if (want.frame != got.frame || want.room != got.room || want.hash != got.hash) {
        ADD_FAILURE() << "run " << name << ", checkpoint " << n << ": expected frame " << want.frame << " in "
                      << want.room << " hash " << Hex(want.hash) << ", got frame " << got.frame << " in " << got.room
                      << " hash " << Hex(got.hash)
                      << "\n  recorded: " << want.summary << "\n  now:      " << got.summary;
        break;  // what follows a divergence differs too
      }
    }
  }

  // The profile screen: a card, the name typed on the letter grid and OK, then the named card.
  void ThroughTheProfileScreen() {
    ClickCard(1);
    ASSERT_EQ(game.Instances("obj_name_creator").size(), 1u) << "the letter grid did not open";
    for (int n = 0; n < 12; ++n) Press({kBackspace});
    Press({kEnter, kRight, kEnter});  // A, B
    Press({kUp, kLeft, kLeft});       // OK
    Press({kEnter});
    ASSERT_EQ(game.Global("globalusername").AsText(), "AB");
    Check();
    ClickCard(1);
    UntilRoom("rm_title", 5);
    Idle(30);
    Check();
  }
  void ClickCard(int slot) {
    for (int32_t id : game.Instances("obj_username"))
      if (Var(id, "profile") == slot) return ClickAt(Var(id, "x") + 100, Var(id, "y") + 30);
    FAIL() << "no card " << slot;
  }
  // Title, player count, difficulty, by the mouse or the menu pad.
  void Choose(const char* object, bool pad) {
    if (pad)
      PadClickOn(object);
    else
      ClickOn(object);
  }
  void ThroughTheSetUp(const char* players, const char* difficulty, bool pad = false) {
    Choose("obj_survival", pad);
    ASSERT_EQ(game.RoomName(), "rm_titlePlayers");
    Choose(players, pad);
    Choose("obj_next", pad);
    ASSERT_EQ(game.RoomName(), "rm_diff");
    Choose(difficulty, pad);
    Choose("obj_next", pad);
    ASSERT_EQ(game.RoomName(), "rm_title_classshop");
    Check();
  }
  // From the shop's exit button into the arena.
  void IntoTheArena(bool pad = false) {
    Idle(20);
    Check();
    Choose("obj_exitshop", pad);
    ASSERT_EQ(game.RoomName().rfind("rm_survival", 0), 0u) << game.RoomName();
    EXPECT_EQ(double(Players().size()), game.Global("players").AsReal());
    Check();
  }

  // The players' positions (slot objects that stand in the room).
  std::vector<int32_t> Players() {
    std::vector<int32_t> out;
    for (const char* slot : {"obj_player", "obj_player2", "obj_player3", "obj_player4"})
      for (int32_t id : game.Instances(slot)) out.push_back(id);
    return out;
  }
  // Every enemy (instances of the enemy object and of its children).
  std::vector<int32_t> Enemies() {
    const GameValue kEnemy(double(ObjectIndex("obj_enemy")));
    std::vector<int32_t> out;
    const int count = game.Call("instance_number", {kEnemy}).v.AsInt32();
    for (int n = 0; n < count; ++n) out.push_back(int32_t(game.Call("instance_find", {kEnemy, double(n)}).AsReal()));
    return out;
  }
  // The arrow toward the enemy nearest to the player (none when no enemy stands), so that turning
  // to it aims the attack.
  int32_t TowardNearestEnemy(int32_t player, double* distance = nullptr) {
    const double px = Var(player, "x"), py = Var(player, "y");
    double best = std::numeric_limits<double>::infinity(), dx = 0, dy = 0;
    for (int32_t e : Enemies()) {
      const double ex = Var(e, "x") - px, ey = Var(e, "y") - py, d = ex * ex + ey * ey;
      if (d < best) best = d, dx = ex, dy = ey;
    }
    if (distance) *distance = std::sqrt(best);
    if (!std::isfinite(best)) return 0;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? kRight : kLeft;
    return dy > 0 ? kDown : kUp;
  }

  // Fights until the round ends in the shop (at most `frames`), checking at every 600th frame.
  // Keyboard: the arrows turn to the nearest enemy and Space is held. Pads: the left stick points
  // at it and the attack button is held.
  void FightUntilTheShop(int frames, bool pads) {
    for (int n = 1; n <= frames && !HasFatalFailure(); ++n) {
      if (game.RoomName() == "rm_shop") return;
      FrameInput input;
      const std::vector<int32_t> players = Players();
      for (size_t p = 0; p < players.size() && p < 4; ++p) {
        double distance = 0;
        const int32_t arrow = TowardNearestEnemy(players[p], &distance);
        // Turn for one frame in four toward the enemy, keep the attack held.
        const bool turn = arrow && (n % 4 == 0) && distance > 48;
        if (pads) {
          FrameInput::Pad& pad = input.pads[p];
          pad.connected = true;
          if (turn) {
            pad.axes[0] = arrow == kRight ? 1.f : arrow == kLeft ? -1.f : 0.f;
            pad.axes[1] = arrow == kDown ? 1.f : arrow == kUp ? -1.f : 0.f;
          }
          pad.buttons = n % 2 ? kPadA : 0;
        } else if (p == 0) {
          if (turn) input.keysDown.push_back(arrow);
          input.keysDown.push_back(kSpace);
        }
      }
      Frame(input);
      if (n % 600 == 0 && game.RoomName().rfind("rm_survival", 0) == 0) Check();
    }
    ASSERT_EQ(game.RoomName(), "rm_shop") << "the round did not end: " << Capture().Summary() << "\n" << Census();
  }

  // Stands still until every player is down and the game is over.
  void WaitForTheGameOver(int frames, bool pads) {
    FrameInput input;
    if (pads)
      for (FrameInput::Pad& pad : input.pads) pad.connected = true;
    for (int n = 1; n <= frames && game.RoomName() != "rm_gameover" && !HasFatalFailure(); ++n) {
      Frame(input);
      if (n % 600 == 0) Check();
    }
    ASSERT_EQ(game.RoomName(), "rm_gameover") << "the game did not end: " << Capture().Summary();
    Idle(30);
    Check();
  }

  // From the game-over room the pause menu's last entry restarts the game; the named profile
  // leads to the title again.
  // (The driver's pads have no d-pad: the menu is walked with the arrows and Enter.)
  void BackToTheTitle(bool pad = false) {
    if (pad)
      PressPads(kPadStart, 1);
    else
      Press({kEscape});
    ASSERT_EQ(game.Instances("obj_menuoptionparent").size(), 1u) << "no pause menu";
    Press({kDown, kDown, kDown, kEnter});
    UntilRoom("rm_profilemaker", 10);
    Idle(5);
    ClickCard(1);
    UntilRoom("rm_title", 5);
    Idle(30);
    Check();
  }

  // One player on the keyboard and the mouse, through two rounds to the game over and back.
  void KeyboardRun() {
    Boot("keyboard");
    Check();
    ASSERT_NO_FATAL_FAILURE(ThroughTheProfileScreen());
    ASSERT_NO_FATAL_FAILURE(ThroughTheSetUp("obj_1player", "obj_medium"));
    Press({kSpace});  // the class under the marker, confirmed
    UntilRoom("rm_shop", 400);
    ASSERT_NO_FATAL_FAILURE(IntoTheArena());
    ASSERT_NO_FATAL_FAILURE(FightUntilTheShop(60 * 240, false));
    EXPECT_EQ(game.Global("rnd").AsReal(), 2);
    ASSERT_NO_FATAL_FAILURE(IntoTheArena());
    ASSERT_NO_FATAL_FAILURE(WaitForTheGameOver(60 * 600, false));
    ASSERT_NO_FATAL_FAILURE(BackToTheTitle());
    Compare();
  }

  std::string name;
  int frame = 0;
  std::vector<Checkpoint> taken;
};

TEST_F(WholeRunTest, OnePlayerOnKeyboardAndMouseFromTheFirstScreenToGameOverAndBack) { KeyboardRun(); }

// A game booted and let go before the run leaves it nothing to read: the second game of the
// process plays the keyboard run as a new process's first game does, to the same checkpoints.
// The game before it goes full screen, draws from the generator and changes the GPU and draw
// state as a game may.
TEST_F(WholeRunTest, TheKeyboardRunPlaysTheSameAfterAnotherGameOfTheProcess) {
  ASSERT_TRUE(game.Boot()) << game.Error();
  ASSERT_TRUE(game.StepUntilRoom("rm_profilemaker", 5)) << game.Error();
  game.Call("window_set_fullscreen", {GameValue::Bool(true)});
  for (int n = 0; n < 100; ++n) game.Call("random", {1.0});
  game.Call("gpu_set_texrepeat", {GameValue::Bool(true)});
  game.Call("gpu_set_blendenable", {GameValue::Bool(false)});
  game.Call("draw_set_colour", {255.0});
  game.Call("display_set_gui_size", {640.0, 360.0});
  ASSERT_TRUE(game.Step(30)) << game.Error();
  KeyboardRun();
}

TEST_F(WholeRunTest, TwoPlayersOnPadsFromTheFirstScreenToGameOverAndBack) {
  Boot("pads");
  ASSERT_NO_FATAL_FAILURE(ThroughTheProfileScreen());
  // From here both players are on pads: the devices the start-up gives when player 1 has no
  // keyboard (pad 0 for player 1, pad 1 for player 2), the menu pad being pad 0.
  game.SetGlobal("p1keyboard", GameValue::Bool(false));
  game.SetGlobal("p1controller", 0.0);
  game.SetGlobal("p2controller", 1.0);
  ASSERT_NO_FATAL_FAILURE(ThroughTheSetUp("obj_2player", "obj_medium", true));
  PressPads(kPadA, 2);
  UntilRoom("rm_shop", 400);
  ASSERT_NO_FATAL_FAILURE(IntoTheArena(true));
  ASSERT_NO_FATAL_FAILURE(FightUntilTheShop(60 * 240, true));
  EXPECT_EQ(game.Global("rnd").AsReal(), 2);
  ASSERT_NO_FATAL_FAILURE(IntoTheArena(true));
  ASSERT_NO_FATAL_FAILURE(WaitForTheGameOver(60 * 600, true));
  ASSERT_NO_FATAL_FAILURE(BackToTheTitle(true));
  Compare();
}

}  // namespace
