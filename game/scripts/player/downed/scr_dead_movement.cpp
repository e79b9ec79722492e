// The downed body steered by its owner (scr_dead_movement for slot 1, scr_dead_movement2-4 for the
// pads of slots 2-4, scr_rodez_dead_movement a copy of slot 1's that nothing calls): `spd` 2, or 4
// while run is held, applied up, down, left, right in that order, each recording `direction`. No
// walls, no room edges, no stamina.
#include "game/scripts/player/downed/downed.h"

using namespace game;
using namespace game::downed;

namespace {

struct Flags {
  bool right, left, up, down, run;
};

// Slot 1: the arrows and Shift; with p1keyboard other than 1 also the stick and the run button of
// p1controller, asked only while the key is up.
Flags SlotOneFlags(const DownedInput& in) {
  if (GetGlobal(V::p1keyboard) == 1.0) return {in.Key(39), in.Key(37), in.Key(38), in.Key(40), in.Key(16)};
  const bdl::Value padId = GetGlobal(V::p1controller);
  Flags f{};
  f.right = in.Key(39) || in.Axis(padId, pad::kAxisX) > 0.0;
  f.left = in.Key(37) || in.Axis(padId, pad::kAxisX) < 0.0;
  f.up = in.Key(38) || in.Axis(padId, pad::kAxisY) < 0.0;
  f.down = in.Key(40) || in.Axis(padId, pad::kAxisY) > 0.0;
  f.run = in.Key(16) || in.Held(padId, pad::kRun);
  return f;
}

// Slots 2-4: the stick or the pad's direction buttons, and the run button; never the keyboard.
Flags PadFlags(const DownedInput& in, V controller) {
  const bdl::Value padId = GetGlobal(controller);
  Flags f{};
  f.right = in.Axis(padId, pad::kAxisX) > 0.0 || in.Held(padId, pad::kRight);
  f.left = in.Axis(padId, pad::kAxisX) < 0.0 || in.Held(padId, pad::kLeft);
  f.up = in.Axis(padId, pad::kAxisY) < 0.0 || in.Held(padId, pad::kUp);
  f.down = in.Axis(padId, pad::kAxisY) > 0.0 || in.Held(padId, pad::kDown);
  f.run = in.Held(padId, pad::kRun);
  return f;
}

void Move(CInstance* self, const Flags& f) {
  SetMy(self, V::spd, f.run ? 4.0 : 2.0);
  StepFree(self, f.up, f.down, f.left, f.right);
}

}  // namespace

RValue& bdl_Script_scr_dead_movement(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_movement", 1);
  const bdl::Ctx c{self, other};
  Move(self, SlotOneFlags(DownedInput{c}));
  return result;
}

RValue& bdl_Script_scr_rodez_dead_movement(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_rodez_dead_movement", 1);
  const bdl::Ctx c{self, other};
  Move(self, SlotOneFlags(DownedInput{c}));
  return result;
}

RValue& bdl_Script_scr_dead_movement2(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_movement2", 1);
  const bdl::Ctx c{self, other};
  Move(self, PadFlags(DownedInput{c}, V::p2controller));
  return result;
}

RValue& bdl_Script_scr_dead_movement3(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_movement3", 1);
  const bdl::Ctx c{self, other};
  Move(self, PadFlags(DownedInput{c}, V::p3controller));
  return result;
}

RValue& bdl_Script_scr_dead_movement4(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_movement4", 1);
  const bdl::Ctx c{self, other};
  Move(self, PadFlags(DownedInput{c}, V::p4controller));
  return result;
}

GAME_BINDER(scr_dead_movement)
GAME_BINDER(scr_rodez_dead_movement)
GAME_BINDER(scr_dead_movement2)
GAME_BINDER(scr_dead_movement3)
GAME_BINDER(scr_dead_movement4)
