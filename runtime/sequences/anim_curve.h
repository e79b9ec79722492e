// Animation curves: named channels of points that map a position in 0..1 to a value. The curve
// assets come from the data file's ACRV chunk and live for the whole game, in chunk order
// (curve i is asset i).
//
// ACRV payload (little-endian 32-bit words; offsets count from the image's first byte):
//   u32 version (not read), i32 count, count x u32 curve offset.
//   curve:   u32 name offset, u32 graph type (not read), i32 channel count, the channels.
//   channel: u32 name offset, u32 type, u32 iterations, i32 point count,
//            point count x six f32 {posx, value, handleInX, handleInY, handleOutX, handleOutY};
//            the next channel follows directly.
//
// Sampling: linear channels (type 0, and every type but 1 and 2) sample their points as they
// are; bezier (2) and catmull-rom (1) are not sampled yet and evaluate as linear over their
// points. Evaluation clamps the position to 0..1 and interpolates between the two samples that
// hold it.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct DataChunk;

struct AnimCurveChannel {
  std::string name;
  int32_t type = 0;
  int32_t iterations = 16;
  std::vector<std::array<float, 6>> points;
  // The value at the position (a float, as the engine keeps it). With fewer than two points:
  // the only point's value, or 0.
  float Evaluate(float position) const;
};

struct AnimCurve {
  std::string name;
  std::vector<AnimCurveChannel> channels;
  // The index of the channel named exactly `name`, -1 when none.
  int32_t FindChannel(const char* name) const;
};

bool AnimCurve_Load(const DataChunk& chunk);
void AnimCurve_FreeAll();
int32_t AnimCurve_Count();
bool AnimCurve_Exists(int32_t index);
const AnimCurve* AnimCurve_Get(int32_t index);
