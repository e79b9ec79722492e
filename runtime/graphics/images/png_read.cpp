// PNG decoding through libpng. Each call has a reader of its own on the stack, so decodes on
// several threads never share state; the pixels are handed to the caller.
//
// Every image is normalised to 8-bit RGBA with libpng's transforms (16-bit samples stripped,
// palettes and low-depth grey expanded, tRNS turned into alpha, grey made RGB, a 0xFF filler
// added where there is no alpha, interlaced passes combined); a row that still is not 4 x width
// bytes is refused rather than written past the buffer.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "runtime/core/memory/memory.h"
#include "runtime/core/console.h"
#include "runtime/graphics/images/image_decode.h"

namespace {

struct PNGReader {
  const uint8_t* source = nullptr;
  uint32_t length = 0;
  uint32_t cursor = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop endInfo = nullptr;
  int width = -1, height = -1;
  uint8_t* pixels = nullptr;  // owned until taken
  png_bytep* rows = nullptr;

  ~PNGReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    MM_FREE(rows);
    MM_FREE(pixels);
  }
  uint8_t* TakePixels() {
    uint8_t* p = pixels;
    pixels = nullptr;
    return p;
  }
};

// Errors jump straight back to the reader's jump buffer; nothing is printed from inside the
// library (the caller prints one line).
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Hands out bytes from the memory cursor; asking for more than remains is an error, never a
// read past the input.
void PngRead(png_structp png, png_bytep out, png_size_t n) {
  auto* r = static_cast<PNGReader*>(png_get_io_ptr(png));
  if (n > r->length - r->cursor) png_error(png, "read past the end of the data");
  memcpy(out, r->source + r->cursor, n);
  r->cursor += uint32_t(n);
}

bool HasSignature(const uint8_t* bytes, uint32_t length) {
  return bytes && length >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

// Reads the header (and with `full` the whole image) into r. libpng jumps back here on errors,
// so this frame holds no C++ objects with destructors.
bool ReadInto(PNGReader* r, bool full) {
  if (!HasSignature(r->source, r->length)) {
    OutputConsole().Output("Not a PNG\n");
    return false;
  }
  r->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!r->png) return false;
  r->info = png_create_info_struct(r->png);
  r->endInfo = png_create_info_struct(r->png);
  if (!r->info || !r->endInfo) return false;
  if (setjmp(png_jmpbuf(r->png))) return false;
  r->cursor = 8;
  png_set_read_fn(r->png, r, PngRead);
  png_set_sig_bytes(r->png, 8);
  png_read_info(r->png, r->info);
  png_uint_32 w = png_get_image_width(r->png, r->info);
  png_uint_32 h = png_get_image_height(r->png, r->info);
  if (w == 0 || h == 0 || int64_t(w) * int64_t(h) > kImageMaxPixels) return false;
  r->width = int(w);
  r->height = int(h);
  if (!full) return true;

  int colour = png_get_color_type(r->png, r->info);
  bool trns = png_get_valid(r->png, r->info, PNG_INFO_tRNS) != 0;
  png_set_strip_16(r->png);
  if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(r->png);
  if (colour == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(r->png, r->info) < 8)
    png_set_expand_gray_1_2_4_to_8(r->png);
  if (trns) png_set_tRNS_to_alpha(r->png);
  if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(r->png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !trns) png_set_filler(r->png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(r->png);
  png_read_update_info(r->png, r->info);
  size_t pitch = size_t(r->width) * 4;
  if (png_get_rowbytes(r->png, r->info) != pitch) png_error(r->png, "rows are not 4 bytes a pixel");

  r->pixels = static_cast<uint8_t*>(MM_ALLOC(pitch * size_t(r->height), true));
  r->rows = static_cast<png_bytep*>(MM_ALLOC(sizeof(png_bytep) * size_t(r->height), false));
  if (!r->pixels || !r->rows) return false;
  for (int y = 0; y < r->height; ++y) r->rows[y] = r->pixels + size_t(y) * pitch;
  png_read_image(r->png, r->rows);
  png_read_end(r->png, r->endInfo);
  return true;
}

uint8_t* Decode(const uint8_t* bytes, uint32_t length, int* width, int* height, bool scale) {
  PNGReader r;
  r.source = bytes;
  r.length = length;
  if (!ReadInto(&r, true)) {
    OutputConsole().Output("ReadPNG :: a PNG error occured\n");
    *width = *height = -1;
    return nullptr;
  }
  uint8_t* px = r.TakePixels();
  int w = r.width, h = r.height;
  if (scale) Image_ApplyScale(px, &w, &h, Image_GetTextureGlobalScale());
  *width = w;
  *height = h;
  return px;
}

}  // namespace

uint8_t* ReadPNG(const uint8_t* bytes, uint32_t length, int* width, int* height, bool scale) {
  return Decode(bytes, length, width, height, scale);
}

bool ReadPNG_Info(const uint8_t* bytes, uint32_t length, int* width, int* height) {
  PNGReader r;
  r.source = bytes;
  r.length = length;
  bool ok = ReadInto(&r, false);
  *width = ok ? r.width : -1;
  *height = ok ? r.height : -1;
  return ok;
}

void ReadPNG_Free(uint8_t* pixels) { MM_FREE(pixels); }
