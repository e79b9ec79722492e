// The Zomboss (kind 11): a zombie four times the size with boss health, chasing and biting through
// the model zombie's scripts. Its bite frame makes a hitbox worth 300 x the difficulty, it recovers
// four times as fast as a zombie, takes a quarter of a player explosion's damage, is converted into
// an allied giant by a possession shot, shows the boss bar in its own room and, destroyed, pays the
// boss rewards and leaves four Giants. The parent obj_enemy gives it every other event.
#include "game/scripts/boss/boss.h"

using namespace game;
using namespace game::boss;

namespace {
// The bite is the boss's own base, whatever the per-step reset of the enemy model leaves in
// `damage` (it writes 1 there at every End Step).
constexpr double kBiteDamage = 300;
}  // namespace

void bdl_Object_obj_boss_enemy_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_enemy_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::enemy_id, 11.0);
  SetMy(self, V::lightningtimer, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(obj::kBossEnd));
  BDL_LINE(3);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(4);
  SetGlobal(V::prevrnd, GetGlobal(V::rnd));
  BDL_LINE(5);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::i, 0.0);
  BDL_LINE(6);
  SetMy(self, V::hp, 100.0 * GetGlobal(V::enemyHPMultiplier) * GetGlobal(V::players));
  SetMy(self, V::maxhp, 100.0 * GetGlobal(V::enemyHPMultiplier) * GetGlobal(V::players));
  BDL_LINE(7);
  SetMy(self, V::spd, 0.25);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, kBiteDamage);
  BDL_LINE(8);
  SetOwn(self, V::image_xscale, 4.0);
  SetOwn(self, V::image_yscale, 4.0);
  BDL_LINE(9);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
  SetMy(self, V::dfscale, 4.0);
  SetMy(self, V::poison, 0.0);
  SetMy(self, V::delay, 0.0);
}

void bdl_Object_obj_boss_enemy_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_enemy_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (bdl::Truth(GetGlobal(V::debug))) return;
  BDL_LINE(2);
  SubMy(self, V::cooldown, 1.0);
  SubMy(self, V::delay, 4.0);
  BDL_LINE(3);
  if (c.Call(F::round, Own(self, V::image_index)) == 12.0) {
    SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y),
                            Object(enemy::enemy_asset::kEnemyHurtbox)));
    const bdl::Value hitbox = My(self, V::i);
    Set(self, other, hitbox, V::image_xscale, Own(self, V::image_xscale) * 1.25);
    Set(self, other, hitbox, V::image_yscale, Own(self, V::image_yscale) * 1.25);
    SetOn(self, other, hitbox, V::damage, kBiteDamage * GetGlobal(V::difficulty));
  }
  BDL_LINE(4);
  if (My(self, V::delay) <= 0.0) {
    c.Run(bdl_Script_scr_enemyboss_ai);
    SetMy(self, V::xnb, 0.0);
    SetMy(self, V::ynb, 0.0);
  } else {
    c.Run(bdl_Script_scr_knockback);
  }
}

void bdl_Object_obj_boss_enemy_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_enemy_Destroy_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  PayBossRewards(self, other, 1000, 1);
  BDL_LINE(2);
  for (int giant = 0; giant < 4; ++giant) {
    const bdl::Value g = enemy::CreateHere(self, other, boss_asset::kBigEnemy);
    Set(self, other, g, V::direction, c.Call(F::irandom, bdl::Value(360.0)));
    Set(self, other, g, V::speed, c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(3.0)));
  }
}

void bdl_Object_obj_boss_enemy_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_enemy_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  const bdl::Value room = Own(self, V::room);
  if (room == double(boss_asset::kTitleRoom) || room == double(boss_asset::kBoss1Room)) return;
  if (My(self, V::hp) != My(self, V::maxhp)) SmallHealthBar(self, other);
}

void bdl_Object_obj_boss_enemy_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_enemy_Draw_64");
  const bdl::Ctx c{self, other};
  if (Own(self, V::room) == double(boss_asset::kZombossRoom))
    c.Run(bdl_Script_scr_draw_boss_health, Sprite(boss_asset::kZombieWalk), bdl::Value(0.0));
}

// A possession shot converts the Zomboss, whatever its health, into an allied giant.
void bdl_Object_obj_boss_enemy_Collision_obj_possession(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_enemy_Collision_obj_possession");
  const bdl::Ctx c{self, other};
  enemy::CreateHere(self, other, boss_asset::kBlood);
  PlayHitSound(self, other);
  enemy::CreateHere(self, other, boss_asset::kGoodBigEnemy);
  c.Call(F::instance_destroy);
}

void bdl_Object_obj_boss_enemy_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_boss_enemy_Collision_obj_player_explosion");
  ExplosionIntake(self, other, 4.0, 0.0);
}
