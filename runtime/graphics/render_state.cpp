/*
 * Keeps two copies of the fixed-function states: the current values, which callers set, and the
 * applied values, recorded when they go to the back end. A setter changes the current copy and
 * sets or clears one dirty bit by comparing it with the applied copy, so ApplyDirty has to send
 * only marked states. The push/pop stack and Save/Restore store current values and put them back
 * through the same setters, which keeps the dirty bits right. Textures are bound at once, after a
 * vertex flush, instead of through dirty bits. All of it is one file-level record without locking.
 */
#include "runtime/graphics/render_state.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_builder.h"

GraphicsViewport g_CurrentViewport;
int32_t g_BaseTextureStage = 0;

namespace {

// The sampler mask needs 8 * 10 = 80 bits, hence two words: 64 in the first and 16 in the second.
// The stack's live entries are those below depth.
struct Manager {
  uint64_t renderDirty;
  uint64_t samplerDirty[2];
  int32_t appliedRender[RS_COUNT];
  int32_t appliedSampler[RS_STAGES][RS_SAMPLER_STATES];
  GPUTexture* stageTextures[RS_STAGES];
  int32_t render[RS_COUNT];
  int32_t sampler[RS_STAGES][RS_SAMPLER_STATES];
  uint64_t anyDirty;
  RenderStateRecord stack[RS_STACK_SIZE];
  int32_t depth;
};
Manager g_rsm;

int32_t F(float f) { return RenderState_FromFloat(f); }

// Indexed by the RS_ constants, so the order matters: the two float entries are 17 (fog start) and
// 18 (fog end). Both tables must stay above g_rsmInitialised, because objects in one file are
// initialised in order and SetDefaults copies from them before main.
const int32_t kRenderDefaults[RS_COUNT] = {
    0, 0, 3, 2, 1, 0, 5, 6, 0, 4, 0, 5, 1, 0, 0, 0, 1, F(0.0f), F(1.0f), 0, 0, 0, 0, 3,
    15, 0, 1, 1, 1, 8, 0, int32_t(0xFFFFFFFF), int32_t(0xFFFFFFFF), 0, 5, 6};
const int32_t kSamplerDefaults[RS_SAMPLER_STATES] = {1, 1, 1, 1, 1, F(0.0f), F(16.0f), F(0.0f),
                                                     16, 2};

// Bit 0 stands for render state 0 and also for any sampler change, so the result is only good for
// a zero or non-zero test.
void RecomputeAny() {
  g_rsm.anyDirty = g_rsm.renderDirty |
                   ((g_rsm.samplerDirty[0] | g_rsm.samplerDirty[1]) != 0 ? 1u : 0u);
}

void SetRender(int index, int32_t value) {
  if (g_rsm.render[index] == value) return;
  g_rsm.render[index] = value;
  uint64_t bit = uint64_t(1) << index;
  // The comparison is with what was last sent, not with the previous value. If 5 is applied,
  // setting 2 marks the bit and setting 5 again before the next draw clears it, so nothing is
  // sent.
  if (value != g_rsm.appliedRender[index])
    g_rsm.renderDirty |= bit;
  else
    g_rsm.renderDirty &= ~bit;
  RecomputeAny();
}

void SetSampler(int stage, int index, int32_t value) {
  if (g_rsm.sampler[stage][index] == value) return;
  g_rsm.sampler[stage][index] = value;
  // Flattens stage and index to one bit number: stage 6, index 5 gives 65, which is bit 1 of word
  // 1. ApplyDirty reverses this with the same division, so the two must change together.
  int j = stage * RS_SAMPLER_STATES + index;
  uint64_t bit = uint64_t(1) << (j % 64);
  if (value != g_rsm.appliedSampler[stage][index])
    g_rsm.samplerDirty[j / 64] |= bit;
  else
    g_rsm.samplerDirty[j / 64] &= ~bit;
  RecomputeAny();
}

}  // namespace

// Static initialisation fills the defaults before main, as the engine expects.
static const bool g_rsmInitialised = (RenderStateManager::SetDefaults(), true);
// And each game starts on them, whatever the one before it left (texture repeat, blending, ...): a
// display's start sets them too, but a game without one (-headless) opens none. The states a game
// pushed and never popped go with it.
static const GameReset kFreshRenderState("render states", [] {
  RenderStateManager::SetDefaults();
  g_rsm.depth = 0;
});

int32_t RenderState_FromFloat(float f) {
  int32_t i;
  // Copies the bits, not the value: 1.0f becomes 0x3F800000. Float states are therefore compared
  // as integers, and 0.0 and -0.0 count as different.
  memcpy(&i, &f, 4);
  return i;
}
float RenderState_ToFloat(int32_t bits) {
  float f;
  memcpy(&f, &bits, 4);
  return f;
}

void RenderStateManager::SetDefaults() {
  (void)g_rsmInitialised;
  // State 0 is not written by the defaults: the current value follows the applied one.
  int32_t keep0 = g_rsm.appliedRender[0];
  memcpy(g_rsm.appliedRender, kRenderDefaults, sizeof kRenderDefaults);
  g_rsm.appliedRender[0] = keep0;
  memcpy(g_rsm.render, g_rsm.appliedRender, sizeof g_rsm.render);
  for (int s = 0; s < RS_STAGES; ++s) {
    memcpy(g_rsm.appliedSampler[s], kSamplerDefaults, sizeof kSamplerDefaults);
    memcpy(g_rsm.sampler[s], kSamplerDefaults, sizeof kSamplerDefaults);
    g_rsm.stageTextures[s] = nullptr;
  }
  // Current and applied now hold equal values although nothing was sent, so every bit is set by
  // hand to make the next ApplyDirty send them all.
  g_rsm.renderDirty = (uint64_t(1) << RS_COUNT) - 1;
  g_rsm.samplerDirty[0] = ~uint64_t(0);
  g_rsm.samplerDirty[1] = (uint64_t(1) << (RS_STAGES * RS_SAMPLER_STATES - 64)) - 1;
  RecomputeAny();
}

void RenderStateManager::SetRenderState(int index, int32_t value) {
  if (index < 0 || index >= RS_COUNT) return;
  SetRender(index, value);
}
void RenderStateManager::SetSamplerState(int stage, int index, int32_t value) {
  if (stage < 0 || stage >= RS_STAGES || index < 0 || index >= RS_SAMPLER_STATES) return;
  SetSampler(stage, index, value);
}
int32_t RenderStateManager::GetRenderState(int index) {
  return (index < 0 || index >= RS_COUNT) ? 0 : g_rsm.render[index];
}
int32_t RenderStateManager::GetSamplerState(int stage, int index) {
  if (stage < 0 || stage >= RS_STAGES || index < 0 || index >= RS_SAMPLER_STATES) return 0;
  return g_rsm.sampler[stage][index];
}
int32_t RenderStateManager::GetAppliedSamplerState(int stage, int index) {
  if (stage < 0 || stage >= RS_STAGES || index < 0 || index >= RS_SAMPLER_STATES) return 0;
  return g_rsm.appliedSampler[stage][index];
}
// Only records the pointer; no bind and no dirty bit follow from it.
void RenderStateManager::SetStageTexture(int stage, GPUTexture* t) {
  if (stage >= 0 && stage < RS_STAGES) g_rsm.stageTextures[stage] = t;
}
GPUTexture* RenderStateManager::GetStageTexture(int stage) {
  return (stage >= 0 && stage < RS_STAGES) ? g_rsm.stageTextures[stage] : nullptr;
}
// Clears the pointer from the live stages and from each pushed entry, so a later pop cannot bind a
// texture that has been freed.
void RenderStateManager::ForgetTexture(GPUTexture* t) {
  for (int s = 0; s < RS_STAGES; ++s)
    if (g_rsm.stageTextures[s] == t) g_rsm.stageTextures[s] = nullptr;
  for (int d = 0; d < g_rsm.depth; ++d)
    for (int s = 0; s < RS_STAGES; ++s)
      if (g_rsm.stack[d].textures[s] == t) g_rsm.stack[d].textures[s] = nullptr;
}

void RenderStateManager::ApplyDirty() {
  if (g_rsm.renderDirty) {
    for (int k = 0; k < RS_COUNT; ++k) {
      if (!(g_rsm.renderDirty >> k & 1)) continue;
      StateBlock_SetRenderState(k, g_rsm.render[k]);
      // Recording the sent value here is what lets later setters tell a real difference from a
      // return to the same state.
      g_rsm.appliedRender[k] = g_rsm.render[k];
    }
    g_rsm.renderDirty = 0;
  }
  if (g_rsm.samplerDirty[0] | g_rsm.samplerDirty[1]) {
    for (int j = 0; j < RS_STAGES * RS_SAMPLER_STATES; ++j) {
      if (!(g_rsm.samplerDirty[j / 64] >> (j % 64) & 1)) continue;
      int stage = j / RS_SAMPLER_STATES, s = j % RS_SAMPLER_STATES;
      StateBlock_SetSamplerState(stage, s, g_rsm.sampler[stage][s]);
      g_rsm.appliedSampler[stage][s] = g_rsm.sampler[stage][s];
    }
    g_rsm.samplerDirty[0] = g_rsm.samplerDirty[1] = 0;
  }
  g_rsm.anyDirty = 0;
}

// Sends all 36 render and 80 sampler values, even those equal to the applied ones, for use when
// the applied record may not match the back end.
void RenderStateManager::Flush() {
  g_rsm.renderDirty = (uint64_t(1) << RS_COUNT) - 1;
  g_rsm.samplerDirty[0] = ~uint64_t(0);
  g_rsm.samplerDirty[1] = (uint64_t(1) << (RS_STAGES * RS_SAMPLER_STATES - 64)) - 1;
  ApplyDirty();
}

void RenderStateManager::PushState() {
  RenderStateRecord& e = g_rsm.stack[g_rsm.depth];
  memcpy(e.render, g_rsm.render, sizeof e.render);
  memcpy(e.sampler, g_rsm.sampler, sizeof e.sampler);
  memcpy(e.textures, g_rsm.stageTextures, sizeof e.textures);
  // Depth stops at 31, so the slot written above is always inside the 32-entry stack.
  if (g_rsm.depth < RS_STACK_SIZE - 1)
    ++g_rsm.depth;
  else
    DebugConsole().Output("GPU state stack has run out of space\n");
}

void RenderStateManager::PopState(bool restoreTextures) {
  if (g_rsm.depth >= 1)
    --g_rsm.depth;
  else
    DebugConsole().Output("Attempting to drop below bottom of GPU state stack\n");
  const RenderStateRecord& e = g_rsm.stack[g_rsm.depth];
  // Values go through the setters instead of a memcpy, so that each dirty bit is worked out
  // against the applied copy.
  for (int k = 0; k < RS_COUNT; ++k)
    if (e.render[k] != g_rsm.render[k]) SetRender(k, e.render[k]);
  for (int s = 0; s < RS_STAGES; ++s)
    for (int i = 0; i < RS_SAMPLER_STATES; ++i)
      if (e.sampler[s][i] != g_rsm.sampler[s][i]) SetSampler(s, i, e.sampler[s][i]);
  if (restoreTextures) {
    VertexBuilder_Flush();
    GPUTexture* saved[RS_STAGES];
    // Copied out first, so the loop does not depend on the stack slot staying unchanged while the
    // bind calls run.
    memcpy(saved, e.textures, sizeof saved);
    for (int s = 0; s < RS_STAGES; ++s) Graphics_SetTexture(s, saved[s]);
  }
}

int32_t RenderStateManager::PeekPrevState(int index) {
  if (g_rsm.depth == 0) {
    DebugConsole().Output(
        "RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");
    return 0;
  }
  if (index < 0 || index >= RS_COUNT) return 0;
  // The entry of the latest push, which stays on the stack. A result of 0 can also mean an empty
  // stack or a bad index.
  return g_rsm.stack[g_rsm.depth - 1].render[index];
}

// Sets magnification and minification only; the mip filter keeps its value.
void RenderStateManager::SetTexFilterAll(bool linear) {
  for (int s = 0; s < RS_STAGES; ++s) {
    SetSampler(s, SS_MAGFILTER, linear ? 1 : 0);
    SetSampler(s, SS_MINFILTER, linear ? 1 : 0);
  }
}

int RenderStateManager::WriteRenderStates(uint8_t* out) {
  for (int k = 1; k < RS_COUNT; ++k) {
    uint32_t v = uint32_t(g_rsm.render[k]);
    // State 1 lands at byte 0 and state 35 at bytes 136 to 139. Writing byte by byte gives the
    // same layout on any host.
    uint8_t* p = out + (k - 1) * 4;
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
  }
  return RS_COUNT - 1;
}

uint64_t RenderStateManager::AnyDirty() { return g_rsm.anyDirty; }
uint64_t RenderStateManager::RenderDirtyMask() { return g_rsm.renderDirty; }
uint64_t RenderStateManager::SamplerDirtyMask(int word) {
  return (word == 0 || word == 1) ? g_rsm.samplerDirty[word] : 0;
}
int RenderStateManager::StackDepth() { return g_rsm.depth; }

void RenderStateSaved::ForgetTexture(const GPUTexture* t) {
  for (GPUTexture*& s : current.textures)
    if (s == t) s = nullptr;
  for (RenderStateRecord& e : stack)
    for (GPUTexture*& s : e.textures)
      if (s == t) s = nullptr;
}

// The applied values and dirty masks are left out on purpose: they describe the device, which a
// restore does not turn back.
void RenderStateManager::Save(RenderStateSaved* out) {
  memcpy(out->current.render, g_rsm.render, sizeof g_rsm.render);
  memcpy(out->current.sampler, g_rsm.sampler, sizeof g_rsm.sampler);
  memcpy(out->current.textures, g_rsm.stageTextures, sizeof g_rsm.stageTextures);
  memcpy(out->stack, g_rsm.stack, sizeof g_rsm.stack);
  out->depth = g_rsm.depth;
}

void RenderStateManager::Restore(const RenderStateSaved& saved) {
  for (int k = 0; k < RS_COUNT; ++k) SetRender(k, saved.current.render[k]);
  for (int s = 0; s < RS_STAGES; ++s)
    for (int i = 0; i < RS_SAMPLER_STATES; ++i) SetSampler(s, i, saved.current.sampler[s][i]);
  // Only stages whose texture differs are rebound, so an unchanged stage costs no vertex flush.
  for (int s = 0; s < RS_STAGES; ++s)
    if (g_rsm.stageTextures[s] != saved.current.textures[s]) {
      VertexBuilder_Flush();
      Graphics_SetTexture(s, saved.current.textures[s]);
    }
  memcpy(g_rsm.stack, saved.stack, sizeof g_rsm.stack);
  g_rsm.depth = saved.depth;
}

void Graphics_SetViewport(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!g_Display.device) return;
  // Vertices already queued must be drawn with the old viewport, so they go out before it changes.
  VertexBuilder_Flush();
  g_CurrentViewport = {x, y, w, h};
  Graphics_SetViewportAndScissor(x, y, w, h);
}

void Graphics_ResetRenderStates() {
  if (!g_Display.device) return;
  g_BaseTextureStage = 0;
  StateBlock_Reset();
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 1);
  Graphics_SetTexture(0, nullptr);
  RenderStateManager::SetTexFilterAll(g_Display.interpolate);
  VertexBuilder_Flush();
  // The full resend comes last, so the back end receives the blend and filter values set above
  // whatever the applied record says.
  RenderStateManager::Flush();
}

void Graphics_SetBlendKind(int kind) {
  // Kind 0 and unknown kinds keep 5 and 6, the same pair as in the defaults table. The alpha
  // factors follow the colour factors in every case.
  int32_t src = 5, dst = 6;
  switch (kind) {
    case 1: src = 5, dst = 2; break;
    case 2: src = 5, dst = 4; break;
    case 3: src = 1, dst = 4; break;
    default: break;
  }
  RenderStateManager::SetRenderState(RS_SRCBLEND, src);
  RenderStateManager::SetRenderState(RS_SRCBLENDALPHA, src);
  RenderStateManager::SetRenderState(RS_DESTBLEND, dst);
  RenderStateManager::SetRenderState(RS_DESTBLENDALPHA, dst);
}

void Graphics_SetLighting(bool on) { RenderStateManager::SetRenderState(RS_LIGHTING, on ? 1 : 0); }

bool Graphics_IsInterpolating() {
  // Looks at the current value of stage 0 alone, so a filter set on another stage does not show
  // here.
  return RenderStateManager::GetSamplerState(0, SS_MAGFILTER) == 1;
}
