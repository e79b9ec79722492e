// Bitmaps: CBitmap32 construction and edits, the platform bitmap and loader, and PNG files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "tests/support/test_process.h"

namespace {

// A 32-bit TBitmap of BGRA words given as 0xAARRGGBB.
std::unique_ptr<TBitmap> Platform(int w, int h, const std::vector<uint32_t>& words, int format = 7) {
  // The caller owns the bitmap through the unique_ptr. The word list must hold at least w * h
  // entries, row by row from the top.
  std::unique_ptr<TBitmap> b(TBitmap_Create());
  b->SetFormat(format);
  b->SetWidth(w);
  b->SetHeight(h);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  b->Lock(0, &row, &pitch);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t v = words[size_t(y * w + x)];
      // Rows are found through the pitch that Lock reports, since a row may take more bytes than
      // its pixels need. Format 6 has 3 bytes a pixel and format 7 has 4.
      uint8_t* p = row + y * pitch + x * (format == 6 ? 3 : 4);
      // The lowest byte goes first, so 0x40112233 is stored as 33 22 11 40.
      p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16);
      // In format 6 the fourth byte already belongs to the next pixel, so the alpha of the word is
      // dropped.
      if (format == 7) p[3] = uint8_t(v >> 24);
    }
  return b;
}

TEST(Bitmaps, ColourConstructorAndSubRectangles) {
  // Sizes below 1 are raised to 1, which makes this bitmap 1 x 1 and the packed value 1 * 10 + 1 =
  // 11. The colour argument has red in its low byte, while a stored pixel is 0xAARRGGBB with full
  // alpha.
  CBitmap32 red(0, -5, 0x0000FF);
  EXPECT_EQ(red.GetWidth() * 10 + red.GetHeight(), 11);
  EXPECT_EQ(red.Pixels()[0], 0xFFFF0000u);
  CBitmap32 big(4, 3, 0x00FF00);
  // The arguments are left, top, width and height. 1 + 3 = 4 and 1 + 2 = 3 just fit into 4 x 3,
  // while a width of 4 would reach column 5. Such a rectangle is not cut down, and the result is
  // an invalid bitmap.
  EXPECT_TRUE(CBitmap32(big, 1, 1, 3, 2).IsValid());
  EXPECT_FALSE(CBitmap32(big, 1, 1, 4, 2).IsValid()) << "one column past the edge";
  CBitmap32 copy(big);
  EXPECT_EQ(copy.ByteSize(), 48);
}

TEST(Bitmaps, RemoveBackgroundEdgeColoursAndSmooth) {
  const uint32_t M = 0xFFFF00FF, R = 0xFFFF0000, G = 0xFF00FF00;
  auto src = Platform(3, 2, {R, M, G,  //
                             M, R, M});
  std::unique_ptr<CBitmap32> plain(CBitmap32::FromBitmap(src.get(), true, false));
  ASSERT_TRUE(plain->IsValid());
  const uint32_t* p = plain->Pixels();
  EXPECT_EQ(p[1], 0x00FF0000u) << "magenta becomes transparent with its left neighbour's colour";
  EXPECT_EQ(p[3], 0x00FF0000u) << "right neighbour when there is no left one";
  EXPECT_EQ(p[0], R);
  std::unique_ptr<CBitmap32> smooth(CBitmap32::FromBitmap(src.get(), true, true));
  // Smoothing takes 32 off the alpha for each transparent neighbour. The middle pixel of the lower
  // row has one above, one left and one right, 255 - 96 = 159, and the top left one has two, 255 -
  // 64 = 191.
  EXPECT_EQ(smooth->Pixels()[4] >> 24, 0xFFu - 3 * 32) << "next to three transparent pixels";
  EXPECT_EQ(smooth->Pixels()[0] >> 24, 0xFFu - 2 * 32) << "next to two";
}

// FromBitmap sets alpha to 255 whatever the source holds, and FromBitmapChoose keeps it when its
// last argument is true. FromBitmapWithAlpha returns an invalid object, not null, for a 24-bit
// source that has no alpha to keep.
TEST(Bitmaps, AlphaSurvivesOnlyTheAlphaConstructor) {
  auto src32 = Platform(1, 1, {0x40112233});
  std::unique_ptr<CBitmap32> opaque(CBitmap32::FromBitmap(src32.get(), false, false));
  std::unique_ptr<CBitmap32> kept(CBitmap32::FromBitmapChoose(src32.get(), false, false, true));
  EXPECT_EQ(opaque->Pixels()[0], 0xFF112233u);
  EXPECT_EQ(kept->Pixels()[0], 0x40112233u);
  auto src24 = Platform(1, 1, {0x00445566}, 6);
  std::unique_ptr<CBitmap32> from24(CBitmap32::FromBitmap(src24.get(), false, false));
  EXPECT_EQ(from24->Pixels()[0], 0xFF445566u);
  EXPECT_FALSE(std::unique_ptr<CBitmap32>(CBitmap32::FromBitmapWithAlpha(src24.get(), false, false))->IsValid());
}

TEST(Bitmaps, ResizeBoundsAndBrightness) {
  CBitmap32 b(4, 4, 0);
  // Each pixel holds its own index, so the result shows which ones Resize picked: every second
  // column of every second row, unblended.
  for (int i = 0; i < 16; ++i) b.Pixels()[i] = uint32_t(i);
  b.Resize(2, 2);
  EXPECT_EQ(b.ByteSize(), 16);
  EXPECT_EQ(std::vector<uint32_t>(b.Pixels(), b.Pixels() + 4), (std::vector<uint32_t>{0, 2, 8, 10}));

  CBitmap32 clear(10, 10, 0);
  // The colour constructor makes opaque pixels, so they are cleared by hand to get a bitmap with
  // nothing opaque in it.
  for (int i = 0; i < 100; ++i) clear.Pixels()[i] = 0;
  std::unique_ptr<BitmapRect> r(clear.GetOpaqueBounds());
  // With no opaque pixel the bounds come back inverted: left and top are 9, right and bottom are
  // 0, packed as 9000 + 900.
  EXPECT_EQ(r->left * 1000 + r->top * 100 + r->right * 10 + r->bottom, 9900);

  CBitmap32 target(2, 2, 0x123456), white(2, 2, 0xFFFFFF), black(2, 2, 0);
  target.CopyAlphaFromBrightness(&white);
  EXPECT_EQ(target.Pixels()[0] >> 24, 0xFFu);
  target.CopyAlphaFromBrightness(&black);
  EXPECT_EQ(target.Pixels()[3], 0x00563412u & 0xFFFFFF) << "colour kept, alpha 0";
}

TEST(Bitmaps, PlatformBitmapRoundTrip) {
  CBitmap32 b(2, 1, 0x0000FF);
  std::unique_ptr<TBitmap> t(b.ToTBitmap());
  ASSERT_TRUE(t);
  uint8_t* row = nullptr;
  int32_t pitch = 0;
  t->Lock(0, &row, &pitch);
  EXPECT_EQ(pitch, 8);
  EXPECT_EQ(row[2], 0xFF) << "bytes blue, green, red, alpha";
  const int32_t before = t->ChangeCounter();
  TBitmap copy;
  copy.CopyFrom(t.get());
  EXPECT_EQ(copy.GetWidth(), 2);
  EXPECT_EQ(copy.GetFormat(), 7);
  // Being the source of a copy must not make the change counter go back.
  EXPECT_GE(t->ChangeCounter(), before);

  const uint8_t px[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  std::unique_ptr<BitmapLoader> loader(BitmapLoader_Create(px, 2, 1));
  EXPECT_FALSE(loader->IsMultiFrame());
  EXPECT_EQ(loader->GetFrameCount(), 1);
  // An index past the last frame gives null. The single frame has index 0.
  EXPECT_EQ(loader->GetFrame(1), nullptr);
  std::unique_ptr<TBitmap> frame(loader->GetFrame(0));
  frame->Lock(0, &row, &pitch);
  // The first byte of the second pixel, which shows that the loader passes the bytes on in their
  // given order.
  EXPECT_EQ(row[4], 5);
  EXPECT_EQ(frame->GetWidth() * 10 + frame->GetHeight(), 21);
}

TEST(Bitmaps, WritePngFileGoesToTheSaveArea) {
  const std::string folder = Test_MakeTemporaryFolder("sw_png_");
  ASSERT_FALSE(folder.empty());
  LoadSave_Reset();
  LoadSave_SetSaveDirectory(folder.c_str());
  const uint8_t rgba[8] = {255, 0, 0, 255, 0, 0, 255, 128};
  ASSERT_TRUE(write_png_file("shots/a.png", rgba, 2, 1));
  EXPECT_FALSE(write_png_file("../outside.png", rgba, 2, 1)) << "a name that leaves the save area";
  EXPECT_FALSE(std::filesystem::exists(std::string(folder) + "/../outside.png"));
  int32_t size = 0;
  uint8_t* bytes = LoadSave_ReadSaveFile("shots/a.png", &size, 0);
  // The reset and the removal come before the null check, because a failed ASSERT would leave the
  // test at once and the folder would remain.
  LoadSave_Reset();
  std::filesystem::remove_all(folder);
  ASSERT_NE(bytes, nullptr);
  const std::vector<uint8_t> saved(bytes, bytes + size);
  MemoryManager_Free(bytes);
  // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes together. The bit
  // depth is at offset 24 and the colour type at 25, so both can be read after this check.
  ASSERT_GT(saved.size(), 33u);
  EXPECT_EQ(saved[24], 8) << "bit depth 8";
  EXPECT_EQ(saved[25], 6) << "colour type RGBA";
  int w, h;
  uint8_t* px = ReadPNG(saved.data(), uint32_t(saved.size()), &w, &h, false);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w * 10 + h, 21);
  // The second pixel has alpha 128, so equal bytes also show that colours are not scaled by alpha
  // on the way.
  EXPECT_EQ(std::vector<uint8_t>(px, px + 8), std::vector<uint8_t>(rgba, rgba + 8));
  ReadPNG_Free(px);
}

}  // namespace
