// The rooms the camera's anchors and the menu-room walker tell apart (pinned room indices).
#pragma once
#include <cstdint>

namespace game::cam_room {
constexpr int32_t kProfileMaker = 2, kDiff = 7, kTitleClassShop = 8, kClassShop = 9, kGunShop = 26, kTurretShop = 27,
                  kBossShop = 29, kShop = 31, kAchievements = 34, kEnemyStats = 35, kTitlePlayers = 37;
}  // namespace game::cam_room
