// Collision against tilemaps: points, rectangles, ellipses, lines and placed instances, by cell
// or by the tileset's pixels, mirrored tiles, and tiles that name nothing in the tileset.
#include <cmath>

#include "runtime/code/error.h"
#include "runtime/world/tilemaps/tilemap_collision.h"
#include "runtime/sprites/sprite.h"
#include "tests/world/rooms_fixture.h"

namespace {

// The tileset image, 3 tiles of 8 x 8 side by side (tile ids 0, 1 and 2): in tile 1 only its
// left half (image columns 8-11) is solid; tile 2 has no solid pixel.
std::vector<uint8_t> TilesetMask() {
  std::vector<uint8_t> m(8 * 3);  // stride 3 bytes
  for (int y = 0; y < 8; ++y) m[size_t(y) * 3 + 1] = 0xF0;
  return m;
}

class TilemapCollisionTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    mask = TilesetMask();
    const int32_t spr = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(spr);
    s->width = 24;
    s->height = 8;
    s->frameCount = 1;
    s->maskData = mask.data();
    s->maskCount = 1;
    s->collisionKind = COLLISION_KIND_PRECISE;
    tilesetSprite = s;
    datafile::BackgroundSpec ts = datafile::TilesetSpec("ts", 4, 8, 8, 3);
    ts.collisionSprite = spr;
    datafile::BackgroundSpec missing = datafile::TilesetSpec("gone", 4, 8, 8, 3);
    missing.present = false;
    ASSERT_TRUE(LoadBackgrounds({ts, missing}));
    layer = Layer_Create(room, 0, "Tiles");
    map = AddTilemap(layer, 0, 5, 2);
    map->x = 100;
    map->y = 50;
    // Row 0: tile 1, tile 1 mirrored, tile 2, index 50 (past the tileset), tile 3 (past the
    // image: it has three tiles across and one down).
    const uint32_t row0[] = {1, 1 | kTileMirror, 2, 50, 3};
    for (int i = 0; i < 5; ++i) map->cells[i] = row0[i];
  }
  void TearDown() override {
    Sprite_FreeAll();
    RoomsTest::TearDown();
  }
  // A 4 x 4 box sprite for instances.
  CInstance* BoxInstance(float x, float y) {
    const int32_t spr = Sprite_AddEmpty();
    CSprite* s = Sprite_Get(spr);
    s->width = s->height = 4;
    s->frameCount = 1;
    s->bboxRight = s->bboxBottom = 3;
    s->collisionKind = COLLISION_KIND_RECTANGLE;
    CInstance* in = NewInstance(100001);
    in->spriteIndex = spr;
    in->x = x;
    in->y = y;
    in->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    return in;
  }
  std::vector<uint8_t> mask;
  CSprite* tilesetSprite = nullptr;
  CLayer* layer = nullptr;
  CTilemapElement* map = nullptr;
};

TEST_F(TilemapCollisionTest, PointsSampleTheTilesPixelsThroughMirrorAndStayOnTheMap) {
  struct Case {
    float x, y;
    bool precise, hit;
  } cases[] = {
      {100, 50, true, true},     // tile 1, its solid left half
      {105, 50, true, false},    // its empty right half
      {108, 57, true, false},    // mirrored: the cell's left edge samples the tile's right edge
      {115, 50, true, true},     // and its right edge the tile's solid left edge
      {118, 52, true, false},    // tile 2 has no solid pixel
      {99.9f, 50, true, false},  // off the map, next to a solid cell
      {140, 50, true, false},    // off the map's right side
      {100, 58, true, false},    // an empty cell
      {126, 50, true, false},    // index 50: nothing at that index
      {134, 50, true, false},    // tile 3 lies outside the tileset image
      {105, 50, false, true},    // by cell, any tile counts
      {118, 52, false, true},
      {126, 50, false, false},
      {134, 50, false, false},
  };
  for (const Case& c : cases) {
    tilesetSprite->collisionKind = c.precise ? COLLISION_KIND_PRECISE : COLLISION_KIND_RECTANGLE;
    EXPECT_EQ(Tilemap_PointPlace(c.x, c.y, map->id), c.hit) << c.x << "," << c.y << " precise " << c.precise;
  }
}

TEST_F(TilemapCollisionTest, ShapesVisitOnlyTheCellsUnderThemAndTestPixelsWhenAsked) {
  struct Case {
    float x1, y1, x2, y2;
    bool prec, hit;
  } cases[] = {
      {80, 50, 99, 60, true, false},    // wholly left
      {141, 50, 160, 60, false, false}, // wholly right
      {100, 20, 140, 49, false, false}, // above
      {100, 67, 140, 90, false, false}, // below
      {117, 50, 124, 57, false, true},  // tile 2 by cell
      {117, 50, 124, 57, true, false},  // by pixel it has nothing
      {124, 57, 117, 50, true, false},  // corners in either order
      {104, 50, 107, 57, true, false},  // tile 1's empty half
      {103, 50, 107, 57, true, true},
      {125, 50, 139, 57, false, false}, // the two tiles that name nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tilemap_CollisionRect(c.x1, c.y1, c.x2, c.y2, map->id, c.prec), c.hit)
        << "rect " << c.x1 << "," << c.y1 << " prec " << c.prec;
  }
  EXPECT_TRUE(Tilemap_CollisionEllipse(98, 48, 104, 54, map->id, true));
  EXPECT_FALSE(Tilemap_CollisionEllipse(104, 50, 108, 58, map->id, true));
  EXPECT_TRUE(Tilemap_CollisionEllipse(104, 50, 108, 58, map->id, false));
  EXPECT_TRUE(Tilemap_CollisionLine(90, 53, 101, 53, map->id, true));
  EXPECT_FALSE(Tilemap_CollisionLine(107, 57, 104, 50, map->id, true));  // ends given right to left
  EXPECT_TRUE(Tilemap_CollisionLine(107, 57, 104, 50, map->id, false));
  EXPECT_FALSE(Tilemap_CollisionLine(125, 53, 139, 53, map->id, false));
}

TEST_F(TilemapCollisionTest, PlacingAnInstanceLeavesItWhereItWas) {
  CInstance* in = BoxInstance(0, 0);
  in->ComputeBBox(false);
  const std::vector<float> before = {in->x, in->y, in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom};
  auto state = [&] {
    return std::vector<float>{in->x, in->y, in->bboxLeft, in->bboxTop, in->bboxRight, in->bboxBottom};
  };
  struct Case {
    float x, y;
    bool prec, hit;
  } cases[] = {
      {100, 50, true, true},    // over tile 1's solid half
      {104, 50, true, false},   // over its empty half only
      {104, 50, false, true},   // by box: the tile counts
      {112, 52, true, true},    // the mirrored tile's solid half is on the right
      {108, 52, true, false},
      {90, 50, false, false},   // left of the map
      {126, 50, false, false},  // over the tiles that name nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tilemap_InstancePlace(in, c.x, c.y, map->id, c.prec), c.hit) << c.x << "," << c.y << " prec " << c.prec;
    EXPECT_EQ(state(), before);
  }
}

TEST_F(TilemapCollisionTest, MissingTilesetsAreReportedAndOtherElementsNeverCollide) {
  EXPECT_FALSE(Tilemap_PointPlace(100, 50, AddSprite(layer)));
  EXPECT_FALSE(Tilemap_CollisionRect(0, 0, 500, 500, 12345, false));
  map->tileset = 1;  // an empty slot
  std::string message;
  try {
    Tilemap_CollisionRect(0, 0, 500, 500, map->id, false);
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    message = Error_LastReport();
  }
  EXPECT_EQ(message, "Tilemap_CollisionRect() - could not find tileset for this map");
  map->tileset = 0;
  tilesetSprite->frameCount = 0;  // a collision sprite without frames
  EXPECT_FALSE(Tilemap_CollisionRect(0, 0, 500, 500, map->id, false));
}

TEST_F(TilemapCollisionTest, QuadsTurnByMirrorFlipAndRotate) {
  struct Case {
    uint32_t cell;
    float corners[8];
  } cases[] = {
      {0, {8, 0, 16, 0, 16, 8, 8, 8}},
      {kTileMirror, {16, 0, 8, 0, 8, 8, 16, 8}},
      {kTileFlip, {8, 8, 16, 8, 16, 0, 8, 0}},
      {kTileRotate, {8, 8, 8, 0, 16, 0, 16, 8}},
      {kTileMirror | kTileRotate, {16, 8, 16, 0, 8, 0, 8, 8}},
  };
  for (const Case& c : cases) {
    const TileQuad q = TileQuad_Compute(0, 1, 8, 8, c.cell);
    const float got[8] = {q.x0, q.y0, q.x1, q.y1, q.x2, q.y2, q.x3, q.y3};
    EXPECT_EQ(std::vector<float>(got, got + 8), std::vector<float>(c.corners, c.corners + 8)) << std::hex << c.cell;
  }
}

}  // namespace
