// scr_difficultyStatsApply(): the multipliers of the current difficulty. Cases are compared in
// order 0..8 with the language's equality (within the comparison tolerance); a case writes only
// its row, so what a row leaves out (speed below 3, the tax below 8) keeps its earlier value.
#include "game/names.h"
#include "game/scripts/scripts.h"

using namespace game;

namespace {
struct DifficultyRow {
  double damage, health, onScreen, speed;  // speed < 0: kept
  bool taxOn;                              // written only when true
};
constexpr DifficultyRow kDifficultyRows[9] = {
    {0.01, 0.01, 1, -1, false}, {0.25, 0.5, 1, -1, false}, {0.75, 0.75, 1, -1, false},
    {1, 1, 1, 1, false},        {1.5, 1.25, 1.25, 1.05, false}, {3, 1.5, 1.75, 1.1, false},
    {5, 1.75, 2.5, 1.15, false}, {10, 2, 4, 1.25, false},        {30, 4, 5, 1.5, true},
};
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_scr_difficultyStatsApply, 1) {
  BDL_SCRIPT("bdl_Script_scr_difficultyStatsApply", 1);
  bdl::Value difficulty = GetGlobal(V::difficulty);
  for (int c = 0; c < 9; ++c) {
    if (difficulty != double(c)) continue;
    BDL_LINE(2 + c);
    const DifficultyRow& row = kDifficultyRows[c];
    SetGlobal(V::enemyDamageMultiplier, row.damage);
    SetGlobal(V::enemyHPMultiplier, row.health);
    SetGlobal(V::maxEnemiesOnScreenMultiplier, row.onScreen);
    if (row.speed >= 0) SetGlobal(V::enemySpeedMultiplier, row.speed);
    if (row.taxOn) SetGlobal(V::isTaxOn, true);
    break;
  }
  return result;
}

RValue& bdl_GlobalScript_scr_difficultyStatsApply(CInstance* self, CInstance* other, RValue& result, int argc,
                                                  RValue** argv) {
  BDL_SCRIPT("bdl_GlobalScript_scr_difficultyStatsApply", 0);
  bdl::BindGlobalScript(self, Var(V::scr_difficultyStatsApply), bdl_Script_scr_difficultyStatsApply);
  return result;
}
