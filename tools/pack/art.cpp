#include "tools/pack/art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "tools/soundfile/sound_files.h"

namespace pack {

namespace {

struct Rgb {
  int r, g, b;
};
// Game colours are blue-green-red integers.
Rgb FromGame(uint32_t c) { return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)}; }
Rgb Shade(Rgb c, int amount) {
  auto clamp = [](int v) { return std::clamp(v, 0, 255); };
  return {clamp(c.r + amount), clamp(c.g + amount), clamp(c.b + amount)};
}
Rgb Darker(Rgb c) { return {c.r / 2, c.g / 2, c.b / 2}; }
// Black or white, whichever reads better on the colour.
Rgb Contrast(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000 > 140 ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; }

void Put(Image& im, int x, int y, Rgb c, int alpha = 255) {
  if (x < 0 || y < 0 || x >= im.width || y >= im.height) return;
  uint8_t* p = &im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4];
  if (alpha >= 255 || p[3] == 0) {
    p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(std::max<int>(p[3], alpha));
    return;
  }
  p[0] = uint8_t((c.r * alpha + p[0] * (255 - alpha)) / 255);
  p[1] = uint8_t((c.g * alpha + p[1] * (255 - alpha)) / 255);
  p[2] = uint8_t((c.b * alpha + p[2] * (255 - alpha)) / 255);
}
void FillRect(Image& im, int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) Put(im, x, y, c);
}
void FrameRect(Image& im, int x0, int y0, int x1, int y1, Rgb c) {
  for (int x = x0; x <= x1; ++x) Put(im, x, y0, c), Put(im, x, y1, c);
  for (int y = y0; y <= y1; ++y) Put(im, x0, y, c), Put(im, x1, y, c);
}
void FillEllipse(Image& im, double cx, double cy, double rx, double ry, Rgb c) {
  for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; ++y)
    for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Put(im, x, y, c);
    }
}
// A diamond of half-size r around the centre.
void FillDiamond(Image& im, double cx, double cy, double rx, double ry, Rgb c) {
  for (int y = int(cy - ry); y <= int(cy + ry); ++y)
    for (int x = int(cx - rx); x <= int(cx + rx); ++x)
      if (std::fabs(x + 0.5 - cx) / rx + std::fabs(y + 0.5 - cy) / ry <= 1.0) Put(im, x, y, c);
}

}  // namespace

LabelFont::LabelFont(const std::string& path) {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib)) return;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    FT_Done_FreeType(lib);
    return;
  }
  m_library = lib;
  m_face = face;
}

LabelFont::~LabelFont() {
  if (m_face) FT_Done_Face(static_cast<FT_Face>(m_face));
  if (m_library) FT_Done_FreeType(static_cast<FT_Library>(m_library));
}

void LabelFont::Draw(Image& image, const std::string& text, int32_t cx, int32_t cy, int32_t pixels, uint32_t rgb) const {
  if (!m_face || text.empty()) return;
  FT_Face face = static_cast<FT_Face>(m_face);
  // Shrinks the size until the text fits the image's width.
  for (int32_t size = std::max(pixels, 4); size >= 4; --size) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    int32_t width = 0;
    for (unsigned char ch : text)
      if (!FT_Load_Char(face, ch, FT_LOAD_DEFAULT)) width += int32_t(face->glyph->advance.x >> 6);
    if (width > image.width - 2 && size > 4) continue;
    const int32_t ascender = int32_t(face->size->metrics.ascender >> 6);
    const int32_t descender = int32_t(face->size->metrics.descender >> 6);
    int32_t penX = cx - width / 2;
    const int32_t baseline = cy + (ascender + descender) / 2;
    const Rgb colour = FromGame(rgb);
    for (unsigned char ch : text) {
      if (FT_Load_Char(face, ch, FT_LOAD_RENDER)) continue;
      const FT_GlyphSlot g = face->glyph;
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          const int alpha = g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col];
          if (alpha) Put(image, penX + g->bitmap_left + int(col), baseline - g->bitmap_top + int(row), colour, alpha);
        }
      penX += int32_t(g->advance.x >> 6);
    }
    return;
  }
}

Image DrawPlaceholder(const PlaceholderLook& look, int32_t width, int32_t height, int32_t frame, int32_t frames,
                      const LabelFont& font) {
  Image im;
  im.width = width;
  im.height = height;
  im.rgba.assign(size_t(width) * size_t(height) * 4, 0);
  const Rgb main = FromGame(look.colours.empty() ? 0x808080 : look.colours[0]);
  const Rgb accent = look.colours.size() > 1 ? FromGame(look.colours[1]) : Contrast(main);
  const uint32_t labelColour = [&] {
    const Rgb c = Contrast(main);
    return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16;
  }();
  const double w = width, h = height;
  const double phase = frames > 1 ? double(frame) / frames : 0.0;
  const int wave = int(std::lround(std::sin(phase * 6.283185307179586) * std::max(1.0, h / 16)));
  if (look.shape == "figure") {
    // Head, body and two legs that step; the body bobs with the step.
    const double bob = wave * 0.5;
    FillEllipse(im, w / 2, h * 0.22 + bob, w * 0.2, h * 0.18, Shade(main, 40));
    FillEllipse(im, w / 2, h * 0.55 + bob, w * 0.3, h * 0.25, main);
    const int step = wave;
    FillRect(im, int(w * 0.32) + step, int(h * 0.75), int(w * 0.44) + step, int(h - 1), Darker(main));
    FillRect(im, int(w * 0.56) - step, int(h * 0.75), int(w * 0.68) - step, int(h - 1), Darker(main));
    font.Draw(im, look.label, int32_t(w / 2), int32_t(h * 0.55 + bob), int32_t(h * 0.4), labelColour);
  } else if (look.shape == "bolt") {
    FillDiamond(im, w / 2, h / 2, w / 2, h / 4 + 1, frame % 2 ? accent : main);
    FillDiamond(im, w / 2, h / 2, w / 4 + 0.5, h / 8 + 0.5, Rgb{255, 255, 255});
  } else if (look.shape == "gem") {
    const double grow = 1.0 - 0.15 * std::fabs(std::sin(phase * 3.141592653589793));
    FillDiamond(im, w / 2, h / 2, w / 2 * grow, h / 2 * grow, main);
    FillEllipse(im, w * (0.35 + 0.3 * phase), h * 0.35, w * 0.1, h * 0.1, accent);
  } else if (look.shape == "block") {
    FillRect(im, 0, 0, width - 1, height - 1, Shade(main, int(10 * wave)));
    for (int y = height / 4; y < height; y += std::max(1, height / 4)) FillRect(im, 0, y, width - 1, y, accent);
    FrameRect(im, 0, 0, width - 1, height - 1, Darker(main));
  } else if (look.shape == "cracks") {
    // Clear in frame 0, then one more crack per frame: damage that grows along the frames.
    for (int n = 0; n < frame; ++n) {
      const int x0 = (n * 7 + 3) % std::max(1, width), y0 = (n * 11 + 5) % std::max(1, height);
      for (int t = 0; t < std::max(2, width / 3); ++t)
        Put(im, std::min(width - 1, x0 + t), std::min(height - 1, y0 + (n % 2 ? t / 2 : t)), main);
    }
  } else if (look.shape == "ring") {
    // Water around a clear middle: the disk inside 0.47 of the width stays transparent, the
    // rest ripples with the frames.
    const double cx = (w - 1) / 2, cy = (h - 1) / 2, inner = 0.47 * std::min(w, h);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d < inner) continue;
        const bool ripple = (int(d + frame) % 3) == 0;
        Put(im, x, y, ripple ? accent : main);
      }
  } else if (look.shape == "button" || look.shape == "panel") {
    const bool hover = look.shape == "button" && frame % 2 == 1;
    FillRect(im, 1, 1, width - 2, height - 2, hover ? Shade(main, 50) : main);
    FrameRect(im, 0, 0, width - 1, height - 1, accent);
    font.Draw(im, look.label, width / 2, height / 2, int32_t(std::min(h * 0.6, 24.0)), labelColour);
  } else {
    FillRect(im, 0, 0, width - 1, height - 1, Shade(main, int(12 * wave)));
    FrameRect(im, 0, 0, width - 1, height - 1, accent);
    font.Draw(im, look.label, width / 2, height / 2, int32_t(std::min(h * 0.45, 20.0)), labelColour);
  }
  return im;
}

std::vector<uint8_t> SynthesiseSound(const SoundEntry& s) {
  const uint32_t rate = 22050;
  const uint32_t frames = uint32_t(s.seconds * rate);
  if (s.synth == "bed") return soundfile::EncodeOgg(soundfile::MusicLike(frames, rate, s.seed), 2, rate);
  std::vector<int16_t> out(frames);
  uint32_t noise = 0x9E3779B9u ^ uint32_t(s.index);
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = double(i) / rate;
    // 5 ms attack, then an exponential decay to about 1 % at the end.
    const double envelope = std::min(1.0, t / 0.005) * std::exp(-4.6 * t / s.seconds);
    double v;
    if (s.synth == "noise") {
      noise = noise * 1664525u + 1013904223u;
      v = (double(noise >> 8) / double(1u << 24)) * 2.0 - 1.0;
    } else {
      v = std::sin(6.283185307179586 * s.hertz * t) * 0.8 + std::sin(6.283185307179586 * s.hertz * 2 * t) * 0.2;
    }
    out[i] = int16_t(std::lround(v * envelope * 12000));
  }
  return soundfile::EncodeOgg(out, 1, rate);
}

const char* SystemFontFolder() { return "/usr/share/fonts/truetype/dejavu"; }

}  // namespace pack
