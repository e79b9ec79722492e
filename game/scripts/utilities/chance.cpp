// The chance helpers. percent_chance(p) is true when a draw from 0 up to 100, less p, is at most
// the comparison tolerance (so p of 100 or more always holds, p below -0.00002 never);
// probability(p) and its second name reseed the generator first, on every call. set_chance(p, a,
// b) gives a or b by that test; round_chance(n) rounds up with the chance of n's fractional part,
// else down. multi_chance(value, weight, ...[, default]) keeps its candidates in the caller's
// `value` and `chance` arrays and gives the first value whose running weight sum exceeds the
// caller's `rand`, else the default, else 0.
#include "game/scripts/utilities/utilities.h"

using namespace game;

namespace {

constexpr double kChanceTolerance = 0.00001;

// random(100) - p <= tolerance, under the tolerant comparison.
bool PercentRoll(const bdl::Ctx& c, const RValue& p) {
  const bdl::Value r = c.Call(F::random, bdl::Value(100.0)) - bdl::Value(p);
  return r <= kChanceTolerance;
}

RValue& Probability(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  const bdl::Ctx c{self, other};
  c.Call(F::randomize);
  return bdl::Return(result, Bool(PercentRoll(c, bdl::Arg(argc, argv, 0))));
}

}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_percent_chance, 1) {
  BDL_SCRIPT("bdl_Script_percent_chance", 1);
  return bdl::Return(result, Bool(PercentRoll(bdl::Ctx{self, other}, bdl::Arg(argc, argv, 0))));
}

RValue& bdl_Script_probability(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_probability", 1);
  return Probability(self, other, result, argc, argv);
}

RValue& bdl_Script_probability_scripts_Great_Asset_Pack(CInstance* self, CInstance* other, RValue& result, int argc,
                                                        RValue** argv) {
  BDL_SCRIPT("bdl_Script_probability_scripts_Great_Asset_Pack", 1);
  return Probability(self, other, result, argc, argv);
}

RValue& bdl_Script_set_chance(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_set_chance", 1);
  const bdl::Ctx c{self, other};
  const bool first = bdl::Truth(c.Run(bdl_Script_percent_chance, bdl::Arg(argc, argv, 0)));
  return bdl::Return(result, bdl::Arg(argc, argv, first ? 1 : 2));
}

RValue& bdl_Script_round_chance(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_round_chance", 1);
  const bdl::Ctx c{self, other};
  const bdl::Value n = bdl::Arg(argc, argv, 0);
  const bdl::Value percent = (n - c.Call(F::floor, n)) * 100.0;
  BDL_LINE(2);
  if (bdl::Truth(c.Run(bdl_Script_percent_chance, percent))) return bdl::Return(result, c.Call(F::ceil, n));
  return bdl::Return(result, c.Call(F::floor, n));
}

RValue& bdl_Script_multi_chance(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_multi_chance", 1);
  int32_t pairs = 0;
  for (int left = argc; left > 1; left -= 2, ++pairs) {
    bdl::SetVarElement(self, Var(V::value), pairs, bdl::Arg(argc, argv, 2 * pairs));
    bdl::SetVarElement(self, Var(V::chance), pairs, bdl::Arg(argc, argv, 2 * pairs + 1));
  }
  BDL_LINE(2);
  bdl::Value picked = argc % 2 == 1 ? bdl::Value(bdl::Arg(argc, argv, 2 * pairs)) : bdl::Value(0.0);
  bdl::Value sum(0.0);
  BDL_LINE(3);
  for (int32_t k = 0; k < pairs; ++k) {
    bdl::Value weight;
    bdl::GetVarElement(self, Var(V::chance), k, weight);
    sum = sum + weight;
    if (My(self, V::rand) < sum) {
      bdl::GetVarElement(self, Var(V::value), k, picked);
      break;
    }
  }
  return bdl::Return(result, picked);
}

GAME_BINDER(percent_chance)
GAME_BINDER(probability)
GAME_BINDER(probability_scripts_Great_Asset_Pack)
GAME_BINDER(set_chance)
GAME_BINDER(round_chance)
GAME_BINDER(multi_chance)
