// Animated GIF recordings of surfaces: a recording is opened with its size, takes the contents of
// RGBA8 surfaces as frames with their delays, and is written whole (by giflib) into a buffer of
// the buffer table, saved to a file or handed to the script.
//
// Each frame carries either the fixed 256-colour palette (3 bits red, 3 green, 2 blue: entry
// r * 32 + g * 4 + b) or a 256-colour palette of its own learnt by the NeuQuant neural-network
// quantiser (three neurons reserved for black, white and the first sampled colour). Every frame
// loops for ever (the NETSCAPE2.0 block) and has no transparent colour.
//
// Recordings are known by their index in a table that starts empty, takes one slot on the first
// open and doubles when full; a saved recording's slot is free again. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

// The fixed palette's entry for a colour (8-bit channels), and an entry's colour.
int32_t Gif_FixedPaletteIndex(int32_t red, int32_t green, int32_t blue);
void Gif_FixedPaletteColour(int32_t index, uint8_t* red, uint8_t* green, uint8_t* blue);

// The quantiser: learns a 256-entry palette from `count` pixels (32-bit words, red in the low
// byte) sampling one in `samplingFactor`, at least 503 pixels.
class GifQuantiser {
 public:
  void Learn(const uint32_t* pixels, int32_t count, int32_t samplingFactor);
  // After Learn: the palette in its palette order, as red, green, blue triples.
  std::vector<uint8_t> Palette() const;
  // The palette index closest to a colour.
  int32_t Search(int32_t red, int32_t green, int32_t blue) const;

 private:
  void Contest(double b, double g, double r, int32_t* winner);
  void Alter(int32_t neuron, double a, double b, double g, double r);
  void AlterNeighbours(int32_t winner, int32_t radius, double a, double b, double g, double r);
  void BuildMap();

  double m_network[256][3] = {};  // blue, green, red
  double m_bias[256] = {};
  double m_freq[256] = {};
  int32_t m_map[256][4] = {};     // blue, green, red, neuron; sorted by green
  int32_t m_greenIndex[256] = {};
};

// The largest frame a recording takes, in pixels (8192 x 8192).
constexpr int64_t kMaxGifPixels = int64_t(1) << 26;
// gif_open: a new recording of the size with the background colour (0x00BBGGRR; its fixed
// palette entry) or index 0; its index, -1 when it cannot be made (a side past 65535, or an
// area past kMaxGifPixels, which the console names).
int32_t Gif_Open(int32_t width, int32_t height, bool hasBackground, uint32_t background);
// gif_add_surface: a frame of the surface region at (x, y) with the delay (hundredths of a
// second); quantisation 0 the fixed palette, 1 sampling 30, 3 sampling 1, others sampling 10. 0
// when added; -1 for an unknown recording or surface, or a surface not in RGBA8 (with the console
// line "gif_add_surface - can't add surface with format %s, must be %s\n"). A quantised frame of
// fewer than 503 pixels raises "Gif too small".
int32_t Gif_AddSurface(int32_t gif, int32_t surface, int32_t delay, int32_t x, int32_t y, int32_t quantisation);
// gif_save: writes the file into the save area; 0, or -1 for an unknown recording.
int32_t Gif_Save(int32_t gif, const char* fileName);
// gif_save_buffer: the buffer holding the GIF file, which then belongs to the script; -1 for an
// unknown recording.
int32_t Gif_SaveBuffer(int32_t gif);
// Drops every recording unsaved (game end).
void Gif_FreeAll();
// How many recordings are open (runtime/core/metering/metered_creations.h).
class MeteredTables;
void Gif_ReportTables(MeteredTables& tables);
