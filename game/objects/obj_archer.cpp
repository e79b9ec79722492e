// The archer (kind 3): a foot enemy that walks to within 175 px of the nearest player, aims and
// shoots arrows. Its Step counts its pause counters down, runs the knockback while stunned, faces
// its target and runs scr_archerai unless it is holding its bow after a shot; on its first step it
// may be replaced by a laser gunner. Destroy pays the rewards and leaves the remains the cause of
// death calls for; a turned-back road car hurts it; Draw adds the white aiming ghost.
#include <cmath>

#include "game/scripts/enemy/thrower.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kArcherShotSprite = 3, kLaserGunnerObject = 169;
}  // namespace

void bdl_Object_obj_archer_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::delay, 0.0);
  SetMy(self, V::enemy_id, 3.0);
  SetMy(self, V::poison, 0.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  SetMy(self, V::f, 0.0);
  SetMy(self, V::stall, 0.0);
  SetMy(self, V::cooldown, 120.0);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::inv, 0.0);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::makebody, true);
  SetMy(self, V::checked, false);
  SetMy(self, V::killedby, 1.0);
  SetMy(self, V::windup, -1.0);
  SetMy(self, V::df_money, 10.0);
}

void bdl_Object_obj_archer_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::delay, 1.0);
  BDL_LINE(2);
  const bdl::Value delay = My(self, V::delay);
  if (bdl::Truth(GetGlobal(V::debug))) {
    SetOwn(self, V::speed, 0.0);
  } else if (delay > 0.0 || std::isnan(delay.AsReal())) {
    c.Run(bdl_Script_scr_knockback);
  } else {
    BDL_LINE(3);
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
    if (Exists(self, other, obj::kParent)) {
      SetMy(self, V::target, Nearest(self, other, obj::kParent));
      const bdl::Value target = My(self, V::target);
      SubMy(self, V::inv, 1.0);
      SubMy(self, V::stall, 1.0);
      if (bdl::Truth(c.Call(F::instance_exists, target)))
        SetOwn(self, V::image_xscale, Get(self, other, target, V::x) > Own(self, V::x) ? -1.0 : 1.0);
      if (My(self, V::stall) > 0.0)
        SetOwn(self, V::sprite_index, Sprite(kArcherShotSprite));
      else
        c.Run(bdl_Script_scr_archerai);
    }
  }
  BDL_LINE(4);
  if (bdl::Truth(My(self, V::checked))) return;
  // One archer in n + 1 becomes a laser gunner, n = 25 - 2 x difficulty - round / 2, at least 1.
  double n = std::floor((25.0 - 2.0 * GetGlobal(V::difficulty) - GetGlobal(V::rnd) / 2.0).AsReal());
  ReplaceOnFirstStep(self, other, n <= 1 ? 1 : n, kLaserGunnerObject);
}

void bdl_Object_obj_archer_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_Destroy_0");
  RangedUnitDeath(self, other, 80.0, bdl_Script_scr_archer_bodyparts);
}

void bdl_Object_obj_archer_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_Collision_obj_spawned_car");
  if (Exists(self, other, obj::kSpawnedCar)) SetMy(self, V::target, Nearest(self, other, obj::kSpawnedCar));
  BDL_LINE(2);
  const bdl::Value car = My(self, V::target);
  if (!bdl::Truth(GetOn(self, other, car, V::f))) return;
  HurtSound(self, other);
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, car, V::damage));
  DieIfSpent(self, other);
}

void bdl_Object_obj_archer_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_archer_Draw_0");
  bdl_Object_obj_enemy_Draw_0(self, other);
  BDL_LINE(2);
  DrawWindupGlow(self, other, true);
}
