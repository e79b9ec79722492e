// Writes the seed corpora of the image decoders' fuzz runs: small files of each format in the
// layouts the decoders treat differently, one folder per format.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/images/image_files.h"

namespace {

// The stream is a temporary, so the file is flushed and closed at the end of the statement, and a
// file already there under that name is replaced.
void Write(const std::filesystem::path& dir, const std::string& name, const Bytes& b) {
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

// Gives n repeatable bytes, so each run writes the same seeds. Values wrap at 256: with step 13,
// index 19 gives 247 and index 20 gives 260, stored as 4.
Bytes Ramp(size_t n, int step) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * size_t(step));
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s output-folder\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  // Opening a stream does not create folders, so this has to come before the first Write.
  for (const char* f : {"png", "gif", "jpeg", "qoi"}) fs::create_directories(root / f);

  // A bytesPerPixel of 0 marks the layouts that pack several pixels into a byte; their row size is
  // worked out from the depth instead.
  const struct { const char* name; int type, depth, bytesPerPixel; bool interlaced; } pngs[] = {
      {"rgba8.png", 6, 8, 4, false}, {"rgb16.png", 2, 16, 6, false}, {"grey1.png", 0, 1, 0, false},
      {"greyalpha.png", 4, 8, 2, false}, {"palette4.png", 3, 4, 0, false}, {"rgb8i.png", 2, 8, 3, true}};
  for (const auto& p : pngs) {
    PngSpec s;
    s.width = 9, s.height = 7, s.colourType = p.type, s.bitDepth = p.depth, s.interlaced = p.interlaced;
    // Packed rows round up to whole bytes: 9 pixels of 1 bit take (9 + 7) / 8 = 2 bytes, and 9 of
    // 4 bits take (36 + 7) / 8 = 5. The 16-bit RGB row takes 9 * 6 = 54.
    size_t pitch = p.bytesPerPixel ? size_t(9 * p.bytesPerPixel) : size_t((9 * p.depth + 7) / 8);
    s.rows = Ramp(pitch * 7, 13);
    if (p.type == 3) {
      // Sixteen colours cover every value a 4-bit index can take, so no pixel of the ramp falls
      // outside the palette. The alpha list is shorter on purpose of the format: PNG treats
      // entries past its end as opaque.
      s.paletteRgb = Ramp(16 * 3, 17);
      s.trnsAlpha = {0, 128};
    }
    Write(root / "png", p.name, MakePng(s));
  }

  GifSpec g;
  g.screenWidth = 12, g.screenHeight = 10, g.left = 2, g.top = 1, g.width = 8, g.height = 7;
  g.globalRgb = Ramp(16 * 3, 11);
  g.transparent = 3;
  g.indices = Ramp(8 * 7, 5);
  // Keeps the ramp inside the 16-colour table; index 10 holds 50, which becomes 2.
  for (auto& i : g.indices) i &= 15;
  Write(root / "gif", "offset.gif", MakeGif(g));
  // The same spec is used again, so the offset, the global table and transparent index 3 carry
  // over. The local table has only 4 colours, hence the tighter mask below, which still lets index
  // 3 occur.
  g.interlaced = true;
  g.localRgb = Ramp(4 * 3, 60);
  for (auto& i : g.indices) i &= 3;
  Write(root / "gif", "interlaced.gif", MakeGif(g));

  // Neither 9 rows nor, in the next file, 17 columns is a multiple of the 8-pixel JPEG block, so
  // both images end in partly filled blocks.
  Write(root / "jpeg", "grey.jpg", MakeJpeg(16, 9, 1, Ramp(16 * 9, 7)));
  Write(root / "jpeg", "rgb.jpg", MakeJpeg(17, 8, 3, Ramp(17 * 8 * 3, 3)));

  const Bytes ops = {0xFE, 1, 2, 3, 0x41, 0x92, 0xC5, 0x33, 0xE7, 0x55, 0xAA, 0xFF, 9, 8, 7, 6,
                     0x05, 0x60, 0x02, 0xF2, 77, 0x20};
  Bytes fioq = Qoi(8, 9, ops);
  Write(root / "qoi", "ops.fioq", fioq);
  // Built from the finished file above, so both seeds carry the same image data and differ in the
  // wrapping.
  Write(root / "qoi", "ops.2zoq", Qoi2z(fioq));
  return 0;
}
