// The downed body's shot and revive (scr_dead_revive for slot 1, scr_dead_revive2-4 on a press of
// the slot's pad, the scr_rodez_dead_revive copies on a held button): a charged shot fires first;
// a revive, with one of the shared revives left and no solid under the body, raises the slot's
// revive flag, spends the revive, makes the slot's player object at the body and ends the body.
#include "game/scripts/player/downed/downed.h"

using namespace game;
using namespace game::downed;

namespace {

struct ReviveSlot {
  int slot;
  V controller, reviveFlag;
  int32_t playerObject;
};

const ReviveSlot kReviveSlots[4] = {{1, V::p1controller, V::p1revive, obj::kPlayer},
                                    {2, V::p2controller, V::p2revive, obj::kPlayer2},
                                    {3, V::p3controller, V::p3revive, obj::kPlayer3},
                                    {4, V::p4controller, V::p4revive, obj::kPlayer4}};

void ShootThenRevive(CInstance* self, CInstance* other, const ReviveSlot& s, bool revive, bool shoot) {
  const bdl::Ctx c{self, other};
  if (shoot && My(self, V::sc) >= My(self, V::maxsc)) {
    SetMy(self, V::sc, 0.0);
    c.Run(bdl_Script_scr_deadshot);
  }
  if (revive && GetGlobal(V::revives) >= 1.0 &&
      !bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), Object(obj::kSolid)))) {
    SetGlobal(s.reviveFlag, true);
    SetGlobal(V::revives, GetGlobal(V::revives) - 1.0);
    c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(s.playerObject));
    c.Call(F::instance_destroy);
  }
}

// Slot 1: Enter and Space; on a pad (p1keyboard not 1) also its revive and shot buttons, asked
// only while the key is up.
void SlotOneRevive(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  const DownedInput in{c};
  bool revive, shoot;
  if (GetGlobal(V::p1keyboard) == 1.0) {
    revive = in.Key(13);
    shoot = in.Key(32);
  } else {
    const bdl::Value padId = GetGlobal(V::p1controller);
    revive = in.Key(13) || in.Held(padId, pad::kRevive);
    shoot = in.Key(32) || in.Held(padId, pad::kShoot);
  }
  ShootThenRevive(self, other, kReviveSlots[0], revive, shoot);
}

// Slots 2-4: the slot's pad only, pressed this step, or held for the Rodez copies.
void PadRevive(CInstance* self, CInstance* other, int slot, bool held) {
  const bdl::Ctx c{self, other};
  const DownedInput in{c};
  const ReviveSlot& s = kReviveSlots[slot - 1];
  const bdl::Value padId = GetGlobal(s.controller);
  const bool revive = held ? in.Held(padId, pad::kRevive) : in.Pressed(padId, pad::kRevive);
  const bool shoot = held ? in.Held(padId, pad::kShoot) : in.Pressed(padId, pad::kShoot);
  ShootThenRevive(self, other, s, revive, shoot);
}

}  // namespace

RValue& bdl_Script_scr_dead_revive(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_revive", 1);
  SlotOneRevive(self, other);
  return result;
}

RValue& bdl_Script_scr_rodez_dead_revive(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_rodez_dead_revive", 1);
  SlotOneRevive(self, other);
  return result;
}

RValue& bdl_Script_scr_dead_revive2(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_revive2", 1);
  PadRevive(self, other, 2, false);
  return result;
}

RValue& bdl_Script_scr_dead_revive3(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_revive3", 1);
  PadRevive(self, other, 3, false);
  return result;
}

RValue& bdl_Script_scr_dead_revive4(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_dead_revive4", 1);
  PadRevive(self, other, 4, false);
  return result;
}

RValue& bdl_Script_scr_rodez_dead_revive2(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_rodez_dead_revive2", 1);
  PadRevive(self, other, 2, true);
  return result;
}

RValue& bdl_Script_scr_rodez_dead_revive3(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_rodez_dead_revive3", 1);
  PadRevive(self, other, 3, true);
  return result;
}

RValue& bdl_Script_scr_rodez_dead_revive4(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_rodez_dead_revive4", 1);
  PadRevive(self, other, 4, true);
  return result;
}

// The body's weak EMP wave, along its last direction of travel.
RValue& bdl_Script_scr_deadshot(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_deadshot", 1);
  const bdl::Ctx c{self, other};
  SetMy(self, V::bullet, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kEmpWave)));
  const bdl::Value wave = My(self, V::bullet);
  BDL_LINE(2);
  Set(self, other, wave, V::direction, Own(self, V::direction));
  Set(self, other, wave, V::image_angle, Own(self, V::direction));
  BDL_LINE(3);
  bdl::Value pierce;
  pierce.ConstructFromInt64(99999999999999999LL);
  SetOn(self, other, wave, V::pierce, pierce);
  BDL_LINE(4);
  SetOn(self, other, wave, V::damage, 1.0);
  BDL_LINE(5);
  Set(self, other, wave, V::image_xscale, 1.0);
  Set(self, other, wave, V::image_yscale, 1.0);
  BDL_LINE(6);
  SetOn(self, other, wave, V::life, 6.0);
  return result;
}

GAME_BINDER(scr_dead_revive)
GAME_BINDER(scr_rodez_dead_revive)
GAME_BINDER(scr_dead_revive2)
GAME_BINDER(scr_dead_revive3)
GAME_BINDER(scr_dead_revive4)
GAME_BINDER(scr_rodez_dead_revive2)
GAME_BINDER(scr_rodez_dead_revive3)
GAME_BINDER(scr_rodez_dead_revive4)
GAME_BINDER(scr_deadshot)
