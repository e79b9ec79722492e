/*
 * Serialises rooms into the ROOM chunk. BuildRoomChunk reserves a fixed 96-byte entry for a room,
 * fills it by byte position, then appends the room's lists behind it and patches their offsets
 * into the entry. PutList handles lists reached through an offset table, PutLayer writes a layer
 * with its type-specific tail, and PutTile serves both room tiles and asset layers. The helpers
 * append to the same chunk, so their nesting decides the order of the data in the file.
 */
#include "tools/datafile/writer_rooms.h"

#include <cstring>

namespace datafile {

namespace {

// Lays out a list of `n` records: the count, the offsets, then each record written by `put`.
template <class Put>
uint32_t PutList(Chunk& c, size_t n, Put put) {
  // The returned position is that of the count, which is where the owner's offset has to point.
  const uint32_t at = c.Size();
  c.PutU32(uint32_t(n));
  const uint32_t table = c.Size();
  c.Grow(4 * n);
  for (size_t i = 0; i < n; ++i) {
    // The slot is set before put appends anything, so it marks the record's start. put may append
    // a varying amount, nested lists included.
    c.SetLocal(uint32_t(table + 4 * i), c.Size());
    put(i);
  }
  return at;
}

void PutTile(Chunk& c, const LegacyTileSpec& t) {
  for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) c.PutU32(uint32_t(v));
  c.PutU32(FloatBits(t.xscale));
  c.PutU32(FloatBits(t.yscale));
  c.PutU32(t.colour);
}

// Appends a layer and returns its start, for the caller to store in its offset table. The common
// part varies in length with the parameters, 12 bytes each, so the type data has no fixed
// position.
uint32_t PutLayer(Chunk& c, const LayerSpec& l) {
  const uint32_t at = c.Size();
  c.PutString(l.name);
  for (int32_t v : {l.id, l.type, l.depth}) c.PutU32(uint32_t(v));
  for (float f : {l.xOffset, l.yOffset, l.hSpeed, l.vSpeed}) c.PutU32(FloatBits(f));
  c.PutU32(l.visible);
  c.PutU32(l.effectEnabled);
  c.PutString(l.effectType);
  c.PutU32(uint32_t(l.params.size()));
  for (const EffectParamSpec& p : l.params) {
    c.PutU32(uint32_t(p.type));
    c.PutString(p.name);
    c.PutString(p.value);
  }
  // The tail depends on the type, and its fields are ignored for other types: instance ids on a
  // tilemap layer are not written. Types without a case, such as 6, end after the parameters.
  switch (l.type) {
    case 1:
      for (uint32_t v : {l.bgVisible, l.bgForeground, uint32_t(l.bgSprite), l.bgHTiled, l.bgVTiled, l.bgStretch,
                         l.bgColour, FloatBits(l.bgImageIndex), FloatBits(l.bgImageSpeed), uint32_t(l.bgSpeedType)})
        c.PutU32(v);
      break;
    case 2:
      c.PutU32(uint32_t(l.instances.size()));
      for (int32_t id : l.instances) c.PutU32(uint32_t(id));
      break;
    case 3: {
      const uint32_t lists = c.Size();
      // The four list offsets are reserved together, before PutList appends the lists behind them.
      c.Grow(16);
      c.SetLocal(lists, PutList(c, l.tiles.size(), [&](size_t i) { PutTile(c, l.tiles[i]); }));
      c.SetLocal(lists + 4, PutList(c, l.sprites.size(), [&](size_t i) {
                   const AssetSpriteSpec& s = l.sprites[i];
                   c.PutString(s.name);
                   for (int32_t v : {s.sprite, s.x, s.y}) c.PutU32(uint32_t(v));
                   c.PutU32(FloatBits(s.xscale));
                   c.PutU32(FloatBits(s.yscale));
                   c.PutU32(s.colour);
                   c.PutU32(FloatBits(s.imageSpeed));
                   c.PutU32(uint32_t(s.speedType));
                   c.PutU32(FloatBits(s.imageIndex));
                   c.PutU32(FloatBits(s.angle));
                 }));
      break;  // no sequences or particle systems: offsets 0
    }
    case 4:
      for (int32_t v : {l.tileset, l.tilemapWidth, l.tilemapHeight}) c.PutU32(uint32_t(v));
      // No cell count is stored; a reader can only work it out from width and height. The caller
      // must supply width x height cells, so a 20 x 15 map needs 300.
      for (uint32_t cell : l.cells) c.PutU32(cell);
      break;
    default: break;
  }
  return at;
}

}  // namespace

Chunk BuildRoomChunk(const std::vector<RoomSpec>& rooms) {
  Chunk c("ROOM");
  c.PutU32(uint32_t(rooms.size()));
  const uint32_t table = c.Size();
  c.Grow(4 * rooms.size());
  for (size_t i = 0; i < rooms.size(); ++i) {
    const RoomSpec& r = rooms[i];
    if (!r.present) continue;
    const uint32_t at = c.Size();
    c.SetLocal(uint32_t(table + 4 * i), at);
    // Fields not set below stay 0: the four unused words at bytes 60 to 72, and the layer and
    // sequence offsets for older room versions.
    c.Grow(96);
    c.SetString(at, r.name);
    c.SetString(at + 4, r.caption);
    c.SetU32(at + 8, uint32_t(r.width));
    c.SetU32(at + 12, uint32_t(r.height));
    c.SetU32(at + 16, uint32_t(r.speed));
    c.SetU32(at + 20, r.persistent);
    c.SetU32(at + 24, r.colour);
    c.SetU32(at + 28, r.showColour);
    c.SetU32(at + 32, uint32_t(r.creationCode));
    // Flags take the low half and the version the high half: flags 1 with version 2 gives
    // 0x00020001.
    c.SetU32(at + 36, uint32_t(r.flags) | uint32_t(uint16_t(r.roomVersion)) << 16);
    c.SetU32(at + 56, r.physics);
    c.SetU32(at + 76, FloatBits(r.gravityX));
    c.SetU32(at + 80, FloatBits(r.gravityY));
    c.SetU32(at + 84, FloatBits(r.pixelsToMetres));
    // PutList runs before SetLocal, as its argument. The entry is addressed by byte position, so
    // it can still be patched after the chunk has grown.
    c.SetLocal(at + 40, PutList(c, r.backgrounds.size(), [&](size_t k) {
                 const RoomBackgroundSpec& b = r.backgrounds[k];
                 for (uint32_t v : {b.visible, b.foreground, uint32_t(b.index), uint32_t(b.x), uint32_t(b.y), b.htiled,
                                    b.vtiled, uint32_t(b.hspeed), uint32_t(b.vspeed), b.stretch})
                   c.PutU32(v);
               }));
    c.SetLocal(at + 44, PutList(c, r.views.size(), [&](size_t k) {
                 const RoomViewSpec& v = r.views[k];
                 c.PutU32(v.visible);
                 for (int32_t x : {v.x, v.y, v.width, v.height, v.portX, v.portY, v.portWidth, v.portHeight, v.hborder,
                                   v.vborder, v.hspeed, v.vspeed, v.object})
                   c.PutU32(uint32_t(x));
               }));
    // A room without placed instances gets offset 0, while empty background, view and tile lists
    // get a real offset to a count of 0.
    if (r.instances.empty()) c.SetU32(at + 48, 0);
    else
      c.SetLocal(at + 48, PutList(c, r.instances.size(), [&](size_t k) {
                   const PlacedInstanceSpec& p = r.instances[k];
                   for (int32_t v : {p.x, p.y, p.object, p.id, p.creationCode}) c.PutU32(uint32_t(v));
                   for (float f : {p.xscale, p.yscale, p.imageSpeed}) c.PutU32(FloatBits(f));
                   c.PutU32(uint32_t(p.imageIndex));
                   c.PutU32(p.colour);
                   c.PutU32(FloatBits(p.angle));
                   c.PutU32(uint32_t(p.preCreateCode));
                 }));
    c.SetLocal(at + 52, PutList(c, r.tiles.size(), [&](size_t k) { PutTile(c, r.tiles[k]); }));
    // The room's own version decides this, so layers given to a version 1 room are not written.
    if (r.roomVersion >= 2) {
      const uint32_t list = c.Size();
      c.PutU32(uint32_t(r.layers.size()));
      const uint32_t offsets = c.Size();
      c.Grow(4 * r.layers.size());
      // PutLayer returns the layer's start, so here the slot is filled after the layer is
      // appended.
      for (size_t k = 0; k < r.layers.size(); ++k) c.SetLocal(uint32_t(offsets + 4 * k), PutLayer(c, r.layers[k]));
      c.SetLocal(at + 88, list);
    }
    if (r.roomVersion >= 3) {
      const uint32_t list = c.Size();
      c.PutU32(uint32_t(r.sequences.size()));
      // Sequence indices follow the count directly, with no offset table, so PutList does not fit
      // here. Three sequences take 16 bytes.
      for (int32_t index : r.sequences) c.PutU32(uint32_t(index));
      c.SetLocal(at + 92, list);
    }
  }
  return c;
}

void AddRooms(DataFileWriter& w, const std::vector<RoomSpec>& rooms) { w.AddChunk(BuildRoomChunk(rooms)); }

}  // namespace datafile
