// Vector sprites: reading the vector data (both header forms, damaged data refused), gradients,
// run-length masks with collision, drawing a frame's display list (wrapped frames, colour
// transforms, alpha, the anti-aliasing fringe, clipping through the stencil, oversized meshes,
// unknown fills), tiling, and the kind-1 record of the data file.
#include <cmath>
#include <gtest/gtest.h>

#include "runtime/core/console.h"
#include "runtime/data/load_game.h"
#include "runtime/graphics/render_state.h"
#include "runtime/shell/game_data.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/sprites/vector/vector_sprite.h"
#include "tests/sprites/record_fixture.h"
#include "tests/sprites/draw_fixture.h"
#include "tests/sprites/sprite_fixture.h"
#include "tools/datafile/writer_sprites.h"
#include "tools/datafile/writer_vector.h"

using datafile::VectorFrameSpec;
using datafile::VectorItemSpec;
using datafile::VectorMeshSpec;
using datafile::VectorObjectSpec;
using datafile::VectorSpec;

namespace {

// A shape item: one subshape with one solid fill of `colour` (bytes R, G, B, A) and a square
// mesh of `side` twips from (0, 0).
VectorItemSpec Square(uint32_t colour, float side = 200) {
  VectorItemSpec item;
  datafile::VectorSubshapeSpec sub;
  datafile::VectorFillSpec fill;
  fill.colour = colour;
  sub.fills.push_back(fill);
  VectorMeshSpec mesh;
  mesh.vertices = {0, 0, side, 0, side, side, 0, side};
  mesh.triangles = {0, 1, 2, 0, 2, 3};
  sub.meshes.push_back(mesh);
  item.subshapes.push_back(sub);
  return item;
}
VectorObjectSpec Place(int32_t item, int32_t depth, int32_t clipDepth = 0) {
  VectorObjectSpec o;
  o.item = item, o.depth = depth, o.clipDepth = clipDepth;
  return o;
}

class VectorSprites : public spritedraw::SpriteDrawTest {
 protected:
  void TearDown() override {
    Sprite_DrawSwitches() = SpriteDrawSwitches{};
    SpriteDrawTest::TearDown();
  }
  CSprite* Load(const VectorSpec& v, int32_t ox = 0, int32_t oy = 0) {
    const std::vector<uint8_t> bytes = datafile::BuildVectorData(v);
    auto* s = new CSprite();
    owned.push_back(s);
    s->name = "spr_vector";
    if (!s->LoadVector(bytes.data(), uint32_t(bytes.size()), ox, oy)) return nullptr;
    s->kind = SPRITE_KIND_VECTOR;
    return s;
  }
  // The plain vertices drawn since the last call.
  std::vector<Vertex16> Plain() {
    std::vector<Vertex16> out;
    for (const DrawnBatch& b : Drawn()) out.insert(out.end(), b.v16.begin(), b.v16.end());
    return out;
  }
  // Each draw's stencil state: enable, pass operation and comparison, from the recorded states.
  struct StencilDraw {
    bool enable;
    int32_t pass, func;
    size_t vertices;
  };
  std::vector<StencilDraw> StencilDraws() {
    VertexBuilder_Flush();
    std::vector<StencilDraw> out;
    plat::gpu::DepthStencilDesc current{};
    for (const plat::gpu::RecEvent& e : rec.events) {
      if (e.kind == plat::gpu::Rec::SetDepthStencilState && e.bytes.size() == sizeof current)
        memcpy(&current, e.bytes.data(), sizeof current);
      if (e.kind == plat::gpu::Rec::Draw)
        out.push_back({current.stencilEnable, int32_t(current.frontFace.passOp), int32_t(current.frontFace.func),
                       e.bytes.size() / (e.stride ? e.stride : 1)});
    }
    rec.Clear();
    return out;
  }
};

TEST_F(VectorSprites, BothHeaderFormsAndDamagedDataRefused) {
  for (int32_t version : {4, 6}) {
    VectorSpec v;
    v.version = version;
    v.items = {Square(0xFF0000FF)};
    v.right = v.bottom = 200;
    v.frames = {VectorFrameSpec{0, 200, 0, 200, {Place(0, 1)}}};
    CSprite* s = Load(v);
    ASSERT_NE(s, nullptr) << version;
    EXPECT_EQ(s->frameCount, 1);
    EXPECT_EQ(s->width, 10);
    EXPECT_EQ(s->vector->items[0].subshapes[0].meshes[0].fillTriangles.size(), 6u);
  }
  VectorSpec good;
  good.items = {Square(0xFF0000FF)};
  good.frames = {VectorFrameSpec{0, 200, 0, 200, {Place(0, 1)}}};
  std::vector<uint8_t> bytes = datafile::BuildVectorData(good);
  CSprite s;
  for (size_t cut = 0; cut < bytes.size(); cut += 4)
    EXPECT_FALSE(s.LoadVector(bytes.data(), uint32_t(cut), 0, 0)) << cut;
  VectorSpec corner = good;
  corner.items[0].subshapes[0].meshes[0].triangles[2] = 4;  // a fifth vertex that does not exist
  const std::vector<uint8_t> bad = datafile::BuildVectorData(corner);
  EXPECT_FALSE(s.LoadVector(bad.data(), uint32_t(bad.size()), 0, 0));
  VectorSpec huge = good;
  huge.frames[0].objects.resize(1);
  std::vector<uint8_t> counted = datafile::BuildVectorData(huge);
  counted[8] = 0xFF, counted[9] = 0xFF, counted[10] = 0xFF;  // an item count the data cannot hold
  EXPECT_FALSE(s.LoadVector(counted.data(), uint32_t(counted.size()), 0, 0));
  EXPECT_EQ(s.vector, nullptr) << "nothing is kept of refused data";
}

TEST_F(VectorSprites, GradientColours) {
  VectorFill f;
  f.stops = {{0, 0x00000000u}, {255, 0xFFC8640Au}};
  EXPECT_EQ(Vector_GradientColour(&f, 128), 0x7F643205u) << "t = 128: each byte halfway, truncated";
  f.stops = {{10, 0x11223344u}, {20, 0x55667788u}};
  EXPECT_EQ(Vector_GradientColour(&f, 3), 0x11223344u) << "before the first stop: its colour";
  EXPECT_EQ(Vector_GradientColour(&f, 300), 0x55667788u) << "past the last: the last";
  f.stops = {{0, 0xAABBCCDDu}};
  EXPECT_EQ(Vector_GradientColour(&f, 200), 0xAABBCCDDu);
  EXPECT_EQ(Vector_GradientColour(nullptr, 3), 0u);
}

// Words that would overflow what is made of them: gradient stops far outside 0-255 (their
// distance times 256), bounds past any whole-number size.
TEST_F(VectorSprites, StopsOutsideTheGradientAndBoundsPastAnySizeAreHeld) {
  VectorSpec v;
  v.items = {Square(0xFF0000FF)};
  datafile::VectorFillSpec& fill = v.items[0].subshapes[0].fills[0];
  fill.type = 2;
  fill.stops = {{INT32_MIN, 0x00000000u}, {INT32_MAX, 0xFFFFFFFFu}};
  v.right = v.bottom = 200;
  v.frames = {VectorFrameSpec{0, 200, 0, 200, {Place(0, 1)}}};
  CSprite* s = Load(v);
  ASSERT_NE(s, nullptr);
  const VectorFill* f = s->vector->items[0].subshapes[0].fills[0].get();
  ASSERT_EQ(f->stops.size(), 2u);
  EXPECT_EQ(f->stops[0].ratio, 0);
  EXPECT_EQ(f->stops[1].ratio, 255);
  EXPECT_EQ(Vector_GradientColour(f, 0), 0u);
  EXPECT_EQ(Vector_GradientColour(f, 255), 0xFFFFFFFFu);

  // (Words that are not numbers read as 0.)
  for (float bound : {1e30f, -3e9f, 4e7f}) {
    VectorSpec far = v;
    far.items[0].subshapes[0].fills[0] = datafile::VectorFillSpec{};
    far.right = bound;
    EXPECT_EQ(Load(far), nullptr) << bound;
    far.right = 200;
    far.top = bound;
    EXPECT_EQ(Load(far), nullptr) << bound;
  }
}

// A raw bitmap item is as large as it says only when its data reaches its last row: pixels
// missing from that row are clear, and an image that declares rows its data never reaches (a
// few bytes claiming 16384 x 16384) makes no image rather than a gigabyte of clear pixels.
TEST_F(VectorSprites, RawBitmapItemsCostWhatTheirDataHolds) {
  struct Case {
    int32_t kind, width, height;
    size_t bytes;
    bool image;
  } cases[] = {
      {6, 2, 2, 16, true},  {6, 2, 2, 12, true}, {6, 2, 2, 8, false},
      {9, 16384, 16384, 16, false}, {5, 3, 2, 5, true}, {5, 3, 2, 4, false}, {8, 16384, 16384, 64, false},
  };
  for (const Case& c : cases) {
    VectorSpec v;
    v.version = 6;
    VectorItemSpec bitmap;
    bitmap.type = 2;
    bitmap.id = 7;
    bitmap.kind = c.kind, bitmap.width = c.width, bitmap.height = c.height;
    bitmap.data.assign(c.bytes, 0x40);
    bitmap.palette.assign(1024, 0xFF);
    v.items = {bitmap};
    v.right = v.bottom = 200;
    v.frames = {VectorFrameSpec{0, 200, 0, 200, {}}};
    CSprite* s = Load(v);
    ASSERT_NE(s, nullptr) << c.kind << " " << c.bytes;
    EXPECT_EQ(s->vector->items[0].texture >= 0, c.image) << c.kind << " " << c.width << " " << c.bytes;
  }
}

TEST_F(VectorSprites, MasksFromRunsGiveThePreciseShape) {
  VectorSpec v;
  v.items = {Square(0xFFFFFFFF, 60)};
  v.right = v.bottom = 60;
  v.frames = {VectorFrameSpec{0, 60, 0, 60, {Place(0, 1)}}};
  v.maskWidth = v.maskHeight = 3;
  v.masks = {{0x85, 0x02}};  // six solid pixels, then three clear
  CSprite* s = Load(v);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->collisionKind, COLLISION_KIND_PRECISE) << "masks loaded at run time make it precise";
  EXPECT_EQ(spritetest::MaskRows(s, s->GetMaskBits(0)), (std::vector<std::string>{"###", "###", "..."}));
  const SpritePose at{0, {10, 10, 13, 13}, 10, 10, 1, 1, 0};
  EXPECT_TRUE(s->CollidePoint(at, 11, 11));
  EXPECT_FALSE(s->CollidePoint(at, 11, 12)) << "the clear row";
  // Without masks: the timeline's box, collision by rectangle, a truncated radius.
  VectorSpec plain;
  plain.right = 600, plain.bottom = 800;
  plain.frames.resize(1);
  CSprite* box = Load(plain);
  EXPECT_EQ(box->collisionKind, COLLISION_KIND_RECTANGLE);
  EXPECT_EQ(box->width, 30);
  EXPECT_EQ(box->height, 40);
  EXPECT_EQ(box->boundingRadius, 50);
}

TEST_F(VectorSprites, FramesWrapAndTheColourTransformApplies) {
  VectorSpec v;
  v.items = {Square(0xFF0000FF), Square(0xFF00FF00), Square(0xFFFF0000)};
  for (int32_t i = 0; i < 3; ++i) v.frames.push_back(VectorFrameSpec{0, 200, 0, 200, {Place(i, 1)}});
  CSprite* s = Load(v);
  ASSERT_NE(s, nullptr);
  s->DrawVector(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  std::vector<Vertex16> drawn = Plain();
  ASSERT_EQ(drawn.size(), 6u);
  // Each byte is (fill byte x draw byte) >> 8: full bytes give 254.
  EXPECT_EQ(drawn[0].colour, 0xFEFE0000u) << "frame -1 is the last";
  s->DrawVector(7, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Plain()[0].colour, 0xFE00FE00u) << "frame 7 is frame 1";
  s->DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1.2f);
  EXPECT_EQ(Plain()[0].colour >> 24, 0xFEu) << "alpha 1.2 is 255";
  s->DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, -0.5f);
  EXPECT_EQ(Plain()[0].colour >> 24, 0u);
  // The object's multipliers and adds (red halved, 10 added to green) over the draw colour.
  v.frames[0].objects[0].mult[0] = 128;
  v.frames[0].objects[0].add[1] = 10;
  CSprite* t = Load(v);
  t->DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0x0000FF, 1);
  EXPECT_EQ(Plain()[0].colour, 0xFE000A7Fu);
  // Placed: origin, scale and turn; twentieths of a pixel become pixels.
  t->DrawVector(0, 5, 0, 100, 50, 2, 2, 90, 0xFFFFFF, 1);
  drawn = Plain();
  EXPECT_NEAR(drawn[0].x, 100, 1e-3f);
  EXPECT_NEAR(drawn[0].y, 60, 1e-3f) << "the corner 5 left of the origin, doubled and turned";
}

TEST_F(VectorSprites, ClippingObjectsMarkAndUnmarkTheStencil) {
  VectorSpec v;
  v.items = {Square(0xFFFFFFFF), Square(0xFF0000FF)};
  v.frames = {VectorFrameSpec{0, 200, 0, 200, {Place(0, 1, 3), Place(1, 2), Place(1, 3), Place(1, 4)}},
              VectorFrameSpec{0, 200, 0, 200, {Place(0, 1, 9), Place(1, 2)}}};
  CSprite* s = Load(v);
  const int32_t writes = RenderStateManager::GetRenderState(RS_COLORWRITEENABLE);
  rec.Clear();
  s->DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  const std::vector<StencilDraw> d = StencilDraws();
  ASSERT_EQ(d.size(), 4u);
  EXPECT_TRUE(d[0].enable && d[0].pass == 7 && d[0].func == 8) << "the clip shape counts up";
  EXPECT_TRUE(d[1].enable && d[1].pass == 1 && d[1].func == 3) << "depths 2 and 3 show only inside it";
  EXPECT_EQ(d[1].vertices, 12u);
  EXPECT_TRUE(d[2].enable && d[2].pass == 8) << "drawn again with decrement before depth 4";
  EXPECT_FALSE(d[3].enable) << "depth 4 without the stencil";
  // A clip still active at the end is undone too, and the caller's states come back.
  s->DrawVector(1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  const std::vector<StencilDraw> e = StencilDraws();
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[2].pass, 8);
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_STENCILENABLE), 0);
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_COLORWRITEENABLE), writes);
}

TEST_F(VectorSprites, FringesOversizedMeshesAndUnknownFills) {
  VectorSpec v;
  v.items = {Square(0xFFFFFFFF)};
  VectorMeshSpec& m = v.items[0].subshapes[0].meshes[0];
  m.fringeEdges = {0, 1};
  m.fringeVectors = {-10, -10, 10, -10, 10, 10, -10, 10};
  v.frames = {VectorFrameSpec{0, 200, 0, 200, {Place(0, 1)}}};
  CSprite* s = Load(v);
  s->DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Plain().size(), 6u) << "the fringe is off at start";
  Sprite_DrawSwitches().vectorFringe = true;
  s->DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  std::vector<Vertex16> fringed = Plain();
  ASSERT_EQ(fringed.size(), 12u) << "two triangles for the edge";
  EXPECT_EQ(fringed[2].colour >> 24, 0u) << "outer points fade out";
  Sprite_DrawSwitches().vectorFringe = false;

  // A mesh with more than 65536 vertices is skipped with a message; the next one draws. A fill
  // of an unknown type draws nothing, its mesh's lines still do.
  VectorSpec big;
  big.items = {Square(0xFFFFFFFF)};
  datafile::VectorSubshapeSpec& sub = big.items[0].subshapes[0];
  VectorMeshSpec giant = sub.meshes[0];
  giant.vertices.assign(2 * 65537, 1.0f);
  sub.meshes.insert(sub.meshes.begin(), giant);
  datafile::VectorFillSpec odd;
  odd.type = 9;
  sub.fills.push_back(odd);
  sub.lines = {0xFF00FF00};
  VectorMeshSpec lined = sub.meshes[1];
  lined.fill = 1, lined.line = 0;
  lined.lineVertices = {0, 0, 20, 0, 0, 20};
  lined.lineTriangles = {0, 1, 2};
  sub.meshes.push_back(lined);
  big.frames = {VectorFrameSpec{0, 200, 0, 200, {Place(0, 1)}}};
  CSprite* b = Load(big);
  ASSERT_NE(b, nullptr);
  OutputConsole().StartCapture();
  b->DrawVector(0, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_NE(OutputConsole().TakeCapture().find("SWF subshape has too many verts!!"), std::string::npos);
  const std::vector<Vertex16> drawn = Plain();
  ASSERT_EQ(drawn.size(), 9u) << "the square and the line triangle";
  EXPECT_EQ(drawn[6].colour, 0xFE00FE00u);
}

TEST_F(VectorSprites, TiledDrawsRowsAndColumnsAsAsked) {
  VectorSpec v;
  v.items = {Square(0xFFFFFFFF)};
  v.right = v.bottom = 200;
  v.frames = {VectorFrameSpec{0, 200, 0, 200, {Place(0, 1)}}};
  CSprite* s = Load(v);
  s->DrawTiled(0, 3, 7, 1, 1, true, false, 0, 0, 35, 40, 0xFFFFFF, 1);
  const std::vector<Vertex16> row = Plain();
  EXPECT_EQ(row.size(), 6u * 5) << "ceil(35 / 10) + 1 columns, one row";
  for (const Vertex16& p : row) EXPECT_GE(p.y, 7);
  s->DrawTiled(0, 3, 7, 0, 1, true, true, 0, 0, 35, 40, 0xFFFFFF, 1);
  EXPECT_TRUE(Plain().empty()) << "an x scale of 0 draws nothing";
  // An infinite area lays only the copies that can show in the 640 x 480 target, each 10 wide.
  s->DrawTiled(0, 3, 7, 1, 1, true, true, 0, 0, INFINITY, INFINITY, 0xFFFFFF, 1);
  const size_t copies = Plain().size() / 6;
  EXPECT_GE(copies, 64u * 48u);
  EXPECT_LE(copies, 66u * 50u);
}

using VectorRecordTest = spritetest::SpriteRecordTest;

TEST_F(VectorRecordTest, TheDataFilesVectorSpriteKeepsItsRecordsBox) {
  datafile::DataFileWriter w;
  VectorSpec v;
  v.items = {Square(0xFFFFFFFF)};
  v.right = 300, v.bottom = 200;
  v.maskWidth = v.maskHeight = 2;
  v.masks = {{0x83}};
  v.frames = {VectorFrameSpec{}, VectorFrameSpec{}};
  datafile::SpriteSpec s;
  s.name = "spr_shape";
  s.kind = 1;
  s.width = s.height = 99;
  s.bboxLeft = 1, s.bboxRight = 8, s.bboxBottom = 9;
  s.xorigin = 5;
  s.collisionKind = 0;
  s.vectorData = datafile::BuildVectorData(v);
  datafile::AddSprites(w, {s});
  ASSERT_TRUE(Load(w)) << LoadGame_LastError();
  const CSprite* shape = Sprite_Get(0);
  EXPECT_EQ(shape->kind, SPRITE_KIND_VECTOR);
  EXPECT_EQ(shape->frameCount, 2);
  EXPECT_EQ(shape->width, 2) << "the masks' size";
  EXPECT_EQ(shape->Box().right, 8) << "collision kind 0 keeps the record's box";
  EXPECT_EQ(shape->xorigin, 5);
  EXPECT_EQ(shape->GetMaskBits(0), nullptr) << "and skips the masks";
}

}  // namespace
