// scr_BasicCollision(): pushes self and other (a collision event's pair) apart along the line
// between them until they no longer overlap, each by a share set by the two masses: the lighter
// gives way. Self backs off by a and other by b per pass, with a / b = (other.mass / mass)^2 and
// a^2 + b^2 = 1, so a pass moves the pair apart by at least 1 pixel. The direction and the unit
// vector are single precision, as the game computes them. A mass of 0 or below (a ghost whose
// mass draw was exactly 0) counts as 0.01, so the weights stay finite, and the passes are bounded.
#include <cmath>

#include "game/scripts/enemy/enemy.h"

using namespace game;
using namespace game::enemy;

namespace {

constexpr double kLightest = 0.01;
// Far more passes than any two masks need at one pixel or more per pass.
constexpr int kMaxPushPasses = 4096;

double MassOf(const RValue& mass) {
  const double m = mass.Kind() == VALUE_REAL ? mass.val : bdl::Value(mass).AsReal();
  return m > 0 ? m : kLightest;  // also NaN
}

}  // namespace

RValue& bdl_Script_scr_BasicCollision(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_BasicCollision", 1);
  const bdl::Ctx c{self, other};
  const RValue& them = OtherTarget();
  const float d = float(c.Call(F::point_direction, Own(self, V::x), Own(self, V::y), Get(self, other, them, V::x),
                               Get(self, other, them, V::y))
                            .AsReal());
  const double lx = float(std::cos(d * float(M_PI / 180)));
  const double ly = float(-std::sin(d * float(M_PI / 180)));
  BDL_LINE(2);
  const double mine = MassOf(My(self, V::mass)), theirs = MassOf(GetOn(self, other, them, V::mass));
  double a = theirs / mine, b = mine / theirs;
  const double n = std::sqrt(a * a + b * b);
  a /= n;
  b /= n;
  BDL_LINE(3);
  const bdl::Value otherId = IdOf(self, other, them);
  for (int pass = 0; pass < kMaxPushPasses && MeetsAt(self, other, Own(self, V::x), Own(self, V::y), otherId); ++pass) {
    SetOwn(self, V::x, Own(self, V::x) - lx * a);
    SetOwn(self, V::y, Own(self, V::y) - ly * a);
    Set(self, other, them, V::x, Get(self, other, them, V::x) + lx * b);
    Set(self, other, them, V::y, Get(self, other, them, V::y) + ly * b);
  }
  return result;
}

GAME_BINDER(scr_BasicCollision)
