// GIF recordings of surfaces on the recording device (it keeps the pixels): four frames written
// and read back by giflib's own decoder with their colours within the palette's error, the fixed
// palette's entries and background, the quantiser's frames, regions outside the surface, and the
// recordings' slots and refusals.
#include <gif_lib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builtin_calls.h"
#include "drawing_fixture.h"
#include "runtime/core/console.h"
#include "runtime/files/buffers/buffer_builtins.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/graphics/gif/gif_builtins.h"
#include "runtime/graphics/gif/gif_recording.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "tests/support/object_world.h"

namespace {

struct Rgb {
  int r, g, b;
};

// A decoded GIF: each frame's pixels as colours of its own (or the global) colour map.
struct Decoded {
  int width = 0, height = 0, frames = 0, background = -1;
  std::vector<std::vector<Rgb>> pixels;
  std::vector<int> delays;
  std::vector<std::vector<int>> indices;
  bool loops = false;
};

struct ByteReader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};
int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* r = static_cast<ByteReader*>(gif->UserData);
  const size_t n = std::min(size_t(length), r->bytes->size() - r->at);
  memcpy(out, r->bytes->data() + r->at, n);
  r->at += n;
  return int(n);
}

Decoded Decode(const std::vector<uint8_t>& bytes) {
  Decoded d;
  ByteReader reader{&bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, ReadBytes, &error);
  if (!gif) return d;
  if (DGifSlurp(gif) == GIF_OK) {
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    d.frames = gif->ImageCount;
    d.background = gif->SBackGroundColor;
    for (int f = 0; f < gif->ImageCount; ++f) {
      const SavedImage& image = gif->SavedImages[f];
      const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
      std::vector<Rgb> px;
      std::vector<int> idx;
      for (int i = 0; i < image.ImageDesc.Width * image.ImageDesc.Height; ++i) {
        const GifColorType& c = map->Colors[image.RasterBits[i]];
        px.push_back({c.Red, c.Green, c.Blue});
        idx.push_back(image.RasterBits[i]);
      }
      d.pixels.push_back(px);
      d.indices.push_back(idx);
      GraphicsControlBlock gcb;
      d.delays.push_back(DGifSavedExtensionToGCB(gif, f, &gcb) == GIF_OK ? gcb.DelayTime : -1);
      for (int e = 0; e < image.ExtensionBlockCount; ++e)
        if (image.ExtensionBlocks[e].Function == APPLICATION_EXT_FUNC_CODE &&
            memcmp(image.ExtensionBlocks[e].Bytes, "NETSCAPE2.0", 11) == 0)
          d.loops = true;
    }
  }
  DGifCloseFile(gif, &error);
  return d;
}

class GifTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ObjectWorld_SetUp();
    BuiltinFunction_Clear();
    Buffer_RegisterBuiltins();
    Gif_RegisterBuiltins();
  }
  void TearDown() override {
    Gif_FreeAll();
    Surface_ClearStack();
    Surface_FreeAll();
    Buffer_DeleteAll();
    ObjectWorld_TearDown();
    DrawingTest::TearDown();
  }
  // A surface filled by f(x, y) -> 0x00BBGGRR (alpha 255).
  template <class F>
  int32_t Painted(int32_t w, int32_t h, F f) {
    const int32_t s = Surface_Create(w, h, -1, SURFACE_RGBA8UNORM);
    std::vector<uint32_t> px(size_t(w * h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px[size_t(y * w + x)] = 0xFF000000u | f(x, y);
    GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(px.data()),
                           Texture_GetGPUTexture(Surface_GetTexture(s)), 0, 0, w, h);
    return s;
  }
  static Arg SurfaceRef(int32_t s) { return Arg::Ref(s, REFTYPE_SURFACE); }
  std::vector<uint8_t> SaveToBytes(double gif) {
    Result r;
    CallInto(r, "gif_save_buffer", {gif});
    std::vector<uint8_t> out;
    if (IBuffer* b = Buffer_Get(RValue_RefIndex(r.v))) out.assign(b->Data(), b->Data() + b->UsedSize());
    return out;
  }
  static bool Near(const Rgb& got, uint32_t want, int errRG, int errB) {
    return std::abs(got.r - int(want & 0xFF)) <= errRG && std::abs(got.g - int((want >> 8) & 0xFF)) <= errRG &&
           std::abs(got.b - int((want >> 16) & 0xFF)) <= errB;
  }
};

TEST_F(GifTest, FourFramesReadBackByGiflibWithinThePalettesError) {
  // Four frames of 64 x 48: gradients, two on the fixed palette and two quantised.
  // The quantised ones hold 48 colours (blocks of 8 x 8), which a learnt palette of 256 holds.
  auto frame = [](int k) {
    return [k](int32_t x, int32_t y) -> uint32_t {
      if (k >= 2) return uint32_t((x / 8) * 36) | uint32_t((y / 8) * 40) << 8 | uint32_t(k * 60) << 16;
      const uint32_t r = uint32_t((x * 4 + k * 40) & 0xFF), g = uint32_t((y * 5) & 0xFF), b = uint32_t(k * 60);
      return r | g << 8 | b << 16;
    };
  };
  const double gif = CallReal("gif_open", {64, 48});
  ASSERT_EQ(gif, 0);
  for (int k = 0; k < 4; ++k) {
    const int32_t s = Painted(64, 48, frame(k));
    EXPECT_EQ(CallReal("gif_add_surface", {gif, SurfaceRef(s), 5 + k, 0, 0, k < 2 ? 0 : 3}), 0) << k;
  }
  const std::vector<uint8_t> bytes = SaveToBytes(gif);
  const Decoded d = Decode(bytes);
  ASSERT_EQ(d.frames, 4);
  EXPECT_EQ(d.width, 64);
  EXPECT_EQ(d.height, 48);
  EXPECT_TRUE(d.loops);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(d.delays[size_t(k)], 5 + k);
    // The fixed palette is within half a step (16 for red and green, 32 for blue); a learnt one
    // of so few colours is as close for every pixel and within a few levels on average.
    const int errB = k < 2 ? 32 : 16;
    int bad = 0;
    double total = 0;
    for (int32_t y = 0; y < 48; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        const Rgb& got = d.pixels[size_t(k)][size_t(y * 64 + x)];
        const uint32_t want = frame(k)(x, y);
        bad += !Near(got, want, 16, errB);
        total += std::abs(got.r - int(want & 0xFF)) + std::abs(got.g - int((want >> 8) & 0xFF)) +
                 std::abs(got.b - int((want >> 16) & 0xFF));
      }
    EXPECT_EQ(bad, 0) << "frame " << k;
    if (k >= 2) { EXPECT_LT(total / (64 * 48 * 3), 4.0) << "frame " << k; }
  }
  // The slot is free again: the next recording takes it, the old index is refused.
  EXPECT_EQ(CallReal("gif_add_surface", {gif, SurfaceRef(Painted(4, 4, frame(0))), 1}), -1);
  EXPECT_EQ(CallReal("gif_save", {gif, "x.gif"}), -1);
  EXPECT_EQ(CallReal("gif_open", {8, 8}), 0);
}

TEST_F(GifTest, FixedPaletteBackgroundAndPixelsOutsideTheSurface) {
  EXPECT_EQ(Gif_FixedPaletteIndex(255, 0, 0), 224);
  uint8_t r, g, b;
  Gif_FixedPaletteColour(224, &r, &g, &b);
  EXPECT_EQ(r, 239);  // floor(7.5 * 255 / 8)
  EXPECT_EQ(g, 15);
  EXPECT_EQ(b, 31);
  // A red background; a 4 x 4 white surface shown from (2, 2) in a 4 x 4 frame.
  const double gif = CallReal("gif_open", {4, 4, 0x0000FF});
  const int32_t s = Painted(4, 4, [](int32_t, int32_t) { return 0xFFFFFFu; });
  EXPECT_EQ(CallReal("gif_add_surface", {gif, SurfaceRef(s), 1, 2, 2, 0}), 0);
  const Decoded d = Decode(SaveToBytes(gif));
  ASSERT_EQ(d.frames, 1);
  EXPECT_EQ(d.background, 224);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      EXPECT_EQ(d.indices[0][size_t(y * 4 + x)], x < 2 && y < 2 ? 255 : 224) << x << "," << y;
}

TEST_F(GifTest, RefusalsAndTheQuantisersSmallestFrame) {
  EXPECT_EQ(CallError("gif_open", {10}), "gif_open: must specify dimensions for gif");
  const double small = CallReal("gif_open", {20, 20});
  const int32_t s = Painted(23, 23, [](int32_t x, int32_t y) { return uint32_t(x * 11) | uint32_t(y * 11) << 8; });
  EXPECT_EQ(CallError("gif_add_surface", {small, SurfaceRef(s), 1, 0, 0, 1}), "Gif too small");
  const double fits = CallReal("gif_open", {23, 23});
  EXPECT_EQ(CallReal("gif_add_surface", {fits, SurfaceRef(s), 1, 0, 0, 3}), 0);
  EXPECT_EQ(Decode(SaveToBytes(fits)).frames, 1);
  // Another surface format is a console line, and a missing surface or recording gives -1.
  const int32_t floats = Surface_Create(8, 8, -1, SURFACE_R32FLOAT);
  OutputConsole().StartCapture();
  EXPECT_EQ(CallReal("gif_add_surface", {small, SurfaceRef(floats), 1}), -1);
  EXPECT_NE(OutputConsole().TakeCapture().find("gif_add_surface - can't add surface with format"), std::string::npos);
  EXPECT_EQ(CallReal("gif_add_surface", {small, SurfaceRef(9999), 1}), -1);
  EXPECT_EQ(CallReal("gif_add_surface", {77, SurfaceRef(s), 1}), -1);
  EXPECT_EQ(CallReal("gif_save_buffer", {77}), -1);

  // A side may reach 65535 while the frame's area stays within what a recording holds; the
  // largest sides together are refused at the open, before a frame's size could overflow.
  OutputConsole().StartCapture();
  EXPECT_EQ(CallReal("gif_open", {65535, 65535}), -1);
  EXPECT_NE(OutputConsole().TakeCapture().find("gif_open - 65535 x 65535 is more than"), std::string::npos);
  EXPECT_EQ(CallReal("gif_open", {65536, 1}), -1);
  const double wide = CallReal("gif_open", {65535, 1});
  ASSERT_GE(wide, 0);
  EXPECT_EQ(CallReal("gif_add_surface", {wide, SurfaceRef(s), 1, 0, 0, 0}), 0);
  EXPECT_EQ(Decode(SaveToBytes(wide)).frames, 1);
}

}  // namespace
