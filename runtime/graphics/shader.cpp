// The shader table, blob parsing, the device records with their constant buffers, the uniform
// and sampler lookups, input layouts per vertex format, and device loss.
#include "runtime/graphics/shader.h"

#include <strings.h>

#include <cstring>

#include "platform/gpu/gpu_api.h"
#include "runtime/core/console.h"
#include "runtime/data/data_image.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/vertex_format.h"

namespace {

// Owns its entries, and a shader's index is its position. Each one refers to its device record by
// index (gpuShader), while the records are owned by g_gpuShaders and freed separately by
// GPUShader_FreeAll.
std::vector<CShader*> g_shaders;
std::vector<GPUShaderRecord*> g_gpuShaders;

// A constant buffer larger than this is refused (the device's own limit, 4096 float4).
constexpr uint32_t kMaxConstantBufferBytes = 65536;
// Tables larger than this are refused before anything is copied.
constexpr uint32_t kMaxTableEntries = 4096;

bool ReadU32(const uint8_t* image, uint32_t size, uint64_t at, uint32_t* out) {
  // The offset arrives as 64 bits and is checked before it is narrowed. Otherwise blob 0xFFFFFFF0
  // plus 48 would wrap to 0x20 and read the wrong place.
  if (at > size) return false;
  return DataImage_ReadU32(image, size, uint32_t(at), out);
}

// A NUL-terminated name at blob offset `rel`; false when it runs off the image or the load's
// budget refuses it.
bool ReadName(const uint8_t* image, uint32_t size, uint32_t blob, uint32_t rel, std::string* out) {
  uint64_t at = uint64_t(blob) + rel;
  if (rel == 0 || at >= size) return false;
  const void* end = memchr(image + at, 0, size - at);
  // Charges the name with its terminator: "abc" costs 4 bytes. The search above stops at the end
  // of the image, so assign can rely on finding the NUL.
  if (!end || !DataImage_ChargeRead(image, uint64_t(static_cast<const uint8_t*>(end) - image) - at + 1)) return false;
  out->assign(reinterpret_cast<const char*>(image + at));
  return true;
}

// Reads `count` entries of `words` 32-bit words each at blob offset `rel`.
bool TableAt(const uint8_t* image, uint32_t size, uint32_t blob, uint32_t count, uint32_t rel,
             uint32_t words, std::vector<uint32_t>* out) {
  out->clear();
  // An empty table is valid whatever its offset, even 0. For a table with entries, offset 0 means
  // it is absent and fails the parse.
  if (count == 0) return true;
  if (rel == 0 || count > kMaxTableEntries) return false;
  uint64_t at = uint64_t(blob) + rel;
  // With at most 4096 entries of 8 words this is 131072 bytes, so the product cannot overflow.
  // Testing `at > size` first keeps `size - at` from going below zero.
  uint64_t bytes = uint64_t(count) * words * 4;
  if (at > size || size - at < bytes || !DataImage_ChargeRead(image, bytes)) return false;
  out->resize(size_t(count) * words);
  memcpy(out->data(), image + at, size_t(bytes));
  return true;
}

// Semantic kinds share the numbering of vertex-format usages; inputs name kinds 1-12.
int32_t SemanticKind(const std::string& name) {
  // Case is ignored, and a name that matches none of the twelve kinds is treated as a texture
  // coordinate.
  for (int32_t k = 1; k <= 12; ++k)
    if (strcasecmp(name.c_str(), VertexUsage_SemanticName(k)) == 0) return k;
  return VF_USAGE_TEXCOORD;
}

// Drops the device objects but keeps the parsed reflection and the shadow bytes, from which
// GPUShader_RecreateAll rebuilds. lastLayout is an index into the list cleared here, so it has to
// be reset with it.
void ReleaseObjects(GPUShaderRecord* s) {
  plat::gpu::SafeRelease(s->vs);
  plat::gpu::SafeRelease(s->ps);
  for (auto& b : s->buffers) plat::gpu::SafeRelease(b.buffer);
  for (auto& l : s->layouts) plat::gpu::SafeRelease(l.layout);
  s->layouts.clear();
  s->lastLayout = -1;
}

// Creation steps after the programs: device buffers (dirty), samplers, uniforms, semantics.
void BuildTables(GPUShaderRecord* s) {
  // Expects s->buffers to hold the vertex stage's buffers first and then the pixel stage's, as
  // GPUShader_Create adds them. Running it again on the same reflection gives the same uniform
  // order, so handles stored in a CShader still fit after a re-creation.
  plat::gpu::Device* dev = g_Display.device;
  for (auto& b : s->buffers) {
    plat::gpu::BufferDesc d{uint32_t(b.size), plat::gpu::kUsageDefault,
                            plat::gpu::kBindConstantBuffer, 0};
    if (dev && b.size > 0)
      GR_CHECK(dev->CreateBuffer(d, nullptr, &b.buffer), "GR_D3D_Device->CreateBuffer");
    // Forces an upload at the next bind. The shadow keeps its contents, so uniform values set
    // before a device loss reach the new buffer.
    b.dirty = true;
  }
  s->samplers.clear();
  s->uniforms.clear();
  s->semantics.clear();
  const ShaderReflection* stages[2] = {&s->vertex, &s->pixel};
  for (int32_t stage = 0; stage < 2; ++stage)
    for (const auto& e : stages[stage]->samplers) s->samplers.push_back({e.name, e.slot, stage});
  int32_t vertexBuffers = int32_t(s->vertex.buffers.size());
  for (int32_t stage = 0; stage < 2; ++stage) {
    for (const auto& e : stages[stage]->uniforms) {
      // Pixel uniforms count buffers from 0 within their own stage. With 2 vertex buffers, pixel
      // buffer 0 is entry 2 of the joined list.
      int64_t buffer = int64_t(e.buffer) + (stage == 1 ? vertexBuffers : 0);
      if (buffer < 0 || buffer >= int64_t(s->buffers.size())) continue;
      ShaderConstantBuffer& b = s->buffers[size_t(buffer)];
      // A uniform must lie inside its buffer: writes go through its data pointer.
      if (uint64_t(e.offset) + e.size > uint64_t(b.size)) continue;
      // Stores a pointer into the shadow vector, so that vector must not be resized once the
      // uniforms are built. Uniforms skipped above get no entry, and a lookup by name returns -1
      // for them.
      s->uniforms.push_back({e.name, b.shadow.data() + e.offset, int32_t(buffer), int32_t(e.offset),
                             int32_t(e.size), int32_t(e.type), int32_t(e.columns),
                             int32_t(e.rows), int32_t(e.elements)});
    }
  }
  for (const auto& in : s->vertex.inputs) s->semantics.push_back({SemanticKind(in.name), in.index});
}

// Returns 0, or -1 / -2 when the vertex / pixel program was refused.
int32_t CreatePrograms(GPUShaderRecord* s) {
  // On -2 the vertex program already exists, so a caller that gets a negative code must call
  // ReleaseObjects.
  plat::gpu::Device* dev = g_Display.device;
  if (!dev) return 0;  // no device yet: made by the re-creation
  if (plat::gpu::Failed(dev->CreateVertexShader(s->vertex.bytecode.data(), s->vertex.bytecode.size(),
                                                &s->vs)))
    return -1;
  if (plat::gpu::Failed(dev->CreatePixelShader(s->pixel.bytecode.data(), s->pixel.bytecode.size(),
                                               &s->ps)))
    return -2;
  return 0;
}

// These three are the function pointers a GPUShader carries. The downcasts hold because
// GPUShader_Create sets them on GPUShaderRecord objects.
plat::gpu::InputLayout* LayoutThunk(GPUShader* s, int32_t format) {
  return static_cast<GPUShaderRecord*>(s)->GetInputLayout(format);
}
void UploadThunk(GPUShader* s) { static_cast<GPUShaderRecord*>(s)->BindConstantBuffers(); }
void MatricesThunk(GPUShader* s, const Matrix44* slots) {
  auto* r = static_cast<GPUShaderRecord*>(s);
  // Copies five matrices of 64 bytes, 320 in all, so `slots` must point to at least five. A shader
  // without the matrices uniform has handle -1 and is skipped.
  if (r->matricesHandle >= 0) r->SetUniformData(r->matricesHandle, slots, 5 * 64);
}

}  // namespace

// Fills a local reflection and moves it to `out` only at the end, so a failed parse leaves `out`
// empty, never half filled. Table, name and code offsets in the blob are all relative to the
// blob's own start.
bool ShaderBlob_Parse(const uint8_t* image, uint32_t size, uint32_t blob, ShaderReflection* out) {
  *out = ShaderReflection{};
  uint32_t h[13];
  for (int i = 0; i < 13; ++i)
    if (!ReadU32(image, size, uint64_t(blob) + 4u * uint32_t(i), &h[i])) return false;
  if (!DataImage_ChargeRead(image, sizeof h)) return false;
  // Words 1, 2, 3 and 5 are the entry counts and word 6 the code size. The matching table offsets
  // are words 7, 8, 9 and 11, and word 12 is the offset of the code.
  const uint32_t nBuffers = h[1], nUniforms = h[2], nSamplers = h[3], nInputs = h[5];
  const uint32_t codeSize = h[6];
  std::vector<uint32_t> t;
  ShaderReflection r;
  if (!TableAt(image, size, blob, nBuffers, h[7], 5, &t)) return false;
  for (uint32_t i = 0; i < nBuffers; ++i) {
    ShaderReflection::ConstantBuffer b;
    // The size limit is tested while the value is still unsigned, so the cast below cannot turn
    // negative and the shadow allocation stays bounded.
    if (!ReadName(image, size, blob, t[i * 5], &b.name) || t[i * 5 + 4] > kMaxConstantBufferBytes)
      return false;
    b.slot = int32_t(t[i * 5 + 1]);
    b.size = int32_t(t[i * 5 + 4]);
    r.buffers.push_back(std::move(b));
  }
  if (!TableAt(image, size, blob, nUniforms, h[8], 8, &t)) return false;
  for (uint32_t i = 0; i < nUniforms; ++i) {
    const uint32_t* w = &t[i * 8];
    ShaderReflection::Uniform u;
    if (!ReadName(image, size, blob, w[0], &u.name)) return false;
    // Taken as they are: BuildTables checks the buffer index, offset and size before a uniform is
    // used.
    u.buffer = w[1], u.offset = w[2], u.size = w[3], u.type = w[4], u.columns = w[5];
    u.rows = w[6], u.elements = w[7];
    r.uniforms.push_back(std::move(u));
  }
  if (!TableAt(image, size, blob, nSamplers, h[9], 3, &t)) return false;
  for (uint32_t i = 0; i < nSamplers; ++i) {
    ShaderReflection::Sampler s;
    if (!ReadName(image, size, blob, t[i * 3], &s.name)) return false;
    s.slot = int32_t(t[i * 3 + 1]);
    r.samplers.push_back(std::move(s));
  }
  if (!TableAt(image, size, blob, nInputs, h[11], 5, &t)) return false;
  for (uint32_t i = 0; i < nInputs; ++i) {
    ShaderReflection::Input in;
    if (!ReadName(image, size, blob, t[i * 5], &in.name)) return false;
    in.index = int32_t(t[i * 5 + 1]);
    r.inputs.push_back(std::move(in));
  }
  uint64_t code = uint64_t(blob) + h[12];
  // Subtracting after the `code > size` test avoids an overflow that adding codeSize to the offset
  // could cause in a narrower type.
  if (h[12] == 0 || code > size || size - code < codeSize || !DataImage_ChargeRead(image, codeSize)) return false;
  r.bytecode.assign(reinterpret_cast<const char*>(image + code), codeSize);
  *out = std::move(r);
  return true;
}

// ---- GPU shader records ----

int32_t GPUShader_Create(const uint8_t* image, uint32_t size, uint32_t vblob, uint32_t pblob) {
  // Returns the new record's index, -1 when the vertex stage fails or -2 when the pixel stage
  // does. The record joins the list only after every step has succeeded, so each failure path must
  // delete it and a failed shader uses up no index.
  auto* s = new GPUShaderRecord;
  if (!ShaderBlob_Parse(image, size, vblob, &s->vertex)) {
    delete s;
    return -1;
  }
  if (!ShaderBlob_Parse(image, size, pblob, &s->pixel)) {
    delete s;
    return -2;
  }
  for (int32_t stage = 0; stage < 2; ++stage)
    for (const auto& b : (stage == 0 ? s->vertex : s->pixel).buffers) {
      // The shadow bytes are not read from the image but are charged all the same. A 20-byte table
      // entry can ask for 65536 bytes, so a small blob could otherwise demand a very large
      // allocation.
      if (!DataImage_ChargeRead(image, uint64_t(b.size))) {
        delete s;
        return stage == 0 ? -1 : -2;
      }
      s->buffers.push_back({b.slot, b.size, stage, std::vector<uint8_t>(size_t(b.size), 0), nullptr,
                            true});
    }
  if (int32_t code = CreatePrograms(s); code < 0) {
    ReleaseObjects(s);
    delete s;
    return code;
  }
  BuildTables(s);
  s->LayoutForFormat = LayoutThunk;
  s->UploadConstants = UploadThunk;
  s->SetMatrices = MatricesThunk;
  s->index = int32_t(g_gpuShaders.size());
  g_gpuShaders.push_back(s);
  return s->index;
}

GPUShaderRecord* GPUShader_Get(int32_t i) {
  return i >= 0 && i < int32_t(g_gpuShaders.size()) ? g_gpuShaders[size_t(i)] : nullptr;
}

// The records stay in the list with their indices. Until GPUShader_RecreateAll fills the tables
// again, uniform and sampler lookups return -1.
void GPUShader_ReleaseAll() {
  for (GPUShaderRecord* s : g_gpuShaders) {
    ReleaseObjects(s);
    s->samplers.clear();
    s->uniforms.clear();
    s->semantics.clear();
  }
}

void GPUShader_RecreateAll() {
  for (GPUShaderRecord* s : g_gpuShaders) {
    ReleaseObjects(s);
    // One shader that fails is left without programs and the loop goes on, so the others are still
    // rebuilt and no index shifts.
    if (CreatePrograms(s) < 0) {
      ReleaseObjects(s);
      continue;
    }
    BuildTables(s);
  }
}

void GPUShader_FreeAll() {
  for (GPUShaderRecord* s : g_gpuShaders) {
    // The current shader is a plain pointer to one of these records, so it is cleared before the
    // record is deleted.
    if (g_CurrentUserShader == s) g_CurrentUserShader = nullptr;
    ReleaseObjects(s);
    delete s;
  }
  g_gpuShaders.clear();
}

void GPUShaderRecord::BindConstantBuffers() {
  plat::gpu::DeviceContext* ctx = g_Display.context;
  if (!ctx) return;
  // Uploads only buffers changed since the last call, but binds each one every time, as another
  // shader may have used the same slots. A buffer with no device object is passed over and stays
  // dirty.
  for (ShaderConstantBuffer& b : buffers) {
    if (!b.buffer) continue;
    if (b.dirty) {
      ctx->UpdateSubresource(b.buffer, 0, nullptr, b.shadow.data(), 0);
      b.dirty = false;
    }
    if (b.stage == 1)
      ctx->PSSetConstantBuffers(uint32_t(b.slot), 1, &b.buffer);
    else
      ctx->VSSetConstantBuffers(uint32_t(b.slot), 1, &b.buffer);
  }
}

plat::gpu::InputLayout* GPUShaderRecord::GetInputLayout(int32_t format) {
  // Draws tend to repeat a format, so the last hit is tried before the linear search. The size
  // test guards the index, and a cached null is returned like any other result.
  if (lastLayout >= 0 && size_t(lastLayout) < layouts.size() && layouts[size_t(lastLayout)].format == format)
    return layouts[size_t(lastLayout)].layout;
  for (size_t i = 0; i < layouts.size(); ++i)
    if (layouts[i].format == format) {
      lastLayout = int32_t(i);
      return layouts[i].layout;
    }
  namespace gpu = plat::gpu;
  std::vector<gpu::InputElementDesc> el;
  auto add = [&](const ShaderSemantic& s, gpu::Format f, uint32_t offset) {
    el.push_back({VertexUsage_SemanticName(s.kind), uint32_t(s.index), f, 0, offset, 0, 0});
  };
  if (format & VERTEX_FORMAT_ID_BIT) {
    if (VertexFormat* f = VertexFormat_Find(format)) {
      for (const ShaderSemantic& s : semantics) {
        int32_t seen = 0;
        for (int32_t i = 0; i < f->numElements; ++i) {
          if (f->elements[i].usage != s.kind) continue;
          // Picks the element by its position among those of the same usage: semantic index 1 of a
          // usage takes the second such element. When there are too few, the semantic is left out
          // of the description.
          if (seen++ != s.index) continue;
          if (f->inputElements) add(s, f->inputElements[i].format, uint32_t(f->elements[i].offset));
          break;
        }
      }
    }
  } else {
    for (const ShaderSemantic& s : semantics) {
      // The built-in formats are named by their vertex size in bytes. For 16 it is position (12)
      // then colour (4); for 24, texture coordinate (8), colour (4), position (12); for 36,
      // position, normal, colour, texture coordinate. These offsets must match what the vertex
      // writers produce. The semantic index is not looked at, so texture coordinates 0 and 1 read
      // the same bytes.
      if (format == 16) {
        if (s.kind == VF_USAGE_POSITION) add(s, gpu::kFormatR32G32B32Float, 0);
        else if (s.kind == VF_USAGE_COLOUR) add(s, gpu::kFormatR8G8B8A8Unorm, 12);
      } else if (format == 24) {
        if (s.kind == VF_USAGE_POSITION) add(s, gpu::kFormatR32G32B32Float, 12);
        else if (s.kind == VF_USAGE_COLOUR) add(s, gpu::kFormatR8G8B8A8Unorm, 8);
        else if (s.kind == VF_USAGE_TEXCOORD) add(s, gpu::kFormatR32G32Float, 0);
      } else if (format == 36) {
        if (s.kind == VF_USAGE_POSITION) add(s, gpu::kFormatR32G32B32Float, 0);
        else if (s.kind == VF_USAGE_NORMAL) add(s, gpu::kFormatR32G32B32Float, 12);
        else if (s.kind == VF_USAGE_COLOUR) add(s, gpu::kFormatR8G8B8A8Unorm, 24);
        else if (s.kind == VF_USAGE_TEXCOORD) add(s, gpu::kFormatR32G32Float, 28);
      }
    }
  }
  gpu::InputLayout* layout = nullptr;
  // Without a device the null layout is cached too; ReleaseObjects empties the cache when the
  // shader is re-created.
  if (!el.empty() && g_Display.device) {
    if (gpu::Failed(g_Display.device->CreateInputLayout(el.data(), uint32_t(el.size()),
                                                   vertex.bytecode.data(), vertex.bytecode.size(),
                                                   &layout))) {
      layout = nullptr;
      OutputConsole().Output(
          "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
    }
  }
  // A failing combination is cached too, so it is tried (and reported) once.
  layouts.push_back({format, layout});
  return layout;
}

// ---- lookups ----

int32_t Shader_GetUniformHandle(CShader* shader, const char* name) {
  GPUShaderRecord* s = shader && name ? GPUShader_Get(shader->gpuShader) : nullptr;
  if (!s) return -1;
  for (size_t i = 0; i < s->uniforms.size(); ++i) {
    const std::string& n = s->uniforms[i].name;
    // Also accepts a stored name with one leading underscore: asking for "foo" finds "_foo". The
    // first match wins, and vertex uniforms come before pixel ones.
    if (n == name || (n.size() > 1 && n[0] == '_' && n.compare(1, std::string::npos, name) == 0))
      return int32_t(i);
  }
  return -1;
}

int32_t Shader_GetSamplerIndex(CShader* shader, const char* name) {
  GPUShaderRecord* s = shader && name ? GPUShader_Get(shader->gpuShader) : nullptr;
  if (!s) return -1;
  static const char kPrefix[] = "sampler__";
  const size_t prefix = sizeof kPrefix - 1;
  // Matches the plain name or the name behind the prefix, so "tex" finds "sampler__tex". The
  // result is the texture slot, not the position in the list as it is for uniforms.
  for (const ShaderSampler& smp : s->samplers) {
    const std::string& n = smp.name;
    if (n == name || (n.size() > prefix && n.compare(0, prefix, kPrefix) == 0 &&
                      n.compare(prefix, std::string::npos, name) == 0))
      return smp.slot;
  }
  return -1;
}

// ---- the shader table ----

namespace {
// The image the shader records point into (the loaded data file).
const uint8_t* g_image = nullptr;
// Set by Shader_Load. The bytes are not copied, so the image must stay loaded for as long as
// shaders are created from it.
uint32_t g_imageSize = 0;
}  // namespace

// Returns true when a device record was made. On false, hasError tells whether a reason was
// stored; with neither blob present none is, and Shader_Load then supplies its own.
bool Shader_CreateDeviceShader(CShader* c) {
  const uint8_t* image = g_image;
  const uint32_t size = g_imageSize;
  c->gpuShader = -1;
  auto setError = [&](const char* text, uint8_t stage) {
    c->errorText = text;
    c->hasError = true;
    c->errorStage = stage;
  };
  if (c->vertexBlob && c->pixelBlob) {
    int32_t r = GPUShader_Create(image, size, c->vertexBlob, c->pixelBlob);
    if (r == -1) { setError("Vertex shader not compatible with this device", 0); return false; }
    if (r == -2) { setError("Pixel shader not compatible with this device", 1); return false; }
    c->gpuShader = r;
    GPUShaderRecord* g = GPUShader_Get(r);
    g->shaderType = c->type;
    // The lookups go through c->gpuShader, so they must come after it is set. A name the shader
    // lacks gives -1.
    c->baseTextureSlot = Shader_GetSamplerIndex(c, "bd_BaseTexture");
    c->hMatrices = Shader_GetUniformHandle(c, "bd_Matrices");
    c->hLightsDirection = Shader_GetUniformHandle(c, "bd_Lights_Direction");
    c->hLightsPosRange = Shader_GetUniformHandle(c, "bd_Lights_PosRange");
    c->hLightsColour = Shader_GetUniformHandle(c, "bd_Lights_Colour");
    c->hAmbientColour = Shader_GetUniformHandle(c, "bd_AmbientColour");
    c->hLightingEnabled = Shader_GetUniformHandle(c, "bd_LightingEnabled");
    g->matricesHandle = c->hMatrices;
    g->user = c;
    return true;
  }
  // One blob only: the bytes there are the compiler's message for the missing stage.
  uint32_t only = c->vertexBlob ? c->vertexBlob : c->pixelBlob;
  // Both offsets being 0 falls through to a plain false without any error text.
  if (only) {
    bool ok = false;
    const char* text = DataImage_String(image, size, only, &ok);
    setError(ok && text ? text : "", c->vertexBlob ? 0 : 1);
  }
  return false;
}

bool Shader_Load(const DataChunk& chunk) {
  Shader_FreeAll();
  uint32_t count = 0;
  // An empty chunk is a valid file with no shaders, while a chunk too short to hold the count is
  // an error.
  if (!chunk.ReadU32(0, &count)) return chunk.length == 0;
  // Dividing the length avoids overflow in 4 * count. A 44-byte chunk has room for (44 - 4) / 4 =
  // 10 offsets.
  if (count > (chunk.length - 4) / 4) return false;
  // The records keep their blobs in the image, which are parsed again when the device is made
  // anew; the parse charges what it reads while the load runs.
  g_image = chunk.Image();
  g_imageSize = chunk.ImageSize();
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t at = 0;
    chunk.ReadU32(4 + 4 * i, &at);
    if (at == 0) continue;  // takes no slot
    uint32_t w[11];
    // A record starts with eleven words (44 bytes): the name is word 0, the type word 1, the two
    // blob offsets words 8 and 9, and the attribute count word 10. The attributes after it are
    // only checked to fit, not read.
    const uint8_t* record = chunk.Record(at, sizeof w);
    if (!record) return false;
    memcpy(w, record, sizeof w);
    bool ok = false;
    const char* name = chunk.String(w[0], &ok);
    if (!ok || !name) return false;
    int32_t attributes = int32_t(w[10]);
    if (attributes < 0 || attributes > 0xFFFF || !chunk.Record(uint64_t(at) + sizeof w, 4 * uint64_t(attributes)))
      return false;
    auto* c = new CShader;
    c->index = int32_t(g_shaders.size());
    // Stores the pointer, not a copy, so the text must outlive the table.
    c->name = name;
    // Drops the top bit: 0x80000001 is stored as type 1.
    c->type = int32_t(w[1] & 0x7FFFFFFFu);
    c->vertexBlob = w[8];
    c->pixelBlob = w[9];
    // Added before the device shader is made, so a shader that fails still keeps its index, with
    // the error stored on it. Skipped zero offsets take none: offsets A, 0, B give indices 0 and
    // 1.
    g_shaders.push_back(c);
    if (!Shader_CreateDeviceShader(c) && !c->hasError) {
      OutputConsole().Output(
          "Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n", c->name);
      c->errorText = "Invalid shader";
      c->hasError = true;
      c->errorStage = 0;
    }
  }
  return true;
}

// True for a shader that failed to compile too; hasError and gpuShader tell the difference.
bool Shader_Exists(int32_t i) { return i >= 0 && i < int32_t(g_shaders.size()) && g_shaders[size_t(i)]; }
CShader* Shader_Get(int32_t i) { return Shader_Exists(i) ? g_shaders[size_t(i)] : nullptr; }
int32_t Shader_Count() { return int32_t(g_shaders.size()); }
const char* Shader_GetName(int32_t i) { return Shader_Exists(i) ? g_shaders[size_t(i)]->name : "<undefined>"; }

// An exact, case-sensitive match; with duplicate names the lowest index is returned.
int32_t Shader_FindByName(const char* name) {
  if (!name) return -1;
  for (CShader* s : g_shaders)
    if (s && strcmp(s->name, name) == 0) return s->index;
  return -1;
}

void Shader_CollectIds(std::vector<int32_t>& out) {
  for (CShader* s : g_shaders)
    if (s) out.push_back(s->index);
}

void Shader_FreeAll() {
  // Runs while the shaders still exist, before any is deleted. The device records are not freed
  // here.
  Shader_ResetState();
  for (CShader* s : g_shaders) delete s;
  g_shaders.clear();
}
