// Effect layers on headless OpenGL, through the frame loop: a room whose effect layer carries a
// built-in filter over the layers beneath it, with the filter's parameters set by a script
// through the fx builtins, checked pixel by pixel against the unfiltered frame.
#include <cmath>

#include "gl_fixture.h"
#include "runtime/drawing/effects/effects.h"
#include "runtime/rooms/room_change.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/game_data.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/startup.h"
#include "runtime/shell/transitions.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/data/game_fixture.h"
#include "tests/support/builtin_call.h"
#include "tools/datafile/writer_backgrounds.h"
#include "tools/datafile/writer_effects.h"
#include "tools/datafile/writer_objects.h"
#include "tools/datafile/writer_rooms.h"
#include "tools/datafile/writer_sprites.h"

namespace {

using testcall::Call;
using testcall::Val;

// The control object's Create event: the script side of the test.
void SetTintFromScript(CInstance*, CInstance*) {
  Val fx = Call("layer_get_fx", {"Filter"});
  Call("fx_set_parameter", {fx, "tintColour", 0.5, 1.0, 0.25, 1.0});
}
void SetGreyFromScript(CInstance*, CInstance*) {
  Val fx = Call("fx_create", {"_filter_greyscale"});
  Call("fx_set_parameter", {fx, "intensity", 1.0});
  Call("fx_set_single_layer", {fx, Val::Bool(true)});
  Call("layer_set_fx", {"Filter", fx});
}

class EffectLayerPixels : public datatest::LoadTest {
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
    Data_Hooks().fillGameInfo = [](GameInfo* info) {
      info->generatedFunctionCount = int32_t(datatest::RoutineTable().size());
      info->generatedFunctions = datatest::RoutineTable().data();
    };
    GameData_InstallObjectReaders();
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

  // The page: a 64 x 64 gradient (red across, green down, blue fixed) for the background and,
  // beside it, a 32 x 32 orange block for the instance with the given alpha.
  static std::vector<uint8_t> Page(uint8_t blockAlpha) {
    std::vector<uint8_t> px(128 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        uint8_t* p = &px[(size_t(y) * 128 + size_t(x)) * 4];
        p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 200, p[3] = 255;
      }
    for (int y = 0; y < 32; ++y)
      for (int x = 64; x < 96; ++x) {
        uint8_t* p = &px[(size_t(y) * 128 + size_t(x)) * 4];
        p[0] = 255, p[1] = 128, p[2] = 0, p[3] = blockAlpha;
      }
    return px;
  }

  // Layers from the top: "Instances" (depth 0, the control instance drawing its block at
  // (300, 200)), "Filter" (depth 100, of `filterType`, with `effect` as its description, or none)
  // and "Background" (depth 200, the gradient tiled).
  void LoadRoom(void (*create)(CInstance*, CInstance*), int32_t filterType, const std::string& effect,
                uint8_t blockAlpha) {
    datafile::DataFileWriter w;
    w.AddTexture(datafile::PngPage(Page(blockAlpha), 128, 64));
    const int grad = w.AddTexturePageEntry({0, 0, 64, 64, 0, 0, 64, 64, 64, 64, 0});
    const int block = w.AddTexturePageEntry({64, 0, 32, 32, 0, 0, 32, 32, 32, 32, 0});
    datafile::SpriteSpec g, b;
    g.name = "spr_gradient", g.width = g.height = 64, g.bboxRight = g.bboxBottom = 63, g.frames = {grad};
    b.name = "spr_block", b.width = b.height = 32, b.bboxRight = b.bboxBottom = 31, b.frames = {block};
    datafile::AddSprites(w, {g, b});
    datafile::AddEffects(w, datafile::BuiltinFilterEffects());
    datafile::AddShaders(w, datafile::BuiltinFilterShaders());
    datatest::RoutineTable().push_back(
        GeneratedFunction{"bdl_Object_obj_control_Create_0", reinterpret_cast<void*>(create), nullptr});
    const int createCode = w.AddCode("bdl_Object_obj_control_Create_0");
    datafile::ObjectSpec control;
    control.name = "obj_control";
    control.sprite = 1;
    control.events = {{0, 0, createCode}};
    datafile::AddObjects(w, {control});

    datafile::RoomSpec room;
    room.name = "rm_fx";
    room.flags = 4;
    datafile::LayerSpec back, filter, inst;
    back.name = "Background", back.id = 1, back.type = 1, back.depth = 200;
    back.bgSprite = 0, back.bgHTiled = back.bgVTiled = 1;
    filter.name = "Filter", filter.id = 2, filter.type = filterType, filter.depth = 100;
    filter.effectType = effect;
    inst.name = "Instances", inst.id = 3, inst.type = 2, inst.depth = 0;
    inst.instances = {100001};
    if (filterType == 2) {  // the block sits on the filtered layer itself
      filter.instances = {100001};
      inst.instances = {};
    }
    room.layers = {back, filter, inst};
    room.instances.push_back({300, 200, 0, 100001});
    datafile::AddRooms(w, {room});
    w.GeneralInfo().lastInstanceId = 100001;
    ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  }

  std::vector<uint8_t> Frame() {
    Run_Frame();
    std::vector<uint8_t> px(640 * 480 * 4, 0xCD);
    EXPECT_TRUE(Graphics_ReadBackBufferPixels(0, 0, 640, 480, px.data()));
    return px;
  }
  static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) { return &px[(size_t(y) * 640 + x) * 4]; }
  static bool InBlock(int x, int y) { return x >= 300 && x < 332 && y >= 200 && y < 232; }

  plat::gpu::Backend* backend_ = nullptr;
};

TEST_F(EffectLayerPixels, AFilterLayerTintsEveryLayerBeneathWithTheParametersAScriptSet) {
  LoadRoom(SetTintFromScript, 6, "_filter_tint", 255);
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  // The step copies the requested flag at the start of each frame: the first frame is drawn
  // without the filter, the second with it.
  Call("layer_enable_fx", {"Filter", Val::Bool(false)});
  const std::vector<uint8_t> plain = Frame();
  Call("layer_enable_fx", {"Filter", Val::Bool(true)});
  const std::vector<uint8_t> tinted = Frame();

  Val fx = Call("layer_get_fx", {"Filter"});
  Val colour = Call("fx_get_parameter", {fx, "tintColour"});
  ASSERT_EQ(colour.v.Kind(), VALUE_ARRAY);
  const float tint[3] = {0.5f, 1.0f, 0.25f};
  size_t off = 0, changed = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* a = At(plain, x, y);
      const uint8_t* b = At(tinted, x, y);
      for (int c = 0; c < 3; ++c) {
        // Above the filter the block is drawn as it is; beneath it everything is tinted.
        const int want = InBlock(x, y) ? a[c] : int(std::lround(a[c] * tint[c]));
        if (std::abs(int(b[c]) - want) > 2) ++off;
        if (b[c] != a[c]) ++changed;
      }
    }
  EXPECT_EQ(off, 0u);
  EXPECT_GT(changed, size_t(640 * 480)) << "the filter did not run";
  // The block and a gradient pixel, as numbers.
  EXPECT_EQ(At(tinted, 310, 210)[0], 255);
  EXPECT_EQ(At(tinted, 310, 210)[1], 128);
  EXPECT_NEAR(At(tinted, 10, 5)[0], std::lround(At(plain, 10, 5)[0] * 0.5), 2);
  EXPECT_NEAR(At(tinted, 10, 5)[2], std::lround(200 * 0.25), 2);
  EXPECT_EQ(EffectsManager::PooledSurfaceCount(), 1) << "one scratch surface, reused";
}

TEST_F(EffectLayerPixels, AFilterOnItsOwnLayerBlendsTheLayerBackPremultiplied) {
  // An instance layer holding a half-transparent orange block; a greyscale filter made and put
  // on it by the script, affecting that layer only.
  LoadRoom(SetGreyFromScript, 2, "", 128);
  Run_Start();
  ASSERT_TRUE(Runner_State().running);
  Call("layer_enable_fx", {"Filter", Val::Bool(false)});
  const std::vector<uint8_t> plain = Frame();
  Call("layer_enable_fx", {"Filter", Val::Bool(true)});
  const std::vector<uint8_t> grey = Frame();
  const float alpha = 128.0f / 255.0f, orange[3] = {255, 128, 0};
  const float luma = 0.299f * 255 + 0.587f * 128;
  size_t off = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const uint8_t* a = At(plain, x, y);
      const uint8_t* b = At(grey, x, y);
      for (int c = 0; c < 3; ++c) {
        int want = a[c];
        if (InBlock(x, y)) {
          // Unfiltered: orange x alpha + beneath x (1 - alpha). Filtered: the layer's own pixels
          // turn grey and are blended back premultiplied over what lies beneath.
          const float beneath = float(a[c]) - orange[c] * alpha;
          want = int(std::lround(luma * alpha + beneath));
        }
        if (std::abs(int(b[c]) - want) > 4) ++off;
      }
    }
  EXPECT_EQ(off, 0u) << "the block turns grey, blended the same; the layers beneath stay as drawn";
  EXPECT_GT(std::abs(int(At(grey, 310, 210)[1]) - int(At(plain, 310, 210)[1])), 10) << "the block was filtered";
}

}  // namespace
