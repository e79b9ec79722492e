#include "tools/pack/art.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

void LabelFont::Draw(Image& image, const std::string& text, int32_t cx, int32_t cy, int32_t pixels, uint32_t rgb,
                     int32_t maxWidth) const {
  if (!m_face || text.empty()) return;
  if (maxWidth < 1) maxWidth = image.width - 2;
  FT_Face face = static_cast<FT_Face>(m_face);
  // Shrinks the size until the text fits the image's width.
  for (int32_t size = std::max(pixels, 4); size >= 4; --size) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    int32_t width = 0;
    for (unsigned char ch : text)
      if (!FT_Load_Char(face, ch, FT_LOAD_DEFAULT)) width += int32_t(face->glyph->advance.x >> 6);
    if (width > maxWidth && size > 4) continue;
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

namespace {

// A filled polygon (even-odd rule, sampled at pixel centres).
void FillPolygon(Image& im, const std::vector<std::pair<double, double>>& pts, Rgb c) {
  double top = pts[0].second, bottom = top;
  for (const auto& p : pts) top = std::min(top, p.second), bottom = std::max(bottom, p.second);
  for (int y = std::max(0, int(top)); y <= std::min(im.height - 1, int(bottom)); ++y) {
    const double sy = y + 0.5;
    for (int x = 0; x < im.width; ++x) {
      const double sx = x + 0.5;
      bool inside = false;
      for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        if ((yi > sy) != (yj > sy) && sx < (xj - xi) * (sy - yi) / (yj - yi) + xi) inside = !inside;
      }
      if (inside) Put(im, x, y, c);
    }
  }
}

// The "go on" mark: two chevrons pointing right, side by side about (cx, cy), each 2r high.
void DrawChevrons(Image& im, double cx, double cy, double r, Rgb c) {
  for (double dx : {-r * 0.9, r * 0.5})
    FillPolygon(im, {{cx + dx - r * 0.4, cy - r}, {cx + dx + r * 0.1, cy - r}, {cx + dx + r * 0.7, cy}, {cx + dx + r * 0.1, cy + r},
                     {cx + dx - r * 0.4, cy + r}, {cx + dx + r * 0.2, cy}},
                c);
}

// A unit step along the facing: right, left, up (screen y grows down) or down; (0, 0) when the
// figure faces no way in particular.
std::pair<int, int> FacingStep(const std::string& facing) {
  if (facing == "right") return {1, 0};
  if (facing == "left") return {-1, 0};
  if (facing == "up") return {0, -1};
  if (facing == "down") return {0, 1};
  return {0, 0};
}

// Eyes on a head centred on (cx, cy) of radius r: two when the figure looks at the viewer (or
// faces no way), one on the side it looks to, none from behind.
void DrawEyes(Image& im, double cx, double cy, double r, const std::string& facing, Rgb c) {
  const auto [dx, dy] = FacingStep(facing);
  if (dy < 0) return;
  const double e = std::max(1.0, r * 0.22);
  if (dx != 0) {
    FillEllipse(im, cx + dx * r * 0.45, cy - r * 0.1, e, e, c);
    return;
  }
  FillEllipse(im, cx - r * 0.4, cy - r * 0.05, e, e, c);
  FillEllipse(im, cx + r * 0.4, cy - r * 0.05, e, e, c);
}

// A small pointer beside the body on the facing side (a held weapon or snout), so that the way
// a figure faces reads even from behind.
void DrawPointer(Image& im, double cx, double cy, double reach, double thick, const std::string& facing, Rgb c) {
  const auto [dx, dy] = FacingStep(facing);
  if (dx == 0 && dy == 0) return;
  const double tipX = cx + dx * reach, tipY = cy + dy * reach;
  const double baseX = cx + dx * reach * 0.45, baseY = cy + dy * reach * 0.45;
  FillPolygon(im, {{tipX, tipY}, {baseX - dy * thick, baseY + dx * thick}, {baseX + dy * thick, baseY - dx * thick}}, c);
}

// A one-pixel line in `c` around everything drawn, so that a figure stands out from a card or a
// floor of its own colour.
void Outline(Image& im, Rgb c) {
  std::vector<uint8_t> solid(size_t(im.width) * size_t(im.height));
  for (size_t i = 0; i < solid.size(); ++i) solid[i] = im.rgba[i * 4 + 3] > 0;
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < im.width && y < im.height && solid[size_t(y) * size_t(im.width) + size_t(x)]; };
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (!at(x, y) && (at(x - 1, y) || at(x + 1, y) || at(x, y - 1) || at(x, y + 1))) Put(im, x, y, c);
}

// Whether a label reads the same when the image is mirrored left to right.
bool MirrorSafe(const std::string& text) {
  static const std::string kSymmetric = "AHIMOTUVWXYilmovwx08!|:.-=+^*#";
  for (char ch : text)
    if (kSymmetric.find(ch) == std::string::npos) return false;
  return true;
}

void DrawFigure(Image& im, const PlaceholderLook& look, Rgb main, Rgb accent, int wave, const LabelFont& font,
                uint32_t labelColour) {
  const double w = im.width, h = im.height;
  const double bob = wave * 0.5;
  const int step = wave;
  const Rgb eyes = Contrast(main);
  const std::string& kind = look.kind;
  double labelY = h * 0.55 + bob;
  if (kind == "beast") {
    // Four legs under a long body, the head to the front.
    const auto [dx, dy] = FacingStep(look.facing);
    const double headX = w / 2 + (dx != 0 ? dx * w * 0.3 : 0), headY = h * 0.4 + (dy != 0 ? dy * h * 0.22 : 0) + bob;
    for (int leg = 0; leg < 4; ++leg) {
      const int x0 = int(w * (0.2 + 0.18 * leg)) + (leg % 2 ? step : -step);
      FillRect(im, x0, int(h * 0.68), x0 + std::max(1, int(w * 0.09)), int(h - 1), Darker(main));
    }
    FillEllipse(im, w / 2, h * 0.52 + bob, w * 0.4, h * 0.22, main);
    FillEllipse(im, headX, headY, w * 0.2, h * 0.17, Shade(main, 35));
    FillPolygon(im, {{headX - w * 0.16, headY - h * 0.08}, {headX - w * 0.1, headY - h * 0.28}, {headX - w * 0.03, headY - h * 0.12}},
                Darker(main));
    FillPolygon(im, {{headX + w * 0.16, headY - h * 0.08}, {headX + w * 0.1, headY - h * 0.28}, {headX + w * 0.03, headY - h * 0.12}},
                Darker(main));
    DrawEyes(im, headX, headY, w * 0.17, look.facing, eyes);
    labelY = h * 0.62 + bob;
  } else if (kind == "ghost") {
    // A floating sheet with a wavy hem and no legs.
    const double top = h * 0.1 + bob;
    FillEllipse(im, w / 2, top + w * 0.32, w * 0.34, w * 0.32, main);
    FillRect(im, int(w * 0.16), int(top + w * 0.32), int(w * 0.84), int(h * 0.8 + bob), main);
    for (int k = 0; k < 3; ++k) {
      const double cx = w * (0.27 + 0.23 * k) + step * 0.5;
      FillPolygon(im, {{cx - w * 0.11, h * 0.8 + bob}, {cx + w * 0.11, h * 0.8 + bob}, {cx, h - 1.0}}, main);
    }
    DrawEyes(im, w / 2, top + w * 0.3, w * 0.3, look.facing, eyes);
    labelY = h * 0.62 + bob;
  } else if (kind == "blob") {
    // A squashing mound that stretches with the frames.
    const double squash = 1.0 + 0.08 * wave;
    FillEllipse(im, w / 2, h * 0.62, w * 0.44 * squash, h * 0.36 / squash, main);
    FillEllipse(im, w * 0.36, h * 0.45, w * 0.08, h * 0.06, Shade(main, 80));
    DrawEyes(im, w / 2, h * 0.52, w * 0.3, look.facing, eyes);
    labelY = h * 0.7;
  } else if (kind == "machine") {
    // A hull on two treads that run the way it faces, with a barrel to the front.
    const bool across = FacingStep(look.facing).first != 0;
    auto tread = [&](double a0, double a1) {  // a0..a1: the tread's span across the direction of travel
      if (across) {
        FillRect(im, int(w * 0.15), int(h * a0), int(w * 0.85), int(h * a1), Darker(main));
        for (int x = int(w * 0.15) + (step & 3); x < int(w * 0.85); x += 4) FillRect(im, x, int(h * a0), x, int(h * a1), accent);
      } else {
        FillRect(im, int(w * a0), int(h * 0.15), int(w * a1), int(h * 0.85), Darker(main));
        for (int y = int(h * 0.15) + (step & 3); y < int(h * 0.85); y += 4) FillRect(im, int(w * a0), y, int(w * a1), y, accent);
      }
    };
    tread(0.08, 0.28);
    tread(0.72, 0.92);
    FillRect(im, int(w * 0.24), int(h * 0.24), int(w * 0.76), int(h * 0.76), main);
    FillEllipse(im, w / 2, h / 2, w * 0.16, h * 0.16, Shade(main, 40));
    DrawPointer(im, w / 2, h / 2, std::min(w, h) * 0.5, std::min(w, h) * 0.07, look.facing.empty() ? "up" : look.facing,
                Shade(main, -40));
    labelY = h / 2;
  } else {
    // A person (the default), a boss, or a person told apart by what he wears and holds: head,
    // body and two legs that step; the body bobs.
    const bool slim = kind == "runner" || kind == "ninja";
    const bool duo = kind == "duo";
    const double bodyR = slim ? 0.22 : 0.3;
    const double headY = h * 0.22 + bob;
    const Rgb metal{70, 70, 80}, wood{120, 80, 40}, white{245, 245, 245};
    auto person = [&](double cx, double scale) {
      FillEllipse(im, cx, h * 0.55 + bob, w * bodyR * scale, h * 0.25, main);
      const int lw = std::max(1, int(w * 0.12 * scale));
      const int stride = slim ? step * 2 : step;
      const int l0 = int(cx - w * 0.18 * scale), l1 = int(cx + w * 0.06 * scale);
      FillRect(im, l0 + stride, int(h * 0.75), l0 + lw + stride, int(h - 1), Darker(main));
      FillRect(im, l1 - stride, int(h * 0.75), l1 + lw - stride, int(h - 1), Darker(main));
      FillEllipse(im, cx, headY, w * 0.2 * scale, h * 0.18, Shade(main, 40));
    };
    if (duo) {
      person(w * 0.3, 0.62);
      person(w * 0.7, 0.62);
    } else {
      person(w / 2, 1.0);
    }
    const double top = headY - h * 0.18;  // the top of the head
    if (kind == "boss") {
      // A crown of three points over the head.
      const double base = headY - h * 0.12;
      FillPolygon(im, {{w * 0.3, base}, {w * 0.3, base - h * 0.14}, {w * 0.4, base - h * 0.06}, {w * 0.5, base - h * 0.16},
                       {w * 0.6, base - h * 0.06}, {w * 0.7, base - h * 0.14}, {w * 0.7, base}},
                  Rgb{240, 200, 40});
    } else if (kind == "gunner") {
      // A peaked cap and a pistol held out at the side.
      FillRect(im, int(w * 0.3), int(top), int(w * 0.7), int(top + h * 0.08), accent);
      FillRect(im, int(w * 0.6), int(top + h * 0.04), int(w * 0.85), int(top + h * 0.08), accent);
      FillRect(im, int(w * 0.7), int(h * 0.5 + bob), int(w * 0.98), int(h * 0.5 + bob + std::max(2.0, h * 0.08)), metal);
      FillRect(im, int(w * 0.72), int(h * 0.5 + bob), int(w * 0.78), int(h * 0.66 + bob), metal);
    } else if (kind == "bomber") {
      // A round bomb with a lit fuse held up at the side.
      const double bx = w * 0.8, by = h * 0.42 + bob, br = w * 0.17;
      FillEllipse(im, bx, by, br, br, Rgb{25, 25, 30});
      FillRect(im, int(bx), int(by - br - h * 0.1), int(bx) + 1, int(by - br), wood);
      FillEllipse(im, bx + 1, by - br - h * 0.12, std::max(1.0, w * 0.05), std::max(1.0, w * 0.05), Rgb{255, 200, 40});
    } else if (kind == "archer") {
      // A pointed hood and a bow drawn at the side.
      FillPolygon(im, {{w * 0.3, headY}, {w / 2, top - h * 0.14}, {w * 0.7, headY}}, accent);
      for (double a = -1.2; a <= 1.2; a += 0.05) {
        const int x = int(w * 0.86 + std::cos(a) * w * 0.1), y = int(h * 0.52 + bob + std::sin(a) * h * 0.3);
        FillRect(im, x - 1, y, x, y, wood);
      }
      FillRect(im, int(w * 0.86), int(h * 0.22 + bob), int(w * 0.86), int(h * 0.82 + bob), white);
    } else if (kind == "medic") {
      // A white cross on the chest and a wide round hat.
      FillEllipse(im, w / 2, top + h * 0.02, w * 0.34, h * 0.06, accent);
      const Rgb cross = (main.r + main.g + main.b) > 600 ? Rgb{210, 30, 30} : white;
      FillRect(im, int(w * 0.46), int(h * 0.44 + bob), int(w * 0.54), int(h * 0.66 + bob), cross);
      FillRect(im, int(w * 0.38), int(h * 0.51 + bob), int(w * 0.62), int(h * 0.59 + bob), cross);
    } else if (kind == "sniper") {
      // A beret and a long rifle slung across the body, past both sides.
      FillEllipse(im, w * 0.44, top + h * 0.04, w * 0.24, h * 0.07, accent);
      FillPolygon(im, {{w * 0.02, h * 0.78 + bob}, {w * 0.06, h * 0.84 + bob}, {w * 0.98, h * 0.3 + bob}, {w * 0.94, h * 0.24 + bob}},
                  metal);
    } else if (kind == "sword") {
      // A long blade held up at the side, with its crossguard.
      FillRect(im, int(w * 0.8), 0, int(w * 0.86), int(h * 0.56 + bob), Rgb{210, 215, 225});
      FillRect(im, int(w * 0.7), int(h * 0.56 + bob), int(w * 0.96), int(h * 0.6 + bob), Rgb{240, 200, 40});
      FillRect(im, int(w * 0.8), int(h * 0.6 + bob), int(w * 0.86), int(h * 0.7 + bob), wood);
    } else if (kind == "mage") {
      // A tall pointed hat with a brim, and a staff with a glowing tip.
      FillPolygon(im, {{w * 0.28, top + h * 0.06}, {w * 0.5, 0}, {w * 0.72, top + h * 0.06}}, accent);
      FillRect(im, int(w * 0.24), int(top + h * 0.04), int(w * 0.76), int(top + h * 0.08), accent);
      FillRect(im, int(w * 0.1), int(h * 0.2 + bob), int(w * 0.14), int(h - 1), wood);
      FillEllipse(im, w * 0.12, h * 0.18 + bob, w * 0.08, w * 0.08, Rgb{120, 220, 255});
    } else if (kind == "ninja") {
      // A headband whose two tails fly out behind.
      FillRect(im, int(w * 0.3), int(headY - h * 0.06), int(w * 0.7), int(headY - h * 0.01), accent);
      FillPolygon(im, {{w * 0.3, headY - h * 0.06}, {w * 0.02, headY - h * 0.14 + step}, {w * 0.08, headY + h * 0.02}}, accent);
    } else if (kind == "brawler") {
      // Spiked hair and two big fists.
      for (int k = 0; k < 3; ++k) {
        const double x = w * (0.36 + 0.14 * k);
        FillPolygon(im, {{x - w * 0.07, top + h * 0.06}, {x, top - h * 0.1}, {x + w * 0.07, top + h * 0.06}}, accent);
      }
      FillEllipse(im, w * 0.14, h * 0.55 + bob, w * 0.1, w * 0.1, Shade(main, 40));
      FillEllipse(im, w * 0.86, h * 0.55 + bob, w * 0.1, w * 0.1, Shade(main, 40));
    } else if (kind == "walker") {
      // The walking dead: both arms held straight out in front (to the right; the game mirrors
      // the figure to turn it), and a head hung forward.
      const int t = std::max(1, int(h * 0.07));
      FillRect(im, int(w * 0.5), int(h * 0.42 + bob), int(w * 0.97), int(h * 0.42 + bob) + t, Shade(main, 20));
      FillRect(im, int(w * 0.5), int(h * 0.56 + bob), int(w * 0.93), int(h * 0.56 + bob) + t, Shade(main, 20));
      FillEllipse(im, w * 0.56, headY + h * 0.03, w * 0.16, h * 0.14, Shade(main, 40));
    } else if (kind == "runner") {
      // Trails of speed behind the body.
      for (int k = 0; k < 3; ++k) FillRect(im, 0, int(h * (0.42 + 0.1 * k) + bob), int(w * 0.18), int(h * (0.42 + 0.1 * k) + bob), accent);
    }
    if (duo) {
      DrawEyes(im, w * 0.3, headY, w * 0.13, look.facing, eyes);
      DrawEyes(im, w * 0.7, headY, w * 0.13, look.facing, eyes);
    } else {
      DrawEyes(im, w / 2, headY, w * 0.2, look.facing, eyes);
    }
    if (kind.empty() || kind == "person" || kind == "boss" || kind == "runner")
      DrawPointer(im, w / 2, h * 0.55 + bob, w * 0.5, std::max(1.0, w * 0.06), look.facing, accent);
    labelY = h * 0.58 + bob;
  }
  Outline(im, Rgb{15, 15, 20});
  // The game turns figures to face left by mirroring them, which would mirror a letter too; only
  // a label that reads the same mirrored is drawn on a figure.
  if (!MirrorSafe(look.label)) return;
  font.Draw(im, look.label, int32_t(w / 2), int32_t(labelY), int32_t(h * (kind == "beast" ? 0.26 : 0.36)), labelColour);
}

// Stones in rows, each a shade of its own drawn from its place, with dark joints: a floor that
// tiles when the image is repeated (the stone size divides the image).
void DrawFloor(Image& im, Rgb main, Rgb accent) {
  const int tile = std::max(2, std::min(im.width, im.height) / 4);
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      const int tx = x / tile, ty = y / tile;
      const uint32_t hash = uint32_t(tx * 73856093) ^ uint32_t(ty * 19349663);
      const bool joint = x % tile == 0 || y % tile == 0;
      Put(im, x, y, joint ? accent : Shade(main, int(hash % 17) - 8));
    }
}

// Bricks in staggered rows with mortar: a wall that tiles.
void DrawWall(Image& im, Rgb main, Rgb accent) {
  const int rowH = std::max(2, im.height / 4), brickW = std::max(4, im.width / 2);
  for (int y = 0; y < im.height; ++y) {
    const int row = y / rowH, offset = row % 2 ? brickW / 2 : 0;
    for (int x = 0; x < im.width; ++x) {
      const bool mortar = y % rowH == 0 || (x + offset) % brickW == 0;
      const int shade = ((x + offset) / brickW + row) % 2 ? 10 : -6;
      Put(im, x, y, mortar ? accent : Shade(main, shade));
    }
  }
  FrameRect(im, 0, 0, im.width - 1, im.height - 1, Darker(main));
}

// The menu pointer: an arrow over the whole image with its tip at the top-left corner, white with
// a dark outline. The pointer's mask is the whole image, so what the arrow covers is what it
// touches.
void DrawArrowCursor(Image& im) {
  const double s = std::min(im.width, im.height) - 1;
  const double x = 0, y = 0;
  const std::vector<std::pair<double, double>> outline = {
      {x, y}, {x, y + s}, {x + s * 0.3, y + s * 0.72}, {x + s * 0.55, y + s}, {x + s * 0.72, y + s * 0.9}, {x + s * 0.5, y + s * 0.62}, {x + s * 0.85, y + s * 0.62}};
  FillPolygon(im, outline, Rgb{20, 20, 20});
  std::vector<std::pair<double, double>> inner;
  const double cx = x + s * 0.35, cy = y + s * 0.55;
  for (const auto& [px, py] : outline) inner.emplace_back(cx + (px - cx) * 0.7, cy + (py - cy) * 0.7);
  FillPolygon(im, inner, Rgb{255, 255, 255});
}

// A shop card's face (152 wide, its origin 48 from the left): the face, a lighter band where the
// picture goes, and the rim; lighter again on the hover's frame. Its caption stands past the band.
void DrawCardFace(Image& im, Rgb main, Rgb accent, bool hover) {
  FillRect(im, 1, 1, im.width - 2, im.height - 2, hover ? Shade(main, 50) : main);
  FillRect(im, 3, 3, int(im.width * 0.62), im.height - 4, Shade(main, hover ? 78 : 28));
  FrameRect(im, 0, 0, im.width - 1, im.height - 1, accent);
}

}  // namespace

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
  const int32_t captionSize = int32_t(std::min(h * 0.45, 14.0));  // one line of a caption
  const double phase = frames > 1 ? double(frame) / frames : 0.0;
  const int wave = int(std::lround(std::sin(phase * 6.283185307179586) * std::max(1.0, h / 16)));
  const double pulse = 1.0 - 0.15 * std::fabs(std::sin(phase * 3.141592653589793));
  if (look.shape == "figure") {
    DrawFigure(im, look, main, accent, wave, font, labelColour);
  } else if (look.shape == "bolt") {
    FillDiamond(im, w / 2, h / 2, w / 2, h / 4 + 1, frame % 2 ? accent : main);
    FillDiamond(im, w / 2, h / 2, w / 4 + 0.5, h / 8 + 0.5, Rgb{255, 255, 255});
  } else if (look.shape == "reticle") {
    // A steered cursor: a ring with a dot at its hot spot, the middle, in a dark edge so that it
    // shows over any card; the ring blinks between the two colours.
    const double cx = (w - 1) / 2, cy = (h - 1) / 2, r = std::min(w, h) / 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d <= r && d >= r * 0.5) Put(im, x, y, Rgb{20, 20, 20});
        if (d <= r * 0.82 && d >= r * 0.62) Put(im, x, y, frame % 2 ? accent : main);
        if (d <= r * 0.28 + 0.5) Put(im, x, y, d <= r * 0.28 - 0.5 ? main : Rgb{20, 20, 20});
      }
  } else if (look.shape == "orb") {
    // A round shot with a bright core.
    FillEllipse(im, w / 2, h / 2, w / 2 * pulse, h / 2 * pulse, main);
    FillEllipse(im, w / 2, h / 2, w / 4, h / 4, accent);
  } else if (look.shape == "dart") {
    // An arrow flying right (the game turns it to its direction): shaft, head and fletching.
    const double mid = h / 2, t = std::max(1.0, h / 10);
    FillRect(im, int(w * 0.15), int(mid - t / 2), int(w * 0.75), int(mid + t / 2), main);
    FillPolygon(im, {{w, mid}, {w * 0.68, mid - h * 0.3}, {w * 0.68, mid + h * 0.3}}, accent);
    FillPolygon(im, {{0, mid - h * 0.3}, {w * 0.25, mid}, {0, mid + h * 0.3}}, Shade(main, 50));
  } else if (look.shape == "gem") {
    FillDiamond(im, w / 2, h / 2, w / 2 * pulse, h / 2 * pulse, main);
    FillEllipse(im, w * (0.35 + 0.3 * phase), h * 0.35, w * 0.1, h * 0.1, accent);
  } else if (look.shape == "coin") {
    // A coin with a raised rim and a glint that moves across it.
    FillEllipse(im, w / 2, h / 2, w / 2 * pulse, h / 2, Darker(main));
    FillEllipse(im, w / 2, h / 2, w * 0.38 * pulse, h * 0.38, main);
    FillEllipse(im, w * (0.35 + 0.3 * phase), h * 0.35, std::max(1.0, w * 0.08), std::max(1.0, h * 0.08), accent);
  } else if (look.shape == "cross") {
    // A first-aid box: a white square with a cross in the main colour.
    const int inset = int(std::lround(w * 0.08 * (1.0 - pulse) / 0.15));
    FillRect(im, inset, inset, width - 1 - inset, height - 1 - inset, Rgb{245, 245, 245});
    FillRect(im, int(w * 0.4), int(h * 0.18), int(w * 0.6) - 1, int(h * 0.82) - 1, main);
    FillRect(im, int(w * 0.18), int(h * 0.4), int(w * 0.82) - 1, int(h * 0.6) - 1, main);
    FrameRect(im, inset, inset, width - 1 - inset, height - 1 - inset, accent);
  } else if (look.shape == "arrow") {
    DrawArrowCursor(im);
  } else if (look.shape == "floor") {
    DrawFloor(im, main, accent);
  } else if (look.shape == "wall") {
    DrawWall(im, main, accent);
  } else if (look.shape == "padlock") {
    // A padlock at the left end of an otherwise clear image, to lay over a card without hiding
    // its caption: a shackle over a body with a keyhole.
    const double size = std::min(w, h) * 0.8, left = h * 0.1, top = (h - size) / 2;
    const double cx = left + size / 2, bodyTop = top + size * 0.45;
    for (int y = int(top); y < int(bodyTop); ++y)
      for (int x = int(left); x <= int(left + size); ++x) {
        const double dx = (x + 0.5 - cx) / (size * 0.32), dy = (y + 0.5 - bodyTop) / (size * 0.45);
        const double ix = (x + 0.5 - cx) / (size * 0.18), iy = (y + 0.5 - bodyTop) / (size * 0.3);
        if (dx * dx + dy * dy <= 1.0 && ix * ix + iy * iy > 1.0) Put(im, x, y, accent);
      }
    FillRect(im, int(left), int(bodyTop), int(left + size), int(top + size), main);
    FrameRect(im, int(left), int(bodyTop), int(left + size), int(top + size), accent);
    FillEllipse(im, cx, bodyTop + size * 0.2, std::max(1.0, size * 0.08), std::max(1.0, size * 0.08), accent);
    FillRect(im, int(cx), int(bodyTop + size * 0.2), int(cx), int(bodyTop + size * 0.42), accent);
  } else if (look.shape == "grave") {
    // A headstone on frame 0; the later frames are the soul that rises above it.
    // The stone stands upright (no wider than the image is high, however wide the image), its top
    // rounded, on a mound of earth that spans the width; the label is cut into its face.
    if (frame == 0) {
      const double half = std::min(w * 0.45, h * 0.5), top = h * 0.04, shoulder = top + half * 0.8;
      const Rgb earth{88, 66, 44}, edge = Darker(main);
      FillEllipse(im, w / 2, h * 0.98, w * 0.48, h * 0.2, earth);
      FillEllipse(im, w / 2, shoulder, half, half * 0.8, edge);
      FillRect(im, int(w / 2 - half), int(shoulder), int(w / 2 + half) - 1, int(h * 0.9), edge);
      FillEllipse(im, w / 2, shoulder, half - 1, half * 0.8 - 1, main);
      FillRect(im, int(w / 2 - half) + 1, int(shoulder), int(w / 2 + half) - 2, int(h * 0.9) - 1, main);
      const Rgb cut = Darker(edge);
      font.Draw(im, look.label, width / 2, int32_t(h * 0.52), int32_t(h * 0.36),
                uint32_t(cut.r) | uint32_t(cut.g) << 8 | uint32_t(cut.b) << 16, int32_t(half * 2) - 2);
    } else {
      PlaceholderLook soul = look;
      soul.kind = "ghost";
      soul.label.clear();
      DrawFigure(im, soul, accent, main, wave, font, labelColour);
    }
  } else if (look.shape == "sign") {
    // A board that says something: a dark face in a rim, the first line of the label over the
    // upper half and the later lines sharing the rest, each shrunk to fit the board's width.
    FillRect(im, 1, 1, width - 2, height - 2, main);
    FrameRect(im, 0, 0, width - 1, height - 1, accent);
    FrameRect(im, 2, 2, width - 3, height - 3, Darker(accent));
    std::vector<std::string> lines;
    for (size_t from = 0;;) {
      const size_t hash = look.label.find('#', from);
      lines.push_back(look.label.substr(from, hash == std::string::npos ? std::string::npos : hash - from));
      if (hash == std::string::npos) break;
      from = hash + 1;
    }
    const uint32_t titleColour = uint32_t(accent.r) | uint32_t(accent.g) << 8 | uint32_t(accent.b) << 16;
    const double titleBand = lines.size() > 1 ? h * 0.56 : h;
    const int32_t room = width - 10;
    font.Draw(im, lines[0], width / 2, int32_t(titleBand / 2 + 1), int32_t(titleBand * 0.72), titleColour, room);
    const double band = (h - titleBand) / double(std::max<size_t>(1, lines.size() - 1));
    for (size_t k = 1; k < lines.size(); ++k)
      font.Draw(im, lines[k], width / 2, int32_t(titleBand + (double(k) - 0.5) * band), int32_t(band * 0.62),
                labelColour, room);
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
  } else if (look.shape == "tree") {
    // A trunk in the accent colour standing on the bottom edge, under a round crown with a lighter
    // patch where the light falls.
    FillRect(im, int(w * 0.4), int(h * 0.55), int(w * 0.6) - 1, height - 1, accent);
    FillEllipse(im, w / 2, h * 0.38, w * 0.48, h * 0.36, main);
    FillEllipse(im, w * 0.38, h * 0.28, w * 0.16, h * 0.12, Shade(main, 40));
  } else if (look.shape == "panel" && look.kind == "card") {
    // A shop card, 152 wide with its origin 48 from the left. A locked card lays its padlock over
    // the left end and writes the required level, up to two digits at three times the number
    // font's size, from 32 left of the origin to 48 right of it (pixel 96); so the caption keeps
    // to the pixels past that (on two lines where it has a space), and the rest is the card's
    // face, a lighter band with a darker edge.
    DrawCardFace(im, main, accent, false);
    const int32_t left = int32_t(w * 0.645), span = width - 2 - left, cx = left + span / 2;
    const size_t gap = look.label.find(' ');
    if (gap == std::string::npos) {
      font.Draw(im, look.label, cx, height / 2, captionSize, labelColour, span);
    } else {
      font.Draw(im, look.label.substr(0, gap), cx, int32_t(h * 0.3), int32_t(h * 0.36), labelColour, span);
      font.Draw(im, look.label.substr(gap + 1), cx, int32_t(h * 0.72), int32_t(h * 0.36), labelColour, span);
    }
  } else if (look.shape == "panel" && look.kind == "namecard") {
    // A player's card on the class screen. The game tints it in the class's colour and writes
    // the class's texts over it in white, so only a rim and a band along the bottom take the
    // tint; the face where the texts fall stays dark whatever the colour (white included), and the
    // class's portrait stands on the band's right end, past the texts.
    FillRect(im, 0, 0, width - 1, height - 1, main);
    FillRect(im, 3, 3, width - 4, int(h * 0.72), Rgb{40, 40, 46});
    FrameRect(im, 0, 0, width - 1, height - 1, accent);
  } else if (look.shape == "go" && look.kind == "card") {
    // A button that opens a shop of its own, laid out as a shop card (152 wide, origin 48 from the
    // left) so that its lock shows it as the other cards' locks do: the "go on" chevrons in the
    // picture band, the button's word as the caption past pixel 96, where a lock's padlock and
    // level leave it whole. Frame 1 is the lighter face of the hover.
    DrawCardFace(im, main, accent, frame % 2 == 1);
    DrawChevrons(im, w * 0.4, h / 2, h * 0.32, accent);
    const int32_t left = int32_t(w * 0.645), span = width - 2 - left;
    font.Draw(im, look.label, left + span / 2, height / 2, captionSize, labelColour, span);
  } else if (look.shape == "go") {
    // The "go on" button: chevrons, after the button's word where it has one (what the button
    // opens or does, "Shop", "Fight"); the one sprite without a word is the wind-blown
    // particles' default (spr_685, each particle a random frame). Frame 1 is the lighter face
    // of the hover.
    const bool hover = frame % 2 == 1;
    FillRect(im, 1, 1, width - 2, height - 2, hover ? Shade(main, 50) : main);
    FrameRect(im, 0, 0, width - 1, height - 1, accent);
    if (look.label.empty()) {
      DrawChevrons(im, w / 2, h / 2, h * 0.32, accent);
    } else {
      const double r = h * 0.22, chevronsLeft = w - 4 - r * 2.6;
      DrawChevrons(im, chevronsLeft + r * 1.3, h / 2, r, accent);
      const int32_t span = int32_t(chevronsLeft) - 6;
      font.Draw(im, look.label, 4 + span / 2, height / 2, captionSize, labelColour, span);
    }
  } else if (look.shape == "plate") {
    // A slab for a title to stand on: a rounded face with a rim and a lighter band along its top,
    // even all over, so that what shows between the title's letters is the slab and nothing else.
    const double radius = std::min(w, h) * 0.25;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double dx = std::max({0.0, radius - (x + 0.5), (x + 0.5) - (w - radius)}),
                     dy = std::max({0.0, radius - (y + 0.5), (y + 0.5) - (h - radius)});
        const double outside = std::hypot(dx, dy) - radius;  // <= 0 inside the rounded face
        if (outside > 0) continue;
        const bool rim = outside > -3 || x < 3 || y < 3 || x >= width - 3 || y >= height - 3;
        Put(im, x, y, rim ? accent : y < h * 0.3 ? Shade(main, 18) : main);
      }
  } else if (look.shape == "flag") {
    // A pole standing on a base, its flag down and grey on frame 0, up and in colour after.
    const bool raised = frame > 0;
    const double pole = w / 2;
    FillRect(im, int(pole - w * 0.2), height - 4, int(pole + w * 0.2), height - 1, Rgb{90, 90, 90});
    FillRect(im, int(pole) - 1, 1, int(pole), height - 4, Rgb{200, 200, 200});
    const double top = raised ? 2 : h * 0.5;
    FillPolygon(im, {{pole + 1, top}, {pole + 1 + std::min(w * 0.3, h * 0.9), top + h * 0.18}, {pole + 1, top + h * 0.36}},
                raised ? main : Rgb{120, 120, 120});
  } else if (look.shape == "note") {
    // A banknote: a green bill with a darker edge and a round mark in the middle.
    FillRect(im, 0, int(h * 0.2), width - 1, int(h * 0.8), main);
    FrameRect(im, 0, int(h * 0.2), width - 1, int(h * 0.8), Darker(main));
    FillEllipse(im, w / 2, h / 2, w * 0.2, h * 0.2, accent);
    FillRect(im, int(w * 0.48), int(h * 0.36), int(w * 0.52), int(h * 0.64), main);
  } else if (look.shape == "bomb") {
    // A round bomb with a lit fuse: the special's icon.
    FillEllipse(im, w * 0.45, h * 0.58, w * 0.4, h * 0.4, main);
    FillEllipse(im, w * 0.32, h * 0.45, w * 0.1, h * 0.1, Shade(main, 90));
    FillRect(im, int(w * 0.62), int(h * 0.1), int(w * 0.7), int(h * 0.3), Rgb{150, 110, 60});
    FillEllipse(im, w * 0.75, h * 0.12, w * 0.14 * pulse, h * 0.14 * pulse, accent);
  } else if (look.shape == "turret") {
    // A defense: a square base plate under a round head in the main colour, and what it fires
    // with pointing right (the game turns it): one barrel, two ("twin"), a wide tube ("rocket"),
    // or no barrel but a coil ("coil") or rings ("wave") for the towers that strike all round.
    const Rgb plate{70, 70, 78}, metal{40, 40, 46};
    FillRect(im, int(w * 0.1), int(h * 0.1), int(w * 0.9), int(h * 0.9), plate);
    FrameRect(im, int(w * 0.1), int(h * 0.1), int(w * 0.9), int(h * 0.9), metal);
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.26;
    const std::string& kind = look.kind;
    const int t = std::max(1, int(h * 0.08));
    if (kind == "twin") {
      FillRect(im, int(cx), int(cy - h * 0.14), width - 1, int(cy - h * 0.14) + t, metal);
      FillRect(im, int(cx), int(cy + h * 0.08), width - 1, int(cy + h * 0.08) + t, metal);
    } else if (kind == "rocket") {
      FillRect(im, int(cx), int(cy - h * 0.14), width - 1, int(cy + h * 0.14), metal);
      FillRect(im, width - 3, int(cy - h * 0.08), width - 1, int(cy + h * 0.08), Rgb{230, 80, 30});
    } else if (kind.empty()) {
      FillRect(im, int(cx), int(cy) - t / 2, width - 1, int(cy) - t / 2 + t, metal);
    }
    FillEllipse(im, cx, cy, r, r, main);
    if (kind == "coil")
      for (int k = 0; k < 3; ++k) FillRect(im, int(cx - r * 0.7), int(cy - r * 0.6 + k * r * 0.55), int(cx + r * 0.7), int(cy - r * 0.6 + k * r * 0.55), accent);
    if (kind == "wave")
      for (double a = 0; a < 6.2832; a += 0.1) {
        Put(im, int(cx + std::cos(a) * r * 1.5), int(cy + std::sin(a) * r * 1.5), accent);
        Put(im, int(cx + std::cos(a) * r * 0.55), int(cy + std::sin(a) * r * 0.55), accent);
      }
    FillEllipse(im, cx, cy, r * 0.3, r * 0.3, Shade(main, 60));
  } else if (look.shape == "track") {
    // A piece of railway still to be laid: sleepers across two rails that run to the right (the
    // game turns it), the rails dashed.
    for (int x = 2; x < width - 2; x += std::max(3, width / 6))
      FillRect(im, x, int(h * 0.2), x + std::max(1, width / 16), int(h * 0.8), main);
    for (int x = 0; x < width; ++x)
      if ((x / 3) % 2 == 0) {
        Put(im, x, int(h * 0.32), accent);
        Put(im, x, int(h * 0.68), accent);
      }
  } else if (look.shape == "barframe") {
    // A bar's frame, drawn over the bar and squeezed to a fifth of its width: dark rails along
    // the bar's top and bottom edges (rows 0.3 to 0.7 of the height are the bar's), the middle
    // left clear so that the fill and the number written on it show.
    const int rail = std::max(1, int(std::lround(h * 0.08)));
    const int top = int(h * 0.3), bottom = int(std::ceil(h * 0.7));
    FillRect(im, 0, top - rail, width - 1, top - 1, main);
    FillRect(im, 0, bottom, width - 1, bottom + rail - 1, main);
    for (int x = 0; x < width; ++x) Put(im, x, top - rail, accent, 120), Put(im, x, bottom + rail - 1, accent, 120);
  } else if (look.shape == "heart") {
    // A heart (health) outlined in the accent colour; kind "cracked" splits it down the middle
    // with a zigzag of the accent, the low-health warning.
    const double r = std::min(w, h) * 0.24, cy = h * 0.36;
    FillEllipse(im, w / 2 - r * 0.95, cy, r, r, main);
    FillEllipse(im, w / 2 + r * 0.95, cy, r, r, main);
    FillPolygon(im, {{w / 2 - r * 1.9, cy + r * 0.25}, {w / 2 + r * 1.9, cy + r * 0.25}, {w / 2, h * 0.94}}, main);
    FillEllipse(im, w / 2 - r * 1.2, cy - r * 0.3, std::max(0.6, r * 0.3), std::max(0.6, r * 0.3), Shade(main, 60));
    if (look.kind == "cracked") {
      const double t = std::max(0.5, w * 0.06);
      FillPolygon(im, {{w / 2 - t, cy - r * 0.3}, {w / 2 + r * 0.5, h * 0.5}, {w / 2 - r * 0.4, h * 0.65}, {w / 2 + t, h * 0.92},
                       {w / 2 - r * 0.4 - 2 * t, h * 0.65}, {w / 2 + r * 0.5 - 2 * t, h * 0.5}},
                  accent);
    }
    Outline(im, accent);
  } else if (look.shape == "shield") {
    // A heater shield: a flat top, straight sides curving to a point, a rim in the accent colour
    // and a boss in its middle.
    const std::vector<std::pair<double, double>> outer = {
        {w * 0.08, h * 0.06}, {w * 0.92, h * 0.06}, {w * 0.92, h * 0.45}, {w * 0.75, h * 0.75}, {w * 0.5, h * 0.96},
        {w * 0.25, h * 0.75}, {w * 0.08, h * 0.45}};
    FillPolygon(im, outer, accent);
    std::vector<std::pair<double, double>> inner;
    for (const auto& [px, py] : outer) inner.emplace_back(w / 2 + (px - w / 2) * 0.72, h * 0.45 + (py - h * 0.45) * 0.75);
    FillPolygon(im, inner, Shade(main, int(10 * wave)));
    FillEllipse(im, w / 2, h * 0.42, std::max(0.6, w * 0.12), std::max(0.6, h * 0.12), accent);
  } else if (look.shape == "shock" || look.shape == "flash") {
    // A blast's shock ring (a bright band that fades inward and outward, clear in the middle and
    // at the corners) or its flash (a glow, white at the core, in the main colour towards a soft
    // edge). Both are drawn once and spread by the game's scaling.
    const double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double d = std::hypot((x + 0.5 - cx) / (w / 2), (y + 0.5 - cy) / (h / 2)) * r;
        double a;
        if (look.shape == "shock") {
          const double band = std::fabs(d - r * 0.8) / (r * 0.2);
          a = band < 1 ? 1 - band * band : 0;
        } else {
          a = d < r ? std::pow(1 - d / r, 1.5) : 0;
        }
        if (a <= 0) continue;
        const double t = look.shape == "flash" ? std::min(1.0, d / (r * 0.5)) : 1 - a;
        const Rgb c{int(255 + (main.r - 255) * t), int(255 + (main.g - 255) * t), int(255 + (main.b - 255) * t)};
        Put(im, x, y, c, int(std::lround(a * 255)));
      }
  } else if (look.shape == "burst") {
    // A fiery burst filling the image: a jagged star of flame, white-hot at the core, the main
    // colour then the accent towards its tips; it swells over the first half of the frames and
    // fades over the rest.
    const double grow = 0.55 + 0.45 * std::min(1.0, phase * 2), fade = 1 - 0.75 * std::max(0.0, phase - 0.5) * 2;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const double dx = (x + 0.5 - w / 2) / (w / 2), dy = (y + 0.5 - h / 2) / (h / 2);
        const double reach = grow * (0.72 + 0.28 * std::fabs(std::sin(std::atan2(dy, dx) * 4.5 + frame * 0.7)));
        const double d = std::hypot(dx, dy) / reach;
        if (d >= 1) continue;
        const Rgb c = d < 0.4 ? Rgb{255, 250, 220} : d < 0.7 ? main : accent;
        Put(im, x, y, c, int(std::lround(255 * fade * (d < 0.7 ? 1 : 1 - (d - 0.7) / 0.3 * 0.5))));
      }
  } else if (look.shape == "slash") {
    // A blade's swing: a crescent across the width, thick and bright in the middle, thinning to
    // points at both ends (the game turns it to the swing).
    for (int x = 0; x < width; ++x) {
      const double u = (x + 0.5) / w * 2 - 1;                       // -1 .. 1 along the swing
      const double centre = h * (0.72 - 0.5 * (1 - u * u));         // the arc bows to the top
      const double half = std::max(0.6, h * 0.2 * (1 - u * u));  // thickest in the middle
      for (int y = int(centre - half); y <= int(centre + half); ++y) {
        const double edge = std::fabs(y + 0.5 - centre) / half;
        Put(im, x, y, edge < 0.45 ? Rgb{255, 255, 255} : main, int(std::lround(255 * (1 - edge * edge * 0.6))));
      }
    }
  } else if (look.shape == "grass") {
    // A tuft of blades standing on the bottom edge; the blades lean with the frames (a tuft that
    // is still draws one frame upright).
    const int blades = std::max(3, width / 5);
    for (int b = 0; b < blades; ++b) {
      const double base = w * (b + 0.5) / blades, tall = h * (0.55 + 0.35 * ((b * 7) % 5) / 4.0);
      const double lean = (b % 2 ? 1 : -1) * w * 0.04 + wave * w * 0.06;
      const double t = std::max(1.0, w / blades * 0.35);
      FillPolygon(im, {{base - t, h}, {base + t, h}, {base + lean, h - tall}}, b % 2 ? main : accent);
    }
  } else if (look.shape == "mine") {
    // A land mine: a flat dark disc with a rim and a light that blinks on odd frames.
    FillEllipse(im, w / 2, h * 0.6, w * 0.44, h * 0.3, Darker(main));
    FillEllipse(im, w / 2, h * 0.55, w * 0.38, h * 0.24, main);
    FillEllipse(im, w / 2, h * 0.5, std::max(0.8, w * 0.09), std::max(0.8, h * 0.09), frame % 2 ? accent : Darker(accent));
  } else if (look.shape == "drone") {
    // A drone from above: a round body with four rotors on arms, the rotors' blur turning with
    // the frames.
    const double r = std::min(w, h) * 0.17;
    for (int k = 0; k < 4; ++k) {
      const double rx = w / 2 + (k % 2 ? 1 : -1) * w * 0.3, ry = h / 2 + (k / 2 ? 1 : -1) * h * 0.3;
      FillPolygon(im, {{w / 2 - 1, h / 2}, {w / 2 + 1, h / 2}, {rx + 1, ry}, {rx - 1, ry}}, Darker(main));
      FillEllipse(im, rx, ry, r, r * (frame % 2 ? 0.5 : 1.0), accent);
    }
    FillEllipse(im, w / 2, h / 2, w * 0.2, h * 0.2, main);
    FillEllipse(im, w / 2, h / 2, std::max(0.8, w * 0.06), std::max(0.8, h * 0.06), Rgb{255, 60, 40});
  } else if (look.shape == "blade") {
    // A sword pointing right (the game turns it): a grip, a crossguard and a long bright blade.
    const double mid = h / 2, t = std::max(1.0, h * 0.09);
    FillRect(im, int(w * 0.04), int(mid - t), int(w * 0.22), int(mid + t), Rgb{110, 70, 35});
    FillRect(im, int(w * 0.22), int(h * 0.22), int(w * 0.27), int(h * 0.78), accent);
    FillPolygon(im, {{w * 0.27, mid - t * 1.4}, {w * 0.86, mid - t * 1.4}, {w, mid}, {w * 0.86, mid + t * 1.4}, {w * 0.27, mid + t * 1.4}},
                main);
    FillRect(im, int(w * 0.3), int(mid), int(w * 0.84), int(mid), Shade(main, 50));
  } else if (look.shape == "bus") {
    // A bus from the side, its front to the right: a long body, a row of windows and two wheels.
    FillRect(im, 0, int(h * 0.12), width - 1, int(h * 0.78), main);
    FrameRect(im, 0, int(h * 0.12), width - 1, int(h * 0.78), Darker(main));
    for (double x = w * 0.06; x < w * 0.8; x += w * 0.16) FillRect(im, int(x), int(h * 0.22), int(x + w * 0.11), int(h * 0.45), accent);
    FillRect(im, int(w * 0.86), int(h * 0.22), int(w * 0.96), int(h * 0.5), accent);
    for (double x : {w * 0.22, w * 0.78}) FillEllipse(im, x, h * 0.8, h * 0.17, h * 0.17, Rgb{30, 30, 30});
  } else if (look.shape == "plane") {
    // A plane from above flying right: a fuselage, swept wings and a tail.
    FillEllipse(im, w / 2, h / 2, w * 0.46, h * 0.1, main);
    FillPolygon(im, {{w * 0.55, h / 2}, {w * 0.38, h * 0.04}, {w * 0.3, h * 0.04}, {w * 0.38, h / 2}, {w * 0.3, h * 0.96},
                     {w * 0.38, h * 0.96}},
                Shade(main, -30));
    FillPolygon(im, {{w * 0.14, h / 2}, {w * 0.06, h * 0.28}, {w * 0.02, h * 0.28}, {w * 0.06, h / 2}, {w * 0.02, h * 0.72},
                     {w * 0.06, h * 0.72}},
                Shade(main, -30));
    FillEllipse(im, w * 0.84, h / 2, w * 0.06, h * 0.06, accent);
  } else if (look.shape == "zigzag") {
    // A trail's texture: a bright zigzag along the width on a faint band, so that a strip drawn
    // with it reads as crackling energy.
    for (int x = 0; x < width; ++x) {
      const double phase2 = std::fmod((x + 0.5) / std::max(1.0, h) * 2, 2.0);
      const double yc = h * (0.2 + 0.6 * (phase2 < 1 ? phase2 : 2 - phase2));
      for (int y = 0; y < height; ++y) {
        const double d = std::fabs(y + 0.5 - yc);
        if (d < h * 0.1 + 0.5) Put(im, x, y, Rgb{255, 255, 255});
        else if (d < h * 0.22) Put(im, x, y, main);
        else Put(im, x, y, main, 60);
      }
    }
  } else if (look.shape == "none") {
    // Left clear.
  } else if (look.shape == "button" || look.shape == "panel") {
    // A button's odd frames are the lighter face of its hover; those of a choice (kind "choice",
    // a button whose frame says whether it is the one chosen) are the dimmer face of a choice not
    // taken, so that it never looks hovered where the pointer is not.
    const bool odd = look.shape == "button" && frame % 2 == 1;
    const Rgb face = !odd ? main : look.kind == "choice" ? Shade(main, -45) : Shade(main, 50);
    // An enemy card's face stops short of its right end: the title screen stands one where the
    // window's edge cuts its last pixels off.
    const int right = look.kind == "statcard" ? std::max(1, width - 1 - width / 12) : width - 1;
    FillRect(im, 1, 1, right - 1, height - 2, face);
    FrameRect(im, 0, 0, right, height - 1, accent);
    font.Draw(im, look.label, width / 2, height / 2, int32_t(std::min(h * 0.6, 24.0)), labelColour);
  } else {
    FillRect(im, 0, 0, width - 1, height - 1, Shade(main, int(12 * wave)));
    FrameRect(im, 0, 0, width - 1, height - 1, accent);
    font.Draw(im, look.label, width / 2, height / 2, int32_t(std::min(h * 0.45, 20.0)), labelColour);
  }
  if (look.opacity < 1)
    for (size_t alpha = 3; alpha < im.rgba.size(); alpha += 4)
      im.rgba[alpha] = uint8_t(std::lround(im.rgba[alpha] * look.opacity));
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
