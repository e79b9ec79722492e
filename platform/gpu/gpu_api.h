// The graphics device interface the engine draws through: a small device / context / swap
// chain API shaped like the Direct3D 11 one the engine was written against. Two back ends
// implement it: OpenGL 4.5 core (platform/gpu/gl) and a recording back end for tests
// (platform/gpu/null). This header includes no system graphics header; engine code may include it.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::gpu {

// Results keep the HRESULT numbering, so failure reports print the familiar codes.
using HRESULT = int32_t;
constexpr HRESULT kOk = 0;
constexpr HRESULT kFail = int32_t(0x80004005u);
constexpr HRESULT kInvalidArg = int32_t(0x80070057u);
constexpr HRESULT kOutOfMemory = int32_t(0x8007000Eu);
constexpr HRESULT kErrInvalidCall = int32_t(0x887A0001u);
constexpr HRESULT kErrNotFound = int32_t(0x887A0002u);
constexpr HRESULT kErrDeviceRemoved = int32_t(0x887A0005u);
constexpr HRESULT kErrDeviceReset = int32_t(0x887A0007u);
constexpr HRESULT kErrNotCurrentlyAvailable = int32_t(0x887A0022u);
constexpr HRESULT kStatusOccluded = int32_t(0x087A0001u);
inline bool Failed(HRESULT hr) { return hr < 0; }

enum DriverType { kDriverHardware = 1, kDriverWarp = 5 };
enum FeatureLevel : int32_t {
  kLevel9_1 = 0x9100, kLevel9_2 = 0x9200, kLevel9_3 = 0x9300, kLevel10_0 = 0xa000,
  kLevel10_1 = 0xa100, kLevel11_0 = 0xb000, kLevel11_1 = 0xb100,
};

enum Format : int32_t {
  kFormatUnknown = 0,
  kFormatR32G32B32A32Float = 2,
  kFormatR32G32B32Float = 6,
  kFormatR16G16B16A16Float = 10,
  kFormatR32G32Float = 16,
  kFormatR8G8B8A8Unorm = 28,
  kFormatR8G8B8A8Uint = 30,
  kFormatR32Float = 41,
  kFormatD24UnormS8Uint = 45,
  kFormatR8G8Unorm = 49,
  kFormatR16Float = 54,
  kFormatR8Unorm = 61,
  kFormatB8G8R8A8Unorm = 87,
  kFormatB4G4R4A4Unorm = 115,
};

enum Usage : int32_t { kUsageDefault = 0, kUsageImmutable = 1, kUsageDynamic = 2, kUsageStaging = 3 };
enum BindFlag : uint32_t {
  kBindVertexBuffer = 0x1, kBindIndexBuffer = 0x2, kBindConstantBuffer = 0x4,
  kBindShaderResource = 0x8, kBindRenderTarget = 0x20, kBindDepthStencil = 0x40,
};
enum CpuAccess : uint32_t { kCpuAccessWrite = 0x10000, kCpuAccessRead = 0x20000 };
enum MapType : int32_t {
  kMapRead = 1, kMapWrite = 2, kMapReadWrite = 3, kMapWriteDiscard = 4, kMapWriteNoOverwrite = 5,
};
enum Topology : int32_t {
  kTopologyPointList = 1, kTopologyLineList = 2, kTopologyLineStrip = 3,
  kTopologyTriangleList = 4, kTopologyTriangleStrip = 5,
};
enum Blend : int32_t {
  kBlendZero = 1, kBlendOne = 2, kBlendSrcColor = 3, kBlendInvSrcColor = 4, kBlendSrcAlpha = 5,
  kBlendInvSrcAlpha = 6, kBlendDestAlpha = 7, kBlendInvDestAlpha = 8, kBlendDestColor = 9,
  kBlendInvDestColor = 10, kBlendSrcAlphaSat = 11, kBlendBlendFactor = 14,
  kBlendInvBlendFactor = 15,
};
enum BlendOp : int32_t { kBlendOpAdd = 1, kBlendOpSubtract = 2, kBlendOpRevSubtract = 3, kBlendOpMin = 4, kBlendOpMax = 5 };
enum Comparison : int32_t {
  kCmpNever = 1, kCmpLess = 2, kCmpEqual = 3, kCmpLessEqual = 4, kCmpGreater = 5,
  kCmpNotEqual = 6, kCmpGreaterEqual = 7, kCmpAlways = 8,
};
enum StencilOp : int32_t {
  kStencilKeep = 1, kStencilZero = 2, kStencilReplace = 3, kStencilIncrSat = 4,
  kStencilDecrSat = 5, kStencilInvert = 6, kStencilIncr = 7, kStencilDecr = 8,
};
enum FillMode : int32_t { kFillWireframe = 2, kFillSolid = 3 };
enum CullMode : int32_t { kCullNone = 1, kCullFront = 2, kCullBack = 3 };
// Filter bits: mip linear 0x1, magnification linear 0x4, minification linear 0x10.
enum Filter : int32_t { kFilterMinMagMipPoint = 0, kFilterMinMagMipLinear = 0x15, kFilterAnisotropic = 0x55 };
enum AddressMode : int32_t { kAddressWrap = 1, kAddressMirror = 2, kAddressClamp = 3, kAddressBorder = 4 };
enum ClearFlag : uint32_t { kClearDepth = 1, kClearStencil = 2 };

struct BufferDesc {
  uint32_t byteWidth;
  Usage usage;
  uint32_t bindFlags;
  uint32_t cpuAccess;
};

struct Texture2DDesc {
  uint32_t width, height;
  uint32_t mipLevels;  // 0 = full chain
  Format format;
  uint32_t sampleCount;
  Usage usage;
  uint32_t bindFlags;
  uint32_t cpuAccess;
};

struct RenderTargetBlendDesc {
  bool blendEnable;
  Blend srcBlend, destBlend;
  BlendOp blendOp;
  Blend srcBlendAlpha, destBlendAlpha;
  BlendOp blendOpAlpha;
  uint8_t writeMask;
};
struct BlendDesc {
  bool alphaToCoverage;
  bool independentBlend;
  RenderTargetBlendDesc target[8];
};

struct DepthStencilOpDesc {
  StencilOp failOp, depthFailOp, passOp;
  Comparison func;
};
struct DepthStencilDesc {
  bool depthEnable;
  bool depthWriteAll;  // false = write mask zero
  Comparison depthFunc;
  bool stencilEnable;
  uint8_t stencilReadMask, stencilWriteMask;
  DepthStencilOpDesc frontFace, backFace;
};

struct RasterizerDesc {
  FillMode fillMode;
  CullMode cullMode;
  bool frontCounterClockwise;
  int32_t depthBias;
  float depthBiasClamp, slopeScaledDepthBias;
  bool depthClipEnable, scissorEnable, multisampleEnable, antialiasedLineEnable;
};

struct SamplerDesc {
  Filter filter;
  AddressMode addressU, addressV, addressW;
  float mipLodBias;
  uint32_t maxAnisotropy;
  Comparison comparisonFunc;
  float borderColor[4];
  float minLod, maxLod;
};

struct InputElementDesc {
  const char* semanticName;
  uint32_t semanticIndex;
  Format format;
  uint32_t inputSlot;
  uint32_t alignedByteOffset;
  uint32_t perInstance;
  uint32_t instanceStepRate;
};

struct Viewport {
  float x, y, width, height, minDepth, maxDepth;
};
struct Rect {
  int32_t left, top, right, bottom;
};
struct Box {
  uint32_t left, top, front, right, bottom, back;
};
struct MappedSubresource {
  void* data;
  uint32_t rowPitch, depthPitch;
};

// Reference-counted device object; Release deletes it at zero.
class Object {
 public:
  virtual ~Object() = default;
  void AddRef() { ++m_refs; }
  uint32_t Release() {
    uint32_t left = --m_refs;
    if (left == 0) delete this;
    return left;
  }

 private:
  uint32_t m_refs = 1;
};

class Buffer : public Object {
 public:
  BufferDesc desc{};
};
class Texture2D : public Object {
 public:
  Texture2DDesc desc{};
};
class RenderTargetView : public Object {
 public:
  Texture2D* texture = nullptr;  // holds a reference
  ~RenderTargetView() override { if (texture) texture->Release(); }
};
class DepthStencilView : public Object {
 public:
  Texture2D* texture = nullptr;
  ~DepthStencilView() override { if (texture) texture->Release(); }
};
class ShaderResourceView : public Object {
 public:
  Texture2D* texture = nullptr;
  ~ShaderResourceView() override { if (texture) texture->Release(); }
};
// A view of a texture, holding a reference to it (both back ends make views this way).
template <class V>
inline V* NewTextureView(Texture2D* tex) {
  auto* v = new V;
  v->texture = tex;
  tex->AddRef();
  return v;
}
class VertexShader : public Object {};
class PixelShader : public Object {};
class InputLayout : public Object {};
class BlendState : public Object {
 public:
  BlendDesc desc{};
};
class DepthStencilState : public Object {
 public:
  DepthStencilDesc desc{};
};
class RasterizerState : public Object {
 public:
  RasterizerDesc desc{};
};
class SamplerState : public Object {
 public:
  SamplerDesc desc{};
};

class Device {
 public:
  virtual ~Device() = default;
  // Shader "bytecode" is GLSL 4.50 source text. Vertex inputs are named in_<SEMANTIC><index>
  // (in_POSITION0, in_COLOR0, ...); uniform blocks and samplers carry explicit bindings:
  // vertex constant buffer slot n is binding n, pixel slot n is binding 8 + n, texture and
  // sampler slot n is unit n.
  virtual HRESULT CreateBuffer(const BufferDesc& desc, const void* initial, Buffer** out) = 0;
  virtual HRESULT CreateTexture2D(const Texture2DDesc& desc, const void* initial, uint32_t pitch,
                                  Texture2D** out) = 0;
  virtual HRESULT CreateRenderTargetView(Texture2D* tex, RenderTargetView** out) = 0;
  virtual HRESULT CreateDepthStencilView(Texture2D* tex, DepthStencilView** out) = 0;
  virtual HRESULT CreateShaderResourceView(Texture2D* tex, ShaderResourceView** out) = 0;
  virtual HRESULT CreateVertexShader(const void* code, size_t len, VertexShader** out) = 0;
  virtual HRESULT CreatePixelShader(const void* code, size_t len, PixelShader** out) = 0;
  virtual HRESULT CreateInputLayout(const InputElementDesc* elements, uint32_t count,
                                    const void* vsCode, size_t vsLen, InputLayout** out) = 0;
  virtual HRESULT CreateBlendState(const BlendDesc& desc, BlendState** out) = 0;
  virtual HRESULT CreateDepthStencilState(const DepthStencilDesc& desc,
                                          DepthStencilState** out) = 0;
  virtual HRESULT CreateRasterizerState(const RasterizerDesc& desc, RasterizerState** out) = 0;
  virtual HRESULT CreateSamplerState(const SamplerDesc& desc, SamplerState** out) = 0;
  virtual HRESULT CheckMultisampleQualityLevels(Format format, uint32_t samples,
                                                uint32_t* levels) = 0;
  virtual HRESULT GetDeviceRemovedReason() = 0;
};

class DeviceContext {
 public:
  virtual ~DeviceContext() = default;
  virtual void IASetVertexBuffers(uint32_t slot, Buffer* buffer, uint32_t stride,
                                  uint32_t offset) = 0;
  virtual void IASetPrimitiveTopology(Topology t) = 0;
  virtual void IASetInputLayout(InputLayout* layout) = 0;
  virtual void VSSetShader(VertexShader* vs) = 0;
  virtual void PSSetShader(PixelShader* ps) = 0;
  virtual void VSSetConstantBuffers(uint32_t slot, uint32_t count, Buffer* const* buffers) = 0;
  virtual void PSSetConstantBuffers(uint32_t slot, uint32_t count, Buffer* const* buffers) = 0;
  virtual void PSSetShaderResources(uint32_t slot, uint32_t count,
                                    ShaderResourceView* const* views) = 0;
  virtual void PSSetSamplers(uint32_t slot, uint32_t count, SamplerState* const* samplers) = 0;
  virtual void OMSetRenderTargets(uint32_t count, RenderTargetView* const* views,
                                  DepthStencilView* depth) = 0;
  virtual void OMSetBlendState(BlendState* state, const float factor[4], uint32_t sampleMask) = 0;
  virtual void OMSetDepthStencilState(DepthStencilState* state, uint32_t stencilRef) = 0;
  virtual void RSSetState(RasterizerState* state) = 0;
  virtual void RSSetViewports(uint32_t count, const Viewport* viewports) = 0;
  virtual void RSSetScissorRects(uint32_t count, const Rect* rects) = 0;
  virtual HRESULT Map(Object* resource, MapType type, MappedSubresource* out) = 0;
  virtual void Unmap(Object* resource) = 0;
  // box null = whole resource; for buffers only left/right of the box are used. A texture's
  // subresource is its mip level.
  virtual void UpdateSubresource(Object* resource, uint32_t subresource, const Box* box,
                                 const void* data, uint32_t rowPitch) = 0;
  // Resolves a multisampled texture into a single-sampled one of the same size and format.
  virtual void ResolveSubresource(Texture2D* dst, Texture2D* src) = 0;
  // Copies a region of src into a staging texture (read-back) or another texture.
  virtual void CopySubresourceRegion(Texture2D* dst, uint32_t dx, uint32_t dy, Texture2D* src,
                                     const Box* box) = 0;
  virtual void Draw(uint32_t vertexCount, uint32_t startVertex) = 0;
  virtual void ClearRenderTargetView(RenderTargetView* view, const float rgba[4]) = 0;
  virtual void ClearDepthStencilView(DepthStencilView* view, uint32_t flags, float depth,
                                     uint8_t stencil) = 0;
  virtual void Flush() = 0;
};

class Output : public Object {
 public:
  virtual HRESULT WaitForVBlank() = 0;
};

struct SwapChainDesc {
  void* window;  // the platform window; null for a headless target
  uint32_t width, height;
  Format format;
  uint32_t bufferCount;
  bool windowed;
};

class SwapChain : public Object {
 public:
  virtual HRESULT GetBuffer(Texture2D** out) = 0;
  virtual HRESULT ResizeBuffers(uint32_t count, uint32_t width, uint32_t height,
                                Format format) = 0;
  virtual HRESULT SetFullscreenState(bool fullscreen) = 0;
  virtual HRESULT Present(uint32_t syncInterval, uint32_t flags) = 0;
  virtual HRESULT GetContainingOutput(Output** out) = 0;
  virtual uint32_t BufferCount() const = 0;
};

// The platform side that makes devices and swap chains (the adapter and factory of the device
// interface) and answers the few display questions the device code asks.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual HRESULT CreateDevice(DriverType type, const FeatureLevel* levels, uint32_t count,
                               Device** device, FeatureLevel* obtained,
                               DeviceContext** context) = 0;
  virtual HRESULT CreateSwapChain(Device* device, const SwapChainDesc& desc,
                                  SwapChain** out) = 0;
  // Desktop size of the first output; kErrNotFound when there is none (headless).
  virtual HRESULT GetOutputSize(int32_t* width, int32_t* height) = 0;
  // Composition refresh rate for the window, hertz; 0 when unknown.
  virtual double GetRefreshRate(void* window) = 0;
  // The display the window is on (its index), and that display's current mode frequency in
  // hertz (0 when unknown).
  virtual int32_t GetDisplayIndex(void* window) = 0;
  virtual double GetModeFrequency(void* window) = 0;
  // Shows the window (first present).
  virtual void ShowWindow(void* window) = 0;
  virtual const char* Name() const = 0;
};

// Releases a device object and clears the pointer (null stays null).
template <class T>
void SafeRelease(T*& p) {
  if (p) p->Release();
  p = nullptr;
}

// The back end the display device uses. Set before Graphics_Init; when none is set,
// Graphics_Init asks the back-end maker the shell installed (gl/gl_backend.h, or the recording
// back end of null/null_gpu.h for headless runs).
Backend* GetBackend();
void SetBackend(Backend* backend);

}  // namespace plat::gpu
