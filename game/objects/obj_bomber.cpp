// The bomber (kind 2): a foot enemy that lobs grenades at the base's walls, or at the players once
// no wall stands. Its Step runs scr_bomberai (or the knockback while stunned) and on its first
// step may replace it by a cannoneer; Destroy pays the rewards and leaves the remains.
#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kCannoneerObject = 168;
}  // namespace

void bdl_Object_obj_bomber_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::enemy_id, 2.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::dfscale, 1.0);
  SetMy(self, V::cooldown, 120.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::f, 0.0);
  SetMy(self, V::prevhp, My(self, V::maxhp));
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::inv, 0.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::windup, 0.0);
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::makebody, true);
  SetMy(self, V::checked, false);
  SetMy(self, V::df_money, 10.0);
}

void bdl_Object_obj_bomber_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else if (My(self, V::delay) <= 0.0) {
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
    SubMy(self, V::inv, 1.0);
    c.Run(bdl_Script_scr_bomberai);
  } else {
    c.Run(bdl_Script_scr_knockback);
  }
  BDL_LINE(3);
  if (bdl::Truth(My(self, V::checked))) return;
  // One bomber in 26 - 2 x difficulty becomes a cannoneer.
  ReplaceOnFirstStep(self, other, (25.0 - 2.0 * GetGlobal(V::difficulty)).AsReal(), kCannoneerObject);
}

void bdl_Object_obj_bomber_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_bomber_Destroy_0");
  RangedUnitDeath(self, other, 120.0, bdl_Script_scr_bomber_bodyparts);
}
