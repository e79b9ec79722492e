// The engine's record of the fixed-function GPU state: 36 render states and 10 sampler states
// for each of 8 texture stages, the texture bound to each stage, what was last sent to the
// device back end (so only differences are sent, when a batch is submitted), and the GPU state
// stack behind gpu_push_state / gpu_pop_state.
#pragma once
#include <cstdint>

struct GPUTexture;

enum { RS_COUNT = 36, RS_STAGES = 8, RS_SAMPLER_STATES = 10, RS_STACK_SIZE = 32 };

// Render state indices.
enum {
  RS_ZTESTENABLE = 1, RS_FILLMODE = 2, RS_ZWRITEENABLE = 4, RS_ALPHATESTENABLE = 5,
  RS_SRCBLEND = 6, RS_DESTBLEND = 7, RS_CULLMODE = 8, RS_ZFUNC = 9, RS_ALPHAREF = 10,
  RS_ALPHAFUNC = 11, RS_BLENDENABLE = 12, RS_FOGENABLE = 13, RS_FOGCOLOR = 15, RS_FOGSTART = 17,
  RS_FOGEND = 18, RS_LIGHTING = 21, RS_COLORWRITEENABLE = 24, RS_STENCILENABLE = 25,
  RS_STENCILFAIL = 26, RS_STENCILZFAIL = 27, RS_STENCILPASS = 28, RS_STENCILFUNC = 29,
  RS_STENCILREF = 30, RS_STENCILMASK = 31, RS_STENCILWRITEMASK = 32, RS_SEPALPHAENABLE = 33,
  RS_SRCBLENDALPHA = 34, RS_DESTBLENDALPHA = 35,
};
// Sampler state indices.
enum {
  SS_MAGFILTER = 0, SS_MINFILTER = 1, SS_ADDRESSU = 2, SS_ADDRESSV = 3, SS_MIPFILTER = 4,
  SS_MINMIP = 5, SS_MAXMIP = 6, SS_MIPBIAS = 7, SS_MAXANISO = 8, SS_MIPENABLE = 9,
};

// The states a draw is made with, and an entry of the GPU state stack: the render states, the
// sampler states of each stage and the texture bound to each stage.
struct RenderStateRecord {
  int32_t render[RS_COUNT];
  int32_t sampler[RS_STAGES][RS_SAMPLER_STATES];
  GPUTexture* textures[RS_STAGES];
};
// The whole record with its stack, for a caller that must leave it as it found it
// (runtime/graphics/graphics_state_keep.h).
struct RenderStateSaved {
  RenderStateRecord current;
  RenderStateRecord stack[RS_STACK_SIZE];
  int32_t depth;
  // A texture that is freed is forgotten here as in the live record.
  void ForgetTexture(const GPUTexture* texture);
};

class RenderStateManager {
 public:
  static void SetDefaults();
  static void SetRenderState(int index, int32_t value);
  static void SetSamplerState(int stage, int index, int32_t value);
  static int32_t GetRenderState(int index);
  static int32_t GetSamplerState(int stage, int index);
  static int32_t GetAppliedSamplerState(int stage, int index);
  static void SetStageTexture(int stage, GPUTexture* texture);
  static GPUTexture* GetStageTexture(int stage);
  static void ForgetTexture(GPUTexture* texture);
  static void ApplyDirty();
  static void Flush();
  static void PushState();
  static void PopState(bool restoreTextures);
  static int32_t PeekPrevState(int index);
  static void SetTexFilterAll(bool linear);
  // Writes current render states 1..35 as 35 little-endian 32-bit values to out (140 bytes);
  // returns 35. The debugger's state dump hands these bytes to its buffer.
  static int WriteRenderStates(uint8_t* out);

  static uint64_t AnyDirty();
  static uint64_t RenderDirtyMask();
  static uint64_t SamplerDirtyMask(int word);
  static int StackDepth();
  static void Save(RenderStateSaved* out);
  // The saved states become the current ones (sent to the device with the next draw, as any
  // change is) and the saved stack the stack; the stage textures are bound again.
  static void Restore(const RenderStateSaved& saved);
};

// Float render and sampler states hold the bits of an f32.
int32_t RenderState_FromFloat(float f);
float RenderState_ToFloat(int32_t bits);

struct GraphicsViewport {
  int32_t x, y, w, h;
};
extern GraphicsViewport g_CurrentViewport;

void Graphics_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h);
void Graphics_ResetRenderStates();
void Graphics_SetBlendKind(int kind);
void Graphics_SetLighting(bool on);
bool Graphics_IsInterpolating();
// The base-texture stage the batch texture binds to (0 unless a user shader maps it elsewhere).
extern int32_t g_BaseTextureStage;
