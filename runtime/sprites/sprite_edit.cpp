// Sprites changed at run time: copies, merges and alpha changes on held frame bitmaps, and the
// frames of data-file sprites read back from their pages when a copy needs bitmaps of its own.
#include <algorithm>
#include <cstring>

#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/objects/gc.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/sprite.h"

namespace {

// Copies of the sprite's held bitmaps (a frame without one becomes an opaque black bitmap of the
// sprite's size); false, with nothing made, without memory for them.
bool CopyBitmaps(const CSprite* s, std::vector<CBitmap32*>* out) {
  std::vector<CBitmap32*> made;
  for (int32_t i = 0; i < s->bitmapCount; ++i) {
    const CBitmap32* from = s->bitmaps[i];
    auto* b = from ? new CBitmap32(*from) : new CBitmap32(s->width, s->height, 0);
    made.push_back(b);
    if (!b || (from ? from->IsValid() : true) != b->IsValid()) {
      for (CBitmap32* m : made) delete m;
      return false;
    }
  }
  *out = std::move(made);
  return true;
}

// A frame of a sprite whose frames lie on texture pages, read back into a bitmap of the frame's
// full size: the page's rectangle at its place in the frame, clear around it. Null when the page
// cannot be read (no device copy, another pixel format).
CBitmap32* ReadFrame(const CSprite* s, int32_t frame) {
  const SpriteFrame f = s->GetFrameTPE(frame);
  const TexturePageEntry* e = f.entry;
  TexturePage* page = Texture_Acquire(e ? e->page : f.texture);
  if (!page || !page->texture || page->texture->format != 6) return nullptr;
  const int32_t sx = e ? e->sourceX : 0, sy = e ? e->sourceY : 0;
  const int32_t sw = e ? e->sourceWidth : page->width, sh = e ? e->sourceHeight : page->height;
  const int32_t fw = e ? e->frameWidth : sw, fh = e ? e->frameHeight : sh;
  const int32_t tx = e ? e->targetX : 0, ty = e ? e->targetY : 0;
  const int32_t tw = e ? e->targetWidth : sw, th = e ? e->targetHeight : sh;
  if (sw <= 0 || sh <= 0 || fw <= 0 || fh <= 0) return nullptr;
  uint8_t* px = GPUTexture_ReadPixels(page->texture, sx, sy, sw, sh);
  if (!px) return nullptr;
  auto* b = new CBitmap32(fw, fh, 0);
  if (!b || !b->IsValid()) {
    delete b;
    MM_FREE(px);
    return nullptr;
  }
  std::fill(b->Pixels(), b->Pixels() + size_t(fw) * size_t(fh), 0u);
  // The target rectangle takes the source's pixels, nearest, when the page holds it scaled.
  for (int32_t y = 0; y < th; ++y)
    for (int32_t x = 0; x < tw; ++x) {
      const int32_t dx = tx + x, dy = ty + y;
      if (dx < 0 || dy < 0 || dx >= fw || dy >= fh) continue;
      const uint8_t* p = &px[(size_t(y * sh / th) * size_t(sw) + size_t(x * sw / tw)) * 4];
      b->SetPixel(dx, dy, uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  MM_FREE(px);
  return b;
}

// Every frame of a sprite as bitmaps: its own when it holds them, else read back from its pages.
// Empty when any frame cannot be read (or there is no memory for them).
std::vector<CBitmap32*> FrameBitmaps(const CSprite* s) {
  std::vector<CBitmap32*> out;
  if (s->bitmapCount > 0) {
    CopyBitmaps(s, &out);
    return out;
  }
  for (int32_t i = 0; i < s->frameCount; ++i) {
    CBitmap32* b = ReadFrame(s, i);
    if (!b) {
      for (CBitmap32* made : out) delete made;
      return {};
    }
    out.push_back(b);
  }
  return out;
}

// Frees the sprite's contents keeping its name and index.
void Empty(CSprite* s) {
  const char* name = s->name;
  const int32_t index = s->index;
  s->Free();
  s->name = name;
  s->index = index;
}

// A collected nine-slice object that was made for a sprite and not given to it.
void DiscardNineSlice(CNineSliceData* n) {
  if (n && !g_GCEnabled) delete n;
}

// An object of a copy's own with the same nine-slice values as src's (null when src has none);
// false without memory for it.
bool CopyNineSlice(const CSprite* src, CNineSliceData** out) {
  *out = nullptr;
  const CNineSliceData* n = src->nineSlice;
  if (!n) return true;
  auto* copy = new CNineSliceData();
  if (!copy) return false;
  copy->left = n->left, copy->top = n->top, copy->right = n->right, copy->bottom = n->bottom;
  copy->enabled = n->enabled;
  std::copy(n->tileMode, n->tileMode + 5, copy->tileMode);
  *out = copy;
  return true;
}

// dst (empty) takes src's settings, a copy of its frames and its box; false, with dst holding no
// frames, without memory for them.
bool CopyFrames(CSprite* dst, const CSprite* src) {
  dst->CopySettings(*src);
  if (src->bitmapCount > 0) {
    std::vector<CBitmap32*> frames;
    if (!CopyBitmaps(src, &frames) || !dst->SetBitmapFrames(std::move(frames))) return false;
  } else {
    // Data-file frames: the entries and masks stay in the loaded image; the copy lists them.
    if (src->frames && src->frameCount > 0) {
      dst->frames = static_cast<TexturePageEntry**>(
          MM_ALLOC(sizeof(TexturePageEntry*) * size_t(src->frameCount), true));
      if (!dst->frames) return false;
      memcpy(dst->frames, src->frames, sizeof(TexturePageEntry*) * size_t(src->frameCount));
    }
    dst->frameCount = src->frameCount;
    dst->width = src->width;
    dst->height = src->height;
    dst->maskData = src->maskData;
    dst->maskCount = src->maskCount;
  }
  dst->bboxLeft = src->bboxLeft;
  dst->bboxTop = src->bboxTop;
  dst->bboxRight = src->bboxRight;
  dst->bboxBottom = src->bboxBottom;
  dst->ComputeCullRadius();
  return true;
}

// The sprite emptied (keeping its name, index and origin) with the bitmaps as its frames; false,
// with the sprite as it was and the bitmaps deleted, without memory for them.
bool ReplaceWithFrames(CSprite* s, std::vector<CBitmap32*> frames) {
  CSprite made;
  made.xorigin = s->xorigin;
  made.yorigin = s->yorigin;
  made.separateMasks = s->separateMasks;
  if (!made.SetBitmapFrames(std::move(frames))) return false;
  Empty(s);
  s->SwapFrames(made);
  s->xorigin = made.xorigin;
  s->yorigin = made.yorigin;
  return true;
}

}  // namespace

int32_t Sprite_Duplicate(int32_t source) {
  const CSprite* src = Sprite_Get(source);
  if (!src) return -1;
  CNineSliceData* nineSlice = nullptr;
  if (!CopyNineSlice(src, &nineSlice)) return -1;
  const int32_t index = Sprite_AddEmpty();
  CSprite* dst = Sprite_Get(index);
  if (!dst || !CopyFrames(dst, src)) {
    DiscardNineSlice(nineSlice);
    Sprite_GiveBack(index);
    return -1;
  }
  if (nineSlice) dst->SetNineSlice(nineSlice);
  // A copy of frames that live on pages gets bitmaps, textures and entries of its own (so it can
  // be merged into and added to); when the pages cannot be read, or there is no memory for the
  // bitmaps, it keeps sharing them.
  if (dst->bitmapCount == 0 && dst->kind == SPRITE_KIND_BITMAP && dst->frameCount > 0) {
    std::vector<CBitmap32*> frames = FrameBitmaps(src);
    CSprite made;
    made.CopySettings(*dst);
    if (!frames.empty() && made.SetBitmapFrames(std::move(frames))) {
      dst->SwapFrames(made);
      dst->bboxLeft = src->bboxLeft, dst->bboxTop = src->bboxTop;
      dst->bboxRight = src->bboxRight, dst->bboxBottom = src->bboxBottom;
      dst->ComputeCullRadius();
    }
  }
  return index;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  CSprite* dst = Sprite_Get(destination);
  const CSprite* src = Sprite_Get(source);
  if (!dst || !src || dst == src) return false;
  // The copy is made whole before the sprite gives up what it has.
  CSprite made;
  CNineSliceData* nineSlice = nullptr;
  if (!CopyFrames(&made, src)) return false;
  if (!CopyNineSlice(src, &nineSlice)) return false;
  Empty(dst);
  dst->CopySettings(made);
  dst->SwapFrames(made);
  if (nineSlice) dst->SetNineSlice(nineSlice);
  return true;
}

bool Sprite_Merge(int32_t destination, int32_t source) {
  CSprite* dst = Sprite_Get(destination);
  const CSprite* src = Sprite_Get(source);
  if (!dst || !src) return false;
  if (dst->fromDataFile) {
    Error_Report("sprite_merge() requires the destination sprite to have been either duplicated or loaded dynamically");
    return false;
  }
  if (dst->bitmapCount > 0) {
    // The source's frames (read back from its pages when it holds no bitmaps) at this sprite's
    // size.
    std::vector<CBitmap32*> frames;
    if (!CopyBitmaps(dst, &frames)) return false;
    std::vector<CBitmap32*> added = FrameBitmaps(src);
    bool fits = !added.empty() || src->frameCount <= 0;
    for (CBitmap32* b : added)
      if (b->GetWidth() != dst->width || b->GetHeight() != dst->height)
        fits = fits && b->Resize(dst->width, dst->height);
    frames.insert(frames.end(), added.begin(), added.end());
    if (!fits) {
      for (CBitmap32* b : frames) delete b;
      return false;
    }
    return ReplaceWithFrames(dst, std::move(frames));
  }
  if (dst->bitmapCount > 0 || src->bitmapCount > 0 || (dst->frames && dst->ownsFrameList)) return false;
  const int32_t n = dst->frameCount + src->frameCount;
  if (n <= 0) return true;
  auto* list = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * size_t(n), true));
  if (!list) return false;
  if (dst->frames) memcpy(list, dst->frames, sizeof(TexturePageEntry*) * size_t(dst->frameCount));
  if (src->frames) memcpy(list + dst->frameCount, src->frames, sizeof(TexturePageEntry*) * size_t(src->frameCount));
  MM_FREE(dst->frames);
  dst->frames = list;
  dst->frameCount = n;
  dst->width = std::max(dst->width, src->width);
  dst->height = std::max(dst->height, src->height);
  dst->ComputeCullRadius();
  return true;
}

bool Sprite_SetAlphaFromSprite(int32_t destination, int32_t source) {
  CSprite* dst = Sprite_Get(destination);
  const CSprite* src = Sprite_Get(source);
  if (!dst || !src || dst->bitmapCount <= 0 || src->bitmapCount <= 0) return false;
  std::vector<CBitmap32*> frames;
  if (!CopyBitmaps(dst, &frames)) return false;
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i]->CopyAlphaFromBrightness(src->bitmaps[i % size_t(src->bitmapCount)]);
  return ReplaceWithFrames(dst, std::move(frames));
}

const CBitmap32* Sprite_GetFrameBitmap(const CSprite* s, int32_t frame) {
  return s && frame >= 0 && frame < s->bitmapCount ? s->bitmaps[frame] : nullptr;
}

bool Sprite_AddFrameFromBitmap(CSprite* s, const CBitmap32* bitmap) {
  if (!s || !bitmap || (s->bitmapCount <= 0 && s->frameCount > 0)) return false;
  std::vector<CBitmap32*> frames;
  if (!CopyBitmaps(s, &frames)) return false;
  // A frame added to a sprite that has frames takes its size.
  const bool hadFrames = !frames.empty();
  auto* added = new CBitmap32(*bitmap);
  frames.push_back(added);
  bool made = added && added->IsValid() == bitmap->IsValid();
  if (made && hadFrames && (added->GetWidth() != s->width || added->GetHeight() != s->height))
    made = added->Resize(s->width, s->height);
  if (!made) {
    for (CBitmap32* b : frames) delete b;
    return false;
  }
  return ReplaceWithFrames(s, std::move(frames));
}
