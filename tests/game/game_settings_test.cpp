// The game driver's next boot finds nothing of what the game before it changed: every setting of
// the table (tests/support/game_settings.h) reads after the second boot of the process as after
// the first, though the first game changed them all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_driver.h"
#include "tests/support/game_settings.h"

namespace {

TEST(GameSettingsTest, TheNextBootReadsEverySettingAsTheFirstDid) {
  std::vector<SettingReading> first;
  {
    GameDriver game;
    ASSERT_TRUE(game.Boot()) << game.Error();
    first = GameSettings_Read(nullptr);
    EXPECT_EQ(GameSettings_Change(nullptr), std::vector<std::string>{});
    ASSERT_TRUE(game.Step(2)) << game.Error();
  }
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  const std::vector<std::string> differences = GameSettings_Differences(first, GameSettings_Read(nullptr));
  EXPECT_TRUE(differences.empty()) << GameSettings_Lines(differences);
}

}  // namespace
