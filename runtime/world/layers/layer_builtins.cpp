// The tile data builtins (pure operations on tile data words), the tilemap builtins (tilemap
// elements of the target room), the tileset readers and sequence_instance_exists; and the layer
// builtin family's table, in registration order (layer_builtin_support.h has the shared rules).
//
// Every builtin sets its default result first, then checks its argument count (a wrong count is
// a runtime error that changes nothing). Unknown ids, other element kinds and cells out of range
// keep the default; some print a console line.
#include "runtime/world/layers/layer_builtins.h"

#include <cmath>
#include <cstdio>

#include "runtime/code/builtins.h"
#include "runtime/code/error.h"
#include "runtime/code/arguments.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_builtin_support.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/world/tilemaps/tilemap.h"
#include "runtime/world/world_hooks.h"
#include "runtime/sprites/background.h"

// Named apart from every other file's helpers: the sanitizer builds compile the area as one unit.
namespace layer_builtins {
namespace {

// Carries the yes-or-no answers: tilemap_set and tilemap_set_at_pixel report whether a cell was
// written, sequence_instance_exists whether a match was found.
void Bool(RValue& r, bool b) { r = b; }

// The tilemap an element id names in the target room, or null (no room, no element, another
// kind, or, when asked, a tilemap on no layer).
CTilemapElement* FindTilemap(RValue* args, bool onLayer) {
  // The room is asked for on each call and not kept, so a change of target room between two script
  // calls takes effect at once.
  CRoom* room = Layer_GetTargetRoom();
  if (!room) return nullptr;
  CLayerElement* e = Layer_FindElement(room, TdGI32(args, 0));
  // The kind test has to come before the cast below, which is unchecked. The pixel builtins and
  // tilemap_clear pass onLayer as true; for the pixel ones it is a precondition, because
  // CellAtPixel reads t->layer without a test.
  if (!e || e->kind != LAYER_ELEMENT_TILEMAP || (onLayer && !e->layer)) return nullptr;
  return static_cast<CTilemapElement*>(e);
}

// ---- tile drawing ----
// The depth script tile drawing uses: the forced one while forcing is on, otherwise the caller's
// depth (the global drawing depth without a calling instance: a struct as self has no depth),
// clamped.
float ScriptDrawDepth(CInstance* self) {
  // Forcing wins over any instance depth. The forced value is returned as it is stored; the clamp
  // in this function applies to the other branch.
  if (Layer_IsDrawDepthForced()) return Layer_GetForcedDepth();
  const CInstance* in = Instance_Of(self);
  return Graphics_ClampDepth(in ? in->depth : g_GraphicsDepth);
}

// Arguments are tileset, tile data word, frame, x, y. Nothing is drawn unless the tileset exists
// and the word's index is in range. The result stays -1 even when the tile is drawn, so a script
// cannot tell success from it.
void F_DrawTile(RValue& r, CInstance* self, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 5, "draw_tile")) return;
  const int32_t tileset = TdGI32(args, 0);
  const CBackground* b = Background_Get(tileset);
  if (!b) {
    OutputConsole().Output("draw_tile() - couldn't find specified tilemap\n");
    return;
  }
  const uint32_t t = uint32_t(TdGI32(args, 1));
  // Both sides are unsigned, so a single comparison covers the range. With a tileCount of 16,
  // index 15 passes and 16 is turned away.
  if (TileData_Index(t) >= uint32_t(b->tileCount)) {
    OutputConsole().Output("draw_tile() - tile index outside tile set count\n");
    return;
  }
  const int32_t frame = TdGI32(args, 2);
  const float x = TdGF(args, 3), y = TdGF(args, 4);
  // The hook gets the whole word t and not just its index, so the other bits of the word reach the
  // drawing code. With no hook installed the call ends quietly with -1.
  if (auto draw = World_Hooks().drawTile) draw(tileset, t, frame, x, y, ScriptDrawDepth(self));
}

// Arguments are tilemap element, x, y. The tilemap need not be on a layer, since the position
// comes from the script and the depth from ScriptDrawDepth.
void F_DrawTilemap(RValue& r, CInstance* self, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIsNamed(argc, 3, "draw_tilemap")) return;
  CTilemapElement* t = FindTilemap(args, false);
  if (!t) {
    OutputConsole().Output("draw_tilemap() - couldn't find specified tilemap\n");
    return;
  }
  // A tilemap without cells is a runtime error here, whereas an unknown id only prints a console
  // line. The check keeps the hook from being handed a map with no data.
  if (!t->cells) {
    Error_Report("draw_tilemap() - tilemap element corrupted");
    return;
  }
  const float x = TdGF(args, 1), y = TdGF(args, 2);
  if (auto draw = World_Hooks().drawTilemap) draw(t, x, y, ScriptDrawDepth(self));
}

// ---- tile data ----
void TileSetBit(RValue& result, int argc, RValue* args, uint32_t bit, const char* message) {
  // Shared by the flip, mirror and rotate setters. It works on the word passed in and returns the
  // changed word; no tilemap is touched until the script stores the result, for instance with
  // tilemap_set.
  Real(result, -1);
  if (!CountIs(argc, 2, message)) return;
  uint32_t t = uint32_t(TdGI32(args, 0));
  // Above 0.5 sets the bit, everything else clears it: 1 sets, 0.5 and 0 clear, and so does NaN,
  // since the comparison is then false. The remaining bits of the word are kept.
  t = TdGF(args, 1) > 0.5f ? t | bit : t & ~bit;
  // The word goes back as a signed 32-bit number, so one with its top bit set reads as negative in
  // the script. Passing it in again restores the same bits through the uint32_t cast.
  Real(result, int32_t(t));
}
void TileGet(RValue& result, int argc, RValue* args, uint32_t mask, int shift, const char* message) {
  // Shared by the index, flip, mirror and rotate readers: mask out one field, then shift it down.
  // The shift must equal the position of the mask's lowest bit, or the field would come back
  // scaled or cut.
  Real(result, -1);
  if (!CountIs(argc, 1, message)) return;
  // The arithmetic is unsigned, so the shift brings in zeros and the field is never negative, even
  // for a word that the script sees as a negative number.
  Real(result, (uint32_t(TdGI32(args, 0)) & mask) >> shift);
}

// Keeps just the bits of kTileKeepMask and drops the rest of the word. Like the other tile data
// setters it returns a new word and leaves stored cells alone.
void F_TileSetEmpty(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "tile_set_empty() - wrong number of arguments")) return;
  Real(r, int32_t(uint32_t(TdGI32(args, 0)) & kTileKeepMask));
}
// Bits outside kTileKeepMask are dropped before the new index is or-ed in. Or-ing onto an index
// still in place would mix the two, as 5 | 2 gives 7.
void F_TileSetIndex(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "tile_set_index() - wrong number of arguments")) return;
  // The index is not masked: bits past the index field land in the word.
  Real(r, int32_t((uint32_t(TdGI32(args, 0)) & kTileKeepMask) | uint32_t(TdGI32(args, 1))));
}
void F_TileSetFlip(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileSetBit(r, argc, args, kTileFlip, "tile_set_flip() - wrong number of arguments");
}
void F_TileSetMirror(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileSetBit(r, argc, args, kTileMirror, "tile_set_mirror() - wrong number of arguments");
}
void F_TileSetRotate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileSetBit(r, argc, args, kTileRotate, "tile_set_rotate() - wrong number of arguments");
}
void F_TileGetEmpty(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "tilemap_tile_get_empty() - wrong number of arguments")) return;
  // Only the index decides: a word whose index is 0 counts as empty whatever its other bits hold.
  Real(r, TileData_Index(uint32_t(TdGI32(args, 0))) == 0 ? 1 : 0);
}
void F_TileGetIndex(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileGet(r, argc, args, kTileIndexMask, 0, "tilemap_tile_get_index() - wrong number of arguments");
}
void F_TileGetFlip(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileGet(r, argc, args, kTileFlip, 29, "tilemap_tile_get_flip() - wrong number of arguments");
}
void F_TileGetMirror(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileGet(r, argc, args, kTileMirror, 28, "tilemap_tile_get_mirror() - wrong number of arguments");
}
void F_TileGetRotate(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileGet(r, argc, args, kTileRotate, 30, "tilemap_tile_get_rotate() - wrong number of arguments");
}

// ---- tilemap setters and readers ----
void F_TilemapTileset(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "tilemap_tileset() - wrong number of arguments")) return;
  // The number is stored without a lookup, so a tileset that does not exist is accepted here and
  // shows up later, for example as the runtime error in TileSize or CellAtPixel. The result stays
  // -1 on success too.
  if (CTilemapElement* t = FindTilemap(args, false)) t->tileset = TdGI32(args, 1);
}
// Sets the tilemap's own offset. CellAtPixel adds the layer's xOffset to it, so this is a position
// relative to the layer and not a room position.
void F_TilemapX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "tilemap_x() - wrong number of arguments")) return;
  if (CTilemapElement* t = FindTilemap(args, false)) t->x = TdGF(args, 1);
}
// The vertical counterpart of tilemap_x, added to the layer's yOffset when a pixel is turned into
// a cell.
void F_TilemapY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "tilemap_y() - wrong number of arguments")) return;
  if (CTilemapElement* t = FindTilemap(args, false)) t->y = TdGF(args, 1);
}

// The simple readers: one argument, silent when not found.
template <double (*Read)(const CTilemapElement*)>
void Reader(RValue& r, int argc, RValue* args, const char* message) {
  Real(r, -1);
  if (!CountIs(argc, 1, message)) return;
  // Read runs only on a tilemap that was found, so the field functions below need no null test. A
  // field that itself holds -1 looks the same to the script as a failed lookup.
  if (CTilemapElement* t = FindTilemap(args, false)) Real(r, Read(t));
}
// These functions all return double so that one template signature fits fields of different types.
// A new simple reader needs one such function and a one-line builtin that passes it to Reader.
double TilesetOf(const CTilemapElement* t) { return t->tileset; }
// Width and height count cells, not pixels. CellAtPixel multiplies them by the tile size to get
// the pixel extent.
double WidthOf(const CTilemapElement* t) { return t->width; }
double HeightOf(const CTilemapElement* t) { return t->height; }
double XOf(const CTilemapElement* t) { return t->x; }
double YOf(const CTilemapElement* t) { return t->y; }
double MaskOf(const CTilemapElement* t) { return t->mask; }

void F_TilemapGetTileset(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Reader<TilesetOf>(r, argc, args, "tilemap_get_tileset() - wrong number of arguments");
}
void F_TilemapGetWidth(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Reader<WidthOf>(r, argc, args, "tilemap_get_width() - wrong number of arguments");
}
void F_TilemapGetHeight(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Reader<HeightOf>(r, argc, args, "tilemap_get_height() - wrong number of arguments");
}
void F_TilemapGetX(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Reader<XOf>(r, argc, args, "tilemap_get_x() - wrong number of arguments");
}
void F_TilemapGetY(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Reader<YOf>(r, argc, args, "tilemap_get_y() - wrong number of arguments");
}
void F_TilemapGetMask(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Reader<MaskOf>(r, argc, args, "tilemap_get_mask() - wrong number of arguments");
}

// Reads the tile size from the tileset, not from the tilemap, so the answer follows
// tilemap_tileset at once. `name` is the script name without parentheses and serves both messages.
void TileSize(RValue& r, int argc, RValue* args, bool height, const char* name) {
  Real(r, -1);
  char message[96];
  snprintf(message, sizeof message, "%s() - wrong number of arguments", name);
  if (!CountIs(argc, 1, message)) return;
  CTilemapElement* t = FindTilemap(args, false);
  if (!t) return;
  CBackground* tileset = Background_Get(t->tileset);
  // A missing tilemap is silent, but a tilemap whose tileset is missing is a runtime error. The
  // result is -1 in both cases.
  if (!tileset) {
    Error_Report("%s() - could not find tileset for this map", name);
    return;
  }
  Real(r, height ? tileset->tileHeight : tileset->tileWidth);
}
void F_TilemapGetTileWidth(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileSize(r, argc, args, false, "tilemap_get_tile_width");
}
void F_TilemapGetTileHeight(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  TileSize(r, argc, args, true, "tilemap_get_tile_height");
}

// Changes one dimension and passes the current value for the other. On a map of 20 by 10 cells,
// tilemap_set_width with 30 asks for 30 by 10 and tilemap_set_height with 30 asks for 20 by 30.
void Resize(RValue& r, int argc, RValue* args, bool height, const char* name) {
  Real(r, -1);
  char message[96];
  snprintf(message, sizeof message, "%s() - wrong number of arguments", name);
  if (!CountIs(argc, 2, message)) return;
  CTilemapElement* t = FindTilemap(args, false);
  if (!t) return;
  const int32_t w = height ? t->width : TdGI32(args, 1);
  const int32_t h = height ? TdGI32(args, 1) : t->height;
  // CTilemapElement::Resize can refuse; that is told on the console alone, as the result is -1
  // whether or not the size changed. A script can read the width or height back to find out.
  if (!t->Resize(w, h))
    OutputConsole().Output("%s() - a tilemap of %d by %d cells is too large, not resizing\n", name, w, h);
}
void F_TilemapSetWidth(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Resize(r, argc, args, false, "tilemap_set_width");
}
void F_TilemapSetHeight(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Resize(r, argc, args, true, "tilemap_set_height");
}

void F_TilemapGetFrame(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "tilemap_get_frame() - wrong number of arguments")) return;
  // Unlike the builtins made with Reader, this one prints a console line when the tilemap is not
  // found.
  if (CTilemapElement* t = FindTilemap(args, false)) Real(r, t->frame);
  else OutputConsole().Output("tilemap_get_frame() - couldn't find specified tilemap\n");
}
void F_TilemapSetMask(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "tilemap_set_mask() - wrong number of arguments")) return;
  // Cells are not rewritten when the mask changes. In this code the mask matters in CheckedIndex,
  // so a new mask affects later range checks of tilemap_set and tilemap_set_at_pixel, not words
  // already stored.
  if (CTilemapElement* t = FindTilemap(args, false)) t->mask = TdGU32(args, 1);
  else OutputConsole().Output("tilemap_set_mask() - couldn't find specified tilemap\n");
}
// Takes neither a count check nor a default: the answer depends on no argument and no lookup.
void F_TilemapGetGlobalMask(RValue& r, CInstance*, CInstance*, int, RValue*) {
  Real(r, Tilemap_GetGlobalMask());
}
void F_TilemapSetGlobalMask(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 1, "tilemap_set_global_mask() - wrong number of arguments")) return;
  // The global mask is shared by all tilemaps, and CheckedIndex combines it with each tilemap's
  // own mask. The result stays -1; the old value is not returned, so a script that wants to
  // restore it must read it first.
  Tilemap_SetGlobalMask(TdGU32(args, 0));
}

void F_TilemapClear(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 2, "tilemap_clear() - wrong number of arguments")) return;
  // Asks for a tilemap that is on a layer. One on no layer is treated like an unknown id: nothing
  // is cleared and nothing is printed.
  CTilemapElement* t = FindTilemap(args, true);
  if (!t) return;
  if (!t->cells) {
    Error_Report("tilemap_clear() - tilemap element corrupted");
    return;
  }
  // The same word goes into every cell as it is, with no check of its index against the tileset
  // such as tilemap_set makes.
  const uint32_t word = uint32_t(TdGI32(args, 1));
  // Widened to 64 bits before the multiplication, as the product of two int32 sizes may not fit in
  // 32 bits: 65536 by 65536 is 4294967296.
  const int64_t n = int64_t(t->width) * t->height;
  for (int64_t i = 0; i < n; ++i) t->cells[i] = word;
}

// Returns the stored word with all its bits and without applying either mask. The tile_get
// builtins take it apart.
void F_TilemapGet(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Real(r, -1);
  if (!CountIs(argc, 3, "tilemap_get() - wrong number of arguments")) return;
  CTilemapElement* t = FindTilemap(args, false);
  if (!t) {
    OutputConsole().Output("tilemap_get() - couldn't find specified tilemap\n");
    return;
  }
  if (!t->cells) {
    Error_Report("tilemap_get() - tilemap element corrupted");
    return;
  }
  const int32_t x = TdGI32(args, 1), y = TdGI32(args, 2);
  // Cells lie row after row, so the offset is y * width + x: with a width of 20, cell (3, 2) is at
  // 43. Both coordinates need their own test, because x = 20 in row 2 would otherwise read the
  // first cell of row 3. Out of range keeps -1 without a message.
  if (x >= 0 && x < t->width && y >= 0 && y < t->height) Real(r, t->cells[int64_t(y) * t->width + x]);
}

// The index a word has once both masks are applied, as tilemap_set checks it.
uint32_t CheckedIndex(const CTilemapElement* t, uint32_t word) {
  // A bit cleared in either mask is ignored by the check. With a tilemap mask of 0xFF and a global
  // mask of all ones, index 300 is checked as 44, provided kTileIndexMask covers those bits. The
  // callers still store the unmasked word.
  return t->mask & Tilemap_GetGlobalMask() & word & kTileIndexMask;
}

// Arguments are tilemap, word, cell x, cell y. The result is true only once the word is in the
// cell, so each early return below answers false.
void F_TilemapSet(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Bool(r, false);
  if (!CountIs(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
  CTilemapElement* t = FindTilemap(args, false);
  if (!t) {
    OutputConsole().Output("tilemap_set() - couldn't find specified tilemap\n");
    return;
  }
  // A map without cells is an ordinary case for this setter and prints a console line, where
  // tilemap_get and tilemap_clear raise a runtime error.
  if (!t->cells) {
    OutputConsole().Output("tilemap_set() - tilemap is 0 by 0, not setting anything\n");
    return;
  }
  const uint32_t word = uint32_t(TdGI32(args, 1));
  const int32_t x = TdGI32(args, 2), y = TdGI32(args, 3);
  // This test must precede the write below, which indexes the cells directly. A cell outside the
  // map gives false without a console line.
  if (x < 0 || x >= t->width || y < 0 || y >= t->height) return;
  const CBackground* tileset = Background_Get(t->tileset);
  // With no tileset there is no tile count to compare with, so the word is stored unchecked.
  // tilemap_set_at_pixel differs: it needs the tile size and fails without a tileset.
  if (tileset && CheckedIndex(t, word) >= uint32_t(tileset->tileCount)) {
    OutputConsole().Output("tilemap_set() - tile index outside tile set size\n");
    return;
  }
  // The word is stored whole. The masks played a part in the check only, so widening a mask later
  // brings the hidden bits into the next check.
  t->cells[int64_t(y) * t->width + x] = word;
  Bool(r, true);
}

// ---- pixel positions ----
struct PixelCell {
  // Kept with the coordinates so that ClampedCell can clamp against the right map from this one
  // value. It is a plain pointer, used within a single builtin call.
  CTilemapElement* tilemap;
  float cellX, cellY;  // unclamped, floored
};

// Steps 1-4 of the pixel builtins for the point (px, py): false when it lies outside the
// tilemap (the result keeps its default) or after a runtime error.
bool CellAtPixel(CTilemapElement* t, float px, float py, const char* name, const char* end, PixelCell* out) {
  // Callers must pass a tilemap that is on a layer. `end` is appended to both error texts: the
  // readers pass an empty string, tilemap_set_at_pixel a line break. *out is written only when the
  // result is true.
  if (!t->cells) {
    Error_Report("%s() - tilemap element corrupted%s", name, end);
    return false;
  }
  const CBackground* tileset = Background_Get(t->tileset);
  if (!tileset) {
    Error_Report("%s() - could not find tileset for this map%s", name, end);
    return false;
  }
  // Moves the point into the map's own space. With t->x = 100, a layer offset of 20 and px = 185,
  // dx is 65; at a tile width of 32 that is cell 2.
  const float dx = px - (t->x + t->layer->xOffset);
  const float dy = py - (t->y + t->layer->yOffset);
  const float tw = float(tileset->tileWidth), th = float(tileset->tileHeight);
  // Written as !(dx >= 0) so that NaN is rejected as well. The far edge is exclusive: 10 columns
  // of 32 pixels accept dx = 319 and refuse 320. A tile size of zero puts every point outside, so
  // the divisions below are not reached with it.
  if (!(dx >= 0) || dx >= tw * float(t->width) || !(dy >= 0) || dy >= th * float(t->height)) return false;
  out->tilemap = t;
  // Multiplying by the rounded reciprocal can differ slightly from a true division, so a point
  // just inside the far edge may come out as the cell after the last one. That is why cells are
  // indexed through ClampedCell.
  out->cellX = std::floor(dx * (1.0f / tw));
  out->cellY = std::floor(dy * (1.0f / th));
  return true;
}

// Turns the floored position into an offset into t->cells, limited to the map. With a width of 10,
// a cellX of 10 becomes column 9. The comparisons are made on floats before the cast, so the
// conversion to int32_t sees only values inside the map.
int64_t ClampedCell(const PixelCell& p) {
  const CTilemapElement* t = p.tilemap;
  const int32_t x = p.cellX < 0 ? 0 : p.cellX >= float(t->width) ? t->width - 1 : int32_t(p.cellX);
  const int32_t y = p.cellY < 0 ? 0 : p.cellY >= float(t->height) ? t->height - 1 : int32_t(p.cellY);
  return int64_t(y) * t->width + x;
}

// `which` chooses the answer: 0 the word in the cell, 1 the cell's x, any other value its y.
// Arguments are tilemap, pixel x, pixel y.
void PixelReader(RValue& r, int argc, RValue* args, const char* name, int which) {
  Real(r, -1);
  char message[96];
  snprintf(message, sizeof message, "%s() - wrong number of arguments", name);
  if (!CountIs(argc, 3, message)) return;
  // onLayer must be true here, because CellAtPixel adds the layer's offsets to the position.
  CTilemapElement* t = FindTilemap(args, true);
  if (!t) {
    OutputConsole().Output("%s() - couldn't find specified tilemap\n", name);
    return;
  }
  PixelCell p;
  if (!CellAtPixel(t, TdGF(args, 1), TdGF(args, 2), name, "", &p)) return;
  // Only the read of the cell is clamped. The two coordinate readers return the floored values
  // from CellAtPixel unchanged.
  if (which == 0) Real(r, t->cells[ClampedCell(p)]);
  else Real(r, which == 1 ? p.cellX : p.cellY);
}
void F_TilemapGetAtPixel(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  PixelReader(r, argc, args, "tilemap_get_at_pixel", 0);
}
void F_TilemapGetCellXAtPixel(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  PixelReader(r, argc, args, "tilemap_get_cell_x_at_pixel", 1);
}
void F_TilemapGetCellYAtPixel(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  PixelReader(r, argc, args, "tilemap_get_cell_y_at_pixel", 2);
}

// Arguments are tilemap, word, pixel x, pixel y: the word comes before the position, so the pixel
// is read from arguments 2 and 3, not 1 and 2 as in PixelReader. The result is true only after the
// write.
void F_TilemapSetAtPixel(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Bool(r, false);
  if (!CountIs(argc, 4, "tilemap_set_at_pixel() - wrong number of arguments")) return;
  CTilemapElement* t = FindTilemap(args, true);
  if (!t) {
    OutputConsole().Output("tilemap_set_at_pixel() - couldn't find specified tilemap\n");
    return;
  }
  PixelCell p;
  if (!CellAtPixel(t, TdGF(args, 2), TdGF(args, 3), "tilemap_set_at_pixel", "\n", &p)) return;
  const uint32_t word = uint32_t(TdGI32(args, 1));
  // The lookup is used without a null test because CellAtPixel has just returned true, which it
  // does only after finding this same tileset. Moving this check above that call would lose the
  // guarantee.
  if (CheckedIndex(t, word) >= uint32_t(Background_Get(t->tileset)->tileCount)) {
    OutputConsole().Output("tilemap_set_at_pixel() - tile index outside tile set count\n");
    return;
  }
  // Stores the full word, unmasked, as tilemap_set does.
  t->cells[ClampedCell(p)] = word;
  Bool(r, true);
}

// ---- sequences ----
void F_SequenceInstanceExists(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  Bool(r, false);
  if (!CountIs(argc, 1, "sequence_instance_exists() - wrong number of arguments")) return;
  CRoom* room = Layer_GetTargetRoom();
  // Without a target room there is nothing to search, and the answer remains false.
  if (!room) return;
  // The argument is compared with each element's sequenceIndex. It is not an element id, although
  // the room's list holds ids.
  const int32_t sequence = TdGI32(args, 0);
  const RoomLayers& rl = room->layers;
  for (int32_t i = 0; i < rl.sequenceCount; ++i) {
    CLayerElement* e = Layer_FindElement(room, rl.sequenceElements[i]);
    // The list holds ids and not pointers, so each is looked up. An id that no longer finds an
    // element, or finds one of another kind, is passed over, and the kind test comes before the
    // cast.
    if (e && e->kind == LAYER_ELEMENT_SEQUENCE && static_cast<CSequenceElement*>(e)->sequenceIndex == sequence) {
      Bool(r, true);
      return;
    }
  }
}

// ---- tilesets ----
void F_TilesetGetName(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  // No default is set first: on a wrong count r keeps whatever the caller had put in it.
  if (!CountIs(argc, 1, "tileset_get_name() - wrong number of arguments")) return;
  // The old value is released before InitString fills r anew, as anything it owned would otherwise
  // be lost.
  RValue::FreeIfOwning(r);
  RValue::InitString(r, Background_GetName(TdGI32(args, 0)));
}

void SetNumber(TdObjectBase* s, const char* name, double v) {
  // Wraps a number in a temporary value and stores it under `name`. A real owns nothing, so the
  // temporary needs no release afterwards.
  RValue value;
  value.ConstructFromDouble(v);
  value.flags = 0;
  Objects().setMember(s, name, &value, 0);
}

// The tileset's size, texture and layout, and `frames`: for each animated tile (one whose frame
// list, up to its first 0, is not just its own index) a member named by the tile's number
// holding that list.
void F_TilesetGetInfo(RValue& r, CInstance*, CInstance*, int argc, RValue* args) {
  if (!CountIs(argc, 1, "tileset_get_info() - wrong number of arguments")) return;
  const CBackground* b = Background_Get(TdGI32(args, 0));
  // An unknown tileset leaves r as the caller set it, because the release and the new struct come
  // only after this test.
  if (!b) return;
  RValue::FreeIfOwning(r);
  // Makes r a valid undefined value before the struct is created in it, so a failed creation still
  // leaves the script something well formed to read.
  r.ConstructUndefined();
  TdObjectBase* info = Objects().createStruct(&r);
  if (!info) return;  // no memory for it (reported)
  SetNumber(info, "width", b->GetWidth());
  SetNumber(info, "height", b->GetHeight());
  // A tileset placed on a texture page reports that entry's page; one without a page entry reports
  // its own textureId.
  SetNumber(info, "texture", b->pageEntry ? b->pageEntry->page : b->textureId);
  SetNumber(info, "tile_width", b->tileWidth);
  SetNumber(info, "tile_height", b->tileHeight);
  SetNumber(info, "tile_horizontal_separator", b->tileHSeparator);
  SetNumber(info, "tile_vertical_separator", b->tileVSeparator);
  SetNumber(info, "tile_columns", b->tileColumns);
  SetNumber(info, "tile_count", b->tileCount);
  SetNumber(info, "frame_count", b->framesPerTile);
  // Divided by 1000 for a value in milliseconds: a frameLength of 100000 gives 100. The double
  // arithmetic keeps fractions, so 16667 gives 16.667.
  SetNumber(info, "frame_length_ms", double(b->frameLength) / 1000.0);
  RValue frames;
  frames.ConstructUndefined();
  TdObjectBase* list = Objects().createStruct(&frames);
  if (!list) {
    // The struct already filled in is given up again, so a script gets either a full answer,
    // `frames` included, or undefined.
    RValue::FreeIfOwning(r);  // no memory for the frames: no answer
    r.ConstructUndefined();
    return;
  }
  const int32_t run = b->framesPerTile;
  // A missing table or a run of 0 skips the loop, and `frames` is then an empty struct rather than
  // absent.
  for (int32_t i = 0; b->frameTable && run > 0 && i < b->tileCount; ++i) {
    // The table has `run` entries of 4 bytes for each tile, one tile after the other. With run =
    // 4, tile 3 starts at byte 48 and its entry 1 at byte 52. The size_t casts widen the product
    // before it is computed.
    const uint8_t* at = b->frameTable + size_t(i) * size_t(run) * 4;
    auto entry = [at](int32_t k) {
      // Builds the entry byte by byte, lowest byte first, so neither the alignment of the table
      // nor the machine's byte order matters. The bytes 44, 1, 0, 0 give 300.
      return uint32_t(at[4 * k]) | uint32_t(at[4 * k + 1]) << 8 | uint32_t(at[4 * k + 2]) << 16 |
             uint32_t(at[4 * k + 3]) << 24;
    };
    int32_t n = 0;
    bool animated = false;
    // n ends as the length of the list: up to the first 0, or all of `run` if there is none. For
    // tile 5 the entries 5, 6, 7, 0 give n = 3 and animated; 5, 5, 0, 0 give n = 2 and not
    // animated, as nothing differs from the tile's own index.
    while (n < run && entry(n) != 0) {
      animated |= entry(n) != uint32_t(i);
      ++n;
    }
    // A list that starts with 0 and a list that only repeats the tile itself get no member, so a
    // script must expect tile numbers to be missing from `frames`.
    if (n == 0 || !animated) continue;
    RValue values;
    Objects().createArray(&values, n);
    // Runs from the last entry to the first. Each position is written exactly once and the
    // terminating 0 is left out, so the array holds n numbers.
    for (int32_t k = n - 1; k >= 0; --k) {
      RValue v;
      v.ConstructFromDouble(entry(k));
      v.flags = 0;
      Objects().setElement(&values, k, &v);
    }
    // The longest int32_t needs 11 characters and the terminator, so 16 is enough.
    char name[16];
    snprintf(name, sizeof name, "%d", i);
    Objects().setMember(list, name, &values, 0);
    // `values` is a fresh local on each pass, so it is released here, after setMember has been
    // given it, and not once after the loop.
    RValue::FreeIfOwning(values);
  }
  // Attached after the loop, once its members are in place. The local value is released only after
  // this call, in the same order as for each frame list.
  Objects().setMember(info, "frames", &frames, 0);
  RValue::FreeIfOwning(frames);
}

// The layer family in registration order (the order of the builtin ids); the counts are those
// the routines require. tileset_get_texture and tileset_get_uvs register with the texture
// builtins of the drawing family; the sequence element builtins follow from their own file.
const BuiltinFunctionEntry kLayerBuiltins[] = {
    // layers
    {"layer_get_id", F_LayerGetId, 1},
    {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
    {"layer_get_depth", F_LayerGetDepth, 1},
    {"layer_create", F_LayerCreate, 2},
    {"layer_destroy", F_LayerDestroy, 1},
    {"layer_destroy_instances", F_LayerDestroyInstances, 1},
    {"layer_add_instance", F_LayerAddInstance, 2},
    {"layer_has_instance", F_LayerHasInstance, 2},
    {"layer_set_visible", F_LayerSetVisible, 2},
    {"layer_get_visible", F_LayerGetVisible, 1},
    {"layer_exists", F_LayerExists, 1},
    {"layer_x", F_LayerX, 2},
    {"layer_y", F_LayerY, 2},
    {"layer_get_x", F_LayerGetX, 1},
    {"layer_get_y", F_LayerGetY, 1},
    {"layer_hspeed", F_LayerHSpeed, 2},
    {"layer_vspeed", F_LayerVSpeed, 2},
    {"layer_get_hspeed", F_LayerGetHSpeed, 1},
    {"layer_get_vspeed", F_LayerGetVSpeed, 1},
    {"layer_script_begin", F_LayerScriptBegin, 2},
    {"layer_script_end", F_LayerScriptEnd, 2},
    {"layer_shader", F_LayerShader, 2},
    {"layer_get_script_begin", F_LayerGetScriptBegin, 1},
    {"layer_get_script_end", F_LayerGetScriptEnd, 1},
    {"layer_get_shader", F_LayerGetShader, 1},
    {"layer_set_target_room", F_LayerSetTargetRoom, 1},
    {"layer_get_target_room", F_LayerGetTargetRoom, 0},
    {"layer_reset_target_room", F_LayerResetTargetRoom, 0},
    {"layer_get_all", F_LayerGetAll, 0},
    {"layer_get_all_elements", F_LayerGetAllElements, 1},
    {"layer_get_name", F_LayerGetName, 1},
    {"layer_depth", F_LayerDepth, 2},
    {"layer_get_element_layer", F_LayerGetElementLayer, 1},
    {"layer_get_element_type", F_LayerGetElementType, 1},
    {"layer_element_move", F_LayerElementMove, 2},
    {"layer_force_draw_depth", F_LayerForceDrawDepth, 2},
    {"layer_is_draw_depth_forced", F_LayerIsDrawDepthForced, 0},
    {"layer_get_forced_depth", F_LayerGetForcedDepth, 0},
    // background elements
    {"layer_background_get_id", F_BackgroundGetId, 1},
    {"layer_background_exists", F_BackgroundExists, 2},
    {"layer_background_create", F_BackgroundCreate, 2},
    {"layer_background_destroy", F_BackgroundDestroy, 1},
    {"layer_background_visible", F_BackgroundVisible, 2},
    {"layer_background_htiled", F_BackgroundHTiled, 2},
    {"layer_background_vtiled", F_BackgroundVTiled, 2},
    {"layer_background_xscale", F_BackgroundXScale, 2},
    {"layer_background_yscale", F_BackgroundYScale, 2},
    {"layer_background_stretch", F_BackgroundStretch, 2},
    {"layer_background_blend", F_BackgroundBlend, 2},
    {"layer_background_alpha", F_BackgroundAlpha, 2},
    {"layer_background_index", F_BackgroundIndex, 2},
    {"layer_background_speed", F_BackgroundSpeed, 2},
    {"layer_background_sprite", F_BackgroundSprite, 2},
    {"layer_background_change", F_BackgroundSprite, 2},
    {"layer_background_get_visible", F_BackgroundGetVisible, 1},
    {"layer_background_get_sprite", F_BackgroundGetSprite, 1},
    {"layer_background_get_htiled", F_BackgroundGetHTiled, 1},
    {"layer_background_get_vtiled", F_BackgroundGetVTiled, 1},
    {"layer_background_get_xscale", F_BackgroundGetXScale, 1},
    {"layer_background_get_yscale", F_BackgroundGetYScale, 1},
    {"layer_background_get_stretch", F_BackgroundGetStretch, 1},
    {"layer_background_get_blend", F_BackgroundGetBlend, 1},
    {"layer_background_get_alpha", F_BackgroundGetAlpha, 1},
    {"layer_background_get_index", F_BackgroundGetIndex, 1},
    {"layer_background_get_speed", F_BackgroundGetSpeed, 1},
    // sprite elements
    {"layer_sprite_get_id", F_SpriteGetId, 2},
    {"layer_sprite_exists", F_SpriteExists, 2},
    {"layer_sprite_create", F_SpriteCreate, 4},
    {"layer_sprite_destroy", F_SpriteDestroy, 1},
    {"layer_sprite_change", F_SpriteChange, 2},
    {"layer_sprite_index", F_SpriteIndex, 2},
    {"layer_sprite_speed", F_SpriteSpeed, 2},
    {"layer_sprite_xscale", F_SpriteXScale, 2},
    {"layer_sprite_yscale", F_SpriteYScale, 2},
    {"layer_sprite_angle", F_SpriteAngle, 2},
    {"layer_sprite_blend", F_SpriteBlend, 2},
    {"layer_sprite_alpha", F_SpriteAlpha, 2},
    {"layer_sprite_x", F_SpriteX, 2},
    {"layer_sprite_y", F_SpriteY, 2},
    {"layer_sprite_get_sprite", F_SpriteGetSprite, 1},
    {"layer_sprite_get_index", F_SpriteGetIndex, 1},
    {"layer_sprite_get_speed", F_SpriteGetSpeed, 1},
    {"layer_sprite_get_xscale", F_SpriteGetXScale, 1},
    {"layer_sprite_get_yscale", F_SpriteGetYScale, 1},
    {"layer_sprite_get_angle", F_SpriteGetAngle, 1},
    {"layer_sprite_get_blend", F_SpriteGetBlend, 1},
    {"layer_sprite_get_alpha", F_SpriteGetAlpha, 1},
    {"layer_sprite_get_x", F_SpriteGetX, 1},
    {"layer_sprite_get_y", F_SpriteGetY, 1},
    // layer activation
    {"instance_activate_layer", F_InstanceActivateLayer, 1},
    {"instance_deactivate_layer", F_InstanceDeactivateLayer, 1},
    // tilemap elements
    {"layer_tilemap_get_id", F_TilemapGetId, 1},
    {"layer_tilemap_exists", F_TilemapExists, 2},
    {"layer_tilemap_create", F_TilemapCreate, 6},
    {"layer_tilemap_destroy", F_TilemapDestroy, 1},
    // tilemap setters
    {"tilemap_tileset", F_TilemapTileset, 2},
    {"tilemap_x", F_TilemapX, 2},
    {"tilemap_y", F_TilemapY, 2},
    {"tilemap_set", F_TilemapSet, 4},
    {"tilemap_set_at_pixel", F_TilemapSetAtPixel, 4},
    // tilesets
    {"tileset_get_name", F_TilesetGetName, 1},
    {"tileset_get_info", F_TilesetGetInfo, 1},
    // tilemap readers
    {"tilemap_get_tileset", F_TilemapGetTileset, 1},
    {"tilemap_get_tile_width", F_TilemapGetTileWidth, 1},
    {"tilemap_get_tile_height", F_TilemapGetTileHeight, 1},
    {"tilemap_get_width", F_TilemapGetWidth, 1},
    {"tilemap_get_height", F_TilemapGetHeight, 1},
    {"tilemap_set_width", F_TilemapSetWidth, 2},
    {"tilemap_set_height", F_TilemapSetHeight, 2},
    {"tilemap_get_x", F_TilemapGetX, 1},
    {"tilemap_get_y", F_TilemapGetY, 1},
    {"tilemap_get", F_TilemapGet, 3},
    {"tilemap_get_at_pixel", F_TilemapGetAtPixel, 3},
    {"tilemap_get_cell_x_at_pixel", F_TilemapGetCellXAtPixel, 3},
    {"tilemap_get_cell_y_at_pixel", F_TilemapGetCellYAtPixel, 3},
    {"tilemap_clear", F_TilemapClear, 2},
    {"draw_tilemap", F_DrawTilemap, 3},
    {"draw_tile", F_DrawTile, 5},
    // masks and frame
    {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1},
    {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
    {"tilemap_set_mask", F_TilemapSetMask, 2},
    {"tilemap_get_mask", F_TilemapGetMask, 1},
    {"tilemap_get_frame", F_TilemapGetFrame, 1},
    // tile data
    {"tile_set_empty", F_TileSetEmpty, 1},
    {"tile_set_index", F_TileSetIndex, 2},
    {"tile_set_flip", F_TileSetFlip, 2},
    {"tile_set_mirror", F_TileSetMirror, 2},
    {"tile_set_rotate", F_TileSetRotate, 2},
    {"tile_get_empty", F_TileGetEmpty, 1},
    {"tile_get_index", F_TileGetIndex, 1},
    {"tile_get_flip", F_TileGetFlip, 1},
    {"tile_get_mirror", F_TileGetMirror, 1},
    {"tile_get_rotate", F_TileGetRotate, 1},
    // tile elements
    {"layer_tile_exists", F_TileExists, 2},
    {"layer_tile_create", F_TileCreate, 8},
    {"layer_tile_destroy", F_TileDestroy, 1},
    {"layer_tile_change", F_TileChange, 2},
    {"layer_tile_xscale", F_TileXScale, 2},
    {"layer_tile_yscale", F_TileYScale, 2},
    {"layer_tile_blend", F_TileBlend, 2},
    {"layer_tile_alpha", F_TileAlpha, 2},
    {"layer_tile_x", F_TileX, 2},
    {"layer_tile_y", F_TileY, 2},
    {"layer_tile_region", F_TileRegion, 5},
    {"layer_tile_visible", F_TileVisible, 2},
    {"layer_tile_get_sprite", F_TileGetSprite, 1},
    {"layer_tile_get_xscale", F_TileGetXScale, 1},
    {"layer_tile_get_yscale", F_TileGetYScale, 1},
    {"layer_tile_get_blend", F_TileGetBlend, 1},
    {"layer_tile_get_alpha", F_TileGetAlpha, 1},
    {"layer_tile_get_x", F_TileGetX, 1},
    {"layer_tile_get_y", F_TileGetY, 1},
    {"layer_tile_get_region", F_TileGetRegion, 1},
    {"layer_tile_get_visible", F_TileGetVisible, 1},
    // instance elements
    {"layer_instance_get_instance", F_LayerInstanceGetInstance, 1},
    // sequences
    {"sequence_instance_exists", F_SequenceInstanceExists, 1},
};
}  // namespace
}  // namespace layer_builtins

// Registers the whole layer family. The sequence element builtins come second, so calling the two
// the other way round would change the registration order, and with it the ids that depend on that
// order.
void Layer_RegisterBuiltins() {
  BuiltinFunction_RegisterTable(layer_builtins::kLayerBuiltins);
  LayerSequence_RegisterBuiltins();
}
