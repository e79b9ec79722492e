/*
 * Simulates a graphics device in ordinary memory, with byte vectors for buffers and textures.
 * RecordingBackend hands out the device, context and swap chain, which keep a plain pointer back
 * to it and so must not be used after it is gone. They append to its one event list, so the order
 * of events is the order of calls across them. The back end also holds the loss flag and planned
 * failures that many calls consult first. Events hold object pointers without a reference, so only
 * the bytes and numbers copied into them can be read after an object is released.
 */
#include "platform/gpu/null/null_gpu.h"

#include <chrono>
#include <cstring>
#include <thread>
#include <string>

namespace plat::gpu {
namespace {

class RecBuffer : public Buffer {
 public:
  std::vector<uint8_t> data;
};
class RecTexture : public Texture2D {
 public:
  std::vector<uint8_t> data;  // 4 bytes a texel for every format (enough for tests)
};
class RecVS : public VertexShader {
 public:
  std::string source;
};
class RecPS : public PixelShader {
 public:
  std::string source;
};

// Creation order matters: a call clears its output, consults Check, validates its arguments, and
// only then allocates and records. A failed creation therefore leaves a null output and no event.
class RecDevice : public Device {
 public:
  explicit RecDevice(RecordingBackend* owner) : m_owner(owner) {}

  // Loss is tested before the planned failures, so a call made while the device is lost does not
  // use one up; it is still pending after Restore.
  HRESULT Check(Rec op) {
    if (m_owner->IsLost()) return kErrDeviceRemoved;
    return m_owner->Injected(op);
  }
  // Takes no reference on the object. Tests may compare the recorded pointer at any time but may
  // follow it only while the object is alive.
  HRESULT Created(Rec op, Object* obj) {
    RecEvent e{op};
    e.object = obj;
    m_owner->events.push_back(std::move(e));
    return kOk;
  }

  HRESULT CreateBuffer(const BufferDesc& desc, const void* initial, Buffer** out) override {
    *out = nullptr;
    if (HRESULT hr = Check(Rec::CreateBuffer); Failed(hr)) return hr;
    // Comes after Check, so a zero-width request still uses up a planned CreateBuffer failure.
    if (desc.byteWidth == 0) return kInvalidArg;
    auto* b = new RecBuffer;
    b->desc = desc;
    // Zero-filled first, so a buffer made without initial data has defined contents. With initial
    // data, the caller must supply the full byteWidth bytes.
    b->data.assign(desc.byteWidth, 0);
    if (initial) memcpy(b->data.data(), initial, desc.byteWidth);
    *out = b;
    return Created(Rec::CreateBuffer, b);
  }
  HRESULT CreateTexture2D(const Texture2DDesc& desc, const void* initial, uint32_t pitch,
                          Texture2D** out) override {
    *out = nullptr;
    if (HRESULT hr = Check(Rec::CreateTexture); Failed(hr)) return hr;
    // Sides from 1 to 16384 are accepted and 16385 is refused. The limit also keeps width * 4 well
    // within 32 bits in the row copies.
    if (desc.width == 0 || desc.height == 0 || desc.width > 16384 || desc.height > 16384)
      return kInvalidArg;
    auto* t = new RecTexture;
    t->desc = desc;
    t->data.assign(size_t(desc.width) * desc.height * 4, 0);
    // The source advances by pitch while the stored rows are packed at width * 4. With width 100
    // and pitch 512, row 2 is read from byte 1024 and stored at byte 800.
    if (initial) {
      for (uint32_t y = 0; y < desc.height; ++y)
        memcpy(&t->data[size_t(y) * desc.width * 4],
               static_cast<const uint8_t*>(initial) + size_t(y) * pitch, desc.width * 4);
    }
    *out = t;
    return Created(Rec::CreateTexture, t);
  }
  // Shared by the three kinds of view. A view has no operation of its own: it draws on the planned
  // failures of CreateTexture, so FailNext(Rec::CreateTexture, hr, 2) can be spent on one texture
  // and one view. No event is recorded, so Count(Rec::CreateTexture) counts textures alone.
  template <class V>
  HRESULT MakeView(Texture2D* tex, V** out) {
    *out = nullptr;
    if (!tex) return kInvalidArg;
    if (HRESULT hr = Check(Rec::CreateTexture); Failed(hr)) return hr;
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
    if (HRESULT hr = Check(Rec::CreateShader); Failed(hr)) return hr;
    if (!code || len == 0) return kInvalidArg;
    auto* s = new RecVS;
    // Copied by length, so the caller may free its code afterwards and it needs no terminating
    // zero. Nothing is compiled, so text that is not a valid shader is accepted too.
    s->source.assign(static_cast<const char*>(code), len);
    *out = s;
    return Created(Rec::CreateShader, s);
  }
  HRESULT CreatePixelShader(const void* code, size_t len, PixelShader** out) override {
    *out = nullptr;
    if (HRESULT hr = Check(Rec::CreateShader); Failed(hr)) return hr;
    if (!code || len == 0) return kInvalidArg;
    auto* s = new RecPS;
    s->source.assign(static_cast<const char*>(code), len);
    *out = s;
    return Created(Rec::CreateShader, s);
  }
  HRESULT CreateInputLayout(const InputElementDesc* elements, uint32_t count, const void* vsCode,
                            size_t vsLen, InputLayout** out) override {
    *out = nullptr;
    if (HRESULT hr = Check(Rec::CreateInputLayout); Failed(hr)) return hr;
    // The vertex shader code only has to be present; it is not compared with the elements.
    if (!elements || count == 0 || !vsCode || vsLen == 0) return kInvalidArg;
    auto* l = new RecLayout;
    // Names are copied into strings, so the layout stays readable after the caller's element array
    // is gone. A null name becomes an empty one.
    for (uint32_t i = 0; i < count; ++i)
      l->elements.push_back({elements[i].semanticName ? elements[i].semanticName : "",
                             elements[i].semanticIndex, elements[i].format,
                             elements[i].alignedByteOffset});
    *out = l;
    return Created(Rec::CreateInputLayout, l);
  }
  // S must have a desc member that D can be assigned to. The description is kept in the object
  // because OMSetDepthStencilState later copies it into its event.
  template <class S, class D>
  HRESULT MakeState(Rec op, const D& desc, S** out) {
    *out = nullptr;
    if (HRESULT hr = Check(op); Failed(hr)) return hr;
    auto* s = new S;
    s->desc = desc;
    *out = s;
    return Created(op, s);
  }
  HRESULT CreateBlendState(const BlendDesc& d, BlendState** out) override {
    return MakeState(Rec::CreateBlendState, d, out);
  }
  HRESULT CreateDepthStencilState(const DepthStencilDesc& d, DepthStencilState** out) override {
    return MakeState(Rec::CreateDepthStencilState, d, out);
  }
  HRESULT CreateRasterizerState(const RasterizerDesc& d, RasterizerState** out) override {
    return MakeState(Rec::CreateRasterizerState, d, out);
  }
  HRESULT CreateSamplerState(const SamplerDesc& d, SamplerState** out) override {
    return MakeState(Rec::CreateSamplerState, d, out);
  }
  // The bound of 32 keeps the shift defined for a 32-bit mask. With the default mask 0x14 (bits 2
  // and 4), 2 or 4 samples give one level and 8 gives 0. The level is written even when the call
  // reports a lost device.
  HRESULT CheckMultisampleQualityLevels(Format, uint32_t samples, uint32_t* levels) override {
    *levels = (samples < 32 && (m_owner->msaaSupport >> samples) & 1) ? 1 : 0;
    return m_owner->IsLost() ? kErrDeviceRemoved : kOk;
  }
  HRESULT GetDeviceRemovedReason() override {
    return m_owner->IsLost() ? m_owner->removedReason : kOk;
  }

 private:
  RecordingBackend* m_owner;
};

// Two kinds of state pass through here. Vertex buffer, topology, layout and shaders are remembered
// silently and copied into each Draw event; the other setters record an event at once and remember
// nothing.
class RecContext : public DeviceContext {
 public:
  explicit RecContext(RecordingBackend* owner) : m_owner(owner) {}

  void Push(RecEvent e) { m_owner->events.push_back(std::move(e)); }

  // The slot is ignored, so the latest call wins whatever slot it names. The static cast requires
  // a buffer made by RecDevice, and since no reference is taken it must stay alive for the draws
  // that use it.
  void IASetVertexBuffers(uint32_t, Buffer* b, uint32_t stride, uint32_t offset) override {
    m_vb = static_cast<RecBuffer*>(b);
    m_stride = stride;
    m_offset = offset;
  }
  void IASetPrimitiveTopology(Topology t) override { m_topology = t; }
  void IASetInputLayout(InputLayout* l) override { m_layout = l; }
  void VSSetShader(VertexShader* vs) override { m_vs = vs; }
  void PSSetShader(PixelShader* ps) override { m_ps = ps; }
  // Only the first buffer of the range is recorded, with the slot it starts at. To see several
  // buffers in the events, bind them one call at a time.
  void VSSetConstantBuffers(uint32_t slot, uint32_t count, Buffer* const* b) override {
    RecEvent e{Rec::SetVSConstants};
    e.a = int32_t(slot);
    e.object = count ? b[0] : nullptr;
    Push(std::move(e));
  }
  void PSSetConstantBuffers(uint32_t slot, uint32_t count, Buffer* const* b) override {
    RecEvent e{Rec::SetPSConstants};
    e.a = int32_t(slot);
    e.object = count ? b[0] : nullptr;
    Push(std::move(e));
  }
  void PSSetShaderResources(uint32_t slot, uint32_t count,
                            ShaderResourceView* const* v) override {
    RecEvent e{Rec::SetShaderResources};
    e.a = int32_t(slot);
    e.object = count ? v[0] : nullptr;
    Push(std::move(e));
  }
  void PSSetSamplers(uint32_t slot, uint32_t count, SamplerState* const* s) override {
    RecEvent e{Rec::SetSamplers};
    e.a = int32_t(slot);
    // Unlike the constant-buffer and resource setters, this one also records the count, though
    // still only the first sampler.
    e.b = int32_t(count);
    e.object = count ? s[0] : nullptr;
    Push(std::move(e));
  }
  void OMSetRenderTargets(uint32_t count, RenderTargetView* const* v,
                          DepthStencilView* d) override {
    RecEvent e{Rec::SetRenderTargets};
    e.a = int32_t(count);
    e.object = count ? v[0] : nullptr;
    // Records just whether a depth view was bound, as 1 or 0, not which one.
    e.b = d != nullptr;
    Push(std::move(e));
  }
  void OMSetBlendState(BlendState* s, const float*, uint32_t) override {
    RecEvent e{Rec::SetBlendState};
    e.object = s;
    Push(std::move(e));
  }
  void OMSetDepthStencilState(DepthStencilState* s, uint32_t ref) override {
    RecEvent e{Rec::SetDepthStencilState};
    e.object = s;
    e.a = int32_t(ref);
    // The state as it was set: the object may be released before anyone looks at the event.
    if (s) {
      const auto* d = reinterpret_cast<const uint8_t*>(&s->desc);
      e.bytes.assign(d, d + sizeof s->desc);
    }
    Push(std::move(e));
  }
  void RSSetState(RasterizerState* s) override {
    RecEvent e{Rec::SetRasterizerState};
    e.object = s;
    Push(std::move(e));
  }
  void RSSetViewports(uint32_t count, const Viewport* v) override {
    // An empty call is not recorded and does not read v, which may then be null. Otherwise only
    // the first viewport is kept.
    if (!count) return;
    RecEvent e{Rec::SetViewport};
    e.rgba[0] = v->x, e.rgba[1] = v->y, e.rgba[2] = v->width, e.rgba[3] = v->height;
    Push(std::move(e));
  }
  void RSSetScissorRects(uint32_t count, const Rect* r) override {
    if (!count) return;
    RecEvent e{Rec::SetScissor};
    // These are the four edges, not a position and size as in SetViewport: a rectangle 20 wide
    // starting at left 10 gives rgba[0] = 10 and rgba[2] = 30.
    e.rgba[0] = float(r->left), e.rgba[1] = float(r->top), e.rgba[2] = float(r->right),
    e.rgba[3] = float(r->bottom);
    Push(std::move(e));
  }
  HRESULT Map(Object* res, MapType type, MappedSubresource* out) override {
    *out = {};
    // Both failures return before the event is made, so Map events count successful maps only.
    if (m_owner->IsLost()) return kErrDeviceRemoved;
    if (HRESULT hr = m_owner->Injected(Rec::Map); Failed(hr)) return hr;
    RecEvent e{Rec::Map};
    e.object = res;
    e.a = type;
    Push(std::move(e));
    // The pointer leads straight into the resource's own vector, so writes take effect immediately
    // and Unmap has nothing to copy back. The map type changes nothing: earlier contents stay
    // visible for every type. A resource of another kind succeeds with the output left empty.
    if (auto* b = dynamic_cast<RecBuffer*>(res)) {
      out->data = b->data.data();
      out->rowPitch = uint32_t(b->data.size());
    } else if (auto* t = dynamic_cast<RecTexture*>(res)) {
      out->data = t->data.data();
      out->rowPitch = t->desc.width * 4;
    }
    return kOk;
  }
  void Unmap(Object* res) override {
    RecEvent e{Rec::Unmap};
    e.object = res;
    Push(std::move(e));
  }
  void UpdateSubresource(Object* res, uint32_t level, const Box* box, const void* data,
                         uint32_t pitch) override {
    RecEvent e{Rec::Update};
    e.object = res;
    e.c = int32_t(level);
    if (auto* t = dynamic_cast<RecTexture*>(res)) {
      // Textures record the rows uploaded; level 0 of a 4-byte format is also kept.
      uint32_t tb = 4;
      // Bytes per texel in the caller's data, which can differ from the 4 used for storage. It
      // decides how much of each row goes into the event.
      switch (t->desc.format) {
        case kFormatR8Unorm: tb = 1; break;
        case kFormatR8G8Unorm: case kFormatR16Float: case kFormatB4G4R4A4Unorm: tb = 2; break;
        case kFormatR16G16B16A16Float: tb = 8; break;
        case kFormatR32G32B32A32Float: tb = 16; break;
        default: break;
      }
      // Each mip level halves the size and never drops below 1. For a 256 x 64 texture, level 7
      // gives 2 and 0, and the 0 becomes 1, so the whole level is 2 x 1.
      uint32_t lw = t->desc.width >> level, lh = t->desc.height >> level;
      Box whole{0, 0, 0, lw ? lw : 1, lh ? lh : 1, 1};
      if (!box) box = &whole;
      e.a = int32_t(box->left);
      e.b = int32_t(box->top);
      uint32_t w = box->right - box->left, h = box->bottom - box->top;
      e.rgba[0] = float(w), e.rgba[1] = float(h);
      // The event gets the rows packed without the pitch padding: a 3 x 2 box of 2-byte texels
      // with pitch 256 yields 12 bytes, the second row read from offset 256.
      for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(data) + size_t(y) * pitch;
        e.bytes.insert(e.bytes.end(), row, row + size_t(w) * tb);
        // These bounds guard the stored copy only. A row below the bottom edge, or a box reaching
        // past the right edge, is still recorded in the event but not written to the texture.
        if (level == 0 && tb == 4 && box->top + y < t->desc.height && box->right <= t->desc.width)
          memcpy(&t->data[(size_t(box->top + y) * t->desc.width + box->left) * 4], row,
                 size_t(w) * 4);
      }
      Push(std::move(e));
      return;
    }
    if (auto* b = dynamic_cast<RecBuffer*>(res)) {
      size_t from = box ? box->left : 0;
      size_t to = box ? box->right : b->data.size();
      // Clips the write to the buffer. For 64 bytes and a box from 48 to 80, bytes 48 to 63 are
      // written and 16 bytes recorded. If nothing remains, the event is still pushed, with no
      // bytes.
      if (to > b->data.size()) to = b->data.size();
      if (from < to) {
        memcpy(&b->data[from], data, to - from);
        e.a = int32_t(from);
        e.bytes.assign(static_cast<const uint8_t*>(data),
                       static_cast<const uint8_t*>(data) + (to - from));
      }
    }
    Push(std::move(e));
  }
  void CopySubresourceRegion(Texture2D* dst, uint32_t dx, uint32_t dy, Texture2D* src,
                             const Box* box) override {
    RecEvent e{Rec::Copy};
    e.object = dst;
    e.source = src;
    e.a = int32_t(dx);
    e.b = int32_t(dy);
    Push(std::move(e));
    // Both textures must be non-null and made by RecDevice, since the casts are unchecked and the
    // descriptions are read at once.
    auto* d = static_cast<RecTexture*>(dst);
    auto* s = static_cast<RecTexture*>(src);
    Box whole{0, 0, 0, s->desc.width, s->desc.height, 1};
    if (!box) box = &whole;
    // Clips against both textures texel by texel. Copying columns 0 to 7 to dx = 60 in a 64-wide
    // target writes columns 60 to 63 and then leaves the row.
    for (uint32_t y = box->top; y < box->bottom && y < s->desc.height; ++y) {
      uint32_t ty = dy + (y - box->top);
      if (ty >= d->desc.height) break;
      for (uint32_t x = box->left; x < box->right && x < s->desc.width; ++x) {
        uint32_t tx = dx + (x - box->left);
        if (tx >= d->desc.width) break;
        memcpy(&d->data[(size_t(ty) * d->desc.width + tx) * 4],
               &s->data[(size_t(y) * s->desc.width + x) * 4], 4);
      }
    }
  }
  void ResolveSubresource(Texture2D* dst, Texture2D* src) override {
    RecEvent e{Rec::Resolve};
    e.object = dst;
    Push(std::move(e));
    auto* d = static_cast<RecTexture*>(dst);
    auto* s = static_cast<RecTexture*>(src);
    // Contents move only when both stores have the same byte size. Storage holds one value per
    // texel whatever the sample count, so there is nothing to average. The event is recorded
    // either way, naming the destination only.
    if (d && s && d->data.size() == s->data.size()) d->data = s->data;
  }
  void Draw(uint32_t count, uint32_t start) override {
    // Takes a snapshot of the bindings, so later IASet or shader calls do not alter draws already
    // recorded.
    RecEvent e{Rec::Draw};
    e.object = m_vb;
    e.a = int32_t(count);
    e.b = int32_t(start);
    e.c = m_topology;
    e.stride = m_stride;
    e.offset = m_offset;
    e.layout = m_layout;
    e.vs = m_vs;
    e.ps = m_ps;
    if (m_owner->recordDrawBytes && m_vb) {
      // With offset 40, stride 20, start 3 and count 6, the range starts at byte 100 and is 120
      // long, so the buffer needs 220 bytes. A range that runs past the end is left out whole, not
      // shortened, and the draw is still recorded.
      size_t from = m_offset + size_t(start) * m_stride;
      size_t len = size_t(count) * m_stride;
      if (from + len <= m_vb->data.size())
        e.bytes.assign(m_vb->data.begin() + from, m_vb->data.begin() + from + len);
    }
    Push(std::move(e));
  }
  void ClearRenderTargetView(RenderTargetView* v, const float rgba[4]) override {
    RecEvent e{Rec::ClearTarget};
    e.object = v;
    // The event keeps the colour as passed; clamping and rounding below affect only the texture's
    // bytes.
    memcpy(e.rgba, rgba, sizeof e.rgba);
    Push(std::move(e));
    if (v && v->texture) {
      auto* t = static_cast<RecTexture*>(v->texture);
      uint8_t px[4];
      for (int i = 0; i < 4; ++i) {
        float c = rgba[i] < 0 ? 0 : rgba[i] > 1 ? 1 : rgba[i];
        // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5, stored as 128, and 1.0 stores
        // 255.
        px[i] = uint8_t(c * 255.0f + 0.5f);
      }
      // Stored bytes follow the format's channel order, so blue has to come first here.
      if (t->desc.format == kFormatB8G8R8A8Unorm) std::swap(px[0], px[2]);
      for (size_t i = 0; i + 4 <= t->data.size(); i += 4) memcpy(&t->data[i], px, 4);
    }
  }
  // The depth is only recorded; the texture's bytes do not change, and the stencil value is not
  // kept.
  void ClearDepthStencilView(DepthStencilView* v, uint32_t flags, float depth,
                             uint8_t) override {
    RecEvent e{Rec::ClearDepth};
    e.object = v;
    e.a = int32_t(flags);
    e.rgba[0] = depth;
    Push(std::move(e));
  }
  // Counted rather than recorded, so flushes do not appear among the events.
  void Flush() override { ++m_owner->flushes; }

 private:
  RecordingBackend* m_owner;
  RecBuffer* m_vb = nullptr;
  uint32_t m_stride = 0, m_offset = 0;
  Topology m_topology = kTopologyPointList;
  InputLayout* m_layout = nullptr;
  VertexShader* m_vs = nullptr;
  PixelShader* m_ps = nullptr;
};

class RecOutput : public Output {
 public:
  explicit RecOutput(RecordingBackend* owner) : m_owner(owner) {}
  HRESULT WaitForVBlank() override {
    ++m_owner->vblankWaits;
    // Taken before the sleep, so a test can tell whether a flush preceded the wait even if others
    // follow during it.
    m_owner->flushesBeforeVBlank = m_owner->flushes;
    if (m_owner->vblankWaitMicroseconds > 0)
      std::this_thread::sleep_for(std::chrono::microseconds(m_owner->vblankWaitMicroseconds));
    return kOk;
  }

 private:
  RecordingBackend* m_owner;
};

// Keeps a single back-buffer texture whatever bufferCount says; the count is only stored and
// reported. The device pointer is not referenced, so the device must outlive any later resize.
class RecSwapChain : public SwapChain {
 public:
  RecSwapChain(RecordingBackend* owner, Device* device, const SwapChainDesc& desc)
      : m_owner(owner), m_device(device), m_desc(desc) {
    MakeBuffer();
  }
  ~RecSwapChain() override {
    if (m_buffer) m_buffer->Release();
  }
  // Runs for the constructor and for each resize that gets past its failure checks. The texture
  // comes from the ordinary device call, so it adds a CreateTexture event and can meet a failure
  // planned for that operation. In that case m_buffer is null and GetBuffer returns kFail.
  void MakeBuffer() {
    if (m_buffer) m_buffer->Release();
    m_buffer = nullptr;
    // A zero side becomes 1, because CreateTexture2D refuses empty textures.
    Texture2DDesc td{m_desc.width ? m_desc.width : 1, m_desc.height ? m_desc.height : 1, 1,
                     m_desc.format, 1, kUsageDefault, kBindRenderTarget, 0};
    bool lost = m_owner->IsLost();
    if (lost) m_owner->Restore();
    m_device->CreateTexture2D(td, nullptr, 0, &m_buffer);
    if (lost) m_owner->LoseDevice(m_owner->removedReason);
  }
  HRESULT GetBuffer(Texture2D** out) override {
    *out = m_buffer;
    // The caller gets its own reference and must release it; the chain keeps its own until the
    // next MakeBuffer or its destruction.
    if (m_buffer) m_buffer->AddRef();
    return m_buffer ? kOk : kFail;
  }
  HRESULT ResizeBuffers(uint32_t count, uint32_t w, uint32_t h, Format f) override {
    // Recorded before the failure checks, so refused resizes are counted too, unlike refused
    // creations and maps. The stored description changes only after both checks pass.
    RecEvent e{Rec::ResizeBuffers};
    e.a = int32_t(count);
    m_owner->events.push_back(std::move(e));
    if (m_owner->IsLost()) return kErrDeviceRemoved;
    if (HRESULT hr = m_owner->Injected(Rec::ResizeBuffers); Failed(hr)) return hr;
    m_desc.bufferCount = count;
    m_desc.width = w;
    m_desc.height = h;
    m_desc.format = f;
    MakeBuffer();
    return kOk;
  }
  // Does not look at the loss flag: only a planned failure makes this call fail.
  HRESULT SetFullscreenState(bool on) override {
    RecEvent e{Rec::SetFullscreen};
    e.a = on;
    m_owner->events.push_back(std::move(e));
    return m_owner->Injected(Rec::SetFullscreen);
  }
  HRESULT Present(uint32_t interval, uint32_t) override {
    RecEvent e{Rec::Present};
    e.a = int32_t(interval);
    // Recorded first, so a Present that fails still shows up in the events.
    m_owner->events.push_back(std::move(e));
    if (m_owner->IsLost()) return kErrDeviceRemoved;
    return m_owner->Injected(Rec::Present);
  }
  HRESULT GetContainingOutput(Output** out) override {
    *out = nullptr;
    if (!m_owner->hasOutput) return kErrNotFound;
    *out = new RecOutput(m_owner);
    return kOk;
  }
  uint32_t BufferCount() const override { return m_desc.bufferCount; }

 private:
  RecordingBackend* m_owner;
  Device* m_device;
  SwapChainDesc m_desc;
  Texture2D* m_buffer = nullptr;
};

}  // namespace

// Null or a shader of another class gives the shared empty string, which is static so that the
// reference stays valid. Otherwise the reference points into the shader and lasts only as long as
// it does.
const std::string& RecordedShaderSource(const PixelShader* shader) {
  static const std::string none;
  auto* s = dynamic_cast<const RecPS*>(shader);
  return s ? s->source : none;
}

RecordingBackend::RecordingBackend() = default;
RecordingBackend::~RecordingBackend() {
  // Unregisters itself so that the global back end does not dangle, but leaves another one alone
  // if it has been installed since.
  if (GetBackend() == this) SetBackend(nullptr);
}

HRESULT RecordingBackend::CreateDevice(DriverType type, const FeatureLevel* levels,
                                       uint32_t count, Device** device, FeatureLevel* obtained,
                                       DeviceContext** context) {
  // Logged before anything can fail, so a test can see each attempt of a caller that falls back
  // through driver types.
  deviceAttempts.emplace_back(int(type), int(count));
  *device = nullptr;
  *context = nullptr;
  if (HRESULT hr = Injected(Rec::CreateDevice); Failed(hr)) return hr;
  // Obtain the highest requested level the "adapter" supports.
  FeatureLevel got = FeatureLevel(0);
  // The order of the list does not matter. With a ceiling of 2 and requests 3, 1, 2, got goes 0,
  // 1, 2. If it stays 0, through an empty list or levels all too high, the call is refused below.
  for (uint32_t i = 0; i < count; ++i)
    if (levels[i] <= featureLevel && levels[i] > got) got = levels[i];
  if (got == 0) return kInvalidArg;
  // A successful creation ends a loss, just as Restore does; the refusals above leave the flag as
  // it was.
  m_lost = false;
  *device = new RecDevice(this);
  *context = new RecContext(this);
  *obtained = got;
  events.push_back(RecEvent{Rec::CreateDevice});
  return kOk;
}

HRESULT RecordingBackend::CreateSwapChain(Device* device, const SwapChainDesc& desc,
                                          SwapChain** out) {
  *out = nullptr;
  if (m_lost) return kErrDeviceRemoved;
  if (HRESULT hr = Injected(Rec::CreateSwapChain); Failed(hr)) return hr;
  RecEvent e{Rec::CreateSwapChain};
  e.a = int32_t(desc.bufferCount);
  // Pushed before the chain is built, so it precedes the CreateTexture event of the back buffer.
  events.push_back(std::move(e));
  *out = new RecSwapChain(this, device, desc);
  return kOk;
}

HRESULT RecordingBackend::GetOutputSize(int32_t* w, int32_t* h) {
  if (!hasOutput) return kErrNotFound;
  *w = 1920;
  *h = 1080;
  return kOk;
}

// Replaces any plan already set for the operation instead of adding to it; a count of 0 cancels
// it.
void RecordingBackend::FailNext(Rec op, HRESULT hr, int times) { m_fail[op] = {hr, times}; }
void RecordingBackend::LoseDevice(HRESULT reason) {
  m_lost = true;
  removedReason = reason;
}
// Clears only the flag. Planned failures and removedReason stay as they are.
void RecordingBackend::Restore() { m_lost = false; }

// Asking uses up one planned failure, so call it once per simulated operation. After FailNext(op,
// hr, 2), two calls return hr and the third returns kOk.
HRESULT RecordingBackend::Injected(Rec op) {
  auto it = m_fail.find(op);
  if (it == m_fail.end() || it->second.second <= 0) return kOk;
  --it->second.second;
  return it->second.first;
}

size_t RecordingBackend::Count(Rec kind) const {
  size_t n = 0;
  for (auto& e : events) n += e.kind == kind;
  return n;
}
// The pointers lead into the events vector, so the next recorded call or Clear can invalidate
// them. Read the results before making further device calls.
std::vector<const RecEvent*> RecordingBackend::All(Rec kind) const {
  std::vector<const RecEvent*> out;
  for (auto& e : events)
    if (e.kind == kind) out.push_back(&e);
  return out;
}

}  // namespace plat::gpu
