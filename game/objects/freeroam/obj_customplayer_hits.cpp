// The free-roam player's collisions: a key counts one more key and a spread-up nothing; each hit
// takes a fixed amount scaled by the difficulty, or the attacker's damage, straight off hp, with
// no shield, guard or invulnerability test, on every step of overlap. A car takes 30 x the
// difficulty and throws a survivor; the border a quarter of the maximum and always throws towards
// the room's centre; the nearest bite hit area its damage, knocking back a tenth of the distance
// and locking the player blinking for 10 steps (a bite of 100 or more throws first); an arrow 5 x
// the difficulty, or 10 x with a red pop-up on a critical hit; fire 0.1 when it hurts players (or
// under team attack); the nearest player explosion its damage, with blood, the hurt sound, a
// corpse or gibs chosen at random, a twentieth knock-back, 60 steps of lock, and death at once
// when it is spent. The aftermath of the locks is the step's.
#include "game/scripts/freeroam/freeroam.h"

using namespace game;
using namespace game::freeroam;
namespace fa = game::freeroam::freeroam_asset;

namespace {

// ynb = (y - from.y) / k, then xnb = (x - from.x) / k.
void KnockFrom(CInstance* self, CInstance* other, const RValue& from, double k) {
  player::PushFrom(self, Get(self, other, from, V::x), Get(self, other, from, V::y), k);
}

void Throw(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_hitplayer);
}

}  // namespace

void bdl_Object_obj_customplayer_Collision_obj_key(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_key");
  AddMy(self, V::keys, 1.0);
}

void bdl_Object_obj_customplayer_Collision_obj_spread_up(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_spread_up");
}

void bdl_Object_obj_customplayer_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_spawned_car");
  AddMy(self, V::regen_cooldown, 60.0);
  SubMy(self, V::hp, 30.0 * GetGlobal(V::difficulty));
  SetMy(self, V::s, false);
  Throw(self, other);
}

void bdl_Object_obj_customplayer_Collision_obj_player_bounds(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_player_bounds");
  SubMy(self, V::hp, My(self, V::player_maxhp) / 4.0);
  SetMy(self, V::s, true);
  Throw(self, other);
}

void bdl_Object_obj_customplayer_Collision_obj_enemyprojectile(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_enemyprojectile");
  // The bite read is the nearest bite hit area, whichever enemy attack touched; with none there is
  // no bite to take.
  if (!Exists(self, other, fa::kEnemyHurtbox)) return;
  SetMy(self, V::i, Nearest(self, other, fa::kEnemyHurtbox));
  const bdl::Value bite = My(self, V::i);
  BDL_LINE(2);
  KnockFrom(self, other, bite, 10.0);
  BDL_LINE(3);
  SetMy(self, V::delay, 10.0);
  SetMy(self, V::cause, 4.0);
  AddMy(self, V::regen_cooldown, 60.0);
  BDL_LINE(5);
  const bdl::Value damage = GetOn(self, other, bite, V::damage);
  if (damage >= 100.0) Throw(self, other);
  BDL_LINE(6);
  SubMy(self, V::hp, damage);
  SetMy(self, V::s, false);
}

void bdl_Object_obj_customplayer_Collision_obj_arrow(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_arrow");
  AddMy(self, V::regen_cooldown, 60.0);
  BDL_LINE(2);
  if (bdl::Truth(My(self, V::crit))) {
    SubMy(self, V::hp, 10.0 * GetGlobal(V::difficulty));
    SetMy(self, V::delay, 30.0);
    SetMy(self, V::cause, 4.0);
    SetMy(self, V::l, CreateHere(self, other, fa::kCrit));
    const bdl::Value popup = My(self, V::l);
    SetOn(self, other, popup, V::color, 255.0);
    Set(self, other, popup, V::image_xscale, 0.1);
    Set(self, other, popup, V::image_yscale, 0.1);
  } else {
    SetMy(self, V::cause, 4.0);
    SetMy(self, V::delay, 15.0);
    SubMy(self, V::hp, 5.0 * GetGlobal(V::difficulty));
  }
  BDL_LINE(4);
  SetMy(self, V::inv, 30.0);
}

void bdl_Object_obj_customplayer_Collision_obj_molitov_fire(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_molitov_fire");
  SetMy(self, V::l, Nearest(self, other, fa::kMolitovFire));
  BDL_LINE(2);
  if (bdl::Truth(GetGlobal(V::teamattack)) || bdl::Truth(GetOn(self, other, My(self, V::l), V::hurtsPlayers))) {
    SetMy(self, V::cause, 4.0);
    SetMy(self, V::killedby, 4.0);
    SubMy(self, V::hp, 0.1);
  }
}

void bdl_Object_obj_customplayer_Collision_obj_player_explosion(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_customplayer_Collision_obj_player_explosion");
  const bdl::Ctx c{self, other};
  SetMy(self, V::cause, 4.0);
  player::Splash(self, other);
  player::HurtSound(self, other);
  BDL_LINE(4);
  const bdl::Value pick = c.Call(F::irandom_range, bdl::Value(1.0), bdl::Value(2.0));
  SetMy(self, V::i, Nearest(self, other, fa::kPlayerExplosion));
  const bdl::Value blast = My(self, V::i);
  SubMy(self, V::hp, GetOn(self, other, blast, V::damage));
  BDL_LINE(7);
  if (pick == 1.0) SetMy(self, V::killedby, 2.0);
  if (pick == 2.0) SetMy(self, V::killedby, 3.0);
  BDL_LINE(8);
  KnockFrom(self, other, blast, 20.0);
  SetMy(self, V::cooldown, 0.0);
  SetMy(self, V::delay, 60.0);
  BDL_LINE(10);
  player::DeathTest(self, other);
}
