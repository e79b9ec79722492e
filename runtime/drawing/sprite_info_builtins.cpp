// sprite_get_info, sprite_get_uvs and sprite_get_texture: what a sprite asset holds (size, origin,
// box, flags, frames on their texture pages, nine-slice settings, frame timing) and where one
// frame lies on its page. They read the sprite records and change nothing.
#include <cmath>

#include "runtime/code/arguments.h"
#include "runtime/core/error_report.h"
#include "runtime/core/object_services.h"
#include "runtime/drawing/array_routines.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/struct_results.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/world/instances/game_builtin_routines.h"
#include "runtime/world/instances/instance.h"
#include "runtime/sprites/sprite.h"

namespace {

#define SPRITE_INFO_FN(name) void name(RValue& r, CInstance* self, CInstance*, int argc, RValue* a)

int32_t InfoSpriteArg(RValue* a) { return Arg_GetAssetIndex(a, 0, REFTYPE_SPRITE, Sprite_Count(), nullptr, false); }

// The frame count the info reports: a bitmap sprite without a first page entry has none.
int32_t InfoFrameCount(const CSprite* s) {
  if (s->kind == SPRITE_KIND_BITMAP && (!s->frames || s->frameCount <= 0 || !s->frames[0])) return 0;
  return s->frameCount;
}

void FillFrame(TdObjectBase* f, const TexturePageEntry& e) {
  StructResult_SetNumber(f, "x", e.sourceX);
  StructResult_SetNumber(f, "y", e.sourceY);
  StructResult_SetNumber(f, "w", e.sourceWidth);
  StructResult_SetNumber(f, "h", e.sourceHeight);
  StructResult_SetNumber(f, "x_offset", e.targetX);
  StructResult_SetNumber(f, "y_offset", e.targetY);
  StructResult_SetNumber(f, "crop_width", e.targetWidth);
  StructResult_SetNumber(f, "crop_height", e.targetHeight);
  StructResult_SetNumber(f, "original_width", e.frameWidth);
  StructResult_SetNumber(f, "original_height", e.frameHeight);
  StructResult_SetNumber(f, "texture", e.page);
}

// info.frames: one struct per frame in frame order (filled from the last), or the real 0.
void SetFrames(TdObjectBase* info, const CSprite* s, int32_t count) {
  RValue frames;
  frames.ConstructFromDouble(0);
  if (count > 0) {
    frames.ConstructUndefined();
    Objects().createArray(&frames, count);
  }
  GCRootScope root(frames.Kind() == VALUE_ARRAY ? static_cast<TdObjectBase*>(frames.pArray->owner) : nullptr);
  for (int32_t i = count - 1; i >= 0; --i) {
    RValue item;
    item.ConstructUndefined();
    TdObjectBase* f = Objects().createStruct(&item);
    GCRootScope itemRoot(f);
    if (const TexturePageEntry* e = s->frames ? s->frames[i] : nullptr) FillFrame(f, *e);
    Objects().setElement(&frames, i, &item);
    RValue::FreeIfOwning(item);
  }
  StructResult_SetValue(info, "frames", frames);
  RValue::FreeIfOwning(frames);
}

SPRITE_INFO_FN(F_SpriteGetInfo) {
  (void)self, (void)argc;
  const CSprite* s = Sprite_Get(InfoSpriteArg(a));
  if (!s) return;
  const int32_t count = InfoFrameCount(s);
  TdObjectBase* info = Objects().createStruct(&r);
  GCRootScope root(info);
  StructResult_SetNumber(info, "width", s->width);
  StructResult_SetNumber(info, "height", s->height);
  StructResult_SetNumber(info, "xoffset", s->xorigin);
  StructResult_SetNumber(info, "yoffset", s->yorigin);
  StructResult_SetBool(info, "transparent", s->transparent);
  StructResult_SetBool(info, "smooth", s->smooth);
  StructResult_SetBool(info, "preload", s->preload);
  StructResult_SetNumber(info, "type", s->kind);
  StructResult_SetNumber(info, "bbox_left", s->bboxLeft);
  StructResult_SetNumber(info, "bbox_top", s->bboxTop);
  StructResult_SetNumber(info, "bbox_right", s->bboxRight);
  StructResult_SetNumber(info, "bbox_bottom", s->bboxBottom);
  StructResult_SetText(info, "name", s->name);
  StructResult_SetNumber(info, "num_subimages", count);
  // The sprite keeps its sequence's playback speed and type.
  StructResult_SetNumber(info, "frame_speed", s->sequence ? double(s->playbackSpeed) : 1.0);
  StructResult_SetNumber(info, "frame_type", s->sequence ? double(s->playbackSpeedType) : -1.0);
  StructResult_SetBool(info, "use_mask", s->collisionKind == COLLISION_KIND_PRECISE);
  StructResult_SetBool(info, "rotated_bounds", s->collisionKind == COLLISION_KIND_ROTATED);
  StructResult_SetNumber(info, "num_masks", s->generatedMasks ? s->generatedMaskCount : s->maskCount);
  if (s->kind == SPRITE_KIND_BITMAP) SetFrames(info, s, count);
  RValue nineSlice;
  nineSlice.ConstructUndefined();
  if (s->nineSlice) nineSlice.ConstructFromObject(s->nineSlice);
  StructResult_SetValue(info, "nineslice", nineSlice);
  RValue none;
  none.ConstructUndefined();
  StructResult_SetValue(info, "messages", none);
  StructResult_SetValue(info, "frame_info", none);
}

// The frame of sprite_get_uvs: below 0 the caller's current frame.
int32_t UvFrame(CInstance* self, int32_t subimg) {
  CInstance* inst = Game_AsInstance(self);
  if (subimg < 0 && inst) return int32_t(std::floor(inst->GetImageIndex()));
  return subimg;
}

SPRITE_INFO_FN(F_SpriteGetUVs) {
  (void)argc;
  const CSprite* s = Sprite_Get(InfoSpriteArg(a));
  const int32_t subimg = UvFrame(self, TdGI32(a, 1));
  if (!s) return Error_Report("Trying to get texture from non-existing sprite.");
  if (s->kind != SPRITE_KIND_BITMAP) return Error_Report("sprite_get_uvs: not supported for vector sprites");
  double v[8] = {0, 0, 1, 1, 0, 0, 1, 1};
  const TexturePageEntry* e =
      s->frames && s->frameCount > 0 ? s->frames[Sprite_WrapFrame(subimg, s->frameCount)] : nullptr;
  const TexturePage* page = e ? Texture_Acquire(e->page) : nullptr;
  if (page && page->width > 0 && page->height > 0) {
    const float w = float(page->width), h = float(page->height);
    v[0] = double(float(e->sourceX) / w);
    v[1] = double(float(e->sourceY) / h);
    v[2] = double(float(e->sourceX + e->sourceWidth) / w);
    v[3] = double(float(e->sourceY + e->sourceHeight) / h);
    v[4] = e->targetX;
    v[5] = e->targetY;
    v[6] = e->frameWidth ? double(e->targetWidth) / double(e->frameWidth) : 1.0;
    v[7] = e->frameHeight ? double(e->targetHeight) / double(e->frameHeight) : 1.0;
  }
  Array_CreateReals(r, 8, v);
}

SPRITE_INFO_FN(F_SpriteGetTexture) {
  (void)self, (void)argc;
  const int32_t sprite = InfoSpriteArg(a);
  const int32_t subimg = TdGI32(a, 1);
  const CSprite* s = Sprite_Get(sprite);
  if (s && s->kind != SPRITE_KIND_BITMAP) {
    r = -1.0;
    return Error_Report(s->kind == SPRITE_KIND_VECTOR ? "sprite_get_texture: not supported for vector sprites"
                                                      : "sprite_get_texture: not supported for skeleton based sprites");
  }
  Graphics_SpriteGetTexture(r, sprite, subimg);
}

const BuiltinFunctionEntry kSpriteInfo[] = {
    {"sprite_get_info", F_SpriteGetInfo, 1},
    {"sprite_get_uvs", F_SpriteGetUVs, 2},
    {"sprite_get_texture", F_SpriteGetTexture, 2},
};

}  // namespace

BuiltinTable Drawing_SpriteInfoBuiltins() { return BuiltinTable_Of(kSpriteInfo); }
