// Fuzz entry of one image decoder, chosen when built (SW_FUZZ_PNG, SW_FUZZ_GIF, SW_FUZZ_JPEG or
// SW_FUZZ_QOI): the header probe and the full decode (PNG with halving on load) of one input.
// Nothing may crash, hang, read outside the input or write outside the pixels.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runtime/graphics/images/image_decode.h"

namespace {

// Touches every byte of a decoded image, so a short buffer shows under the address sanitizer.
void Touch(uint8_t* px, int w, int h) {
  if (!px) return;
  uint32_t sum = 0;
  for (size_t i = 0, n = size_t(w) * size_t(h) * 4; i < n; ++i) sum += px[i];
  if (sum == 0xFFFFFFFFu) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  std::vector<uint8_t> in(data, data + size);  // an exact-size copy
  const uint32_t n = uint32_t(in.size());
  int w = 0, h = 0;
  uint8_t* px = nullptr;
  // Images above 4 megapixels are only probed: the pixel cap bounds their decode, but filling
  // up to a gigabyte per input would leave the bounded run no time for anything else.
  auto small = [&] { return int64_t(w) * int64_t(h) <= (int64_t(1) << 22); };
#if defined(SW_FUZZ_PNG)
  Image_SetTextureGlobalScale(2);
  if (ReadPNG_Info(in.data(), n, &w, &h) && small()) px = ReadPNG(in.data(), n, &w, &h, true);
#elif defined(SW_FUZZ_GIF)
  if (ReadGIF_Info(in.data(), n, &w, &h) && small()) px = ReadGIF(in.data(), n, &w, &h, true);
#elif defined(SW_FUZZ_JPEG)
  if (ReadJPEG_Info(in.data(), n, &w, &h) && small()) px = ReadJPEG(in.data(), n, &w, &h);
#elif defined(SW_FUZZ_QOI)
  if (ReadQOI_Info(in.data(), n, &w, &h) && small()) px = ReadQOI(in.data(), n, &w, &h);
#else
#error "choose a decoder"
#endif
  Touch(px, w, h);
  ReadPNG_Free(px);
  return 0;
}
