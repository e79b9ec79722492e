// Fixture for the tests that use cameras: the rooms fixture with the camera builtins registered
// and the camera table empty at the start and the end of each test.
#pragma once
#include "runtime/world/cameras/camera.h"
#include "runtime/world/cameras/camera_builtins.h"
#include "tests/world/rooms_fixture.h"
#include "tests/support/builtins_present.h"

class CamerasTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    Test_EnsureBuiltins("camera_create", Camera_RegisterBuiltins);
    CCameraManager::FreeAll();
  }
  void TearDown() override {
    CCameraManager::FreeAll();
    RoomsTest::TearDown();
  }
};
