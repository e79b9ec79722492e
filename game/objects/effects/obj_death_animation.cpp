// The body flung away by a kill of kind 2: a still copy of the dying unit's
// sprite that flies off, turning by `spin` and growing by a fifth of its size a
// step, gone after a second. The dying unit gives it its sprite and motion.
// obj_death_animation is the same body with a sprite of its own choosing, the
// Dodize walking sprite for a player's (which, `player` being set just before,
// is always its choice).
#include "game/objects/effects/effects.h"

using namespace game;

namespace {
constexpr int32_t kZombieSprite = 29, kDodizeWalkSprite = 374;

void SpinAndGrow(CInstance* self) {
  SetOwn(self, V::image_angle, Own(self, V::image_angle) + My(self, V::spin));
  SetOwn(self, V::image_xscale, Own(self, V::image_xscale) + 0.2);
  SetOwn(self, V::image_yscale, Own(self, V::image_yscale) + 0.2);
}

void EndOfFlight(CInstance* self, CInstance* other) { bdl::Ctx{self, other}.Call(F::instance_destroy); }
}  // namespace

void bdl_Object_obj_death_animation2_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_animation2_Create_0");
  const bdl::Ctx c{self, other};
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(60.0));
  SetOwn(self, V::image_speed, 0.0);
  SetOwn(self, V::sprite_index, Sprite(kZombieSprite));
}
void bdl_Object_obj_death_animation2_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_animation2_Step_0");
  SpinAndGrow(self);
}
void bdl_Object_obj_death_animation2_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_animation2_Alarm_0");
  EndOfFlight(self, other);
}

void bdl_Object_obj_death_animation_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_animation_Create_0");
  const bdl::Ctx c{self, other};
  SetMy(self, V::player, 1.0);
  SetOwn(self, V::image_speed, 0.0);
  SetOwn(self, V::sprite_index, Sprite(My(self, V::player) == 1.0 ? kDodizeWalkSprite : kZombieSprite));
  // Nothing creates this body with a spin: it turns as the flung bodies do.
  SetMy(self, V::spin, 7.0);
  BDL_LINE(2);
  c.Call(F::alarm_set, bdl::Value(0.0), bdl::Value(60.0));
}
void bdl_Object_obj_death_animation_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_animation_Step_0");
  SpinAndGrow(self);
}
void bdl_Object_obj_death_animation_Alarm_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_death_animation_Alarm_0");
  EndOfFlight(self, other);
}
