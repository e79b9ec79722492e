/*
 * Writes effect definitions into a chunk and supplies three ready-made filters as matching pairs
 * of JSON definition and GLSL shader record. The two halves are tied by name only: the shader adds
 * "_shader" to the effect's name, and each JSON parameter is spelled like its uniform.
 * BuildEffectChunk stores just the definitions, so the shader records have to be added to the data
 * file separately.
 */
#include "tools/datafile/writer_effects.h"

namespace datafile {

namespace {

// Shared by the three filters. The position stands to the left of the matrix, so it is multiplied
// as a row vector; swapping the operands would apply the transpose.
const char kFilterVertex[] =
    "#version 450 core\n"
    "layout(std140, binding = 0) uniform Matrices { mat4 bd_Matrices[5]; };\n"
    "layout(location = 0) in vec3 in_POSITION0;\n"
    "layout(location = 1) in vec4 in_COLOR0;\n"
    "layout(location = 2) in vec2 in_TEXCOORD0;\n"
    "layout(location = 0) out vec2 v_uv;\n"
    "out gl_PerVertex { vec4 gl_Position; };\n"
    "void main() {\n"
    "  gl_Position = vec4(in_POSITION0, 1.0) * bd_Matrices[4];\n"
    "  v_uv = in_TEXCOORD0;\n"
    "}\n";

// The pixel stage's common head: the pixels under the filter and the filter block, whose
// members the caller lists (`members`) after the premultiply flag.
std::string PixelSource(const std::string& members, const std::string& body) {
  // Bodies are expected to read through Source and write through Finish, which undo and restore
  // premultiplication together. The alpha test in Source avoids dividing by zero on fully
  // transparent pixels, which pass unchanged.
  return "#version 450 core\n"
         "layout(binding = 0) uniform sampler2D bd_BaseTexture;\n"
         "layout(std140, binding = 8) uniform Filter {\n"
         "  vec2 bd_pSurfaceTexelSize;\n"
         "  float bd_pPreMultiplyAlpha;\n" +
         members +
         "};\n"
         "layout(location = 0) in vec2 v_uv;\n"
         "layout(location = 0) out vec4 o_colour;\n"
         "vec4 Source(vec2 uv) {\n"
         "  vec4 c = texture(bd_BaseTexture, uv);\n"
         "  return bd_pPreMultiplyAlpha > 0.5 && c.a > 0.0 ? vec4(c.rgb / c.a, c.a) : c;\n"
         "}\n"
         "vec4 Finish(vec4 c) { return bd_pPreMultiplyAlpha > 0.5 ? vec4(c.rgb * c.a, c.a) : c; }\n"
         "void main() {\n" +
         body + "}\n";
}

ShaderSpec FilterShader(const std::string& name, const std::string& members, const std::string& body,
                        std::vector<ShaderStageSpec::Uniform> params) {
  ShaderSpec s;
  s.name = name;
  s.type = 1;
  s.vertex.source = kFilterVertex;
  s.vertex.buffers = {{"Matrices", 0, 320}};
  // The 320 bytes are five mat4 of 64 bytes each, matching the array declared in kFilterVertex.
  s.vertex.uniforms = {{"bd_Matrices", 0, 0, 320, 5, 4, 4, 5}};
  s.vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
  s.pixel.source = PixelSource(members, body);
  // These sizes and offsets repeat by hand what std140 gives the block in PixelSource: the vec2 at
  // 0, the flag at 8, then the caller's members. 32 bytes hold at most one vec4 there, so a filter
  // with more parameters needs a larger size.
  s.pixel.buffers = {{"Filter", 0, 32}};
  s.pixel.uniforms = {{"bd_pSurfaceTexelSize", 0, 0, 8, 3, 2, 1, 0}, {"bd_pPreMultiplyAlpha", 0, 8, 4, 3, 1, 1, 0}};
  for (auto& p : params) s.pixel.uniforms.push_back(p);
  s.pixel.samplers = {{"bd_BaseTexture", 0}};
  return s;
}

}  // namespace

Chunk BuildEffectChunk(const std::vector<EffectSpec>& effects) {
  Chunk c("FEDS");
  c.PutU32(0);
  c.PutU32(uint32_t(effects.size()));
  c.Grow(4 * effects.size());
  for (size_t i = 0; i < effects.size(); ++i) {
    const uint32_t at = c.Size();
    // The table starts at 8, after the two leading words. With three effects it ends at 20, and
    // the 8-byte entries lie at 20, 28 and 36.
    c.SetLocal(8 + 4 * uint32_t(i), at);
    c.PutString(effects[i].name);
    c.PutString(effects[i].definition);
  }
  return c;
}

void AddEffects(DataFileWriter& w, const std::vector<EffectSpec>& effects) { w.AddChunk(BuildEffectChunk(effects)); }

std::vector<EffectSpec> BuiltinFilterEffects() {
  return {
      {"_filter_tint", R"({"name": "_filter_tint", "displayname": "Tint", "type": "filter", "parameters": [)"
                       R"({"name": "tintColour", "type": "float", "elements": 4, "defaults": [1, 1, 1, 1]}]})"},
      {"_filter_greyscale",
       R"({"name": "_filter_greyscale", "displayname": "Greyscale", "type": "filter", "parameters": [)"
       R"({"name": "intensity", "type": "float", "elements": 1, "default": 1, "min": 0, "max": 1}]})"},
      {"_filter_pixelate",
       R"({"name": "_filter_pixelate", "displayname": "Pixelate", "type": "filter", "parameters": [)"
       R"({"name": "cellSize", "type": "float", "elements": 1, "default": 4, "min": 1, "max": 256}]})"},
  };
}

// A float parameter fits straight after the flag at offset 12, while the vec4 tint must start on a
// 16-byte boundary, hence 16. In the pixelate body, max keeps the cell from being zero before the
// division. With cellSize 4 and a texel of 1/256 the cell is 1/64, so uv 0.02 falls in cell 1 and
// samples at 1.5/64.
std::vector<ShaderSpec> BuiltinFilterShaders() {
  return {
      FilterShader("_filter_tint_shader", "  vec4 tintColour;\n",
                   "  vec4 c = Source(v_uv);\n"
                   "  o_colour = Finish(vec4(c.rgb * tintColour.rgb, c.a));\n",
                   {{"tintColour", 0, 16, 16, 3, 4, 1, 0}}),
      FilterShader("_filter_greyscale_shader", "  float intensity;\n",
                   "  vec4 c = Source(v_uv);\n"
                   "  float luma = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
                   "  o_colour = Finish(vec4(mix(c.rgb, vec3(luma), intensity), c.a));\n",
                   {{"intensity", 0, 12, 4, 3, 1, 1, 0}}),
      FilterShader("_filter_pixelate_shader", "  float cellSize;\n",
                   "  vec2 cell = max(cellSize, 1.0) * bd_pSurfaceTexelSize;\n"
                   "  vec4 c = Source((floor(v_uv / cell) + 0.5) * cell);\n"
                   "  o_colour = Finish(c);\n",
                   {{"cellSize", 0, 12, 4, 3, 1, 1, 0}}),
  };
}

}  // namespace datafile
