// The sprite builtins that make, change, save and delete sprites, and those that load or release
// their texture pages on the GPU.
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/core/console.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/resources/sprite_args.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprite_load.h"

using namespace res;

namespace {

// Turns script calls into sprite edits, image files and texture page loads. The editing builtins
// resolve their sprites, turn away the kinds they do not support and hand the rest to the Sprite_
// functions, with Pair holding the shared checks for assign and merge. Surface builtins get their
// pixels from SurfaceRect and must delete the bitmap afterwards, while the two save builtins lay
// frames into an RGBA buffer with PutFrame before writing a PNG. Prefetch and flush share one path
// that goes from a sprite to its frames' pages, and flushes the vertex builder before unloading.
CSprite* SpriteArg(RValue* args, int i) { return Sprite_Get(SpriteIndex(args, i, Read::Full)); }

// A rectangle of a surface as a bitmap with the surface's alpha (null for a missing surface, a
// rectangle wholly outside it or a surface format other than 8-bit RGBA); the caller deletes it.
CBitmap32* SurfaceRect(int32_t surface, int32_t x, int32_t y, int32_t w, int32_t h, bool removeBack, bool smooth) {
  TBitmap* shot = GR_Surface_Screenshot_Part(surface, x, y, w, h);
  if (!shot) return nullptr;
  // The screenshot is only an intermediate step, so it is deleted whether or not the conversion
  // gave a bitmap.
  CBitmap32* b = CBitmap32::FromBitmapWithAlpha(shot, removeBack, smooth);
  delete shot;
  // The conversion can return an object that is not valid. Freeing it here and returning null
  // means callers need only a null test.
  if (b && !b->IsValid()) {
    delete b;
    return nullptr;
  }
  return b;
}

// The frame's pixels as R, G, B, A bytes over width x height (pixels outside the frame's
// bitmap transparent black).
void PutFrame(std::vector<uint8_t>& rgba, int32_t stride, int32_t x0, const CBitmap32& b, int32_t width,
              int32_t height) {
  // Both loops stop at the smaller of the sprite's size and the bitmap's, so a small frame leaves
  // the rest of its cell as the caller filled it and a large one cannot spill into the next cell.
  for (int32_t y = 0; y < height && y < b.GetHeight(); ++y)
    for (int32_t x = 0; x < width && x < b.GetWidth(); ++x) {
      const uint32_t p = b.Pixel(x, y);
      // The stride counts pixels of the whole image and x0 is the left edge of this frame. With a
      // stride of 96, x0 of 64 and pixel (5, 3), the byte offset is (3 * 96 + 69) * 4 = 1428.
      uint8_t* d = &rgba[(size_t(y) * size_t(stride) + size_t(x0 + x)) * 4];
      // The bitmap packs a pixel as alpha, red, green, blue from the top byte down. 0x80FF4020 is
      // therefore written as FF, 40, 20, 80.
      d[0] = uint8_t(p >> 16), d[1] = uint8_t(p >> 8), d[2] = uint8_t(p), d[3] = uint8_t(p >> 24);
    }
}

// The texture id each frame of a bitmap sprite shows (its page entry's page or its own texture).
std::vector<int32_t> FramePages(const CSprite* s) {
  // One id per frame in frame order, repeats included: three frames on the same page give that
  // page three times.
  std::vector<int32_t> pages;
  for (int32_t i = 0; i < s->frameCount; ++i) {
    const SpriteFrame f = s->GetFrameTPE(i);
    pages.push_back(f.entry ? f.entry->page : f.texture);
  }
  return pages;
}

// Chooses in Pages between loading and unloading, and in the callers whether pending vertices are
// flushed first.
enum class Residency { Prefetch, Flush };

// Loads (or releases) the pages of one sprite; false when the walk must end there (vector and
// skeleton sprites). `prefix` names the builtin in the notices.
bool Pages(const CSprite* s, int32_t index, Residency mode, const char* prefix) {
  if (s->kind == SPRITE_KIND_VECTOR) {
    OutputConsole().Output("%s: not supported for vector sprites (sprite id %d)\n", prefix, index);
    return false;
  }
  if (s->kind == SPRITE_KIND_SKELETON) {
    // A skeleton's atlas pages are not loaded or released here: the walk ends at it.
    if (!s->skeleton) OutputConsole().Output("%s: spine sprite does not have skeleton (sprite id %d)\n", prefix, index);
    return false;
  }
  // -1 means that no page of a group was loaded; page 0 is a real id, which is why the test after
  // the loop is >= 0.
  int32_t lastGroupPage = -1;
  for (int32_t page : FramePages(s)) {
    TexturePage* p = mode == Residency::Prefetch ? Texture_Acquire(page) : Texture_Find(page);
    // Pages that are not found, have no texture or are marked as substituted are skipped, and the
    // walk goes on with the next frame.
    if (!p || p->substituted || !p->texture) continue;
    if (mode == Residency::Prefetch) {
      GPUTexture_Prefetch(p->texture);
      if (p->group >= 0) lastGroupPage = page;
    } else {
      GPUTexture_Unload(p->texture);
    }
  }
  // Runs once per sprite, after its loads, with the last page that belongs to a group. A flush
  // never sets the variable, so it does no refresh.
  if (lastGroupPage >= 0) Texture_RefreshGroupStatus(lastGroupPage);
  return true;
}

// The result is 0 when the pages were walked and also when the sprite is missing. It is -1 for a
// wrong argument count and for the vector and skeleton sprites that Pages turns away.
void Residency1(RValue& result, int argc, RValue* args, Residency mode, const char* prefix) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  const CSprite* s = Sprite_Get(index);
  if (!s) {
    OutputConsole().Output("%s: Sprite id %d not found\n", prefix, index);
    Real(result, 0);
    return;
  }
  // Must come before Pages, which unloads textures; a prefetch unloads nothing and leaves the
  // vertex builder alone.
  if (mode == Residency::Flush) VertexBuilder_Flush();
  if (Pages(s, index, mode, prefix)) Real(result, 0);
}

// The result becomes 0 only when the loop reaches the end of the array. Missing sprites are
// reported and passed over, so they do not prevent that.
void ResidencyMulti(RValue& result, int argc, RValue* args, Residency mode, const char* prefix) {
  Real(result, -1);
  if (!Count(argc, 1)) return;
  if (args[0].Kind() != VALUE_ARRAY) {
    OutputConsole().Output("%s: parameter should be array of sprite indices\n", prefix);
    return;
  }
  ArrayRecord* rec = args[0].pArray;
  if (!rec || rec->length <= 0) {
    OutputConsole().Output("%s: array parameter invalid\n", prefix);
    return;
  }
  // One flush covers the whole array, because nothing is drawn between the sprites.
  if (mode == Residency::Flush) VertexBuilder_Flush();
  for (int32_t i = 0; i < rec->length; ++i) {
    // The element's address is passed as if it were an argument list of its own, so position 0 is
    // the element and it is read by the same rules as a direct sprite argument.
    const int32_t index = SpriteIndex(&rec->items[i], 0, Read::Full);
    const CSprite* s = Sprite_Get(index);
    if (!s) {
      OutputConsole().Output("%s: Sprite id %d not found\n", prefix, index);
      continue;
    }
    // A vector or skeleton sprite ends the walk with -1. Sprites before it in the array have
    // already been loaded or released, and those after it are not touched.
    if (!Pages(s, index, mode, prefix)) return;
  }
  Real(result, 0);
}

// The two sprites of sprite_assign and sprite_merge, refused in the order the messages list.
bool Pair(RValue* args, const char* verb, CSprite** dst, CSprite** src) {
  *dst = SpriteArg(args, 0);
  *src = SpriteArg(args, 1);
  // Both sprites must exist before either kind is looked at, since the tests below read through
  // both pointers.
  if (!*dst || !*src) {
    Error_Report("Cannot %s to or from non-existing sprite", verb);
    return false;
  }
  // Vector sprites are refused before skeletons, and the destination before the source within each
  // kind. A skeleton destination with a vector source therefore reports the vector source. Only
  // one message is given per call.
  if ((*dst)->kind == SPRITE_KIND_VECTOR)
    Error_Report("sprite_%s: not supported for vector sprites - destination sprite is a vector sprite", verb);
  else if ((*src)->kind == SPRITE_KIND_VECTOR)
    Error_Report("sprite_%s: not supported for vector sprites - source sprite is a vector sprite", verb);
  else if ((*dst)->kind == SPRITE_KIND_SKELETON)
    Error_Report("sprite_%s: not supported for skeleton based sprites - destination sprite is a skeleton sprite", verb);
  else if ((*src)->kind == SPRITE_KIND_SKELETON)
    Error_Report("sprite_%s: not supported for skeleton based sprites - source sprite is a skeleton sprite", verb);
  else
    return true;
  return false;
}

}  // namespace

RES_FN(F_SpriteAdd) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 6)) return;
  // Flag arguments count as set only above 0, so -1 reads as off. The new sprite starts with
  // rectangle collision, where sprite_replace asks for precise.
  const int32_t index = Sprite_Add(TdGS(args, 0), TdGI32(args, 1), COLLISION_KIND_RECTANGLE, TdGR(args, 2) > 0,
                                   TdGR(args, 3) > 0, TdGI32(args, 4), TdGI32(args, 5));
  Ref(result, index, REFTYPE_SPRITE);
}
RES_FN(F_SpriteAddExt) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 5)) return;
  const int32_t index = Sprite_AddExt(TdGS(args, 0), TdGI32(args, 1), TdGI32(args, 2), TdGI32(args, 3), TdGB(args, 4));
  Ref(result, index, REFTYPE_SPRITE);
}
RES_FN(F_SpriteReplace) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 7)) return;
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  // A missing sprite leaves -1, while a replacement that fails gives 0, so scripts can tell the
  // two apart.
  if (!Sprite_Exists(index)) return;
  Real(result, Sprite_Replace(index, TdGS(args, 1), TdGI32(args, 2), COLLISION_KIND_PRECISE, TdGR(args, 3) > 0,
                              TdGR(args, 4) > 0, TdGI32(args, 5), TdGI32(args, 6))
                   ? 1
                   : 0);
}
RES_FN(F_SpriteCreateFromSurface) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 9)) return;
  // The sprite is created before the surface is read, because its index is already the result if
  // no pixels can be taken.
  const int32_t index = Sprite_AddEmpty();
  if (index < 0) return;
  Real(result, index);
  const int32_t surface = Arg_GetAssetIndexChecked(args, 0, REFTYPE_SURFACE, nullptr, false);
  CBitmap32* b = SurfaceRect(surface, TdGI32(args, 1), TdGI32(args, 2), TdGI32(args, 3), TdGI32(args, 4),
                             TdGR(args, 5) > 0, TdGR(args, 6) > 0);
  // With no bitmap the script still gets the index of the new sprite, which then has no frame from
  // this call and keeps its initial origin.
  if (!b) return;
  CSprite* s = Sprite_Get(index);
  s->xorigin = TdGI32(args, 7);
  s->yorigin = TdGI32(args, 8);
  // The bitmap is deleted right after this call on success and failure alike, so the outcome is
  // saved first.
  const bool added = Sprite_AddFrameFromBitmap(s, b);
  delete b;
  if (added) return;
  // No memory for the frame: the new sprite goes again.
  Sprite_GiveBack(index);
  Real(result, -1);
}
RES_FN(F_SpriteAddFromSurface) {
  RES_UNUSED;
  if (!Count(argc, 8)) return;
  CSprite* s = SpriteArg(args, 0);
  if (!s) return;
  if (s->kind == SPRITE_KIND_VECTOR) {
    Error_Report("sprite_add_from_surface: not supported with vector sprites");
    return;
  }
  // Frames are added only to a sprite that holds bitmaps of its own, which the message describes
  // as having been duplicated.
  if (s->bitmapCount <= 0) {
    Error_Report("sprite_add_from_surface() requires the destination sprite to have been duplicated");
    return;
  }
  const int32_t surface = Arg_GetAssetIndexChecked(args, 1, REFTYPE_SURFACE, nullptr, false);
  if (CBitmap32* b = SurfaceRect(surface, TdGI32(args, 2), TdGI32(args, 3), TdGI32(args, 4), TdGI32(args, 5),
                                 TdGR(args, 6) > 0, TdGR(args, 7) > 0)) {
    // Unlike sprite_create_from_surface, a frame that cannot be added is not reported and the
    // sprite stays in place.
    Sprite_AddFrameFromBitmap(s, b);
    delete b;
  }
}
RES_FN(F_SpriteDelete) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  if (!Sprite_Exists(index)) return;
  // 1 for a deleted sprite and 0 when the deletion fails; the -1 from above remains for a sprite
  // that does not exist.
  Real(result, Sprite_Delete(index) ? 1 : 0);
}
RES_FN(F_SpriteDuplicate) {
  RES_UNUSED;
  Real(result, -1);
  if (!Count(argc, 1)) return;
  const int32_t index = SpriteIndex(args, 0, Read::Full);
  const CSprite* s = Sprite_Get(index);
  if (!s) return;
  // Both refusals leave the result at -1, so a script sees the same value as for a missing sprite,
  // plus the error.
  if (s->kind == SPRITE_KIND_VECTOR) Error_Report("sprite_duplicate: not supported for vector sprites");
  else if (s->kind == SPRITE_KIND_SKELETON) Error_Report("sprite_duplicate: not supported for skeleton based sprites");
  else Real(result, Sprite_Duplicate(index));
}
RES_FN(F_SpriteAssign) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  CSprite *dst, *src;
  if (!Pair(args, "assign", &dst, &src)) return;
  // Pair has already shown that both pointers are set, so their indices can be read without
  // another test.
  if (!Sprite_Assign(dst->index, src->index)) Error_Report("Error assigning a sprite.");
}
RES_FN(F_SpriteMerge) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  CSprite *dst, *src;
  if (!Pair(args, "merge", &dst, &src)) return;
  Sprite_Merge(dst->index, src->index);
}
RES_FN(F_SpriteSetAlphaFromSprite) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  CSprite* dst = SpriteArg(args, 0);
  CSprite* src = SpriteArg(args, 1);
  // A missing sprite ends the call without a message, where assign and merge report an error
  // through Pair.
  if (!dst || !src) return;
  if (dst->kind == SPRITE_KIND_VECTOR)
    Error_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
  else if (src->kind == SPRITE_KIND_VECTOR)
    Error_Report(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
        "vector sprite");
  else
    Sprite_SetAlphaFromSprite(dst->index, src->index);
}
RES_FN(F_SpriteSave) {
  RES_UNUSED;
  if (!Count(argc, 3)) return;
  const CSprite* s = SpriteArg(args, 0);
  // The frame and file arguments are converted before the sprite is tested, so this happens even
  // when the sprite is missing.
  const int32_t frame = TdGI32(args, 1);
  const char* file = TdGS(args, 2);
  if (!s) return;
  if (s->kind == SPRITE_KIND_VECTOR) {
    Error_Report("sprite_save: not supported for vector sprites");
    return;
  }
  const CBitmap32* b = Sprite_GetFrameBitmap(s, frame);
  if (!b) {
    OutputConsole().Output("sprite_save() failed - no bitmap data available\n");
    return;
  }
  // The pixels are a standard container's: charged first.
  if (!MemoryManager_ChargeMeter(uint64_t(s->width) * uint64_t(s->height) * 4)) return;
  // The vector starts zero-filled, so pixels that the frame's bitmap does not cover come out as
  // transparent black.
  std::vector<uint8_t> rgba(size_t(s->width) * size_t(s->height) * 4);
  PutFrame(rgba, s->width, 0, *b, s->width, s->height);
  write_png_file(file, rgba.data(), s->width, s->height);
}
RES_FN(F_SpriteSaveStrip) {
  RES_UNUSED;
  if (!Count(argc, 2)) return;
  const CSprite* s = SpriteArg(args, 0);
  const char* file = TdGS(args, 1);
  if (!s) return;
  if (s->kind == SPRITE_KIND_VECTOR) {
    Error_Report("sprite_save_strip: not supported for vector sprites");
    return;
  }
  if (s->frameCount <= 0) return;
  // Frames stand side by side in one row: four frames 32 wide give a strip 128 wide, with frame 2
  // starting at x = 64.
  const int32_t stripWidth = s->width * s->frameCount;
  if (!MemoryManager_ChargeMeter(uint64_t(stripWidth) * uint64_t(s->height) * 4)) return;  // as sprite_save's
  std::vector<uint8_t> rgba(size_t(stripWidth) * size_t(s->height) * 4);
  // Only every fourth byte, the alpha, needs setting, as the colours are already zero. PutFrame
  // later overwrites covered pixels with their own alpha, so this shows only where a frame's
  // bitmap is smaller than the sprite.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // opaque black
  for (int32_t f = 0; f < s->frameCount; ++f) {
    const CBitmap32* b = Sprite_GetFrameBitmap(s, f);
    // The file is written after the loop, so one missing frame means that no strip is written at
    // all, not even the frames already copied.
    if (!b) {
      OutputConsole().Output("sprite_save_strip() failed - Missing bitmap data\n");
      return;
    }
    PutFrame(rgba, stripWidth, f * s->width, *b, s->width, s->height);
  }
  write_png_file(file, rgba.data(), stripWidth, s->height);
}
RES_FN(F_SpritePrefetch) {
  RES_UNUSED;
  Residency1(result, argc, args, Residency::Prefetch, "sprite_prefetch");
}
RES_FN(F_SpriteFlush) {
  RES_UNUSED;
  Residency1(result, argc, args, Residency::Flush, "sprite_flush");
}
RES_FN(F_SpritePrefetchMulti) {
  RES_UNUSED;
  ResidencyMulti(result, argc, args, Residency::Prefetch, "sprite_prefetch_multi");
}
RES_FN(F_SpriteFlushMulti) {
  RES_UNUSED;
  ResidencyMulti(result, argc, args, Residency::Flush, "sprite_flush_multi");
}
