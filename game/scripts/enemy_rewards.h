// The experience and essence each enemy kind pays (ids 1-20; any other id pays 1 and 1).
#pragma once

#include "runtime/code/routine.h"

namespace game {
struct EnemyReward {
  double experience, essence;
};
// Row id - 1 for the ids 1-20.
constexpr EnemyReward kEnemyRewards[20] = {
    {2, 1},     {5, 1.5},  {8, 2},      {10, 10},      {25, 25},  {20, 10},   {10, 0},
    {100, 0},   {200, 25}, {25, 0},     {100, 100},    {250, 50}, {1000, 0},  {2000, 0},
    {25000, 2500}, {500, 0}, {75, 0},   {50, 0},       {5000, 5000}, {0, 10},
};
// The reward of an id: the ids 1..20 are compared in turn with the language's equality.
inline EnemyReward RewardOf(const RValue& id) {
  EnemyReward reward{1, 1};
  for (int k = 1; k <= 20; ++k)
    if (bdl::Equal(id, double(k))) reward = kEnemyRewards[k - 1];
  return reward;
}
}  // namespace game
