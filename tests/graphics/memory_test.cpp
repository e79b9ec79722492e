// Surfaces, texture pages and bitmaps without memory: whichever request finds none, a new one is
// made whole (its texture, its CPU copy, its page) or not at all, and a surface resized or a
// bitmap scaled or copied keeps what it had when the new one cannot be had.
#include <string>
#include <vector>

#include "drawing_fixture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/texture_page.h"
#include "tests/support/refused_edits.h"

namespace {

// The surfaces with their sizes and textures, the pages that hold a texture, and the bitmap.
std::string Describe(const CBitmap32* bitmap) {
  std::string out;
  for (int32_t id : Surface_Ids()) {
    const TexturePage* p = Texture_Acquire(Surface_GetTexture(id));
    out += "surface " + std::to_string(id) + " " + std::to_string(Surface_GetWidth(id)) + "x" +
           std::to_string(Surface_GetHeight(id)) + (p && p->texture ? "" : " without a texture") + "\n";
  }
  int32_t pages = 0;
  for (int32_t i = 0; i < Texture_TableCapacity(); ++i) pages += Texture_Find(i) && Texture_Find(i)->texture;
  out += "pages " + std::to_string(pages) + "\n";
  if (bitmap)
    out += "bitmap " + std::to_string(bitmap->GetWidth()) + "x" + std::to_string(bitmap->GetHeight()) + " " +
           std::to_string(bitmap->Pixel(0, 0)) + "\n";
  return out;
}

TEST_F(DrawingTest, EachCreationOrResizeWithoutMemoryIsWholeOrNothing) {
  CBitmap32* bitmap = nullptr;
  CBitmap32 other(3, 2, 0x0000FF);
  std::vector<uint8_t> pixels(16 * 8 * 4, 0x80);
  const auto setUp = [&] {
    Surface_Reset();
    Texture_FreeAll();
    Surface_Create(16, 16, -1, 6);
    bitmap = new CBitmap32(4, 4, 0x00FF00);
  };
  const auto tearDown = [&] {
    delete bitmap;
    bitmap = nullptr;
    Surface_Reset();
    Texture_FreeAll();
  };
  ExpectEachWholeOrAsItWas(
      {
          {"a surface", [] { return Surface_Create(32, 8, -1, 6) >= 0; }},
          {"a surface resized", [] { return Surface_Resize(0, 64, 4); }},
          {"a page of pixels",
           [&] { return Texture_CreateFromPixels(16, 8, pixels.data(), uint32_t(pixels.size()), 6) >= 0; }},
          {"a blank page with its CPU copy", [] { return Texture_CreateBlank(24, 24, false, 0, 6) >= 0; }},
          {"a bitmap scaled", [&] { return bitmap->Resize(8, 2); }},
          {"a bitmap copied from another", [&] { return bitmap->Assign(other); }},
      },
      setUp, [&] { return Describe(bitmap); }, tearDown);
}

}  // namespace
