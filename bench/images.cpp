// Image decoding benchmarks, each with its baseline in the same run.
//  - A 1024x1024 PNG texture page decoded by ReadPNG against libpng alone (its simplified
//    reading API into an RGBA buffer). Counter "ratio_vs_libpng" on the engine run: engine time
//    / libpng time (target 1.2 or less).
//  - The compressed page format ("fioq", and "2zoq" packed with bzip2) decoding the same page:
//    megapixels per second, and the ratio to the PNG decode of the page.
#include <benchmark/benchmark.h>

#include <bzlib.h>
#include <png.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/ratio_reporter.h"
#include "runtime/core/memory/memory.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"

namespace {

// The page is a 16 x 16 grid of 64-pixel cells, since 1024 / 64 = 16; decoded to RGBA it takes 4
// MiB.
constexpr int kSide = 1024;

// A page like a packed sprite sheet: flat areas, gradients, soft edges and some noise.
std::vector<uint8_t> PagePixels() {
  std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
  uint32_t seed = 12345;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = &px[(size_t(y) * kSide + size_t(x)) * 4];
      // Cells are numbered row by row: x = 130, y = 70 lies in column 2 of row 1, so cell = 2 + 16
      // = 18, and its red is 18 * 37 + 2 = 668, which wraps to 156.
      int cell = (x / 64) + (y / 64) * 16;
      // The generator steps at every pixel, used or not, from a fixed seed. Repeated calls
      // therefore give the same page, which the PNG and "fioq" inputs rely on, as each calls
      // PagePixels itself.
      seed = seed * 1664525u + 1013904223u;
      bool sprite = ((x % 64) - 32) * ((x % 64) - 32) + ((y % 64) - 32) * ((y % 64) - 32) < 28 * 28;
      p[0] = uint8_t(cell * 37 + (x % 64));
      p[1] = uint8_t(cell * 91 + (y % 64));
      // Odd cells get blue noise from 0 to 31, which often jumps too far for a delta code; even
      // cells hold blue at 200, so a step right inside one changes only red, by 1.
      p[2] = uint8_t(cell % 2 ? (seed >> 24) & 0x1F : 200);
      p[3] = sprite ? 255 : 0;
    }
  return px;
}

const std::vector<uint8_t>& PagePng() {
  // Built on the first call, which the benchmarks make before their loop, so encoding is never
  // timed.
  static const std::vector<uint8_t> png = [] {
    std::vector<uint8_t> out;
    Image_EncodePNG(PagePixels().data(), kSide, kSide, &out);
    return out;
  }();
  return png;
}

// A "fioq" encoder for the benchmark's input: runs, index hits, small and medium deltas,
// literals (the encoder's choices do not matter to the decoder's speed much).
std::vector<uint8_t> EncodeFioq(const std::vector<uint8_t>& px, int w, int h) {
  std::vector<uint8_t> out;
  out.reserve(size_t(w) * size_t(h));
  // The 12-byte header: magic, width and height as 16-bit little-endian (1024 is 00 04), then four
  // zero bytes that Page2zoq fills in its own copy.
  out.insert(out.end(), {'f', 'i', 'o', 'q', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 0, 0, 0});
  // The index and the current pixel are the coder's whole state. Decoding must start from the same
  // values and update them in the same way, or index hits and deltas give other colours.
  uint8_t index[64][4] = {};
  uint8_t cur[4] = {0, 0, 0, 255};
  size_t n = size_t(w) * size_t(h), run = 0;
  // Writes the pending run. It has to run before any other code is written and once after the
  // loop, or the repeated pixels would land late or be lost.
  auto flush = [&] {
    while (run > 0) {
      // 8224 is 33 + 8191, the longest run whose remainder fits the 13 bits of the two-byte form.
      // A run of 300 gives v = 267, written as 61 0B; a run of 5 takes the single byte 44.
      size_t r = run > 8224 ? 8224 : run;
      if (r <= 32) {
        out.push_back(uint8_t(0x40 | (r - 1)));
      } else {
        size_t v = r - 33;
        out.push_back(uint8_t(0x60 | (v >> 8)));
        out.push_back(uint8_t(v));
      }
      run -= r;
    }
  };
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &px[i * 4];
    if (memcmp(p, cur, 4) == 0) {
      ++run;
      continue;
    }
    flush();
    // The hash stays below 64, so as a byte its top two bits are clear and it cannot be taken for
    // a run, delta or literal code.
    int hash = (p[0] ^ p[1] ^ p[2] ^ p[3]) & 63;
    if (memcmp(index[hash], p, 4) == 0) {
      out.push_back(uint8_t(hash));
      memcpy(cur, p, 4);
      continue;
    }
    // The narrowing to int8_t lets differences wrap: going from 255 to 0 counts as +1.
    int dr = int8_t(p[0] - cur[0]), dg = int8_t(p[1] - cur[1]), db = int8_t(p[2] - cur[2]);
    // Two bits per channel in two's complement: deltas (1, 0, -1) give 80 | 10 | 00 | 03 = 93. A
    // change of alpha rules out both delta forms.
    if (p[3] == cur[3] && dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
      out.push_back(uint8_t(0x80 | (dr & 3) << 4 | (dg & 3) << 2 | (db & 3)));
    } else if (p[3] == cur[3] && dr >= -16 && dr <= 15 && dg >= -8 && dg <= 7 && db >= -8 && db <= 7) {
      // Red takes five bits, green and blue four each: (-10, 5, -3) becomes D6 5D. The first byte
      // ends at DF, which keeps it apart from the literal's FF.
      out.push_back(uint8_t(0xC0 | (dr & 31)));
      out.push_back(uint8_t((dg & 15) << 4 | (db & 15)));
    } else {
      out.insert(out.end(), {0xFF, p[0], p[1], p[2], p[3]});
    }
    memcpy(cur, p, 4);
    memcpy(index[hash], p, 4);
  }
  flush();
  return out;
}

const std::vector<uint8_t>& PageFioq() {
  static const std::vector<uint8_t> f = EncodeFioq(PagePixels(), kSide, kSide);
  return f;
}
const std::vector<uint8_t>& Page2zoq() {
  static const std::vector<uint8_t> z = [] {
    const std::vector<uint8_t>& f = PageFioq();
    // bzip2 asks for the input size plus 1% plus 600 bytes to be sure of fitting. The call reads
    // room as the capacity and overwrites it with the packed size.
    unsigned int room = unsigned(f.size() + f.size() / 100 + 1024);
    std::vector<uint8_t> packed(room);
    BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &room,
                             const_cast<char*>(reinterpret_cast<const char*>(f.data())), unsigned(f.size()), 9, 0, 0);
    std::vector<uint8_t> out(12 + size_t(room));
    // The plain header is copied first to keep width and height, then its magic and last field are
    // replaced. The packed data holds the whole "fioq" file, header included, and the size field
    // counts all of it.
    memcpy(out.data(), f.data(), 12);
    memcpy(out.data(), "2zoq", 4);
    uint32_t size = uint32_t(f.size());
    memcpy(out.data() + 8, &size, 4);
    memcpy(out.data() + 12, packed.data(), room);
    return out;
  }();
  return z;
}

// Zero means not measured yet. The later benchmarks divide by these, so their ratio counters
// appear only when the baseline ran earlier, as registration order arranges.
double g_libpngSeconds = 0, g_enginePngSeconds = 0;

// Seconds per iteration of a benchmark loop.
template <class F>
double Timed(benchmark::State& state, F&& body) {
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  // The iteration count is read only after the loop has ended, when it is final.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
         double(state.iterations());
}

void BM_LibpngAlonePage(benchmark::State& state) {
  const std::vector<uint8_t>& png = PagePng();
  std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
  g_libpngSeconds = Timed(state, [&] {
    png_image image;
    // libpng needs the struct zeroed and its version set before the read begins; the output format
    // is chosen between begin and finish. A row stride of 0 means tightly packed rows.
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, png.data(), png.size());
    image.format = PNG_FORMAT_RGBA;
    png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
    benchmark::DoNotOptimize(out.data());
  });
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_LibpngAlonePage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ReadPNGPage(benchmark::State& state) {
  const std::vector<uint8_t>& png = PagePng();
  g_enginePngSeconds = Timed(state, [&] {
    int w, h;
    uint8_t* px = ReadPNG(png.data(), uint32_t(png.size()), &w, &h, false);
    benchmark::DoNotOptimize(px);
    ReadPNG_Free(px);
  });
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
  if (g_libpngSeconds > 0) state.counters["ratio_vs_libpng"] = g_enginePngSeconds / g_libpngSeconds;
}
BENCHMARK(BM_ReadPNGPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void DecodeCompressed(benchmark::State& state, const std::vector<uint8_t>& file) {
  double s = Timed(state, [&] {
    int w, h;
    uint8_t* px = ReadQOI(file.data(), uint32_t(file.size()), &w, &h);
    benchmark::DoNotOptimize(px);
    ReadQOI_Free(px);
  });
  // At 0.01 s a page this gives 1,048,576 / 0.01 / 1e6, about 105.
  state.counters["megapixels_per_s"] = double(kSide) * kSide / s / 1e6;
  state.counters["input_bytes"] = double(file.size());
  if (g_enginePngSeconds > 0) state.counters["ratio_vs_png_decode"] = s / g_enginePngSeconds;
  state.SetBytesProcessed(int64_t(state.iterations()) * kSide * kSide * 4);
}
void BM_ReadQOIPage(benchmark::State& state) { DecodeCompressed(state, PageFioq()); }
void BM_ReadQOIBzip2Page(benchmark::State& state) { DecodeCompressed(state, Page2zoq()); }
BENCHMARK(BM_ReadQOIPage)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ReadQOIBzip2Page)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  MemoryManager_Init();
  return RatioReporter_Main(argc, argv, [](RatioReporter& r) {
    // MinTime adds "/min_time:1.000" to the registered names, so these strings must change along
    // with it.
    r.Ratio("ReadPNG / libpng alone", "BM_ReadPNGPage/min_time:1.000", "BM_LibpngAlonePage/min_time:1.000",
            "target <= 1.2");
    r.Ratio("compressed page / PNG page", "BM_ReadQOIPage/min_time:1.000", "BM_ReadPNGPage/min_time:1.000");
    r.Ratio("compressed page with bzip2 / PNG page", "BM_ReadQOIBzip2Page/min_time:1.000",
            "BM_ReadPNGPage/min_time:1.000");
  });
}
