/*
 * Turns pixel data and settings into complete encoded files held in byte vectors. For PNG and GIF,
 * the library's user pointer carries the result vector to a callback that appends each chunk; JPEG
 * output is copied from a buffer libjpeg allocates. Qoi2z takes a finished file from Qoi as its
 * input. Calls share no state, and callers must supply pixel data covering the full width and
 * height.
 */
#include "tests/images/image_files.h"

#include <bzlib.h>
#include <gif_lib.h>
#include <png.h>

#include <cstdio>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Must exist although nothing is buffered: given a null flush callback, libpng uses its own, which
// treats the user pointer as a FILE.
void PngFlush(png_structp) {}

int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  // giflib takes a different count as a failed write.
  return n;
}

// giflib accepts only power-of-two colour tables, so black entries fill the rest: 5 colours give
// size 8, and 1 gives 2. The caller frees the map.
ColorMapObject* Map(const std::vector<uint8_t>& rgb) {
  int n = int(rgb.size() / 3), size = 2;
  while (size < n) size *= 2;
  std::vector<GifColorType> colours(size_t(size), GifColorType{0, 0, 0});
  for (int i = 0; i < n; ++i) colours[size_t(i)] = {rgb[size_t(i) * 3], rgb[size_t(i) * 3 + 1], rgb[size_t(i) * 3 + 2]};
  return GifMakeMapObject(size, colours.data());
}

}  // namespace

Bytes MakePng(const PngSpec& s) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) throw std::runtime_error("libpng failed to write the test image");
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colourType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (size_t i = 0; i + 2 < s.paletteRgb.size(); i += 3)
    palette.push_back({s.paletteRgb[i], s.paletteRgb[i + 1], s.paletteRgb[i + 2]});
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_color_16 trans{};
  // At most one form is written: alphas, then grey, then RGB, where only the first channel is
  // tested for being set.
  if (!s.trnsAlpha.empty()) {
    png_set_tRNS(png, info, s.trnsAlpha.data(), int(s.trnsAlpha.size()), nullptr);
  } else if (s.trnsGrey >= 0) {
    trans.gray = png_uint_16(s.trnsGrey);
    png_set_tRNS(png, info, nullptr, 0, &trans);
  } else if (s.trnsRgb[0] >= 0) {
    trans.red = png_uint_16(s.trnsRgb[0]), trans.green = png_uint_16(s.trnsRgb[1]),
    trans.blue = png_uint_16(s.trnsRgb[2]);
    png_set_tRNS(png, info, nullptr, 0, &trans);
  }
  png_write_info(png, info);
  if (s.bitDepth == 16) png_set_swap(png);  // rows are given little-endian
  // Bytes in a packed row: 10 pixels of 1-bit grey take 2.
  size_t pitch = png_get_rowbytes(png, info);
  std::vector<png_bytep> rows(size_t(s.height));
  for (int y = 0; y < s.height; ++y) rows[size_t(y)] = const_cast<png_bytep>(s.rows.data() + size_t(y) * pitch);
  // Makes the Adam7 passes itself, so interlaced specs also give their rows from top to bottom.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes MakeGif(const GifSpec& s) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = s.globalRgb.empty() ? nullptr : Map(s.globalRgb);
  ColorMapObject* local = s.localRgb.empty() ? nullptr : Map(s.localRgb);
  EGifPutScreenDesc(gif, s.screenWidth, s.screenHeight, 8, 0, global);
  if (s.transparent >= 0) {
    // Bit 0 of the first byte marks the index in the last byte as transparent. The block must
    // precede the image it applies to.
    GifByteType gcb[4] = {1, 0, 0, GifByteType(s.transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gcb);
  }
  EGifPutImageDesc(gif, s.left, s.top, s.width, s.height, s.interlaced, local);
  Bytes line(s.indices);
  if (s.interlaced) {
    // Written in pass order.
    static const int kOffset[4] = {0, 4, 2, 1}, kJump[4] = {8, 8, 4, 2};
    // giflib stores lines in the order received: height 8 sends rows 0, 4, 2, 6, 1, 3, 5, 7.
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kOffset[pass]; y < s.height; y += kJump[pass])
        EGifPutLine(gif, line.data() + size_t(y) * size_t(s.width), s.width);
  } else {
    for (int y = 0; y < s.height; ++y) EGifPutLine(gif, line.data() + size_t(y) * size_t(s.width), s.width);
  }
  EGifCloseFile(gif, &error);
  // giflib works on its own copies, so these are still ours to free.
  if (global) GifFreeMapObject(global);
  if (local) GifFreeMapObject(local);
  return out;
}

Bytes MakeJpeg(int width, int height, int components, const Bytes& samples, bool progressive) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = components;
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // Reads in_color_space, so that is set first; called later, it would reset the quality and
  // progression.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples.data() + size_t(c.next_scanline) * size_t(width * components));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // mem and size are final only after jpeg_finish_compress.
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&c);
  free(mem);
  return out;
}

Bytes Qoi(int width, int height, const Bytes& ops) {
  Bytes b;
  b.reserve(12 + ops.size());
  // Sizes are 16-bit little-endian: 300 becomes 0x2C, 0x01.
  b.insert(b.end(), {'f', 'i', 'o', 'q', uint8_t(width), uint8_t(width >> 8), uint8_t(height),
                     uint8_t(height >> 8), 0, 0, 0, 0});
  b.insert(b.end(), ops.begin(), ops.end());
  return b;
}

Bytes Qoi2z(const Bytes& fioq, int64_t unpackedSize) {
  // Exceeds the input size plus 1% and 600 bytes that bzip2 asks for. The call replaces room with
  // the packed length.
  unsigned int room = unsigned(fioq.size() * 2 + 1024);
  Bytes packed(room);
  BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &room,
                           const_cast<char*>(reinterpret_cast<const char*>(fioq.data())),
                           unsigned(fioq.size()), 9, 0, 0);
  packed.resize(room);
  Bytes b;
  b.reserve(12 + packed.size());
  // Keeps the width and height; the magic and bytes 8 to 11 are overwritten below. The input needs
  // at least 12 bytes, and its header is also inside the packed stream.
  b.insert(b.end(), fioq.begin(), fioq.begin() + 12);
  memcpy(b.data(), "2zoq", 4);
  // With -1, a header and 20 bytes of ops store 32.
  uint32_t size = uint32_t(unpackedSize < 0 ? int64_t(fioq.size()) : unpackedSize);
  memcpy(b.data() + 8, &size, 4);
  b.insert(b.end(), packed.begin(), packed.end());
  return b;
}

Bytes ReadWholeFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("missing test image " + path + " (install gdk-pixbuf-tests)");
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string RealImageDir() { return "/usr/libexec/installed-tests/gdk-pixbuf/"; }
