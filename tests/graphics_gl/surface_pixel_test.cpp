// Surfaces on headless OpenGL: pixels written and read back through the device's staging
// textures, surface_copy clipped by the destination, and whole textures read back for the
// debugger.
#include <thread>

#include "gl_fixture.h"
#include "runtime/core/memory/memory.h"
#include "runtime/debug/debug_link.h"
#include "runtime/debug/debug_packet.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/net/sockets/packet_framing.h"

namespace {

class SurfacePixels : public HeadlessGL {
 protected:
  void TearDown() override {
    if (backend_) Surface_Reset();
    HeadlessGL::TearDown();
  }
  // A w x h surface filled with one colour (bytes R, G, B, A in memory).
  int32_t Filled(int32_t w, int32_t h, uint32_t colour) {
    int32_t s = Surface_Create(w, h, -1, 6);
    std::vector<uint32_t> px(size_t(w * h), colour);
    GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(px.data()), Texture(s), 0, 0, w, h);
    return s;
  }
  static GPUTexture* Texture(int32_t s) { return Texture_GetGPUTexture(Surface_GetTexture(s)); }
  static uint32_t Word(const uint8_t* block, int32_t w, int32_t x, int32_t y) {
    uint32_t v;
    memcpy(&v, block + size_t(y * w + x) * 4, 4);
    return v;
  }
};

TEST_F(SurfacePixels, WritesAndClippedReadsGoThroughTheDevice) {
  int32_t s = Filled(3, 3, 0xFF0000FFu);
  const uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
  GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(green), Texture(s), 2, 2, 2, 2);
  uint8_t* block = GPUTexture_ReadPixelsEx(Texture(s), -2, -1, 4, 4);
  ASSERT_NE(block, nullptr);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      const int32_t tx = x - 2, ty = y - 1;
      uint32_t expect = (tx < 0 || ty < 0) ? 0u : (tx == 2 && ty == 2) ? 0xFF00FF00u : 0xFF0000FFu;
      EXPECT_EQ(Word(block, 4, x, y), expect) << x << "," << y;
    }
  MM_FREE(block);
}

TEST_F(SurfacePixels, CopyDrawsOnlyWhatLiesInsideTheDestination) {
  int32_t src = Filled(64, 64, 0xFF0000FFu);
  int32_t dst = Filled(32, 32, 0xFF000000u);
  ASSERT_TRUE(Surface_CopyPart(dst, 10, 10, src, 0, 0, 64, 64));
  uint8_t* block = GPUTexture_ReadPixelsEx(Texture(dst), 0, 0, 32, 32);
  ASSERT_NE(block, nullptr);
  for (int32_t y = 0; y < 32; y += 3)
    for (int32_t x = 0; x < 32; x += 3)
      EXPECT_EQ(Word(block, 32, x, y), (x >= 10 && y >= 10) ? 0xFF0000FFu : 0xFF000000u) << x << "," << y;
  MM_FREE(block);
}

// The debugger's surfaces-and-textures query: each request answered with the whole texture
// (rows in order), or -1 alone when it cannot be read as 8-bit RGBA.
TEST_F(SurfacePixels, TheDebuggerReadsWholeTexturesBack) {
  // Every pixel distinct, so a lost row or column shows.
  const int32_t w = 3, h = 2;
  std::vector<uint32_t> pattern;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) pattern.push_back(0xFF000000u | uint32_t(y) << 8 | uint32_t(x + 1));
  const int32_t surface = Surface_Create(w, h, -1, 6);
  ASSERT_GE(surface, 0);
  GPUTexture_WritePixels(reinterpret_cast<const uint8_t*>(pattern.data()), Texture(surface), 0, 0, w, h);
  const std::vector<uint32_t> page = {0xFF112233u, 0x80445566u};
  const int32_t pageId = Texture_CreateFromPixels(2, 1, reinterpret_cast<const uint8_t*>(page.data()), 8, 6);
  ASSERT_GE(pageId, 0);
  const int32_t floats = Surface_Create(2, 2, -1, SURFACE_RGBA32FLOAT);
  ASSERT_GE(floats, 0);

  struct Request {
    int32_t id;
    uint32_t textureFlag;
    const std::vector<uint32_t>* pixels;  // null: unavailable
    int32_t width, height;
  };
  const Request requests[] = {
      {surface, 0, &pattern, w, h},
      {pageId, 1, &page, 2, 1},
      {floats, 0, nullptr, 0, 0},       // not 8-bit RGBA
      {surface + 100, 0, nullptr, 0, 0},  // no such surface
      {-3, 1, nullptr, 0, 0},           // no such texture page
  };
  DebugWriter p;
  p.U32(kDebugPacketMagic);
  p.U32(44);
  const size_t sizeAt = p.Placeholder();
  p.U32(18);
  p.S32(int32_t(std::size(requests)));
  for (const Request& r : requests) {
    p.U32(uint32_t(r.id));
    p.U32(r.textureFlag);
  }
  p.PatchU32(sizeAt, uint32_t(p.Size()));
  // Off the main thread (the debugger thread serving a modal dialog) the device is not used.
  DebugWriter offMain;
  std::thread([&] { ProcessDebugPacket(p.Data(), p.Size(), offMain); }).join();
  DebugReader off(offMain.Data(), offMain.Size());
  off.Take(12);
  EXPECT_EQ(off.U32(), uint32_t(std::size(requests)));
  for (size_t i = 0; i < std::size(requests); ++i) EXPECT_EQ(off.S32(), -1) << i;
  EXPECT_EQ(off.Remaining(), 0u);

  DebugWriter reply;
  ProcessDebugPacket(p.Data(), p.Size(), reply);

  DebugReader in(reply.Data(), reply.Size());
  EXPECT_EQ(in.U32(), kDebugPacketMagic);
  EXPECT_EQ(in.U32(), uint32_t(reply.Size()));
  EXPECT_EQ(in.U32(), 18u);
  EXPECT_EQ(in.U32(), uint32_t(std::size(requests)));
  for (const Request& r : requests) {
    SCOPED_TRACE(r.id);
    const int32_t textureId = in.S32();
    if (!r.pixels) {
      EXPECT_EQ(textureId, -1);
      continue;
    }
    EXPECT_EQ(textureId, r.textureFlag ? r.id : Surface_GetTexture(r.id));
    EXPECT_EQ(in.S32(), r.textureFlag ? -1 : r.id);
    EXPECT_EQ(in.U32(), uint32_t(r.width));
    EXPECT_EQ(in.U32(), uint32_t(r.height));
    const uint32_t bytes = in.U32();
    ASSERT_EQ(bytes, uint32_t(r.width * r.height * 4));
    const uint8_t* got = in.Take(bytes);
    ASSERT_NE(got, nullptr);
    std::vector<uint32_t> words(bytes / 4);
    memcpy(words.data(), got, bytes);
    EXPECT_EQ(words, *r.pixels);
  }
  EXPECT_FALSE(in.Failed());
  EXPECT_EQ(in.Remaining(), 0u);
  Texture_Free(pageId);
}

}  // namespace
