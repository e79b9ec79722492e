// The class-select screen's scripts and what they share: the objects of the
// screen by index, each player's globals, the lock test of a class and the two
// per-player families (the class choice and the free cursor), whose members
// differ only in their player.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

GAME_DIRECT_SCRIPT(scr_p1select, 1);
GAME_DIRECT_SCRIPT(scr_p2select, 1);
GAME_DIRECT_SCRIPT(scr_p3select, 1);
GAME_DIRECT_SCRIPT(scr_p4select, 1);
GAME_DIRECT_SCRIPT(scr_character_select_sound, 1);
GAME_DIRECT_SCRIPT(scr_cursor_control_1, 1);
GAME_DIRECT_SCRIPT(scr_cursor_control_2, 1);
GAME_DIRECT_SCRIPT(scr_cursor_control_3, 1);
GAME_DIRECT_SCRIPT(scr_cursor_control_4, 1);
GAME_DIRECT_SCRIPT(scr_characterCursorMove, 2);
GAME_DIRECT_SCRIPT(scr_charId, 1);
GAME_DIRECT_SCRIPT(scr_draw_charFrame, 1);

namespace game::classsel {

constexpr int32_t kChooseNinja = 12, kSolid = 26, kChooseRandom = 251, kChooseParent = 250, kCursor1 = 260,
                  kChooseSharp = 333, kChooseRad = 334, kChooseDemo = 335, kChooseMarks = 336,
                  kChooseSwordfighter = 337, kChooseMedic = 338, kChooseSniper = 339, kChooseMagic = 340,
                  kChooseSparrow = 341, kChoosePolter = 342, kDisp1 = 345, kDispTemp = 346, kDisp2 = 347, kDisp3 = 348,
                  kDisp4 = 349, kP1Select = 350, kReady = 354;
constexpr int32_t kLockedSound = 13, kTickSound = 56;
constexpr int32_t kShopRoom = 31, kClassSelectRoom = 8, kShopClassSelectRoom = 9;
constexpr double kWhite = 16777215, kBlack = 0;

// One player's globals and objects (player 1 to 4 at [0] to [3]).
struct Player {
  V chr, confirmed, controller, x, y;
  int32_t disp;
};
inline const Player& PlayerAt(int n) {
  static const Player kPlayers[4] = {
      {V::p1char, V::p1confirmed, V::p1controller, V::p1x, V::p1y, kDisp1},
      {V::p2char, V::p2confirmed, V::p2controller, V::p2x, V::p2y, kDisp2},
      {V::p3char, V::p3confirmed, V::p3controller, V::p3x, V::p3y, kDisp3},
      {V::p4char, V::p4confirmed, V::p4controller, V::p4x, V::p4y, kDisp4},
  };
  return kPlayers[n - 1];
}

// A class that has an unlock flag cannot be confirmed while the flag is false;
// classes 1 to 4 are always open.
inline bool ClassLocked(const RValue& cls) {
  struct Lock {
    double cls;
    V flag;
  };
  static const Lock kLocks[] = {{8, V::munlocked},  {6, V::snunlocked}, {7, V::sunlocked}, {5, V::dunlocked},
                                {9, V::spunlocked}, {11, V::punlocked}, {10, V::nunlocked}};
  for (const Lock& lock : kLocks)
    if (bdl::Equal(cls, lock.cls) && GetGlobal(lock.flag) == Bool(false)) return true;
  return false;
}

// x, y of the first instance of the object; false (nothing read) when the
// object has none.
inline bool PositionOf(CInstance* self, CInstance* other, int32_t object, bdl::Value* x, bdl::Value* y) {
  const bdl::Ctx c{self, other};
  const bdl::Value target = Object(object);
  if (!bdl::Truth(c.Call(F::instance_exists, target))) return false;
  *x = Get(self, other, target, V::x);
  *y = Get(self, other, target, V::y);
  return true;
}

// Player n's class choice for one step, with the class-select controller as
// self.
inline void SelectClass(CInstance* self, CInstance* other, int n) {
  const bdl::Ctx c{self, other};
  const Player& p = PlayerAt(n);
  const bool keyboard = n == 1 && GetGlobal(V::p1keyboard) == Bool(true);
  const bdl::Value pad = GetGlobal(p.controller);
  auto key = [&](double code) { return bdl::Truth(c.Call(F::keyboard_check_pressed, bdl::Value(code))); };
  auto button = [&](double code) { return bdl::Truth(c.Call(F::gamepad_button_check_pressed, pad, bdl::Value(code))); };
  const bool right = keyboard ? key(39) : button(32784) || button(32774);
  const bool left = keyboard ? key(37) : button(32783) || button(32773);
  const bool up = keyboard ? key(38) : button(32781);
  const bool down = keyboard ? key(40) : button(32782);
  const bool confirm = keyboard ? key(32) : button(32769);
  if (confirm) {
    if (ClassLocked(GetGlobal(p.chr))) {
      c.Run(bdl_Script_scr_hurtsound, Sound(kLockedSound));
    } else if (bdl::Truth(GetGlobal(p.confirmed))) {
      SetGlobal(p.confirmed, false);
      const bdl::Value disp = Object(p.disp), ready = Object(kReady);
      const int32_t cards = c.Call(F::instance_number, disp).AsInt32();
      for (int32_t i = 0; i < cards; ++i) {
        const bdl::Value card = c.Call(F::instance_find, disp, bdl::Value(double(i)));
        const bdl::Value marker =
            c.Call(F::instance_nearest, Get(self, other, card, V::x), Get(self, other, card, V::y), ready);
        if (bdl::Truth(c.Call(F::instance_exists, marker))) c.Call(F::instance_destroy, marker);
      }
    } else {
      SetGlobal(p.confirmed, true);
      SetMy(self, V::forp, double(n));
      c.Run(bdl_Script_scr_character_select_sound);
      bdl::Value marker = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kReady));
      SetMy(self, V::d, marker);
      // Without the player's card the marker stays where it was made.
      bdl::Value x, y;
      if (PositionOf(self, other, p.disp, &x, &y)) {
        Set(self, other, marker, V::x, x);
        Set(self, other, marker, V::y, y + 14.0);
      }
    }
  }
  if (bdl::Truth(GetGlobal(p.confirmed))) return;
  bdl::Value cls = GetGlobal(p.chr);
  if (up) bdl::AddTo(cls, 5.0);
  if (down) bdl::AddTo(cls, -5.0);
  if (right) bdl::AddTo(cls, 1.0);
  if (left) bdl::AddTo(cls, -1.0);
  SetGlobal(p.chr, cls);
}

// Player n's free cursor for one step, with the cursor as self: each held
// direction moves the player's position globals 7 pixels unless a wall stands
// there; the wall tests use the cursor's position as the step began.
inline void ControlCursor(CInstance* self, CInstance* other, int n) {
  const bdl::Ctx c{self, other};
  const Player& p = PlayerAt(n);
  const bdl::Value pad = GetGlobal(p.controller);
  if (n > 1) c.Call(F::gamepad_set_axis_deadzone, pad, bdl::Value(0.7));
  const bool keys = n == 1, stick = n > 1 || GetGlobal(V::p1keyboard) != Bool(true);
  auto held = [&](double code) { return keys && bdl::Truth(c.Call(F::keyboard_check, bdl::Value(code))); };
  auto axis = [&](double code) { return c.Call(F::gamepad_axis_value, pad, bdl::Value(code)); };
  // The stick is read only when the key of that direction is not held.
  const bool right = held(39) || (stick && bdl::Greater(axis(32785), 0.0));
  const bool left = held(37) || (stick && bdl::Less(axis(32785), 0.0));
  const bool up = held(38) || (stick && bdl::Less(axis(32786), 0.0));
  const bool down = held(40) || (stick && bdl::Greater(axis(32786), 0.0));
  SetMy(self, V::spd, 7.0);
  const double spd = 7;
  const double x = Own(self, V::x).AsReal(), y = Own(self, V::y).AsReal();
  const bdl::Value solid = Object(kSolid);
  auto free = [&](double px, double py) {
    return !bdl::Truth(c.Call(F::place_meeting, bdl::Value(px), bdl::Value(py), solid));
  };
  auto move = [&](V global, double by) {
    bdl::Value v = GetGlobal(global);
    bdl::AddTo(v, by);
    SetGlobal(global, v);
  };
  if (up) {
    if (free(x, y - spd)) move(p.y, -spd);
    SetOwn(self, V::direction, 90.0);
  }
  if (down) {
    if (free(x, y + spd)) move(p.y, spd);
    SetOwn(self, V::direction, 270.0);
  }
  if (left && free(x - spd, y)) {
    SetOwn(self, V::direction, 180.0);
    move(p.x, -spd);
  }
  if (right && free(x + spd, y)) {
    SetOwn(self, V::direction, 0.0);
    move(p.x, spd);
  }
}

}  // namespace game::classsel
