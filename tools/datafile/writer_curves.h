// ACRV: the animation curves. u32 version 1, u32 count, count curve offsets; a curve is
// {u32 name, u32 graph type 0, i32 channel count, channels}; a channel is {u32 name, u32 type,
// u32 iterations, i32 point count, point count x six f32 (posx, value, handleInX, handleInY,
// handleOutX, handleOutY)}, channels back to back.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct CurveChannelSpec {
  std::string name;
  uint32_t type = 0;  // 0 linear
  uint32_t iterations = 16;
  std::vector<std::array<float, 6>> points;
};

struct CurveSpec {
  std::string name;
  std::vector<CurveChannelSpec> channels;
};

Chunk BuildCurveChunk(const std::vector<CurveSpec>& curves);
void AddCurves(DataFileWriter& w, const std::vector<CurveSpec>& curves);

}  // namespace datafile
