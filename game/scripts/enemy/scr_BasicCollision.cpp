// scr_BasicCollision(): pushes self and other (a collision event's pair) apart along the line
// between them until they no longer overlap, each by a share set by the two masses: the lighter
// gives way. Self backs off by a and other by b per pass, with a / b = (other.mass / mass)^2 and
// a^2 + b^2 = 1, so a pass moves the pair apart by at least 1 pixel. The direction and the unit
// vector are single precision, as the game computes them. A mass of 0 or below (a ghost whose
// mass draw was exactly 0) counts as 0.01, so the weights stay finite, and the passes are bounded.
#include <algorithm>
#include <cmath>

#include "game/scripts/enemy/enemy.h"
#include "runtime/code/pair_probe.h"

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

float Coordinate(const bdl::Value& v) { return float(v.AsReal()); }

// The passes from the first on (whose test met) while the probe meets, run on the pair's
// coordinates: self steps back by (sdx, sdy) and other on by (odx, ody), each coordinate rounded to
// a float as its write rounds it. The pair is then written where the passes end, x then y as a
// pass writes them, the instance whose last move came first written first (self first when both
// moved in the last pass): the order of the last moves is the order of the next collision events.
// A step that would leave the finite numbers is not taken: the passes from it on take the general
// way. The number of passes run; `parted`: whether they ended on a test that no longer met (the
// test where the pair now stands).
int PassesOnCoordinates(CInstance* self, CInstance* other, const RValue& them, const bdl::PairProbe& probe, double sdx,
                        double sdy, double odx, double ody, bool* parted) {
  *parted = false;
  float sx = Coordinate(Own(self, V::x)), sy = Coordinate(Own(self, V::y));
  float ox = Coordinate(Get(self, other, them, V::x)), oy = Coordinate(Get(self, other, them, V::y));
  int pass = 0, selfLast = -1, otherLast = -1;
  // The passes the boxes' arithmetic says must still meet are run without their test, which comes
  // back where the pair may part; the bound is asked again from there while it finds more.
  // A run of such passes is taken at once where each coordinate's steps keep to one float spacing.
  int sure = probe.SureMeetingSteps(sx, sy, sdx, sdy, ox, oy, odx, ody, kMaxPushPasses);
  bool askAgain = sure > 0, runAtOnce = sure > 0;
  for (;;) {
    if (sure > 0 && runAtOnce) {
      runAtOnce = false;
      const int run = std::min(sure, kMaxPushPasses - pass);
      float rsx, rsy, rox, roy;
      bool msx, msy, mox, moy;
      if (PlainBox_StepsAtOneSpacing(sx, -sdx, run, &rsx, &msx) && PlainBox_StepsAtOneSpacing(sy, -sdy, run, &rsy, &msy) &&
          PlainBox_StepsAtOneSpacing(ox, odx, run, &rox, &mox) && PlainBox_StepsAtOneSpacing(oy, ody, run, &roy, &moy)) {
        if (msx || msy) selfLast = pass + run - 1;
        if (mox || moy) otherLast = pass + run - 1;
        sx = rsx, sy = rsy, ox = rox, oy = roy;
        pass += run;
        sure -= run;
        if (pass >= kMaxPushPasses) break;
        continue;
      }
    }
    const float nsx = float(sx - sdx), nsy = float(sy - sdy), nox = float(ox + odx), noy = float(oy + ody);
    if (!std::isfinite(nsx) || !std::isfinite(nsy) || !std::isfinite(nox) || !std::isfinite(noy)) break;
    if (nsx != sx || nsy != sy) selfLast = pass;
    if (nox != ox || noy != oy) otherLast = pass;
    sx = nsx, sy = nsy, ox = nox, oy = noy;
    if (++pass >= kMaxPushPasses) break;
    if (sure > 0) {
      --sure;
      continue;
    }
    if (!probe.Meets(sx, sy, ox, oy)) {
      *parted = true;
      break;
    }
    if (askAgain) {
      sure = probe.SureMeetingSteps(sx, sy, sdx, sdy, ox, oy, odx, ody, kMaxPushPasses);
      askAgain = runAtOnce = sure > 0;
    }
  }
  const auto writeSelf = [&] {
    SetOwn(self, V::x, double(sx));
    SetOwn(self, V::y, double(sy));
  };
  const auto writeOther = [&] {
    Set(self, other, them, V::x, double(ox));
    Set(self, other, them, V::y, double(oy));
  };
  if (otherLast < selfLast) {
    if (otherLast >= 0) writeOther();
    writeSelf();
  } else if (otherLast >= 0) {
    if (selfLast >= 0) writeSelf();
    writeOther();
  }
  return pass;
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_BasicCollision, 1) {
  BDL_SCRIPT("bdl_Script_scr_BasicCollision", 1);
  const bdl::Ctx c{self, other};
  const RValue& them = OtherTarget();
  // The loop's first test is taken before the direction and the shares, which read the pair and
  // change nothing: a pair that does not meet is left as it stands without them.
  BDL_LINE(3);
  const bdl::Value otherId = IdOf(self, other, them);
  const auto meets = [&] { return MeetsAt(self, other, Own(self, V::x), Own(self, V::y), otherId); };
  // Two plain boxes meet or not by their arithmetic alone, as place_meeting where self stands
  // finds: the test and the passes run on the coordinates, and the pair is written where they end
  // (where the last pass's test is the test where the pair stands).
  const auto meetsWhereTheyStand = [&](const bdl::PairProbe& probe) {
    return probe.Meets(Coordinate(Own(self, V::x)), Coordinate(Own(self, V::y)),
                       Coordinate(Get(self, other, them, V::x)), Coordinate(Get(self, other, them, V::y)));
  };
  const bdl::PairProbe probe(self, otherId);
  bool meeting = probe.Usable() ? meetsWhereTheyStand(probe) : meets();
  if (!meeting) return result;
  BDL_LINE(1);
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
  int pass = 0;
  if (probe.Usable()) {
    bool parted;
    pass = PassesOnCoordinates(self, other, them, probe, lx * a, ly * a, lx * b, ly * b, &parted);
    if (pass >= kMaxPushPasses || parted) {
      meeting = false;
    } else {
      const bdl::PairProbe after(self, otherId);
      meeting = after.Usable() ? meetsWhereTheyStand(after) : meets();
    }
  }
  for (; meeting; meeting = ++pass < kMaxPushPasses && meets()) {
    SetOwn(self, V::x, Own(self, V::x) - lx * a);
    SetOwn(self, V::y, Own(self, V::y) - ly * a);
    Set(self, other, them, V::x, Get(self, other, them, V::x) + lx * b);
    Set(self, other, them, V::y, Get(self, other, them, V::y) + ly * b);
  }
  return result;
}

GAME_BINDER(scr_BasicCollision)
