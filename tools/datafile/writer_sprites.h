// Writes the sprite chunk (SPRT) of a game data file.
//
// Layout (every offset absolute from the file's first byte, 0 = none): u32 count, count u32
// record offsets (0 = empty slot). A record: name, width, height, bbox left, right, bottom, top
// (in that order), transparent, smooth, preload, bbox mode, collision kind, origin x, origin y
// (words 0-52); word 56 is the frame count of the legacy layout or -1 for the versioned one.
// Versioned: record version (60), kind (64); in newer data (general-information behaviour 2 or
// more) the playback speed f32 (68) and speed type (72), from version 2 the frame-sequence offset
// (76), from version 3 the nine-slice offset (80). The kind-0 payload follows: in newer data a
// u32 frame count when the header does not give it (versioned, or a legacy count of 0), the frame
// count's TPAG entry offsets, a u32 mask count and the masks, each height rows of
// (width + 7) / 8 bytes, leftmost pixel in the top bit. The nine-slice block is ten i32: left,
// top, right, bottom, enabled, then the tile modes of left, top, right, bottom and centre. The
// sequence block is one word (written as 1) followed by the sequence record, given as bytes.
// The kind-1 payload: the vector format version, from version 8 a u32 count and the TPAG entry
// offsets of the images the fills use, then the vector data (writer_vector.h). The kind-2
// payload: a u32 count and the TPAG entry offsets of the atlas pages, then the skeleton version,
// an unused word, the lengths of the skeleton text and the atlas text, for versions 0 and 1 an
// unused word and the page width and height, for versions 2 and 3 the page count; the two texts
// (scrambled as the runtime reads them) and, for versions 2 and 3, the page records {width,
// height, unused}.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct NineSliceSpec {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool enabled = true;
  int32_t tileModes[5] = {};
};

struct SkeletonSpec {
  int32_t version = 2;
  std::string json, atlas;  // plain; the writer scrambles them
  std::vector<std::pair<int32_t, int32_t>> pages;  // versions 2 and 3: width, height of each page
  int32_t pageWidth = 0, pageHeight = 0;           // versions 0 and 1
};

struct SpriteSpec {
  bool present = true;  // false: an empty slot (offset 0)
  std::string name;
  int32_t width = 1, height = 1;
  int32_t bboxLeft = 0, bboxTop = 0, bboxRight = 0, bboxBottom = 0;
  bool transparent = true, smooth = false, preload = true;
  int32_t bboxMode = 0;
  int32_t collisionKind = 1;
  int32_t xorigin = 0, yorigin = 0;
  bool legacyLayout = false;  // frame count in the header instead of the versioned fields
  int32_t version = 3;
  int32_t kind = 0;
  float playbackSpeed = 15.0f;
  int32_t playbackSpeedType = 0;
  // TPAG entry indices (DataFileWriter::AddTexturePageEntry), -1 for a null frame.
  std::vector<int32_t> frames;
  // Mask bytes, height * stride each (MaskFromRows builds them).
  std::vector<std::vector<uint8_t>> masks;
  bool hasNineSlice = false;
  NineSliceSpec nineSlice;
  // The frame sequence's record (newer data, version 2 and later); empty: none.
  std::vector<uint8_t> sequence;
  // Kind 1: the vector data and its format version; from version 8 `frames` lists its images.
  std::vector<uint8_t> vectorData;
  int32_t vectorVersion = 6;
  // Kind 2: the skeleton; `frames` are the atlas pages' entries.
  SkeletonSpec skeleton;
};

// Mask bytes from rows of text, one character a pixel: '#' solid, anything else clear. Every row
// is as wide as the first; padding bits are 0.
std::vector<uint8_t> MaskFromRows(const std::vector<std::string>& rows);

// The chunk for data whose newer-behaviour switch is `newer` (the writer's behaviour >= 2).
Chunk BuildSpriteChunk(const std::vector<SpriteSpec>& sprites, bool newer);
void AddSprites(DataFileWriter& w, const std::vector<SpriteSpec>& sprites);

}  // namespace datafile
