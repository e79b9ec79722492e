// What the extra spawners share (the zone scripts and the robot spawner): the enemy objects they
// create that the round loop's chooser does not.
#pragma once
#include "game/common/access.h"
#include "game/scripts/scripts.h"

namespace game::spawner_asset {
constexpr int32_t kTankGun = 143, kEnemyRobot = 164, kCannoneer = 168;
}  // namespace game::spawner_asset
