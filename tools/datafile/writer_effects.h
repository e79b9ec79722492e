// FEDS: u32 0, u32 count, count entry offsets; an entry is {u32 name, u32 definition}, both
// strings, the definition an effect's JSON text.
//
// The built-in filters travel the same way as a game's own: a FEDS definition named
// "_filter_<x>" and a type-1 shader record "_filter_<x>_shader" whose programs are GLSL 4.50.
//   _filter_tint       rgb x tintColour.rgb (alpha kept)                  tintColour: float[4]
//   _filter_greyscale  mix(rgb, luma(rgb), intensity); luma = .299 .587 .114  intensity: float
//   _filter_pixelate   every cellSize x cellSize block takes its centre texel  cellSize: float
// Each reads the pixels under it through bd_BaseTexture. With bd_pPreMultiplyAlpha set (a filter
// on its own layer only) those pixels hold premultiplied colour: the filter works on the colour
// divided by alpha and multiplies it back on the way out.
#pragma once
#include <string>
#include <vector>

#include "tools/datafile/writer.h"
#include "tools/datafile/writer_shaders.h"

namespace datafile {

struct EffectSpec {
  std::string name;
  std::string definition;  // JSON
};

Chunk BuildEffectChunk(const std::vector<EffectSpec>& effects);
void AddEffects(DataFileWriter& w, const std::vector<EffectSpec>& effects);

std::vector<EffectSpec> BuiltinFilterEffects();
std::vector<ShaderSpec> BuiltinFilterShaders();

}  // namespace datafile
