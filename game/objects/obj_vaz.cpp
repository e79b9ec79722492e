// The Vaz (kind 15), the gunner boss of its own room: 6000 hit points per player, scaled by the
// health factor. Its AI step turns it to the nearest player, walks it closer while that player is
// more than 175 px off, charges for 40 steps and fires a fan of fifteen bullets. It takes a tenth
// of a player explosion's damage (which also puts its next charge 60 steps off) and the enemy
// parent's hits otherwise; the parent's End Step ends it. Its health bar sits over a camera anchor
// when the room has one, else over the Vaz, and shows at full health too. Destroyed, it pays the
// largest boss rewards.
#include "game/scripts/boss/boss.h"
#include "game/scripts/enemy/shooter.h"

using namespace game;
using namespace game::boss;

namespace {
constexpr int32_t kBarAnchor = 233;  // obj_camAnchor
}  // namespace

void bdl_Object_obj_vaz_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_vaz_Create_0");
  const bdl::Ctx c{self, other};
  BDL_LINE(1);
  SetMy(self, V::enemy_id, 15.0);
  SetMy(self, V::lightningtimer, 0.0);
  SetMy(self, V::shockcd, 0.0);
  SetMy(self, V::poison, 0.0);
  BDL_LINE(2);
  c.Run(bdl_Script_scr_enemy_ini);
  BDL_LINE(3);
  enemy::CreateHere(self, other, obj::kBossEnd);
  BDL_LINE(4);
  SetGlobal(V::prevrnd, GetGlobal(V::rnd));
  BDL_LINE(5);
  SetMy(self, V::cooldown, 120.0);
  SetMy(self, V::spd, 1.0);
  SetMy(self, V::dir, 1.0);
  SetMy(self, V::windup, 0.0);
  SetMy(self, V::loops, 0.0);
  BDL_LINE(6);
  SetMy(self, V::hp, 6000.0 * GetGlobal(V::players) * GetGlobal(V::enemyHPMultiplier));
  SetMy(self, V::maxhp, My(self, V::hp));
  SetMy(self, V::prevhp, My(self, V::hp));
  BDL_LINE(7);
  SetMy(self, V::xnb, 0.0);
  SetMy(self, V::ynb, 0.0);
}

void bdl_Object_obj_vaz_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_vaz_Step_0");
  const bdl::Ctx c{self, other};
  if (bdl::Truth(GetGlobal(V::debug)))
    SetOwn(self, V::speed, 0.0);
  else
    c.Run(bdl_Script_scr_noeai);
}

void bdl_Object_obj_vaz_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_vaz_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
  BDL_LINE(2);
  if (!enemy::Exists(self, other, kBarAnchor)) {
    SmallHealthBar(self, other);
    return;
  }
  SetMy(self, V::target, enemy::Nearest(self, other, kBarAnchor));
  const bdl::Value anchor = My(self, V::target);
  const bdl::Value ax = Get(self, other, anchor, V::x), ay = Get(self, other, anchor, V::y);
  c.Call(F::draw_healthbar, ax - 20.0, ay - 20.0, ax + 80.0, ay - 50.0, My(self, V::hp) / My(self, V::maxhp) * 100.0,
         bdl::Value(0.0), bdl::Value(32768.0), bdl::Value(255.0), bdl::Value(0.0), Bool(true), Bool(true));
  c.Run(bdl_Script_scr_outline_text, ax - 45.0, ay - 30.0, c.Call(F::string, c.Call(F::round, My(self, V::hp))),
        bdl::Value(colour::kWhite));
}

void bdl_Object_obj_vaz_Destroy_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_vaz_Destroy_0");
  PayBossRewards(self, other, 100000, 100);
}

// A player explosion costs a tenth of its damage and holds the next charge 60 steps off.
void bdl_Object_obj_vaz_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_vaz_Collision_obj_player_explosion");
  ExplosionIntake(self, other, 10.0, 60.0);
}
