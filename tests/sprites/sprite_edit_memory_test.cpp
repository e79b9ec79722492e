// Sprites changed at run time without memory: whichever request finds none, a sprite edit
// (frames added, merged, alpha taken, assigned, masks made) leaves the sprite as it was or makes
// the whole change, and a copy is made whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/sprite.h"
#include "tests/sprites/sprite_fixture.h"
#include "tests/support/refused_edits.h"

namespace {

using spritetest::BitmapFromRows;

// The table's sprites as far as an edit can change them: frames, held bitmaps (their size and
// corner pixels), textures made, size, box, collision settings and masks.
std::string Describe() {
  std::string out;
  for (int32_t i = 0; i < Sprite_Count(); ++i) {
    const CSprite* s = Sprite_Get(i);
    if (!s) {
      out += "-\n";
      continue;
    }
    int32_t textures = 0;
    for (int32_t t = 0; t < s->textureCount; ++t) textures += s->textures[t] >= 0;
    out += "frames " + std::to_string(s->frameCount) + " list " + (s->frames ? "yes" : "no") + " size " +
           std::to_string(s->width) + "x" + std::to_string(s->height) + " textures " + std::to_string(textures) +
           " box " + std::to_string(int(s->bboxLeft)) + "," + std::to_string(int(s->bboxTop)) + "," +
           std::to_string(int(s->bboxRight)) + "," + std::to_string(int(s->bboxBottom)) + " kind " +
           std::to_string(s->collisionKind) + " masks " + std::to_string(s->generatedMaskCount) + " bitmaps";
    for (int32_t b = 0; b < s->bitmapCount; ++b) {
      const CBitmap32* m = s->bitmaps[b];
      out += " " + std::to_string(m->GetWidth()) + "x" + std::to_string(m->GetHeight()) + ":" +
             std::to_string(m->Pixel(0, 0) >> 24) + "/" + std::to_string(m->Pixel(m->GetWidth() - 1, 0) >> 24);
    }
    out += "\n";
  }
  return out;
}

// A run-time sprite (in the table) of the frames.
int32_t AddSprite(const std::vector<std::vector<std::string>>& frames) {
  const int32_t index = Sprite_AddEmpty();
  for (const auto& rows : frames) {
    CBitmap32* b = BitmapFromRows(rows);
    Sprite_AddFrameFromBitmap(Sprite_Get(index), b);
    delete b;
  }
  return index;
}

TEST(SpriteEditWithoutMemory, EachEditIsWholeOrLeavesTheSpritesAsTheyWere) {
  // Sprite 0 has two 4 x 3 frames, sprite 1 one 5 x 2 frame (resized when it joins sprite 0).
  const auto setUp = [] {
    Sprite_FreeAll();
    AddSprite({{"#...", ".##.", "...#"}, {"1234", "5678", "9###"}});
    AddSprite({{"#####", "....."}});
  };
  CBitmap32* added = BitmapFromRows({"..##..", "##..##"});
  ExpectEachWholeOrAsItWas(
      {
          {"a frame added", [&] { return Sprite_AddFrameFromBitmap(Sprite_Get(0), added); }},
          {"another sprite merged", [] { return Sprite_Merge(0, 1); }},
          {"alpha taken from another", [] { return Sprite_SetAlphaFromSprite(0, 1); }},
          {"another sprite assigned", [] { return Sprite_Assign(0, 1); }},
          {"duplicated", [] { return Sprite_Duplicate(0) >= 0; }},
          {"elliptic masks in a box of its own",
           [] { return Sprite_Get(0)->SetCollisionMask(true, BBOX_MODE_MANUAL, 0, 0, 2, 1, MASK_KIND_ELLIPSE, 0); }},
      },
      setUp, Describe, [] { Sprite_FreeAll(); });
  delete added;
  Texture_FreeAll();  // the frames' texture pages, as the runner's shutdown frees them
}

}  // namespace
