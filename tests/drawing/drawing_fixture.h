// The drawing builtins on the recording display: the drawing families registered by name, sprites
// in the sprite table whose frames lie side by side on one page, instances to call as, and
// builtin calls with a self.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "runtime/code/code_call.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/drawing/draw_state.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/fonts/font.h"
#include "runtime/fonts/text.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"
#include "tests/graphics/builtin_calls.h"
#include "tests/sprites/draw_fixture.h"

namespace drawtest {

class DrawingBuiltinsTest : public spritedraw::SpriteDrawTest {
 protected:
  static constexpr int32_t kFrameW = 8, kFrameH = 8, kFrames = 4;

  void SetUp() override {
    SpriteDrawTest::SetUp();
    BuiltinFunction_Clear();
    Drawing_RegisterBuiltins();
    Font_Init();
    Drawing_ResetState();
    Error_SetSuppressed(false);
    page = Page(kFrameW * kFrames, kFrameH, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    Drawn();
  }
  void TearDown() override {
    Error_SetSuppressed(false);
    Skeleton_CurrentDraw() = SkeletonDrawMark{};
    Font_Shutdown();
    Sprite_Shutdown();
    BuiltinFunction_Clear();
    SpriteDrawTest::TearDown();
  }

  // A sprite in the table with kFrames frames of kFrameW x kFrameH, frame i's source at
  // (i * kFrameW, 0) on the test page.
  int32_t TableSprite(int32_t kind = SPRITE_KIND_BITMAP) {
    const int32_t index = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(index);
    s->width = kFrameW, s->height = kFrameH, s->kind = kind;
    s->frameCount = kFrames;
    s->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * kFrames, true));
    s->ownsFrameList = true;
    s->ownedEntryCount = kFrames;
    for (int32_t i = 0; i < kFrames; ++i) {
      auto* e = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
      *e = TexturePageEntry{int16_t(i * kFrameW), 0, kFrameW, kFrameH, 0, 0, kFrameW, kFrameH, kFrameW, kFrameH,
                            int16_t(page)};
      s->frames[i] = e;
    }
    s->boundingRadius = 12;
    return index;
  }
  // An instance kept alive by the global container, showing `sprite` at `imageIndex`.
  CInstance* Instance(int32_t sprite, float imageIndex) {
    auto* inst = new CInstance(0, 0, 100001 + int32_t(made.size()), -1);
    GC_KeepAlive(inst);
    inst->spriteIndex = sprite;
    inst->image_index = imageIndex;
    made.push_back(inst);
    return inst;
  }
  // The frame of the only textured draw since the last look (-1 when nothing was drawn).
  int32_t DrawnFrame() {
    std::vector<DrawnBatch> all = Drawn();
    if (all.empty() || all[0].v24.empty()) return -1;
    float u = all[0].v24[0].u;
    for (const Vertex24& v : all[0].v24) u = std::fmin(u, v.u);
    return int32_t(std::lround(u * float(kFrameW * kFrames) / float(kFrameW)));
  }

  int32_t page = -1;
  std::vector<CInstance*> made;
};

// Calls a builtin with `self` as the calling instance; returns the runtime error's text ("" when
// none) and leaves the result in `out` when given.
inline std::string CallAs(CInstance* self, const char* name, const std::vector<Arg>& args, Result* out = nullptr) {
  Result local;
  Result& r = out ? *out : local;
  int id = -1;
  if (!BuiltinFunction_Find(name, &id)) return std::string("no builtin ") + name;
  std::vector<RValue> values(args.size());
  std::vector<RValue*> argv;
  for (size_t i = 0; i < args.size(); ++i) {
    memcpy(static_cast<void*>(&values[i]), &args[i].v, sizeof(RValue));
    argv.push_back(&values[i]);
  }
  try {
    Code_CallBuiltin(self, self, &r.v, int(argv.size()), id, argv.data());
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    return Error_LastReport();
  }
  return "";
}

}  // namespace drawtest
