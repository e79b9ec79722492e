// Scripted players that play the packed game through the game driver as a new player would,
// from the start-up room: the profile screen, the title, one player, a difficulty, a class, the
// shop (buying what the money allows), the rounds, and a boss contract where the run's progress
// allows. Each run keeps a log of every round (its frames, kills, quota, spawned, money and the
// enemies left and where) and ends with a failure when
//   - for a bot that goes after the enemies, a round outlasts its bound while the player lives;
//   - for any bot, an enemy the round waits for stays outside the room, which the camera (clamped
//     to the room) never shows, for longer than an enemy needs to walk in.
// The test program runs a short subset; bench/bot_matrix.cpp runs the whole matrix.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "runtime/world/rooms/running_room.h"
#include "tests/support/game_driver.h"

namespace bots {

enum class Kind {
  kTurret,  // stands where it starts in the base and fires round the four ways in turn
  kAimer,   // stays in the base, turns to the nearest enemy and fires
  kHolder,  // leaves the base, holds a spot far from it and fires at the nearest enemy
  kHunter,  // leaves the base and goes after the nearest enemy
};
inline const char* KindName(Kind k) {
  switch (k) {
    case Kind::kTurret: return "turret";
    case Kind::kAimer: return "aimer";
    case Kind::kHolder: return "holder";
    case Kind::kHunter: return "hunter";
  }
  return "?";
}
// The bots that go after the enemies are held to the round's time bound.
inline bool GoesAfterEnemies(Kind k) { return k == Kind::kAimer || k == Kind::kHunter; }

// The difficulty buttons of the difficulty room, in the order of `difficulty` 1 to 8.
inline const char* const kDifficultyButtons[8] = {"obj_fordummies", "obj_easy",    "obj_medium", "obj_hard",
                                                  "obj_impossible", "obj_donteven", "obj_noeway", "obj_vazMore"};
// The classes a new profile may choose (the others are locked): Dodize, Rodez, Rez, Zivud.
inline const char* const kClassNames[4] = {"Dodize", "Rodez", "Rez", "Zivud"};

struct Config {
  Kind kind = Kind::kAimer;
  int difficulty = 2;  // 1 to 8
  int classChoice = 0;  // 0 to 3: kClassNames
  uint32_t seed = 1;
  int rounds = 3;       // the run is done once this round is over
  bool boss = false;    // then takes the first boss contract, when the run's level allows
};

// Game minutes (3600 frames each) a round may last for a bot that goes after the enemies: round
// 1's quota on difficulties 1 to 3 is two enemies, whose spawn comes after 350 steps and who walk
// in from 1.3 room widths; a bomber among them must be shot before it has brought down the walls.
inline int RoundBoundFrames(int round) { return (3 + std::min(round, 5)) * 3600; }
// An enemy spawned 1.3 room widths (2662 px) from the arena's centre is 1640 px outside the room
// at worst; at the slowest foot enemy's 0.75 px a step on each axis it is in within 2200 steps.
constexpr int kOutsideBoundFrames = 3600;
// A round that no bot ends (the passive kinds) is given up after this many frames.
constexpr int kRoundCapFrames = 8 * 3600;

struct RoundLog {
  int round = 0, frames = 0;
  double kills = 0, quota = 0, spawned = 0, money = 0, level = 0;
  bool ended = false;  // the shop was reached
};

struct Result {
  Config config;
  bool failed = false;
  std::string failure;
  std::string log;
  std::vector<RoundLog> rounds;
  int roundReached = 0;   // the last round played
  bool died = false;      // every player down (the game-over room)
  bool gaveUp = false;    // a passive bot's round reached the cap
  bool notOffered = false;  // the difficulty room shows no button for the difficulty
  bool bossEntered = false, bossBeaten = false;
  std::string bossRoom;
  double bought = 0;      // money spent in the shops
  int framesOutsideMax = 0;  // the longest any awaited enemy stood outside the room
  int64_t frames = 0;
};

class Bot {
 public:
  Bot(GameDriver& game, const Config& config) : g(game) { r.config = config; }

  Result Run() {
    if (!g.Boot()) return Fail("boot: " + g.Error());
    g.Call("random_set_seed", {double(r.config.seed)});
    if (!g.StepUntilRoom("rm_profilemaker", 5)) return Fail("no profile room");
    if (!ThroughTheMenus()) return r;
    for (int round = 1; round <= r.config.rounds; ++round) {
      if (!Shop()) return r;
      if (!PlayRound()) return r;
      if (r.died || r.gaveUp) return r;
    }
    if (r.config.boss) Boss();
    return r;
  }

 private:
  static constexpr int32_t kBackspace = 8, kEnter = 13, kSpace = 32, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

  // ---- frames and input --------------------------------------------------------------------
  bool Frame(const FrameInput& input) {
    if (!g.SetInput(input) || !g.Step(1)) {
      Fail("the game ended: " + g.Error());
      return false;
    }
    g.DrawEvents();
    ++r.frames;
    return true;
  }
  bool Idle(int frames) {
    for (int n = 0; n < frames; ++n)
      if (!Frame(FrameInput{})) return false;
    return true;
  }
  bool ClickAt(double x, double y) {
    FrameInput input;
    input.mouseX = x, input.mouseY = y;
    for (uint32_t buttons : {0u, 0u, 1u, 0u}) {
      input.mouseButtons = buttons;
      if (!Frame(input)) return false;
    }
    return true;
  }
  bool ClickOn(const char* object) {
    const std::vector<int32_t> ids = g.Instances(object);
    if (ids.empty()) return Fail(std::string("no ") + object + " in " + g.RoomName()), false;
    return ClickAt(Var(ids[0], "x"), Var(ids[0], "y"));
  }
  bool Press(int32_t key) {
    FrameInput input;
    input.keysDown = {key};
    return Frame(input) && Frame(FrameInput{});
  }
  bool UntilRoom(const char* room, int frames) {
    for (int n = 0; n < frames && g.RoomName() != room; ++n)
      if (!Frame(FrameInput{})) return false;
    if (g.RoomName() != room) return Fail(std::string("did not reach ") + room + ", in " + g.RoomName()), false;
    return true;
  }
  double Var(int32_t id, const char* name) { return g.InstanceVar(id, name).AsReal(); }
  double Global(const char* name) { return g.Global(name).AsReal(); }

  Result& Fail(const std::string& why) {
    if (!r.failed) {
      r.failed = true;
      r.failure = why;
      Note("FAIL: " + why);
    }
    return r;
  }
  void Note(const std::string& line) { r.log += line + "\n"; }

  // ---- the menus ---------------------------------------------------------------------------
  bool ThroughTheMenus() {
    // The profile card opens the letter grid; "AB", then OK, then the named card.
    if (!ClickCard()) return false;
    for (int n = 0; n < 12; ++n)
      if (!Press(kBackspace)) return false;
    for (int32_t key : {kEnter, kRight, kEnter, kUp, kLeft, kLeft, kEnter})
      if (!Press(key)) return false;
    if (!ClickCard() || !UntilRoom("rm_title", 5) || !Idle(30)) return false;
    if (!ClickOn("obj_survival") || !ClickOn("obj_1player") || !ClickOn("obj_next")) return false;
    if (g.RoomName() != "rm_diff") return Fail("not in the difficulty room: " + g.RoomName()), false;
    // A difficulty whose button the room does not show is not offered to this profile.
    if (g.Instances(kDifficultyButtons[r.config.difficulty - 1]).empty()) {
      r.notOffered = true;
      Note(std::string("difficulty ") + std::to_string(r.config.difficulty) + " is not offered");
      return false;
    }
    if (!ClickOn(kDifficultyButtons[r.config.difficulty - 1]) || !ClickOn("obj_next")) return false;
    if (Global("difficulty") != r.config.difficulty)
      return Fail("difficulty " + std::to_string(r.config.difficulty) + " not taken"), false;
    if (!UntilRoom("rm_title_classshop", 5) || !Idle(10)) return false;
    for (int n = 0; n < r.config.classChoice; ++n)
      if (!Press(kRight)) return false;
    if (!Press(kSpace) || !UntilRoom("rm_shop", 600)) return false;
    if (Global("p1char") != r.config.classChoice + 1)
      return Fail("class " + std::to_string(int(Global("p1char"))) + " taken for " +
                  kClassNames[r.config.classChoice]),
             false;
    return true;
  }
  bool ClickCard() {
    for (int32_t id : g.Instances("obj_username"))
      if (Var(id, "profile") == 1) return ClickAt(Var(id, "x") + 100, Var(id, "y") + 30);
    return Fail("no profile card"), false;
  }

  // ---- the shop ----------------------------------------------------------------------------
  // Presses a card while each press spends money (at most `times`).
  bool BuyWhileItPays(const char* card, int times) {
    for (int n = 0; n < times; ++n) {
      const double before = Global("money");
      if (g.Instances(card).empty()) return true;
      if (!ClickOn(card) || !Idle(2)) return false;
      if (!(Global("money") < before)) break;
      r.bought += before - Global("money");
    }
    return true;
  }
  bool Shop() {
    if (!UntilRoom("rm_shop", 400) || !Idle(20)) return false;
    // The gun's level first (the gun shop, and back with Backspace), then health and grenades.
    if (Global("money") > 0) {
      if (!g.Instances("obj_gunshop").empty()) {
        if (!ClickOn("obj_gunshop") || !UntilRoom("rm_gunshop", 60) || !Idle(10)) return false;
        if (!BuyWhileItPays("obj_buy_gun", 5) || !BuyWhileItPays("obj_buy_cooldown", 5)) return false;
        if (!Press(kBackspace) || !UntilRoom("rm_shop", 60) || !Idle(10)) return false;
      }
      for (const char* card : {"obj_buy_hp", "obj_buy_grenades", "obj_buy_stam", "obj_buy_regen"})
        if (!BuyWhileItPays(card, 5)) return false;
    }
    if (!ClickOn("obj_exitshop")) return false;
    if (g.RoomName().rfind("rm_survival", 0) != 0) return Fail("the exit led to " + g.RoomName()), false;
    return true;
  }

  // ---- the arena ---------------------------------------------------------------------------
  std::vector<int32_t> Enemies() {
    const GameValue kind = g.Call("asset_get_index", {GameValue::Text("obj_enemy")});
    std::vector<int32_t> out;
    const int count = g.Call("instance_number", {kind}).v.AsInt32();
    for (int n = 0; n < count; ++n) out.push_back(int32_t(g.Call("instance_find", {kind, double(n)}).AsReal()));
    return out;
  }
  int32_t Player() {
    const std::vector<int32_t> p = g.Instances("obj_player");
    return p.empty() ? -1 : p[0];
  }
  struct Box {
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    bool Inside(double x, double y, double margin = 0) const {
      return x > x0 - margin && x < x1 + margin && y > y0 - margin && y < y1 + margin;
    }
  };
  // The base's wall ring and its gaps (places on its four sides with no wall).
  void ReadBase() {
    base = Box{};
    std::map<std::pair<int, int>, bool> at;
    for (int32_t w : g.Instances("obj_wallwood")) {
      const double x = Var(w, "x"), y = Var(w, "y");
      base.x0 = std::min(base.x0, x), base.x1 = std::max(base.x1, x);
      base.y0 = std::min(base.y0, y), base.y1 = std::max(base.y1, y);
      at[{int(x), int(y)}] = true;
    }
    gaps.clear();
    for (double x = base.x0 + 32; x < base.x1; x += 32) {
      if (!at.count({int(x), int(base.y0)})) gaps.push_back({x, base.y0, 0, -1});
      if (!at.count({int(x), int(base.y1)})) gaps.push_back({x, base.y1, 0, 1});
    }
    for (double y = base.y0 + 32; y < base.y1; y += 32) {
      if (!at.count({int(base.x0), int(y)})) gaps.push_back({base.x0, y, -1, 0});
      if (!at.count({int(base.x1), int(y)})) gaps.push_back({base.x1, y, 1, 0});
    }
    if (g_RunRoom) roomW = g_RunRoom->width, roomH = g_RunRoom->height;
  }
  struct Gap {
    double x, y, dx, dy;  // the gap's place and the way out
  };

  // The arrows that lead from (px, py) toward (tx, ty), both axes at once.
  static void Toward(FrameInput& in, double px, double py, double tx, double ty, double slack = 6) {
    if (tx > px + slack) in.keysDown.push_back(kRight);
    if (tx < px - slack) in.keysDown.push_back(kLeft);
    if (ty > py + slack) in.keysDown.push_back(kDown);
    if (ty < py - slack) in.keysDown.push_back(kUp);
  }
  // The one arrow that faces (tx, ty) from (px, py).
  static int32_t Facing(double px, double py, double tx, double ty) {
    const double dx = tx - px, dy = ty - py;
    if (std::fabs(dx) > std::fabs(dy)) return dx > 0 ? kRight : kLeft;
    return dy > 0 ? kDown : kUp;
  }
  // The attack as the class wants it: Zivud's bow is drawn, then let go; the others hold Space.
  void Attack(FrameInput& in, int frame) {
    if (r.config.classChoice == 3 && frame % 48 >= 44) return;  // the bow looses
    in.keysDown.push_back(kSpace);
  }
  // A place in the water's clear middle: at most `radius` from the room's centre.
  void Clamp(double& x, double& y, double radius = 950) {
    const double cx = roomW / 2, cy = roomH / 2, dx = x - cx, dy = y - cy, d = std::hypot(dx, dy);
    if (d > radius) x = cx + dx * radius / d, y = cy + dy * radius / d;
  }

  // One frame's input for the bot's kind.
  FrameInput Decide(int32_t p, int frame) {
    FrameInput in;
    const double px = Var(p, "x"), py = Var(p, "y");
    double best = std::numeric_limits<double>::infinity(), ex = 0, ey = 0;
    for (int32_t e : Enemies()) {
      const double x = Var(e, "x"), y = Var(e, "y"), d = std::hypot(x - px, y - py);
      if (d < best) best = d, ex = x, ey = y;
    }
    const bool enemy = std::isfinite(best);
    const bool inBase = base.Inside(px, py);
    auto face = [&](double tx, double ty) {
      if (frame % 4 == 0) in.keysDown.push_back(Facing(px, py, tx, ty));
    };
    switch (r.config.kind) {
      case Kind::kTurret: {
        static const int32_t kRound[4] = {kUp, kRight, kDown, kLeft};
        if (frame % 60 == 0) in.keysDown.push_back(kRound[(frame / 60) % 4]);
        Attack(in, frame);
        break;
      }
      case Kind::kAimer:
        if (enemy && best > 40) face(ex, ey);
        Attack(in, frame);
        break;
      case Kind::kHolder:
      case Kind::kHunter: {
        double tx = spotX, ty = spotY;
        if (r.config.kind == Kind::kHunter && enemy) {
          // 180 px from the nearest enemy: on its outer side when it stands outside the base (a
          // zombie pressed against a wall is shot from outside), else on the line to the player.
          double ux = px - ex, uy = py - ey;
          if (!base.Inside(ex, ey, 16)) ux = ex - (base.x0 + base.x1) / 2, uy = ey - (base.y0 + base.y1) / 2;
          const double u = std::hypot(ux, uy);
          if (u > 1) tx = ex + ux / u * 180, ty = ey + uy / u * 180;
        }
        Clamp(tx, ty);
        if (inBase && !gaps.empty()) {
          // Out through the gap nearest to the target.
          const Gap* pick = &gaps[0];
          for (const Gap& gp : gaps)
            if (std::hypot(gp.x - tx, gp.y - ty) < std::hypot(pick->x - tx, pick->y - ty)) pick = &gp;
          const double gx = pick->x, gy = pick->y;
          const bool lined = pick->dx != 0 ? std::fabs(py - gy) < 4 : std::fabs(px - gx) < 4;
          if (!lined)
            Toward(in, px, py, pick->dx != 0 ? px : gx, pick->dy != 0 ? py : gy, 3);
          else
            Toward(in, px, py, gx + pick->dx * 96, gy + pick->dy * 96, 3);
        } else if (std::hypot(tx - px, ty - py) > 12) {
          Toward(in, px, py, tx, ty);
        } else if (enemy) {
          in.keysDown.push_back(Facing(px, py, ex, ey));
        }
        if (enemy && best < 400 && frame % 4 == 0 && in.keysDown.empty()) in.keysDown.push_back(Facing(px, py, ex, ey));
        Attack(in, frame);
        break;
      }
    }
    return in;
  }

  std::string Where(int32_t e) {
    char text[96];
    std::snprintf(text, sizeof text, "%s at %.0f,%.0f", g.ObjectName(e).c_str(), Var(e, "x"), Var(e, "y"));
    return text;
  }
  std::string RoundLine(const RoundLog& l, const char* what) {
    char text[200];
    std::snprintf(text, sizeof text, "round %d %s after %.1f s: kills %.0f, quota %.0f, spawned %.0f, money %.0f, level %.0f",
                  l.round, what, l.frames / 60.0, l.kills, l.quota, l.spawned, l.money, l.level);
    std::string line = text;
    std::vector<int32_t> enemies = Enemies();
    line += ", " + std::to_string(enemies.size()) + " enemies";
    for (size_t n = 0; n < enemies.size() && n < 6; ++n) line += (n ? "; " : ": ") + Where(enemies[n]);
    if (enemies.size() > 6) line += "; ...";
    return line;
  }

  bool PlayRound() {
    ReadBase();
    const int round = int(Global("rnd"));
    r.roundReached = round;
    // The far spot a holder keeps: a place in the clear middle away from the base, by the seed.
    const double angle = (r.config.seed * 97 % 360) * 3.14159265 / 180;
    spotX = roomW / 2 + std::cos(angle) * 800, spotY = roomH / 2 + std::sin(angle) * 800;
    Clamp(spotX, spotY, 900);
    RoundLog l;
    l.round = round;
    std::map<int32_t, int> outside;  // enemy -> frames it has stood outside the room
    const bool bounded = GoesAfterEnemies(r.config.kind);
    for (int frame = 1;; ++frame) {
      const std::string room = g.RoomName();
      if (room == "rm_shop" || room == "rm_preshop" || room == "rm_lvlup") {
        l.ended = true;
        break;
      }
      if (room == "rm_gameover") {
        r.died = true;
        break;
      }
      const int32_t p = Player();
      FrameInput in;
      if (p >= 0) in = Decide(p, frame);
      l.frames = frame;
      // The kills as they stood before the round's end puts them back to 0.
      if (Global("kills") > 0 || frame == 1) l.kills = std::max(l.kills, Global("kills"));
      l.quota = Global("req"), l.spawned = Global("spawned");
      if (!Frame(in)) return false;
      if (frame % 30 == 0 && g.RoomName().rfind("rm_survival", 0) == 0) {
        std::map<int32_t, int> still;
        for (int32_t e : Enemies()) {
          const double x = Var(e, "x"), y = Var(e, "y");
          if (x >= 0 && y >= 0 && x <= roomW && y <= roomH) continue;
          const int n = (outside.count(e) ? outside[e] : 0) + 30;
          still[e] = n;
          r.framesOutsideMax = std::max(r.framesOutsideMax, n);
          if (n > kOutsideBoundFrames) {
            Note(RoundLine(l, "stalled"));
            Fail("round " + std::to_string(round) + ": " + Where(e) + " has stood outside the room for " +
                 std::to_string(n / 60) + " s");
            return false;
          }
        }
        outside.swap(still);
      }
      if (bounded && frame > RoundBoundFrames(round) && Player() >= 0) {
        Note(RoundLine(l, "outlasted its bound"));
        Fail("round " + std::to_string(round) + " lasted over " + std::to_string(RoundBoundFrames(round) / 3600) +
             " game minutes with the player alive");
        return false;
      }
      if (frame > kRoundCapFrames) {
        r.gaveUp = true;
        break;
      }
    }
    l.money = Global("money"), l.level = Global("playerlvl");
    r.rounds.push_back(l);
    Note(RoundLine(l, l.ended ? "won" : r.died ? "lost" : "given up"));
    if (l.ended && g.RoomName() == "rm_lvlup" && !UntilRoom("rm_shop", 2400)) return false;
    return true;
  }

  // The boss shop's first contract stands once the player is level 5; it leads to its room, which
  // the bot then fights in (as an aimer) until the boss falls or the player does.
  void Boss() {
    if (!UntilRoom("rm_shop", 400) || !Idle(20)) return;
    Note("level " + std::to_string(int(Global("playerlvl"))) + " at the boss shop");
    // The boss shop's card is locked below level 5 (a lock stands in its place).
    if (g.Instances("obj_boss_shop").empty()) {
      Note("the boss shop is locked (level " + std::to_string(int(Global("playerlvl"))) + ")");
      return;
    }
    if (!ClickOn("obj_boss_shop") || !Idle(20)) return;
    if (g.Instances("obj_boss1").empty()) {
      Note("no boss contract on offer (the first needs level 5)");
      return;
    }
    if (!ClickOn("obj_boss1") || !Idle(2)) return;
    r.bossRoom = g.RoomName();
    r.bossEntered = r.bossRoom.rfind("rm_", 0) == 0 && r.bossRoom != "rm_bossshop" && r.bossRoom != "rm_bossshopGood";
    if (!r.bossEntered) return;
    for (int frame = 1; frame < kRoundCapFrames; ++frame) {
      const std::string room = g.RoomName();
      if (room == "rm_gameover") {
        r.died = true;
        break;
      }
      if (room != r.bossRoom) {
        r.bossBeaten = true;
        break;
      }
      FrameInput in;
      const int32_t p = Player();
      if (p >= 0) {
        double best = std::numeric_limits<double>::infinity(), ex = 0, ey = 0;
        const double px = Var(p, "x"), py = Var(p, "y");
        for (int32_t e : Enemies()) {
          const double d = std::hypot(Var(e, "x") - px, Var(e, "y") - py);
          if (d < best) best = d, ex = Var(e, "x"), ey = Var(e, "y");
        }
        if (std::isfinite(best) && frame % 4 == 0) in.keysDown.push_back(Facing(px, py, ex, ey));
        Attack(in, frame);
      }
      if (!Frame(in)) return;
    }
    Note(std::string("boss room ") + r.bossRoom + (r.bossBeaten ? ": beaten" : r.died ? ": lost" : ": given up"));
  }

  GameDriver& g;
  Result r;
  Box base;
  std::vector<Gap> gaps;
  double roomW = 2048, roomH = 2048, spotX = 0, spotY = 0;
};

inline Result Play(const Config& config) {
  GameDriver game;
  return Bot(game, config).Run();
}

}  // namespace bots
