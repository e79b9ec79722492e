// GIF recordings: the table, the frames, the fixed palette and the NeuQuant quantiser.
#include "runtime/graphics/gif/gif_recording.h"

#include <gif_lib.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/files/buffers/buffer.h"
#include "runtime/files/buffers/buffer_table.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/surfaces/texture_readback.h"
#include "runtime/graphics/texture_page.h"

// ---- the fixed palette ------------------------------------------------------------------------

int32_t Gif_FixedPaletteIndex(int32_t red, int32_t green, int32_t blue) {
  // Integer division keeps the top 3 bits of red and green and the top 2 of blue. For (200, 100,
  // 50) the parts are 6, 3 and 0, so the index is 6 * 32 + 3 * 4 + 0 = 204. Channels must lie in
  // 0..255, or one part would spill into the next.
  return (red * 8 / 256) * 32 + (green * 8 / 256) * 4 + blue * 4 / 256;
}

// Returns the middle of the band each part stands for, so a round trip is not exact: index 204
// splits into 6, 3 and 0 and gives (207, 111, 31), and black, index 0, comes back as (15, 15, 31).
void Gif_FixedPaletteColour(int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue) {
  const int32_t r = index / 32, g = index / 4 % 8, b = index % 4;
  *red = uint8_t(std::floor((r + 0.5) * 255 / 8));
  *green = uint8_t(std::floor((g + 0.5) * 255 / 8));
  *blue = uint8_t(std::floor((b + 0.5) * 255 / 4));
}

// ---- the quantiser ----------------------------------------------------------------------------

namespace {
constexpr int32_t kReserved = 3;  // 0 black, 1 white, 2 the first sampled colour
constexpr int32_t kNeurons = 256;
constexpr int32_t kCycles = 100;
constexpr int32_t kInitialBiasRadius = 2048;  // radius 32 << 6
constexpr int32_t kRadiusBiasShift = 6;
constexpr int32_t kRadiusDecrement = 30;
// Divided by kAlphaScale this is a rate of 1.0, so until the first decay a winning neuron lands
// exactly on its sample.
constexpr int32_t kInitialAlpha = 1024;
constexpr double kAlphaScale = 1024.0;
constexpr double kGamma = 1024.0;
constexpr double kBeta = 1.0 / 1024.0;
constexpr double kBetaGamma = kBeta * kGamma;

void Channels(uint32_t pixel, double* b, double* g, double* r) {
  *r = double(pixel & 0xFF);
  *g = double((pixel >> 8) & 0xFF);
  *b = double((pixel >> 16) & 0xFF);
}
// A radius of 1 has no neighbour to move, so it counts as 0. Learn then skips AlterNeighbours,
// which divides by the squared radius and must not be given 0.
int32_t RadiusOf(int32_t biasRadius) {
  const int32_t radius = biasRadius >> kRadiusBiasShift;
  return radius < 2 ? 0 : radius;
}
}  // namespace

// Finds two neurons in one pass: the nearest, which is charged for winning, and the nearest once
// bias is subtracted, which is the one returned. Neurons that seldom win gather bias and get their
// turn, so a large flat area can't claim all the training. The reserved neurons take no part.
void GifQuantiser::Contest(double b, double g, double r, int32_t* winner) {
  double bestDistance = FLT_MAX, bestBiased = FLT_MAX;
  int32_t best = kReserved, bestBiasedIndex = kReserved;
  for (int32_t i = kReserved; i < kNeurons; ++i) {
    const double* n = m_network[i];
    const double distance = std::fabs(n[0] - b) + std::fabs(n[1] - g) + std::fabs(n[2] - r);
    // The strict comparison leaves a tie with the lower index, which keeps the result the same
    // from run to run.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
    const double biased = distance - m_bias[i];
    if (biased < bestBiased) {
      bestBiased = biased;
      bestBiasedIndex = i;
    }
    // Each neuron loses 1/1024 of its frequency and gains that loss times 1024 as bias. At the
    // starting frequency of 1/256 this is a bias of 1/256 for each contest.
    const double betaFreq = kBeta * m_freq[i];
    m_freq[i] -= betaFreq;
    m_bias[i] += kGamma * betaFreq;
  }
  // The nearest neuron pays for its win with a whole unit of bias, since kBetaGamma is 1, even
  // when another neuron is returned as the winner.
  m_freq[best] += kBeta;
  m_bias[best] -= kBetaGamma;
  *winner = bestBiasedIndex;
}

// Moves the neuron the fraction a of the way to the sample: with a = 0.25, a channel at 100 and a
// sample at 200 the channel becomes 125.
void GifQuantiser::Alter(int32_t neuron, double a, double b, double g, double r) {
  double* n = m_network[neuron];
  n[0] -= (n[0] - b) * a;
  n[1] -= (n[1] - g) * a;
  n[2] -= (n[2] - r) * a;
}

// Pulls the neurons on both sides of the winner along with it, less the farther they are. With
// radius 32 the next neuron moves by the full a, the one at q = 16 by 0.75a, and the last, at q =
// 30, by about 0.12a.
void GifQuantiser::AlterNeighbours(int32_t winner, int32_t radius, double a, double b, double g, double r) {
  // The lower bound is exclusive and at least 2, so neurons 0 to 2 keep their reserved colours.
  const int32_t low = winner - radius > 2 ? winner - radius : 2;
  const double square = double(radius) * radius;
  for (int32_t q = 0;; ++q) {
    const int32_t up = winner + 1 + q, down = winner - 1 - q;
    const bool upOk = up < winner + radius && up < kNeurons;
    const bool downOk = down > low;
    // One side may run out before the other near an end of the network; the loop goes on until
    // both have.
    if (!upOk && !downOk) break;
    const double factor = a * (square - double(q) * q) / square;
    if (upOk) Alter(up, factor, b, g, r);
    if (downOk) Alter(down, factor, b, g, r);
  }
}

// Resets the network, trains it on samples scattered over the image while rate and radius shrink,
// then builds the sorted map. Palette and Search read that map, so Learn must run before either.
// count must not be 0, because the walk takes its position modulo count.
void GifQuantiser::Learn(const uint32_t* pixels, int32_t count, int32_t s) {
  for (double* n : {m_network[0], m_network[1], m_network[2]}) n[0] = n[1] = n[2] = 0;
  m_network[1][0] = m_network[1][1] = m_network[1][2] = 255;
  // The trainable neurons start as an even ramp of greys, from 0 for neuron 3 to just under 254
  // for neuron 255.
  for (int32_t i = kReserved; i < kNeurons; ++i)
    m_network[i][0] = m_network[i][1] = m_network[i][2] = double(i - kReserved) * 255 / (kNeurons - kReserved);
  for (int32_t i = 0; i < kNeurons; ++i) {
    m_freq[i] = 1.0 / kNeurons;
    m_bias[i] = 0;
  }
  if (s < 1) s = 1;
  // A count of 503 with a factor of 30 gives 16 samples, so delta becomes 1 and the rates decay
  // after each of them.
  const int32_t samples = count / s;
  // Fewer than kCycles samples would make the decay interval 0: such frames decay every sample.
  const int32_t delta = samples / kCycles > 0 ? samples / kCycles : 1;
  int32_t alpha = kInitialAlpha;
  // Coarser sampling decays more slowly per step: the divisor is 30 for a factor of 1, 33 for 10
  // and 39 for 30. As the division is on integers, alpha stops falling once it is below the
  // divisor and never reaches 0.
  const int32_t alphaDecrement = 30 + (s - 1) / 3;
  int32_t biasRadius = kInitialBiasRadius;
  int32_t radius = RadiusOf(biasRadius);
  // The candidate steps are primes. One that doesn't divide count visits every pixel once before
  // it repeats, whereas a divisor would circle through a small part of the image. The last choice
  // needs a count divisible by 499, 491 and 487, at least 119,319,383, which is above
  // kMaxGifPixels.
  int32_t step = 499;
  if (count % 499 == 0) {
    step = 491;
    if (count % 491 == 0) {
      step = 487;
      if (count % 487 == 0) step = 503;
    }
  }
  int32_t at = 0;
  for (int32_t done = 1; done <= samples; ++done) {
    double b, g, r;
    Channels(pixels[at], &b, &g, &r);
    // The first sample fixes neuron 2 before the match below, so this sample matches a reserved
    // colour and trains nothing.
    if (done == 1) {
      m_network[2][0] = b;
      m_network[2][1] = g;
      m_network[2][2] = r;
    }
    int32_t winner = -1;
    // A sample that equals a reserved colour is already represented exactly, so it skips both the
    // contest and the training.
    for (int32_t k = 0; k < kReserved && winner < 0; ++k)
      if (m_network[k][0] == b && m_network[k][1] == g && m_network[k][2] == r) winner = k;
    if (winner < 0) Contest(b, g, r, &winner);
    if (winner >= kReserved) {
      const double a = alpha / kAlphaScale;
      Alter(winner, a, b, g, r);
      if (radius > 0) AlterNeighbours(winner, radius, a, b, g, r);
    }
    // The sum is taken in 64 bits and wrapped by count, so the index stays inside the image.
    at = int32_t((int64_t(at) + step) % count);
    if (done % delta == 0) {
      alpha -= alpha / alphaDecrement;
      biasRadius -= biasRadius / kRadiusDecrement;
      radius = RadiusOf(biasRadius);
    }
  }
  BuildMap();
}

// Rounds the neurons to bytes, sorts them by green, and records for each green value where Search
// should begin. Palette writes the entries in this sorted order and Search returns positions in
// it, so the two agree only while the map is left as it is here.
void GifQuantiser::BuildMap() {
  for (int32_t i = 0; i < kNeurons; ++i) {
    for (int32_t c = 0; c < 3; ++c) {
      int32_t v = int32_t(m_network[i][c] + 0.5);
      m_map[i][c] = v < 0 ? 0 : (v > 255 ? 255 : v);
    }
    m_map[i][3] = i;
  }
  int32_t previous = 0, start = 0;
  for (int32_t i = 0; i < kNeurons; ++i) {
    int32_t smallest = i, smallestGreen = m_map[i][1];
    for (int32_t j = i + 1; j < kNeurons; ++j)
      if (m_map[j][1] < smallestGreen) {
        smallest = j;
        smallestGreen = m_map[j][1];
      }
    if (smallest != i)
      for (int32_t c = 0; c < 4; ++c) std::swap(m_map[i][c], m_map[smallest][c]);
    // A new green value closes the run of the previous one, whose entry points at the middle of
    // that run. Green values in the gap point at the first entry above them. With sorted greens 0,
    // 0, 0, 10, reaching i = 3 sets entry 0 to (0 + 3) / 2 = 1 and entries 1 to 9 to 3.
    if (smallestGreen != previous) {
      m_greenIndex[previous] = (start + i) / 2;
      for (int32_t j = previous + 1; j < smallestGreen; ++j) m_greenIndex[j] = i;
      previous = smallestGreen;
      start = i;
    }
  }
  // The last run has no successor to close it, so it is closed here. After Learn the reserved
  // black and white neurons make the greens span 0 to 255.
  m_greenIndex[previous] = (start + kNeurons - 1) / 2;
  for (int32_t j = previous + 1; j < kNeurons; ++j) m_greenIndex[j] = kNeurons - 1;
}

// The map holds blue, green, red, so the channels are turned round on the way out.
std::vector<uint8_t> GifQuantiser::Palette() const {
  std::vector<uint8_t> out;
  out.reserve(kNeurons * 3);
  for (const int32_t* e : m_map) {
    out.push_back(uint8_t(e[2]));
    out.push_back(uint8_t(e[1]));
    out.push_back(uint8_t(e[0]));
  }
  return out;
}

// Walks outward from the entries with the closest green, upwards and downwards in turn. The
// distance is the sum of the three channel differences, at most 765, so the starting 1000 lets the
// first entry looked at become the best. Channels must be in 0..255, as green indexes a 256-entry
// table.
int32_t GifQuantiser::Search(int32_t red, int32_t green, int32_t blue) const {
  int32_t best = 0, bestDistance = 1000;
  int32_t up = m_greenIndex[green], down = up - 1;
  while (up < kNeurons || down >= 0) {
    if (up < kNeurons) {
      const int32_t* p = m_map[up];
      const int32_t dg = p[1] - green;
      // The map is sorted by green, so once green alone is as far off as the best match, nothing
      // beyond on this side can beat it, and the side is ended by moving its index out of range.
      if (dg >= bestDistance) {
        up = kNeurons;
      } else {
        const int32_t distance = std::abs(dg) + std::abs(p[0] - blue) + std::abs(p[2] - red);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = up;
        }
        ++up;
      }
    }
    if (down >= 0) {
      const int32_t* p = m_map[down];
      const int32_t dg = green - p[1];
      if (dg >= bestDistance) {
        down = -1;
      } else {
        const int32_t distance = std::abs(dg) + std::abs(p[0] - blue) + std::abs(p[2] - red);
        if (distance < bestDistance) {
          bestDistance = distance;
          best = down;
        }
        --down;
      }
    }
  }
  return best;
}

// ---- recordings -------------------------------------------------------------------------------

namespace {

// The recording owns its giflib file but not, in Close, its buffer: whoever calls Close must
// delete the buffer or hand it on.
struct Recording {
  GifFileType* gif = nullptr;
  int32_t buffer = -1;
  int32_t width = 0, height = 0;
  int32_t background = 0;
};
// A recording's index is its handle, so entries never move while recordings are open; a closed one
// leaves a null slot for Gif_Open to fill.
std::vector<Recording*> g_recordings;
// A recording a game left open goes with it (and its buffer): the next game's are numbered from
// the first.
const GameReset kNoRecordings("GIF recordings", [] { Gif_FreeAll(); });

// The callback giflib sends its output through. UserData is the recording passed to EGifOpen. If
// the buffer is gone it returns 0, which giflib takes as a failed write.
int WriteToBuffer(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* r = static_cast<Recording*>(gif->UserData);
  IBuffer* b = Buffer_Get(r->buffer);
  return b ? b->WriteBytes(bytes, length, 1) : 0;
}

// giflib copies the colours, so the local array may go; the returned map belongs to the caller.
ColorMapObject* FixedPalette() {
  GifColorType colours[256];
  for (int32_t i = 0; i < 256; ++i) Gif_FixedPaletteColour(i, &colours[i].Red, &colours[i].Green, &colours[i].Blue);
  return GifMakeMapObject(256, colours);
}

// Gives null for an index out of range and for a free slot alike. Close indexes the table without
// a check, so callers come through here or test the slot first.
Recording* Find(int32_t index) {
  return index >= 0 && index < int32_t(g_recordings.size()) ? g_recordings[size_t(index)] : nullptr;
}

// Writes the whole file: the screen, then each frame's extensions (the application block with
// its continuation as one extension), descriptor and raster.
void WriteAll(GifFileType* gif) {
  // giflib picks the version written in the header here, so this has to come before the screen
  // descriptor is put.
  EGifSetGifVersion(gif, true);
  // The screen descriptor keeps its own copy of the global map.
  ColorMapObject* global = gif->SColorMap;
  // The map is detached first because giflib stores a fresh copy in the same field; left there,
  // the old one would be lost without being freed. It is freed below whether or not the write
  // worked.
  gif->SColorMap = nullptr;
  const int written =
      EGifPutScreenDesc(gif, gif->SWidth, gif->SHeight, gif->SColorResolution, gif->SBackGroundColor, global);
  GifFreeMapObject(global);
  if (written == GIF_ERROR) return;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& frame = gif->SavedImages[i];
    for (int j = 0; j < frame.ExtensionBlockCount; ++j) {
      const ExtensionBlock& e = frame.ExtensionBlocks[j];
      if (e.Function == CONTINUE_EXT_FUNC_CODE) continue;  // written with the block before it
      EGifPutExtensionLeader(gif, e.Function);
      EGifPutExtensionBlock(gif, e.ByteCount, e.Bytes);
      // The continuation blocks are put under the same leader as their application block, and the
      // trailer ends the extension only after the last of them.
      for (int k = j + 1; k < frame.ExtensionBlockCount && frame.ExtensionBlocks[k].Function == CONTINUE_EXT_FUNC_CODE;
           ++k)
        EGifPutExtensionBlock(gif, frame.ExtensionBlocks[k].ByteCount, frame.ExtensionBlocks[k].Bytes);
      EGifPutExtensionTrailer(gif);
    }
    const GifImageDesc& d = frame.ImageDesc;
    if (EGifPutImageDesc(gif, d.Left, d.Top, d.Width, d.Height, d.Interlace, d.ColorMap) == GIF_ERROR) return;
    // The raster goes out in one call for the whole frame, which is right because frames are
    // stored in plain row order and not interlaced.
    if (EGifPutLine(gif, frame.RasterBits, d.Width * d.Height) == GIF_ERROR) return;
  }
}

// Writes the file when asked, then frees the recording with every frame giflib kept.
void Close(int32_t index, bool write) {
  Recording* r = g_recordings[size_t(index)];
  if (write) WriteAll(r->gif);
  // EGifCloseFile does not free the saved frames, so they go first, while the file record that
  // lists them still exists.
  GifFreeSavedImages(r->gif);
  int error = 0;
  EGifCloseFile(r->gif, &error);  // the trailer, then the file record and its global map
  // The recording is forgotten only after giflib has closed, because closing still writes through
  // WriteToBuffer, which reads the recording and its buffer.
  g_recordings[size_t(index)] = nullptr;
  delete r;
}

// The three extension blocks every frame carries: loop for ever, then the delay.
void AddFrameExtensions(SavedImage* frame, int32_t delay) {
  static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType kLoop[] = {1, 0, 0};
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE,
                       sizeof kNetscape, const_cast<GifByteType*>(kNetscape));
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, sizeof kLoop,
                       const_cast<GifByteType*>(kLoop));
  GraphicsControlBlock gcb;
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.UserInputFlag = false;
  gcb.DelayTime = delay;
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType bytes[4];
  // Packs the delay and flags into the format's four-byte graphics control block;
  // GifAddExtensionBlock copies them, so a local array is enough.
  const size_t length = EGifGCBToExtension(&gcb, bytes);
  GifAddExtensionBlock(&frame->ExtensionBlockCount, &frame->ExtensionBlocks, GRAPHICS_EXT_FUNC_CODE, int(length),
                       bytes);
}

}  // namespace

int32_t Gif_Open(int32_t width, int32_t height, bool hasBackground, uint32_t background) {
  if (width <= 0 || height <= 0 || width > 65535 || height > 65535) return -1;
  // Each frame is held whole (a byte a pixel, four more while it is quantised), so a side may
  // reach the format's 65535 only while the area stays within kMaxGifPixels.
  if (int64_t(width) * height > kMaxGifPixels) {
    OutputConsole().Output("gif_open - %d x %d is more than the %lld pixels a recording may hold\n", width, height,
                           static_cast<long long>(kMaxGifPixels));
    return -1;
  }
  // Takes the first free slot. When there is none, the old size becomes the index and the table
  // doubles: with two recordings open, the new one is number 2 in a table of 4.
  int32_t slot = -1;
  for (size_t i = 0; i < g_recordings.size() && slot < 0; ++i)
    if (!g_recordings[i]) slot = int32_t(i);
  if (slot < 0) {
    slot = int32_t(g_recordings.size());
    g_recordings.resize(g_recordings.empty() ? 1 : g_recordings.size() * 2, nullptr);
  }
  auto* r = new Recording;
  r->buffer = Buffer_Create(16384, eBuffer_Grow, 1);
  if (r->buffer < 0) {  // no memory for the file's buffer
    delete r;
    return -1;
  }
  int error = 0;
  // The recording is handed to giflib as UserData for WriteToBuffer, so it must keep its address
  // and outlive the file.
  r->gif = EGifOpen(r, WriteToBuffer, &error);
  if (!r->gif) {
    Buffer_Delete(r->buffer);
    delete r;
    return -1;
  }
  r->width = width;
  r->height = height;
  // The colour is reduced to a palette index here. The same index serves as the screen's
  // background and fills the frame pixels that lie outside the surface under the fixed palette.
  r->background = hasBackground ? Gif_FixedPaletteIndex(background & 0xFF, (background >> 8) & 0xFF,
                                                         (background >> 16) & 0xFF)
                                : 0;
  r->gif->SWidth = width;
  r->gif->SHeight = height;
  r->gif->SColorResolution = 8;
  r->gif->SBackGroundColor = r->background;
  r->gif->SColorMap = FixedPalette();
  g_recordings[size_t(slot)] = r;
  // A failed bounded run (a debugger's watch) takes back what it made (its buffer goes with the
  // buffer table's own undo); one the game names keeps its buffer, which it writes to.
  Metered_NoteCreated(
      [](int64_t made) {
        // The slot is looked up again, since the recording may have been saved or closed before
        // the undo runs.
        if (Find(int32_t(made))) Close(int32_t(made), false);
      },
      slot, MeteredName::Number(0, slot), [](int64_t made, MeteredCensus& census) {
        if (const Recording* kept = Find(int32_t(made))) census.Ref(REFTYPE_BUFFER, kept->buffer);
        return true;
      });
  return slot;
}

int32_t Gif_AddSurface(int32_t index, int32_t surface, int32_t delay, int32_t x, int32_t y, int32_t quantisation) {
  Recording* r = Find(index);
  if (!r || !Surface_Exists(surface)) return -1;
  const int32_t format = Surface_GetFormat(surface);
  if (format != SURFACE_RGBA8UNORM) {
    OutputConsole().Output("gif_add_surface - can't add surface with format %s, must be %s\n",
                           Surface_FormatName(format), Surface_FormatName(SURFACE_RGBA8UNORM));
    return -1;
  }
  // The factor is how many pixels there are for each sample: 1 means coarse, 3 reads every pixel,
  // and the default lies between.
  const int32_t factor = quantisation == 1 ? 30 : (quantisation == 3 ? 1 : 10);
  const int32_t count = int32_t(int64_t(r->width) * r->height);  // at most kMaxGifPixels
  // 503 is the largest step Learn may use. The test comes before the read-back, so there is
  // nothing to release when it fails.
  if (quantisation != 0 && count < 503) {
    Error_Report("Gif too small");
    return -1;
  }
  GPUTexture* texture = Texture_GetGPUTexture(Surface_GetTexture(surface));
  const int32_t sw = Surface_GetWidth(surface), sh = Surface_GetHeight(surface);
  // From here the pixels are owned by this function; the paths below all reach the MM_FREE, and a
  // new early return would have to free them as well.
  uint8_t* read = texture ? GPUTexture_ReadPixelsEx(texture, 0, 0, sw, sh) : nullptr;
  if (!read) return -1;
  const auto* pixels = reinterpret_cast<const uint32_t*>(read);
  // Frame pixel (i, j) shows surface pixel (x + i, y + j) when that is inside the surface.
  auto inside = [&](int32_t i, int32_t j) { return x + i >= 0 && x + i < sw && y + j >= 0 && y + j < sh; };
  auto at = [&](int32_t i, int32_t j) { return pixels[size_t(y + j) * size_t(sw) + size_t(x + i)]; };

  SavedImage frame;
  std::memset(&frame, 0, sizeof frame);
  frame.ImageDesc.Width = r->width;
  frame.ImageDesc.Height = r->height;
  // Every pixel starts as the background index. The fixed-palette path leaves it where the frame
  // reaches past the surface.
  std::vector<GifByteType> raster(size_t(count), GifByteType(r->background));
  if (quantisation == 0) {
    frame.ImageDesc.ColorMap = FixedPalette();
    for (int32_t j = 0; j < r->height; ++j)
      for (int32_t i = 0; i < r->width; ++i)
        if (inside(i, j)) {
          const uint32_t p = at(i, j);
          raster[size_t(j) * size_t(r->width) + size_t(i)] =
              GifByteType(Gif_FixedPaletteIndex(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
        }
  } else {
    // Pixels outside the surface stay 0 here, so a quantised frame shows them as black and not as
    // the recording's background, whose index belongs to the fixed palette.
    std::vector<uint32_t> region(size_t(count), 0);
    for (int32_t j = 0; j < r->height; ++j)
      for (int32_t i = 0; i < r->width; ++i)
        if (inside(i, j)) region[size_t(j) * size_t(r->width) + size_t(i)] = at(i, j);
    auto quantiser = std::make_unique<GifQuantiser>();
    quantiser->Learn(region.data(), count, factor);
    const std::vector<uint8_t> palette = quantiser->Palette();
    GifColorType colours[256];
    for (int32_t k = 0; k < 256; ++k) colours[k] = {palette[size_t(k) * 3], palette[size_t(k) * 3 + 1], palette[size_t(k) * 3 + 2]};
    frame.ImageDesc.ColorMap = GifMakeMapObject(256, colours);
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t p = region[size_t(k)];
      raster[size_t(k)] = GifByteType(quantiser->Search(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF));
    }
  }
  MM_FREE(read);
  // The frame only borrows the vector's memory, which must live until GifMakeSavedImage has copied
  // it.
  frame.RasterBits = raster.data();
  // The recording keeps copies of the raster and the colour map; what was built here is
  // released. giflib's copy of a frame does not keep its extension blocks, so they are added to
  // the recording's own frame (which giflib frees with it).
  SavedImage* kept = GifMakeSavedImage(r->gif, &frame);
  GifFreeMapObject(frame.ImageDesc.ColorMap);
  if (!kept) return -1;
  AddFrameExtensions(kept, delay);
  return 0;
}

int32_t Gif_Save(int32_t index, const char* fileName) {
  Recording* r = Find(index);
  if (!r) return -1;
  // The buffer number is read first because Close deletes the recording. The buffer can be written
  // out only after Close, which puts the frames and the trailer into it.
  const int32_t buffer = r->buffer;
  Close(index, true);
  if (IBuffer* b = Buffer_Get(buffer)) LoadSave_WriteSaveFile(fileName, b->Data(), b->UsedSize());
  Buffer_Delete(buffer);
  return 0;
}

int32_t Gif_SaveBuffer(int32_t index) {
  Recording* r = Find(index);
  if (!r) return -1;
  const int32_t buffer = r->buffer;
  Close(index, true);
  // The buffer is not deleted here: with the recording gone, the caller is its only holder.
  return buffer;
}

void Gif_ReportTables(MeteredTables& tables) {
  size_t live = 0;
  // Counts the occupied slots, since the table's size also includes free ones.
  for (const Recording* r : g_recordings) live += r != nullptr;
  tables.Table("gif recordings", live);
}

void Gif_FreeAll() {
  for (size_t i = 0; i < g_recordings.size(); ++i)
    if (Recording* r = g_recordings[i]) {
      const int32_t buffer = r->buffer;
      // The buffer is deleted after Close, because giflib still writes its trailer there even when
      // the frames are dropped.
      Close(int32_t(i), false);
      Buffer_Delete(buffer);
    }
  g_recordings.clear();
}
