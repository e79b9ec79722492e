// scr_emp(damage): an EMP wave at the caller, along its facing, with that
// damage, a pierce that never runs out and the caller's owner. The wave's own
// events act on it.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
constexpr int32_t kEmpWave = 32;
constexpr int64_t kEmpPierce = 99999999999999999LL;
}  // namespace

RValue& bdl_Script_scr_emp(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_emp", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value damage(bdl::Arg(argc, argv, 0));
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(kEmpWave));
  SetMy(self, V::bullet, made);
  const bdl::Value wave = My(self, V::bullet);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, wave, V::direction, facing);
  Set(self, other, wave, V::image_angle, facing);
  bdl::Value pierce;
  pierce.ConstructFromInt64(kEmpPierce);
  SetOn(self, other, wave, V::pierce, pierce);
  SetOn(self, other, wave, V::damage, damage);
  SetOn(self, other, wave, V::playerid, My(self, V::playerid));
  Set(self, other, wave, V::image_xscale, 1.0);
  Set(self, other, wave, V::image_yscale, 1.0);
  return result;
}

GAME_BINDER(scr_emp)
