// Tile data words, the tilemap builtins, resizing, masks and tile animation.
#include <cmath>

#include "tests/world/rooms_fixture.h"

namespace {

// Each test drives the tilemap builtins by name through the base fixture and checks the result,
// the console text and the cells of one 10 by 4 map. The map hangs on a real layer of the test
// room, so the base TearDown releases both and no TearDown is needed here.
class TilemapTest : public RoomsTest {
 protected:
  void SetUp() override {
    // The base SetUp has to come first: it resets the layer state, fills the pools and makes the
    // room that Layer_Create and AddTilemap work on.
    RoomsTest::SetUp();
    // Tileset 0: 16 tiles of 8 x 4 pixels; 1 is an empty slot.
    datafile::BackgroundSpec none;
    // A record that is not present still takes its slot, so tileset index 1 exists in the table
    // but names nothing. The tests use it as the missing tileset.
    none.present = false;
    ASSERT_TRUE(LoadBackgrounds({datafile::TilesetSpec("ts_ground", 16, 8, 4, 4), none}));
    layer = Layer_Create(room, 0, "Tiles");
    map = AddTilemap(layer, 0, 10, 4);
  }
  // A double because builtin arguments are passed as reals.
  double Id() const { return map->id; }
  // Cells are stored row by row: with a width of 10, cell (2, 1) is at 1 * 10 + 2 = 12. The width
  // is read at each call, so this stays right after a resize. Nothing is range-checked, so callers
  // must stay on the map.
  uint32_t Cell(int32_t x, int32_t y) const { return map->cells[y * map->width + x]; }

  CLayer* layer = nullptr;
  CTilemapElement* map = nullptr;
};

// The tile_* builtins take a real, turn it into a 32-bit word, change only their own bits and hand
// the word back as a signed number. With bit 31 set the result is therefore negative, while
// tilemap_get returns the same word as a positive number. Emptiness looks at the index bits alone,
// so a word with just bit 19 set counts as empty.
TEST_F(TilemapTest, TileDataBuiltinsWorkOnTheWordAsASignedInteger) {
  const double mirror5 = double(kTileMirror | 5);
  struct Case {
    const char* name;
    std::vector<double> args;
    double expected;
  };
  const Case cases[] = {
      {"tile_set_index", {mirror5, 7}, double(kTileMirror | 7)},
      {"tile_set_index", {0, 1 << 19}, double(1 << 19)},  // not masked: lands in bit 19
      {"tile_get_index", {double(1 << 19)}, 0},
      {"tile_get_empty", {double(1 << 19)}, 1},
      {"tile_get_empty", {mirror5}, 0},
      {"tile_set_empty", {-2147483648.0 + 5}, -2147483648.0},  // bit 31 kept: negative
      {"tile_set_empty", {mirror5}, double(kTileMirror)},
      {"tile_set_flip", {5, 1}, double(kTileFlip | 5)},
      {"tile_set_flip", {double(kTileFlip | 5), 0.5}, 5},  // not above 0.5: cleared
      {"tile_set_mirror", {5, 0.6}, double(kTileMirror | 5)},
      {"tile_set_rotate", {5, 1}, double(kTileRotate | 5)},
      {"tile_set_rotate", {-1, 0}, double(int32_t(~kTileRotate))},
      {"tile_get_flip", {double(kTileFlip | kTileRotate)}, 1},
      {"tile_get_mirror", {double(kTileFlip)}, 0},
      {"tile_get_rotate", {double(kTileRotate)}, 1},
      {"tile_get_index", {4294967295.0}, double(kTileIndexMask)},  // wraps to -1: every bit set
  };
  // Every case needs at least one argument, since the failure text reads args[0].
  for (const Case& c : cases) EXPECT_EQ(Real(c.name, c.args), c.expected) << c.name << " " << c.args[0];
}

// The texts are compared whole, including details that differ between builtins: the tile getters
// report themselves with a tilemap_ prefix, and tilemap_set ends its message with a newline.
TEST_F(TilemapTest, WrongArgumentCountsRaiseTheBuiltinsOwnMessages) {
  struct Case {
    const char* name;
    std::vector<double> args;
    const char* message;
  };
  const Case cases[] = {
      {"tile_get_index", {}, "tilemap_tile_get_index() - wrong number of arguments"},
      {"tile_get_empty", {1, 2}, "tilemap_tile_get_empty() - wrong number of arguments"},
      {"tile_set_index", {1}, "tile_set_index() - wrong number of arguments"},
      {"tilemap_x", {Id()}, "tilemap_x() - wrong number of arguments"},
      {"tilemap_set", {Id(), 1, 0}, "tilemap_set() - wrong number of arguments\n"},
      {"tilemap_set_width", {Id()}, "tilemap_set_width() - wrong number of arguments"},
      {"tilemap_get_cell_x_at_pixel", {Id(), 1}, "tilemap_get_cell_x_at_pixel() - wrong number of arguments"},
      {"sequence_instance_exists", {}, "sequence_instance_exists() - wrong number of arguments"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.name, c.args), c.message);
  // tilemap_x was called above without a position; the count is checked before anything is
  // written, so the map has not moved.
  EXPECT_EQ(map->x, 0);  // nothing changed
  // tilemap_get_global_mask does not check its count.
  EXPECT_EQ(Real("tilemap_get_global_mask", {1, 2}), 2147483647.0);
}

TEST_F(TilemapTest, SetChecksTheMaskedIndexAgainstTheTilesetAndStoresTheWholeWord) {
  // The tileset has 16 tiles, so 15 is the last index accepted and 16 is the first refused. The
  // refusal is a false result and a console line, not a runtime error.
  CallResult r = Call("tilemap_set", {Id(), 16, 0, 0});
  EXPECT_EQ(r.Kind(), VALUE_BOOL);
  EXPECT_EQ(r.val, 0);
  EXPECT_EQ(Console(), "tilemap_set() - tile index outside tile set size\n");
  EXPECT_EQ(Cell(0, 0), 0u);

  // The element mask hides index 0x100 from the check; the stored word is the whole one.
  Call("tilemap_set_mask", {Id(), 0xFF});
  EXPECT_EQ(Real("tilemap_get_mask", {Id()}), 255);
  // Index 0x100 is 256, far past 16 tiles, but 0x100 & 0xFF is 0 and passes. The mask decides only
  // what is checked; tilemap_get on the next line still reads the full word.
  EXPECT_EQ(Real("tilemap_set", {Id(), double(0x100 | kTileMirror), 1, 0}), 1);
  EXPECT_EQ(Real("tilemap_get", {Id(), 1, 0}), double(0x100 | kTileMirror));
  EXPECT_EQ(Tilemap_MaskedCell(map, 1, 0), kTileMirror & 0xFF);

  // The global mask takes part in the check too, and never changes the stored cells.
  Call("tilemap_set_mask", {Id(), double(kTilemapDefaultMask)});
  Call("tilemap_set_global_mask", {7});
  EXPECT_EQ(Real("tilemap_get_global_mask"), 7);
  // 24 & 7 is 0, so the check passes although 24 is past the tileset. The cell holds 24, and only
  // the masked read gives 0.
  EXPECT_EQ(Real("tilemap_set", {Id(), 24, 2, 0}), 1);
  EXPECT_EQ(Cell(2, 0), 24u);
  EXPECT_EQ(Tilemap_MaskedCell(map, 2, 0), 0u);
  Call("tilemap_set_global_mask", {double(kTilemapDefaultMask)});

  // Cells out of range refuse silently; a tilemap without a tileset is not index-checked.
  EXPECT_EQ(Real("tilemap_set", {Id(), 1, 10, 0}), 0);
  EXPECT_EQ(Real("tilemap_set", {Id(), 1, 0, -1}), 0);
  EXPECT_EQ(Console(), "");
  Call("tilemap_tileset", {Id(), 1});
  EXPECT_EQ(Real("tilemap_get_tileset", {Id()}), 1);
  // Slot 1 has no tileset, hence no tile count to compare with, and 1000 is stored where tileset 0
  // would have refused it.
  EXPECT_EQ(Real("tilemap_set", {Id(), 1000, 3, 3}), 1);
  EXPECT_EQ(Cell(3, 3), 1000u);

  CTilemapElement* empty = AddTilemap(layer, 0, 0, 0);
  EXPECT_EQ(Real("tilemap_set", {double(empty->id), 1, 0, 0}), 0);
  EXPECT_EQ(Console(), "tilemap_set() - tilemap is 0 by 0, not setting anything\n");
}

TEST_F(TilemapTest, GetAndClearReadAndWriteCellsAsUnsignedWords) {
  // The argument becomes the word 0x80000003, which reads back as 2147483648 + 3. Because cells
  // are read as unsigned, the -1 for a position off the map can't be mistaken for a cell's
  // content.
  Call("tilemap_clear", {Id(), -2147483648.0 + 3});
  EXPECT_EQ(Real("tilemap_get", {Id(), 9, 3}), 2147483651.0);
  EXPECT_EQ(Real("tilemap_get", {Id(), 10, 0}), -1);
  EXPECT_EQ(Real("tilemap_get", {Id(), -1, 0}), -1);
  EXPECT_EQ(Real("tilemap_get", {Id(), 0, 4}), -1);
  Call("tilemap_x", {Id(), 12.5});
  Call("tilemap_y", {Id(), -3});
  EXPECT_EQ(Real("tilemap_get_x", {Id()}), 12.5);
  EXPECT_EQ(Real("tilemap_get_y", {Id()}), -3);
  EXPECT_EQ(Real("tilemap_get_width", {Id()}), 10);
  EXPECT_EQ(Real("tilemap_get_height", {Id()}), 4);
  EXPECT_EQ(Real("tilemap_get_tile_width", {Id()}), 8);
  EXPECT_EQ(Real("tilemap_get_tile_height", {Id()}), 4);
  EXPECT_EQ(Real("tilemap_get_frame", {Id()}), 0);
}

TEST_F(TilemapTest, MissingTilemapsAndBrokenOnesAnswerAsEachBuiltinSays) {
  CTilemapElement* noCells = AddTilemap(layer, 0, 0, 0);
  // Each broken map has just one defect: noCells has a valid tileset but no grid, and this one has
  // a 2 by 2 grid but an empty tileset slot. The error then shows which check raised it.
  CTilemapElement* noTileset = AddTilemap(layer, 1, 2, 2);
  const int32_t sprite = AddSprite(layer);
  const double missing = 9999, cells = noCells->id, tileset = noTileset->id;
  struct Case {
    const char* name;
    std::vector<double> args;
    // Compared only in cases that expect no error, since a call that raises one gives no result.
    double result;
    const char* console;
    const char* error;
  };
  const Case cases[] = {
      {"tilemap_get_width", {missing}, -1, "", ""},
      {"tilemap_get_width", {double(sprite)}, -1, "", ""},  // another kind
      {"tilemap_x", {missing, 3}, -1, "", ""},
      {"tilemap_get_frame", {missing}, -1, "tilemap_get_frame() - couldn't find specified tilemap\n", ""},
      {"tilemap_set_mask", {missing, 1}, -1, "tilemap_set_mask() - couldn't find specified tilemap\n", ""},
      {"tilemap_get", {missing, 0, 0}, -1, "tilemap_get() - couldn't find specified tilemap\n", ""},
      {"tilemap_set", {missing, 1, 0, 0}, 0, "tilemap_set() - couldn't find specified tilemap\n", ""},
      {"tilemap_get_at_pixel", {missing, 0, 0}, -1, "tilemap_get_at_pixel() - couldn't find specified tilemap\n", ""},
      {"tilemap_set_at_pixel", {missing, 1, 0, 0}, 0, "tilemap_set_at_pixel() - couldn't find specified tilemap\n", ""},
      {"tilemap_get_cell_y_at_pixel", {missing, 0, 0}, -1,
       "tilemap_get_cell_y_at_pixel() - couldn't find specified tilemap\n", ""},
      {"tilemap_get", {cells, 0, 0}, -1, "", "tilemap_get() - tilemap element corrupted"},
      {"tilemap_clear", {cells, 0}, -1, "", "tilemap_clear() - tilemap element corrupted"},
      {"tilemap_get_at_pixel", {cells, 0, 0}, -1, "", "tilemap_get_at_pixel() - tilemap element corrupted"},
      {"tilemap_set_at_pixel", {cells, 1, 0, 0}, 0, "", "tilemap_set_at_pixel() - tilemap element corrupted\n"},
      {"tilemap_get_tile_width", {tileset}, -1, "", "tilemap_get_tile_width() - could not find tileset for this map"},
      {"tilemap_get_tile_height", {tileset}, -1, "", "tilemap_get_tile_height() - could not find tileset for this map"},
      {"tilemap_get_cell_x_at_pixel", {tileset, 0, 0}, -1, "",
       "tilemap_get_cell_x_at_pixel() - could not find tileset for this map"},
      {"tilemap_set_at_pixel", {tileset, 1, 0, 0}, 0, "",
       "tilemap_set_at_pixel() - could not find tileset for this map\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf(c.name, c.args), c.error) << c.name;
    EXPECT_EQ(Console(), c.console) << c.name;
    // ErrorOf drops the builtin's result, so cases without an error are called a second time to
    // read it. That call prints its console line again, and the Console() below discards it so
    // that the next case starts with an empty capture.
    if (!*c.error) {
      EXPECT_EQ(Real(c.name, c.args), c.result) << c.name;
    }
    Console();
  }
}

TEST_F(TilemapTest, ResizingKeepsTheOverlapAndRefusesGridsTooLargeToCount) {
  // Every cell gets its own nonzero value, such as 301 for column 0 of row 3, so a cell that moved
  // or was lost in a resize shows, and 0 can only mean a newly added cell.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 10; ++x) map->cells[y * 10 + x] = uint32_t(100 * y + x + 1);
  Call("tilemap_set_width", {Id(), 0});  // below 2 becomes 1: the first column stays
  ASSERT_EQ(map->width, 1);
  ASSERT_EQ(map->height, 4);
  for (int32_t y = 0; y < 4; ++y) EXPECT_EQ(Cell(0, y), uint32_t(100 * y + 1));
  Call("tilemap_set_height", {Id(), 6});
  ASSERT_EQ(map->height, 6);
  EXPECT_EQ(Cell(0, 3), 301u);
  EXPECT_EQ(Cell(0, 5), 0u);
  Call("tilemap_set_width", {Id(), 3});
  EXPECT_EQ(Cell(0, 2), 201u);
  EXPECT_EQ(Cell(2, 2), 0u);

  // 65536 x 65536 cells wrap a 32-bit count to 0; 46341 x 46341 to a negative number.
  Call("tilemap_set_width", {Id(), 1});
  // The map is made one column wide first, so that the tall heights below are accepted and only
  // the following width change goes over the limit.
  Call("tilemap_set_height", {Id(), 65536});
  ASSERT_EQ(map->height, 65536);
  Console();
  Call("tilemap_set_width", {Id(), 65536});
  EXPECT_EQ(map->width, 1);
  EXPECT_EQ(map->height, 65536);
  EXPECT_EQ(Console(), "tilemap_set_width() - a tilemap of 65536 by 65536 cells is too large, not resizing\n");
  Call("tilemap_set_height", {Id(), 46341});
  // 46341 * 46341 is 2147488281, just above the largest signed 32-bit number, 2147483647. The
  // refusal has to leave the size and the cells as they were, which the next three checks confirm.
  Call("tilemap_set_width", {Id(), 46341});
  EXPECT_EQ(map->width, 1);
  EXPECT_EQ(map->height, 46341);
  EXPECT_EQ(Cell(0, 0), 1u);
  EXPECT_FALSE(map->Resize(-5, 1 << 30));  // a negative width becomes 1; the height is too large
  int64_t n = 0;
  // The limit is inclusive: 32768 * 8192 is 268435456, exactly kTilemapMaxCells, and is accepted,
  // while one more row of 32768 is refused.
  EXPECT_FALSE(Tilemap_CellCount(int64_t(1) << 15, (int64_t(1) << 13) + 1, &n));
  EXPECT_TRUE(Tilemap_CellCount(int64_t(1) << 15, int64_t(1) << 13, &n));
  EXPECT_EQ(n, kTilemapMaxCells);
}

TEST_F(TilemapTest, PixelPositionsCountFromTheShiftedLeftEdge) {
  // The map itself stays at 0, 0, so the layer offset alone puts its left edge at 16 and its top
  // at 2. With 10 by 4 cells of 8 by 4 pixels it covers x from 16 up to but not including 96, and
  // y from 2 up to 18. For example, x 95.9 is 79.9 pixels in, which is column 9. At 15.9 the
  // distance is -0.1, which would truncate to column 0, so positions before the edge need their
  // own test.
  layer->xOffset = 16;
  layer->yOffset = 2;
  map->cells[3 * 10 + 9] = 5;
  map->cells[1 * 10 + 2] = 9;
  struct Case {
    const char* name;
    double x, y, expected;
  };
  const Case cases[] = {
      {"tilemap_get_cell_x_at_pixel", 16, 2, 0},
      {"tilemap_get_cell_x_at_pixel", 23.9, 2, 0},
      {"tilemap_get_cell_x_at_pixel", 24, 2, 1},
      {"tilemap_get_cell_x_at_pixel", 15.9, 2, -1},   // left of the edge
      {"tilemap_get_cell_x_at_pixel", 96, 2, -1},     // exactly left + 8 x 10
      {"tilemap_get_cell_y_at_pixel", 16, 17.9, 3},
      {"tilemap_get_cell_y_at_pixel", 16, 18, -1},    // exactly top + 4 x 4
      {"tilemap_get_at_pixel", 95.9, 17.9, 5},
      {"tilemap_get_at_pixel", 32.5, 6, 9},
      {"tilemap_get_at_pixel", 16, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Real(c.name, {Id(), c.x, c.y}), c.expected) << c.name << " at " << c.x << "," << c.y;

  EXPECT_EQ(Real("tilemap_set_at_pixel", {Id(), double(kTileFlip | 3), 17, 3}), 1);
  EXPECT_EQ(Cell(0, 0), kTileFlip | 3);
  EXPECT_EQ(Real("tilemap_set_at_pixel", {Id(), 16, 17, 3}), 0);
  EXPECT_EQ(Console(), "tilemap_set_at_pixel() - tile index outside tile set count\n");
  EXPECT_EQ(Real("tilemap_set_at_pixel", {Id(), 1, 0, 0}), 0);  // outside: silently nothing
  EXPECT_EQ(Console(), "");
}

TEST_F(TilemapTest, SequenceInstanceExistsWalksTheRoomsSequenceElements) {
  auto* s = Layer_NewSequenceElement();
  s->sequenceIndex = 4;
  Layer_AddElement(room, layer, s, false);
  // The room keeps a separate list of sequence elements by id, so being on the layer is not enough
  // here. The builtin is asked for the sequence index, 4, not for the element's id.
  ASSERT_TRUE(room->layers.AddSequenceElement(s->id));
  EXPECT_EQ(Real("sequence_instance_exists", {4}), 1);
  EXPECT_EQ(Real("sequence_instance_exists", {5}), 0);
  // Deleting the element must also take its id off the room's sequence list, or the count would
  // stay at 1.
  Layer_DeleteElementById(room, s->id, false, false);
  EXPECT_EQ(room->layers.sequenceCount, 0);
  EXPECT_EQ(Real("sequence_instance_exists", {4}), 0);
}

// ---- animation ----

class TileAnimationTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    // Tileset 0: 3 tiles of 2 frames; tile 1 alternates 1 and 2, tile 2 shows 2 then nothing.
    datafile::BackgroundSpec animated = datafile::TilesetSpec("ts_water", 3, 8, 8, 3);
    animated.framesPerTile = 2;
    animated.frameLength = 100000;
    // One row of framesPerTile entries per tile: the entry for a tile is index * 2 + frame. Tile 1
    // owns entries 2 and 3, tile 2 entries 4 and 5.
    animated.frames = {0, 0, 1, 2, 2, 0};
    datafile::BackgroundSpec four = datafile::TilesetSpec("ts_four", 2, 8, 8, 2);
    four.framesPerTile = 4;
    four.frameLength = 100000;
    // This tileset and the next each lack one thing the frame step divides or wraps by: a frame
    // length here, a frame count in noFrames.
    datafile::BackgroundSpec still = datafile::TilesetSpec("ts_still", 2, 8, 8, 2);
    still.frameLength = 0;
    datafile::BackgroundSpec noFrames = datafile::TilesetSpec("ts_noframes", 0, 8, 8, 2);
    noFrames.framesPerTile = 0;
    noFrames.frameLength = 100000;
    ASSERT_TRUE(LoadBackgrounds({animated, four, still, noFrames}));
    map = AddTilemap(Layer_Create(room, 0, nullptr), 0, 4, 1);
  }
  CTilemapElement* map = nullptr;
};

TEST_F(TileAnimationTest, FramesAdvanceByTheFrameLengthAndWrapAtTheFrameCount) {
  const CBackground* four = Background_Get(1);
  ASSERT_EQ(four->framesPerTile, 4);
  map->frame = 0;
  for (int i = 0; i < 6; ++i) Tilemap_AdvanceFrame(map, four, 60);
  EXPECT_NEAR(map->frame, 1.0, 1e-5);  // 10 frames a second at 60 steps: 1/6 a step
  // With the 6 steps above this makes 25 steps of 1/6, or 4.1667; wrapping at 4 frames leaves
  // 0.1667. The remainder is kept rather than reset to 0.
  for (int i = 0; i < 19; ++i) Tilemap_AdvanceFrame(map, four, 60);
  EXPECT_NEAR(map->frame, 1.0 / 6, 1e-4);  // 25/6 wrapped at 4

  // A frame length or frame count of 0, or no speed, leaves the frame alone (never NaN).
  for (int index : {2, 3}) {
    map->frame = 0.5f;
    Tilemap_AdvanceFrame(map, Background_Get(index), 60);
    EXPECT_EQ(map->frame, 0.5f) << Background_GetName(index);
  }
  Tilemap_AdvanceFrame(map, four, 0);
  EXPECT_EQ(map->frame, 0.5f);
}

TEST_F(TileAnimationTest, TilesComeFromTheFrameTableAndIndicesPastItAreEmpty) {
  const CBackground* ts = Background_Get(0);
  struct Case {
    uint32_t index;
    float frame;
    uint32_t tile;
  };
  const Case cases[] = {
      {1, 0, 1}, {1, 1.5f, 2}, {2, 0, 2}, {2, 1, 0},
      {3, 0, 0},  // one past the tile count: the bytes after the table are another entry's
      {0x7FFFF, 0, 0}, {1, 2, 0}, {1, -0.5f, 0}, {1, NAN, 0},
  };
  // The frame is checked against the tile's own row, not only the table's end: tile 1 at frame 2
  // would reach entry 4, which belongs to tile 2. A frame of -0.5 would truncate to 0 and show
  // tile 1, so it must be refused before the conversion.
  for (const Case& c : cases) EXPECT_EQ(ts->FrameTile(c.index, c.frame), c.tile) << c.index << " @ " << c.frame;

  map->cells[0] = kTileMirror | 1;
  map->cells[1] = 2;
  map->cells[2] = 3;
  map->cells[3] = 0x80000 | 1;  // bit 19 is no part of the index
  map->frame = 1;
  // Only the index is replaced by the frame's tile; the mirror bit, like bit 19 in cell 3, is
  // carried over.
  EXPECT_EQ(Tilemap_CellTileAtFrame(map, ts, 0, 0), kTileMirror | 2);
  EXPECT_EQ(Tilemap_CellTileAtFrame(map, ts, 1, 0), 0u);
  EXPECT_EQ(Tilemap_CellTileAtFrame(map, ts, 2, 0), 0u);
  EXPECT_EQ(Tilemap_CellTileAtFrame(map, ts, 3, 0), 0x80000u | 2);
  // This also shows that the mask applies before the table lookup: 1 & 0x7FFFE is 0, whereas
  // masking the looked-up tile 2 would leave 2.
  map->mask = 0x7FFFE;  // the element mask removes index bit 0: cell 0 becomes empty
  EXPECT_EQ(Tilemap_CellTileAtFrame(map, ts, 0, 0), 0u);
}

}  // namespace
