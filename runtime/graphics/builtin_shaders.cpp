// GLSL 4.50 sources of the built-in shader pairs. Vertex inputs follow the back end's naming
// (in_<SEMANTIC><index>); constant buffers use the bindings of the device interface: vertex
// slot n is binding n, pixel slot n is binding 8 + n. Matrices are row-major and applied to
// row vectors (p x M), as the engine stores them.
#include "runtime/graphics/vertex_builder.h"

namespace {

#define SW_VS_HEADER                                                                \
  "#version 450 core\n"                                                             \
  "layout(std140, row_major, binding = 0) uniform ModelViewProjectionConstantBuffer {\n" \
  "  mat4 worldmat;\n  mat4 worldviewmat;\n  mat4 worldviewprojmat;\n};\n"            \
  "layout(std140, binding = 1) uniform MaterialConstantBuffer {\n"                   \
  "  uint lightingenable;\n  uint fogenable;\n  float fogstart;\n  float rcpfogrange;\n};\n" \
  "out gl_PerVertex { vec4 gl_Position; };\n"                                          \
  "float FogFactor(vec4 p) {\n"                                                      \
  "  return fogenable != 0u ? ((p * worldviewmat).z - fogstart) * rcpfogrange : 0.0;\n}\n"

const char kColourVS[] = SW_VS_HEADER
    "layout(location = 0) in vec4 in_POSITION0;\n"
    "layout(location = 1) in vec4 in_COLOR0;\n"
    "layout(location = 0) out vec4 v_colour;\n"
    "layout(location = 1) out float v_fog;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0.xyz, 1.0);\n"
    "  gl_Position = p * worldviewprojmat;\n"
    "  v_fog = FogFactor(p);\n"
    "  v_colour = in_COLOR0;\n"
    "}\n";

const char kTexturedVS[] = SW_VS_HEADER
    "layout(location = 0) in vec4 in_POSITION0;\n"
    "layout(location = 1) in vec4 in_COLOR0;\n"
    "layout(location = 2) in vec2 in_TEXCOORD0;\n"
    "layout(location = 0) out vec4 v_colour;\n"
    "layout(location = 1) out float v_fog;\n"
    "layout(location = 2) out vec2 v_uv;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0.xyz, 1.0);\n"
    "  gl_Position = p * worldviewprojmat;\n"
    "  v_fog = FogFactor(p);\n"
    "  v_colour = in_COLOR0;\n"
    "  v_uv = in_TEXCOORD0;\n"
    "}\n";

// The unlit pair reads the 36-byte layout without its normal.
const char kUnlitVS[] = SW_VS_HEADER
    "layout(location = 0) in vec4 in_POSITION0;\n"
    "layout(location = 1) in vec4 in_COLOR0;\n"
    "layout(location = 2) in vec2 in_TEXCOORD0;\n"
    "layout(location = 0) out vec4 v_colour;\n"
    "layout(location = 1) out float v_fog;\n"
    "layout(location = 2) out vec2 v_uv;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0.xyz, 1.0);\n"
    "  gl_Position = p * worldviewprojmat;\n"
    "  v_fog = FogFactor(p);\n"
    "  v_colour = in_COLOR0;\n"
    "  v_uv = in_TEXCOORD0;\n"
    "}\n";

// Directional lights: max(0, -n.dir) x colour. Point lights: the same with the direction from
// the light to the vertex, only inside the range and without attenuation.
const char kLitVS[] = SW_VS_HEADER
    "struct Light { vec3 vec; float range; vec4 colour; };\n"
    "layout(std140, binding = 2) uniform LightingConstantBuffer {\n"
    "  vec4 ambientcol;\n  Light m_dirlights[8];\n  Light m_pointlights[8];\n};\n"
    "layout(location = 0) in vec4 in_POSITION0;\n"
    "layout(location = 1) in vec3 in_NORMAL0;\n"
    "layout(location = 2) in vec4 in_COLOR0;\n"
    "layout(location = 3) in vec2 in_TEXCOORD0;\n"
    "layout(location = 0) out vec4 v_colour;\n"
    "layout(location = 1) out float v_fog;\n"
    "layout(location = 2) out vec2 v_uv;\n"
    "void main() {\n"
    "  vec4 p = vec4(in_POSITION0.xyz, 1.0);\n"
    "  gl_Position = p * worldviewprojmat;\n"
    "  v_fog = FogFactor(p);\n"
    "  v_uv = in_TEXCOORD0;\n"
    "  vec4 c = in_COLOR0;\n"
    "  if (lightingenable != 0u) {\n"
    "    vec3 n = normalize(in_NORMAL0 * mat3(worldmat));\n"
    "    vec3 q = (p * worldmat).xyz;\n"
    "    vec3 sum = vec3(0.0);\n"
    "    for (int i = 0; i < 8; ++i)\n"
    "      sum += max(0.0, -dot(n, m_dirlights[i].vec)) * m_dirlights[i].colour.rgb;\n"
    "    for (int i = 0; i < 8; ++i) {\n"
    "      vec3 d = q - m_pointlights[i].vec;\n"
    "      float len = length(d);\n"
    "      if (len < m_pointlights[i].range && len > 0.0)\n"
    "        sum += max(0.0, -dot(n, d / len)) * m_pointlights[i].colour.rgb;\n"
    "    }\n"
    "    c = vec4(min(sum * c.rgb + ambientcol.rgb, vec3(1.0)), c.a);\n"
    "  }\n"
    "  v_colour = c;\n"
    "}\n";

#define SW_PS_HEADER                                                          \
  "#version 450 core\n"                                                       \
  "layout(std140, binding = 8) uniform MaterialConstantBuffer {\n"            \
  "  uint fogenable;\n  float fogcol_r;\n  float fogcol_g;\n  float fogcol_b;\n" \
  "  uint alphatestenable;\n  float alpharef;\n};\n"                          \
  "layout(location = 0) in vec4 v_colour;\n"                                  \
  "layout(location = 1) in float v_fog;\n"                                    \
  "layout(location = 0) out vec4 o_colour;\n"                                 \
  "vec4 Finish(vec4 c) {\n"                                                   \
  "  if (alphatestenable != 0u && c.a <= alpharef) discard;\n"                \
  "  if (fogenable != 0u)\n"                                                  \
  "    c.rgb = c.rgb + clamp(v_fog, 0.0, 1.0) * (vec3(fogcol_r, fogcol_g, fogcol_b) - c.rgb);\n" \
  "  return c;\n}\n"

const char kColourPS[] = SW_PS_HEADER "void main() { o_colour = Finish(v_colour); }\n";

const char kTexturedPS[] = SW_PS_HEADER
    "layout(binding = 0) uniform sampler2D simpleTexture;\n"
    "layout(location = 2) in vec2 v_uv;\n"
    "void main() { o_colour = Finish(v_colour * texture(simpleTexture, v_uv)); }\n";

// Without fog and alpha test the pixel shaders reduce to these: the same colours with no
// per-pixel branches, much cheaper on a software rasteriser.
#define SW_PS_PLAIN_HEADER                     \
  "#version 450 core\n"                        \
  "layout(location = 0) in vec4 v_colour;\n"   \
  "layout(location = 0) out vec4 o_colour;\n"

const char kColourPlainPS[] = SW_PS_PLAIN_HEADER "void main() { o_colour = v_colour; }\n";

const char kTexturedPlainPS[] = SW_PS_PLAIN_HEADER
    "layout(binding = 0) uniform sampler2D simpleTexture;\n"
    "layout(location = 2) in vec2 v_uv;\n"
    "void main() { o_colour = v_colour * texture(simpleTexture, v_uv); }\n";

// At a white vertex colour the textured one is the texel itself: a software rasteriser copies
// such texels by its fastest path.
const char kTexturedCopyPS[] =
    "#version 450 core\n"
    "layout(location = 0) out vec4 o_colour;\n"
    "layout(binding = 0) uniform sampler2D simpleTexture;\n"
    "layout(location = 2) in vec2 v_uv;\n"
    "void main() { o_colour = texture(simpleTexture, v_uv); }\n";

}  // namespace

const char* BuiltinShader_VertexSource(int which) {
  switch (which) {
    case BUILTIN_COLOUR: return kColourVS;
    case BUILTIN_TEXTURED: return kTexturedVS;
    case BUILTIN_UNLIT: return kUnlitVS;
    default: return kLitVS;
  }
}
const char* BuiltinShader_PixelSource(int which) {
  return which == BUILTIN_COLOUR ? kColourPS : kTexturedPS;
}
const char* BuiltinShader_PlainPixelSource(int which) {
  return which == BUILTIN_COLOUR ? kColourPlainPS : kTexturedPlainPS;
}
const char* BuiltinShader_CopyPixelSource() { return kTexturedCopyPS; }
