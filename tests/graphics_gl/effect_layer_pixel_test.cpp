// Effect layers on headless OpenGL, through the frame loop: a room whose effect layer carries a
// built-in filter over the layers beneath it, with the filter's parameters set by a script
// through the fx builtins, checked pixel by pixel against the unfiltered frame.
#include <cmath>

#include "game_frame_fixture.h"
#include "runtime/core/array.h"
#include "runtime/drawing/effects/layer_effects.h"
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

class EffectLayerPixels : public GameFrameGL {
 protected:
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
  // Starts the game and draws two frames: without the filter, then with it (the step copies the
  // requested flag at the start of each frame).
  void PlainAndFiltered(std::vector<uint8_t>* plain, std::vector<uint8_t>* filtered) {
    Run_Start();
    ASSERT_TRUE(Runner_State().running);
    Call("layer_enable_fx", {"Filter", Val::Bool(false)});
    *plain = Frame();
    Call("layer_enable_fx", {"Filter", Val::Bool(true)});
    *filtered = Frame();
  }
  // How many channels of `got` lie more than `tolerance` from want(x, y, channel, plain pixel).
  template <class Want>
  static size_t CountOff(const std::vector<uint8_t>& plain, const std::vector<uint8_t>& got, int tolerance,
                         Want&& want) {
    size_t off = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(At(got, x, y)[c]) - want(x, y, c, At(plain, x, y))) > tolerance) ++off;
    return off;
  }
};

TEST_F(EffectLayerPixels, AFilterLayerTintsEveryLayerBeneathWithTheParametersAScriptSet) {
  LoadRoom(SetTintFromScript, 6, "_filter_tint", 255);
  std::vector<uint8_t> plain, tinted;
  ASSERT_NO_FATAL_FAILURE(PlainAndFiltered(&plain, &tinted));

  Val fx = Call("layer_get_fx", {"Filter"});
  Val colour = Call("fx_get_parameter", {fx, "tintColour"});
  ASSERT_EQ(colour.v.Kind(), VALUE_ARRAY);
  EXPECT_DOUBLE_EQ(colour.v.pArray->items[0].AsReal(), 0.5) << "the script's value, not the default";
  const float tint[3] = {0.5f, 1.0f, 0.25f};
  // Above the filter the block is drawn as it is; beneath it everything is tinted.
  EXPECT_EQ(CountOff(plain, tinted, 2,
                     [&](int x, int y, int c, const uint8_t* a) {
                       return InBlock(x, y) ? int(a[c]) : int(std::lround(a[c] * tint[c]));
                     }),
            0u);
  EXPECT_GT(CountOff(plain, tinted, 0, [](int, int, int c, const uint8_t* a) { return int(a[c]); }), size_t(640 * 480))
      << "the filter did not run";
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
  std::vector<uint8_t> plain, grey;
  ASSERT_NO_FATAL_FAILURE(PlainAndFiltered(&plain, &grey));
  const float alpha = 128.0f / 255.0f, orange[3] = {255, 128, 0};
  const float luma = 0.299f * 255 + 0.587f * 128;
  // Unfiltered, the block is orange x alpha + beneath x (1 - alpha). Filtered, the layer's own
  // pixels turn grey and are blended back premultiplied over what lies beneath.
  const size_t off = CountOff(plain, grey, 4, [&](int x, int y, int c, const uint8_t* a) {
    if (!InBlock(x, y)) return int(a[c]);
    const float beneath = float(a[c]) - orange[c] * alpha;
    return int(std::lround(luma * alpha + beneath));
  });
  EXPECT_EQ(off, 0u) << "the block turns grey, blended the same; the layers beneath stay as drawn";
  EXPECT_GT(std::abs(int(At(grey, 310, 210)[1]) - int(At(plain, 310, 210)[1])), 10) << "the block was filtered";
}

}  // namespace
