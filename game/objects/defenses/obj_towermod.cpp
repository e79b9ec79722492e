// The cannon-man tower: what a gunman tower becomes once the Cannon-Men upgrade is owned. It
// fires a cannonball at the nearest enemy within range (100 pixels in its first step, 90 after)
// at most every 180 steps, turning to face its target, and sits on a 32-pixel grid. Its health
// follows the gunman level, with no maximum of its own, no generator bonus, no regeneration and
// no wreck; enemy bullets, tanks and cars hurt it, and an enemy touching it costs it 1 every 30
// steps. It is dragged in edit mode like every defense (its parent's mouse events).
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

void bdl_Object_obj_towermod_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towermod_Create_0");
  const bdl::Ctx c{self, other};
  c.Run(bdl_Script_scr_shieldIni);
  BDL_LINE(2);
  StartDefenseRecord(self);
  SetMy(self, V::prevhp, 0.0);
  SetMy(self, V::regen_cooldown, 0.0);
  SetMy(self, V::selected, false);
  SetGlobal(V::canselect, true);
  SetMy(self, V::inv, 1.0);
  SetMy(self, V::atck_distance, 100.0);
  SetMy(self, V::CoolDown, 0.0);
  SetMy(self, V::maxcooldown, 180.0);
  BDL_LINE(3);
  SetMy(self, V::hp, GetGlobal(V::gunmanlvl) * 20.0);
  BDL_LINE(4);
  if (GetGlobal(V::gunman) == Bool(false)) c.Call(F::instance_destroy);
}

void bdl_Object_obj_towermod_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towermod_Step_0");
  const bdl::Ctx c{self, other};
  const bdl::Value enemy = Object(obj::kEnemy);
  TurretStepOpening(self, other, bdl_frame_, enemy);
  if (c.Call(F::distance_to_object, enemy) < My(self, V::atck_distance)) {
    const bdl::Value target = My(self, V::target);
    const bdl::Value aim = c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, target, V::x),
                                  Get(self, other, target, V::y));
    SetOwn(self, V::direction, aim);
    SetOwn(self, V::image_angle, aim);
    if (My(self, V::CoolDown) >= 180.0) {
      c.Run(bdl_Script_scr_towermod);
      SetMy(self, V::CoolDown, 0.0);
    }
  }
  BDL_LINE(4);
  // An enemy touching it: 1 hit point every 30 steps.
  SetMy(self, V::enemy, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), enemy));
  if (c.Call(F::distance_to_object, My(self, V::enemy)) <= 1.0 && My(self, V::inv) <= 0.0) {
    SetMy(self, V::inv, 30.0);
    SubMy(self, V::hp, 1.0);
  }
  BDL_LINE(5);
  if (My(self, V::hp) <= 0.0) c.Call(F::instance_destroy);
  BDL_LINE(6);
  SetMy(self, V::atck_distance, 90.0);
  BDL_LINE(7);
  DragFollow(self);
  BDL_LINE(8);
  const bdl::Value grid(32.0);
  if (!bdl::Truth(c.Call(F::place_snapped, grid, grid))) c.Call(F::move_snap, grid, grid);
}

void bdl_Object_obj_towermod_Collision_obj_enemy_bullet(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towermod_Collision_obj_enemy_bullet");
  BulletHitB(self);
}

void bdl_Object_obj_towermod_Collision_obj_tank(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towermod_Collision_obj_tank");
  TankHit(self);
}

void bdl_Object_obj_towermod_Collision_obj_spawned_car(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towermod_Collision_obj_spawned_car");
  CarHitB(self);
}

void bdl_Object_obj_towermod_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_towermod_Draw_0");
  const bdl::Ctx c{self, other};
  DrawRangeRing(self, other);
  c.Call(F::draw_self);
  BDL_LINE(3);
  // The health measured against the gunman level's full health (no rounding in the text), and
  // the cooldown bar above it.
  const bdl::Value x = Own(self, V::x), y = Own(self, V::y);
  const bdl::Value black(def_asset::kBlack), green(def_asset::kGreen), zero(0.0);
  c.Call(F::draw_healthbar, x - 20.0, y - 20.0, x + 20.0, y - 30.0,
         My(self, V::hp) / (GetGlobal(V::gunmanlvl) * 20.0) * 100.0, black, bdl::Value(def_asset::kDarkGreen),
         bdl::Value(def_asset::kRed), zero, Bool(true), Bool(true));
  c.Run(bdl_Script_scr_outline_text, x - 45.0, y - 30.0, c.Call(F::string, My(self, V::hp)));
  BDL_LINE(5);
  const bdl::Value charge = My(self, V::CoolDown) / My(self, V::maxcooldown) * 100.0;
  c.Call(F::draw_healthbar, x - 20.0, y - 35.0, x + 20.0, y - 45.0, charge, black, green, green, zero, Bool(true),
         Bool(true));
}
