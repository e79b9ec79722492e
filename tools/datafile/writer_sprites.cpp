/*
 * Builds the SPRT chunk and the packed collision masks that go into it. BuildSpriteChunk writes a
 * record's header, then one payload chosen by layout and kind, then the optional sequence and
 * nine-slice blocks. Those blocks are reached through header slots that are reserved as 0 and
 * patched once the block's place is known. Payloads are padded to 4 bytes at their end, so the
 * next block or record starts on the chunk's 4-byte grid.
 */
#include "tools/datafile/writer_sprites.h"

#include <cstring>
#include <stdexcept>

#include "runtime/sprites/skeleton.h"

namespace datafile {

std::vector<uint8_t> MaskFromRows(const std::vector<std::string>& rows) {
  // Ten pixels need a stride of 2, and x = 9 sets 0x80 >> 1 = 0x40 in the second byte. Cells past
  // the first row's width are ignored; a shorter row leaves its remaining bits clear.
  const size_t w = rows.empty() ? 0 : rows[0].size(), stride = (w + 7) / 8;
  std::vector<uint8_t> out(stride * rows.size(), 0);
  for (size_t y = 0; y < rows.size(); ++y)
    for (size_t x = 0; x < w && x < rows[y].size(); ++x)
      if (rows[y][x] == '#') out[y * stride + x / 8] |= uint8_t(0x80 >> (x % 8));
  return out;
}

namespace {
// A u32 count and the offsets of those TPAG entries (-1: none).
void PutEntries(Chunk& c, const std::vector<int32_t>& entries) {
  c.PutU32(uint32_t(entries.size()));
  for (int32_t f : entries) {
    if (f < 0) c.PutU32(0);
    else c.SetPageEntry(c.Size(), uint32_t(f));
  }
}
}  // namespace

Chunk BuildSpriteChunk(const std::vector<SpriteSpec>& sprites, bool newer) {
  Chunk c("SPRT");
  c.PutU32(uint32_t(sprites.size()));
  const uint32_t table = c.Size();
  c.Grow(4 * sprites.size());
  for (size_t i = 0; i < sprites.size(); ++i) {
    const SpriteSpec& s = sprites[i];
    if (!s.present) continue;
    const uint32_t r = c.Size();
    c.SetLocal(uint32_t(table + 4 * i), r);
    c.PutString(s.name);
    for (int32_t v : {s.width, s.height, s.bboxLeft, s.bboxRight, s.bboxBottom, s.bboxTop, int32_t(s.transparent),
                      int32_t(s.smooth), int32_t(s.preload), s.bboxMode, s.collisionKind, s.xorigin, s.yorigin})
      c.PutU32(uint32_t(v));
    // A legacy count of 0 does not count as given: newer data then repeats the 0 after the header.
    bool countInHeader = s.legacyLayout && !s.frames.empty();
    c.PutU32(s.legacyLayout ? uint32_t(s.frames.size()) : 0xFFFFFFFFu);
    // 0 stands for no slot reserved, which is unambiguous because the chunk's count word occupies
    // offset 0.
    uint32_t nineSliceAt = 0, sequenceAt = 0;
    if (!s.legacyLayout) {
      c.PutU32(uint32_t(s.version));
      c.PutU32(uint32_t(s.kind));
      if (newer) {
        uint32_t speed;
        memcpy(&speed, &s.playbackSpeed, 4);
        c.PutU32(speed);
        c.PutU32(uint32_t(s.playbackSpeedType));
        if (s.version >= 2) {
          sequenceAt = c.Size();
          c.PutU32(0);
        }
        if (s.version >= 3) {
          nineSliceAt = c.Size();
          c.PutU32(0);
        }
      }
    }
    // The legacy header has no kind word, so kind is ignored there and this payload is used.
    if (s.kind == 0 || s.legacyLayout) {
      // Older data has no frame count word after the versioned header: such a sprite has no frames.
      if (!newer && !countInHeader && !s.frames.empty())
        throw std::invalid_argument("older data cannot give frames without a header frame count");
      if (newer && !countInHeader) c.PutU32(uint32_t(s.frames.size()));
      for (int32_t f : s.frames) {
        if (f < 0) c.PutU32(0);
        else c.SetPageEntry(c.Size(), uint32_t(f));
      }
      c.PutU32(uint32_t(s.masks.size()));
      // Masks run back to back and are padded once, after the last one.
      for (const auto& m : s.masks) c.PutBytes(m);
      while (c.Size() % 4) c.bytes.push_back(0);
    } else if (s.kind == 1) {
      c.PutU32(uint32_t(s.vectorVersion));
      if (s.vectorVersion >= 8) PutEntries(c, s.frames);
      c.PutBytes(s.vectorData);
      while (c.Size() % 4) c.bytes.push_back(0);
    } else if (s.kind == 2) {
      const SkeletonSpec& k = s.skeleton;
      PutEntries(c, s.frames);
      for (uint32_t v : {uint32_t(k.version), 0u, uint32_t(k.json.size()), uint32_t(k.atlas.size())}) c.PutU32(v);
      if (k.version <= 1) {
        for (int32_t v : {0, k.pageWidth, k.pageHeight}) c.PutU32(uint32_t(v));
      } else {
        c.PutU32(uint32_t(k.pages.size()));
      }
      for (const std::string* text : {&k.json, &k.atlas}) {
        // Scrambling is done on a copy, which leaves the spec's text plain; each text is scrambled
        // on its own.
        std::vector<uint8_t> bytes(text->begin(), text->end());
        Skeleton_Scramble(bytes.data(), bytes.size());
        c.PutBytes(bytes);
      }
      // The page records follow the atlas text directly.
      if (k.version >= 2)
        for (const auto& [w, h] : k.pages)
          for (int32_t v : {w, h, 0}) c.PutU32(uint32_t(v));
      while (c.Size() % 4) c.bytes.push_back(0);
    }
    // Without a slot (older data, the legacy layout or a version below 2) a given sequence is
    // dropped silently.
    if (sequenceAt && !s.sequence.empty()) {
      c.SetLocal(sequenceAt, c.Size());
      c.PutU32(1);
      c.PutBytes(s.sequence);
      while (c.Size() % 4) c.bytes.push_back(0);
    }
    if (nineSliceAt && s.hasNineSlice) {
      c.SetLocal(nineSliceAt, c.Size());
      const NineSliceSpec& n = s.nineSlice;
      for (int32_t v : {n.left, n.top, n.right, n.bottom, int32_t(n.enabled)}) c.PutU32(uint32_t(v));
      for (int32_t v : n.tileModes) c.PutU32(uint32_t(v));
    }
  }
  return c;
}

void AddSprites(DataFileWriter& w, const std::vector<SpriteSpec>& sprites) {
  // Behaviour is read at this call, so the general information must be set beforehand; a later
  // change does not alter the chunk.
  w.AddChunk(BuildSpriteChunk(sprites, w.GeneralInfo().behaviour >= 2));
}

}  // namespace datafile
