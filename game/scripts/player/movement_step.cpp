// The movement step shared by the movement scripts: the water test, the input sample of the
// member's source, the walk or run speed, the guard hand-off, the dash timers, the class dash
// start, the dash in progress and its impact, then the walk around walls with the facing and the
// stamina account (or, for the speed-based member, acceleration along `direction`).
#include "game/scripts/player/player_control.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

using Source = MovementMember::Source;
using Guard = MovementMember::Guard;

// Input codes: virtual keys, then the gamepad's buttons and axes.
constexpr double kKeyRight = 39, kKeyLeft = 37, kKeyUp = 38, kKeyDown = 40, kKeyGuard = 88, kKeyRun = 16, kKeyDash = 90;
constexpr double kPadRun = gp::kFace2, kPadDash = gp::kFace3, kPadGuard = 32776, kAxisH = gp::kAxisLH,
                 kAxisV = gp::kAxisLV;
using gp::kPadDown, gp::kPadLeft, gp::kPadRight, gp::kPadUp;

struct MoveInput {
  bool right = false, left = false, up = false, down = false, run = false, dash = false;
  bool guardHeld = false, guardPressed = false;
  bool AnyDirection() const { return right || left || up || down; }
};

class InputReader {
 public:
  // Reads through the routine's own self and other.
  InputReader(CInstance*& self, CInstance*& other) : m_ctx{self, other} {}
  bool Held(double key) const { return Check(F::keyboard_check, key); }
  bool Pressed(double key) const { return Check(F::keyboard_check_pressed, key); }
  bool PadHeld(const RValue& pad, double button) const { return PadCheck(F::gamepad_button_check, pad, button); }
  bool PadPressed(const RValue& pad, double button) const {
    return PadCheck(F::gamepad_button_check_pressed, pad, button);
  }
  bdl::Value Axis(const RValue& pad, double axis) const {
    return m_ctx.Call(F::gamepad_axis_value, pad, bdl::Value(axis));
  }

  // The arrows, run and dash keys; the tap flags of the double-tap dash are set alongside.
  void Keyboard(MoveInput& in) const {
    in.right = Held(kKeyRight), in.left = Held(kKeyLeft), in.up = Held(kKeyUp), in.down = Held(kKeyDown);
    in.run = Held(kKeyRun), in.dash = Pressed(kKeyDash);
    SetMy(m_ctx.self, V::righttap, Pressed(kKeyRight));
    SetMy(m_ctx.self, V::lefttap, Pressed(kKeyLeft));
    SetMy(m_ctx.self, V::uptap, Pressed(kKeyUp));
    SetMy(m_ctx.self, V::downtap, Pressed(kKeyDown));
  }
  // The left stick (any value past the pad's dead zone counts), optionally the d-pad too.
  void Pad(MoveInput& in, const RValue& pad, bool dpad) const {
    const bdl::Value h = Axis(pad, kAxisH), v = Axis(pad, kAxisV);
    in.right = h > 0.0 || (dpad && PadHeld(pad, kPadRight));
    in.left = h < 0.0 || (dpad && PadHeld(pad, kPadLeft));
    in.up = bdl::Less(v, 0.0) || (dpad && PadHeld(pad, kPadUp));
    in.down = bdl::Greater(v, 0.0) || (dpad && PadHeld(pad, kPadDown));
    in.run = PadHeld(pad, kPadRun), in.dash = PadPressed(pad, kPadDash);
  }
  void PadGuard(MoveInput& in, const RValue& pad, bool key) const {
    in.guardHeld = PadHeld(pad, kPadGuard) || (key && Held(kKeyGuard));
    in.guardPressed = PadPressed(pad, kPadGuard) || (key && Pressed(kKeyGuard));
  }

 private:
  bool Check(F f, double key) const { return bdl::Truth(m_ctx.Call(f, bdl::Value(key))); }
  bool PadCheck(F f, const RValue& pad, double button) const {
    return bdl::Truth(m_ctx.Call(f, pad, bdl::Value(button)));
  }
  const bdl::Ctx m_ctx;
};

constexpr V kControllers[] = {V::p1controller, V::p2controller, V::p3controller, V::p4controller};
constexpr V kClasses[] = {V::p1char, V::p2char, V::p3char, V::p4char};
constexpr TScriptRoutine kThrowOuts[] = {bdl_Script_scr_hitplayer, bdl_Script_scr_hitplayer2, bdl_Script_scr_hitplayer3,
                                         bdl_Script_scr_hitplayer4};

MoveInput SampleInput(CInstance* self, CInstance* other, const MovementMember& m, const RValue& player) {
  const InputReader read(self, other);
  MoveInput in;
  const bool keyboard = bdl::Truth(GetGlobal(V::p1keyboard));
  switch (m.source) {
    case Source::kPlayerOne:
    case Source::kSpeedBased:
      if (keyboard) {
        read.Keyboard(in);
        in.guardHeld = read.Held(kKeyGuard), in.guardPressed = read.Pressed(kKeyGuard);
      } else {
        const bdl::Value pad = GetGlobal(V::p1controller);
        read.Pad(in, pad, false);
        read.PadGuard(in, pad, true);
      }
      if (m.source == Source::kSpeedBased) in.guardHeld = in.guardPressed = false;
      break;
    case Source::kPadWithDpad: {
      const bdl::Value pad = GetGlobal(kControllers[m.slot - 1]);
      read.Pad(in, pad, true);
      if (m.guard != Guard::kNone) read.PadGuard(in, pad, m.guard == Guard::kPadOrKey);
      break;
    }
    case Source::kSlotIndependent:
      if (keyboard && bdl::Equal(player, 1.0)) {
        read.Keyboard(in);
        in.dash = in.dash || read.PadPressed(bdl::Value(0.0), kPadDash);
      } else {
        read.Pad(in, bdl::Sub(player, 1.0), false);  // the slot's own pad, whatever pNcontroller holds
      }
      break;
  }
  return in;
}

bool Blocked(CInstance* self, CInstance* other, const RValue& x, const RValue& y) {
  const bdl::Ctx c{self, other};
  return bdl::Truth(c.Call(F::place_meeting, x, y, Object(obj::kSolid))) ||
         bdl::Truth(c.Call(F::place_meeting, x, y, Object(obj::kWater)));
}

void SmokePuff(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(effect::kSmoke), Own(self, V::x), Own(self, V::y),
         bdl::Value(effect::kLarge), bdl::Value(effect::kGrey));
}

// Step 6: Quest (player 1), Doz and Dodize start (or restart) a dash for the member's slot.
void StartDash(CInstance* self, CInstance* other, const MovementMember& m, const RValue& classId, bool dash) {
  const bool quest = m.questDashes && bdl::Equal(classId, cls::kQuest);
  if (dash && (quest || bdl::Equal(classId, cls::kDoz))) {
    SetMy(self, V::forp, double(m.slot));
    SmokePuff(self, other);
    SetMy(self, V::dashtime, My(self, V::dfdashtime));
    SetMy(self, V::dashcooldown, 120.0);
    return;
  }
  if (!dash || !bdl::Equal(classId, cls::kDodize) || !(My(self, V::dashcooldown) <= 0.0)) return;
  if (m.dodizeNeeds > 0 && !(My(self, V::stam) >= My(self, V::maxstam) * m.dodizeNeeds)) return;
  SetMy(self, V::forp, double(m.slot));
  SmokePuff(self, other);
  if (m.dodizeCost > 0) SetMy(self, V::stam, My(self, V::stam) - My(self, V::maxstam) * m.dodizeCost);
  SetMy(self, V::cd, 60.0);
  SetMy(self, V::dashtime, My(self, V::dfdashtime));
  SetMy(self, V::dashcooldown, m.dodizeCooldown);
}

// Step 9.3: running with a direction spends stamina and holds the regeneration delay; any other
// step counts the delay down, and regenerates once it has run out.
void StaminaAccount(CInstance* self, const MoveInput& in) {
  if (in.run && in.AnyDirection()) {
    SetMy(self, V::stam, My(self, V::stam) - 1.0);
    SetMy(self, V::cd, 60.0);
  } else {
    SetMy(self, V::cd, My(self, V::cd) - 1.0);
  }
  if (My(self, V::cd) <= 0.0) SetMy(self, V::stam, My(self, V::stam) + My(self, V::maxstam) / 100.0);
}

// Step 9.2: up, down, left, right, each a full `spd` on its own axis unless the target overlaps
// a wall or water.
void Walk(CInstance* self, CInstance* other, const MovementMember& m, const MoveInput& in) {
  struct Way {
    bool held;
    double facing, dx, dy;
  } const ways[] = {{in.up, 90, 0, -1}, {in.down, 270, 0, 1}, {in.left, 180, -1, 0}, {in.right, 0, 1, 0}};
  for (const Way& w : ways) {
    if (!w.held) continue;
    if (!m.faceUnlessCause3 || My(self, V::cause) != 3.0) SetOwn(self, V::direction, w.facing);
    const bdl::Value spd = My(self, V::spd);
    const bdl::Value x = Own(self, V::x) + spd * w.dx;
    const bdl::Value y = Own(self, V::y) + spd * w.dy;
    if (Blocked(self, other, x, y)) continue;
    if (w.dx != 0)
      SetOwn(self, V::x, x);
    else
      SetOwn(self, V::y, y);
  }
}

// The speed-based member after the dash: faces the input in eight directions and accelerates
// the built-in motion along it; the position is left to the motion.
void SpeedBasedMotion(CInstance* self, CInstance* other, const MoveInput& in, const RValue& accel) {
  const bdl::Ctx c{self, other};
  const bdl::Value spd = My(self, V::spd);
  if (My(self, V::dashtime) >= 1.0) {
    c.Run(bdl_Script_scr_dash);
    if (Own(self, V::speed) >= spd) SetOwn(self, V::speed, spd);
  } else if (Own(self, V::speed) >= spd * 4.0) {
    SetOwn(self, V::speed, spd * 4.0);
  }
  if (My(self, V::dashtime) <= 0.0) {
    SetOwn(self, V::image_angle, 0.0);
    struct Facing {
      bool held;
      double direction;
    } const facings[] = {{in.up, 90},
                         {in.down, 270},
                         {in.left, 180},
                         {in.right, 0},
                         {in.up && in.right, 45},
                         {in.down && in.right, 315},
                         {in.left && in.up, 135},
                         {in.left && in.down, 225}};
    for (const Facing& f : facings)
      if (f.held) SetOwn(self, V::direction, f.direction);
    StaminaAccount(self, in);
  }
  if (in.AnyDirection()) SetOwn(self, V::speed, Own(self, V::speed) + accel);
  if (Own(self, V::speed) > 0.0) SetOwn(self, V::speed, Own(self, V::speed) - spd / 10.0);
}

}  // namespace

namespace game {

void MovementStep(CInstance* self, CInstance* other, const MovementMember& m, const RValue& player) {
  const bdl::Ctx c{self, other};
  // The slot-independent and speed-based members act for slot 1 (`forp`, the throw-out).
  const TScriptRoutine throwOut = kThrowOuts[m.slot - 1];
  // 1. Found in water: a quarter of the health and a throw towards the room's centre.
  if (bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(obj::kWater)))) {
    SetMy(self, V::hp, My(self, V::hp) - My(self, V::player_maxhp) / 4.0);
    SetMy(self, V::s, true);
    c.Run(throwOut);
  }
  // 2. Input.
  const MoveInput in = SampleInput(self, other, m, player);
  if (m.source != Source::kPadWithDpad) SetMy(self, V::dash, in.dash);
  // 3. Speed: running doubles it while there is stamina.
  const bool runs = in.run && My(self, V::stam) >= 1.0;
  SetMy(self, V::spd, runs ? My(self, V::dfspd) * 2.0 : My(self, V::dfspd));
  const bdl::Value accel = My(self, V::spd) / 5.0;
  // 4. The guard, which may slow this step's walk.
  if (m.source == Source::kPlayerOne || m.source == Source::kPadWithDpad)
    c.Run(bdl_Script_scr_playerBlocking, Bool(in.guardHeld), Bool(in.guardPressed));
  // 5. Timers, with no floor.
  SetMy(self, V::dashtime, My(self, V::dashtime) - 1.0);
  SetMy(self, V::dashcooldown, My(self, V::dashcooldown) - 1.0);
  // 6. Dash start, by the class of the member's source. (The slot-independent member's per-step
  // trail routine for class 8 is not called: nothing defines it.)
  const bdl::Value classId =
      m.source == Source::kSlotIndependent ? My(self, V::character) : GetGlobal(kClasses[m.slot - 1]);
  StartDash(self, other, m, classId, in.dash);
  if (m.source == Source::kSpeedBased) {
    SpeedBasedMotion(self, other, in, accel);
    if (My(self, V::dashtime) == 0.0 && classId == cls::kDoz) c.Run(bdl_Script_scr_dashimpact);
    return;
  }
  // 7. The dash in progress moves the player, in the step it starts too.
  if (My(self, V::dashtime) >= 1.0) c.Run(bdl_Script_scr_dash);
  // 8. Doz's dash ends in an impact when its counter is exactly 0.
  if (My(self, V::dashtime) == 0.0 && classId == cls::kDoz) c.Run(bdl_Script_scr_dashimpact);
  // 9. The walk, when no dash runs.
  if (!(My(self, V::dashtime) <= 0.0)) return;
  SetOwn(self, V::image_angle, 0.0);
  Walk(self, other, m, in);
  StaminaAccount(self, in);
}

}  // namespace game
