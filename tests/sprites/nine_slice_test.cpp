// Nine-slice sprites: the column and row rules, mirroring, the tiled modes and their cache, the
// script properties with their errors, trimmed frames, and insets or pages that leave nothing to
// divide by.
#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/core/variable_ids.h"
#include "tests/sprites/draw_fixture.h"

using namespace spritedraw;

namespace {

uint32_t Grey(int32_t, int32_t) { return 0xFF808080u; }

// One drawn quad (two triangles): its extent, the u at its left and right edge, v at top and
// bottom, and the signed areas of its triangles.
struct Cell {
  float x0, x1, y0, y1;
  float uLeft, uRight, vTop, vBottom;
  float area0, area1;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
};

float SignedArea(const Vertex24* v) {
  return (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
}

std::vector<Cell> Cells(const std::vector<DrawnBatch>& batches) {
  std::vector<Cell> out;
  for (const DrawnBatch& b : batches)
    for (size_t i = 0; i + 5 < b.v24.size(); i += 6) {
      const Vertex24* v = &b.v24[i];
      Cell c{v[0].x, v[0].x, v[0].y, v[0].y, v[0].u, v[0].u, v[0].v, v[0].v, SignedArea(v), SignedArea(v + 3)};
      for (int k = 0; k < 6; ++k) {
        if (v[k].x < c.x0) c.x0 = v[k].x, c.uLeft = v[k].u;
        if (v[k].x > c.x1) c.x1 = v[k].x, c.uRight = v[k].u;
        if (v[k].y < c.y0) c.y0 = v[k].y, c.vTop = v[k].v;
        if (v[k].y > c.y1) c.y1 = v[k].y, c.vBottom = v[k].v;
      }
      out.push_back(c);
    }
  return out;
}

class NineSliceTest : public SpriteDrawTest {
 protected:
  void SetUp() override {
    SpriteDrawTest::SetUp();
    page = Page(48, 48, Grey);
    sprite = Strip(page, 1, 48, 48);
    sprite->index = 7;
    n = new CNineSliceData();
    n->left = n->top = n->right = n->bottom = 16;
    n->enabled = true;
    sprite->SetNineSlice(n);
  }
  std::vector<Cell> DrawAt(float w, float h, float x = 0, float y = 0) {
    n->Draw(x, y, w, h, 0, 0xFFFFFF, 1, 0, sprite, false);
    return Cells(Drawn());
  }
  // A property of the struct, read and written as scripts do.
  RValue* Property(const char* name) { return n->prototype->FindOwnMember(Variable_GetOrAddId(name)); }
  void Set(const char* name, const RValue& value, int32_t index = kNoIndex) {
    RValue v = value;
    RValue_SetWithProperty(Property(name), &v, n, index);
  }
  RValue Get(const char* name, int32_t index = kNoIndex) {
    RValue out;
    out.ConstructUndefined();
    RValue_GetWithProperty(&out, Property(name), n, index);
    return out;
  }
  static RValue Real(double d) {
    RValue v;
    v.ConstructFromDouble(d);
    return v;
  }
  static RValue Modes(std::initializer_list<double> modes) {
    RValue v;
    ArrayRecord* rec = Array_Create();
    RValue_InitArray(v, rec);
    Array_Grow(rec, int64_t(modes.size()));
    int i = 0;
    for (double m : modes) rec->items[i++].ConstructFromDouble(m);
    return v;
  }
  int32_t page = -1;
  CSprite* sprite = nullptr;
  CNineSliceData* n = nullptr;
};

TEST_F(NineSliceTest, ColumnsAndRowsFollowTheTargetSize) {
  struct Case {
    float w, h;
    float colWidths[3], rowHeights[3];
    float rightU0, rightU1;  // u range of the top-right cell, in pixels
  } cases[] = {
      {96, 32, {16, 64, 16}, {16, 0, 16}, 32, 48},
      {20, 20, {16, 0, 4}, {16, 0, 4}, 32, 36},   // w < L + R: the right border's leftmost 4 pixels
      {10, 48, {10, 0, 0}, {16, 16, 16}, 0, 0},   // w < L: only the left border's leftmost 10
      {48, 48, {16, 16, 16}, {16, 16, 16}, 32, 48},
  };
  for (const Case& c : cases) {
    auto cells = DrawAt(c.w, c.h);
    ASSERT_EQ(cells.size(), 9u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(cells[size_t(k)].Width(), c.colWidths[k]) << c.w << " column " << k;
      EXPECT_FLOAT_EQ(cells[size_t(3 * k)].Height(), c.rowHeights[k]) << c.h << " row " << k;
    }
    EXPECT_FLOAT_EQ(cells[0].uRight * 48, std::min(c.w, 16.0f));
    if (c.rightU1 > 0) {
      EXPECT_FLOAT_EQ(cells[2].uLeft * 48, c.rightU0) << c.w;
      EXPECT_FLOAT_EQ(cells[2].uRight * 48, c.rightU1) << c.w;
    }
  }
}

TEST_F(NineSliceTest, NegativeSizesMirrorAndKeepTheWinding) {
  auto plain = DrawAt(96, 32, 200, 100);
  auto mirrored = DrawAt(-96, 32, 200, 100);
  ASSERT_EQ(mirrored.size(), 9u);
  EXPECT_FLOAT_EQ(mirrored[0].x1, 200);
  EXPECT_FLOAT_EQ(mirrored[0].x0, 184);
  EXPECT_FLOAT_EQ(mirrored[2].x0, 104);
  EXPECT_FLOAT_EQ(mirrored[0].uRight, 0) << "the left border's first column lies at the drawing position";
  for (size_t i : {0u, 2u, 6u, 8u}) {
    EXPECT_GT(plain[i].area0 * mirrored[i].area0, 0) << i;
    EXPECT_GT(plain[i].area1 * mirrored[i].area1, 0) << i;
  }
  auto both = DrawAt(-96, -32, 200, 100);
  EXPECT_GT(plain[0].area0 * both[0].area0, 0);
  EXPECT_FLOAT_EQ(both[8].y0, 68);
  // The origin scales with the target and follows its sign.
  sprite->xorigin = 24;
  auto centred = DrawAt(-96, 32, 200, 100);
  EXPECT_FLOAT_EQ(centred[0].x1, 248);
  n->Draw(200, 100, 96, 32, 0, 0xFFFFFF, 1, 0, sprite, true);
  EXPECT_FLOAT_EQ(Cells(Drawn())[0].x0, 200) << "stretched drawing ignores the origin";
}

TEST_F(NineSliceTest, TiledModesRepeatMirrorBlankAndHide) {
  // Top edge repeated: the 16-pixel source edge over a 40-pixel target.
  n->tileMode[NINESLICE_TOP] = NINESLICE_REPEAT;
  auto topPieces = [&] {
    std::vector<Cell> top;
    for (const Cell& c : DrawAt(72, 48))
      if (c.y1 <= 16 && c.x0 >= 16 && c.x1 <= 56) top.push_back(c);
    std::sort(top.begin(), top.end(), [](const Cell& a, const Cell& b) { return a.x0 < b.x0; });
    return top;
  };
  auto top = topPieces();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_FLOAT_EQ(top[0].Width(), 16);
  EXPECT_FLOAT_EQ(top[2].Width(), 8);
  EXPECT_FLOAT_EQ(top[2].uLeft * 48, 16);
  EXPECT_FLOAT_EQ(top[2].uRight * 48, 24) << "the cut piece's u range is cut in proportion";
  n->tileMode[NINESLICE_TOP] = NINESLICE_MIRROR;
  n->MarkDirty();
  top = topPieces();
  ASSERT_EQ(top.size(), 3u);
  EXPECT_LT(top[0].uLeft, top[0].uRight);
  EXPECT_GT(top[1].uLeft, top[1].uRight) << "the middle piece is flipped";
  EXPECT_FLOAT_EQ(top[1].uLeft * 48, 32);

  // Centre blank: one piece at natural size in the centre's top-left; hidden: nothing.
  n->tileMode[NINESLICE_TOP] = NINESLICE_STRETCH;
  n->tileMode[NINESLICE_CENTRE] = NINESLICE_BLANK;
  n->MarkDirty();
  auto inCentre = [&](float size) {
    std::vector<Cell> centre;
    for (const Cell& c : DrawAt(size, size))
      if (c.x0 >= 16 && c.x1 <= size - 16 && c.y0 >= 16 && c.y1 <= size - 16) centre.push_back(c);
    return centre;
  };
  auto centre = inCentre(96);
  ASSERT_EQ(centre.size(), 1u);
  EXPECT_FLOAT_EQ(centre[0].x0, 16);
  EXPECT_FLOAT_EQ(centre[0].Width(), 16);
  EXPECT_FLOAT_EQ(centre[0].Height(), 16);
  n->tileMode[NINESLICE_CENTRE] = NINESLICE_HIDE;
  n->MarkDirty();
  EXPECT_TRUE(inCentre(96).empty());
  EXPECT_EQ(DrawAt(96, 96).size(), 8u) << "corners and edges stay";
}

TEST_F(NineSliceTest, TheCacheFollowsSizeFrameSpriteAndSettings) {
  n->tileMode[NINESLICE_CENTRE] = NINESLICE_REPEAT;
  DrawAt(96, 96);
  EXPECT_FALSE(n->dirty);
  EXPECT_FLOAT_EQ(n->cachedWidth, 96);
  EXPECT_EQ(n->cachedSprite, 7);
  const int32_t built = n->vertexCount;
  EXPECT_EQ(built, 6 * (8 + 16)) << "8 border quads and 4 x 4 centre pieces";
  Set("enabled", Real(1));
  EXPECT_FALSE(n->dirty) << "enabled alone keeps the cache";
  Set("left", Real(16));
  EXPECT_TRUE(n->dirty) << "setting an inset, even to its value, rebuilds";
  DrawAt(96, 96);
  EXPECT_FALSE(n->dirty);
  DrawAt(-96, 96);
  EXPECT_FLOAT_EQ(n->cachedWidth, -96) << "a new size rebuilds";
  // Drawn again from the cache with a rotation and a colour: every cached vertex, turned.
  n->Draw(100, 100, -96, 96, 90, 0x00FF00, 0.5f, 0, sprite, false);
  auto d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(d[0].Count(), size_t(built));
  EXPECT_EQ(d[0].v24[0].colour, 0x7F00FF00u);
  // The -96 wide target reaches left of the anchor; a quarter turn counter-clockwise on screen
  // takes left to down and down to right.
  for (const Vertex24& v : d[0].v24) {
    EXPECT_GE(v.y, 100 - 0.01f);
    EXPECT_LE(v.y, 196 + 0.01f);
    EXPECT_GE(v.x, 100 - 0.01f);
    EXPECT_LE(v.x, 196 + 0.01f);
  }
}

TEST_F(NineSliceTest, PropertiesReadWriteAndRefuseAsScriptsSeeThem) {
  Set("top", Real(5.9));
  EXPECT_EQ(n->top, 5);
  EXPECT_EQ(Get("top").val, 5.0);
  EXPECT_EQ(Get("enabled").val, 1.0);
  Set("tilemode", Real(3), 1);
  EXPECT_EQ(n->tileMode[1], 3);
  EXPECT_EQ(Get("tilemode", 1).val, 3.0);
  RValue all = Get("tilemode");
  ASSERT_EQ(all.Kind(), uint32_t(VALUE_ARRAY));
  ASSERT_EQ(all.pArray->length, 5);
  EXPECT_EQ(all.pArray->items[1].val, 3.0);
  RValue::FreeIfOwning(all);

  // An out-of-range mode in an array is printed and stored as stretch; by index it is stored.
  Printed();
  Set("tilemode", Modes({0, 1, 7, 0, 0}));
  EXPECT_EQ(Printed(), "Invalid mode (7) passed to tilemode property in nineslice, defaulting to stretch mode\n");
  EXPECT_EQ(n->tileMode[2], NINESLICE_STRETCH);
  EXPECT_EQ(n->tileMode[1], NINESLICE_REPEAT);
  Set("tilemode", Real(7), 2);
  EXPECT_EQ(n->tileMode[2], 7);
  // Mode 7 on the right edge behaves like blank: one piece at natural size (the top inset is 5,
  // so the edge's source is 48 - 5 - 16 = 27 pixels high).
  n->tileMode[1] = 0;
  int rightPieces = 0;
  for (const Cell& c : DrawAt(96, 96))
    if (c.x0 >= 80 && c.y0 >= 5 && c.y1 <= 80) {
      ++rightPieces;
      EXPECT_FLOAT_EQ(c.y0, 5);
      EXPECT_FLOAT_EQ(c.Height(), 27);
    }
  EXPECT_EQ(rightPieces, 1);
  Set("tilemode", Real(4));  // not an array: nothing changes
  EXPECT_EQ(n->tileMode[2], 7);

  struct Case {
    std::function<void()> act;
    const char* message;
  } errors[] = {
      {[&] { Get("left", 0); }, "trying to index a property which is not an array"},
      {[&] { Set("enabled", Real(0), 2); }, "trying to index a property which is not an array"},
      {[&] { Get("tilemode", 5); }, "trying to access index 5 from an array with 5 elements"},
      {[&] { Set("tilemode", Real(1), -1); }, "trying to access index -1 from an array with 5 elements"},
      {[&] { Set("tilemode", Modes({1, 1, 1})); }, "Array passed to tilemode property is too small - should have 5 elements"},
  };
  for (const Case& e : errors) {
    bool raised = false;
    try {
      e.act();
    } catch (const TdBDLException& ex) {
      RValue::FreeIfOwning(const_cast<RValue&>(ex.value));
      raised = true;
    }
    EXPECT_TRUE(raised) << e.message;
    EXPECT_STREQ(Error_LastReport(), e.message);
  }
  EXPECT_EQ(n->tileMode[0], 0) << "a refused write changes nothing";
  EXPECT_TRUE(n->enabled);
  EXPECT_STREQ(n->className, "NineSlice");
  EXPECT_STREQ(n->prototype->className, "NineSlicePrototype");
  EXPECT_EQ(n->objectKind, OBJECT_KIND_NINESLICE);
}

TEST_F(NineSliceTest, TrimmedFramesDrawNothingInTheirMargin) {
  // The frame's content starts 4 pixels in (the trimmed margin holds nothing).
  *sprite->frames[0] = TexturePageEntry{0, 0, 44, 48, 4, 0, 44, 48, 48, 48, int16_t(page)};
  for (int32_t mode : {NINESLICE_STRETCH, NINESLICE_REPEAT}) {
    n->tileMode[NINESLICE_LEFT] = mode;
    n->MarkDirty();
    auto cells = DrawAt(48, 48);
    ASSERT_FALSE(cells.empty());
    for (const Cell& c : cells) {
      if (c.Width() == 0 || c.Height() == 0) continue;
      EXPECT_GE(c.x0, 4) << "mode " << mode;
      EXPECT_GE(c.uLeft, -1e-6f) << "mode " << mode;
    }
  }
}

TEST_F(NineSliceTest, InsetsCrossingTheSpriteAndEmptyPagesDivideByNothing) {
  // 30 + 30 pixels of border on a 48-pixel sprite: no centre to scale.
  n->left = n->right = n->top = n->bottom = 30;
  for (int32_t mode : {NINESLICE_STRETCH, NINESLICE_REPEAT, NINESLICE_MIRROR}) {
    n->tileMode[NINESLICE_CENTRE] = mode;
    n->MarkDirty();
    auto cells = DrawAt(100, 100);
    ASSERT_FALSE(cells.empty()) << mode;
    float right = 0;
    for (const Cell& c : cells) {
      for (float f : {c.x0, c.x1, c.y0, c.y1, c.uLeft, c.uRight, c.vTop, c.vBottom}) EXPECT_TRUE(std::isfinite(f));
      if (c.x0 >= 30 && c.x1 <= 70 && c.y0 >= 30 && c.y1 <= 70) {
        EXPECT_EQ(c.Width() * c.Height(), 0) << "mode " << mode << ": the centre is empty";
      }
      right = std::max(right, c.x1);
    }
    EXPECT_FLOAT_EQ(right, 100) << "the borders still reach the edge";
  }
  // A page without a size, or a sprite without one: nothing at all.
  n->left = n->right = n->top = n->bottom = 16;
  Texture_Find(page)->width = 0;
  EXPECT_TRUE(DrawAt(96, 96).empty());
  n->tileMode[NINESLICE_CENTRE] = NINESLICE_STRETCH;
  EXPECT_TRUE(DrawAt(96, 96).empty());
  Texture_Find(page)->width = 48;
  sprite->width = 0;
  EXPECT_TRUE(DrawAt(96, 96).empty());
  EXPECT_EQ(NineSlice_VertexColour(0x123456, 2.0f), 0xFF123456u);
  EXPECT_EQ(NineSlice_VertexColour(0xAB123456, -1.0f), 0x00123456u);
}

}  // namespace
