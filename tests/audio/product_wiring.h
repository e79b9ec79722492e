// The product's start-up wiring for audio tests that load a game through Startup_LoadGame: the
// start-up's hook tables, chunk readers and preparation steps, fresh start-up flags and game
// information, and a fresh bundle folder of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "runtime/data/data_hooks.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/files/save_area.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/startup.h"

// The folder made for the test (the data file and group files go there); the caller removes it.
inline std::filesystem::path AudioTest_InstallProductWiring(const char* prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + std::to_string(std::random_device{}()) + "_" +
       testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::create_directories(dir);
  LoadGame_Free();
  LoadGame_ResetHooks();
  Startup_InstallHooks();
  GameData_InstallChunkReaders();
  Startup_ResetSteps();
  Startup_LoadWiring().exitProcess = [](int) {};
  Startup_LoadWiring().showMessage = [](const char*) {};
  Runner_StartupFlags() = RunnerStartupFlags{};
  GeneralInfo_Get() = GeneralInfo{};
  Options_SetDefaults();
  LoadSave_SetBundleDirectory(dir.string().c_str());
  return dir;
}
