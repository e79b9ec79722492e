/*
 * Sets render, sampler and texture state through RenderStateManager, then checks its dirty masks,
 * its save stack and what reaches the recording device. A change stays pending in the manager
 * until a draw is flushed; the flush turns it into state objects and constant uploads, which the
 * tests read back from the recorded events. Clearing the record just before a draw makes the
 * counts that follow belong to that draw alone. The manager, the state block and the display are
 * global, so several tests end by putting the defaults back.
 */
#include <cfloat>
#include <cstring>

#include "graphics_fixture.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_builder.h"

using plat::gpu::Rec;
using plat::gpu::RecEvent;

namespace {

class StateTest : public RecordingDisplay {
 protected:
  // The vertex size follows the texture: 24 bytes with one, 16 without. Nothing writes the three
  // vertices, so only the state and device calls around the draw mean anything. The flush is what
  // issues the draw.
  void DrawOne(GPUTexture* tex = nullptr) {
    VertexBuilder_Alloc(PR_TRIANGLELIST, tex, tex ? 24 : 16, 3);
    VertexBuilder_Flush();
  }
  template <class T>
  const T* LastCreated(Rec kind) {
    // Returns null when nothing of that kind was recorded since the last clear, so callers assert
    // before reading. The cast is unchecked: T must be the type that this kind of event creates.
    auto all = rec.All(kind);
    return all.empty() ? nullptr : static_cast<const T*>(all.back()->object);
  }
  // The last upload to the buffer bound at a constant slot.
  const RecEvent* LastUpload(size_t size) {
    // Matches on byte count alone, so a size must belong to one buffer only: the fog test uses 16
    // for the vertex material and 32 for the pixel material. The loop runs to the end so that the
    // newest match wins. The result points into rec.events and lives no longer than that entry.
    const RecEvent* found = nullptr;
    for (auto& e : rec.events)
      if (e.kind == Rec::Update && e.bytes.size() == size) found = &e;
    return found;
  }
};

TEST_F(StateTest, SamplerDirtyBitsAreExactAndSettingBackClears) {
  // The masks are compared exactly below, so nothing may be left pending from set-up.
  VertexBuilder_Flush();
  RenderStateManager::SetRenderState(RS_FOGENABLE, 1);           // a pending change
  // A sampler state's bit is sampler * 10 + state: 7 * 10 + 2 = 72, which is bit 72 - 64 = 8 of
  // the second 64-bit word. Samplers run from 0 to 7 and their states from 0 to 9.
  RenderStateManager::SetSamplerState(7, SS_ADDRESSU, 0);          // bit 72: word 1, bit 8
  EXPECT_EQ(RenderStateManager::SamplerDirtyMask(1), uint64_t(1) << 8);
  EXPECT_EQ(RenderStateManager::SamplerDirtyMask(0), 0u);
  // Dirty means different from the applied value, not merely touched: going back to 1 drops the
  // bit, while the fog change stays pending.
  RenderStateManager::SetSamplerState(7, SS_ADDRESSU, 1);
  EXPECT_EQ(RenderStateManager::SamplerDirtyMask(1), 0u);
  EXPECT_EQ(RenderStateManager::RenderDirtyMask(), uint64_t(1) << RS_FOGENABLE);
  EXPECT_NE(RenderStateManager::AnyDirty(), 0u);
  // Out-of-range indices are ignored on set and read as 0.
  RenderStateManager::SetSamplerState(8, 0, 5);
  RenderStateManager::SetSamplerState(0, 10, 5);
  EXPECT_EQ(RenderStateManager::GetSamplerState(8, 0), 0);
  EXPECT_EQ(RenderStateManager::GetRenderState(36), 0);
  RenderStateManager::SetRenderState(RS_FOGENABLE, 0);
}

TEST_F(StateTest, StateStackOverflowAndUnderflow) {
  ASSERT_EQ(RenderStateManager::StackDepth(), 0);
  EXPECT_EQ(RenderStateManager::PeekPrevState(RS_SRCBLEND), 0);
  EXPECT_EQ(Console(), "RenderStateManager::PeekPrevState() - state stack is empty so nothing to read\n");

  // Only 31 entries fit. Passes 0 to 30 save 100 to 130; the last pass, with 131, reports the
  // overflow and saves nothing, so the top entry still holds 130. Reading Console() also empties
  // it, which is why each check sees new text only.
  for (int i = 0; i < 32; ++i) {
    RenderStateManager::SetRenderState(RS_ALPHAREF, 100 + i);
    RenderStateManager::PushState();
    if (i < 31) {
      EXPECT_EQ(Console(), "") << i;
    }
  }
  EXPECT_EQ(Console(), "GPU state stack has run out of space\n");
  EXPECT_EQ(RenderStateManager::StackDepth(), 31);
  EXPECT_EQ(RenderStateManager::PeekPrevState(RS_ALPHAREF), 130);
  EXPECT_EQ(RenderStateManager::PeekPrevState(36), 0);

  for (int i = 0; i < 31; ++i) RenderStateManager::PopState(false);
  EXPECT_EQ(Console(), "");
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_ALPHAREF), 100);
  // A pop on an empty stack reports the error but still restores the bottom entry, so 7 is
  // replaced by 100 and the depth stays 0.
  RenderStateManager::SetRenderState(RS_ALPHAREF, 7);
  RenderStateManager::PopState(false);
  EXPECT_EQ(Console(), "Attempting to drop below bottom of GPU state stack\n");
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_ALPHAREF), 100);  // the first saved state
  EXPECT_EQ(RenderStateManager::StackDepth(), 0);
}

TEST_F(StateTest, PopWithTexturesRebindsTheSavedStages) {
  Graphics_SetTexture(1, DefaultWhiteTexture);
  RenderStateManager::PushState();
  Graphics_SetTexture(1, nullptr);
  RenderStateManager::PopState(true);
  EXPECT_EQ(RenderStateManager::GetStageTexture(1), DefaultWhiteTexture);
  // A texture being freed is forgotten by the stages and the saved entries.
  RenderStateManager::PushState();
  RenderStateManager::ForgetTexture(DefaultWhiteTexture);
  EXPECT_EQ(RenderStateManager::GetStageTexture(1), nullptr);
  // The stage is empty before the pop, so a texture showing up afterwards could only come from the
  // saved entry. ForgetTexture has to clear that entry too, or the pop would bind a freed texture.
  Graphics_SetTexture(1, nullptr);
  RenderStateManager::PopState(true);
  EXPECT_EQ(RenderStateManager::GetStageTexture(1), nullptr);
}

TEST_F(StateTest, BlendKindsAndResetRenderStates) {
  // Each row gives the factors expected for colour and alpha alike. Kind 7 gets the same pair as
  // kind 0.
  const struct { int kind, src, dst; } cases[] = {
      {0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {7, 5, 6}};
  for (auto c : cases) {
    Graphics_SetBlendKind(c.kind);
    EXPECT_EQ(RenderStateManager::GetRenderState(RS_SRCBLEND), c.src) << c.kind;
    EXPECT_EQ(RenderStateManager::GetRenderState(RS_SRCBLENDALPHA), c.src) << c.kind;
    EXPECT_EQ(RenderStateManager::GetRenderState(RS_DESTBLEND), c.dst) << c.kind;
    EXPECT_EQ(RenderStateManager::GetRenderState(RS_DESTBLENDALPHA), c.dst) << c.kind;
  }
  for (bool interpolate : {false, true}) {
    g_Display.interpolate = interpolate;
    // Turned off first so that the 1 read back must come from the reset. The reset also writes the
    // state block itself, without a draw, and leaves nothing dirty.
    RenderStateManager::SetRenderState(RS_BLENDENABLE, 0);
    Graphics_ResetRenderStates();
    EXPECT_EQ(RenderStateManager::GetRenderState(RS_BLENDENABLE), 1);
    EXPECT_EQ(StateBlock_Get().blendEnable, 1);
    for (int s = 0; s < 8; ++s) {
      EXPECT_EQ(RenderStateManager::GetSamplerState(s, SS_MAGFILTER), interpolate ? 1 : 0);
      EXPECT_EQ(RenderStateManager::GetSamplerState(s, SS_MINFILTER), interpolate ? 1 : 0);
    }
    EXPECT_EQ(Graphics_IsInterpolating(), interpolate);
    EXPECT_EQ(RenderStateManager::AnyDirty(), 0u);
  }
}

TEST_F(StateTest, BlendFactorsFoldUnsupportedValues) {
  // Factors 12 and 13 fold to zero, and 3 and 10 in the alpha slots come out as alpha factors. The
  // write mask keeps its low four bits: 0x37 & 0xF = 7.
  RenderStateManager::SetRenderState(RS_SRCBLEND, 12);
  RenderStateManager::SetRenderState(RS_DESTBLEND, 13);
  RenderStateManager::SetRenderState(RS_SRCBLENDALPHA, 3);
  RenderStateManager::SetRenderState(RS_DESTBLENDALPHA, 10);
  RenderStateManager::SetRenderState(RS_COLORWRITEENABLE, 0x37);
  DrawOne();
  auto* b = LastCreated<plat::gpu::BlendState>(Rec::CreateBlendState);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->desc.target[0].srcBlend, plat::gpu::kBlendZero);
  EXPECT_EQ(b->desc.target[0].destBlend, plat::gpu::kBlendZero);
  EXPECT_EQ(b->desc.target[0].srcBlendAlpha, plat::gpu::kBlendSrcAlpha);
  EXPECT_EQ(b->desc.target[0].destBlendAlpha, plat::gpu::kBlendInvDestAlpha);
  EXPECT_EQ(b->desc.target[0].writeMask, 7);
  EXPECT_TRUE(b->desc.target[0].blendEnable);

  // Render state 11 (alpha comparison) is not used by the device: nothing is rebuilt.
  rec.Clear();
  RenderStateManager::SetRenderState(RS_ALPHAFUNC, 3);
  DrawOne();
  EXPECT_EQ(rec.Count(Rec::CreateBlendState), 0u);
  EXPECT_EQ(rec.Count(Rec::CreateDepthStencilState), 0u);
  EXPECT_EQ(rec.Count(Rec::CreateRasterizerState), 0u);
  // A draw's vertices are not recorded as Update events, so zero here means that no constants were
  // uploaded.
  EXPECT_EQ(rec.Count(Rec::Update), 0u);
}

TEST_F(StateTest, DepthStencilAndRasterizerMapping) {
  RenderStateManager::SetRenderState(RS_ZTESTENABLE, 1);
  RenderStateManager::SetRenderState(RS_ZFUNC, 9);  // not a comparison: always
  RenderStateManager::SetRenderState(RS_STENCILENABLE, 1);
  RenderStateManager::SetRenderState(RS_STENCILFUNC, 3);
  RenderStateManager::SetRenderState(RS_STENCILPASS, 3);
  RenderStateManager::SetRenderState(RS_STENCILFAIL, 0);  // not an operation: keep
  RenderStateManager::SetRenderState(RS_CULLMODE, 2);
  RenderStateManager::SetRenderState(RS_FILLMODE, 2);
  DrawOne();
  auto* d = LastCreated<plat::gpu::DepthStencilState>(Rec::CreateDepthStencilState);
  auto* r = LastCreated<plat::gpu::RasterizerState>(Rec::CreateRasterizerState);
  ASSERT_TRUE(d && r);
  EXPECT_TRUE(d->desc.depthEnable);
  EXPECT_EQ(d->desc.depthFunc, plat::gpu::kCmpAlways);
  // The stencil render states name no face, yet the checks read from both front and back: one set
  // of states has to fill both descriptions.
  EXPECT_EQ(d->desc.frontFace.func, plat::gpu::kCmpEqual);
  EXPECT_EQ(d->desc.backFace.passOp, plat::gpu::kStencilReplace);
  EXPECT_EQ(d->desc.frontFace.failOp, plat::gpu::kStencilKeep);
  EXPECT_EQ(d->desc.stencilReadMask, 0xFF);
  EXPECT_EQ(r->desc.cullMode, plat::gpu::kCullBack);
  EXPECT_EQ(r->desc.fillMode, plat::gpu::kFillWireframe);
  EXPECT_TRUE(r->desc.scissorEnable);
  RenderStateManager::SetDefaults();
  Graphics_ResetRenderStates();
}

TEST_F(StateTest, OldBehaviourDepthTestAlsoSetsDepthWrite) {
  RenderStateManager::SetRenderState(RS_ZWRITEENABLE, 1);
  VertexBuilder_Flush();
  g_NewerBehaviour = false;
  StateBlock_SetRenderState(RS_ZTESTENABLE, 0);
  EXPECT_EQ(StateBlock_Get().depthWrite, 0);
  g_NewerBehaviour = true;
  // The first half left depth write at 0, so it is set to 1 again; the depth test change must then
  // leave it alone under the newer behaviour.
  StateBlock_SetRenderState(RS_ZWRITEENABLE, 1);
  StateBlock_SetRenderState(RS_ZTESTENABLE, 0);
  EXPECT_EQ(StateBlock_Get().depthWrite, 1);
}

TEST_F(StateTest, SamplerMappingAndStagesWithoutTexture) {
  DrawOne();  // the first draw after device creation builds every sampler
  Graphics_SetTexture(0, DefaultWhiteTexture);
  RenderStateManager::SetSamplerState(0, SS_MAGFILTER, 0);
  RenderStateManager::SetSamplerState(0, SS_MINFILTER, 1);
  RenderStateManager::SetSamplerState(0, SS_MIPFILTER, 0);
  RenderStateManager::SetSamplerState(0, SS_ADDRESSU, 0);
  // States are stored as integers, so a float travels as its bit pattern.
  RenderStateManager::SetSamplerState(0, SS_MAXMIP, RenderState_FromFloat(3.0f));
  // Stage 3 has no texture: its change is stored, not built.
  RenderStateManager::SetSamplerState(3, SS_MIPFILTER, 2);
  rec.Clear();
  DrawOne(DefaultWhiteTexture);
  auto samplers = rec.All(Rec::CreateSamplerState);
  ASSERT_EQ(samplers.size(), 1u);
  auto* s = static_cast<const plat::gpu::SamplerState*>(samplers[0]->object);
  EXPECT_EQ(s->desc.filter, plat::gpu::Filter(0x10));  // minification linear only
  EXPECT_EQ(s->desc.addressU, plat::gpu::kAddressWrap);
  EXPECT_EQ(s->desc.addressV, plat::gpu::kAddressClamp);
  EXPECT_EQ(s->desc.maxLod, 3.0f);
  EXPECT_EQ(StateBlock_Get().mipFilter[3], 2);

  rec.Clear();
  // No sampler state changes here. Binding a texture is enough for the next draw to build stage 3
  // from its stored filter, and the bind then covers every stage up to the highest one in use.
  Graphics_SetTexture(3, DefaultWhiteTexture);
  DrawOne(DefaultWhiteTexture);
  samplers = rec.All(Rec::CreateSamplerState);
  ASSERT_EQ(samplers.size(), 1u);
  EXPECT_EQ(static_cast<const plat::gpu::SamplerState*>(samplers[0]->object)->desc.filter,
            plat::gpu::kFilterAnisotropic);
  auto binds = rec.All(Rec::SetSamplers);
  ASSERT_FALSE(binds.empty());
  EXPECT_EQ(binds.back()->b, 4);  // stages 0..3
  Graphics_SetTexture(3, nullptr);
  RenderStateManager::SetDefaults();
  Graphics_ResetRenderStates();
}

// Lowers the backend's feature level and inherits the drawing and lookup helpers. The first check
// in the test confirms that the level reached the display.
class LowFeatureLevel : public StateTest {
  void Configure(plat::gpu::RecordingBackend& b) override { b.featureLevel = plat::gpu::kLevel9_1; }
};

TEST_F(LowFeatureLevel, SamplersHaveNoLevelOfDetailLimit) {
  EXPECT_EQ(g_Display.featureLevel, plat::gpu::kLevel9_1);
  Graphics_SetTexture(0, DefaultWhiteTexture);
  RenderStateManager::SetSamplerState(0, SS_MAXMIP, RenderState_FromFloat(2.0f));
  DrawOne(DefaultWhiteTexture);
  auto* s = LastCreated<plat::gpu::SamplerState>(Rec::CreateSamplerState);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->desc.maxLod, FLT_MAX);
  RenderStateManager::SetDefaults();
  Graphics_ResetRenderStates();
}

TEST_F(StateTest, FogAndAlphaTestConstants) {
  RenderStateManager::SetRenderState(RS_FOGENABLE, 1);
  RenderStateManager::SetRenderState(RS_FOGCOLOR, int32_t(0xAA3366FF));  // R FF, G 66, B 33
  RenderStateManager::SetRenderState(RS_FOGSTART, RenderState_FromFloat(5.0f));
  // A range of 5 - 5 = 0 has no reciprocal, so 1 is used instead. The alpha reference is scaled
  // from bytes: 51 / 255 = 0.2.
  RenderStateManager::SetRenderState(RS_FOGEND, RenderState_FromFloat(5.0f));
  RenderStateManager::SetRenderState(RS_ALPHATESTENABLE, 1);
  RenderStateManager::SetRenderState(RS_ALPHAREF, 51);
  DrawOne();
  const RecEvent* vm = LastUpload(16);
  const RecEvent* pm = LastUpload(32);
  ASSERT_TRUE(vm && pm);
  VertexMaterialConstants v;
  PixelMaterialConstants p;
  memcpy(&v, vm->bytes.data(), 16);
  memcpy(&p, pm->bytes.data(), 32);
  EXPECT_EQ(v.fogenable, 1u);
  EXPECT_EQ(v.fogstart, 5.0f);
  EXPECT_EQ(v.rcpfogrange, 1.0f);  // end equal to start
  EXPECT_EQ(p.fogenable, 1u);
  EXPECT_FLOAT_EQ(p.fogcol[0], 1.0f);
  EXPECT_FLOAT_EQ(p.fogcol[1], 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(p.fogcol[2], 0x33 / 255.0f);
  EXPECT_EQ(p.alphatestenable, 1u);
  EXPECT_FLOAT_EQ(p.alpharef, 0.2f);

  RenderStateManager::SetRenderState(RS_FOGEND, RenderState_FromFloat(9.0f));
  DrawOne();
  // The record was not cleared, so it holds two 16-byte uploads and the newer one is needed: 1 /
  // (9 - 5) = 0.25.
  memcpy(&v, LastUpload(16)->bytes.data(), 16);
  EXPECT_FLOAT_EQ(v.rcpfogrange, 0.25f);
  RenderStateManager::SetDefaults();
  Graphics_ResetRenderStates();
}

TEST_F(StateTest, UserShaderDrawLeavesBuiltinBuffersPendingForTheNextBuiltinDraw) {
  // Uploads the built-in constants once, so that those counted at the end are due to the user
  // shader draw in between.
  DrawOne();
  GPUShader shader;
  const char src[] = "user";
  ASSERT_EQ(g_Display.device->CreateVertexShader(src, 4, &shader.vs), plat::gpu::kOk);
  // Static because the lambda below captures nothing and could not name an ordinary local.
  static plat::gpu::InputLayout* layout;
  const plat::gpu::InputElementDesc el{"POSITION", 0, plat::gpu::kFormatR32G32B32Float, 0, 0, 0, 0};
  ASSERT_EQ(g_Display.device->CreateInputLayout(&el, 1, src, 4, &layout), plat::gpu::kOk);
  shader.LayoutForFormat = [](GPUShader*, int32_t) { return layout; };
  // This global points at a local, so it must be null again before the test returns. The asserts
  // that could return early all come before this line.
  g_CurrentUserShader = &shader;
  rec.Clear();
  DrawOne();
  EXPECT_EQ(rec.Count(Rec::Draw), 1u);
  EXPECT_EQ(rec.Count(Rec::Update), 0u);
  g_CurrentUserShader = nullptr;
  rec.Clear();
  DrawOne();
  // No render state changed, yet all four buffers are sent again: three bound to the vertex shader
  // and one to the pixel shader.
  EXPECT_EQ(rec.Count(Rec::Update), 4u);  // transforms, both materials, lighting
  EXPECT_EQ(rec.Count(Rec::SetVSConstants), 3u);
  EXPECT_EQ(rec.Count(Rec::SetPSConstants), 1u);
  // The test holds these references itself and drops them only after the shader is no longer
  // current.
  layout->Release();
  shader.vs->Release();
}

}  // namespace
