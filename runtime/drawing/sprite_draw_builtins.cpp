// The sprite and surface drawing builtins and the sprites' typed entries.
//
// draw_sprite and draw_sprite_ext read the sprite as an int32 and the frame as a real, so a
// frame of -1 (within the comparison epsilon) draws the caller's image_index with its fraction
// and the sprite module picks the frame. The other sprite builtins read a sprite reference or
// index checked against the sprite count and a whole frame, -1 being floor(image_index). Kind
// refusals stop the call; kind warnings are raised before the draw, which happens when the
// script goes on past them.
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/core/convert.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/core/value_ops.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/sprite.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

CInstance* AsInstance(CInstance* self) {
  auto* obj = reinterpret_cast<TdObjectBase*>(self);
  return obj && Objects().objectKind(obj) == OBJECT_KIND_INSTANCE ? self : nullptr;
}

// The sprite of draw_sprite, draw_sprite_ext and the stretched and tiled forms: it must exist
// and be readable.
const CSprite* SpriteOrReport(int32_t index) {
  if (!Sprite_Exists(index)) {
    Error_Report("Trying to draw non-existing sprite.");
    return nullptr;
  }
  const CSprite* s = Sprite_Get(index);
  if (!s) Error_Report("Unable to render sprite %d\n", index);
  return s;
}

// The frame of draw_sprite and draw_sprite_ext: -1 is the caller's image index, unrounded.
float FractionalFrame(CInstance* self, float subimg) {
  CInstance* inst = AsInstance(self);
  if (inst && std::fabs(double(subimg) + 1.0) <= Math_GetEpsilon()) return inst->GetImageIndex();
  return subimg;
}
// The frame of the other sprite builtins: -1 is floor of the caller's image index.
int32_t WholeFrame(CInstance* self, int32_t subimg) {
  CInstance* inst = AsInstance(self);
  if (inst && subimg == -1) return Real_ClampInt32(std::floor(inst->GetImageIndex()));
  return subimg;
}

// Marks the caller as drawing itself while it draws its own sprite (else nobody), putting the
// previous mark back afterwards.
class DrawingSelfScope {
 public:
  DrawingSelfScope(CInstance* self, int32_t sprite) : saved_(Skeleton_CurrentDraw()) {
    CInstance* inst = AsInstance(self);
    if (inst && inst->spriteIndex == sprite) Skeleton_CurrentDraw() = SkeletonDrawMark{inst, inst->GetSkeletonInstance()};
    else Skeleton_CurrentDraw() = SkeletonDrawMark{};
  }
  ~DrawingSelfScope() { Skeleton_CurrentDraw() = saved_; }
  DrawingSelfScope(const DrawingSelfScope&) = delete;
  DrawingSelfScope& operator=(const DrawingSelfScope&) = delete;

 private:
  SkeletonDrawMark saved_;
};

int32_t SpriteArg(RValue* a) { return Arg_GetAssetIndex(a, 0, REFTYPE_SPRITE, Sprite_Count(), nullptr, false); }

// The checks of the builtins that read a sprite reference: existence, then the kind refusal
// (vector and skeleton sprites stop the call with the builtin's own message).
const CSprite* CheckedSprite(int32_t index, const char* refuseName) {
  if (!Sprite_Exists(index)) {
    Error_Report("Trying to draw non-existing sprite.");
    return nullptr;
  }
  const CSprite* s = Sprite_Get(index);
  if (s && s->kind == SPRITE_KIND_VECTOR) {
    Error_Report("%s: not supported for vector sprites", refuseName);
    return nullptr;
  }
  if (s && s->kind == SPRITE_KIND_SKELETON) {
    Error_Report("%s: not supported for skeleton based sprites", refuseName);
    return nullptr;
  }
  return s;
}
// draw_sprite_stretched and draw_sprite_tiled and their ext forms: skeleton sprites are reported,
// then drawn (the draw is reached when errors are suppressed).
const CSprite* WarnedSprite(int32_t index, const char* name) {
  const CSprite* s = SpriteOrReport(index);
  if (s && s->kind == SPRITE_KIND_SKELETON) Error_Report("%s: not supported for skeleton based sprites", name);
  return s;
}

float DrawAlpha() { return Graphics_GetAlpha(); }

#define DRAW_FN(name) void name(RValue& r, CInstance* self, CInstance*, int, RValue* a)

DRAW_FN(F_DrawSelf) {
  (void)r, (void)a;
  if (CInstance* inst = AsInstance(self)) inst->DrawSelf();
}
DRAW_FN(F_DrawSprite) {
  (void)r;
  const int32_t index = TdGI32(a, 0);
  const float subimg = TdGF(a, 1), x = TdGF(a, 2), y = TdGF(a, 3);
  if (const CSprite* s = SpriteOrReport(index)) s->DrawSimple(FractionalFrame(self, subimg), x, y);
}
DRAW_FN(F_DrawSpriteExt) {
  (void)r;
  const int32_t index = TdGI32(a, 0);
  const float subimg = TdGF(a, 1), x = TdGF(a, 2), y = TdGF(a, 3), xs = TdGF(a, 4), ys = TdGF(a, 5);
  const float angle = TdGF(a, 6);
  const uint32_t colour = uint32_t(TdGI32(a, 7));  // passed on as given, top byte and all
  const float alpha = TdGF(a, 8);
  const CSprite* s = SpriteOrReport(index);
  if (!s) return;
  DrawingSelfScope mark(self, index);
  s->DrawExt(FractionalFrame(self, subimg), x, y, xs, ys, angle, colour, alpha);
}
DRAW_FN(F_DrawSpriteGeneral) {
  (void)r;
  const int32_t index = SpriteArg(a);
  const int32_t subimg = TdGI32(a, 1);
  const float left = TdGF(a, 2), top = TdGF(a, 3), w = TdGF(a, 4), h = TdGF(a, 5), x = TdGF(a, 6), y = TdGF(a, 7);
  const float xs = TdGF(a, 8), ys = TdGF(a, 9), angle = TdGF(a, 10);
  const uint32_t c1 = uint32_t(TdGI32(a, 11)), c2 = uint32_t(TdGI32(a, 12)), c3 = uint32_t(TdGI32(a, 13)),
                 c4 = uint32_t(TdGI32(a, 14));
  const float alpha = TdGF(a, 15);
  if (const CSprite* s = CheckedSprite(index, "draw_sprite_general"))
    s->DrawGeneral(WholeFrame(self, subimg), left, top, w, h, x, y, xs, ys, angle, c1, c2, c3, c4, alpha);
}
void DrawPart(CInstance* self, RValue* a, bool ext) {
  const int32_t index = SpriteArg(a);
  const int32_t subimg = TdGI32(a, 1);
  const float left = TdGF(a, 2), top = TdGF(a, 3), w = TdGF(a, 4), h = TdGF(a, 5), x = TdGF(a, 6), y = TdGF(a, 7);
  float xs = 1, ys = 1, alpha = DrawAlpha();
  uint32_t colour = kWhite;
  if (ext) {
    xs = TdGF(a, 8), ys = TdGF(a, 9);
    colour = uint32_t(TdGI32(a, 10));
    alpha = TdGF(a, 11);
  }
  if (const CSprite* s = CheckedSprite(index, ext ? "draw_sprite_part_ext" : "draw_sprite_part"))
    s->DrawPart(WholeFrame(self, subimg), left, top, w, h, x, y, xs, ys, colour, alpha);
}
DRAW_FN(F_DrawSpritePart) {
  (void)r;
  DrawPart(self, a, false);
}
DRAW_FN(F_DrawSpritePartExt) {
  (void)r;
  DrawPart(self, a, true);
}
DRAW_FN(F_DrawSpritePos) {
  (void)r, (void)self;
  const int32_t index = SpriteArg(a);
  const int32_t subimg = TdGI32(a, 1);  // passed on as given: -1 is the last frame here
  float p[8];
  for (int i = 0; i < 8; ++i) p[i] = TdGF(a, 2 + i);
  const float alpha = TdGF(a, 10);
  // Only the table lookup is made here (a deleted sprite reads as missing all the same).
  if (!Sprite_Get(index)) {
    Error_Report("Trying to draw non-existing sprite.");
    return;
  }
  if (const CSprite* s = CheckedSprite(index, "draw_sprite_pos"))
    s->DrawPos(subimg, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], 0xFFFFFFFFu, alpha);
}
void DrawStretched(CInstance* self, RValue* a, bool ext) {
  const int32_t index = SpriteArg(a);
  const int32_t subimg = TdGI32(a, 1);
  const float x = TdGF(a, 2), y = TdGF(a, 3), w = TdGF(a, 4), h = TdGF(a, 5);
  uint32_t colour = kWhite;
  float alpha = DrawAlpha();
  if (ext) {
    colour = uint32_t(TdGI32(a, 6));
    alpha = TdGF(a, 7);
  }
  if (const CSprite* s = WarnedSprite(index, ext ? "draw_sprite_stretched_ext" : "draw_sprite_stretched"))
    s->DrawStretched(WholeFrame(self, subimg), x, y, w, h, colour, alpha);
}
DRAW_FN(F_DrawSpriteStretched) {
  (void)r;
  DrawStretched(self, a, false);
}
DRAW_FN(F_DrawSpriteStretchedExt) {
  (void)r;
  DrawStretched(self, a, true);
}
void DrawTiled(CInstance* self, RValue* a, bool ext) {
  const int32_t index = SpriteArg(a);
  const int32_t subimg = TdGI32(a, 1);
  const float x = TdGF(a, 2), y = TdGF(a, 3);
  float xs = 1, ys = 1, alpha = DrawAlpha();
  uint32_t colour = kWhite;
  if (ext) {
    xs = TdGF(a, 4), ys = TdGF(a, 5);
    colour = uint32_t(TdGI32(a, 6));
    alpha = TdGF(a, 7);
  }
  const CSprite* s = WarnedSprite(index, ext ? "draw_sprite_tiled_ext" : "draw_sprite_tiled");
  if (!s || !g_RunRoom) return;  // tiles cover the room: nothing without one
  s->DrawTiled(WholeFrame(self, subimg), x, y, xs, ys, true, true, 0, 0, float(g_RunRoom->width),
               float(g_RunRoom->height), colour, alpha);
}
DRAW_FN(F_DrawSpriteTiled) {
  (void)r;
  DrawTiled(self, a, false);
}
DRAW_FN(F_DrawSpriteTiledExt) {
  (void)r;
  DrawTiled(self, a, true);
}

// ---- surfaces: the surface must exist (draw_surface_part tests it itself) ----
int32_t SurfaceArg(RValue* a) { return Arg_GetAssetIndexChecked(a, 0, REFTYPE_SURFACE, nullptr, false); }
bool SurfaceOrReport(int32_t id) {
  if (Surface_Exists(id)) return true;
  Error_Report("Trying to use non-existing surface.");
  return false;
}
DRAW_FN(F_DrawSurface) {
  (void)r, (void)self;
  const int32_t id = SurfaceArg(a);
  if (SurfaceOrReport(id)) Surface_Draw(id, TdGF(a, 1), TdGF(a, 2));
}
DRAW_FN(F_DrawSurfaceExt) {
  (void)r, (void)self;
  const int32_t id = SurfaceArg(a);
  if (SurfaceOrReport(id))
    Surface_DrawExt(id, TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), uint32_t(TdGI32(a, 6)),
                    TdGF(a, 7));
}
DRAW_FN(F_DrawSurfaceGeneral) {
  (void)r, (void)self;
  const int32_t id = SurfaceArg(a);
  if (SurfaceOrReport(id))
    Surface_DrawGeneral(id, TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), TdGF(a, 6), TdGF(a, 7),
                        TdGF(a, 8), TdGF(a, 9), uint32_t(TdGI32(a, 10)), uint32_t(TdGI32(a, 11)),
                        uint32_t(TdGI32(a, 12)), uint32_t(TdGI32(a, 13)), TdGF(a, 14));
}
DRAW_FN(F_DrawSurfacePart) {
  (void)r, (void)self;
  Surface_DrawPart(SurfaceArg(a), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), TdGF(a, 6), 1, 1,
                   kWhite, DrawAlpha());
}
DRAW_FN(F_DrawSurfacePartExt) {
  (void)r, (void)self;
  Surface_DrawPart(SurfaceArg(a), TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), TdGF(a, 5), TdGF(a, 6),
                   TdGF(a, 7), TdGF(a, 8), uint32_t(TdGI32(a, 9)), TdGF(a, 10));
}
DRAW_FN(F_DrawSurfaceStretched) {
  (void)r, (void)self;
  const int32_t id = SurfaceArg(a);
  if (SurfaceOrReport(id)) Surface_DrawStretched(id, TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), kWhite, DrawAlpha());
}
DRAW_FN(F_DrawSurfaceStretchedExt) {
  (void)r, (void)self;
  const int32_t id = SurfaceArg(a);
  if (SurfaceOrReport(id))
    Surface_DrawStretched(id, TdGF(a, 1), TdGF(a, 2), TdGF(a, 3), TdGF(a, 4), uint32_t(TdGI32(a, 5)), TdGF(a, 6));
}
// Tiles cover the room from the anchor: nothing without one.
void DrawSurfaceTiled(RValue* a, bool ext) {
  const int32_t id = SurfaceArg(a);
  if (!SurfaceOrReport(id) || !g_RunRoom) return;
  float xs = 1, ys = 1, alpha = DrawAlpha();
  uint32_t colour = kWhite;
  if (ext) {
    xs = TdGF(a, 3), ys = TdGF(a, 4);
    colour = uint32_t(TdGI32(a, 5));
    alpha = TdGF(a, 6);
  }
  Surface_DrawTiled(id, TdGF(a, 1), TdGF(a, 2), xs, ys, true, true, 0, 0, float(g_RunRoom->width),
                    float(g_RunRoom->height), colour, alpha);
}
DRAW_FN(F_DrawSurfaceTiled) {
  (void)r, (void)self;
  DrawSurfaceTiled(a, false);
}
DRAW_FN(F_DrawSurfaceTiledExt) {
  (void)r, (void)self;
  DrawSurfaceTiled(a, true);
}
#undef DRAW_FN

const BuiltinFunctionEntry kSprites[] = {
    {"draw_self", F_DrawSelf, 0},
    {"draw_sprite", F_DrawSprite, 4},
    {"draw_sprite_ext", F_DrawSpriteExt, 9},
    {"draw_sprite_general", F_DrawSpriteGeneral, 16},
    {"draw_sprite_part", F_DrawSpritePart, 8},
    {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
    {"draw_sprite_pos", F_DrawSpritePos, 11},
    {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
    {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
    {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
    {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
    {"draw_surface", F_DrawSurface, 3},
    {"draw_surface_ext", F_DrawSurfaceExt, 8},
    {"draw_surface_general", F_DrawSurfaceGeneral, 15},
    {"draw_surface_part", F_DrawSurfacePart, 7},
    {"draw_surface_part_ext", F_DrawSurfacePartExt, 11},
    {"draw_surface_stretched", F_DrawSurfaceStretched, 5},
    {"draw_surface_stretched_ext", F_DrawSurfaceStretchedExt, 7},
    {"draw_surface_tiled", F_DrawSurfaceTiled, 3},
    {"draw_surface_tiled_ext", F_DrawSurfaceTiledExt, 7},
};

// The frame of the typed entries: a negative subimg is the caller's image index, truncated.
float TypedFrame(CInstance* self, int32_t subimg) {
  CInstance* inst = AsInstance(self);
  if (subimg < 0 && inst) return float(Real_ClampInt32(inst->GetImageIndex()));
  return float(subimg);
}

}  // namespace

BuiltinTable Drawing_SpriteBuiltins() { return BuiltinTable_Of(kSprites); }

void Graphics_DrawSprite(CInstance* self, int32_t sprite, int32_t subimg, float x, float y) {
  const CSprite* s = Sprite_Get(sprite);
  if (!s) {
    Error_Report("Unable to render sprite %d\n", sprite);
    return;
  }
  s->DrawSimple(TypedFrame(self, subimg), x, y);
}

void Graphics_DrawSpriteExt(CInstance* self, int32_t sprite, int32_t subimg, float x, float y, float xscale,
                            float yscale, float angle, int32_t colour, float alpha) {
  const CSprite* s = Sprite_Get(sprite);
  if (!s) {
    Error_Report("Unable to render sprite %d\n", sprite);
    return;
  }
  DrawingSelfScope mark(self, sprite);
  s->DrawExt(TypedFrame(self, subimg), x, y, xscale, yscale, angle, uint32_t(colour) & 0xFFFFFF, alpha);
}

void Graphics_SpriteGetTexture(RValue& result, int32_t sprite, int32_t subimg) {
  const CSprite* s = Sprite_Get(sprite);
  if (!s) {
    Error_Report("Trying to get texture from non-existing sprite.");
    return;
  }
  int64_t handle = -1;
  if (s->frameCount > 0) {
    const SpriteFrame f = s->GetFrameTPE(subimg);
    handle = f.entry ? TPE_Handle(f.entry) : f.texture;
  }
  RValue::FreeIfOwning(result);
  result.v64 = handle;
  result.flags = 0;
  result.kind = VALUE_PTR;
  // The pointer is given even to the kinds that have no usable texture; the report follows.
  if (s->kind == SPRITE_KIND_VECTOR) Error_Report("sprite_get_texture: not supported for vector sprites");
  else if (s->kind == SPRITE_KIND_SKELETON)
    Error_Report("sprite_get_texture: not supported for skeleton based sprites");
}
