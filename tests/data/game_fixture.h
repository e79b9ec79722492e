// Fixture for tests of objects, scripts, timelines, sprites and backgrounds read from writer-built
// data files: the loader with the product's chunk readers and registry reset installed and a routine table that the
// test fills (code index = position).
#pragma once
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_unit.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/particles/particles.h"
#include "runtime/shell/game_data.h"
#include "runtime/sprites/background.h"
#include "runtime/sprites/sprite.h"
#include "tests/data/load_fixture.h"
#include "tools/datafile/writer_objects.h"

namespace datatest {

inline std::vector<GeneratedFunction>& RoutineTable() {
  static std::vector<GeneratedFunction> table;
  return table;
}

class GameDataTest : public LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    RoutineTable().clear();
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(RoutineTable().size());
      info->generatedFunctions = RoutineTable().data();
    };
    GameData_InstallObjectReaders();
    Data_Hooks().resetAssetRegistries = GameData_ResetAssetRegistries;
    Error_ResetState();
  }
  void TearDown() override {
    GameData_FreeObjectRegistries();
    GameData_FreeAudioRegistries();
    LoadTest::TearDown();
    Code_SetGeneratedFunctions(nullptr, 0);
    RoutineTable().clear();
    Error_ResetState();
  }
  // Frees what a load made, the sounds too (they point into the image), so that the next load
  // starts from nothing.
  void FreeGame() {
    GameData_FreeObjectRegistries();
    GameData_FreeAudioRegistries();
    // In the order the game's unload frees them.
    Background_Shutdown();
    Sprite_Shutdown();
    GameData_FreeGraphics();
    ParticleAssets_Free();
    EffectsManager::ClearInfos();
    LoadGame_Free();
  }
  // Appends a routine; returns its code index. The writer gets a code entry of the same name so
  // that the data file's code table matches.
  int AddRoutine(datafile::DataFileWriter& w, const char* name, void* routine) {
    RoutineTable().push_back(GeneratedFunction{name, routine, nullptr});
    return w.AddCode(name);
  }
};

// A game with every asset chunk: every product reader installed, and everything a load made
// freed after each load (FreeGame) and at the end.
class WholeGameTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    GameData_InstallChunkReaders();
  }
  void TearDown() override {
    FreeGame();
    GameDataTest::TearDown();
  }
};

}  // namespace datatest
