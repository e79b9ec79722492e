// The wall fire: one sits on every base wall once wall fire is bought, drawn just in front of the
// nearest wall, and shoots copies of itself at the nearest enemy within 120 pixels (box to box)
// at the rate of the bought wall fire level. A shot is the same object given a speed; it is a
// full fire itself. A fire ends at its first enemy contact, and once its 60-step life is spent
// in the first Step in which it overlaps no base wall (or at once when no base wall is left).
#include "game/scripts/walls/walls.h"

using namespace game;
using namespace game::walls;

namespace {
// The shooting script by wall fire level 1 to 6.
constexpr TScriptRoutine kFireShots[6] = {bdl_Script_scr_fire_shoot,  bdl_Script_scr_fire_shoot2,
                                          bdl_Script_scr_fire_shoot3, bdl_Script_scr_fire_shoot4,
                                          bdl_Script_scr_fire_shoot5, bdl_Script_scr_fire_shoot6};
}  // namespace

void bdl_Object_obj_fire_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fire_Create_0");
  SetMy(self, V::pierce, 1.0);
  SetOwn(self, V::image_speed, 0.5);
  SetMy(self, V::cooldown, 60.0);
  SetMy(self, V::damage, 1.0 + (GetGlobal(V::wallfirelvl) - 1.0) * 3.0);
  SetMy(self, V::life, 60.0);
  SetOwn(self, V::image_alpha, 0.5);
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + 15.0);
}

void bdl_Object_obj_fire_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fire_Step_0");
  const bdl::Ctx c{self, other};
  SubMy(self, V::cooldown, 1.0);
  BDL_LINE(2);
  SetMy(self, V::target, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), Object(obj::kEnemy)));
  BDL_LINE(3);
  if (c.Call(F::distance_to_object, My(self, V::target)) <= 120.0 && My(self, V::cooldown) <= 0.0) {
    const int row = defense::LevelRow(GetGlobal(V::wallfirelvl), 6);
    if (row >= 0) c.Run(kFireShots[row]);
  }
  BDL_LINE(4);
  SubMy(self, V::life, 1.0);
  BDL_LINE(5);
  const bdl::Value wall = Object(wall_asset::kWallWood);
  if (bdl::Truth(c.Call(F::instance_exists, wall))) {
    SetMy(self, V::s, c.Call(F::instance_nearest, Own(self, V::x), Own(self, V::y), wall));
    SetOwn(self, V::depth, Get(self, other, My(self, V::s), V::depth) - 1.0);
    if (My(self, V::life) <= 0.0 && !bdl::Truth(c.Call(F::place_meeting, Own(self, V::x), Own(self, V::y), wall)))
      c.Call(F::instance_destroy);
  } else {
    c.Call(F::instance_destroy);
  }
}

void bdl_Object_obj_fire_Collision_obj_enemy(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fire_Collision_obj_enemy");
  defense::SpendPierce(self, other);
}

void bdl_Object_obj_fire_Draw_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_fire_Draw_0");
  const bdl::Ctx c{self, other};
  c.Call(F::draw_self);
}
