// The image decoders: the compressed page format's ops and hostile headers, PNG normalisation
// to RGBA, GIF placement and transparency, JPEG components and errors, scaling on load, the
// asynchronous jobs, and real files from Debian packages against reference decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <tuple>
#include <fstream>
#include <sstream>
#include <thread>

#include "runtime/code/error.h"
#include "runtime/core/job_manager.h"
#include "runtime/core/mutex.h"
#include "runtime/core/console.h"
#include "runtime/graphics/images/bitmap.h"
#include "runtime/graphics/images/image_decode.h"
#include "tests/images/image_files.h"
#include "tests/support/test_waits.h"
#include "tools/alloc_meter/alloc_meter.h"

namespace {

// A decoded image as a vector, freed at once.
struct Decoded {
  bool ok = false;
  int w = -7, h = -7;
  Bytes px;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];  // 0xRRGGBBAA
  }
};
Decoded Take(uint8_t* px, int w, int h) {
  Decoded d;
  d.w = w, d.h = h;
  d.ok = px != nullptr;
  if (px) d.px.assign(px, px + size_t(w) * size_t(h) * 4);
  MM_FREE(px);
  return d;
}
// Exact-size heap copies, so a read past the input is caught under the address sanitizer.
Decoded Png(const Bytes& b, bool scale = false) {
  std::vector<uint8_t> in(b);
  int w = -7, h = -7;
  uint8_t* px = ReadPNG(in.data(), uint32_t(in.size()), &w, &h, scale);
  return Take(px, w, h);
}
Decoded Gif(const Bytes& b, bool bleed = false) {
  std::vector<uint8_t> in(b);
  int w = -7, h = -7;
  uint8_t* px = ReadGIF(in.data(), uint32_t(in.size()), &w, &h, bleed);
  return Take(px, w, h);
}
Decoded Jpeg(const Bytes& b) {
  std::vector<uint8_t> in(b);
  int w = -7, h = -7;
  uint8_t* px = ReadJPEG(in.data(), uint32_t(in.size()), &w, &h);
  return Take(px, w, h);
}
Decoded QoiDecode(const Bytes& b) {
  std::vector<uint8_t> in(b);
  int w = -7, h = -7;
  uint8_t* px = ReadQOI(in.data(), uint32_t(in.size()), &w, &h);
  return Take(px, w, h);
}

// ---- the compressed page format ----

struct QoiCase {
  const char* name;
  int w, h;
  Bytes ops;
  std::vector<std::pair<int, uint32_t>> expect;  // pixel index -> 0xRRGGBBAA
};

TEST(CompressedPages, OpsTable) {
  const QoiCase cases[] = {
      {"RGB literal keeps opaque alpha", 1, 1, {0xFE, 10, 20, 30}, {{0, 0x0A141EFF}}},
      {"RGBA literal", 1, 1, {0xFF, 1, 2, 3, 4}, {{0, 0x01020304}}},
      {"single channel literal", 1, 1, {0xF4, 99}, {{0, 0x006300FF}}},
      {"run of one", 2, 1, {0x40, 0xFE, 9, 9, 9}, {{0, 0x000000FF}, {1, 0x090909FF}}},
      {"long run of 33", 34, 1, {0x60, 0x00, 0xFE, 1, 1, 1}, {{32, 0x000000FF}, {33, 0x010101FF}}},
      {"small delta +1 -1 -2", 1, 1, {0x80 | 0x1E}, {{0, 0x01FFFEFF}}},
      {"delta wraps in its own channel", 2, 1, {0xF8, 255, 0x90}, {{1, 0x000000FF}}},
      {"medium delta", 1, 1, {0xC0 | 0x0F, 0x8F}, {{0, 0x0FF8FFFF}}},
      {"large delta of all four channels", 1, 1, {0xE0 | 0x07, 0xFF, 0xFF}, {{0, 0x0FFFFFFE}}},
      {"index after a run finds the pixel stored before it",
       3, 1, {0xFF, 5, 6, 7, 8, 0x40, (5 ^ 6 ^ 7 ^ 8) & 63},
       {{0, 0x05060708}, {1, 0x05060708}, {2, 0x05060708}}},
      {"first op index 0 is transparent black", 3, 3, {0x00, 0x47}, {{0, 0x00000000}, {8, 0x00000000}}},
  };
  for (const QoiCase& c : cases) {
    Decoded d = QoiDecode(Qoi(c.w, c.h, c.ops));
    ASSERT_TRUE(d.ok) << c.name;
    EXPECT_EQ(d.w, c.w);
    for (auto [i, want] : c.expect) EXPECT_EQ(d.At(i % c.w, i / c.w), want) << c.name << " pixel " << i;
  }
}

TEST(CompressedPages, LongestRunAndBzipForm) {
  Bytes ops = {0xFE, 7, 8, 9, 0x7F, 0xFF};  // 1 + 8224 pixels
  Bytes file = Qoi(8225, 1, ops);
  Decoded plain = QoiDecode(file);
  ASSERT_TRUE(plain.ok);
  EXPECT_EQ(plain.At(8224, 0), 0x070809FFu);
  Decoded packed = QoiDecode(Qoi2z(file));
  ASSERT_TRUE(packed.ok);
  EXPECT_EQ(packed.px, plain.px);

  Bytes damaged = Qoi2z(file);
  damaged[20] ^= 0x55;
  EXPECT_FALSE(QoiDecode(damaged).ok);
  int w = 0, h = 0;
  EXPECT_TRUE(ReadQOI_Info(damaged.data(), uint32_t(damaged.size()), &w, &h));
  EXPECT_EQ(w, 8225);
  EXPECT_EQ(h, 1);
}

// Mended: the output was sized by the outer header and filled by the inner one; runs and
// missing ops went past the buffers; the unpacked size was taken as given.
TEST(CompressedPages, HostileInputIsClippedOrRefused) {
  Bytes inner = Qoi(64, 64, {0x7F, 0xFF});
  Bytes outer = Qoi2z(inner);
  outer[4] = 2;  // the outer header says 2 x 64
  EXPECT_FALSE(QoiDecode(outer).ok) << "headers disagree";

  Decoded run = QoiDecode(Qoi(2, 2, {0xFE, 1, 2, 3, 0x7F, 0xFF}));  // a run far past the last pixel
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.At(1, 1), 0x010203FFu);

  Decoded early = QoiDecode(Qoi(4, 1, {0xFE, 1, 2, 3, 0xFF, 1}));  // ends inside a literal
  ASSERT_TRUE(early.ok);
  EXPECT_EQ(early.At(0, 0), 0x010203FFu);
  EXPECT_EQ(early.At(1, 0), 0u) << "pixels not reached stay transparent black";

  EXPECT_FALSE(QoiDecode(Qoi2z(Qoi(2, 2, {0x43}), 0x7FFFFFFF)).ok) << "unpacked size above the cap";
  EXPECT_FALSE(QoiDecode(Qoi(0, 5, {0x40})).ok);
  EXPECT_FALSE(QoiDecode(Bytes{'f', 'i', 'o', 'q', 1, 0}).ok);
  Bytes wrongMagic = Qoi(1, 1, {0x40});
  wrongMagic[0] = 'x';
  EXPECT_FALSE(QoiDecode(wrongMagic).ok);
}

// ---- PNG ----

Bytes Rgba(std::initializer_list<uint32_t> words) {  // 0xRRGGBBAA each
  Bytes b;
  for (uint32_t w : words) b.insert(b.end(), {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)});
  return b;
}

TEST(PngDecoding, WriteAndRereadIsExact) {
  Bytes px = Rgba({0xFF000080, 0x00FF00FF, 0x0000FF00, 0x12345678, 0x9ABCDEF0, 0xFFFFFFFF});
  std::vector<uint8_t> png;
  ASSERT_TRUE(Image_EncodePNG(px.data(), 3, 2, &png));
  Decoded d = Png(png);
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.w, 3);
  EXPECT_EQ(d.h, 2);
  EXPECT_EQ(d.px, px);
  int w = 0, h = 0;
  EXPECT_TRUE(ReadPNG_Info(png.data(), uint32_t(png.size()), &w, &h));
  EXPECT_EQ(w * 10 + h, 32);
}

// Mended: only 8-bit RGBA filled four bytes a pixel; the other layouts left rows short or
// wrote past them. Every layout now comes out as 8-bit RGBA.
TEST(PngDecoding, EveryLayoutBecomesEightBitRgba) {
  struct Case {
    const char* name;
    PngSpec spec;
    uint32_t first, second;  // 0xRRGGBBAA of pixels 0 and 1
  };
  auto spec = [](int type, int depth, Bytes rows, int w = 2) {
    PngSpec s;
    s.width = w, s.height = 1, s.colourType = type, s.bitDepth = depth, s.rows = std::move(rows);
    return s;
  };
  std::vector<Case> cases;
  cases.push_back({"palette with tRNS keeps per-entry alpha", spec(3, 8, {0, 1}), 0xFF000040, 0x00FF00FF});
  cases.back().spec.paletteRgb = {255, 0, 0, 0, 255, 0};
  cases.back().spec.trnsAlpha = {0x40};
  cases.push_back({"palette without tRNS is opaque", spec(3, 8, {1, 0}), 0x00FF00FF, 0xFF0000FF});
  cases.back().spec.paletteRgb = {255, 0, 0, 0, 255, 0};
  cases.push_back({"4-bit palette", spec(3, 4, {0x10}), 0x00FF00FF, 0xFF0000FF});
  cases.back().spec.paletteRgb = {255, 0, 0, 0, 255, 0};
  cases.push_back({"16-bit RGB", spec(2, 16, {0x00, 0xFF, 0x00, 0x80, 0x00, 0x00, 0, 0, 0, 0, 0xFF, 0xFF}),
                   0xFF8000FF, 0x0000FFFF});
  cases.push_back({"16-bit RGBA", spec(6, 16, {0, 0xFF, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0}),
                   0xFF000080, 0x00000000});
  cases.push_back({"grey with tRNS", spec(0, 8, {7, 9}), 0x07070700, 0x090909FF});
  cases.back().spec.trnsGrey = 7;
  cases.push_back({"RGB with tRNS", spec(2, 8, {1, 2, 3, 4, 5, 6}), 0x01020300, 0x040506FF});
  cases.back().spec.trnsRgb[0] = 1, cases.back().spec.trnsRgb[1] = 2, cases.back().spec.trnsRgb[2] = 3;
  cases.push_back({"1-bit grey", spec(0, 1, {0x40}), 0x000000FF, 0xFFFFFFFF});
  cases.push_back({"grey with alpha", spec(4, 8, {50, 60, 70, 80}), 0x3232323C, 0x46464650});
  for (Case& c : cases) {
    Decoded d = Png(MakePng(c.spec));
    ASSERT_TRUE(d.ok) << c.name;
    ASSERT_EQ(d.px.size(), 8u) << c.name;
    EXPECT_EQ(d.At(0, 0), c.first) << c.name;
    EXPECT_EQ(d.At(1, 0), c.second) << c.name;
  }
}

TEST(PngDecoding, InterlacedImageMatchesItsPlainTwin) {
  PngSpec s;
  s.width = 13, s.height = 11, s.colourType = 2;
  for (int i = 0; i < 13 * 11 * 3; ++i) s.rows.push_back(uint8_t(i * 7));
  Decoded plain = Png(MakePng(s));
  s.interlaced = true;
  Decoded interlaced = Png(MakePng(s));
  ASSERT_TRUE(plain.ok && interlaced.ok);
  EXPECT_EQ(interlaced.px, plain.px);
}

TEST(PngDecoding, ScaleOnLoadHalvesWhileTheGlobalScaleAllows) {
  Image_SetTextureGlobalScale(4);
  auto grey = [](int w, int h) {
    PngSpec s;
    s.width = w, s.height = h, s.colourType = 0;
    for (int i = 0; i < w * h; ++i) s.rows.push_back(uint8_t(i * 10));
    return MakePng(s);
  };
  Decoded scaled = Png(grey(10, 6), true);
  Decoded unscaled = Png(grey(10, 6), false);
  Decoded thin = Png(grey(1, 64), true);
  Image_SetTextureGlobalScale(1);
  EXPECT_EQ(scaled.w * 10 + scaled.h, 21) << "10 x 6, then 5 x 3, then 2 x 1";
  EXPECT_EQ(unscaled.w * 10 + unscaled.h, 106);
  EXPECT_EQ(thin.w * 100 + thin.h, 164) << "a side of 1 is never halved";
  // Each halving averages 2 x 2 blocks: row 0 is 0, 10, .. and row 1 is 100, 110, .. so the
  // first 5 x 3 pixel is (0 + 10 + 100 + 110) / 4 = 55; the load halves twice the same way.
  ASSERT_TRUE(scaled.ok);
  Bytes half(5 * 3 * 4);
  Image_BoxDownscale(5, 3, half.data(), 10, 6, unscaled.px.data());
  EXPECT_EQ(half[0], 55);
  Bytes quarter(2 * 1 * 4);
  Image_BoxDownscale(2, 1, quarter.data(), 5, 3, half.data());
  EXPECT_EQ(scaled.px, quarter);
}

TEST(PngDecoding, FailuresReportAndGiveMinusOne) {
  DebugConsole().TakeCapture();
  OutputConsole().StartCapture();
  Decoded notPng = Png({'n', 'o', 't', ' ', 'p', 'n', 'g', '!', 0});
  std::vector<uint8_t> png;
  Bytes px = Rgba({1, 2, 3, 4});
  Image_EncodePNG(px.data(), 2, 2, &png);
  png.resize(png.size() - 20);  // cut inside the image data
  Decoded truncated = Png(png);
  std::string text = OutputConsole().TakeCapture();
  EXPECT_FALSE(notPng.ok);
  EXPECT_EQ(notPng.w, -1);
  EXPECT_EQ(notPng.h, -1);
  EXPECT_FALSE(truncated.ok);
  EXPECT_EQ(truncated.w, -1);
  EXPECT_NE(text.find("Not a PNG\nReadPNG :: a PNG error occured\n"), std::string::npos) << text;
}

// Mended: one global reader kept the last decode and handed its pixels (freed by the next
// caller) to everyone until released. Each decode now returns pixels of its own.
TEST(PngDecoding, EachDecodeOwnsItsPixelsAcrossThreads) {
  std::vector<Bytes> files;
  for (int i = 0; i < 4; ++i) {
    Bytes px(16 * 16 * 4, uint8_t(40 * i + 1));
    std::vector<uint8_t> png;
    Image_EncodePNG(px.data(), 16, 16, &png);
    files.push_back(png);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        int w, h;
        uint8_t* px = ReadPNG(files[size_t(t)].data(), uint32_t(files[size_t(t)].size()), &w, &h, false);
        if (!px || px[0] != uint8_t(40 * t + 1) || px[16 * 16 * 4 - 1] != uint8_t(40 * t + 1)) ++wrong;
        ReadPNG_Free(px);
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

// ---- GIF ----

TEST(GifDecoding, TransparencyAndBleed) {
  GifSpec s;
  s.screenWidth = s.width = 3, s.screenHeight = s.height = 1;
  s.globalRgb = {255, 0, 0, 0, 0, 255};
  s.transparent = 1;
  s.indices = {0, 1, 0};
  Decoded plain = Gif(MakeGif(s), false);
  Decoded bled = Gif(MakeGif(s), true);
  ASSERT_TRUE(plain.ok && bled.ok);
  EXPECT_EQ(plain.At(1, 0), 0x0000FF00u) << "palette colour, alpha 0";
  EXPECT_EQ(bled.At(1, 0), 0xFF000000u) << "neighbours' red, alpha 0";
  EXPECT_EQ(bled.At(0, 0), 0xFF0000FFu);
}

// Mended: the first image was read as if it covered the screen, and indices past the colour
// table read past it.
TEST(GifDecoding, SmallOffsetImageAndIndicesPastTheTable) {
  GifSpec s;
  s.screenWidth = 4, s.screenHeight = 3;
  s.left = 2, s.top = 1, s.width = 3, s.height = 2;  // one column hangs past the screen
  s.globalRgb = {10, 20, 30, 40, 50, 60, 70, 80, 90};  // 3 entries (a table of 4)
  s.indices = {0, 1, 2, 1, 3, 0};
  Decoded d = Gif(MakeGif(s));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.w * 10 + d.h, 43);
  EXPECT_EQ(d.At(0, 0), 0u);
  EXPECT_EQ(d.At(2, 1), 0x0A141EFFu);
  EXPECT_EQ(d.At(3, 1), 0x28323CFFu);
  EXPECT_EQ(d.At(2, 2), 0x28323CFFu);
  EXPECT_EQ(d.At(3, 2), 0x000000FFu) << "entry 3 of the padded table is black";

  // A table of two entries and eight-bit codes 256 (clear), 1, 200, 257 (end), nine bits each.
  Bytes past = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 1, 2, 3, 4, 5, 6,
                ',', 0, 0, 0, 0, 2, 0, 1, 0, 0, 8};
  uint64_t bits = 0;
  int n = 0;
  for (uint64_t code : {256, 1, 200, 257}) bits |= code << n, n += 9;
  past.push_back(uint8_t((n + 7) / 8));
  for (int i = 0; i < (n + 7) / 8; ++i) past.push_back(uint8_t(bits >> (8 * i)));
  past.insert(past.end(), {0, ';'});
  Decoded p = Gif(past);
  ASSERT_TRUE(p.ok);
  EXPECT_EQ(p.At(1, 0), 0u) << "an index past the table stays transparent black";
}

TEST(GifDecoding, LocalTableInterlaceAndFailures) {
  GifSpec s;
  s.screenWidth = s.width = 1, s.screenHeight = s.height = 9;
  s.localRgb = {0, 0, 0, 255, 255, 255};
  s.interlaced = true;
  s.indices = {0, 1, 0, 1, 0, 1, 0, 1, 0};
  Decoded d = Gif(MakeGif(s));
  ASSERT_TRUE(d.ok);
  for (int y = 0; y < 9; ++y) EXPECT_EQ(d.At(0, y), y % 2 ? 0xFFFFFFFFu : 0x000000FFu) << y;

  Bytes cut = MakeGif(s);
  cut.resize(cut.size() - 8);
  OutputConsole().StartCapture();
  EXPECT_FALSE(Gif(cut).ok);
  EXPECT_EQ(OutputConsole().TakeCapture(), "ReadGIF :: a GIF error occured\n");
  EXPECT_FALSE(Gif({'G', 'I', 'F', '8'}).ok);
}

TEST(GifDecoding, AFrameLargerThanItsDataCostsOnlyTheData) {
  // 29 bytes: a 60000 x 2000 screen and first image whose LZW data is two bytes long.
  const Bytes tiny = {'G', 'I', 'F', '8', '9', 'a', 0x60, 0xEA, 0xD0, 0x07, 0x00, 0, 0,  // screen
                      ',', 0, 0, 0, 0, 0x60, 0xEA, 0xD0, 0x07, 0x00,                    // image
                      2, 2, 0x44, 0x01, 0, ';'};                                         // data
  ASSERT_EQ(tiny.size(), 29u);
  OutputConsole().StartCapture();
  allocmeter::Start();
  const Decoded d = Gif(tiny);
  const allocmeter::Reading heap = allocmeter::Stop();
  OutputConsole().TakeCapture();
  EXPECT_FALSE(d.ok);
  EXPECT_LT(heap.peak, 1u << 20) << heap.allocated << " bytes in " << heap.allocations << " allocations";
}

// ---- JPEG ----

TEST(JpegDecoding, GreyAndColourComponents) {
  Bytes grey(8 * 8);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i * 4);
  Decoded g = Jpeg(MakeJpeg(8, 8, 1, grey));
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(g.w * 10 + g.h, 88);
  for (size_t i = 0; i < g.px.size(); i += 4) {
    EXPECT_EQ(g.px[i], g.px[i + 1]);
    EXPECT_EQ(g.px[i], g.px[i + 2]);
    EXPECT_EQ(g.px[i + 3], 255);
    EXPECT_NEAR(g.px[i], grey[i / 4], 3);
  }
  Bytes rgb(4 * 4 * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 20;
  Decoded c = Jpeg(MakeJpeg(4, 4, 3, rgb));
  ASSERT_TRUE(c.ok);
  EXPECT_NEAR(c.px[0], 200, 3);
  EXPECT_NEAR(c.px[1], 100, 3);
  EXPECT_NEAR(c.px[2], 20, 3);
  EXPECT_EQ(c.px[3], 255);
}

// Mended: a hand-made source read past a truncated file, and libjpeg's fatal errors raised a
// script error from whatever thread was decoding.
TEST(JpegDecoding, TruncatedFilesAndFatalErrors) {
  Bytes noise(64 * 64);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 2654435761u >> 24);
  Bytes jpeg = MakeJpeg(64, 64, 1, noise);
  Bytes cut(jpeg.begin(), jpeg.begin() + long(jpeg.size() * 3 / 4));
  Decoded part = Jpeg(cut);  // the memory source ends in a fake end marker
  ASSERT_TRUE(part.ok);
  EXPECT_EQ(part.w, 64);

  Bytes bogus = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x03, 0x00};  // a frame header that cannot hold
  OutputConsole().StartCapture();
  const bool headless = Error_Settings().headless;
  Error_Settings().headless = true;  // no error dialog
  // On the main thread the library's message becomes a runtime error (thrown as the script
  // exception once the variable tables exist).
  try {
    EXPECT_FALSE(Jpeg(bogus).ok);
  } catch (const TdBDLException&) {
  }
  const std::string reported = Error_LastReport();
  EXPECT_FALSE(reported.empty());
  // On a worker it is printed and the decode fails; nothing is raised.
  Bytes other = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x02};  // an empty quantisation table
  std::thread worker([&] { EXPECT_FALSE(Jpeg(other).ok); });
  worker.join();
  EXPECT_EQ(Error_LastReport(), reported) << "no runtime error off the main thread";
  std::string printed = OutputConsole().TakeCapture();
  EXPECT_NE(printed.find(reported), std::string::npos) << printed;
  EXPECT_GT(printed.size(), reported.size() + 2) << "the worker's message is printed too";
  int w = 0, h = 0;
  EXPECT_FALSE(ReadJPEG_Info(bogus.data(), uint32_t(bogus.size()), &w, &h));
  Error_Settings().headless = headless;
}

// ---- asynchronous decodes ----

struct Results {
  std::mutex lock;
  std::vector<std::tuple<int, int, uint64_t, bool, bool>> got;  // w, h, user, flag, off main
};

TEST(AsyncDecoding, JobsDecodeOnWorkersAndCallBackOnce) {
  JobManager jobs;
  jobs.Init(4);
  jobs.StartWorkers();
  g_pJobManager = &jobs;
  static Results results;
  results.got.clear();
  Bytes px(8 * 4 * 4, 0x7F);
  std::vector<uint8_t> png;
  Image_EncodePNG(px.data(), 8, 4, &png);
  Bytes q = Qoi(3, 2, {0x45});
  auto cb = [](uint8_t* p, int w, int h, uint64_t user) {
    std::lock_guard<std::mutex> g(results.lock);
    results.got.emplace_back(w, h, user, false, !Thread_IsMainThread());
    ReadPNG_Free(p);
  };
  auto flagCb = [](uint8_t* p, int w, int h, uint64_t user, bool flag) {
    std::lock_guard<std::mutex> g(results.lock);
    results.got.emplace_back(w, h, user, flag, !Thread_IsMainThread());
    ReadQOI_Free(p);
  };
  EXPECT_TRUE(ReadPNG_Async(png.data(), uint32_t(png.size()), cb, 1, -1, false));
  EXPECT_TRUE(ReadQOI_Async(q.data(), uint32_t(q.size()), flagCb, 2, -1, true));
  Bytes junk = {0xFF, 0xD8, 0xFF, 0x00};
  EXPECT_TRUE(ReadJPEG_Async(junk.data(), uint32_t(junk.size()), flagCb, 3, -1, false));
  EXPECT_FALSE(ReadGIF_Async(nullptr, 10, cb, 4, -1, false));
  EXPECT_FALSE(ReadPNG_Async(png.data(), uint32_t(png.size()), nullptr, 5, -1, false));
  // The workers decode in their own time (a hang guard only).
  Test_WaitUntil([&] {
    std::lock_guard<std::mutex> g(results.lock);
    return results.got.size() >= 3;
  });
  jobs.Shutdown();
  g_pJobManager = nullptr;
  std::sort(results.got.begin(), results.got.end(),
            [](auto& a, auto& b) { return std::get<2>(a) < std::get<2>(b); });
  ASSERT_EQ(results.got.size(), 3u);
  EXPECT_EQ(results.got[0], std::make_tuple(8, 4, uint64_t(1), false, true));
  EXPECT_EQ(results.got[1], std::make_tuple(3, 2, uint64_t(2), true, true));
  EXPECT_EQ(results.got[2], std::make_tuple(-1, -1, uint64_t(3), false, true));
}

// ---- real files ----

// The GIF test suite's frames as the suite expects them (conf files name raw RGBA frames).
struct SuiteFrame {
  int w = 0, h = 0;
  Bytes rgba;
};
SuiteFrame LoadSuiteFrame(const std::string& dir, const std::string& name) {
  std::ifstream conf(dir + name + ".conf");
  std::string line, frame;
  SuiteFrame f;
  while (std::getline(conf, line)) {
    std::istringstream in(line);
    std::string key, eq, value;
    in >> key >> eq >> value;
    if (key == "width") f.w = std::stoi(value);
    if (key == "height") f.h = std::stoi(value);
    if (key == "pixels" && frame.empty()) frame = value;
  }
  f.rgba = ReadWholeFile(dir + frame);
  return f;
}

TEST(RealFiles, GifSuiteFramesMatch) {
  const std::string dir = RealImageDir() + "test-images/gif-test-suite/";
  for (const char* name : {"depth1", "depth2", "depth4", "depth8", "four-colors", "local-color-table",
                           "all-reds", "all-greens", "interlace", "transparent", "max-width",
                           "4095-codes", "large-codes", "many-clears"}) {
    SuiteFrame want = LoadSuiteFrame(dir, name);
    Decoded d = Gif(ReadWholeFile(dir + name + ".gif"));
    ASSERT_TRUE(d.ok) << name;
    ASSERT_EQ(d.w, want.w) << name;
    ASSERT_EQ(d.h, want.h) << name;
    ASSERT_EQ(want.rgba.size(), d.px.size()) << name;
    size_t wrong = 0;
    for (size_t i = 0; i < d.px.size(); i += 4) {
      bool transparent = want.rgba[i + 3] == 0;
      wrong += transparent ? d.px[i + 3] != 0 : memcmp(&d.px[i], &want.rgba[i], 4) != 0;
    }
    EXPECT_EQ(wrong, 0u) << name;
  }
}


TEST(RealFiles, JpegAndPngFromTheDistribution) {
  const std::string dir = RealImageDir();
  Decoded cat = Jpeg(ReadWholeFile(dir + "test-images/reftests/cat.jpg"));
  Decoded ref = Png(ReadWholeFile(dir + "test-images/reftests/cat.jpg.ref.png"));
  ASSERT_TRUE(cat.ok && ref.ok);
  ASSERT_EQ(cat.w * 1000 + cat.h, 512512);
  ASSERT_EQ(ref.px.size(), cat.px.size());
  int worst = 0;
  for (size_t i = 0; i < cat.px.size(); ++i) worst = std::max(worst, std::abs(cat.px[i] - ref.px[i]));
  EXPECT_LE(worst, 2) << "a grey JPEG against its reference decode";

  for (const char* name : {"dpi.jpeg", "icc-profile.jpeg", "bug143608-comment.jpg"}) {
    Bytes b = ReadWholeFile(dir + name);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadJPEG_Info(b.data(), uint32_t(b.size()), &w, &h)) << name;
    Decoded d = Jpeg(b);
    ASSERT_TRUE(d.ok) << name;
    EXPECT_EQ(d.w * 100000 + d.h, w * 100000 + h) << name;
  }
  for (const char* name : {"test-image.png", "icc-profile.png", "dpi.png"}) {
    Bytes b = ReadWholeFile(dir + name);
    Decoded d = Png(b);
    ASSERT_TRUE(d.ok) << name;
    EXPECT_GT(d.w * d.h, 0) << name;
    // Written back and read again, the pixels survive unchanged.
    std::vector<uint8_t> again;
    ASSERT_TRUE(Image_EncodePNG(d.px.data(), d.w, d.h, &again));
    EXPECT_EQ(Png(again).px, d.px) << name;
  }
}

}  // namespace
