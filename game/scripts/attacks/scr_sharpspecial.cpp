// scr_sharpspecial0() ... scr_sharpspecial4(): Dodize's special barrage. The entry point picks the
// burst of the attack level's band; a burst counts the shooter's loops down and fires three bullets
// with pierce 10 (the middle one straight along the facing, the outer two with a spread of up to 5
// whole degrees) and holds the shooter in its shot pose for 4 steps. The callers keep calling the
// entry point while loops >= 1.
#include "game/common/access.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {

struct BarrageBand {
  int32_t object;
  double speed;  // the first two bands scatter it by a draw per bullet
  bool scatter;
  double life, damage;
};
constexpr BarrageBand kBarrageBands[4] = {
    {30, 6, true, 30, 1}, {433, 11, true, 25, 2}, {434, 14, false, 30, 3}, {50, 14, false, 40, 5}};

bdl::Value Spread(CInstance* self, CInstance* other) {
  const bdl::Ctx c{self, other};
  return c.Call(F::irandom_range, bdl::Value(-5.0), bdl::Value(5.0));
}

void BarrageBullet(CInstance* self, CInstance* other, const BarrageBand& band, bool spread) {
  const bdl::Ctx c{self, other};
  bdl::Value made = c.Run(bdl_Script_instance_create, Own(self, V::x), Own(self, V::y), Object(band.object));
  SetMy(self, V::i, made);
  const bdl::Value shot = My(self, V::i);
  Set(self, other, shot, V::speed, band.scatter ? bdl::Add(band.speed, Spread(self, other)) : bdl::Value(band.speed));
  SetOn(self, other, shot, V::life, band.life);
  SetOn(self, other, shot, V::damage, band.damage);
  const bdl::Value facing = Own(self, V::direction);
  Set(self, other, shot, V::direction, spread ? facing + Spread(self, other) : facing);
  Set(self, other, shot, V::image_angle, facing);
  SetOn(self, other, shot, V::pierce, My(self, V::pierce));
  SetOn(self, other, shot, V::playerid, My(self, V::playerid));
}

void BarrageBurst(CInstance* self, CInstance* other, const BarrageBand& band) {
  SetMy(self, V::loops, My(self, V::loops) - 1.0);
  SetMy(self, V::pierce, 10.0);
  BarrageBullet(self, other, band, true);
  BarrageBullet(self, other, band, false);
  BarrageBullet(self, other, band, true);
  SetMy(self, V::cause, 1.0);
  SetMy(self, V::delay, 4.0);
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharpspecial0, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharpspecial0", 1);
  const bdl::Ctx c{self, other};
  static const TScriptRoutine kBursts[4] = {bdl_Script_scr_sharpspecial1, bdl_Script_scr_sharpspecial2,
                                            bdl_Script_scr_sharpspecial3, bdl_Script_scr_sharpspecial4};
  // Four separate tests, each against gunlvl as it is then.
  for (int band = 0; band < 4; ++band) {
    const int first = 1 + 3 * band, last = band == 3 ? 10 : first + 2;
    bool inBand = false;
    for (int level = first; level <= last; ++level) inBand = inBand || GetGlobal(V::gunlvl) == double(level);
    if (inBand) {
      c.Run(kBursts[band]);
    }
  }
  return result;
}

GAME_BINDER(scr_sharpspecial0)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharpspecial1, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharpspecial1", 1);
  BarrageBurst(self, other, kBarrageBands[0]);
  return result;
}

GAME_BINDER(scr_sharpspecial1)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharpspecial2, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharpspecial2", 1);
  BarrageBurst(self, other, kBarrageBands[1]);
  return result;
}

GAME_BINDER(scr_sharpspecial2)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharpspecial3, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharpspecial3", 1);
  BarrageBurst(self, other, kBarrageBands[2]);
  return result;
}

GAME_BINDER(scr_sharpspecial3)

BDL_DIRECT_SCRIPT(bdl_Script_scr_sharpspecial4, 1) {
  BDL_SCRIPT("bdl_Script_scr_sharpspecial4", 1);
  BarrageBurst(self, other, kBarrageBands[3]);
  return result;
}

GAME_BINDER(scr_sharpspecial4)
