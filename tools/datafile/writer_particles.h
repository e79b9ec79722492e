// PSEM and PSYS: both {u32 0, u32 count, count u32 record offsets}.
//
// A PSEM record (236 bytes) is an emitter with a whole particle type: name, enabled, mode (0
// stream, 1 burst), number, relative, delay min, max, unit, interval min, max, unit,
// distribution, region shape, region centre x, y, width, height, 4 unused bytes, then the type:
// sprite, shape, sub-image (f32), animate, stretch, random, three colour words 0xAABBGGRR (the
// top byte is the alpha at birth, half life and death), additive, life min and max (f32), x and
// y scale, size x min, x max, y min, y max, x and y increase, x and y wiggle, speed min, max,
// increase, wiggle, gravity amount and direction, direction min, max, increase, wiggle,
// orientation min, max, increase, wiggle, orientation relative, death type, death number, step
// type, step number (the types as record indices). Booleans are 32-bit words.
//
// A PSYS record is {name, i32 origin x, origin y, draw order (0 oldest first), global space,
// i32 n, n i32 PSEM record indices}.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct ParticleEmitterSpec {
  std::string name;
  bool enabled = true;
  int32_t mode = 0;
  float number = 1;
  bool relative = false;
  float delayMin = 0, delayMax = 0;
  int32_t delayUnit = 1;
  float intervalMin = 0, intervalMax = 0;
  int32_t intervalUnit = 1;
  int32_t distribution = 0, regionShape = 0;
  float centreX = 0, centreY = 0, width = 0, height = 0;
  int32_t sprite = -1, shape = 0;
  float subimage = 0;
  bool animate = true, stretch = false, random = false;
  uint32_t colour1 = 0xFFFFFFFF, colour2 = 0xFFFFFFFF, colour3 = 0xFFFFFFFF;
  bool additive = false;
  float lifeMin = 100, lifeMax = 100;
  float xscale = 1, yscale = 1;
  float sizeXMin = 1, sizeXMax = 1, sizeYMin = 1, sizeYMax = 1;
  float sizeXIncr = 0, sizeYIncr = 0, sizeXWiggle = 0, sizeYWiggle = 0;
  float speedMin = 0, speedMax = 0, speedIncr = 0, speedWiggle = 0;
  float gravityAmount = 0, gravityDirection = 270;
  float dirMin = 0, dirMax = 0, dirIncr = 0, dirWiggle = 0;
  float angMin = 0, angMax = 0, angIncr = 0, angWiggle = 0;
  bool angRelative = false;
  int32_t deathType = 0, deathNumber = 0, stepType = 0, stepNumber = 0;
};

struct ParticleSystemSpec {
  std::string name;
  int32_t xorigin = 0, yorigin = 0;
  int32_t drawOrder = 0;
  bool globalSpace = false;
  std::vector<int32_t> emitters;  // PSEM record indices
};

Chunk BuildParticleEmitterChunk(const std::vector<ParticleEmitterSpec>& emitters);
Chunk BuildParticleSystemChunk(const std::vector<ParticleSystemSpec>& systems);
void AddParticles(DataFileWriter& w, const std::vector<ParticleEmitterSpec>& emitters,
                  const std::vector<ParticleSystemSpec>& systems);

}  // namespace datafile
