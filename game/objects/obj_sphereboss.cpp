// The Sphere Boss (kind 14): a hovering sphere with a 300-step opening in which its health is
// held full, then four phases by the health left (from 75, 50 and 25 % each behind a 300-step
// pause with the health held at the threshold). Its step script steers it and fires the phase's
// attack; in a pause it has no collision shape and is drawn with its second frame. It takes a
// player explosion's full damage and the enemy parent's hits otherwise; its own End Step shows the
// damage of the step, ends it at 0 and runs the poison; destroyed, it sends out a shock wave and
// pays the boss rewards. Its health bar runs across the top of the screen in its own room and
// sits above it elsewhere.
#include "game/scripts/boss/boss.h"
#include "game/scripts/defense/heavy_defense.h"

using namespace game;
using namespace game::boss;

namespace {
constexpr double kOpening = 300, kPhasePause = 300;
}  // namespace

void bdl_Object_obj_sphereboss_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereboss_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::enemy_id, 14.0);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(2);
  EnemyModelDefaults(self);
  SetMy(self, V::i, 0.0);
  SetMy(self, V::active, true);
  SetMy(self, V::phase, 0.0);
  SetMy(self, V::mcd, 0.0);
  SetMy(self, V::loops, 0.0);
  SetMy(self, V::maxloops, 30.0);
  SetMy(self, V::cooldown, 1.0);
  SetMy(self, V::windup, 0.0);
  SetMy(self, V::cycle, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::damage, 2.5);
  BDL_LINE(3);
  SetOwn(self, V::depth, -1000.0);
  SetMy(self, V::init, kOpening);
  SetMy(self, V::invtime, 0.0);
  SetOwn(self, V::image_xscale, 0.75);
  SetOwn(self, V::image_yscale, 0.75);
  BDL_LINE(4);
  SetMy(self, V::hp, 2000.0 * GetGlobal(V::enemyHPMultiplier) * GetGlobal(V::players));
  SetMy(self, V::maxhp, My(self, V::hp));
}

void bdl_Object_obj_sphereboss_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereboss_Step_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  if (My(self, V::phase) == 0.0) {
    SubMy(self, V::init, 1.0);
    SetMy(self, V::invtime, 2.0);
    SetOwn(self, V::image_speed, 0.225);
  } else {
    SetOwn(self, V::image_speed, 1.0);
  }
  BDL_LINE(2);
  if (My(self, V::init) <= 0.0) {
    AdvancePhases(self, bdl::Value(kPhasePause));
    c.Run(bdl_Script_scr_sphereboss);
  }
  BDL_LINE(3);
  c.Run(bdl_Script_scr_spherehealth);
}

void bdl_Object_obj_sphereboss_Step_2(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereboss_Step_2");
  BDL_LINE(1);
  DamageNumber(self, other);
  BDL_LINE(2);
  DeathAndPoison(self, other);
}

void bdl_Object_obj_sphereboss_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereboss_Draw_0");
  const bdl::Ctx c{self, other};
  const bool active = bdl::Truth(My(self, V::active));
  SetMy(self, V::sprite, Sprite(boss_asset::kSphereBody));
  SetOwn(self, V::sprite_index, active ? Sprite(boss_asset::kSphereBody) : bdl::Value(-1.0));
  BDL_LINE(2);
  c.Call(F::draw_sprite_ext, My(self, V::sprite), bdl::Value(active ? 0.0 : 1.0), Own(self, V::x), Own(self, V::y),
         Own(self, V::image_xscale), Own(self, V::image_yscale), Own(self, V::image_angle),
         bdl::Value(colour::kWhite), Own(self, V::image_alpha));
  BDL_LINE(3);
  if (My(self, V::hp) >= 0.0 && active && Own(self, V::room) != double(boss_asset::kSphereRoom))
    SmallHealthBar(self, other);
}

void bdl_Object_obj_sphereboss_Draw_64(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereboss_Draw_64");
  const bdl::Ctx c{self, other};
  if (Own(self, V::room) == double(boss_asset::kSphereRoom))
    c.Run(bdl_Script_scr_draw_boss_health, Sprite(boss_asset::kSphereBody), bdl::Value(0.0));
}

void bdl_Object_obj_sphereboss_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereboss_Destroy_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shockwave);
  c.Run(bdl_Script_scr_deathdamage);
  BDL_LINE(3);
  SetMy(self, V::f, enemy::CreateHere(self, other, obj::kGoldGet));
  SetOn(self, other, My(self, V::f), V::amount, 20.0);
  BDL_LINE(4);
  c.Run(bdl_Script_scr_money_drop, bdl::Value(10000.0));
  c.Run(bdl_Script_scr_xpfromenemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_essenceFromEnemy, My(self, V::enemy_id));
  c.Run(bdl_Script_scr_addEnemyDeathCount);
}

// A player explosion costs its whole damage on every step of overlap.
void bdl_Object_obj_sphereboss_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_sphereboss_Collision_obj_player_explosion");
  ExplosionIntake(self, other, 1.0, std::nullopt);
}
