// JPEG decoding through libjpeg. The source is libjpeg's own memory source (a truncated file
// ends in a fake end marker, never a read past the data, and decoding stops there, so a short
// file declaring a huge image costs no more than its data); library errors jump back to the
// decoder, which destroys the decompressor before anything else happens. A fatal error is then
// raised as a runtime error on the main thread and only printed on other threads.
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

#include "runtime/code/error.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/mutex.h"
#include "runtime/core/console.h"
#include "runtime/graphics/images/image_decode.h"

namespace {

struct ErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool ended;  // the data ran out (the memory source then feeds a fake end marker)
};

void ErrorExit(j_common_ptr cinfo) {
  auto* e = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, e->message);
  longjmp(e->jump, 1);
}
void OutputMessage(j_common_ptr) {}
void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;
  ++cinfo->err->num_warnings;
  if (cinfo->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorManager*>(cinfo->err)->ended = true;
}

// The decompressor and what the decode allocated; cleaned up on every exit.
struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  uint8_t* pixels = nullptr;
  uint8_t* scanline = nullptr;
  bool created = false;
  ~Decoder() {
    if (created) jpeg_destroy_decompress(&cinfo);
    MM_FREE(pixels);
    MM_FREE(scanline);
  }
};

// Steps 1-3: decompressor, memory source, header. False when the header cannot be read.
bool Start(Decoder* d, const uint8_t* bytes, uint32_t length) {
  d->cinfo.err = jpeg_std_error(&d->err.pub);
  d->err.pub.error_exit = ErrorExit;
  d->err.pub.output_message = OutputMessage;
  d->err.pub.emit_message = EmitMessage;
  d->err.message[0] = 0;
  d->err.ended = false;
  jpeg_create_decompress(&d->cinfo);
  d->created = true;
  jpeg_mem_src(&d->cinfo, bytes, length);
  int rc;
  do {
    rc = jpeg_read_header(&d->cinfo, FALSE);
  } while (rc == JPEG_HEADER_TABLES_ONLY);
  return rc == JPEG_HEADER_OK;
}

bool SizeOk(const jpeg_decompress_struct& c) {
  return c.output_width > 0 && c.output_height > 0 &&
         int64_t(c.output_width) * int64_t(c.output_height) <= kImageMaxPixels;
}

// The whole decode; libjpeg jumps back to the setjmp here, so this frame holds no objects with
// destructors (the Decoder lives in the caller's frame).
bool Decode(Decoder* d, const uint8_t* bytes, uint32_t length, int* width, int* height) {
  if (setjmp(d->err.jump)) return false;
  if (!Start(d, bytes, length)) return false;
  // libjpeg takes its working memory from its own heap when the decoding starts: a strip of
  // rows, or for a progressive file coefficients for the whole image (two bytes a sample of each
  // component, the image rounded up to whole blocks of 16). That is charged to the allocation
  // meter first, and an image past the size limit is refused before it is asked for.
  const jpeg_decompress_struct& c = d->cinfo;
  if (c.image_width == 0 || c.image_height == 0 || int64_t(c.image_width) * int64_t(c.image_height) > kImageMaxPixels)
    return false;
  const uint64_t samples = (uint64_t(c.image_width) + 16) * (uint64_t(c.image_height) + 16) * uint64_t(c.num_components);
  if (!MemoryManager_ChargeMeter(c.progressive_mode ? 2 * samples : 16 * (uint64_t(c.image_width) + 16) * uint64_t(c.num_components)))
    return false;
  jpeg_start_decompress(&d->cinfo);
  // A file whose data ended before its first scanline (a cut progressive file) has nothing to
  // show; one that ends later keeps the rows it has and the rest stays transparent black.
  if (!SizeOk(d->cinfo) || d->err.ended) return false;
  const int w = int(d->cinfo.output_width), h = int(d->cinfo.output_height);
  const int n = d->cinfo.output_components;
  *width = w;
  *height = h;
  d->scanline = static_cast<uint8_t*>(MM_ALLOC(size_t(w) * size_t(n), false));
  d->pixels = static_cast<uint8_t*>(MM_ALLOC(size_t(w) * size_t(h) * 4, true));
  if (!d->scanline || !d->pixels) return false;
  while (d->cinfo.output_scanline < d->cinfo.output_height && !d->err.ended) {
    uint8_t* row = d->pixels + size_t(d->cinfo.output_scanline) * size_t(w) * 4;
    JSAMPROW line = d->scanline;
    if (jpeg_read_scanlines(&d->cinfo, &line, 1) != 1) break;
    const uint8_t* s = d->scanline;
    switch (n) {
      case 1:
        for (int x = 0; x < w; ++x) row[x * 4] = row[x * 4 + 1] = row[x * 4 + 2] = s[x], row[x * 4 + 3] = 255;
        break;
      case 3:
        for (int x = 0; x < w; ++x)
          row[x * 4] = s[x * 3], row[x * 4 + 1] = s[x * 3 + 1], row[x * 4 + 2] = s[x * 3 + 2], row[x * 4 + 3] = 255;
        break;
      case 4:
        memcpy(row, s, size_t(w) * 4);
        break;
      default:
        break;  // other component counts leave the pixels zero
    }
  }
  if (!d->err.ended) jpeg_finish_decompress(&d->cinfo);
  return true;
}

void ReportFatal(const char* message) {
  OutputConsole().Output("%s\n", message);
  if (Thread_IsMainThread()) Error_Report("%s", message);
}

}  // namespace

uint8_t* ReadJPEG(const uint8_t* bytes, uint32_t length, int* width, int* height) {
  if (!bytes || length == 0) return nullptr;
  char message[JMSG_LENGTH_MAX] = {0};
  int w = 0, h = 0;
  uint8_t* result = nullptr;
  {
    Decoder d;
    if (Decode(&d, bytes, length, &w, &h)) {
      result = d.pixels;
      d.pixels = nullptr;
    } else {
      memcpy(message, d.err.message, sizeof message);
    }
  }
  if (!result) {
    // The decompressor is gone before a runtime error can unwind this frame.
    if (message[0]) ReportFatal(message);
    return nullptr;
  }
  *width = w;
  *height = h;
  return result;
}

bool ReadJPEG_Info(const uint8_t* bytes, uint32_t length, int* width, int* height) {
  if (!bytes || length == 0) return false;
  Decoder d;
  if (setjmp(d.err.jump)) return false;
  if (!Start(&d, bytes, length)) return false;
  jpeg_calc_output_dimensions(&d.cinfo);
  *width = int(d.cinfo.output_width);
  *height = int(d.cinfo.output_height);
  return true;
}

void ReadJPEG_Free(uint8_t* pixels) { MM_FREE(pixels); }
