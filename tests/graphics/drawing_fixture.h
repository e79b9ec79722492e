// The recording display with what the drawing tests read back: the vertices of every draw since
// the last Drawn() call, and the texture table and hooks reset around each test.
#pragma once
#include <cstring>
#include <vector>

#include "graphics_fixture.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

struct DrawnBatch {
  int topology = 0;
  int stride = 0;
  std::vector<Vertex24> v24;  // textured vertices (stride 24)
  std::vector<Vertex16> v16;  // plain vertices (stride 16)
  size_t Count() const { return stride == 24 ? v24.size() : v16.size(); }
};

class DrawingTest : public RecordingDisplay {
 protected:
  void SetUp() override {
    RecordingDisplay::SetUp();
    savedHooks_ = Graphics_Hooks();
    Graphics_Hooks() = GraphicsHooks{};
    Graphics_ResetDrawState();
    // Staging room for the tests' batches (a batch also ends when the room runs out).
    VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, 1000);
    VertexBuilder_Flush();
    rec.Clear();
  }
  void TearDown() override {
    Graphics_Hooks() = savedHooks_;
    TPE_ClearRegistry();
    EmbeddedImages_Clear();
    Texture_FreeAll();  // as the runner's shutdown does before the display goes
    RecordingDisplay::TearDown();
  }
  // Flushes and returns every draw recorded since the last call.
  std::vector<DrawnBatch> Drawn() {
    VertexBuilder_Flush();
    std::vector<DrawnBatch> out;
    for (const plat::gpu::RecEvent* e : rec.All(plat::gpu::Rec::Draw)) {
      DrawnBatch b;
      b.topology = e->c;
      b.stride = int(e->stride);
      size_t n = e->bytes.size() / (e->stride ? e->stride : 1);
      if (e->stride == 24) {
        b.v24.resize(n);
        memcpy(b.v24.data(), e->bytes.data(), n * 24);
      } else if (e->stride == 16) {
        b.v16.resize(n);
        memcpy(b.v16.data(), e->bytes.data(), n * 16);
      }
      out.push_back(std::move(b));
    }
    rec.Clear();
    return out;
  }
  // A page of w x h RGBA pixels (every pixel the given word) that draws can use.
  int32_t MakePage(int32_t w, int32_t h, uint32_t rgba = 0xFFFFFFFFu) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), rgba);
    return Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(px.data()),
                                    uint32_t(px.size() * 4), 6);
  }

 private:
  GraphicsHooks savedHooks_;  // the product's wiring, put back after the test
};
