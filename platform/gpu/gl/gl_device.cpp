// The device interface of gpu_api.h over OpenGL 4.5 core (direct state access, separable
// programs). glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE) makes clip space, depth range and the
// first row of a render target match what gpu_api.h promises: row 0 of every texture is the top
// of the image. The swap chain's back buffer is itself a texture; presenting a window copies it
// to the window's framebuffer flipped, presenting a headless target only flushes.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <SDL.h>
#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/gpu/gl/gl_backend.h"

namespace plat::gpu {
namespace {

// ---- objects -------------------------------------------------------------------------------

class GLBuffer : public Buffer {
 public:
  GLuint name = 0;
  ~GLBuffer() override { glDeleteBuffers(1, &name); }
};

// A clear asked for and not yet done. A software rasteriser pays for every texel a clear writes,
// so a clear waits until the texture is next read or drawn into (it is then done where the texture
// is bound, as part of the pass that draws it), and is dropped when a copy overwrites the whole
// texture first. A depth/stencil clear waits through draws that test neither, which leave those
// planes alone.
struct PendingClear {
  bool colour = false, depth = false, stencil = false;
  float rgba[4] = {};
  float depthValue = 1.0f;
  uint8_t stencilValue = 0;
  bool Any() const { return colour || depth || stencil; }
};

class GLTexture;
// The textures with a pending clear (few: the targets cleared since they were last drawn).
std::vector<GLTexture*> g_pendingClears;
// The textures that stand for a whole copy not yet made (see GLTexture::aliasOf).
std::vector<GLTexture*> g_aliases;

void RemoveFrom(std::vector<GLTexture*>& list, GLTexture* t) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == t) {
      list[i] = list.back();
      list.pop_back();
      return;
    }
}
GLFillCounters g_counters;
bool g_countFragments = false;

class GLTexture : public Texture2D {
 public:
  GLuint name = 0;             // 0 for staging textures, which live in memory
  std::vector<uint8_t> cpu;    // staging contents, 4 bytes a texel
  PendingClear pending;
  // A whole copy of another texture of the same shape, not yet made: while neither is written,
  // this texture's contents are aliasOf's, read from its storage. When aliasOf is about to be
  // overwritten whole, the two swap storage instead of copying (the back buffer and the frame
  // it shows, each frame); any other write or a draw that samples this texture makes the copy.
  // aliasOf may itself stand for a copy (a copy of a copy: the application surface's frame on
  // the screen texture, copied to the back buffer), one step deep: the contents are then read
  // from the storage at the end of the chain.
  GLTexture* aliasOf = nullptr;
  GLTexture* aliasedBy = nullptr;
  ~GLTexture() override {
    ForgetPending();
    if (aliasedBy) aliasedBy->MakeAliasCopy();
    Unlink();
    if (name) glDeleteTextures(1, &name);
  }
  void ForgetPending() {
    if (!pending.Any()) return;
    pending = PendingClear{};
    RemoveFrom(g_pendingClears, this);
  }
  // Forgets the copy this texture stands for (its contents are about to be overwritten whole). A
  // copy of this copy then stands for the copy this stood for.
  void Unlink() {
    if (!aliasOf) return;
    GLTexture* source = aliasOf;
    Detach();
    if (GLTexture* d = aliasedBy) {
      aliasedBy = nullptr;
      d->aliasOf = source;
      source->aliasedBy = d;
    }
  }
  // Ends the pair with the texture this one stands for (its contents made, or taken over).
  void Detach() {
    if (!aliasOf) return;
    aliasOf->aliasedBy = nullptr;
    aliasOf = nullptr;
    RemoveFrom(g_aliases, this);
  }
  // Makes the copy this texture stands for.
  void MakeAliasCopy() {
    if (!aliasOf) return;
    glCopyImageSubData(aliasOf->ReadName(), GL_TEXTURE_2D, 0, 0, 0, 0, name, GL_TEXTURE_2D, 0, 0, 0, 0,
                       GLsizei(desc.width), GLsizei(desc.height), 1);
    ++g_counters.copies;
    g_counters.copyTexels += Texels();
    Detach();
  }
  // The storage that holds this texture's contents.
  GLuint ReadName() const {
    const GLTexture* t = this;
    while (t->aliasOf) t = t->aliasOf;
    return t->name;
  }
  void MarkPending() {
    for (GLTexture* t : g_pendingClears)
      if (t == this) return;
    g_pendingClears.push_back(this);
  }
  uint64_t Texels() const { return uint64_t(desc.width) * desc.height; }
};

// Whether a whole copy of src (from box) to all of dst can be left to stand, dst reading src's
// storage until either is written: colour textures of one shape and a single level (a copy moves
// level 0 only), src not already copied so, and standing for no copy of a copy itself (a chain is
// one step deep) nor for dst.
bool CopyCanStand(const GLTexture* dst, const GLTexture* src, const Box& box) {
  const Texture2DDesc &a = dst->desc, &b = src->desc;
  const bool distinct = dst != src;
  const bool fromOrigin = box.left == 0 && box.top == 0;
  const bool sameShape = a.width == b.width && a.height == b.height && a.format == b.format;
  const bool colour = a.format != kFormatD24UnormS8Uint;
  const bool singleLevel = a.mipLevels == 1 && b.mipLevels == 1;
  const bool singleSample = a.sampleCount <= 1 && b.sampleCount <= 1;
  const bool sourceFree = src->aliasedBy == nullptr;
  const bool chainStaysShort = src->aliasOf == nullptr || (src->aliasOf->aliasOf == nullptr && src->aliasOf != dst);
  return distinct && fromOrigin && sameShape && colour && singleLevel && singleSample && sourceFree && chainStaysShort;
}

// The source of each shader stage made, by its separate program, while the shader lives.
struct StageSource {
  GLuint program;
  std::string text;
};
std::vector<StageSource> g_stageSources;
const std::string* StageSourceOf(GLuint program) {
  for (const StageSource& s : g_stageSources)
    if (s.program == program) return &s.text;
  return nullptr;
}
// The programs made of a vertex and a pixel shader linked together, by the pair of separate
// programs they were made from (0: the pair did not link, and draws go through the pipeline).
struct LinkedPair {
  GLuint vs, ps, program;
};
std::vector<LinkedPair> g_linkedPairs;
// Forgets a separate program about to go, and drops the linked programs made with it (GL may
// give its name to a new one).
void ForgetStage(GLuint separate) {
  for (size_t i = g_stageSources.size(); i-- > 0;)
    if (g_stageSources[i].program == separate) {
      g_stageSources[i] = std::move(g_stageSources.back());
      g_stageSources.pop_back();
    }
  for (size_t i = g_linkedPairs.size(); i-- > 0;) {
    if (g_linkedPairs[i].vs != separate && g_linkedPairs[i].ps != separate) continue;
    if (g_linkedPairs[i].program) glDeleteProgram(g_linkedPairs[i].program);
    g_linkedPairs[i] = g_linkedPairs.back();
    g_linkedPairs.pop_back();
  }
}

class GLVS : public VertexShader {
 public:
  GLuint program = 0;
  ~GLVS() override {
    ForgetStage(program);
    glDeleteProgram(program);
  }
};
class GLPS : public PixelShader {
 public:
  GLuint program = 0;
  ~GLPS() override {
    ForgetStage(program);
    glDeleteProgram(program);
  }
};
class GLLayout : public InputLayout {
 public:
  GLuint vao = 0;
  ~GLLayout() override { glDeleteVertexArrays(1, &vao); }
};
class GLSampler : public SamplerState {
 public:
  GLuint name = 0;
  ~GLSampler() override { glDeleteSamplers(1, &name); }
};

struct TexFormat {
  GLenum internal, format, type;
};
bool MapTexFormat(Format f, TexFormat* out) {
  switch (f) {
    case kFormatR8G8B8A8Unorm: *out = {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE}; return true;
    case kFormatB8G8R8A8Unorm: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE}; return true;
    case kFormatD24UnormS8Uint:
      *out = {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8};
      return true;
    case kFormatR16Float: *out = {GL_R16F, GL_RED, GL_HALF_FLOAT}; return true;
    case kFormatR32Float: *out = {GL_R32F, GL_RED, GL_FLOAT}; return true;
    case kFormatB4G4R4A4Unorm: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV}; return true;
    case kFormatR8Unorm: *out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE}; return true;
    case kFormatR8G8Unorm: *out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE}; return true;
    case kFormatR16G16B16A16Float: *out = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT}; return true;
    case kFormatR32G32B32A32Float: *out = {GL_RGBA32F, GL_RGBA, GL_FLOAT}; return true;
    default: return false;
  }
}
uint32_t TexelBytes(Format f) {
  switch (f) {
    case kFormatR16Float: case kFormatB4G4R4A4Unorm: case kFormatR8G8Unorm: return 2;
    case kFormatR8Unorm: return 1;
    case kFormatR16G16B16A16Float: return 8;
    case kFormatR32G32B32A32Float: return 16;
    default: return 4;
  }
}

GLenum BlendFactor(Blend b) {
  switch (b) {
    case kBlendZero: return GL_ZERO;
    case kBlendOne: return GL_ONE;
    case kBlendSrcColor: return GL_SRC_COLOR;
    case kBlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha: return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha: return GL_DST_ALPHA;
    case kBlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor: return GL_DST_COLOR;
    case kBlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    case kBlendBlendFactor: return GL_CONSTANT_COLOR;
    case kBlendInvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
  }
  return GL_ZERO;
}
GLenum BlendEquation(BlendOp op) {
  switch (op) {
    case kBlendOpSubtract: return GL_FUNC_SUBTRACT;
    case kBlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case kBlendOpMin: return GL_MIN;
    case kBlendOpMax: return GL_MAX;
    default: return GL_FUNC_ADD;
  }
}
GLenum CompareFunc(Comparison c) {
  switch (c) {
    case kCmpNever: return GL_NEVER;
    case kCmpLess: return GL_LESS;
    case kCmpEqual: return GL_EQUAL;
    case kCmpLessEqual: return GL_LEQUAL;
    case kCmpGreater: return GL_GREATER;
    case kCmpNotEqual: return GL_NOTEQUAL;
    case kCmpGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}
GLenum StencilOperation(StencilOp op) {
  switch (op) {
    case kStencilZero: return GL_ZERO;
    case kStencilReplace: return GL_REPLACE;
    case kStencilIncrSat: return GL_INCR;
    case kStencilDecrSat: return GL_DECR;
    case kStencilInvert: return GL_INVERT;
    case kStencilIncr: return GL_INCR_WRAP;
    case kStencilDecr: return GL_DECR_WRAP;
    default: return GL_KEEP;
  }
}
GLenum AddressWrap(AddressMode m) {
  switch (m) {
    case kAddressWrap: return GL_REPEAT;
    case kAddressMirror: return GL_MIRRORED_REPEAT;
    case kAddressBorder: return GL_CLAMP_TO_BORDER;
    default: return GL_CLAMP_TO_EDGE;
  }
}

GLuint CompileStage(GLenum stage, const void* code, size_t len) {
  std::string src(static_cast<const char*>(code), len);
  const char* p = src.c_str();
  GLuint prog = glCreateShaderProgramv(stage, 1, &p);
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    fprintf(stderr, "GLSL %s shader failed: %s\n", stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
            log);
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

// ---- device ----------------------------------------------------------------------------------

// GL keeps an error raised by any call until it is read. A creation that reads the error state
// to learn whether it failed clears it first, so that an earlier call's error (one of a draw's
// state changes) is not taken for its own failure. Each kind of error is kept once: a few reads
// empty the state, and a lost context cannot keep the loop going.
void ForgetEarlierErrors() {
  for (int i = 0; i < 8; ++i)
    if (glGetError() == GL_NO_ERROR) return;
}

class GLDevice : public Device {
 public:
  HRESULT CreateBuffer(const BufferDesc& desc, const void* initial, Buffer** out) override {
    *out = nullptr;
    if (desc.byteWidth == 0) return kInvalidArg;
    auto* b = new GLBuffer;
    b->desc = desc;
    ForgetEarlierErrors();
    glCreateBuffers(1, &b->name);
    GLbitfield flags = GL_DYNAMIC_STORAGE_BIT;
    if (desc.cpuAccess & kCpuAccessWrite) flags |= GL_MAP_WRITE_BIT;
    if (desc.cpuAccess & kCpuAccessRead) flags |= GL_MAP_READ_BIT;
    glNamedBufferStorage(b->name, desc.byteWidth, initial, flags);
    if (glGetError() != GL_NO_ERROR) {
      b->Release();
      return kOutOfMemory;
    }
    *out = b;
    return kOk;
  }

  HRESULT CreateTexture2D(const Texture2DDesc& desc, const void* initial, uint32_t pitch,
                          Texture2D** out) override {
    *out = nullptr;
    TexFormat tf;
    if (desc.width == 0 || desc.height == 0 || desc.width > 16384 || desc.height > 16384 ||
        !MapTexFormat(desc.format, &tf))
      return kInvalidArg;
    auto* t = new GLTexture;
    t->desc = desc;
    if (desc.usage == kUsageStaging) {
      t->cpu.assign(size_t(desc.width) * desc.height * TexelBytes(desc.format), 0);
      *out = t;
      return kOk;
    }
    uint32_t levels = desc.mipLevels;
    if (levels == 0) {
      levels = 1;
      for (uint32_t s = desc.width > desc.height ? desc.width : desc.height; s > 1; s >>= 1)
        ++levels;
    }
    ForgetEarlierErrors();
    if (desc.sampleCount > 1) {
      // A multisampled render target: drawn into, then resolved into a plain texture.
      glCreateTextures(GL_TEXTURE_2D_MULTISAMPLE, 1, &t->name);
      glTextureStorage2DMultisample(t->name, GLsizei(desc.sampleCount), tf.internal,
                                    GLsizei(desc.width), GLsizei(desc.height), GL_TRUE);
      if (glGetError() != GL_NO_ERROR) {
        t->Release();
        return kOutOfMemory;
      }
      *out = t;
      return kOk;
    }
    glCreateTextures(GL_TEXTURE_2D, 1, &t->name);
    if (tf.internal != GL_RGBA8 || !StoreAsBgra8(t->name, levels, desc.width, desc.height))
      glTextureStorage2D(t->name, GLsizei(levels), tf.internal, GLsizei(desc.width),
                         GLsizei(desc.height));
    if (initial) {
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / TexelBytes(desc.format)));
      glTextureSubImage2D(t->name, 0, 0, 0, GLsizei(desc.width), GLsizei(desc.height), tf.format,
                          tf.type, initial);
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (glGetError() != GL_NO_ERROR) {
      t->Release();
      return kOutOfMemory;
    }
    *out = t;
    return kOk;
  }

  // 8-bit colour kept in blue-green-red-alpha order, whichever order the texture's data comes
  // in (uploads and read-backs convert): a software rasteriser fills and samples that order by
  // a much faster path than red-first, and what it draws is the same. GL asks a sized format of
  // immutable storage and has none for that order, so the levels are made one by one, unsized,
  // in the order the driver is to keep; false when the driver keeps them other than as 8 bits a
  // channel, for the caller to make the usual storage over them.
  bool StoreAsBgra8(GLuint name, uint32_t levels, uint32_t width, uint32_t height) {
    // Made on the last texture unit, which no draw binds (draws bind by unit and leave the
    // active unit at the first).
    static const GLint units = [] {
      GLint n = 0;
      glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &n);
      return n;
    }();
    glActiveTexture(GLenum(GL_TEXTURE0 + (units > 0 ? units - 1 : 0)));
    glBindTexture(GL_TEXTURE_2D, name);
    bool kept = true;
    for (uint32_t l = 0; l < levels && kept; ++l) {
      const uint32_t w = width >> l ? width >> l : 1, h = height >> l ? height >> l : 1;
      glTexImage2D(GL_TEXTURE_2D, GLint(l), GL_RGBA, GLsizei(w), GLsizei(h), 0, GL_BGRA,
                   GL_UNSIGNED_BYTE, nullptr);
      if (l > 0) continue;
      for (GLenum channel : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE,
                             GL_TEXTURE_ALPHA_SIZE}) {
        GLint bits = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channel, &bits);
        kept = kept && bits == 8;
      }
    }
    if (kept) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(levels - 1));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    return kept;
  }

  template <class V>
  HRESULT MakeView(Texture2D* tex, V** out) {
    *out = nullptr;
    if (!tex || !static_cast<GLTexture*>(tex)->name) return kInvalidArg;
    *out = NewTextureView<V>(tex);
    return kOk;
  }
  HRESULT CreateRenderTargetView(Texture2D* tex, RenderTargetView** out) override {
    return MakeView(tex, out);
  }
  HRESULT CreateDepthStencilView(Texture2D* tex, DepthStencilView** out) override {
    return MakeView(tex, out);
  }
  HRESULT CreateShaderResourceView(Texture2D* tex, ShaderResourceView** out) override {
    return MakeView(tex, out);
  }

  HRESULT CreateVertexShader(const void* code, size_t len, VertexShader** out) override {
    *out = nullptr;
    if (!code || !len) return kInvalidArg;
    GLuint p = CompileStage(GL_VERTEX_SHADER, code, len);
    if (!p) return kFail;
    auto* s = new GLVS;
    s->program = p;
    g_stageSources.push_back({p, std::string(static_cast<const char*>(code), len)});
    *out = s;
    return kOk;
  }
  HRESULT CreatePixelShader(const void* code, size_t len, PixelShader** out) override {
    *out = nullptr;
    if (!code || !len) return kInvalidArg;
    GLuint p = CompileStage(GL_FRAGMENT_SHADER, code, len);
    if (!p) return kFail;
    auto* s = new GLPS;
    s->program = p;
    g_stageSources.push_back({p, std::string(static_cast<const char*>(code), len)});
    *out = s;
    return kOk;
  }

  // Attribute locations come from the vertex shader's inputs named in_<SEMANTIC><index>; an
  // element the shader does not read is left out of the layout.
  HRESULT CreateInputLayout(const InputElementDesc* el, uint32_t count, const void* vsCode,
                            size_t vsLen, InputLayout** out) override {
    *out = nullptr;
    if (!el || !count || !vsCode || !vsLen) return kInvalidArg;
    GLuint prog = CompileStage(GL_VERTEX_SHADER, vsCode, vsLen);
    if (!prog) return kInvalidArg;
    auto* l = new GLLayout;
    glCreateVertexArrays(1, &l->vao);
    for (uint32_t i = 0; i < count; ++i) {
      if (!el[i].semanticName) continue;
      char name[96];
      snprintf(name, sizeof name, "in_%s%u", el[i].semanticName, el[i].semanticIndex);
      GLint loc = glGetProgramResourceLocation(prog, GL_PROGRAM_INPUT, name);
      if (loc < 0) continue;
      GLuint a = GLuint(loc);
      glEnableVertexArrayAttrib(l->vao, a);
      glVertexArrayAttribBinding(l->vao, a, 0);
      GLuint off = el[i].alignedByteOffset;
      switch (el[i].format) {
        case kFormatR32Float: glVertexArrayAttribFormat(l->vao, a, 1, GL_FLOAT, GL_FALSE, off); break;
        case kFormatR32G32Float: glVertexArrayAttribFormat(l->vao, a, 2, GL_FLOAT, GL_FALSE, off); break;
        case kFormatR32G32B32Float: glVertexArrayAttribFormat(l->vao, a, 3, GL_FLOAT, GL_FALSE, off); break;
        case kFormatR8G8B8A8Unorm:
          glVertexArrayAttribFormat(l->vao, a, 4, GL_UNSIGNED_BYTE, GL_TRUE, off);
          break;
        case kFormatR8G8B8A8Uint: glVertexArrayAttribIFormat(l->vao, a, 4, GL_UNSIGNED_BYTE, off); break;
        default: glVertexArrayAttribFormat(l->vao, a, 4, GL_FLOAT, GL_FALSE, off); break;
      }
    }
    glDeleteProgram(prog);
    *out = l;
    return kOk;
  }

  HRESULT CreateBlendState(const BlendDesc& d, BlendState** out) override {
    auto* s = new BlendState;
    s->desc = d;
    *out = s;
    return kOk;
  }
  HRESULT CreateDepthStencilState(const DepthStencilDesc& d, DepthStencilState** out) override {
    auto* s = new DepthStencilState;
    s->desc = d;
    *out = s;
    return kOk;
  }
  HRESULT CreateRasterizerState(const RasterizerDesc& d, RasterizerState** out) override {
    auto* s = new RasterizerState;
    s->desc = d;
    *out = s;
    return kOk;
  }
  HRESULT CreateSamplerState(const SamplerDesc& d, SamplerState** out) override {
    auto* s = new GLSampler;
    s->desc = d;
    glCreateSamplers(1, &s->name);
    bool minL = (d.filter & 0x10) != 0, magL = (d.filter & 0x4) != 0, mipL = (d.filter & 0x1) != 0;
    GLenum minF = minL ? (mipL ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                       : (mipL ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    glSamplerParameteri(s->name, GL_TEXTURE_MIN_FILTER, GLint(minF));
    glSamplerParameteri(s->name, GL_TEXTURE_MAG_FILTER, magL ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(s->name, GL_TEXTURE_WRAP_S, GLint(AddressWrap(d.addressU)));
    glSamplerParameteri(s->name, GL_TEXTURE_WRAP_T, GLint(AddressWrap(d.addressV)));
    glSamplerParameteri(s->name, GL_TEXTURE_WRAP_R, GLint(AddressWrap(d.addressW)));
    glSamplerParameterf(s->name, GL_TEXTURE_LOD_BIAS, d.mipLodBias);
    glSamplerParameterf(s->name, GL_TEXTURE_MIN_LOD, d.minLod);
    glSamplerParameterf(s->name, GL_TEXTURE_MAX_LOD, d.maxLod);
    glSamplerParameterfv(s->name, GL_TEXTURE_BORDER_COLOR, d.borderColor);
    if (d.filter == kFilterAnisotropic && m_aniso)
      glSamplerParameterf(s->name, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                          float(d.maxAnisotropy < 1 ? 1 : d.maxAnisotropy));
    *out = s;
    return kOk;
  }
  HRESULT CheckMultisampleQualityLevels(Format f, uint32_t samples, uint32_t* levels) override {
    TexFormat tf;
    *levels = 0;
    if (!MapTexFormat(f, &tf)) return kOk;
    GLint maxSamples = 0;
    glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, tf.internal, GL_SAMPLES, 1, &maxSamples);
    *levels = GLint(samples) <= maxSamples ? 1 : 0;
    return kOk;
  }
  HRESULT GetDeviceRemovedReason() override { return kOk; }

  bool m_aniso = false;
};

// ---- immediate context -----------------------------------------------------------------------

class GLContext : public DeviceContext {
 public:
  GLContext() {
    glCreateProgramPipelines(1, &m_pipeline);
    glCreateFramebuffers(1, &m_fbo);
    glCreateFramebuffers(1, &m_clearFbo);
    glCreateFramebuffers(1, &m_readFbo);
    glBindProgramPipeline(m_pipeline);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_fbo);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDisable(GL_SCISSOR_TEST);
  }
  ~GLContext() override {
    // The linked programs were this context's (and the names of any stage left behind are too).
    for (const LinkedPair& l : g_linkedPairs)
      if (l.program) glDeleteProgram(l.program);
    g_linkedPairs.clear();
    g_stageSources.clear();
    glDeleteProgramPipelines(1, &m_pipeline);
    glDeleteFramebuffers(1, &m_fbo);
    glDeleteFramebuffers(1, &m_clearFbo);
    glDeleteFramebuffers(1, &m_readFbo);
    if (m_query) glDeleteQueries(1, &m_query);
  }

  void IASetVertexBuffers(uint32_t, Buffer* b, uint32_t stride, uint32_t offset) override {
    m_vb = static_cast<GLBuffer*>(b);
    m_stride = stride;
    m_offset = offset;
  }
  void IASetPrimitiveTopology(Topology t) override {
    switch (t) {
      case kTopologyLineList: m_mode = GL_LINES; break;
      case kTopologyLineStrip: m_mode = GL_LINE_STRIP; break;
      case kTopologyTriangleList: m_mode = GL_TRIANGLES; break;
      case kTopologyTriangleStrip: m_mode = GL_TRIANGLE_STRIP; break;
      default: m_mode = GL_POINTS; break;
    }
  }
  void IASetInputLayout(InputLayout* l) override { m_layout = static_cast<GLLayout*>(l); }
  void VSSetShader(VertexShader* vs) override {
    GLuint p = vs ? static_cast<GLVS*>(vs)->program : 0;
    if (p != m_vsProg) glUseProgramStages(m_pipeline, GL_VERTEX_SHADER_BIT, p);
    m_vsProg = p;
  }
  void PSSetShader(PixelShader* ps) override {
    GLuint p = ps ? static_cast<GLPS*>(ps)->program : 0;
    if (p != m_psProg) glUseProgramStages(m_pipeline, GL_FRAGMENT_SHADER_BIT, p);
    m_psProg = p;
  }
  void VSSetConstantBuffers(uint32_t slot, uint32_t count, Buffer* const* b) override {
    for (uint32_t i = 0; i < count; ++i)
      glBindBufferBase(GL_UNIFORM_BUFFER, slot + i, b[i] ? static_cast<GLBuffer*>(b[i])->name : 0);
  }
  void PSSetConstantBuffers(uint32_t slot, uint32_t count, Buffer* const* b) override {
    for (uint32_t i = 0; i < count; ++i)
      glBindBufferBase(GL_UNIFORM_BUFFER, 8 + slot + i,
                       b[i] ? static_cast<GLBuffer*>(b[i])->name : 0);
  }
  void PSSetShaderResources(uint32_t slot, uint32_t count,
                            ShaderResourceView* const* v) override {
    for (uint32_t i = 0; i < count; ++i) {
      const GLuint name = v[i] ? static_cast<GLTexture*>(v[i]->texture)->name : 0;
      glBindTextureUnit(slot + i, name);
      if (slot + i < 16) m_units[slot + i] = name;
      else if (name) m_unitsBeyond = true;
    }
  }
  void PSSetSamplers(uint32_t slot, uint32_t count, SamplerState* const* s) override {
    for (uint32_t i = 0; i < count; ++i)
      glBindSampler(slot + i, s[i] ? static_cast<GLSampler*>(s[i])->name : 0);
  }
  void OMSetRenderTargets(uint32_t count, RenderTargetView* const* v,
                          DepthStencilView* d) override {
    GLenum bufs[8];
    m_targets = 0;
    for (uint32_t i = 0; i < 8; ++i) {
      GLuint tex = (i < count && v[i]) ? static_cast<GLTexture*>(v[i]->texture)->name : 0;
      glNamedFramebufferTexture(m_fbo, GL_COLOR_ATTACHMENT0 + i, tex, 0);
      m_colour[i] = tex;
      bufs[i] = tex ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
      if (tex) ++m_targets;
    }
    glNamedFramebufferDrawBuffers(m_fbo, 8, bufs);
    GLuint dt = d ? static_cast<GLTexture*>(d->texture)->name : 0;
    m_depth = dt;
    m_depthAttached = kNotAttached;
    AttachDepthAsUsed();
    if (dt) ++m_targets;
  }
  void OMSetBlendState(BlendState* s, const float f[4], uint32_t) override {
    BlendDesc d{};
    if (s) {
      d = s->desc;
    } else {
      d.target[0] = {false, kBlendOne, kBlendZero, kBlendOpAdd, kBlendOne, kBlendZero, kBlendOpAdd, 15};
    }
    const RenderTargetBlendDesc& t = d.target[0];
    if (t.blendEnable)
      glEnablei(GL_BLEND, 0);
    else
      glDisablei(GL_BLEND, 0);
    glBlendFuncSeparatei(0, BlendFactor(t.srcBlend), BlendFactor(t.destBlend),
                         BlendFactor(t.srcBlendAlpha), BlendFactor(t.destBlendAlpha));
    glBlendEquationSeparatei(0, BlendEquation(t.blendOp), BlendEquation(t.blendOpAlpha));
    m_writeMask = t.writeMask;
    ApplyColorMask();
    if (f) glBlendColor(f[0], f[1], f[2], f[3]);
  }
  void OMSetDepthStencilState(DepthStencilState* s, uint32_t ref) override {
    DepthStencilDesc d{};
    if (s) {
      d = s->desc;
    } else {
      d.depthEnable = true;
      d.depthWriteAll = true;
      d.depthFunc = kCmpLess;
    }
    m_depthTest = d.depthEnable;
    m_stencilTest = d.stencilEnable;
    AttachDepthAsUsed();
    if (d.depthEnable)
      glEnable(GL_DEPTH_TEST);
    else
      glDisable(GL_DEPTH_TEST);
    m_depthWrite = d.depthWriteAll;
    glDepthMask(m_depthWrite ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunc(d.depthFunc));
    if (d.stencilEnable)
      glEnable(GL_STENCIL_TEST);
    else
      glDisable(GL_STENCIL_TEST);
    m_stencilWrite = d.stencilWriteMask;
    glStencilMask(m_stencilWrite);
    glStencilFuncSeparate(GL_FRONT, CompareFunc(d.frontFace.func), GLint(ref), d.stencilReadMask);
    glStencilFuncSeparate(GL_BACK, CompareFunc(d.backFace.func), GLint(ref), d.stencilReadMask);
    glStencilOpSeparate(GL_FRONT, StencilOperation(d.frontFace.failOp),
                        StencilOperation(d.frontFace.depthFailOp),
                        StencilOperation(d.frontFace.passOp));
    glStencilOpSeparate(GL_BACK, StencilOperation(d.backFace.failOp),
                        StencilOperation(d.backFace.depthFailOp),
                        StencilOperation(d.backFace.passOp));
  }
  void RSSetState(RasterizerState* s) override {
    RasterizerDesc d{};
    if (s) {
      d = s->desc;
    } else {
      d.fillMode = kFillSolid;
      d.cullMode = kCullBack;
      d.depthClipEnable = true;
    }
    glPolygonMode(GL_FRONT_AND_BACK, d.fillMode == kFillWireframe ? GL_LINE : GL_FILL);
    if (d.cullMode == kCullNone) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(d.cullMode == kCullFront ? GL_FRONT : GL_BACK);
    }
    glFrontFace(d.frontCounterClockwise ? GL_CCW : GL_CW);
    if (d.depthClipEnable)
      glDisable(GL_DEPTH_CLAMP);
    else
      glEnable(GL_DEPTH_CLAMP);
    m_scissor = d.scissorEnable;
    if (m_scissor)
      glEnable(GL_SCISSOR_TEST);
    else
      glDisable(GL_SCISSOR_TEST);
  }
  // A viewport or scissor rectangle of a size below zero covers no pixel, as one of size zero
  // does; GL refuses such a size outright, and its refusal would stay pending for the next call
  // that reads the error state (a buffer's creation). Positions and sizes past what the driver
  // can address it clamps itself; a position that is not a number is taken as 0.
  void RSSetViewports(uint32_t count, const Viewport* v) override {
    if (!count) return;
    auto at = [](float f) { return std::isnan(f) ? 0.0f : f; };
    auto size = [](float f) { return f > 0 ? f : 0.0f; };  // NaN fails the test too
    glViewportIndexedf(0, at(v->x), at(v->y), size(v->width), size(v->height));
    glDepthRangeIndexed(0, v->minDepth, v->maxDepth);
  }
  void RSSetScissorRects(uint32_t count, const Rect* r) override {
    if (!count) return;
    // Edges at the ends of the int32 range differ by more than it holds.
    auto size = [](int32_t from, int32_t to) { return GLsizei(std::clamp<int64_t>(int64_t(to) - from, 0, INT32_MAX)); };
    glScissorIndexed(0, r->left, r->top, size(r->left, r->right), size(r->top, r->bottom));
  }

  HRESULT Map(Object* res, MapType type, MappedSubresource* out) override {
    *out = {};
    if (auto* t = dynamic_cast<GLTexture*>(res)) {
      if (t->name) return kInvalidArg;
      out->data = t->cpu.data();
      out->rowPitch = t->desc.width * TexelBytes(t->desc.format);
      return kOk;
    }
    auto* b = dynamic_cast<GLBuffer*>(res);
    if (!b) return kInvalidArg;
    GLbitfield access = GL_MAP_WRITE_BIT;
    if (type == kMapWriteDiscard)
      access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    else if (type == kMapWriteNoOverwrite)
      access |= GL_MAP_UNSYNCHRONIZED_BIT;
    else if (type == kMapRead)
      access = GL_MAP_READ_BIT;
    void* p = glMapNamedBufferRange(b->name, 0, b->desc.byteWidth, access);
    if (!p) return kInvalidArg;
    out->data = p;
    out->rowPitch = b->desc.byteWidth;
    return kOk;
  }
  void Unmap(Object* res) override {
    if (auto* b = dynamic_cast<GLBuffer*>(res)) glUnmapNamedBuffer(b->name);
  }
  void UpdateSubresource(Object* res, uint32_t level, const Box* box, const void* data,
                         uint32_t pitch) override {
    if (auto* b = dynamic_cast<GLBuffer*>(res)) {
      uint32_t from = box ? box->left : 0, to = box ? box->right : b->desc.byteWidth;
      if (to > b->desc.byteWidth) to = b->desc.byteWidth;
      if (from < to) glNamedBufferSubData(b->name, from, to - from, data);
      return;
    }
    auto* t = dynamic_cast<GLTexture*>(res);
    TexFormat tf;
    if (!t || !MapTexFormat(t->desc.format, &tf)) return;
    uint32_t lw = t->desc.width >> level, lh = t->desc.height >> level;
    Box whole{0, 0, 0, lw ? lw : 1, lh ? lh : 1, 1};
    if (!box) box = &whole;
    if (box->right <= box->left || box->bottom <= box->top) return;
    Settle(t);
    BeforePartialWrite(t);
    if (!t->name) {
      if (level != 0) return;
      uint32_t tb = TexelBytes(t->desc.format);
      for (uint32_t y = box->top; y < box->bottom && y < t->desc.height; ++y)
        memcpy(&t->cpu[(size_t(y) * t->desc.width + box->left) * tb],
               static_cast<const uint8_t*>(data) + size_t(y - box->top) * pitch,
               size_t(box->right - box->left) * tb);
      return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(pitch / TexelBytes(t->desc.format)));
    glTextureSubImage2D(t->name, GLint(level), GLint(box->left), GLint(box->top),
                        GLsizei(box->right - box->left), GLsizei(box->bottom - box->top),
                        tf.format, tf.type, data);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  }
  void ResolveSubresource(Texture2D* dst, Texture2D* src) override {
    auto* d = static_cast<GLTexture*>(dst);
    auto* s = static_cast<GLTexture*>(src);
    if (!d || !s || !d->name || !s->name) return;
    GLsizei w = GLsizei(d->desc.width), h = GLsizei(d->desc.height);
    Settle(s);
    if (s->desc.width == d->desc.width && s->desc.height == d->desc.height) {
      Drop(d);
      BeforeWholeWrite(d);
    } else {
      Settle(d);
      BeforePartialWrite(d);
    }
    ++g_counters.copies;
    g_counters.copyTexels += uint64_t(w) * uint64_t(h);
    glNamedFramebufferTexture(m_readFbo, GL_COLOR_ATTACHMENT0, s->ReadName(), 0);
    glNamedFramebufferTexture(m_clearFbo, GL_COLOR_ATTACHMENT0, d->name, 0);
    glNamedFramebufferReadBuffer(m_readFbo, GL_COLOR_ATTACHMENT0);
    glNamedFramebufferDrawBuffer(m_clearFbo, GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    glBlitNamedFramebuffer(m_readFbo, m_clearFbo, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                           GL_NEAREST);
    if (m_scissor) glEnable(GL_SCISSOR_TEST);
    glNamedFramebufferTexture(m_readFbo, GL_COLOR_ATTACHMENT0, 0, 0);
    glNamedFramebufferTexture(m_clearFbo, GL_COLOR_ATTACHMENT0, 0, 0);
  }
  void CopySubresourceRegion(Texture2D* dst, uint32_t dx, uint32_t dy, Texture2D* src,
                             const Box* box) override {
    auto* d = static_cast<GLTexture*>(dst);
    auto* s = static_cast<GLTexture*>(src);
    Box whole{0, 0, 0, s->desc.width, s->desc.height, 1};
    if (!box) box = &whole;
    uint32_t w = box->right - box->left, h = box->bottom - box->top;
    if (dx + w > d->desc.width) w = d->desc.width - dx;
    if (dy + h > d->desc.height) h = d->desc.height - dy;
    if (!w || !h || !s->name) return;
    const bool wholeDst = d->name && dx == 0 && dy == 0 && w == d->desc.width && h == d->desc.height;
    if (wholeDst && d != s && s->pending.colour && d->desc.format == s->desc.format) {
      // A copy of a texture that is only cleared is the same clear of the copy.
      Drop(d);
      d->Unlink();
      d->pending.colour = true;
      memcpy(d->pending.rgba, s->pending.rgba, sizeof d->pending.rgba);
      d->MarkPending();
      ++g_counters.copiesAsClears;
      return;
    }
    Settle(s);
    if (d->name) {
      if (wholeDst) {
        Drop(d);
        BeforeWholeWrite(d);
        // Left to stand for the copy when it can.
        if (CopyCanStand(d, s, *box)) {
          d->aliasOf = s;
          s->aliasedBy = d;
          g_aliases.push_back(d);
          ++g_counters.copiesDeferred;
          return;
        }
      } else {
        Settle(d);
        BeforePartialWrite(d);
      }
      ++g_counters.copies;
      g_counters.copyTexels += uint64_t(w) * h;
      glCopyImageSubData(s->ReadName(), GL_TEXTURE_2D, 0, GLint(box->left), GLint(box->top), 0,
                         d->name, GL_TEXTURE_2D, 0, GLint(dx), GLint(dy), 0, GLsizei(w),
                         GLsizei(h), 1);
      return;
    }
    TexFormat tf;
    if (!MapTexFormat(s->desc.format, &tf)) return;
    uint32_t tb = TexelBytes(d->desc.format);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, GLint(d->desc.width));
    uint8_t* at = &d->cpu[(size_t(dy) * d->desc.width + dx) * tb];
    size_t room = d->cpu.size() - size_t(at - d->cpu.data());
    glGetTextureSubImage(s->ReadName(), 0, GLint(box->left), GLint(box->top), 0, GLsizei(w),
                         GLsizei(h), 1, tf.format, tf.type, GLsizei(room), at);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  }

  void Draw(uint32_t count, uint32_t start) override {
    if (!m_layout || !m_vb || !m_targets || !m_vsProg || !m_psProg) return;
    if (!g_pendingClears.empty()) SettleForDraw();
    if (!g_aliases.empty()) MakeAliasCopiesForDraw();
    UseLinkedPair();
    glVertexArrayVertexBuffer(m_layout->vao, 0, m_vb->name, GLintptr(m_offset), GLsizei(m_stride));
    glBindVertexArray(m_layout->vao);
    ++g_counters.draws;
    if (g_countFragments) {
      if (!m_query) glCreateQueries(GL_SAMPLES_PASSED, 1, &m_query);
      glBeginQuery(GL_SAMPLES_PASSED, m_query);
    }
    // Lists go in runs of at most 4092 vertices (whole triangles, lines and quads): a software
    // rasteriser fills rectangles by its fast path only in draws it takes in one piece, and it
    // cuts larger ones where it likes; the triangles are drawn in the same order.
    constexpr uint32_t kMostInOneDraw = 4092;
    if (count > kMostInOneDraw && (m_mode == GL_TRIANGLES || m_mode == GL_LINES || m_mode == GL_POINTS)) {
      for (uint32_t done = 0; done < count; done += kMostInOneDraw)
        glDrawArrays(m_mode, GLint(start + done), GLsizei(std::min(count - done, kMostInOneDraw)));
    } else {
      glDrawArrays(m_mode, GLint(start), GLsizei(count));
    }
    if (g_countFragments) {
      glEndQuery(GL_SAMPLES_PASSED);
      GLuint64 n = 0;
      glGetQueryObjectui64v(m_query, GL_QUERY_RESULT, &n);
      g_counters.drawnFragments += n;
    }
  }

  GLuint Attached(GLenum attachment) const {
    GLint name = 0;
    glGetNamedFramebufferAttachmentParameteriv(m_fbo, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    return GLuint(name);
  }

  // Clears ignore the scissor rectangle and the write masks, as gpu_api.h specifies. They
  // are done when the texture is next used (see PendingClear).
  void ClearRenderTargetView(RenderTargetView* v, const float rgba[4]) override {
    if (!v) return;
    auto* t = static_cast<GLTexture*>(v->texture);
    if (!t->name) return;
    ++g_counters.clearsAsked;
    t->Unlink();
    t->pending.colour = true;
    memcpy(t->pending.rgba, rgba, sizeof t->pending.rgba);
    t->MarkPending();
  }
  void ClearDepthStencilView(DepthStencilView* v, uint32_t flags, float depth,
                             uint8_t stencil) override {
    if (!v || !(flags & (kClearDepth | kClearStencil))) return;
    auto* t = static_cast<GLTexture*>(v->texture);
    if (!t->name) return;
    ++g_counters.clearsAsked;
    if (flags & kClearDepth) {
      t->pending.depth = true;
      t->pending.depthValue = depth;
    }
    if (flags & kClearStencil) {
      t->pending.stencil = true;
      t->pending.stencilValue = stencil;
    }
    t->MarkPending();
  }
  void Flush() override { glFlush(); }

  // Copies a back-buffer texture to the window's framebuffer, flipping rows (row 0 of the
  // texture is the top of the image, row 0 of the window framebuffer its bottom).
  void BlitToWindow(GLTexture* tex) {
    Settle(tex);
    ++g_counters.copies;
    g_counters.copyTexels += tex->Texels();
    glNamedFramebufferTexture(m_readFbo, GL_COLOR_ATTACHMENT0, tex->ReadName(), 0);
    glNamedFramebufferReadBuffer(m_readFbo, GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    GLint w = GLint(tex->desc.width), h = GLint(tex->desc.height);
    glBlitNamedFramebuffer(m_readFbo, 0, 0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (m_scissor) glEnable(GL_SCISSOR_TEST);
    glNamedFramebufferTexture(m_readFbo, GL_COLOR_ATTACHMENT0, 0, 0);
  }

  // Does the pending clear of a texture before it is read or partly written.
  void Settle(GLTexture* t) {
    if (!t || !t->pending.Any()) return;
    const PendingClear p = t->pending;
    t->ForgetPending();
    if (p.colour) {
      BeforeWholeWrite(t);
      ClearColourNow(t->name, p.rgba);
    }
    if (p.depth || p.stencil) ClearDepthStencilNow(t->name, p);
    g_counters.clearsDone += (p.colour ? 1 : 0) + (p.depth || p.stencil ? 1 : 0);
    g_counters.clearTexels += t->Texels() * ((p.colour ? 1 : 0) + (p.depth || p.stencil ? 1 : 0));
  }
  // A texture about to be overwritten whole: its pending clear is no longer needed.
  static void Drop(GLTexture* t) {
    if (t && t->pending.Any()) {
      t->ForgetPending();
      ++g_counters.clearsDropped;
    }
  }
  // Before a write that replaces all of t's contents: a copy t stood for is forgotten, and one
  // that stands for t's contents takes t's storage.
  void BeforeWholeWrite(GLTexture* t) {
    t->Unlink();
    if (GLTexture* d = t->aliasedBy) {
      if (m_unitsBeyond) d->MakeAliasCopy();
      else SwapStorage(t, d);
    }
  }
  // Before a write to part of t: the copies t stands for and that stand for t are made.
  static void BeforePartialWrite(GLTexture* t) {
    t->MakeAliasCopy();
    if (t->aliasedBy) t->aliasedBy->MakeAliasCopy();
  }
  // d stood for a copy of t, which is about to be overwritten whole: d takes t's storage and t
  // takes d's, and what was bound by either name is bound again by the other.
  void SwapStorage(GLTexture* t, GLTexture* d) {
    d->Detach();
    const GLuint a = t->name, b = d->name;
    t->name = b;
    d->name = a;
    auto other = [&](GLuint n) { return n == a ? b : a; };
    for (GLuint i = 0; i < 8; ++i)
      if (m_colour[i] && (m_colour[i] == a || m_colour[i] == b)) {
        m_colour[i] = other(m_colour[i]);
        glNamedFramebufferTexture(m_fbo, GL_COLOR_ATTACHMENT0 + i, m_colour[i], 0);
      }
    for (GLuint u = 0; u < 16; ++u)
      if (m_units[u] && (m_units[u] == a || m_units[u] == b)) {
        m_units[u] = other(m_units[u]);
        glBindTextureUnit(u, m_units[u]);
      }
    ++g_counters.copiesSwapped;
  }
  // Before a draw: the copies it would read (it samples the texture that stands for one) or
  // change (it draws into either texture of one) are made.
  void MakeAliasCopiesForDraw() {
    for (size_t i = g_aliases.size(); i-- > 0;) {
      if (i >= g_aliases.size()) continue;
      GLTexture* d = g_aliases[i];
      const GLuint dn = d->name;
      bool touched = m_unitsBeyond;
      // Drawn into: the texture itself or any storage of the chain it reads through.
      for (GLuint c : m_colour) {
        if (!c) continue;
        touched = touched || c == dn;
        for (const GLTexture* a = d->aliasOf; a; a = a->aliasOf) touched = touched || c == a->name;
      }
      for (GLuint u : m_units) touched = touched || (u && u == dn);
      if (touched) d->MakeAliasCopy();
    }
  }
  // Before a draw: the pending clears of what it draws into, tests against or samples.
  void SettleForDraw() {
    for (size_t i = g_pendingClears.size(); i-- > 0;) {
      if (i >= g_pendingClears.size()) continue;
      GLTexture* t = g_pendingClears[i];
      bool used = t->name == m_depth && (m_depthTest || m_stencilTest);
      for (GLuint c : m_colour) used = used || c == t->name;
      for (GLuint u : m_units) used = used || u == t->name;
      if (used || m_unitsBeyond) Settle(t);
    }
  }

 private:
  // Draws go through the vertex and pixel shaders linked into one program where the pair links
  // (its stages then agree on everything they pass): a software rasteriser fills axis-aligned
  // rectangles by a much faster path, but only for a linked program, not for a pipeline of
  // separate ones. A pair that does not link (stages that declare one uniform block apart, say)
  // draws through the pipeline, as every pair did before.
  void UseLinkedPair() {
    GLuint program = 0;
    bool found = false;
    for (const LinkedPair& l : g_linkedPairs)
      if (l.vs == m_vsProg && l.ps == m_psProg) {
        program = l.program;
        found = true;
        break;
      }
    if (!found) {
      // (A stage already gone has no source: its pair draws through the pipeline, as before.)
      const std::string *vs = StageSourceOf(m_vsProg), *ps = StageSourceOf(m_psProg);
      program = vs && ps ? LinkPair(*vs, *ps) : 0;
      if (vs && ps) g_linkedPairs.push_back({m_vsProg, m_psProg, program});
    }
    if (program != m_linked) glUseProgram(program);
    m_linked = program;
  }
  static GLuint LinkPair(const std::string& vs, const std::string& ps) {
    GLuint stages[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    const std::string* sources[2] = {&vs, &ps};
    GLuint program = glCreateProgram();
    GLint ok = 1;
    for (int i = 0; i < 2; ++i) {
      const char* text = sources[i]->c_str();
      glShaderSource(stages[i], 1, &text, nullptr);
      glCompileShader(stages[i]);
      GLint compiled = 0;
      glGetShaderiv(stages[i], GL_COMPILE_STATUS, &compiled);
      ok = ok && compiled;
      glAttachShader(program, stages[i]);
    }
    if (ok) {
      glLinkProgram(program);
      glGetProgramiv(program, GL_LINK_STATUS, &ok);
    }
    for (GLuint stage : stages) {
      glDetachShader(program, stage);
      glDeleteShader(stage);
    }
    if (!ok) {
      glDeleteProgram(program);
      return 0;
    }
    return program;
  }

  // The depth and stencil target is attached only while draws test against it: with both tests
  // off no draw reads or writes it, and a software rasteriser fills a target that has no depth
  // buffer by a much faster path. (Its clears go through the clearing framebuffer meanwhile.)
  void AttachDepthAsUsed() {
    const GLuint want = m_depthTest || m_stencilTest ? m_depth : 0;
    if (want == m_depthAttached) return;
    glNamedFramebufferTexture(m_fbo, GL_DEPTH_STENCIL_ATTACHMENT, want, 0);
    m_depthAttached = want;
  }
  void ClearColourNow(GLuint tex, const float rgba[4]) {
    // A target that is bound is cleared where it is drawn: a software rasteriser then starts its
    // next pass over that target from the colour instead of storing it and reading it back.
    // (A deleted texture leaves the bound framebuffer and its name may come back for another, so
    // the attachment is asked for before it is trusted.)
    for (GLint i = 0; i < 8 && tex; ++i) {
      if (m_colour[i] != tex || Attached(GL_COLOR_ATTACHMENT0 + GLenum(i)) != tex) continue;
      glDisable(GL_SCISSOR_TEST);
      glColorMaski(GLuint(i), GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearNamedFramebufferfv(m_fbo, GL_COLOR, i, rgba);
      ApplyColorMask();
      if (m_scissor) glEnable(GL_SCISSOR_TEST);
      return;
    }
    glNamedFramebufferTexture(m_clearFbo, GL_COLOR_ATTACHMENT0, tex, 0);
    glNamedFramebufferDrawBuffer(m_clearFbo, GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearNamedFramebufferfv(m_clearFbo, GL_COLOR, 0, rgba);
    ApplyColorMask();
    if (m_scissor) glEnable(GL_SCISSOR_TEST);
    glNamedFramebufferTexture(m_clearFbo, GL_COLOR_ATTACHMENT0, 0, 0);
  }
  void ClearDepthStencilNow(GLuint tex, const PendingClear& p) {
    // Cleared where it is drawn when it is bound, as colour targets are.
    const bool bound = tex && m_depth == tex && Attached(GL_DEPTH_STENCIL_ATTACHMENT) == tex;
    const GLuint fbo = bound ? m_fbo : m_clearFbo;
    if (!bound) {
      glNamedFramebufferTexture(m_clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, tex, 0);
      glNamedFramebufferDrawBuffer(m_clearFbo, GL_NONE);
    }
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    if (p.depth && p.stencil) {
      glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, p.depthValue, p.stencilValue);
    } else if (p.depth) {
      glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &p.depthValue);
    } else {
      GLint st = p.stencilValue;
      glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &st);
    }
    glDepthMask(m_depthWrite ? GL_TRUE : GL_FALSE);
    glStencilMask(m_stencilWrite);
    if (m_scissor) glEnable(GL_SCISSOR_TEST);
    if (!bound) glNamedFramebufferTexture(m_clearFbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
  }
  void ApplyColorMask() {
    glColorMaski(0, (m_writeMask & 1) != 0, (m_writeMask & 2) != 0, (m_writeMask & 4) != 0,
                 (m_writeMask & 8) != 0);
  }

  GLuint m_pipeline = 0, m_fbo = 0, m_clearFbo = 0, m_readFbo = 0, m_query = 0;
  GLuint m_colour[8] = {}, m_depth = 0;  // what m_fbo draws into, as last set
  static constexpr GLuint kNotAttached = ~0u;
  GLuint m_depthAttached = kNotAttached;  // the depth target m_fbo holds (AttachDepthAsUsed)
  GLuint m_units[16] = {};                // the textures bound for sampling, by unit
  bool m_unitsBeyond = false;             // a texture bound past the units kept above
  bool m_depthTest = false, m_stencilTest = false;
  GLuint m_vsProg = 0, m_psProg = 0;
  GLuint m_linked = 0;  // the linked program in use (UseLinkedPair); 0: the pipeline
  GLBuffer* m_vb = nullptr;
  uint32_t m_stride = 0, m_offset = 0;
  GLenum m_mode = GL_POINTS;
  GLLayout* m_layout = nullptr;
  uint32_t m_targets = 0;
  uint8_t m_writeMask = 15;
  bool m_depthWrite = true;
  uint8_t m_stencilWrite = 0xFF;
  bool m_scissor = false;
};

// ---- swap chain and back end -----------------------------------------------------------------

class GLOutput : public Output {
 public:
  // The window's swap interval does the waiting; the output only answers at once.
  HRESULT WaitForVBlank() override { return kOk; }
};

class GLBackend;

class GLSwapChain : public SwapChain {
 public:
  GLSwapChain(GLBackend* owner, GLDevice* device, GLContext* context, const SwapChainDesc& d)
      : m_owner(owner), m_device(device), m_context(context), m_desc(d) {}
  ~GLSwapChain() override {
    if (m_buffer) m_buffer->Release();
  }
  HRESULT MakeBuffer() {
    if (m_buffer) m_buffer->Release();
    m_buffer = nullptr;
    const Format format = m_desc.format != kFormatUnknown ? m_desc.format : kFormatB8G8R8A8Unorm;
    Texture2DDesc td{m_desc.width, m_desc.height, 1, format, 1, kUsageDefault,
                     kBindRenderTarget | kBindShaderResource, 0};
    Texture2D* t = nullptr;
    HRESULT hr = m_device->CreateTexture2D(td, nullptr, 0, &t);
    m_buffer = static_cast<GLTexture*>(t);
    return hr;
  }
  HRESULT GetBuffer(Texture2D** out) override {
    *out = m_buffer;
    if (!m_buffer) return kFail;
    m_buffer->AddRef();
    return kOk;
  }
  HRESULT ResizeBuffers(uint32_t count, uint32_t w, uint32_t h, Format format) override {
    if (w == 0 || h == 0) return kInvalidArg;
    if (format != kFormatUnknown) m_desc.format = format;
    m_desc.bufferCount = count;
    m_desc.width = w;
    m_desc.height = h;
    return MakeBuffer();
  }
  HRESULT SetFullscreenState(bool on) override {
    if (!m_desc.window) return on ? kErrNotCurrentlyAvailable : kOk;
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(m_desc.window),
                                on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
      return kErrNotCurrentlyAvailable;
    return kOk;
  }
  HRESULT Present(uint32_t interval, uint32_t) override;
  HRESULT GetContainingOutput(Output** out) override {
    *out = nullptr;
    if (!m_desc.window) return kErrNotFound;  // headless: no output, sleep-based pacing
    *out = new GLOutput;
    return kOk;
  }
  uint32_t BufferCount() const override { return m_desc.bufferCount; }

 private:
  GLBackend* m_owner;
  GLDevice* m_device;
  GLContext* m_context;
  SwapChainDesc m_desc;
  GLTexture* m_buffer = nullptr;
  int m_interval = -1;
};

// Mesa's software rasteriser draws a batch with one thread per processor the process may run
// on ("llvmpipe-0", "llvmpipe-1", ...), and the frame waits for the slowest of them. The
// scheduler wakes them together and can queue two on one processor while another stands idle,
// which doubles that batch's time; each is kept to a processor of its own instead.
// The threads are started as the context is made, but each takes its name only once it first
// runs, which on a busy machine can be after the context is handed back: a thread not named yet
// would stay free. So the walk is repeated, a second at most, until as many are named as Mesa
// starts (one per processor allowed, or LP_NUM_THREADS, at most 32).
namespace {

// Keeps every named rasteriser thread to its processor; returns how many there are.
size_t PinNamedRasterThreads(const std::vector<int>& cpus) {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return 0;
  size_t named = 0;
  while (const dirent* e = readdir(tasks)) {
    char path[300], name[32] = {};
    snprintf(path, sizeof path, "/proc/self/task/%s/comm", e->d_name);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    const bool read = fgets(name, sizeof name, f) != nullptr;
    fclose(f);
    unsigned index = 0;
    if (!read || sscanf(name, "llvmpipe-%u", &index) != 1) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpus[index % cpus.size()], &one);
    sched_setaffinity(pid_t(atoi(e->d_name)), sizeof one, &one);
    ++named;
  }
  closedir(tasks);
  return named;
}

size_t RasterThreadsStarted(size_t processors) {
  size_t count = processors;
  if (const char* given = getenv("LP_NUM_THREADS")) {
    char* end = nullptr;
    const long n = strtol(given, &end, 10);
    if (end != given && *end == '\0' && n >= 0) count = size_t(n);
  }
  return std::min<size_t>(count, 32);
}

}  // namespace

void SpreadRasterThreads() {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer || !strstr(renderer, "llvmpipe")) return;
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
  if (cpus.size() < 2) return;
  const size_t expected = RasterThreadsStarted(cpus.size());
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (PinNamedRasterThreads(cpus) < expected && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class GLBackend : public Backend {
 public:
  ~GLBackend() override {
    if (m_sdlContext) SDL_GL_DeleteContext(m_sdlContext);
    if (m_eglDisplay != EGL_NO_DISPLAY) {
      eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      if (m_eglContext != EGL_NO_CONTEXT) eglDestroyContext(m_eglDisplay, m_eglContext);
      eglTerminate(m_eglDisplay);
    }
  }

  bool InitWindow(SDL_Window* window, const char** why) {
    m_window = window;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_sdlContext = SDL_GL_CreateContext(window);
    if (!m_sdlContext) {
      m_why = std::string("SDL_GL_CreateContext failed: ") + SDL_GetError();
      *why = m_why.c_str();
      return false;
    }
    return CheckVersion(why);
  }

  bool InitHeadless(const char** why) {
    EGLDisplay dpy = EGL_NO_DISPLAY;
    // Mesa's surfaceless platform needs no display server; the client extensions say whether
    // it and the platform entry point exist.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless") &&
        epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base"))
      dpy = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
      *why = "no EGL display could be initialised";
      return false;
    }
    m_eglDisplay = dpy;
    if (!eglBindAPI(EGL_OPENGL_API)) {
      *why = "EGL has no desktop OpenGL";
      return false;
    }
    EGLConfig config = nullptr;
    bool noConfig = epoxy_has_egl_extension(dpy, "EGL_KHR_no_config_context") ||
                    epoxy_has_egl_extension(dpy, "EGL_MESA_configless_context");
    if (!noConfig) {
      const EGLint attrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                              EGL_PBUFFER_BIT, EGL_NONE};
      EGLint n = 0;
      if (!eglChooseConfig(dpy, attrs, &config, 1, &n) || n < 1) {
        *why = "no EGL configuration for OpenGL";
        return false;
      }
    }
    const EGLint ctxAttrs[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    m_eglContext = eglCreateContext(dpy, config, EGL_NO_CONTEXT, ctxAttrs);
    if (m_eglContext == EGL_NO_CONTEXT) {
      *why = "eglCreateContext for OpenGL 4.5 core failed";
      return false;
    }
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, m_eglContext)) {
      *why = "eglMakeCurrent without a surface failed";
      return false;
    }
    return CheckVersion(why);
  }

  bool CheckVersion(const char** why) {
    if (epoxy_gl_version() < 45) {
      *why = "the OpenGL context is older than 4.5";
      return false;
    }
    SpreadRasterThreads();
    return true;
  }

  HRESULT CreateDevice(DriverType, const FeatureLevel* levels, uint32_t count, Device** device,
                       FeatureLevel* obtained, DeviceContext** context) override {
    *device = nullptr;
    *context = nullptr;
    FeatureLevel got = FeatureLevel(0);
    for (uint32_t i = 0; i < count; ++i)
      if (levels[i] <= kLevel11_0 && levels[i] > got) got = levels[i];
    if (!got) return kInvalidArg;
    MakeCurrent();
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    auto* d = new GLDevice;
    d->m_aniso = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                 epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    *device = d;
    m_lastContext = new GLContext;
    *context = m_lastContext;
    *obtained = got;
    return kOk;
  }
  HRESULT CreateSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out) override {
    *out = nullptr;
    if (!device || desc.width == 0 || desc.height == 0) return kInvalidArg;
    // The context is the one made with the device; the engine keeps a single device.
    auto* sc = new GLSwapChain(this, static_cast<GLDevice*>(device), m_lastContext, desc);
    HRESULT hr = sc->MakeBuffer();
    if (Failed(hr)) {
      sc->Release();
      return hr;
    }
    *out = sc;
    return kOk;
  }
  HRESULT GetOutputSize(int32_t* w, int32_t* h) override {
    if (!m_window) return kErrNotFound;
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(m_window);
    if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0) return kErrNotFound;
    *w = mode.w;
    *h = mode.h;
    return kOk;
  }
  double GetRefreshRate(void*) override {
    if (!m_window) return 0;
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(m_window, &mode) != 0) return 0;
    return mode.refresh_rate;
  }
  int32_t GetDisplayIndex(void*) override {
    return m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
  }
  double GetModeFrequency(void*) override {
    if (!m_window) return 0;
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(m_window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return 0;
    return mode.refresh_rate;
  }
  void ShowWindow(void*) override {
    if (m_window) SDL_ShowWindow(m_window);
  }
  const char* Name() const override { return m_window ? "OpenGL (SDL window)" : "OpenGL (EGL headless)"; }

  void MakeCurrent() {
    if (m_sdlContext) SDL_GL_MakeCurrent(m_window, m_sdlContext);
    else if (m_eglContext != EGL_NO_CONTEXT)
      eglMakeCurrent(m_eglDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, m_eglContext);
  }

  SDL_Window* m_window = nullptr;
  SDL_GLContext m_sdlContext = nullptr;
  EGLDisplay m_eglDisplay = EGL_NO_DISPLAY;
  EGLContext m_eglContext = EGL_NO_CONTEXT;
  GLContext* m_lastContext = nullptr;
  std::string m_why;
};

HRESULT GLSwapChain::Present(uint32_t interval, uint32_t) {
  if (!m_desc.window) {
    glFlush();
    return kOk;
  }
  if (int(interval) != m_interval) {
    SDL_GL_SetSwapInterval(interval ? 1 : 0);
    m_interval = int(interval);
  }
  if (m_buffer && m_context) m_context->BlitToWindow(m_buffer);
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_desc.window));
  return kOk;
}

Backend* g_backend = nullptr;

}  // namespace

Backend* GetBackend() { return g_backend; }
GLFillCounters& GLCounters() { return g_counters; }
void GLSetCountFragments(bool on) { g_countFragments = on; }
void SetBackend(Backend* backend) { g_backend = backend; }

Backend* CreateGLBackend(void* window, const char** why) {
  static const char* ignored;
  if (!why) why = &ignored;
  *why = nullptr;
  auto* b = new GLBackend;
  bool ok = window ? b->InitWindow(static_cast<SDL_Window*>(window), why) : b->InitHeadless(why);
  if (!ok) {
    static std::string reason;
    reason = *why ? *why : "unknown";
    delete b;
    *why = reason.c_str();
    return nullptr;
  }
  return b;
}

}  // namespace plat::gpu
