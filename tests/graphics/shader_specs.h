// Shader records for tests: a pass-through GLSL pair that draws what the built-in textured
// pipeline draws (type 1: matrices arrive transposed and GLSL reads them column-major), and the
// loading of an SHDR chunk from a writer-built file.
#pragma once
#include <cstring>
#include <vector>

#include "tests/support/data_chunks.h"
#include "runtime/graphics/shader.h"
#include "tools/datafile/writer_shaders.h"

inline datafile::ShaderSpec PassThroughShader(const std::string& name) {
  datafile::ShaderSpec s;
  s.name = name;
  s.type = 1;
  s.vertex.source =
      "#version 450 core\n"
      "layout(std140, binding = 0) uniform Matrices { mat4 bd_Matrices[5]; };\n"
      "layout(location = 0) in vec3 in_POSITION0;\n"
      "layout(location = 1) in vec4 in_COLOR0;\n"
      "layout(location = 2) in vec2 in_TEXCOORD0;\n"
      "layout(location = 0) out vec4 v_colour;\n"
      "layout(location = 1) out vec2 v_uv;\n"
      "out gl_PerVertex { vec4 gl_Position; };\n"
      "void main() {\n"
      "  gl_Position = vec4(in_POSITION0, 1.0) * bd_Matrices[4];\n"
      "  v_colour = in_COLOR0;\n"
      "  v_uv = in_TEXCOORD0;\n"
      "}\n";
  s.vertex.buffers = {{"Matrices", 0, 320}};
  s.vertex.uniforms = {{"bd_Matrices", 0, 0, 320, 5, 4, 4, 5}};
  s.vertex.inputs = {{"POSITION", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
  s.pixel.source =
      "#version 450 core\n"
      "layout(binding = 0) uniform sampler2D bd_BaseTexture;\n"
      "layout(std140, binding = 8) uniform Tint { vec4 u_tint; };\n"
      "layout(location = 0) in vec4 v_colour;\n"
      "layout(location = 1) in vec2 v_uv;\n"
      "layout(location = 0) out vec4 o_colour;\n"
      "void main() { o_colour = v_colour * texture(bd_BaseTexture, v_uv) * u_tint; }\n";
  s.pixel.buffers = {{"Tint", 0, 16}};
  s.pixel.uniforms = {{"u_tint", 0, 0, 16, 3, 4, 1, 0}};
  s.pixel.samplers = {{"bd_BaseTexture", 0}};
  return s;
}

// Loads the SHDR chunk of the file built from `shaders`; the file stays alive in `image`.
inline bool LoadShaderFile(const std::vector<datafile::ShaderSpec>& shaders, std::vector<uint8_t>& image) {
  datafile::DataFileWriter w;
  datafile::AddShaders(w, shaders);
  image = w.Build();
  DataChunk c = DataFile_Chunk(image, "SHDR");
  return c.start != 0 && Shader_Load(c);
}
