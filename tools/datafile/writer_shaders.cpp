/*
 * Builds the SHDR chunk, in which a shader record points at up to two blobs, one for each stage.
 * BuildShaderBlob reserves the header and the tables first, then appends names and program while
 * patching their offsets into the reserved space. BuildShaderChunk works the same way one level up
 * and embeds a finished blob as plain bytes. Offsets inside a blob count from the blob's own
 * start, so they need no change when it is placed.
 */
#include "tools/datafile/writer_shaders.h"

#include <cstring>

namespace datafile {

namespace {
// Overwrites the word in place, growing b with zeros only if it is too short; the blob's tables
// are sized beforehand, so there it only overwrites.
void Put(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4, 0);
  memcpy(&b[at], &v, 4);
}
uint32_t PutText(std::vector<uint8_t>& b, const std::string& s) {
  uint32_t at = uint32_t(b.size());
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
  return at;
}
void Align(std::vector<uint8_t>& b) {
  while (b.size() % 4) b.push_back(0);
}
}  // namespace

std::vector<uint8_t> BuildShaderBlob(const ShaderStageSpec& s) {
  if (s.textOnly) {
    std::vector<uint8_t> b;
    PutText(b, s.source);
    return b;
  }
  std::vector<uint8_t> b(52, 0);
  Put(b, 4, uint32_t(s.buffers.size()));
  Put(b, 8, uint32_t(s.uniforms.size()));
  Put(b, 12, uint32_t(s.samplers.size()));
  Put(b, 20, uint32_t(s.inputs.size()));
  // The size leaves out the NUL appended after the program.
  Put(b, 24, uint32_t(s.source.size()));
  const uint32_t buffers = uint32_t(b.size());
  b.resize(b.size() + 20 * s.buffers.size(), 0);
  const uint32_t uniforms = uint32_t(b.size());
  b.resize(b.size() + 32 * s.uniforms.size(), 0);
  const uint32_t samplers = uint32_t(b.size());
  b.resize(b.size() + 12 * s.samplers.size(), 0);
  const uint32_t inputs = uint32_t(b.size());
  b.resize(b.size() + 20 * s.inputs.size(), 0);
  // An empty table keeps offset 0 instead of the place it would have had. One buffer and two
  // uniforms give offsets 52 and 72, while the sampler word stays 0.
  if (!s.buffers.empty()) Put(b, 28, buffers);
  if (!s.uniforms.empty()) Put(b, 32, uniforms);
  if (!s.samplers.empty()) Put(b, 36, samplers);
  if (!s.inputs.empty()) Put(b, 44, inputs);
  for (size_t i = 0; i < s.buffers.size(); ++i) {
    uint32_t e = buffers + 20 * uint32_t(i);
    Put(b, e, PutText(b, s.buffers[i].name));
    Put(b, e + 4, s.buffers[i].slot);
    Put(b, e + 16, s.buffers[i].size);
  }
  for (size_t i = 0; i < s.uniforms.size(); ++i) {
    const auto& u = s.uniforms[i];
    uint32_t e = uniforms + 32 * uint32_t(i);
    Put(b, e, PutText(b, u.name));
    const uint32_t w[7] = {u.buffer, u.offset, u.size, u.type, u.columns, u.rows, u.elements};
    for (int k = 0; k < 7; ++k) Put(b, e + 4 + 4 * uint32_t(k), w[k]);
  }
  for (size_t i = 0; i < s.samplers.size(); ++i) {
    uint32_t e = samplers + 12 * uint32_t(i);
    Put(b, e, PutText(b, s.samplers[i].name));
    Put(b, e + 4, s.samplers[i].slot);
  }
  for (size_t i = 0; i < s.inputs.size(); ++i) {
    uint32_t e = inputs + 20 * uint32_t(i);
    Put(b, e, PutText(b, s.inputs[i].semantic));
    Put(b, e + 4, s.inputs[i].index);
  }
  Align(b);
  Put(b, 48, uint32_t(b.size()));
  b.insert(b.end(), s.source.begin(), s.source.end());
  b.push_back(0);
  return b;
}

Chunk BuildShaderChunk(const std::vector<ShaderSpec>& shaders) {
  Chunk c("SHDR");
  c.PutU32(uint32_t(shaders.size()));
  c.Grow(4 * shaders.size());
  for (size_t i = 0; i < shaders.size(); ++i) {
    const ShaderSpec& s = shaders[i];
    if (s.absent) continue;
    uint32_t at = c.Size();
    c.SetLocal(4 + 4 * uint32_t(i), at);
    c.SetString(at, s.name);
    c.SetU32(at + 4, s.type | (s.versionBlock ? 0x80000000u : 0));
    // The name and type word fill bytes 0 to 7, so this brings the record to 40 bytes, where the
    // attribute count goes; the blob offsets sit at 32 and 36.
    c.Grow(4 * 6 + 8);  // sources, then the blob offsets
    c.SetU32(at + 40, uint32_t(s.attributes.size()));
    for (const std::string& a : s.attributes) c.PutString(a);
    if (s.versionBlock) {
      c.PutU32(uint32_t(s.version));
      // The blocks add up: version 2 gets 48 bytes, version 1 gets 32 and version 0 none.
      if (s.version >= 1) c.Grow(32);
      if (s.version >= 2) c.Grow(16);
    }
    const ShaderStageSpec* stages[2] = {&s.vertex, &s.pixel};
    for (int k = 0; k < 2; ++k) {
      // An absent stage leaves its blob offset at 0.
      if (!stages[k]->present) continue;
      while (c.Size() % 4) c.bytes.push_back(0);
      c.SetLocal(at + 32 + 4 * uint32_t(k), c.Size());
      c.PutBytes(BuildShaderBlob(*stages[k]));
    }
  }
  return c;
}

void AddShaders(DataFileWriter& w, const std::vector<ShaderSpec>& shaders) {
  w.AddChunk(BuildShaderChunk(shaders));
}

}  // namespace datafile
