// GPU textures on the recording back end: creation and clamping, CPU copies, lazy device
// objects and mipmaps, binding rules, the render-target stack and freeing rules.
#include "drawing_fixture.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/render_state.h"

using plat::gpu::Rec;

namespace {

class TextureTest : public DrawingTest {};

// Configure receives the recording back end and sets its feature level. The two fixtures differ in
// that value alone, so the same 3000 x 1000 request shows what the level does to a texture's
// sides.
class TexturesAtLevel9_1 : public DrawingTest {
  void Configure(plat::gpu::RecordingBackend& r) override { r.featureLevel = plat::gpu::kLevel9_1; }
};
class TexturesAtLevel10_0 : public DrawingTest {
  void Configure(plat::gpu::RecordingBackend& r) override { r.featureLevel = plat::gpu::kLevel10_0; }
};

TEST_F(TexturesAtLevel10_0, SidesClampToTheFeatureLevelsMaximumOneByOne) {
  GPUTexture* t = GPUTexture_Create(3000, 1000, 0, 0, 6);
  // Both sides are packed into one number: 3000 * 10000 + 1000 = 30001000, so neither side was
  // cut.
  EXPECT_EQ(t->width * 10000 + t->height, 30001000);
  // A zero side still yields a texture object, which has to be freed, but no CPU copy is allocated
  // for it.
  GPUTexture* empty = GPUTexture_Create(0, 5, 0, 0, 6);
  EXPECT_EQ(empty->cpuPixels, nullptr);
  EXPECT_EQ(empty->width, 0);
  GPUTexture_Free(t);
  GPUTexture_Free(empty);
}

TEST_F(TexturesAtLevel9_1, SidesClampToTheFeatureLevelsMaximumOneByOne) {
  GPUTexture* t = GPUTexture_Create(3000, 1000, 0, 0, 6);
  // The width is cut to 2048 and the height stays 1000, giving 2048 * 10000 + 1000 = 20481000.
  // Each side is clamped alone, so the proportions are not kept.
  EXPECT_EQ(t->width * 10000 + t->height, 20481000);
  GPUTexture* target = GPUTexture_Create(3000, 1000, 0, TEXCREATE_RENDER_TARGET, 6);
  EXPECT_EQ(target->width, 3000) << "render targets keep their size";
  EXPECT_EQ(target->cpuPixels, nullptr);
  GPUTexture_Free(t);
  GPUTexture_Free(target);
}

// Mended: the CPU copy was not cleared, so the part a smaller upload left untouched showed
// whatever the memory held before.
TEST_F(TextureTest, CopySurfaceRepeatsTheLastColumnAndRowAndTheRestIsClear) {
  // Blocks from the heap come full of garbage while the texture is made.
  static const MemoryManagerHeapFunctions dirty = {
      [](size_t n) {
        void* p = malloc(n);
        // A recognisable non-zero fill makes any pixel that creation fails to clear show up in the
        // comparisons below.
        if (p) memset(p, 0xAB, n);
        return p;
      },
      free};
  // The dirty heap is in place only while the texture is created, so the pixel block starts out as
  // 0xAB bytes.
  MemoryManager_SetHeapFunctions(&dirty);
  GPUTexture* t = GPUTexture_Create(64, 64, 0, 0, 6);
  MemoryManager_SetHeapFunctions(nullptr);
  uint32_t src[6] = {1, 2, 3, 4, 5, 6};  // 3 x 2
  // Six pixels of four bytes are 24 bytes, exactly what a 3 x 2 upload in format 6 needs.
  ASSERT_TRUE(Graphics::CopySurface(t, 3, 2, src, sizeof src, 6));
  auto* px = reinterpret_cast<uint32_t*>(t->cpuPixels);
  // Column 3 repeats column 2 and row 2 repeats row 1, corner included (6). Beyond that one-pixel
  // border everything is zero. Rows in the copy are 64 pixels apart, the texture's width and not
  // the upload's, hence y * 64 + x.
  const uint32_t want[4][5] = {{1, 2, 3, 3, 0}, {4, 5, 6, 6, 0}, {4, 5, 6, 6, 0}, {0, 0, 0, 0, 0}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(px[y * 64 + x], want[y][x]) << x << ", " << y;
  EXPECT_EQ(px[64 * 64 - 1], 0u);

  // Two refusals: a format other than the 6 the texture was created with, then 20 bytes where 24
  // are needed.
  EXPECT_FALSE(Graphics::CopySurface(t, 3, 2, src, sizeof src, 9));
  EXPECT_FALSE(Graphics::CopySurface(t, 3, 2, src, 20, 6));
  EXPECT_NE(Console().find("does not have enough data"), std::string::npos);
  GPUTexture_Free(t);
}

TEST_F(TextureTest, DeviceObjectsAreMadeOnFirstBindWithMipLevels) {
  GPUTexture* t = GPUTexture_Create(5, 3, 0, 0, 6);
  uint32_t src[15];
  // Each pixel has the same value in all four channels, at most 0x70, so an average can be checked
  // on a single byte.
  for (int i = 0; i < 15; ++i) src[i] = 0x10101010u * uint32_t(i % 8);
  Graphics::CopySurface(t, 5, 3, src, sizeof src, 6);
  EXPECT_EQ(t->gpu, nullptr) << "nothing is made before use";
  // The mipmap state has to be applied before the bind, because binding is what creates the device
  // object and settles its number of levels.
  RenderStateManager::SetSamplerState(0, SS_MIPENABLE, 1);
  RenderStateManager::ApplyDirty();
  Graphics_SetTexture(0, t);
  ASSERT_NE(t->gpu, nullptr);
  EXPECT_TRUE(t->flags & TEXTURE_RESIDENT);
  EXPECT_EQ(t->gpu->levels, 3u) << "5 x 3, 2 x 1, 1 x 1";
  auto updates = rec.All(Rec::Update);
  // One upload per level. In the record, c is the level and the first two rgba values are the
  // width and height, so 2 x 1 reads as 21.
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(updates[1]->c, 1);
  EXPECT_EQ(updates[1]->rgba[0] * 10 + updates[1]->rgba[1], 21.0f);
  // Level 1 pixel 0 averages the 2 x 2 block (0, 1, 5, 6); level 2 averages the pair of level 1.
  uint32_t l1[2], l2;
  memcpy(l1, updates[1]->bytes.data(), 8);
  memcpy(&l2, updates[2]->bytes.data(), 4);
  EXPECT_EQ(l1[0], 0x30303030u);  // (0 + 1 + 5 + 6) / 4 = 3 in every channel
  // Level 1 is a single row, so level 2 has only a horizontal pair to average. The sum is halved
  // with truncation and spread to all four channels by the multiplication.
  EXPECT_EQ(l2, (((l1[0] & 0xFF) + (l1[1] & 0xFF)) >> 1) * 0x01010101u);
  GPUTexture_Free(t);
}

TEST_F(TextureTest, MipModeTwoFollowsTheMarkAndAChangedModeRemakesOnBind) {
  GPUTexture* t = GPUTexture_Create(8, 8, 0, 0, 6);
  // Mode 2 asks for mipmaps only on marked textures, and this one was created without flags. Modes
  // 0 and 1 below mean without and with, whatever the mark. The device object can be replaced by
  // any of these calls, so the test reads t->gpu afresh each time.
  GPUTexture_EnsureOnGPU(t, true, 2);
  EXPECT_EQ(t->gpu->levels, 1u) << "not marked for mipmaps";
  GPUTexture_EnsureOnGPU(t, true, 0);
  EXPECT_EQ(t->gpu->levels, 1u);
  GPUTexture_EnsureOnGPU(t, true, 1);
  // 8, 4, 2 and 1 make four levels.
  EXPECT_EQ(t->gpu->levels, 4u) << "re-made with mipmaps";
  EXPECT_TRUE(t->gpu->flags & TEXOBJ_MIPS_PRESENT);
  GPUTexture_EnsureOnGPU(t, true, 0);
  EXPECT_EQ(t->gpu->levels, 1u) << "and without";
  GPUTexture_Free(t);
}

TEST_F(TextureTest, RenderTargetStackHoldsNineEntries) {
  int pushed = 0;
  while (RenderTargetStack_Push()) ++pushed;
  // Entry 0 exists before any push, so eight pushes fill nine entries and the ninth push returns
  // false. The loop below pops back to entry 0 to leave the stack as it was found.
  EXPECT_EQ(pushed, 8);
  EXPECT_EQ(RenderTargetStack_Top(), 8);
  while (RenderTargetStack_Top() > 0) RenderTargetStack_Pop();
}

TEST_F(TextureTest, SurfaceTargetsCannotBeSampledOrFreed) {
  GPUTexture* target = GPUTexture_Create(32, 32, 0, TEXCREATE_RENDER_TARGET | TEXCREATE_DEPTH, 6);
  // The target is set on an entry of its own, so the pop further down undoes both bindings at
  // once.
  ASSERT_TRUE(RenderTargetStack_Push());
  RenderTargetStack_SetTarget(0, target);
  // Reading the console also empties it, which lets the next check compare the whole text.
  Console();
  Graphics_SetTexture(2, target);
  EXPECT_EQ(Console(), "Trying to set texture that is also bound as depth buffer - bailing...\n");
  RenderTargetStack_SetTarget(1, target);
  g_TextureDebugLevel = 0;
  // The refusal may arrive as an exception. It is swallowed here because the report and the
  // unchanged binding are what the test checks.
  try {
    GPUTexture_Free(target);
  } catch (const TdBDLException&) {
  }
  EXPECT_STREQ(Error_LastReport(),
               "Cannot free this surface - call surface_reset_target before calling surface_free\n");
  EXPECT_EQ(RenderTargetStack_GetTarget(0), target) << "nothing changed";
  RenderTargetStack_Pop();
  GPUTexture_Free(target);  // no longer a target

  // ScreenTexture may be freed while bound (the display re-makes it).
  EXPECT_EQ(RenderTargetStack_GetTarget(0), nullptr);
}

TEST_F(TextureTest, OversizedTargetsStayOffTheGpu) {
  // Render targets skip the clamp, so the full 20000 reaches the point where the device object
  // would be made.
  GPUTexture* huge = GPUTexture_Create(20000, 8, 0, TEXCREATE_RENDER_TARGET, 6);
  // The counter runs on across calls, so only the increase of one is checked.
  int boxes = Error_MessageBoxCount();
  Graphics_SetTexture(1, huge);
  EXPECT_EQ(huge->gpu, nullptr);
  EXPECT_EQ(Error_MessageBoxCount(), boxes + 1);
  EXPECT_NE(std::string(Error_LastMessageBox()).find("Attempting to create a texture of size 20000 x 8"),
            std::string::npos);
  GPUTexture_Free(huge);
}

// Mended: a "RAW " block was read for as many pixels as its header named, however short.
TEST_F(TextureTest, RawBlocksAreCheckedAgainstTheirLength) {
  struct Case {
    uint32_t w, h, kind, pixelBytes;
    int format, width;
  };
  // The first two blocks hold exactly their 2 x 2 pixels, at four bytes each for kind 0 and two
  // for kind 1. The third names 64 x 64 pixels, 16384 bytes, but carries 10, and the last has no
  // width. Both of those still give a texture, with format 0 and width 1.
  const Case cases[] = {{2, 2, 0, 16, 6, 2}, {2, 2, 1, 8, 11, 2}, {64, 64, 0, 10, 0, 1}, {0, 4, 0, 0, 0, 1}};
  OutputConsole().StartCapture();
  for (const Case& c : cases) {
    std::vector<uint8_t> block(16 + c.pixelBytes, 0x55);
    const uint32_t head[4] = {0x20574152, c.w, c.h, c.kind};
    memcpy(block.data(), head, 16);
    auto* image = static_cast<uint8_t*>(MM_ALLOC(block.size(), false));
    memcpy(image, block.data(), block.size());
    TextureInfo info{};
    GPUTexture* t = GPUTexture_CreateFromImage(image, uint32_t(block.size()), &info, true, true);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format, c.format) << c.w << "x" << c.h;
    EXPECT_EQ(t->width, c.width);
    Graphics_SetTexture(1, t);
    EXPECT_EQ(t->gpu != nullptr, c.format != 0);
    GPUTexture_Free(t);
  }
  // One message for each of the two bad blocks, joined because neither ends in a newline.
  EXPECT_EQ(OutputConsole().TakeCapture(), "an error occuredan error occured");
}

TEST_F(TextureTest, EncodedImagesTakeTheirHeaderSizeAndDecodeOnUse) {
  std::vector<uint8_t> rgba(6 * 4 * 4, 0x80), png;
  ASSERT_TRUE(Image_EncodePNG(rgba.data(), 6, 4, &png));
  auto* image = static_cast<uint8_t*>(MM_ALLOC(png.size(), false));
  memcpy(image, png.data(), png.size());
  TextureInfo info{};
  GPUTexture* t = GPUTexture_CreateFromImage(image, uint32_t(png.size()), &info, false, true);
  // The size is known from the header before anything is decoded: 6 * 10 + 4 = 64.
  EXPECT_EQ(info.width * 10 + info.height, 64);
  EXPECT_EQ(info.bitsPerPixel, 32);
  EXPECT_TRUE(t->flags & TEXTURE_NO_CPU_COPY) << "not scalable";
  // Three bytes are fewer than a PNG signature, so null comes back here, unlike the short RAW
  // blocks, which give a texture.
  EXPECT_EQ(GPUTexture_CreateFromImage(image, 3, &info, true, false), nullptr) << "unknown magic";
  Graphics_SetTexture(1, t);
  ASSERT_NE(t->gpu, nullptr);
  auto updates = rec.All(Rec::Update);
  ASSERT_FALSE(updates.empty());
  // PNG is lossless, so the first upload must match the source pixels byte for byte.
  EXPECT_EQ(updates[0]->bytes, rgba);
  GPUTexture_Free(t);
}

}  // namespace
