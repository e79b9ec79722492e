// What the decoders share: format identification, the texture global scale and box
// downscaling, and the asynchronous decodes, which run as jobs of the job manager.
#include <atomic>
#include <cstring>

#include "runtime/core/game_resets.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/memory/memory.h"
#include "runtime/graphics/images/image_decode.h"

namespace {

// Atomic, so one thread may read it while another sets it. Relaxed order is enough because no
// other data is published through it.
std::atomic<int32_t> g_textureGlobalScale{1};
const GameReset kFullSizeTextures("texture global scale",
                                  [] { g_textureGlobalScale.store(1, std::memory_order_relaxed); });

enum class Format { Png, Gif, Jpeg, Qoi };

// The record an asynchronous decode hands to its job; the job frees it.
struct ImageDecodeJob {
  SW_ENGINE_ALLOC
  const uint8_t* bytes;
  uint32_t length;
  // ReadPNG receives it as its last argument; for JPEG and QOI it is only handed back to the
  // callback. A GIF is decoded with bleed on whatever it says.
  bool flag;
  Format format;
  // The queueing functions below set one of the two callbacks and leave the other null;
  // RunDecodeJob picks by that.
  ImageDecodedCallback callback;          // PNG, GIF
  ImageDecodedFlagCallback flagCallback;  // JPEG, fioq/2zoq
  uint64_t user;
};

// Decodes and calls the callback from within the job, so the callback must suit the thread the job
// runs on. The pixels are not freed here: they pass to the callback.
void RunDecodeJob(void* argument) {
  auto* job = static_cast<ImageDecodeJob*>(argument);
  int w = -1, h = -1;
  uint8_t* px = nullptr;
  switch (job->format) {
    case Format::Png: px = ReadPNG(job->bytes, job->length, &w, &h, job->flag); break;
    case Format::Gif: px = ReadGIF(job->bytes, job->length, &w, &h, true); break;
    case Format::Jpeg: px = ReadJPEG(job->bytes, job->length, &w, &h); break;
    case Format::Qoi: px = ReadQOI(job->bytes, job->length, &w, &h); break;
  }
  // A decoder may have written a size before it failed; the callback then still sees null with -1
  // x -1.
  if (!px) w = h = -1;
  if (job->callback)
    job->callback(px, w, h, job->user);
  else
    job->flagCallback(px, w, h, job->user, job->flag);
  // Last, because the callback's arguments are read from the record.
  delete job;
}

// Only the pointer to the bytes is kept, so the caller's buffer must stay valid until the decode
// has run. False means that nothing was queued and the callback will not be called.
bool Queue(Format format, const uint8_t* bytes, uint32_t length, ImageDecodedCallback cb,
           ImageDecodedFlagCallback flagCb, uint64_t user, int32_t token, bool flag) {
  if (!bytes || length == 0 || (!cb && !flagCb) || !g_pJobManager) return false;
  auto* job = new ImageDecodeJob{bytes, length, flag, format, cb, flagCb, user};
  if (!job) return false;
  // A negative result means the job was not taken, so the record is still owned here. Once it is
  // taken the job may already have run and freed it, so it is not touched again.
  if (g_pJobManager->PushJob(RunDecodeJob, 0, job, token, nullptr, 0, false) < 0) {
    delete job;
    return false;
  }
  return true;
}

}  // namespace

ImageKind Image_Identify(const uint8_t* bytes, uint32_t length) {
  if (!bytes || length < 3) return ImageKind::Unknown;
  if (bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return ImageKind::Jpeg;
  // JPEG is told by three bytes, the other kinds by four, hence the second length test.
  if (length < 4) return ImageKind::Unknown;
  uint32_t magic;
  // The bytes may lie at any address, so the word is copied out and not read in place.
  memcpy(&magic, bytes, 4);
  switch (magic) {
    case kImageMagicRaw: return ImageKind::Raw;
    case kImageMagicPng: return ImageKind::Png;
    case kImageMagicGif: return ImageKind::Gif;
    case kImageMagicQoi: case kImageMagicQoiBz2: return ImageKind::Qoi;
    default: return ImageKind::Unknown;
  }
}

void Image_SetTextureGlobalScale(int32_t scale) {
  // Values below 1 become 1, so readers never see 0 or a negative scale.
  g_textureGlobalScale.store(scale < 1 ? 1 : scale, std::memory_order_relaxed);
}
int32_t Image_GetTextureGlobalScale() { return g_textureGlobalScale.load(std::memory_order_relaxed); }

// Steps in 16.16 fixed point; each destination pixel averages the 2x2 block at its source
// position (neighbours past the source's last row or column repeat it).
void Image_BoxDownscale(int dw, int dh, uint8_t* dst, int sw, int sh, const uint8_t* src) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  // From 5 columns to 2 the step is 163840, or 2.5: the destination columns start at source
  // columns 0 and 2 and average 0 with 1 and 2 with 3, while column 4 is not read.
  const int64_t stepX = int64_t(sw) * 65536 / dw, stepY = int64_t(sh) * 65536 / dh;
  for (int j = 0; j < dh; ++j) {
    int row = int((int64_t(j) * stepY) >> 16);
    if (row >= sh) row = sh - 1;
    const int below = row + 1 < sh ? row + 1 : row;
    const uint8_t* r0 = src + size_t(row) * size_t(sw) * 4;
    const uint8_t* r1 = src + size_t(below) * size_t(sw) * 4;
    uint8_t* out = dst + size_t(j) * size_t(dw) * 4;
    for (int i = 0; i < dw; ++i) {
      int col = int((int64_t(i) * stepX) >> 16);
      if (col >= sw) col = sw - 1;
      const size_t a = size_t(col) * 4, b = size_t(col + 1 < sw ? col + 1 : col) * 4;
      for (int c = 0; c < 4; ++c)
        out[i * 4 + c] = uint8_t((r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c]) / 4);
    }
  }
}

// Halves both sides while the scale allows it: 4 turns 100 x 60 into 25 x 15, and 3 halves once,
// as 3 / 2 is 1. It stops early when a side reaches 1.
void Image_ApplyScale(uint8_t* pixels, int* width, int* height, int32_t scale) {
  int s = scale;
  while (s >= 2 && *width >= 2 && *height >= 2) {
    // Source and destination are the same buffer. That works because each pixel is written at or
    // before the place it is read from, and later pixels read only further on. The buffer keeps
    // its old size.
    Image_BoxDownscale(*width / 2, *height / 2, pixels, *width, *height, pixels);
    *width /= 2;
    *height /= 2;
    s /= 2;
  }
}

bool ReadPNG_Async(const uint8_t* bytes, uint32_t length, ImageDecodedCallback cb, uint64_t user,
                   int32_t token, bool scale) {
  return Queue(Format::Png, bytes, length, cb, nullptr, user, token, scale);
}
bool ReadGIF_Async(const uint8_t* bytes, uint32_t length, ImageDecodedCallback cb, uint64_t user,
                   int32_t token, bool flag) {
  return Queue(Format::Gif, bytes, length, cb, nullptr, user, token, flag);
}
bool ReadJPEG_Async(const uint8_t* bytes, uint32_t length, ImageDecodedFlagCallback cb,
                    uint64_t user, int32_t token, bool flag) {
  // The decoder does not see the flag; it returns to the caller through the callback, together
  // with user.
  return Queue(Format::Jpeg, bytes, length, nullptr, cb, user, token, flag);
}
bool ReadQOI_Async(const uint8_t* bytes, uint32_t length, ImageDecodedFlagCallback cb,
                   uint64_t user, int32_t token, bool flag) {
  return Queue(Format::Qoi, bytes, length, nullptr, cb, user, token, flag);
}
