// scr_grenade() and scr_grenade_gun(): a grenade launched from the caller along its facing, as
// the base defenses' rocket dressed in the grenade sprite, with 45 steps of flight at speed 8 and
// scale 0.6 (which the rocket's own start-up then overrides), and the caller held for 45 steps.
// scr_grenade spends one of the caller's grenades, without looking at how many are left, and
// turns the grenade to the facing; scr_grenade_gun is the free launcher shot, whose grenade keeps
// the unturned look of a new instance and whose damage and pierce of ten billion are 64-bit
// integers. Nothing in the game calls either.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kGrenadeRocket = 79, kGrenadeLook = 559;

// What the two launches differ in.
struct GrenadeLaunch {
  bool spends, turned;  // one grenade spent; the grenade's image_angle set to the facing
  bdl::Value strength;  // the grenade's damage and pierce
  double cause;         // the caller's pose while it is held
};

void ThrowGrenade(CInstance* self, CInstance* other, const GrenadeLaunch& launch) {
  const bdl::Ctx c{self, other};
  if (launch.spends) SubMy(self, V::grenades, 1.0);
  SetMy(self, V::i, c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kGrenadeRocket)));
  const bdl::Value grenade = My(self, V::i);
  Set(self, other, grenade, V::sprite_index, Sprite(kGrenadeLook));
  SetOn(self, other, grenade, V::damage, launch.strength);
  SetOn(self, other, grenade, V::pierce, launch.strength);
  Set(self, other, grenade, V::speed, 8.0);
  SetOn(self, other, grenade, V::life, 45.0);
  Set(self, other, grenade, V::image_xscale, 0.6);
  Set(self, other, grenade, V::image_yscale, 0.6);
  Set(self, other, grenade, V::direction, Own(self, V::direction));
  if (launch.turned) Set(self, other, grenade, V::image_angle, Own(self, V::direction));
  SetMy(self, V::cause, launch.cause);
  SetMy(self, V::delay, 45.0);
}

bdl::Value GrenadeInteger64(int64_t n) {
  bdl::Value v;
  v.ConstructFromInt64(n);
  return v;
}
}  // namespace

RValue& bdl_Script_scr_grenade(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_grenade", 1);
  ThrowGrenade(self, other, {true, true, bdl::Value(100000000.0), 2.0});
  return result;
}

GAME_BINDER(scr_grenade)

RValue& bdl_Script_scr_grenade_gun(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_grenade_gun", 1);
  ThrowGrenade(self, other, {false, false, GrenadeInteger64(10000000000LL), 1.0});
  return result;
}

GAME_BINDER(scr_grenade_gun)
