// Recording graphics back end: implements the device interface of platform/gpu/gpu_api.h in
// memory, records draws, buffer maps, constant-buffer uploads and state changes, and can be
// told to fail calls (a lost device, a refused creation). Used by tests and benchmarks.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gpu/gpu_api.h"

namespace plat::gpu {

enum class Rec {
  CreateDevice, CreateBuffer, CreateTexture, CreateShader, CreateInputLayout, CreateBlendState,
  CreateDepthStencilState, CreateRasterizerState, CreateSamplerState, Map, Unmap, Update,
  Draw, SetBlendState, SetDepthStencilState, SetRasterizerState, SetSamplers, SetVSConstants,
  SetPSConstants, SetShaderResources, SetRenderTargets, SetViewport, SetScissor, ClearTarget,
  ClearDepth, Present, ResizeBuffers, CreateSwapChain, SetFullscreen, Resolve, Copy,
};

struct RecEvent {
  Rec kind;
  Object* object = nullptr;   // buffer, state or view concerned
  // Map: type; Draw: count, start, topology; Update: byte offset (buffers) or left, top and mip
  // level with the width and height in rgba[0..1] (textures)
  int32_t a = 0, b = 0, c = 0;
  uint32_t stride = 0, offset = 0;  // Draw: bound vertex stride and byte offset
  InputLayout* layout = nullptr;
  VertexShader* vs = nullptr;
  PixelShader* ps = nullptr;
  std::vector<uint8_t> bytes;  // Draw: the vertices drawn; Update: the data uploaded;
                               // SetDepthStencilState: the state's DepthStencilDesc
  float rgba[4] = {0, 0, 0, 0};  // ClearTarget colour; SetViewport x, y, w, h
  Object* source = nullptr;      // Copy: the texture copied from (object is the one copied to)
};

// An input layout as the recording device made it: the elements it was given.
class RecLayout : public InputLayout {
 public:
  struct Element {
    std::string semantic;
    uint32_t index;
    Format format;
    uint32_t offset;
  };
  std::vector<Element> elements;
};

// The source a recording device's pixel shader was made from.
const std::string& RecordedShaderSource(const PixelShader* shader);

class RecordingBackend : public Backend {
 public:
  RecordingBackend();
  ~RecordingBackend() override;

  HRESULT CreateDevice(DriverType type, const FeatureLevel* levels, uint32_t count,
                       Device** device, FeatureLevel* obtained,
                       DeviceContext** context) override;
  HRESULT CreateSwapChain(Device* device, const SwapChainDesc& desc, SwapChain** out) override;
  HRESULT GetOutputSize(int32_t* width, int32_t* height) override;
  double GetRefreshRate(void*) override { return refreshRate; }
  int32_t GetDisplayIndex(void*) override { return displayIndex; }
  double GetModeFrequency(void*) override { return modeFrequency; }
  void ShowWindow(void*) override { ++windowShows; }
  const char* Name() const override { return "recording"; }

  // The next `times` calls of operation `op` (an Rec value) fail with hr.
  void FailNext(Rec op, HRESULT hr, int times = 1);
  // Every later call reports the device removed until Restore is called.
  void LoseDevice(HRESULT reason = kErrDeviceRemoved);
  void Restore();
  bool IsLost() const { return m_lost; }
  HRESULT Injected(Rec op);

  std::vector<RecEvent> events;
  void Clear() { events.clear(); }
  size_t Count(Rec kind) const;
  std::vector<const RecEvent*> All(Rec kind) const;

  // Calls of CreateDevice as (driver type, number of levels).
  std::vector<std::pair<int, int>> deviceAttempts;
  FeatureLevel featureLevel = kLevel11_0;
  uint32_t msaaSupport = 0x14;   // bit n: n samples supported for every format
  double refreshRate = 60.0;     // composition rate
  double modeFrequency = 60.0;   // the display mode's frequency
  int32_t displayIndex = 0;
  bool hasOutput = true;
  int windowShows = 0;
  int vblankWaits = 0;
  int vblankWaitMicroseconds = 0;  // how long the output's vertical-blank wait takes
  int flushes = 0;                 // the device context's flushes
  int flushesBeforeVBlank = -1;    // flushes when the output's last vertical-blank wait began
  bool recordDrawBytes = true;
  HRESULT removedReason = kErrDeviceRemoved;

 private:
  std::map<Rec, std::pair<HRESULT, int>> m_fail;
  bool m_lost = false;
};

}  // namespace plat::gpu
