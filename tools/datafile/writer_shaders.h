// SHDR: u32 count, count record offsets (0 = no record). A record is {u32 name, u32 type word
// (bit 31: a version block follows the attributes), six u32 source offsets (0 here), u32 vertex
// blob, u32 pixel blob, i32 attribute count N, N attribute names, then with the version block
// i32 version V, and for V >= 1 four {u32 offset, i32 length} pairs, for V >= 2 four u32}.
//
// A blob is thirteen u32 {0, constant-buffer count, uniform count, sampler count, 0, input count,
// program size, offsets of the buffer table (20-byte entries {name, slot, 0, 0, size}), uniform
// table (32-byte entries {name, buffer, offset, size, type code, columns, rows, elements}),
// sampler table (12-byte entries {name, slot, 0}), 0, input table (20-byte entries {semantic,
// index, 0, 0, 0}) and program}, then the tables, the names and the program (GLSL source), all at
// blob-relative offsets. A stage written as text only is just that text and a NUL (how a record
// carries a compiler message in place of a missing stage).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/datafile/writer.h"

namespace datafile {

struct ShaderStageSpec {
  bool present = true;
  bool textOnly = false;  // the blob is `source` alone, NUL-terminated
  std::string source;
  struct Buffer { std::string name; uint32_t slot = 0, size = 0; };
  struct Uniform {
    std::string name;
    uint32_t buffer = 0, offset = 0, size = 0, type = 3, columns = 1, rows = 1, elements = 0;
  };
  struct Sampler { std::string name; uint32_t slot = 0; };
  struct Input { std::string semantic; uint32_t index = 0; };
  std::vector<Buffer> buffers;
  std::vector<Uniform> uniforms;
  std::vector<Sampler> samplers;
  std::vector<Input> inputs;
};

struct ShaderSpec {
  bool absent = false;  // a record offset of 0
  std::string name;
  uint32_t type = 1;
  bool versionBlock = false;
  int32_t version = 0;
  std::vector<std::string> attributes;
  ShaderStageSpec vertex, pixel;
};

std::vector<uint8_t> BuildShaderBlob(const ShaderStageSpec& stage);
Chunk BuildShaderChunk(const std::vector<ShaderSpec>& shaders);
void AddShaders(DataFileWriter& w, const std::vector<ShaderSpec>& shaders);

}  // namespace datafile
