// The railway builder's behaviour (run by the train conductor) and the assets it shares with the
// track markers it builds.
#pragma once
#include "game/scripts/enemy/enemy.h"

GAME_DIRECT_SCRIPT(scr_builder_ai, 1);
GAME_DIRECT_SCRIPT(scr_builder_walk, 1);
GAME_DIRECT_SCRIPT(scr_builder_build, 1);

namespace game::enemy {

namespace builder_asset {
constexpr int32_t kTrackMarker = 415, kTrainMarker = 155;
constexpr int32_t kBuildingSprite = 42, kWalkingSprite = 43;
}  // namespace builder_asset

}  // namespace game::enemy
