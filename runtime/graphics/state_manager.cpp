/*
 * Records render states, sampler states and lights as plain values, and turns them into device
 * objects and constant buffers only when a draw needs them. Setters write the shared globals and
 * raise bits in g_dirty without touching the device. StateManager_Apply then rebuilds and binds
 * what the bits name and clears the ones it has dealt with. Matrices are not kept here but fetched
 * at upload, so code that changes one has to raise SM_DIRTY_TRANSFORMS through
 * StateManager_SetDirty. Nothing is locked, so all calls belong on one thread.
 */
#include "runtime/graphics/state_manager.h"

#include <cfloat>
#include <cstring>

#include "runtime/graphics/display.h"
#include "runtime/graphics/graphics_hooks.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"

namespace {

// Starts zeroed, so for example colourWriteMask is 0 and no channel is written until state 24 is
// set.
StateBlock g_block;
StateBlock g_saved;
// Starts with all bits set so that the first StateManager_Apply builds everything.
uint32_t g_dirty = ~0u;
bool g_stageHasTexture[8];

plat::gpu::BlendState* g_blend;
plat::gpu::DepthStencilState* g_depthStencil;
plat::gpu::RasterizerState* g_rasterizer;
plat::gpu::SamplerState* g_samplers[8];
plat::gpu::Buffer* g_transformBuffer;       // 192 bytes
plat::gpu::Buffer* g_lightingBuffer;        // 528 bytes
plat::gpu::Buffer* g_pixelMaterialBuffer;   // 32 bytes
plat::gpu::Buffer* g_vertexMaterialBuffer;  // 16 bytes

float g_ambient[4];
GraphicsLight g_lights[8];

float AsFloat(int32_t v) { return RenderState_ToFloat(v); }

// Values outside the list, 12 and 13 among them, become the zero factor instead of reaching the
// device as an invalid enum.
plat::gpu::Blend ColourFactor(int32_t v) {
  switch (v) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
    case 14: case 15:
      return plat::gpu::Blend(v);
    default:
      return plat::gpu::kBlendZero;
  }
}
// The alpha slots take no colour factors, so each colour factor is replaced by its alpha
// counterpart: 9 (destination colour) gives the same result as 7 (destination alpha).
plat::gpu::Blend AlphaFactor(int32_t v) {
  switch (v) {
    case 1: return plat::gpu::kBlendZero;
    case 2: return plat::gpu::kBlendOne;
    case 3: case 5: return plat::gpu::kBlendSrcAlpha;
    case 4: case 6: return plat::gpu::kBlendInvSrcAlpha;
    case 7: case 9: return plat::gpu::kBlendDestAlpha;
    case 8: case 10: return plat::gpu::kBlendInvDestAlpha;
    case 11: return plat::gpu::kBlendSrcAlphaSat;
    case 14: return plat::gpu::kBlendBlendFactor;
    case 15: return plat::gpu::kBlendInvBlendFactor;
    default: return plat::gpu::kBlendZero;
  }
}
// 0, 8 and anything out of range compare as "always", so an unset function rejects nothing.
plat::gpu::Comparison Compare(int32_t v) {
  return (v >= 1 && v <= 7) ? plat::gpu::Comparison(v) : plat::gpu::kCmpAlways;
}
plat::gpu::StencilOp StencilOperation(int32_t v) {
  return (v >= 1 && v <= 8) ? plat::gpu::StencilOp(v) : plat::gpu::kStencilKeep;
}

// Creates the buffer on first use and keeps it for later draws. On false the caller must skip its
// upload and binding.
bool EnsureBuffer(plat::gpu::Buffer*& b, uint32_t size) {
  if (b) return true;
  plat::gpu::BufferDesc d{size, plat::gpu::kUsageDefault, plat::gpu::kBindConstantBuffer, 0};
  GR_CHECK(g_Display.device->CreateBuffer(d, nullptr, &b), "GR_D3D_Device->CreateBuffer");
  return b != nullptr;
}

// No box is given, so the whole buffer is replaced: data must be at least as long as the size
// passed to EnsureBuffer.
void Upload(plat::gpu::Buffer* b, const void* data) {
  g_Display.context->UpdateSubresource(b, 0, nullptr, data, 0);
}

void UploadTransforms() {
  if (!EnsureBuffer(g_transformBuffer, 192)) return;
  // The layout is world, world-view, then world-view times projection. The order of the operands
  // in the product matters.
  Matrix44 m[3];
  Graphics_GetMatrix(MATRIX_WORLD, &m[0]);
  Graphics_GetMatrix(MATRIX_WORLD_VIEW, &m[1]);
  Matrix44 proj;
  Graphics_GetMatrix(MATRIX_PROJECTION, &proj);
  Matrix_Multiply(&m[2], m[1], proj);
  Upload(g_transformBuffer, m);
  g_Display.context->VSSetConstantBuffers(0, 1, &g_transformBuffer);
}

void UploadLighting() {
  if (!EnsureBuffer(g_lightingBuffer, 528)) return;
  // 32 bytes: a vector and range fill the first 16, the colour the next 16. The total is 16 + 8 *
  // 32 + 8 * 32 = 528, which the assertion below ties to the buffer size.
  struct Record {
    float vec[3];
    float range;
    float colour[4];
  };
  struct {
    float ambient[4];
    Record dir[8];
    Record point[8];
  } data;
  static_assert(sizeof data == 528);
  memcpy(data.ambient, g_ambient, sizeof data.ambient);
  const Record neutral{{0, 1, 0}, 1, {0, 0, 0, 0}};
  // data is not initialised, so each entry is first given a black light. Disabled lights, and the
  // unused twin of each enabled one, stay that way.
  for (int i = 0; i < 8; ++i) data.dir[i] = data.point[i] = neutral;
  for (int i = 0; i < 8; ++i) {
    const GraphicsLight& l = g_lights[i];
    if (!l.enabled) continue;
    Record r{{l.vec[0], l.vec[1], l.vec[2]}, l.range,
             {l.colour[0], l.colour[1], l.colour[2], l.colour[3]}};
    // A light keeps its index in whichever array it goes to: light 3 of kind 1 fills point[3] and
    // leaves dir[3] neutral. Any kind other than 1 counts as directional.
    if (l.kind == 1)
      data.point[i] = r;
    else
      data.dir[i] = r;
  }
  Upload(g_lightingBuffer, &data);
  g_Display.context->VSSetConstantBuffers(2, 1, &g_lightingBuffer);
}

}  // namespace

const StateBlock& StateBlock_Get() { return g_block; }

// Stores the value and raises the bit of the object or buffer built from it. The old value is not
// compared, so setting the same value again still causes a rebuild.
void StateBlock_SetRenderState(int index, int32_t v) {
  StateBlock& b = g_block;
  switch (index) {
    // States 6 and 7 change the colour factors only; the alpha factors keep their values until 34
    // and 35 are set.
    case 6: b.srcBlend = v; g_dirty |= SM_DIRTY_BLEND; break;
    case 7: b.destBlend = v; g_dirty |= SM_DIRTY_BLEND; break;
    case 34: b.srcBlendAlpha = v; g_dirty |= SM_DIRTY_BLEND; break;
    case 35: b.destBlendAlpha = v; g_dirty |= SM_DIRTY_BLEND; break;
    case 24: b.colourWriteMask = v; g_dirty |= SM_DIRTY_BLEND; break;
    case 12: b.blendEnable = v != 0; g_dirty |= SM_DIRTY_BLEND; break;
    case 1:
      b.depthEnable = v != 0;
      // Without g_NewerBehaviour the depth test switch also sets depth writing, so a separate
      // choice through state 4 must come after state 1 or it is overwritten.
      if (!g_NewerBehaviour) b.depthWrite = v != 0;
      g_dirty |= SM_DIRTY_DEPTHSTENCIL;
      break;
    case 9: b.depthFunc = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    case 4: b.depthWrite = v != 0; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    // The switch travels in the vertex material buffer, not with the lights, so SM_DIRTY_LIGHTING
    // is not needed.
    case 21: b.lightingEnable = v != 0; g_dirty |= SM_DIRTY_VERTEX_MATERIAL; break;
    case 8: b.cullMode = v; g_dirty |= SM_DIRTY_RASTERIZER; break;
    case 2: b.fillMode = v; g_dirty |= SM_DIRTY_RASTERIZER; break;
    case 5: b.alphaTestEnable = v != 0; g_dirty |= SM_DIRTY_PIXEL_MATERIAL; break;
    case 10: b.alphaRef = v; g_dirty |= SM_DIRTY_PIXEL_MATERIAL; break;
    case 13:
      b.fogEnable = v != 0;
      // Both the vertex and pixel material buffers carry the fog switch, so both must be
      // refreshed.
      g_dirty |= SM_DIRTY_PIXEL_MATERIAL | SM_DIRTY_VERTEX_MATERIAL;
      break;
    case 15: b.fogColour = uint32_t(v); g_dirty |= SM_DIRTY_PIXEL_MATERIAL; break;
    case 17: b.fogStart = AsFloat(v); g_dirty |= SM_DIRTY_VERTEX_MATERIAL; break;
    case 18: b.fogEnd = AsFloat(v); g_dirty |= SM_DIRTY_VERTEX_MATERIAL; break;
    case 25: b.stencilEnable = v != 0; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    // The reference value is not part of the state object but is passed when that object is bound,
    // hence the same bit.
    case 30: b.stencilRef = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    case 31: b.stencilReadMask = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    case 32: b.stencilWriteMask = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    case 29: b.stencilFunc = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    case 26: b.stencilFail = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    case 27: b.stencilDepthFail = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    case 28: b.stencilPass = v; g_dirty |= SM_DIRTY_DEPTHSTENCIL; break;
    default: break;  // 0, 3, 11, 14, 16, 19, 20, 22, 23, 33 are not stored
  }
}

void StateBlock_SetSamplerState(int stage, int index, int32_t v) {
  if (stage < 0 || stage > 7) return;
  StateBlock& b = g_block;
  switch (index) {
    case 0: b.magFilter[stage] = v; break;
    case 1: b.minFilter[stage] = v; break;
    case 4: b.mipFilter[stage] = v; break;
    case 2: b.addressU[stage] = v; break;
    case 3: b.addressV[stage] = v; break;
    case 5: b.minLod[stage] = AsFloat(v); break;
    case 6: b.maxLod[stage] = AsFloat(v); break;
    case 7: b.lodBias[stage] = AsFloat(v); break;
    case 8: b.maxAniso[stage] = v; break;
    default: return;  // 9 (mip enable) is read when a texture is bound
  }
  // The value is stored even with no texture on the stage; StateManager_SetStageHasTexture raises
  // the bit once one is bound.
  if (g_stageHasTexture[stage]) g_dirty |= SM_DIRTY_SAMPLER0 << stage;
}

// Sets only the fields below; others, such as the depth function, write mask and stencil values,
// keep what they had. Source factor 2 (one) with destination 1 (zero) means the source replaces
// the target.
void StateBlock_Reset() {
  StateBlock& b = g_block;
  b.srcBlend = b.srcBlendAlpha = 2;
  b.destBlend = b.destBlendAlpha = 1;
  b.cullMode = 0;
  b.lightingEnable = 1;
  b.blendEnable = 0;
  b.depthEnable = 1;
  b.fillMode = 3;
  g_dirty |= SM_DIRTY_ALL_BUT_TRANSFORMS_AND_LIGHTING;
}

// There is one saved copy, so saves do not nest: a second save overwrites the first.
void StateBlock_Save() { g_saved = g_block; }
void StateBlock_Restore() {
  g_block = g_saved;
  // The block may differ anywhere from what the device has, so everything built from it is marked.
  // Matrices and light values live outside the block and are unaffected.
  g_dirty |= SM_DIRTY_ALL_BUT_TRANSFORMS_AND_LIGHTING;
}

uint32_t StateManager_GetDirty() { return g_dirty; }
void StateManager_SetDirty(uint32_t bits) { g_dirty |= bits; }
void StateManager_MarkAllDirty() { g_dirty = ~0u; }
void StateManager_SetStageHasTexture(int stage, bool bound) {
  if (stage < 0 || stage > 7) return;
  // Only the change from unbound to bound raises the bit, which picks up sampler changes stored
  // while the stage was empty. Swapping one texture for another costs no rebuild.
  if (bound && !g_stageHasTexture[stage]) g_dirty |= SM_DIRTY_SAMPLER0 << stage;
  g_stageHasTexture[stage] = bound;
}

void StateManager_SetAmbient(const float rgba[4]) {
  memcpy(g_ambient, rgba, sizeof g_ambient);
  g_dirty |= SM_DIRTY_LIGHTING;
}
void StateManager_SetLight(int i, const GraphicsLight& l) {
  if (i < 0 || i > 7) return;
  g_lights[i] = l;
  g_dirty |= SM_DIRTY_LIGHTING;
}
void StateManager_GetAmbient(float rgba[4]) { memcpy(rgba, g_ambient, sizeof g_ambient); }
GraphicsLight StateManager_GetLight(int i) { return i < 0 || i > 7 ? GraphicsLight{} : g_lights[i]; }

void StateManager_BuildVertexMaterial(VertexMaterialConstants* out) {
  const StateBlock& b = g_block;
  out->lightingenable = b.lightingEnable;
  out->fogenable = b.fogEnable;
  out->fogstart = b.fogStart;
  float range = b.fogEnd - b.fogStart;
  // Start 100 and end 300 give 1 / 200 = 0.005. An empty or reversed range gives 1, which avoids a
  // division by zero or a negative scale.
  out->rcpfogrange = range > 0.0f ? 1.0f / range : 1.0f;
}

void StateManager_BuildPixelMaterial(PixelMaterialConstants* out) {
  const StateBlock& b = g_block;
  // Clears the padding too, since the whole struct is uploaded.
  memset(out, 0, sizeof *out);
  out->fogenable = b.fogEnable;
  // Red is the lowest byte: 0x0080FF gives red 1.0, green 128 / 255 = 0.502 and blue 0.
  out->fogcol[0] = float(b.fogColour & 0xFF) / 255.0f;
  out->fogcol[1] = float((b.fogColour >> 8) & 0xFF) / 255.0f;
  out->fogcol[2] = float((b.fogColour >> 16) & 0xFF) / 255.0f;
  out->alphatestenable = b.alphaTestEnable;
  out->alpharef = float(b.alphaRef) / 255.0f;
}

// Remakes the samplers of dirty stages and clears their bits, but binds nothing. The result is the
// highest remade stage plus one, or 0 for none: with stages 0 and 3 dirty it is 4, and the caller
// rebinds 1 and 2 with the samplers they already had.
int StateManager_BuildSamplers() {
  int count = 0;
  const StateBlock& b = g_block;
  for (int s = 0; s < 8; ++s) {
    if (!(g_dirty & (SM_DIRTY_SAMPLER0 << s))) continue;
    plat::gpu::SafeRelease(g_samplers[s]);
    plat::gpu::SamplerDesc d{};
    // Mip filter 2 selects anisotropic filtering as a whole, so the min and mag settings are then
    // ignored.
    if (b.mipFilter[s] == 2) {
      d.filter = plat::gpu::kFilterAnisotropic;
    } else {
      // The bits follow the Direct3D filter encoding, where a set bit means linear and a clear one
      // point: min and mag linear with point mips is 0x10 | 0x4 = 0x14.
      int f = 0;
      if (b.minFilter[s] == 1) f |= 0x10;
      if (b.magFilter[s] == 1) f |= 0x4;
      if (b.mipFilter[s] == 1) f |= 0x1;
      d.filter = plat::gpu::Filter(f);
    }
    d.addressU = b.addressU[s] != 0 ? plat::gpu::kAddressClamp : plat::gpu::kAddressWrap;
    d.addressV = b.addressV[s] != 0 ? plat::gpu::kAddressClamp : plat::gpu::kAddressWrap;
    d.addressW = plat::gpu::kAddressClamp;
    d.mipLodBias = b.lodBias[s];
    d.maxAnisotropy = uint32_t(b.maxAniso[s]);
    d.minLod = b.minLod[s];
    // At feature level 9_3 and below the stored maxLod is ignored and no upper limit is set.
    d.maxLod = g_Display.featureLevel <= plat::gpu::kLevel9_3 ? FLT_MAX : b.maxLod[s];
    d.comparisonFunc = plat::gpu::kCmpNever;
    Graphics_CheckHResult(g_Display.device->CreateSamplerState(d, &g_samplers[s]), "", "", 0);
    g_dirty &= ~(SM_DIRTY_SAMPLER0 << s);
    count = s + 1;
  }
  return count;
}

// Call before a draw. With builtin false the four constant buffers are left alone and their bits
// stay raised for a later call with true. Without a device nothing is cleared, so no change is
// lost.
void StateManager_Apply(bool builtin) {
  if (!g_dirty || !g_Display.device) return;
  plat::gpu::DeviceContext* ctx = g_Display.context;
  const StateBlock& b = g_block;
  if (builtin) {
    if (g_dirty & SM_DIRTY_TRANSFORMS) UploadTransforms();
    if ((g_dirty & SM_DIRTY_VERTEX_MATERIAL) && EnsureBuffer(g_vertexMaterialBuffer, 16)) {
      VertexMaterialConstants c;
      StateManager_BuildVertexMaterial(&c);
      Upload(g_vertexMaterialBuffer, &c);
      ctx->VSSetConstantBuffers(1, 1, &g_vertexMaterialBuffer);
    }
    if (g_dirty & SM_DIRTY_LIGHTING) UploadLighting();
    if ((g_dirty & SM_DIRTY_PIXEL_MATERIAL) && EnsureBuffer(g_pixelMaterialBuffer, 32)) {
      PixelMaterialConstants c;
      StateManager_BuildPixelMaterial(&c);
      Upload(g_pixelMaterialBuffer, &c);
      ctx->PSSetConstantBuffers(0, 1, &g_pixelMaterialBuffer);
    }
  }
  if (g_dirty & SM_DIRTY_BLEND) {
    plat::gpu::SafeRelease(g_blend);
    plat::gpu::BlendDesc d{};
    plat::gpu::RenderTargetBlendDesc& t = d.target[0];
    t.blendEnable = b.blendEnable != 0;
    t.srcBlend = ColourFactor(b.srcBlend);
    t.destBlend = ColourFactor(b.destBlend);
    t.blendOp = plat::gpu::kBlendOpAdd;
    t.srcBlendAlpha = AlphaFactor(b.srcBlendAlpha);
    t.destBlendAlpha = AlphaFactor(b.destBlendAlpha);
    t.blendOpAlpha = plat::gpu::kBlendOpAdd;
    t.writeMask = uint8_t(b.colourWriteMask & 15);
    GR_CHECK(g_Display.device->CreateBlendState(d, &g_blend), "GR_D3D_Device->CreateBlendState");
    // With a zero constant, factor 14 acts as zero and factor 15 as one.
    const float factor[4] = {0, 0, 0, 0};
    // A failed creation leaves the previous binding in place on the device.
    if (g_blend) ctx->OMSetBlendState(g_blend, factor, 0xFFFFFFFFu);
  }
  if (g_dirty & SM_DIRTY_DEPTHSTENCIL) {
    plat::gpu::SafeRelease(g_depthStencil);
    plat::gpu::DepthStencilDesc d{};
    d.depthEnable = b.depthEnable != 0;
    d.depthWriteAll = b.depthWrite != 0;
    d.depthFunc = Compare(b.depthFunc);
    d.stencilEnable = b.stencilEnable != 0;
    // Only the low eight bits count, so a mask of -1 becomes 0xFF.
    d.stencilReadMask = uint8_t(b.stencilReadMask);
    d.stencilWriteMask = uint8_t(b.stencilWriteMask);
    d.frontFace = {StencilOperation(b.stencilFail), StencilOperation(b.stencilDepthFail),
                   StencilOperation(b.stencilPass), Compare(b.stencilFunc)};
    // The block holds one set of stencil operations, which serves both faces.
    d.backFace = d.frontFace;
    GR_CHECK(g_Display.device->CreateDepthStencilState(d, &g_depthStencil),
             "GR_D3D_Device->CreateDepthStencilState");
    if (g_depthStencil) ctx->OMSetDepthStencilState(g_depthStencil, uint32_t(b.stencilRef));
  }
  if (g_dirty & SM_DIRTY_RASTERIZER) {
    plat::gpu::SafeRelease(g_rasterizer);
    plat::gpu::RasterizerDesc d{};
    d.fillMode = (b.fillMode == 1 || b.fillMode == 2) ? plat::gpu::kFillWireframe : plat::gpu::kFillSolid;
    d.cullMode = b.cullMode == 1 ? plat::gpu::kCullFront : b.cullMode == 2 ? plat::gpu::kCullBack : plat::gpu::kCullNone;
    d.frontCounterClockwise = false;
    d.depthClipEnable = true;
    // Scissoring is always on, so drawing is clipped to the context's scissor rectangle, which has
    // to be set elsewhere.
    d.scissorEnable = true;
    GR_CHECK(g_Display.device->CreateRasterizerState(d, &g_rasterizer),
             "GR_D3D_Device->CreateRasterizerState");
    if (g_rasterizer) ctx->RSSetState(g_rasterizer);
  }
  if (g_dirty & SM_DIRTY_SAMPLERS) {
    int n = StateManager_BuildSamplers();
    if (n > 0) ctx->PSSetSamplers(0, uint32_t(n), g_samplers);
  }
  // Either mask also drops the bits that have no meaning, left from the all-ones value; if they
  // stayed, g_dirty would never reach zero and the early return would never be taken.
  if (builtin)
    g_dirty &= SM_DIRTY_SAMPLERS;
  else
    g_dirty &= SM_DIRTY_TRANSFORMS | SM_DIRTY_PIXEL_MATERIAL | SM_DIRTY_VERTEX_MATERIAL |
               SM_DIRTY_LIGHTING;
}

// Leaves the state block and g_dirty as they are, so a caller that goes on drawing must call
// StateManager_MarkAllDirty to have the objects built again.
void StateManager_Release() {
  plat::gpu::SafeRelease(g_blend);
  plat::gpu::SafeRelease(g_depthStencil);
  plat::gpu::SafeRelease(g_rasterizer);
  for (auto& s : g_samplers) plat::gpu::SafeRelease(s);
  plat::gpu::SafeRelease(g_transformBuffer);
  plat::gpu::SafeRelease(g_lightingBuffer);
  plat::gpu::SafeRelease(g_pixelMaterialBuffer);
  plat::gpu::SafeRelease(g_vertexMaterialBuffer);
  // The next texture bound to each stage then counts as new and raises its sampler bit.
  memset(g_stageHasTexture, 0, sizeof g_stageHasTexture);
}
