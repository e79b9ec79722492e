// Rez's bomb. It flies at its launch speed for nine steps, then slows by 0.1 a
// step to a rest, spinning with its speed; it blinks through its last 30 steps
// and bursts when its life is out. Each contact with an enemy, a tree or a
// wooden wall costs a pierce and sets off a small blast while pierces remain;
// the last one, or any touch of an enemy base, bursts it. The burst is a blast
// sized by Rez's perk level with the bomb's damage, and a ring of shrapnel.
#include "game/scripts/blast/blast.h"

using namespace game;
using namespace game::blast;

namespace {
// The full blast's damage by attack level 1 to 10. A level outside that table
// keeps level 1's.
constexpr double kBombDamage[10] = {15, 20, 30, 45, 60, 80, 100, 125, 175, 300};

// One contact: a pierce spent; the last one bursts the bomb, any other leaves a
// small blast.
void BombContact(CInstance* self, CInstance* other, const RValue& smallScale) {
  const bdl::Ctx c{self, other};
  AddMy(self, V::pierce, -1.0);
  if (My(self, V::pierce) <= 0.0) {
    c.Call(F::instance_destroy);
    return;
  }
  SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kPlayerExplosion));
  const bdl::Value i = My(self, V::i);
  Set(self, other, i, V::image_xscale, smallScale);
  Set(self, other, i, V::image_yscale, smallScale);
  BlHurtSound(self, other, blast_asset::kExplosionSound);
}
void BombContactByLevel(CInstance* self, CInstance* other) {
  BombContact(self, other, GetGlobal(V::gunlvl) * 0.1 + 0.5);
}
}  // namespace

void bdl_Object_obj_demobomb_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_demobomb_Create_0");
  SetMy(self, V::pierce, 1.0 * GetGlobal(V::penlvl));
  SetMy(self, V::impactdamage, 5.0 + (GetGlobal(V::gunlvl) - 1.0) * 2.5);
  SetMy(self, V::playerid, 0.0);
  BDL_LINE(4);
  SetMy(self, V::damage, kBombDamage[0]);
  const bdl::Value level = GetGlobal(V::gunlvl);
  for (int n = 1; n <= 10; ++n)
    if (level == double(n)) SetMy(self, V::damage, kBombDamage[n - 1]);
  BDL_LINE(5);
  SetOwn(self, V::image_xscale, 0.5);
  SetOwn(self, V::image_yscale, 0.5);
  SetMy(self, V::maxlife, 90.0);
  SetMy(self, V::life, My(self, V::maxlife));
}

void bdl_Object_obj_demobomb_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_demobomb_Step_0");
  const bdl::Ctx c{self, other};
  SetOwn(self, V::image_speed, 0.0);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + Own(self, V::speed) * 2.0);
  AddMy(self, V::life, -1.0);
  BDL_LINE(4);
  if (My(self, V::life) <= My(self, V::maxlife) - 10.0) {
    SetOwn(self, V::speed, Own(self, V::speed) + (-0.1));
    if (Own(self, V::speed) <= 0.0) SetOwn(self, V::speed, 0.0);
  }
  BDL_LINE(5);
  if (My(self, V::life) <= 30.0) SetOwn(self, V::image_alpha, Own(self, V::image_alpha) == 1.0 ? 0.0 : 1.0);
  BDL_LINE(6);
  if (My(self, V::life) <= 0.0) c.Call(F::instance_destroy);
}

void bdl_Object_obj_demobomb_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_demobomb_Collision_obj_enemy");
  BombContactByLevel(self, other);
}

void bdl_Object_obj_demobomb_Collision_obj_tree(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_demobomb_Collision_obj_tree");
  BombContactByLevel(self, other);
}

void bdl_Object_obj_demobomb_Collision_obj_woodenwall(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_demobomb_Collision_obj_woodenwall");
  BombContact(self, other, bdl::Value(0.6));
}

void bdl_Object_obj_demobomb_Collision_obj_enemy_base(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_demobomb_Collision_obj_enemy_base");
  const bdl::Ctx c{self, other};
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_demobomb_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_demobomb_Destroy_0");
  SetMy(self, V::i, BlCreateHere(self, other, blast_asset::kPlayerExplosion));
  const bdl::Value i = My(self, V::i);
  const bdl::Value scale = GetGlobal(V::bperklvl) * 0.4 + 1.0;
  Set(self, other, i, V::image_xscale, scale);
  Set(self, other, i, V::image_yscale, scale);
  SetOn(self, other, i, V::damage, My(self, V::damage));
  BDL_LINE(4);
  BlHurtSound(self, other, blast_asset::kExplosionSound);
  BDL_LINE(5);
  BlShrapnelRing(self, other);
  BDL_LINE(9);
  BlShake(self, other, 0.1);
}
