// Decoding of encoded images held in memory into 32-bit pixels: PNG, GIF, JPEG and the engine's
// compressed texture-page format ("fioq", and "2zoq" for its bzip2-packed form).
//
// Contract:
// - A decoded image is width x height pixels, rows top to bottom without padding, each pixel the
//   bytes R, G, B, A. Buffers come zero-filled from the memory manager; the caller owns them and
//   gives them back through the format's Free (all four free the same way).
// - A failed decode returns null. ReadPNG and the asynchronous callbacks then report -1 x -1;
//   the other synchronous decoders leave the out parameters as the caller set them.
// - Input is hostile: no decoder reads past `length` or writes past the output, and none
//   allocates more than kImageMaxPixels pixels.
// - Every decoder is stateless and may run on any thread at once (texture groups decode on job
//   workers). Messages go to the output console. A fatal JPEG error is raised as a runtime error
//   on the main thread only; elsewhere it is printed and the decode fails.
//
// Example:
//   int w, h;
//   uint8_t* px = ReadPNG(bytes, length, &w, &h, false);
//   if (px) { upload(px, w, h); ReadPNG_Free(px); }
#pragma once
#include <cstdint>

// The most pixels one decoded image may have (1 GiB of RGBA).
constexpr int64_t kImageMaxPixels = int64_t(1) << 28;

// Magic words, the first four bytes read as a little-endian u32.
constexpr uint32_t kImageMagicRaw = 0x20574152;   // "RAW "
constexpr uint32_t kImageMagicPng = 0x474E5089;   // \x89 "PNG"
constexpr uint32_t kImageMagicGif = 0x38464947;   // "GIF8"
constexpr uint32_t kImageMagicQoi = 0x716F6966;   // "fioq"
constexpr uint32_t kImageMagicQoiBz2 = 0x716F7A32;  // "2zoq"

enum class ImageKind { Unknown, Raw, Png, Gif, Jpeg, Qoi };
// The format named by the first bytes (at least four are needed; JPEG needs three).
ImageKind Image_Identify(const uint8_t* bytes, uint32_t length);

// The texture global scale: a power of two, 1 at start (written by texture_global_scale).
void Image_SetTextureGlobalScale(int32_t scale);
int32_t Image_GetTextureGlobalScale();

// PNG. With `scale` set the image is halved while the texture global scale allows (each side
// stays at least 1).
uint8_t* ReadPNG(const uint8_t* bytes, uint32_t length, int* width, int* height, bool scale);
bool ReadPNG_Info(const uint8_t* bytes, uint32_t length, int* width, int* height);
void ReadPNG_Free(uint8_t* pixels);

// GIF: the first image over the logical screen. `bleed` gives transparent pixels the average
// colour of their opaque neighbours (for filtering without dark fringes).
uint8_t* ReadGIF(const uint8_t* bytes, uint32_t length, int* width, int* height, bool bleed);
bool ReadGIF_Info(const uint8_t* bytes, uint32_t length, int* width, int* height);
void ReadGIF_Free(uint8_t* pixels);

uint8_t* ReadJPEG(const uint8_t* bytes, uint32_t length, int* width, int* height);
bool ReadJPEG_Info(const uint8_t* bytes, uint32_t length, int* width, int* height);
void ReadJPEG_Free(uint8_t* pixels);

// The compressed page format. Info reports the header's size without decoding (false only for
// input shorter than the 12-byte header).
uint8_t* ReadQOI(const uint8_t* bytes, uint32_t length, int* width, int* height);
bool ReadQOI_Info(const uint8_t* bytes, uint32_t length, int* width, int* height);
void ReadQOI_Free(uint8_t* pixels);

// Halves (or otherwise shrinks) an image with a 2x2 box filter; dst may be src.
void Image_BoxDownscale(int dstWidth, int dstHeight, uint8_t* dst, int srcWidth, int srcHeight,
                        const uint8_t* src);
// Halves in place while `scale` >= 2 and both sides are at least 2.
void Image_ApplyScale(uint8_t* pixels, int* width, int* height, int32_t scale);

// Asynchronous decodes: a job on the job manager decodes and calls the callback once, on the
// worker thread, with the pixels (owned by the callback) or null, -1, -1. The bytes must stay
// valid until then. False, with nothing queued, when bytes, length or callback is missing or
// the job manager refuses the job.
typedef void (*ImageDecodedCallback)(uint8_t* pixels, int width, int height, uint64_t user);
typedef void (*ImageDecodedFlagCallback)(uint8_t* pixels, int width, int height, uint64_t user,
                                         bool flag);
bool ReadPNG_Async(const uint8_t* bytes, uint32_t length, ImageDecodedCallback callback,
                   uint64_t user, int32_t token, bool scale);
bool ReadGIF_Async(const uint8_t* bytes, uint32_t length, ImageDecodedCallback callback,
                   uint64_t user, int32_t token, bool flag);
bool ReadJPEG_Async(const uint8_t* bytes, uint32_t length, ImageDecodedFlagCallback callback,
                    uint64_t user, int32_t token, bool flag);
bool ReadQOI_Async(const uint8_t* bytes, uint32_t length, ImageDecodedFlagCallback callback,
                   uint64_t user, int32_t token, bool flag);
