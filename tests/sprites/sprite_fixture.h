// Sprites built in memory for the mask and collision tests: frames from rows of text, masks
// generated from them, and the whole-number bounds option set per test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/data/general_info.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/sprites/sprite.h"

namespace spritetest {

// One frame from rows of text: '#' opaque (alpha 255), '.' transparent, a digit d alpha d * 28.
inline CBitmap32* BitmapFromRows(const std::vector<std::string>& rows) {
  auto* b = new CBitmap32(int32_t(rows[0].size()), int32_t(rows.size()), 0);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < rows[y].size(); ++x) {
      char ch = rows[y][x];
      uint32_t alpha = ch == '#' ? 255u : (ch >= '1' && ch <= '9') ? uint32_t(ch - '0') * 28u : 0u;
      b->SetPixel(int32_t(x), int32_t(y), alpha << 24 | 0x00808080u);
    }
  return b;
}

// A bitmap sprite holding the frames (same size each), origin as given, its box from the frames'
// opaque pixels and precise masks generated from them.
inline CSprite* SpriteFromFrames(const std::vector<std::vector<std::string>>& frames, int32_t ox = 0, int32_t oy = 0) {
  auto* s = new CSprite();
  s->width = int32_t(frames[0][0].size());
  s->height = int32_t(frames[0].size());
  s->xorigin = ox;
  s->yorigin = oy;
  s->frameCount = int32_t(frames.size());
  s->bitmapCount = s->frameCount;
  s->bitmaps = static_cast<CBitmap32**>(MM_ALLOC(sizeof(CBitmap32*) * frames.size(), true));
  for (size_t i = 0; i < frames.size(); ++i) s->bitmaps[i] = BitmapFromRows(frames[i]);
  s->ComputeBoundingBox();
  s->GenerateMasks();
  return s;
}

// A solid w x h sprite without masks (collision kind 0), box the full image.
inline CSprite* BoxSprite(int32_t w, int32_t h, int32_t ox = 0, int32_t oy = 0) {
  auto* s = new CSprite();
  s->width = w;
  s->height = h;
  s->xorigin = ox;
  s->yorigin = oy;
  s->frameCount = 1;
  s->collisionKind = COLLISION_KIND_RECTANGLE;
  s->bboxRight = float(w - 1);
  s->bboxBottom = float(h - 1);
  return s;
}

// The rows of a mask, '#' for set bits, as wide as the sprite.
inline std::vector<std::string> MaskRows(const CSprite* s, const uint8_t* m) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < s->height; ++y) {
    std::string r;
    for (int32_t x = 0; x < s->width; ++x) r += s->MaskPixel(x, y, m) ? '#' : '.';
    rows.push_back(r);
  }
  return rows;
}

// An untransformed pose at (x, y) whose box is the sprite's box moved there (whole-number or
// real edges as the option says).
inline SpritePose PoseAt(const CSprite* s, float x, float y, float xs = 1, float ys = 1, float angle = 0) {
  SpriteBox b;
  s->ComputeInstanceBBox(&b, xs, ys);
  return SpritePose{0, {b.left + x, b.top + y, b.right + x, b.bottom + y}, x, y, xs, ys, angle};
}

class SpriteTest : public testing::Test {
 protected:
  void SetUp() override { Options_Get().integerBoundingBoxes = false; }
  void TearDown() override {
    Options_Get().integerBoundingBoxes = false;
    for (CSprite* s : owned) delete s;
  }
  CSprite* Keep(CSprite* s) {
    owned.push_back(s);
    return s;
  }
  static void WholeNumberBounds(bool on) { Options_Get().integerBoundingBoxes = on; }
  std::vector<CSprite*> owned;
};

}  // namespace spritetest
