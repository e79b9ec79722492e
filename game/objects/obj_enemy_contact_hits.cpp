// The enemy parent's contacts with fire, poison and healing: the health pack hurts and poisons, the
// healing ring takes its heal off, and the fire patches and the wall fire hurt and may set the
// enemy alight. The poison and the burning then run on in the enemy's own events.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kContactFirePatch = 46, kContactHealRing = 20;
constexpr double kContactRed = 255, kContactGreen = 32768;

// The engine's explosion effect at the enemy, at the smallest size, in the colour.
void ContactPuff(CInstance* self, CInstance* other, double colour) {
  const bdl::Ctx c{self, other};
  c.Call(F::effect_create_above, bdl::Value(0.0), Own(self, V::x), Own(self, V::y), bdl::Value(0.25),
         bdl::Value(colour));
}
}  // namespace

// Rur's health pack: a red and a green puff, damage by attack level and 600 steps of poison, which
// replaces any poison still running.
void bdl_Object_obj_enemy_Collision_obj_healthpack(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_healthpack");
  ContactPuff(self, other, kContactRed);
  SetMy(self, V::hp, My(self, V::hp) - 5.0 * GetGlobal(V::gunlvl));
  HurtSound(self, other);
  ContactPuff(self, other, kContactGreen);
  BDL_LINE(2);
  SetMy(self, V::poison, 600.0);
  SetMy(self, V::delay, 10.0);
  SetMy(self, V::killedby, 1.0);
  DieIfSpent(self, other);
}

// A burning patch: its damage, dust on death, a short stun and a chance to catch fire; silent.
void bdl_Object_obj_enemy_Collision_obj_molitov_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_molitov_fire");
  const bdl::Ctx c{self, other};
  SetMy(self, V::f, Nearest(self, other, kContactFirePatch));
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, My(self, V::f), V::damage));
  SetMy(self, V::killedby, 4.0);
  SetMy(self, V::delay, 2.0);
  c.Run(bdl_Script_scr_hitByFireObject);
}

// The wall fire: a chance to catch fire, then one hit point a step.
void bdl_Object_obj_enemy_Collision_obj_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_fire");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_hitByFireObject);
  HurtSound(self, other);
  SetMy(self, V::killedby, 4.0);
  SetMy(self, V::hp, My(self, V::hp) - 1.0);
  SetMy(self, V::delay, 15.0);
  DieIfSpent(self, other);
}

// Rur's healing ring heals players only: an enemy loses the heal and stays stunned while inside.
void bdl_Object_obj_enemy_Collision_obj_healring(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_healring");
  if (!Exists(self, other, kContactHealRing)) return;
  SetMy(self, V::s, Nearest(self, other, kContactHealRing));
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, My(self, V::s), V::heal));
  SetMy(self, V::delay, 40.0);
  HurtSound(self, other);
}
