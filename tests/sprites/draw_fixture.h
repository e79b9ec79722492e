// Sprites drawn on the recording display: pages whose pixels the test knows, sprites whose frames
// lie on them, and a small rasteriser that paints the recorded textured triangles into an image
// so that tests can look at pixels (nearest texel, vertex colour multiplied in, no blending).
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/graphics/matrix.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"
#include "tests/graphics/drawing_fixture.h"
#include "runtime/code/object_model.h"
#include "tests/support/object_world.h"
#include "tools/datafile/writer_vector.h"

namespace spritedraw {

// An RGBA image, one 0xAABBGGRR word a pixel (0 = nothing drawn).
struct Image {
  int32_t w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int32_t x, int32_t y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

class SpriteDrawTest : public DrawingTest {
 protected:
  void SetUp() override {
    global = ObjectWorld_SetUp();
    ObjectModel_Install();  // the error structs' prototypes belong to this world
    DrawingTest::SetUp();
    savedHooks = Sprites_Hooks();
    Sprites_Hooks() = SpritesHooks{};
    Graphics_Set2DView(0, 0, 640, 480, 0);
    Graphics_SetMatrix(MATRIX_WORLD, Matrix44::Identity());
    g_SkipVisibleAreaTest = false;
    DebugConsole().StartCapture();
  }
  void TearDown() override {
    DebugConsole().TakeCapture();
    for (CSprite* s : owned) delete s;
    owned.clear();
    pages.clear();
    Sprites_Hooks() = savedHooks;
    DrawingTest::TearDown();
    ObjectWorld_TearDown();
    ObjectModel_Install();  // nothing of this world stays cached
  }

  // A page of w x h pixels whose colour is given per pixel (0xAABBGGRR); remembered for Paint.
  int32_t Page(int32_t w, int32_t h, uint32_t (*colour)(int32_t x, int32_t y)) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = colour(x, y);
    int32_t id = Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(px.data()), uint32_t(px.size() * 4), 6);
    pages.push_back({Texture_GetGPUTexture(id), w, h, std::move(px)});
    return id;
  }

  // A bitmap sprite of `n` frames, each its own entry on the page: frame i's source lies at
  // (i * w, 0), untrimmed.
  CSprite* Strip(int32_t page, int32_t n, int32_t w, int32_t h, int32_t ox = 0, int32_t oy = 0) {
    auto* s = new CSprite();
    owned.push_back(s);
    s->width = w, s->height = h, s->xorigin = ox, s->yorigin = oy;
    s->name = "spr_strip";
    s->frameCount = n;
    s->frames = static_cast<TexturePageEntry**>(MM_ALLOC(sizeof(TexturePageEntry*) * size_t(n), true));
    s->ownsFrameList = true;
    s->ownedEntryCount = n;
    for (int32_t i = 0; i < n; ++i) {
      auto* e = static_cast<TexturePageEntry*>(MM_ALLOC(sizeof(TexturePageEntry), true));
      *e = TexturePageEntry{int16_t(i * w), 0, int16_t(w), int16_t(h), 0, 0, int16_t(w), int16_t(h), int16_t(w),
                            int16_t(h), int16_t(page)};
      s->frames[i] = e;
    }
    const int64_t W = w, H = h;
    s->boundingRadius = 0;
    for (int64_t cx : {int64_t(0), W})
      for (int64_t cy : {int64_t(0), H}) {
        int32_t d = int32_t(std::ceil(std::sqrt(float((cx - ox) * (cx - ox) + (cy - oy) * (cy - oy)))));
        if (d > s->boundingRadius) s->boundingRadius = d;
      }
    return s;
  }

  // A vector sprite of one frame: a square of side `side` pixels from (0, 0), one solid opaque
  // white fill in two triangles (plain, untextured geometry).
  CSprite* VectorSquare(int32_t side) {
    auto* s = new CSprite();
    owned.push_back(s);
    s->name = "spr_vector";
    const float t = float(side) * 20;  // twips
    datafile::VectorSpec v;
    datafile::VectorItemSpec shape;
    datafile::VectorSubshapeSpec sub;
    sub.fills.push_back({});
    datafile::VectorMeshSpec mesh;
    mesh.vertices = {0, 0, t, 0, t, t, 0, t};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    sub.meshes.push_back(mesh);
    shape.subshapes.push_back(sub);
    v.items.push_back(shape);
    v.right = v.bottom = t;
    v.frames.push_back({0, t, 0, t, {datafile::VectorObjectSpec{}}});
    const std::vector<uint8_t> bytes = datafile::BuildVectorData(v);
    EXPECT_TRUE(s->LoadVector(bytes.data(), uint32_t(bytes.size()), 0, 0));
    s->kind = SPRITE_KIND_VECTOR;
    return s;
  }

  // Paints every textured triangle drawn since the last call into a w x h image.
  Image Paint(int32_t w, int32_t h) {
    Image img{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
    for (const DrawnBatch& b : Drawn()) {
      if (b.stride != 24) continue;
      for (size_t t = 0; t + 2 < b.v24.size(); t += 3) Triangle(img, &b.v24[t]);
    }
    return img;
  }
  std::string Printed() { std::string s = DebugConsole().TakeCapture(); DebugConsole().StartCapture(); return s; }

  struct KnownPage {
    GPUTexture* texture;
    int32_t w, h;
    std::vector<uint32_t> px;
  };
  std::vector<KnownPage> pages;
  std::vector<CSprite*> owned;
  TdObjectBase* global = nullptr;
  SpritesHooks savedHooks;

 private:
  void Triangle(Image& img, const Vertex24* v) {
    const KnownPage& pg = pages.front();
    const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (std::fabs(area) < 1e-6f) return;
    for (int32_t y = 0; y < img.h; ++y)
      for (int32_t x = 0; x < img.w; ++x) {
        const float px = float(x) + 0.5f, py = float(y) + 0.5f;
        float l[3];
        for (int k = 0; k < 3; ++k) {
          const Vertex24 &a = v[(k + 1) % 3], &b = v[(k + 2) % 3];
          l[k] = ((b.x - a.x) * (py - a.y) - (px - a.x) * (b.y - a.y)) / area;
        }
        if (l[0] < 0 || l[1] < 0 || l[2] < 0) continue;
        const float u = l[0] * v[0].u + l[1] * v[1].u + l[2] * v[2].u;
        const float vv = l[0] * v[0].v + l[1] * v[1].v + l[2] * v[2].v;
        int32_t tx = int32_t(std::floor(u * float(pg.w))), ty = int32_t(std::floor(vv * float(pg.h)));
        tx = tx < 0 ? 0 : tx >= pg.w ? pg.w - 1 : tx;
        ty = ty < 0 ? 0 : ty >= pg.h ? pg.h - 1 : ty;
        const uint32_t texel = pg.px[size_t(ty) * size_t(pg.w) + size_t(tx)], c = v[0].colour;
        uint32_t out = 0;
        for (int ch = 0; ch < 4; ++ch) {
          const uint32_t a = texel >> (8 * ch) & 0xFF, b = c >> (8 * ch) & 0xFF;
          out |= ((a * b + 127) / 255) << (8 * ch);
        }
        img.px[size_t(y) * size_t(img.w) + size_t(x)] = out;
      }
  }
};

}  // namespace spritedraw
