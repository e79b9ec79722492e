// Sprites changed at run time: copies, merges and alpha changes on held frame bitmaps.
#include <algorithm>
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/sprites/sprite.h"

namespace {

// Makes the sprite's frames the bitmaps (taken over), with its box, masks and textures.
void SetBitmapFrames(CSprite* s, const std::vector<CBitmap32*>& frames) {
  s->bitmapCount = int32_t(frames.size());
  s->bitmaps = static_cast<CBitmap32**>(MM_ALLOC(sizeof(CBitmap32*) * (frames.size() ? frames.size() : 1), true));
  for (size_t i = 0; i < frames.size(); ++i) s->bitmaps[i] = frames[i];
  s->frameCount = s->bitmapCount;
  s->width = frames.empty() ? 1 : frames[0]->GetWidth();
  s->height = frames.empty() ? 1 : frames[0]->GetHeight();
  for (const CBitmap32* b : frames) {
    s->width = std::max(s->width, b->GetWidth());
    s->height = std::max(s->height, b->GetHeight());
  }
  s->ComputeBoundingBox();
  s->CreateFrameTextures();
  s->BuildFrameEntries();
  s->GenerateMasks();
}

std::vector<CBitmap32*> CopyBitmaps(const CSprite* s) {
  std::vector<CBitmap32*> out;
  for (int32_t i = 0; i < s->bitmapCount; ++i)
    out.push_back(s->bitmaps[i] ? new CBitmap32(*s->bitmaps[i]) : new CBitmap32(s->width, s->height, 0));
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

// dst becomes a copy of src's settings and frames (dst is empty).
void CopyInto(CSprite* dst, const CSprite* src) {
  dst->kind = src->kind;
  dst->transparent = src->transparent;
  dst->smooth = src->smooth;
  dst->preload = src->preload;
  dst->separateMasks = src->separateMasks;
  dst->collisionKind = src->collisionKind;
  dst->playbackSpeed = src->playbackSpeed;
  dst->playbackSpeedType = src->playbackSpeedType;
  dst->xorigin = src->xorigin;
  dst->yorigin = src->yorigin;
  if (src->bitmapCount > 0) {
    SetBitmapFrames(dst, CopyBitmaps(src));
  } else {
    // Data-file frames: the entries and masks stay in the loaded image; the copy lists them.
    dst->frameCount = src->frameCount;
    dst->width = src->width;
    dst->height = src->height;
    if (src->frames && src->frameCount > 0) {
      dst->frames = static_cast<TexturePageEntry**>(
          MM_ALLOC(sizeof(TexturePageEntry*) * size_t(src->frameCount), true));
      memcpy(dst->frames, src->frames, sizeof(TexturePageEntry*) * size_t(src->frameCount));
    }
    dst->maskData = src->maskData;
    dst->maskCount = src->maskCount;
  }
  dst->bboxMode = src->bboxMode;
  dst->bboxLeft = src->bboxLeft;
  dst->bboxTop = src->bboxTop;
  dst->bboxRight = src->bboxRight;
  dst->bboxBottom = src->bboxBottom;
  dst->ComputeCullRadius();
}

}  // namespace

int32_t Sprite_Duplicate(int32_t source) {
  const CSprite* src = Sprite_Get(source);
  if (!src) return -1;
  const int32_t index = Sprite_AddEmpty();
  CopyInto(Sprite_Get(index), Sprite_Get(source));
  return index;
}

bool Sprite_Assign(int32_t destination, int32_t source) {
  CSprite* dst = Sprite_Get(destination);
  const CSprite* src = Sprite_Get(source);
  if (!dst || !src || dst == src) return false;
  Empty(dst);
  CopyInto(dst, src);
  return true;
}

bool Sprite_Merge(int32_t destination, int32_t source) {
  CSprite* dst = Sprite_Get(destination);
  const CSprite* src = Sprite_Get(source);
  if (!dst || !src) return false;
  if (dst->bitmapCount > 0 && src->bitmapCount > 0) {
    std::vector<CBitmap32*> frames = CopyBitmaps(dst);
    std::vector<CBitmap32*> added = CopyBitmaps(src);
    frames.insert(frames.end(), added.begin(), added.end());
    const int32_t xo = dst->xorigin, yo = dst->yorigin;
    Empty(dst);
    dst->xorigin = xo;
    dst->yorigin = yo;
    SetBitmapFrames(dst, frames);
    return true;
  }
  if (dst->bitmapCount > 0 || src->bitmapCount > 0 || (dst->frames && dst->ownsFrameList)) return false;
  const int32_t n = dst->frameCount + src->frameCount;
  if (n <= 0) return true;
  auto* list = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * size_t(n), true));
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
  std::vector<CBitmap32*> frames = CopyBitmaps(dst);
  for (size_t i = 0; i < frames.size(); ++i)
    frames[i]->CopyAlphaFromBrightness(src->bitmaps[i % size_t(src->bitmapCount)]);
  const int32_t xo = dst->xorigin, yo = dst->yorigin;
  Empty(dst);
  dst->xorigin = xo;
  dst->yorigin = yo;
  SetBitmapFrames(dst, frames);
  return true;
}

const CBitmap32* Sprite_GetFrameBitmap(const CSprite* s, int32_t frame) {
  return s && frame >= 0 && frame < s->bitmapCount ? s->bitmaps[frame] : nullptr;
}

bool Sprite_AddFrameFromBitmap(CSprite* s, const CBitmap32* bitmap) {
  if (!s || !bitmap || (s->bitmapCount <= 0 && s->frameCount > 0)) return false;
  std::vector<CBitmap32*> frames = CopyBitmaps(s);
  frames.push_back(new CBitmap32(*bitmap));
  const int32_t xo = s->xorigin, yo = s->yorigin;
  Empty(s);
  s->xorigin = xo;
  s->yorigin = yo;
  SetBitmapFrames(s, frames);
  return true;
}
