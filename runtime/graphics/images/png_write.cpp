// PNG writing through libpng: 8-bit RGBA rows into a memory buffer, then into a file of the
// save area. Each stage runs under its own error jump and names itself on the debug console
// when libpng fails in it.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/images/bitmap.h"

namespace {

// The encoded bytes grow in a standard container, outside the memory manager: each growth is
// charged to the allocation meter first, and each piece asks it whether metered code is stopped
// (compressing a large image is long work). A refusal or a stop ends the encoding.
void WriteBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  if (!out) return;
  if (out->size() + n > out->capacity()) {
    const size_t grown = std::max(out->capacity() * 2, out->size() + n);
    if (!MemoryManager_ChargeMeter(grown)) png_error(png, "no memory for the encoded image");
    out->reserve(grown);
  }
  if (MeteredWork_Stopped()) png_error(png, "stopped");
  out->insert(out->end(), data, data + n);
}
void FlushBytes(png_structp) {}
void Quiet(png_structp, png_const_charp) {}
void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The stages; each returns false (after its message) when libpng jumped out of it. No object
// with a destructor lives in these frames.
bool Stage(png_structp png, const char* message, void (*body)(png_structp, png_infop, void*),
           png_infop info, void* arg) {
  if (setjmp(png_jmpbuf(png))) {
    DebugConsole().Output("%s", message);
    return false;
  }
  body(png, info, arg);
  return true;
}

struct Image {
  std::vector<uint8_t>* out;
  const uint8_t* rgba;
  int32_t width, height;
  png_bytep* rows;
};

}  // namespace

bool Image_EncodePNG(const uint8_t* rgba, int32_t width, int32_t height, std::vector<uint8_t>* out) {
  if (!rgba || width <= 0 || height <= 0 || !out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet);
  if (!png) {
    DebugConsole().Output("[write_png_file] png_create_write_struct failed\n");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    DebugConsole().Output("[write_png_file] png_create_info_struct failed\n");
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (!MeteredWork_ChargeElements<png_bytep>(size_t(height))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int32_t y = 0; y < height; ++y)
    rows[size_t(y)] = const_cast<png_bytep>(rgba + size_t(y) * size_t(width) * 4);
  Image img{out, rgba, width, height, rows.data()};
  bool ok =
      Stage(png, "[write_png_file] Error during init_io\n",
            [](png_structp p, png_infop, void* a) {
              png_set_write_fn(p, static_cast<Image*>(a)->out, WriteBytes, FlushBytes);
            },
            info, &img) &&
      Stage(png, "[write_png_file] Error during writing header\n",
            [](png_structp p, png_infop i, void* a) {
              auto* m = static_cast<Image*>(a);
              png_set_IHDR(p, i, png_uint_32(m->width), png_uint_32(m->height), 8,
                           PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                           PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
              png_write_info(p, i);
            },
            info, &img) &&
      Stage(png, "[write_png_file] Error during writing bytes",
            [](png_structp p, png_infop, void* a) { png_write_image(p, static_cast<Image*>(a)->rows); },
            info, &img) &&
      Stage(png, "[write_png_file] Error during end of write",
            [](png_structp p, png_infop, void*) { png_write_end(p, nullptr); }, info, &img);
  png_destroy_write_struct(&png, &info);
  return ok;
}

bool write_png_file(const char* name, const uint8_t* rgba, int32_t width, int32_t height) {
  if (!name || !*name) return false;
  std::vector<uint8_t> bytes;
  if (!Image_EncodePNG(rgba, width, height, &bytes)) return false;
  return LoadSave_WriteWholeFile(name, bytes.data(), bytes.size());
}
