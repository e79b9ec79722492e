// GIF decoding through giflib: the first image of the file, placed on the logical screen. Only
// the records up to the first image are read.
// The first image may be smaller than the screen or offset within it: it is placed at its
// offset and clipped to the screen, and what it does not cover stays transparent black. An index
// past the colour table is transparent black too.
#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "runtime/core/memory/grow.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/core/console.h"
#include "runtime/graphics/images/image_decode.h"

namespace {

struct MemoryInput {
  const uint8_t* data;
  uint32_t length;
  uint32_t cursor;
};

// Hands out exactly the bytes asked for, or none when fewer remain.
int GifRead(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  if (n < 0 || uint32_t(n) > in->length - in->cursor) return 0;
  memcpy(out, in->data + in->cursor, size_t(n));
  in->cursor += uint32_t(n);
  return n;
}

GifFileType* Open(MemoryInput* in) {
  int error = 0;
  return DGifOpen(in, GifRead, &error);
}

void Close(GifFileType* gif) {
  int error = 0;
  DGifCloseFile(gif, &error);
}

bool ScreenSizeOk(const GifFileType* gif) {
  return gif->SWidth > 0 && gif->SHeight > 0 &&
         int64_t(gif->SWidth) * int64_t(gif->SHeight) <= kImageMaxPixels;
}

// The first image of the file: its descriptor, its colour table, its indices (Width x Height,
// rows in the order the file stores them: see Row) and the transparent index of the graphics
// control block before it.
struct FirstImage {
  GifImageDesc desc{};
  ColorMapObject* localMap = nullptr;
  uint8_t* indices = nullptr;
  std::vector<int32_t> storedRow;  // display row -> stored row, for an interlaced image
  int transparent = -1;
  ~FirstImage() {
    if (localMap) GifFreeMapObject(localMap);
    MM_FREE(indices);
  }
  // The indices of display row y.
  const uint8_t* Row(int y) const {
    const int stored = storedRow.empty() ? y : storedRow[size_t(y)];
    return indices + size_t(stored) * size_t(desc.Width);
  }
};

// An interlaced image stores every eighth row from row 0, then every eighth from row 4, every
// fourth from row 2 and every second from row 1: the stored row of each display row.
std::vector<int32_t> InterlacedRows(int h) {
  static const int kOffset[4] = {0, 4, 2, 1}, kJump[4] = {8, 8, 4, 2};
  std::vector<int32_t> rows(size_t(h), 0);
  int32_t stored = 0;
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kOffset[pass]; y < h; y += kJump[pass]) rows[size_t(y)] = stored++;
  return rows;
}

// Pixels decoded per call while an image's indices are read: the buffer grows by what arrived.
constexpr size_t kDecodeStep = 64 * 1024;

// Reads records up to and including the first image. The image's size is only a claim: its
// indices are decoded in steps into a buffer that grows with what the data held, so a small
// file that claims a huge image costs what it holds, not what it claims.
bool ReadFirstImage(GifFileType* gif, FirstImage* out) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int function = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &function, &block) != GIF_OK) return false;
      // A graphics control block of 4 bytes with bit 0 set names the transparent index.
      if (function == GRAPHICS_EXT_FUNC_CODE && block && block[0] == 4 && (block[1] & 1))
        out->transparent = block[4];
      while (block) {
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
      }
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) return false;
    out->desc = gif->Image;
    // giflib keeps the local colour table with the descriptor; take it over.
    out->localMap = gif->Image.ColorMap;
    gif->Image.ColorMap = nullptr;
    const int w = out->desc.Width, h = out->desc.Height;
    if (w <= 0 || h <= 0 || int64_t(w) * int64_t(h) > kImageMaxPixels) return false;
    const size_t total = size_t(w) * size_t(h);
    size_t capacity = 0;
    for (size_t done = 0; done < total;) {
      const size_t step = total - done < kDecodeStep ? total - done : kDecodeStep;
      if (done + step > capacity) {
        capacity = capacity * 2 > done + step ? capacity * 2 : done + step;
        if (capacity > total) capacity = total;
        if (!MM_ResizeArray(out->indices, capacity)) return false;  // the block stays the caller's to free
      }
      if (DGifGetLine(gif, out->indices + done, int(step)) != GIF_OK) return false;
      done += step;
    }
    // The row table is a standard container's: charged first.
    if (out->desc.Interlace) {
      if (!MeteredWork_ChargeElements<int32_t>(size_t(h))) return false;
      out->storedRow = InterlacedRows(h);
    }
    return true;
  }
}

// Transparent pixels take the truncated average colour of the opaque pixels around them. Only
// pixels within one of the image's rectangle can have opaque neighbours.
void Bleed(uint8_t* px, int w, int h, const GifImageDesc& d) {
  const int x0 = d.Left - 1 > 0 ? d.Left - 1 : 0, y0 = d.Top - 1 > 0 ? d.Top - 1 : 0;
  const int x1 = d.Left + d.Width + 1 < w ? d.Left + d.Width + 1 : w;
  const int y1 = d.Top + d.Height + 1 < h ? d.Top + d.Height + 1 : h;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
      if (p[3] != 0) continue;
      int sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const uint8_t* q = px + (size_t(ny) * size_t(w) + size_t(nx)) * 4;
          if (q[3] == 0) continue;
          for (int c = 0; c < 3; ++c) sum[c] += q[c];
          ++n;
        }
      }
      if (n == 0) continue;
      for (int c = 0; c < 3; ++c) p[c] = uint8_t(sum[c] / n);
    }
  }
}

}  // namespace

uint8_t* ReadGIF(const uint8_t* bytes, uint32_t length, int* width, int* height, bool bleed) {
  if (!bytes) return nullptr;
  MemoryInput in{bytes, length, 0};
  GifFileType* gif = Open(&in);
  if (!gif) return nullptr;
  FirstImage image;
  if (!ScreenSizeOk(gif) || !ReadFirstImage(gif, &image)) {
    Close(gif);
    OutputConsole().Output("ReadGIF :: a GIF error occured\n");
    return nullptr;
  }
  const int w = gif->SWidth, h = gif->SHeight;
  auto* px = static_cast<uint8_t*>(MM_ALLOC(size_t(w) * size_t(h) * 4, true));
  if (!px) {
    Close(gif);
    return nullptr;
  }
  *width = w;
  *height = h;
  // The image's own table when it has one (a global table is only the default).
  const ColorMapObject* map = image.localMap ? image.localMap : gif->SColorMap;
  if (map && map->Colors) {
    const GifImageDesc& d = image.desc;
    for (int iy = 0; iy < d.Height; ++iy) {
      int y = d.Top + iy;
      if (y < 0 || y >= h) continue;
      for (int ix = 0; ix < d.Width; ++ix) {
        int x = d.Left + ix;
        if (x < 0 || x >= w) continue;
        int index = image.Row(iy)[ix];
        if (index >= map->ColorCount) continue;
        uint8_t* p = px + (size_t(y) * size_t(w) + size_t(x)) * 4;
        const GifColorType& c = map->Colors[index];
        p[0] = c.Red;
        p[1] = c.Green;
        p[2] = c.Blue;
        p[3] = index == image.transparent ? 0 : 255;
      }
    }
    if (bleed) Bleed(px, w, h, image.desc);
  }
  Close(gif);
  return px;
}

bool ReadGIF_Info(const uint8_t* bytes, uint32_t length, int* width, int* height) {
  if (!bytes) return false;
  MemoryInput in{bytes, length, 0};
  GifFileType* gif = Open(&in);
  if (!gif) return false;
  *width = gif->SWidth;
  *height = gif->SHeight;
  Close(gif);
  return true;
}

void ReadGIF_Free(uint8_t* pixels) { MM_FREE(pixels); }
