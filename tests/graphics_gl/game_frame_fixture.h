// A writer-built game run through the frame loop on headless OpenGL: the display made by
// Graphics_Init, the loader with the shell's hooks and the object, shader and font readers, the
// routine table the test fills, and the frame loop's state reset around each test.
#pragma once
#include "gl_fixture.h"
#include "runtime/world/rooms/room_change.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/data/game_fixture.h"

class GameFrameGL : public datatest::LoadTest {
 protected:
  void SetUp() override {
    const char* why = nullptr;
    backend_ = plat::gpu::CreateGLBackend(nullptr, &why);
    if (!backend_) GTEST_SKIP() << "no EGL display could be used: " << (why ? why : "unknown");
    plat::gpu::SetBackend(backend_);
    g_RunnerWindow = {};
    g_RunnerFrame = {};
    ASSERT_TRUE(Graphics_Init(nullptr, 640, 480, 0));
    LoadTest::SetUp();
    Startup_InstallHooks();
    Startup_LoadWiring().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallObjectReaders();
    GameData_InstallTextureReaders();  // TXTR makes the pages
    GameData_InstallShaderAndFontReaders();
    Runner_StartupFlags().noAudio = true;
    Run_TestAids() = FrameTestAids{};
    Run_TestAids().noPacing = true;
    Runner_State() = RunnerState{};
    Run_LoopState() = FrameLoopState{};
    Room_PendingRequest() = kRoomRequestNone;
  }
  void TearDown() override {
    if (!backend_) return;
    Run_EndGame();
    Room_PendingRequest() = kRoomRequestNone;
    Startup_UnloadGame();
    LoadTest::TearDown();
    datatest::RoutineTable().clear();
    BuiltinVariable_Clear();
    Run_TestAids() = FrameTestAids{};
    Graphics_Shutdown();
    plat::gpu::SetBackend(nullptr);
    delete backend_;
  }

  plat::gpu::Backend* backend_ = nullptr;
};
