// The enemy parent's hits by area attacks: a player's blast, the EMP and shock waves, the smoke
// ring and the impact of a thrown bomb. Each run is one step of contact and applies its whole
// recipe again; the blast's and the bomb's stuns shrink with the difficulty and turn negative at
// the top levels, where they neither stun nor push.
#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {
constexpr int32_t kBlastPlayerExplosion = 25, kBlastEmpWave = 32, kBlastShockWave = 33, kBlastDemoBomb = 80;

// The stun of a hit that loses `perLevel` steps for every difficulty level above 1.
bdl::Value BlastStun(double atLevelOne, double perLevel) {
  return atLevelOne - (GetGlobal(V::difficulty) - 1.0) * perLevel;
}
}  // namespace

void bdl_Object_obj_enemy_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_player_explosion");
  HurtSound(self, other);
  SetMy(self, V::i, Nearest(self, other, kBlastPlayerExplosion));
  const bdl::Value blast = My(self, V::i);
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, blast, V::damage));
  BDL_LINE(2);
  // Away from the blast's origin, 1 px a step for every 20 px between them.
  SetMy(self, V::ynb, (Own(self, V::y) - Get(self, other, blast, V::y)) / 20.0);
  SetMy(self, V::xnb, (Own(self, V::x) - Get(self, other, blast, V::x)) / 20.0);
  SetMy(self, V::killedby, 2.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::delay, BlastStun(60, 14));
  BDL_LINE(3);
  DieIfSpent(self, other);
}

// The EMP wave: a long stun that also holds back the bite; the wave stays the enemy's target until
// its AI runs again.
void bdl_Object_obj_enemy_Collision_obj_empwave(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_empwave");
  if (Exists(self, other, kBlastEmpWave)) SetMy(self, V::target, Nearest(self, other, kBlastEmpWave));
  HurtSound(self, other);
  SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, My(self, V::target), V::damage));
  SetMy(self, V::cooldown, 300.0);
  SetMy(self, V::delay, 300.0);
  SetMy(self, V::killedby, 2.0);
}

// The defenses' shock wave, its damage scaled by the defenses' damage factor.
void bdl_Object_obj_enemy_Collision_obj_waveofshock(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_waveofshock");
  if (!Exists(self, other, kBlastShockWave)) return;
  SetMy(self, V::target, Nearest(self, other, kBlastShockWave));
  const bdl::Value wave = GetOn(self, other, My(self, V::target), V::damage);
  SetMy(self, V::hp, My(self, V::hp) - wave * GetGlobal(V::defenseDamageeMultiplier));
  SetMy(self, V::cooldown, 60.0);
  HurtSound(self, other);
  SetMy(self, V::delay, 60.0);
  SetMy(self, V::killedby, 2.0);
}

// The smoke ring: its damage per step by attack level is kept in the enemy's own gdamage (a level
// outside 1 to 10 leaves the last one); it leaves dust.
void bdl_Object_obj_enemy_Collision_obj_smokering(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_smokering");
  static const double kBlastSmokeDamage[10] = {0.5, 1, 1.5, 2.5, 3, 5, 6, 7.5, 10, 20};
  const bdl::Value gunlvl = GetGlobal(V::gunlvl);
  for (int level = 1; level <= 10; ++level)
    if (gunlvl == double(level)) {
      SetMy(self, V::gdamage, kBlastSmokeDamage[level - 1]);
      break;
    }
  BDL_LINE(2);
  SetMy(self, V::hp, My(self, V::hp) - My(self, V::gdamage));
  SetMy(self, V::killedby, 4.0);
  DieIfSpent(self, other);
  // These two run on an enemy just destroyed as well.
  HurtSound(self, other);
  SetMy(self, V::delay, 5.0);
}

// Rez's thrown bomb on impact: no sound, no push, and the cause of death left as it was.
void bdl_Object_obj_enemy_Collision_obj_demobomb(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_enemy_Collision_obj_demobomb");
  if (Exists(self, other, kBlastDemoBomb)) {
    SetMy(self, V::p, Nearest(self, other, kBlastDemoBomb));
    SetMy(self, V::hp, My(self, V::hp) - GetOn(self, other, My(self, V::p), V::impactdamage));
  }
  BDL_LINE(2);
  SetMy(self, V::delay, BlastStun(40, 9));
  DieIfSpent(self, other);
}
