// Writer-built data files read through the product's object readers, for the tests of sprite
// records: the sprite table freed after each test.
#pragma once
#include "runtime/data/load_game.h"
#include "runtime/shell/game_data.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"
#include "tests/data/load_fixture.h"

namespace spritetest {

class SpriteRecordTest : public datatest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    GameData_InstallObjectReaders();
    Data_Hooks().resetAssetRegistries = GameData_ResetAssetRegistries;
  }
  void TearDown() override {
    Sprite_FreeAll();
    LoadTest::TearDown();
  }
};

}  // namespace spritetest
