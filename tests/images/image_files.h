// Small encoded images made in the test (PNG and GIF through the libraries' writers, JPEG
// through libjpeg, the compressed page format by hand) and real files from Debian packages.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct PngSpec {
  int width = 1, height = 1;
  int colourType = 6;   // libpng PNG_COLOR_TYPE_*
  int bitDepth = 8;
  bool interlaced = false;
  Bytes rows;           // packed rows as libpng takes them for the type and depth
  std::vector<uint8_t> paletteRgb;  // palette images: 3 bytes an entry
  std::vector<uint8_t> trnsAlpha;   // palette tRNS alphas
  int trnsGrey = -1;                // grey tRNS value
  int trnsRgb[3] = {-1, -1, -1};    // RGB tRNS value
};
Bytes MakePng(const PngSpec& spec);

struct GifSpec {
  int screenWidth = 1, screenHeight = 1;
  int left = 0, top = 0, width = 1, height = 1;
  std::vector<uint8_t> globalRgb;  // empty: no global table
  std::vector<uint8_t> localRgb;   // empty: no local table
  int transparent = -1;
  bool interlaced = false;
  Bytes indices;                   // width x height
};
Bytes MakeGif(const GifSpec& spec);

// A baseline (or progressive) JPEG of 1 (grey) or 3 (RGB) components at quality 100.
Bytes MakeJpeg(int width, int height, int components, const Bytes& samples, bool progressive = false);

// "fioq" file: header then ops as given.
Bytes Qoi(int width, int height, const Bytes& ops);
// "2zoq" file: the fioq file packed with bzip2; `unpackedSize` is written at byte 8
// (-1: the true size).
Bytes Qoi2z(const Bytes& fioq, int64_t unpackedSize = -1);

Bytes ReadWholeFile(const std::string& path);
// The folder of real images the decoder tests read (gdk-pixbuf-tests ships them).
std::string RealImageDir();
