// The game driver's next boot finds nothing of what the game before it changed: every setting of
// the table (tests/support/game_settings.h) reads after the second boot of the process as after
// the first, though the first game changed them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/extensions/dll_functions.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_settings.h"
#include "tests/support/test_process.h"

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

// The next boot defines the game's library functions from an empty table, as a new process's first
// game does, and calls its own: the game, copied into a folder with a library beside it, defines
// two of its functions at each boot and gets the same ids and answers.
TEST(GameSettingsTest, TheNextBootDefinesItsLibraryFunctionsAnew) {
  namespace fs = std::filesystem;
  const std::string folder = Test_MakeTemporaryFolder("sw_library_game_");
  ASSERT_FALSE(folder.empty());
  fs::copy_file(SW_GAME_DATA_FILE, folder + "/data.win");
  fs::copy_file(std::string(SW_TEST_LIBRARY_DIR) + "/libext_build1.so", folder + "/libext_build1.so");
  std::vector<std::string> boots;
  for (int boot = 0; boot < 2; ++boot) {
    GameDriver game;
    ASSERT_TRUE(game.Boot(folder + "/data.win")) << game.Error();
    const int32_t before = DLL_FunctionCount();
    const GameValue answer = game.Call("external_define", {GameValue::Text("libext_build1.so"),
                                                           GameValue::Text("build_answer"), 0, 0, 0});
    const GameValue twice = game.Call("external_define", {GameValue::Text("libext_build1.so"),
                                                          GameValue::Text("build_twice"), 0, 0, 1, 0});
    ASSERT_GE(answer.AsReal(), 0) << game.Console();
    ASSERT_GE(twice.AsReal(), 0) << game.Console();
    EXPECT_EQ(game.Call("external_call", {answer}).AsReal(), 1);
    EXPECT_EQ(game.Call("external_call", {twice, 10}).AsReal(), 21);
    boots.push_back("before=" + std::to_string(before) + " ids=" + std::to_string(int(answer.AsReal())) + "," +
                    std::to_string(int(twice.AsReal())));
    ASSERT_TRUE(game.Step(2)) << game.Error();
  }
  EXPECT_EQ(boots[1], boots[0]);
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace
