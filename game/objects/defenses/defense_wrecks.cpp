// The wrecks that destroyed defenses leave where they stood: each sends up a small grey puff of
// smoke, up to 25 pixels off in each axis, 60 steps after it appears and then every 40 to 60
// steps until the room ends. A wreck whose defense's level is 0 (one never bought, which removed
// itself at the room's start) goes at once. The tower and machine-gun wrecks lie square at one and
// a half times their size, the rocket and shockwave wrecks at a random angle.
#include "game/scripts/defense/defense.h"

using namespace game;
using namespace game::defense;

namespace {

enum class Lie { kSquareLarge, kRandomAngle, kSquare };

void WreckCreate(CInstance* self, CInstance* other, Lie lie, V level) {
  const bdl::Ctx c{self, other};
  SetMy(self, V::cd, 60.0);
  SetOwn(self, V::image_angle, lie == Lie::kRandomAngle ? c.Call(F::random, bdl::Value(360.0)) : bdl::Value(0.0));
  if (lie == Lie::kSquareLarge) {
    SetOwn(self, V::image_xscale, 1.5);
    SetOwn(self, V::image_yscale, 1.5);
  }
  if (GetGlobal(level) == 0.0) c.Call(F::instance_destroy);
}

void WreckStep(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  SubMy(self, V::cd, 1.0);
  if (!(My(self, V::cd) <= 0.0)) return;
  // Four separate draws, in order: the two for x, then the two for y.
  const bdl::Value spread(25.0);
  const bdl::Value x1 = c.Call(F::irandom, spread), x2 = c.Call(F::irandom, spread);
  const bdl::Value y1 = c.Call(F::irandom, spread), y2 = c.Call(F::irandom, spread);
  const bdl::Value dx = x1 - x2, dy = y1 - y2;
  c.Call(F::effect_create_above, bdl::Value(4.0), Own(self, V::x) + dx, Own(self, V::y) + dy, bdl::Value(0.25),
         bdl::Value(def_asset::kGrey));
  SetMy(self, V::cd, 60.0 - c.Call(F::irandom, bdl::Value(20.0)));
}

}  // namespace

void bdl_Object_obj_tower_dead_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_dead_Create_0");
  WreckCreate(self, other, Lie::kSquareLarge, V::gunmanlvl);
}

void bdl_Object_obj_tower_dead_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_tower_dead_Step_0");
  WreckStep(self, other);
}

void bdl_Object_obj_machine_dead_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machine_dead_Create_0");
  WreckCreate(self, other, Lie::kSquareLarge, V::machinelvl);
}

void bdl_Object_obj_machine_dead_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_machine_dead_Step_0");
  WreckStep(self, other);
}

void bdl_Object_obj_rocket_dead_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_dead_Create_0");
  WreckCreate(self, other, Lie::kRandomAngle, V::rocketlvl);
}

void bdl_Object_obj_rocket_dead_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_rocket_dead_Step_0");
  WreckStep(self, other);
}

void bdl_Object_obj_shockwave_dead_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_dead_Create_0");
  WreckCreate(self, other, Lie::kRandomAngle, V::shocklvl);
}

void bdl_Object_obj_shockwave_dead_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_shockwave_dead_Step_0");
  WreckStep(self, other);
}

// Nothing in the game leaves a generator wreck; one placed in a room behaves as the others.
void bdl_Object_obj_gen_dead_Create_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_dead_Create_0");
  WreckCreate(self, other, Lie::kSquare, V::genlvl);
}

void bdl_Object_obj_gen_dead_Step_0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_gen_dead_Step_0");
  WreckStep(self, other);
}
