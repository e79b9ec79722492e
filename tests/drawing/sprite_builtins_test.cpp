// The sprite drawing builtins and typed entries: which frame each one draws for -1 and for the
// caller's fractional or negative image index, missing and unsupported sprites, the drawing-self
// mark, and the colour each passes on.
#include "drawing_fixture.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/surfaces/surface.h"

namespace {

using drawtest::CallAs;
using drawtest::DrawingBuiltinsTest;
using SpriteBuiltins = DrawingBuiltinsTest;

// What a recording skeleton saw of its last draw.
struct SkeletonDraw {
  int calls = 0;
  CInstance* markDuring = nullptr;
  uint32_t colour = 0;
};
SkeletonDraw g_skeleton;
class RecordingSkeleton : public CSkeletonSprite {
 public:
  void DrawForInstance(CSkeletonInstance*, float, float, float, float, float, float, uint32_t colour,
                       float) const override {
    ++g_skeleton.calls;
    g_skeleton.markDuring = Skeleton_CurrentDraw().instance;
    g_skeleton.colour = colour;
  }
};

// The args of each builtin drawing `sprite` frame `subimg` somewhere on screen.
std::vector<Arg> ArgsOf(const std::string& name, int32_t sprite, double subimg) {
  const Arg s = sprite, f = subimg;
  if (name == "draw_sprite" || name == "draw_sprite_tiled") return {s, f, 10, 10};
  if (name == "draw_sprite_ext") return {s, f, 10, 10, 1, 1, 0, 0xFFFFFF, 1};
  if (name == "draw_sprite_general") return {s, f, 0, 0, 8, 8, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1};
  if (name == "draw_sprite_part") return {s, f, 0, 0, 8, 8, 10, 10};
  if (name == "draw_sprite_part_ext") return {s, f, 0, 0, 8, 8, 10, 10, 1, 1, 0xFFFFFF, 1};
  if (name == "draw_sprite_pos") return {s, f, 10, 10, 18, 10, 18, 18, 10, 18, 1};
  if (name == "draw_sprite_stretched") return {s, f, 10, 10, 16, 16};
  if (name == "draw_sprite_stretched_ext") return {s, f, 10, 10, 16, 16, 0xFFFFFF, 1};
  if (name == "draw_sprite_tiled_ext") return {s, f, 10, 10, 1, 1, 0xFFFFFF, 1};
  return {};
}
const char* const kSpriteBuiltins[] = {
    "draw_sprite",        "draw_sprite_ext",       "draw_sprite_general",       "draw_sprite_part",
    "draw_sprite_part_ext", "draw_sprite_pos",     "draw_sprite_stretched",     "draw_sprite_stretched_ext",
    "draw_sprite_tiled",  "draw_sprite_tiled_ext",
};

TEST_F(SpriteBuiltins, FrameMinusOneFollowsEachBuiltinsRule) {
  const int32_t spr = TableSprite();
  CRoom room;
  room.width = 64, room.height = 64;
  g_RunRoom = &room;
  struct Case {
    const char* name;
    float imageIndex;
    double subimg;
    int32_t frame;
  };
  const Case cases[] = {
      // The real-frame builtins hand the unrounded image index to the sprite module, which
      // truncates it for draw_sprite and floors it for draw_sprite_ext.
      {"draw_sprite", 1.6f, -1, 1},
      {"draw_sprite", -0.5f, -1, 0},
      {"draw_sprite_ext", -0.5f, -1, 3},
      {"draw_sprite_ext", 2.5f, -1.000001, 2},  // within the comparison epsilon of -1
      {"draw_sprite_ext", 2.5f, -1.1, 2},       // not: frame -1.1 floors to -2, the third
      // The whole-frame builtins floor the image index themselves.
      {"draw_sprite_part", 1.6f, -1, 1},
      {"draw_sprite_general", -0.5f, -1, 3},
      {"draw_sprite_stretched_ext", 2.9f, -1, 2},
      {"draw_sprite_tiled", 1.2f, -1, 1},
      // draw_sprite_pos passes -1 on: the last frame whatever the image index.
      {"draw_sprite_pos", 1.6f, -1, 3},
      {"draw_sprite_part_ext", 0, 6, 2},  // frames wrap
  };
  for (const Case& c : cases) {
    CInstance* self = Instance(spr, c.imageIndex);
    ASSERT_EQ(CallAs(self, c.name, ArgsOf(c.name, spr, c.subimg)), "") << c.name;
    EXPECT_EQ(DrawnFrame(), c.frame) << c.name << " at image index " << c.imageIndex;
  }
  // draw_self draws the caller's own frame.
  ASSERT_EQ(CallAs(Instance(spr, 2.2f), "draw_self", {}), "");
  EXPECT_EQ(DrawnFrame(), 2);
  // The typed entries truncate a negative frame's image index.
  CInstance* self = Instance(spr, -0.5f);
  Graphics_DrawSprite(self, spr, -1, 10, 10);
  EXPECT_EQ(DrawnFrame(), 0) << "truncated, not floored";
  self->image_index = 2.7f;
  Graphics_DrawSpriteExt(self, spr, -3, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(DrawnFrame(), 2);
  g_RunRoom = nullptr;
}

TEST_F(SpriteBuiltins, MissingSpritesAreErrorsAndDrawNothing) {
  const int32_t spr = TableSprite();
  ASSERT_TRUE(Sprite_Delete(spr));
  for (const char* name : kSpriteBuiltins) {
    EXPECT_EQ(CallAs(nullptr, name, ArgsOf(name, spr, 0)), "Trying to draw non-existing sprite.") << name;
    EXPECT_TRUE(Drawn().empty()) << name;
  }
  // Past the table: the real-frame builtins say the sprite is missing, the others name the
  // argument.
  EXPECT_EQ(CallAs(nullptr, "draw_sprite", ArgsOf("draw_sprite", 99, 0)), "Trying to draw non-existing sprite.");
  EXPECT_EQ(CallAs(nullptr, "draw_sprite_part", ArgsOf("draw_sprite_part", 99, 0)),
            "draw_sprite_part argument 1 invalid reference to (sprite) - requested 99 max is 0");
  EXPECT_EQ(CallAs(nullptr, "draw_self", {}), "") << "no instance: nothing to draw";
  CInstance* self = Instance(-1, 0);
  EXPECT_EQ(CallAs(self, "draw_self", {}), "Trying to draw non-existing sprite.");
  try {
    Graphics_DrawSprite(nullptr, 42, 0, 0, 0);
    ADD_FAILURE() << "no error";
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    EXPECT_STREQ(Error_LastReport(), "Unable to render sprite 42\n");
  }
}

TEST_F(SpriteBuiltins, UnsupportedKindsAreRefusedOrWarnedAbout) {
  const int32_t vec = TableSprite(SPRITE_KIND_VECTOR), skel = TableSprite(SPRITE_KIND_SKELETON);
  std::swap(Sprite_Get(vec)->vector, VectorSquare(16)->vector);  // a 16-pixel square to draw
  Drawn();
  for (const char* name : {"draw_sprite_general", "draw_sprite_part", "draw_sprite_part_ext", "draw_sprite_pos"}) {
    EXPECT_EQ(CallAs(nullptr, name, ArgsOf(name, vec, 0)), std::string(name) + ": not supported for vector sprites");
    EXPECT_EQ(CallAs(nullptr, name, ArgsOf(name, skel, 0)),
              std::string(name) + ": not supported for skeleton based sprites");
    EXPECT_TRUE(Drawn().empty()) << name << " refuses before drawing";
  }
  for (const char* name :
       {"draw_sprite_stretched", "draw_sprite_stretched_ext", "draw_sprite_tiled", "draw_sprite_tiled_ext"})
    EXPECT_EQ(CallAs(nullptr, name, ArgsOf(name, skel, 0)),
              std::string(name) + ": not supported for skeleton based sprites");
  // The warning does not stop the call: with errors suppressed it is noted and the call goes on.
  // (Vector sprites are not warned about: they stretch through their own module.)
  Error_SetSuppressed(true);
  EXPECT_EQ(CallAs(nullptr, "draw_sprite_stretched", ArgsOf("draw_sprite_stretched", skel, 0)), "");
  EXPECT_TRUE(Error_TakeErrorWhileSuppressed());
  Error_SetSuppressed(false);
  Drawn();
  EXPECT_EQ(CallAs(nullptr, "draw_sprite_stretched", ArgsOf("draw_sprite_stretched", vec, 0)), "");
  EXPECT_EQ(Drawn().size(), 1u) << "the vector sprite's triangle";
  // Every kind goes to draw_sprite and draw_sprite_ext.
  EXPECT_EQ(CallAs(nullptr, "draw_sprite_ext", ArgsOf("draw_sprite_ext", vec, 0)), "");
  EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(SpriteBuiltins, DrawingSelfMarkAndColourOfTheExtForms) {
  const int32_t own = TableSprite(SPRITE_KIND_SKELETON), other = TableSprite(SPRITE_KIND_SKELETON);
  for (int32_t s : {own, other}) Sprite_Get(s)->skeleton = new RecordingSkeleton();  // owned by the sprite
  CInstance* self = Instance(own, 0);
  CInstance* before = Instance(-1, 0);
  Skeleton_CurrentDraw() = SkeletonDrawMark{before, nullptr};
  std::vector<Arg> args = ArgsOf("draw_sprite_ext", own, 0);
  args[7] = Arg(double(0x7F123456));
  ASSERT_EQ(CallAs(self, "draw_sprite_ext", args), "");
  EXPECT_EQ(g_skeleton.markDuring, self) << "its own sprite: the caller draws itself";
  EXPECT_EQ(g_skeleton.colour, 0x7F123456u) << "the builtin passes the colour on unchanged";
  EXPECT_EQ(Skeleton_CurrentDraw().instance, before) << "and restores the mark";
  args[0] = Arg(other);
  ASSERT_EQ(CallAs(self, "draw_sprite_ext", args), "");
  EXPECT_EQ(g_skeleton.markDuring, nullptr) << "another sprite: nobody draws itself";
  EXPECT_EQ(Skeleton_CurrentDraw().instance, before);

  Graphics_DrawSpriteExt(self, own, 0, 10, 10, 1, 1, 0, 0x7F123456, 1);
  EXPECT_EQ(g_skeleton.markDuring, self);
  EXPECT_EQ(g_skeleton.colour, 0x123456u) << "the typed entry masks the colour to 24 bits";
  EXPECT_EQ(Skeleton_CurrentDraw().instance, before);
}

TEST_F(SpriteBuiltins, TiledDrawsOnlyInARoom) {
  const int32_t spr = TableSprite();
  g_RunRoom = nullptr;
  EXPECT_EQ(CallAs(nullptr, "draw_sprite_tiled", ArgsOf("draw_sprite_tiled", spr, 0)), "");
  EXPECT_TRUE(Drawn().empty());
  CRoom room;
  room.width = 32, room.height = 16;
  g_RunRoom = &room;
  EXPECT_EQ(CallAs(nullptr, "draw_sprite_tiled", {spr, 0, 0, 0}), "");
  EXPECT_FALSE(Drawn().empty()) << "in a room the frame is tiled";
  g_RunRoom = nullptr;
}

TEST_F(SpriteBuiltins, SpriteTextureIsAPointerValueEvenForUnsupportedKinds) {
  const int32_t spr = TableSprite(), vec = TableSprite(SPRITE_KIND_VECTOR);
  Result r;
  Graphics_SpriteGetTexture(r.v, spr, 1);
  ASSERT_EQ(r.v.Kind(), uint32_t(VALUE_PTR));
  EXPECT_EQ(r.v.v64, TPE_Handle(Sprite_Get(spr)->frames[1]));
  Result v;
  try {
    Graphics_SpriteGetTexture(v.v, vec, 0);
    ADD_FAILURE();
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    EXPECT_STREQ(Error_LastReport(), "sprite_get_texture: not supported for vector sprites");
  }
  EXPECT_EQ(v.v.Kind(), uint32_t(VALUE_PTR));
}

}  // namespace

namespace {

// The surface rows: every builtin draws the surface's texture where its arguments say, with the
// given colour and alpha (or white and the draw alpha); a missing surface is an error and draws
// nothing; the tiled forms draw only in a room.
TEST_F(SpriteBuiltins, SurfacesDrawWhereTheirArgumentsSay) {
  const int32_t surf = Surface_Create(16, 8, -1, 6);
  ASSERT_TRUE(Surface_Exists(surf));
  CRoom room;
  room.width = 64, room.height = 32;
  g_RunRoom = &room;
  Graphics_SetAlpha(0.5f);
  struct Case {
    const char* name;
    std::vector<Arg> args;
    float left, top, right, bottom;  // the quads' extent (tiled: the room)
    uint32_t colour;                 // of the first vertex, alpha in the top byte
  } cases[] = {
      {"draw_surface", {surf, 10, 20}, 10, 20, 26, 28, 0x7FFFFFFF},
      {"draw_surface_ext", {surf, 10, 20, 2, 3, 0, 0x0000FF, 1}, 10, 20, 42, 44, 0xFF0000FF},
      {"draw_surface_general", {surf, 4, 0, 8, 8, 10, 20, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1}, 10, 20, 18, 28,
       0xFF0000FF},
      {"draw_surface_part", {surf, 4, 0, 8, 8, 10, 20}, 10, 20, 18, 28, 0x7FFFFFFF},
      {"draw_surface_part_ext", {surf, 4, 0, 8, 8, 10, 20, 2, 1, 0x00FF00, 1}, 10, 20, 26, 28, 0xFF00FF00},
      {"draw_surface_stretched", {surf, 10, 20, 30, 40}, 10, 20, 40, 60, 0x7FFFFFFF},
      {"draw_surface_stretched_ext", {surf, 10, 20, 30, 40, 0xFF0000, 1}, 10, 20, 40, 60, 0xFFFF0000},
      {"draw_surface_tiled", {surf, 0, 0}, 0, 0, 64, 32, 0x7FFFFFFF},
      {"draw_surface_tiled_ext", {surf, 0, 0, 1, 1, 0xFFFFFF, 1}, 0, 0, 64, 32, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(CallAs(nullptr, c.name, c.args), "");
    std::vector<DrawnBatch> all = Drawn();
    ASSERT_FALSE(all.empty());
    float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
    for (const DrawnBatch& batch : all)
      for (const Vertex24& v : batch.v24) l = std::fmin(l, v.x), t = std::fmin(t, v.y), r = std::fmax(r, v.x), b = std::fmax(b, v.y);
    EXPECT_FLOAT_EQ(l, c.left);
    EXPECT_FLOAT_EQ(t, c.top);
    EXPECT_FLOAT_EQ(r, c.right);
    EXPECT_FLOAT_EQ(b, c.bottom);
    ASSERT_FALSE(all[0].v24.empty());
    EXPECT_EQ(all[0].v24[0].colour, c.colour);
  }

  // Missing surfaces: the error, nothing drawn; a tiled draw without a room does nothing.
  g_RunRoom = nullptr;
  EXPECT_EQ(CallAs(nullptr, "draw_surface_tiled", {surf, 0, 0}), "");
  EXPECT_TRUE(Drawn().empty());
  Surface_Free(surf, false);
  for (const Case& c : cases) {
    EXPECT_EQ(CallAs(nullptr, c.name, c.args), "Trying to use non-existing surface.") << c.name;
    EXPECT_TRUE(Drawn().empty()) << c.name;
  }
  Graphics_SetAlpha(1);
}

}  // namespace
