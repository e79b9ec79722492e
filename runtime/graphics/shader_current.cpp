// Which shader is current, the commit that makes a requested shader current and uploads the
// built-in uniforms, and the uniform setters of the current shader.
#include <cstring>
#include <string>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/graphics/light_table.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/state_manager.h"

namespace {
// The shader whose record the uniform setters write to. It changes only in Shader_Commit.
CShader* g_current = nullptr;
CShader* g_pending = nullptr;
// True exactly while g_pending differs from g_current. Shader_SetPending and Shader_Commit keep it
// so, and callers test it to avoid needless commits.
bool g_switchNeeded = false;

// The record is looked up by index at each use, so no record pointer is kept here beside
// g_CurrentUserShader.
GPUShaderRecord* CurrentRecord() {
  return g_current ? GPUShader_Get(g_current->gpuShader) : nullptr;
}

// The uniform of the current shader, or null for the cases every setter ignores.
GPUShaderRecord* Target(int32_t handle) {
  GPUShaderRecord* s = CurrentRecord();
  if (handle < 0 || !s || handle >= int32_t(s->uniforms.size())) return nullptr;
  return s;
}

// Packs up to four components into raw 32-bit words, since the shadow copy holds bytes without a
// type. For an integer uniform, values 1.0 and 2.9 with n = 2 become the words 1 and 2, and 8
// bytes are written.
bool SetComponents(int32_t handle, int n, const float v[4], bool asInt) {
  GPUShaderRecord* s = Target(handle);
  if (!s) return false;
  if (n < 0) n = 0;
  if (n > 4) n = 4;
  uint32_t words[4] = {0, 0, 0, 0};
  for (int i = 0; i < n; ++i) {
    if (asInt) {
      int32_t k = int32_t(v[i]);
      memcpy(&words[i], &k, 4);
    } else {
      memcpy(&words[i], &v[i], 4);
    }
  }
  s->SetUniformData(handle, words, 4 * n);
  return true;
}
}  // namespace

void GPUShaderRecord::SetUniformData(int32_t u, const void* bytes, int32_t length) {
  if (u < 0 || u >= int32_t(uniforms.size())) return;
  if (length < 0) length = 0;
  ShaderUniform& un = uniforms[size_t(u)];
  const auto* in = static_cast<const uint8_t*>(bytes);
  ShaderConstantBuffer& buffer = buffers[size_t(un.buffer)];
  // For a vec2 array w is 8, so 24 bytes of input are three elements, landing at offsets 0, 16 and
  // 32.
  if (un.columns != 4 && un.elements != 0 && un.rows == 1) {
    // Arrays of short vectors: each element takes a 16-byte slot.
    const int32_t w = 4 * un.columns;
    const int32_t n = w > 0 ? length / w : 0;
    if (n < 1) {
      DebugConsole().Output("Trying to set too little data for shader uniform %s...\n", un.name.c_str());
      return;
    }
    // The last element needs only its own width, not a full slot: three vec2 elements need 2 * 16
    // + 8 = 40 bytes. Data that doesn't fit is refused whole, before anything is copied.
    if (int64_t(n - 1) * 16 + w > un.size) {
      DebugConsole().Output("Trying to set too much data for shader uniform %s...\n", un.name.c_str());
      return;
    }
    for (int32_t k = 0; k < n; ++k) memcpy(un.data + 16 * k, in + w * k, size_t(w));
    // The rest of a partial element starts slot n, clipped to the uniform.
    int64_t rest = int64_t(length) - int64_t(n) * w;
    // With 20 bytes for a vec2 array n is 2, and the 4 bytes left over go to offset 32. The room
    // can be negative when the last slot has no padding (40 - 48 = -8), and then nothing more is
    // copied.
    int64_t room = int64_t(un.size) - int64_t(n) * 16;
    if (rest > room) rest = room;
    if (rest > 0) memcpy(un.data + 16 * n, in + w * n, size_t(rest));
  } else if (shaderType == SHADER_TYPE_TRANSPOSED_MATRICES && un.type == SHADER_UNIFORM_TYPE_MATRIX &&
             un.columns == 4 && un.rows == 4) {
    // Only whole matrices are written, as many as fit: 320 bytes sent to a 128-byte uniform store
    // the first 2 of 5.
    int32_t count = length / 64;
    if (count > un.size / 64) count = un.size / 64;
    for (int32_t k = 0; k < count; ++k) {
      float m[16], t[16];
      memcpy(m, in + 64 * k, 64);
      // Row r, column c of the input goes to column r, row c of the output, so m[12] ends up in
      // t[3].
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t[c * 4 + r] = m[r * 4 + c];
      memcpy(un.data + 64 * k, t, 64);
    }
  } else {
    // Vectors of four already fill 16-byte slots, so arrays of them are copied straight, like
    // single values. Excess data is cut off at the uniform's size.
    memcpy(un.data, in, size_t(length < un.size ? length : un.size));
  }
  // Without this mark the vertex builder would not upload the new values. The refused short-vector
  // writes return before it, as they changed nothing.
  buffer.dirty = true;
}

void Shader_SetPending(CShader* s) {
  if (s == g_pending) return;
  g_pending = s;
  // Compared with the current shader, not the previous request: asking for B and then for the
  // current A again before a commit cancels the switch.
  g_switchNeeded = s != g_current;
}

CShader* Shader_Current() { return g_current; }
CShader* Shader_Pending() { return g_pending; }
bool Shader_SwitchNeeded() { return g_switchNeeded; }

void Shader_RaiseError(CShader* s) {
  if (!s || !s->hasError) return;
  std::string text = s->errorStage == 1 ? "FATAL ERROR in Fragment Shader compilation\n\nShaderName: "
                                        : "FATAL ERROR in Vertex Shader compilation\n\nShaderName: ";
  text += s->name;
  text += "\n\n\n";
  text += s->errorText;
  text += "\n";
  // The text is passed as an argument, not as the format, so a percent sign in the compiler's
  // message is printed as it is.
  Error_Report("%s", text.c_str());
}

void Shader_Commit() {
  // Vertices queued so far belong to the old shader, so they must be drawn before
  // g_CurrentUserShader changes.
  VertexBuilder_Flush();
  g_current = g_pending;
  g_switchNeeded = false;
  GPUShaderRecord* rec = CurrentRecord();
  g_CurrentUserShader = rec;
  if (!g_current) {
    g_BaseTextureStage = 0;
    return;
  }
  g_BaseTextureStage = g_current->baseTextureSlot;
  // Raised after the shader and its texture stage are in place, so the state is consistent even if
  // the report doesn't return here.
  Shader_RaiseError(g_current);  // the shader stays current
  if (!rec) return;
  Matrix44 slots[5];
  for (int i = 0; i < 5; ++i) Graphics_GetMatrix(i, &slots[i]);
  // Passes all five matrices as one run of 80 floats, which relies on Matrix44 being exactly
  // sixteen floats. A shader without this uniform has handle -1, which the setters ignore, so none
  // of the calls below needs a test.
  Shader_SetUniformMatrices(g_current->hMatrices, 5, slots[0].m);
  // The built-in light uniforms come from the script-visible light table.
  const LightTable& lights = LightTable_Get();
  float ambient[4], colour[32];
  LightTable_UniformAmbient(ambient);
  LightTable_UniformColours(colour);
  Shader_SetUniformF(g_current->hAmbientColour, 4, ambient[0], ambient[1], ambient[2], ambient[3]);
  Shader_SetUniformFArray(g_current->hLightsDirection, 32, &lights.direction[0][0]);
  Shader_SetUniformFArray(g_current->hLightsColour, 32, colour);
  Shader_SetUniformFArray(g_current->hLightsPosRange, 32, &lights.position[0][0]);
  // Any nonzero value becomes 1, so the shader sees only 0 or 1.
  int32_t lighting = lights.lightingEnabled != 0 ? 1 : 0;
  Shader_SetUniformIArray(g_current->hLightingEnabled, 1, &lighting);
}

bool Shader_SetUniformF(int32_t h, int n, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  return SetComponents(h, n, v, false);
}
bool Shader_SetUniformI(int32_t h, int n, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  return SetComponents(h, n, v, true);
}

int32_t Shader_UniformComponents(int32_t h) {
  GPUShaderRecord* s = Target(h);
  if (!s) return -1;
  const ShaderUniform& u = s->uniforms[size_t(h)];
  // A vec3 array of 8 gives 1 * 3 * 8 = 24. A uniform that is not an array has elements 0 and
  // counts as one.
  return u.rows * u.columns * (u.elements > 1 ? u.elements : 1);
}

namespace {
bool SetArray(int32_t h, int n, const void* values, const char* tooLarge) {
  GPUShaderRecord* s = Target(h);
  // An empty write to a valid handle succeeds without touching the uniform; false is kept for a
  // handle or shader that can't be used.
  if (!s || n <= 0) return s != nullptr;
  if (n > Shader_UniformComponents(h)) Error_Report("%s", tooLarge);
  // When the report returns (errors suppressed) the writer clips to the uniform.
  s->SetUniformData(h, values, 4 * n);
  return true;
}
}  // namespace

bool Shader_SetUniformFArray(int32_t h, int n, const float* v) {
  return SetArray(h, n, v, "shader_set_uniform_f_array: Array too large for shader");
}
bool Shader_SetUniformIArray(int32_t h, int n, const int32_t* v) {
  return SetArray(h, n, v, "shader_set_uniform_i_array: Array too large for shader");
}
bool Shader_SetUniformMatrices(int32_t h, int n, const float* m) {
  GPUShaderRecord* s = Target(h);
  if (!s) return false;
  // Here n counts matrices of 64 bytes, not components, and no size error is raised: the writer
  // limits the copy.
  if (n > 0) s->SetUniformData(h, m, 64 * n);
  return true;
}

void Shader_ResetState() {
  if (g_current || g_pending) {
    g_pending = nullptr;
    // The flag is set to match the null request, and the commit then flushes and drops the current
    // shader. When neither pointer is set this block is skipped, so no flush happens.
    g_switchNeeded = g_current != nullptr;
    Shader_Commit();
  }
  g_CurrentUserShader = nullptr;
  g_BaseTextureStage = 0;
}
