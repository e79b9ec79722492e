/*
 * Gathers vertices in one CPU staging buffer and draws them as batches, joining reserves that
 * share a primitive kind, texture and format. VertexBuilder_Alloc hands out room in the staging
 * buffer; a flush makes Submit copy the batch into a ring of dynamic GPU buffers, and
 * DrawBatchOrBuffer picks shaders, layout and fill for it. The shared state is g_b, the open batch
 * with its staging memory and ring. Device buffers of user vertex buffers take the same draw path,
 * after a flush so that drawing order holds. Device objects must be created before anything shows,
 * and VertexBuilder_EndFrame has to run once per frame for ring buffers to become reusable.
 */
#include "runtime/graphics/vertex_builder.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/gpu/gpu_api.h"
#include "runtime/core/console.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_format.h"

GPUShader* g_CurrentUserShader = nullptr;
float g_GraphicsDepth = 0.0f;

namespace {

// The depth gpu_set_depth gave what is drawn next.
const GameReset kDepthZero("drawing depth", [] { g_GraphicsDepth = 0.0f; });

// Bounds the growth ahead of need in VertexBuilder_Alloc: 16384 vertices. A single larger request
// still grows the staging buffer to fit itself.
constexpr int kMaxGrowVertices = 0x4000;
// Least size of a new ring buffer: 589824 bytes, which holds 16384 vertices of 36 bytes or 24576
// of 24.
constexpr uint32_t kMinRingBytes = 0x90000;

// One GPU buffer of the ring, filled front to back by successive batches. Nodes are linked in
// order of creation and freed only by VertexBuilder_ReleaseDeviceObjects.
struct RingNode {
  SW_ENGINE_ALLOC
  RingNode* next;
  int32_t usage;  // 2 = dynamic
  plat::gpu::Buffer* buffer;
  int32_t format;
  int32_t stride;
  // Points past the last batch written. Submit first rounds it up to a multiple of the new batch's
  // stride, as batches of different formats share a node.
  uint32_t offset;  // write offset, bytes
  uint32_t size;    // bytes
  // Frame of the last write, -1 for a new node. A node that is not the current one is taken again
  // only when this is below g_b.frame.
  int64_t lastFrame;
};

// The open batch together with what outlives it: the staging memory and the ring. A kind of -1
// means that no batch is open.
struct Batch {
  int kind = -1;
  GPUTexture* texture = nullptr;
  int32_t format = 0;
  int32_t stride = 1;
  // Set for strips and fans, whose vertices cannot be joined with those of another reserve, and
  // also while no batch is open.
  bool strip = false;
  int count = 0;
  int opaqueCount = 0;  // of the batch's vertices, those VertexBuilder_MarkOpaque vouched for
  uint8_t* staging = nullptr;
  size_t stagingSize = 0;
  // Staging size in vertices of the current stride, so it changes with the format even when the
  // memory does not.
  int capacity = 0;
  RingNode* head = nullptr;
  RingNode* tail = nullptr;
  RingNode* current = nullptr;
  int nodes = 0;
  int64_t frame = 0;
};
Batch g_b;
VertexBuilderStats g_stats;
bool g_plainFills = true;  // batches of white vertices or opaque texels draw by the cheaper fills

// Built-in shaders and layouts.
plat::gpu::VertexShader* g_vs[4];
plat::gpu::PixelShader* g_ps[4];
plat::gpu::PixelShader* g_psPlain[4];  // the pairs' pixel shaders without fog and alpha test
plat::gpu::PixelShader* g_psCopy;      // the textured pair's plain pixel shader at a white colour
plat::gpu::InputLayout* g_layout16;
plat::gpu::InputLayout* g_layout24;
plat::gpu::InputLayout* g_layout36;
// Borrowed pointers to the vertex shader sources, kept because CachedLayout needs them to create
// layouts later on.
const char* g_vsCode[4];

// Per-format input-layout caches, one per built-in vertex shader.
struct LayoutCache {
  std::vector<std::pair<int32_t, plat::gpu::InputLayout*>> entries;
  int32_t lastId = -1;
  plat::gpu::InputLayout* last = nullptr;
};
LayoutCache g_caches[4];

// Smallest power of two not below v: 4176 gives 8192, 4096 stays 4096 and 0 gives 1.
size_t NextPowerOfTwo(size_t v) {
  size_t p = 1;
  while (p < v) p <<= 1;
  return p;
}

plat::gpu::Topology TopologyFor(int kind) {
  switch (kind) {
    case PR_LINELIST: return plat::gpu::kTopologyLineList;
    case PR_LINESTRIP: return plat::gpu::kTopologyLineStrip;
    case PR_TRIANGLELIST: return plat::gpu::kTopologyTriangleList;
    case PR_TRIANGLESTRIP: return plat::gpu::kTopologyTriangleStrip;
    // A triangle fan ends up here too and would draw as points, so Submit expands fans into
    // triangle lists before drawing.
    default: return plat::gpu::kTopologyPointList;
  }
}

// The offsets in these three tables must follow Vertex16, Vertex24 and Vertex36 byte for byte:
// here three floats take bytes 0 to 11, so the colour starts at 12.
const plat::gpu::InputElementDesc kElements16[] = {
    {"POSITION", 0, plat::gpu::kFormatR32G32B32Float, 0, 0, 0, 0},
    {"COLOR", 0, plat::gpu::kFormatR8G8B8A8Unorm, 0, 12, 0, 0},
};
const plat::gpu::InputElementDesc kElements24[] = {
    {"TEXCOORD", 0, plat::gpu::kFormatR32G32Float, 0, 0, 0, 0},
    {"COLOR", 0, plat::gpu::kFormatR8G8B8A8Unorm, 0, 8, 0, 0},
    {"POSITION", 0, plat::gpu::kFormatR32G32B32Float, 0, 12, 0, 0},
};
const plat::gpu::InputElementDesc kElements36[] = {
    {"POSITION", 0, plat::gpu::kFormatR32G32B32Float, 0, 0, 0, 0},
    {"NORMAL", 0, plat::gpu::kFormatR32G32B32Float, 0, 12, 0, 0},
    {"COLOR", 0, plat::gpu::kFormatR8G8B8A8Unorm, 0, 24, 0, 0},
    {"TEXCOORD", 0, plat::gpu::kFormatR32G32Float, 0, 28, 0, 0},
};

// Finds the input layout for a custom format under one built-in vertex shader: first the last one
// used, then the list, then by creating it. The cache owns the layouts. A failed creation is not
// stored, so the next draw tries again, and the null result makes the caller drop its draw.
plat::gpu::InputLayout* CachedLayout(int which, VertexFormat* f) {
  LayoutCache& c = g_caches[which];
  if (c.lastId == f->id && c.last) return c.last;
  for (auto& e : c.entries)
    if (e.first == f->id) {
      c.lastId = f->id;
      c.last = e.second;
      return e.second;
    }
  if (!g_vsCode[which] || !f->inputElements) return nullptr;
  plat::gpu::InputLayout* l = nullptr;
  GR_CHECK(g_Display.device->CreateInputLayout(f->inputElements, uint32_t(f->numElements),
                                               g_vsCode[which], strlen(g_vsCode[which]), &l),
           "GR_D3D_Device->CreateInputLayout");
  if (!l) return nullptr;
  c.entries.emplace_back(f->id, l);
  c.lastId = f->id;
  c.last = l;
  return l;
}

// Closes the batch but keeps its texture, format and stride. The kind of -1 keeps
// VertexBuilder_Flush from submitting, and strip set to true keeps the next reserve from joining.
void ResetBatch() {
  g_b.count = 0;
  g_b.opaqueCount = 0;
  g_b.kind = -1;
  g_b.strip = true;
}

// True when every vertex colour of the n vertices of 24 bytes is opaque white.
bool AllVerticesWhite(const uint8_t* vertices, int n) {
  // ANDs all colours together, so a single zero bit anywhere clears the result: 0xFFFFFFFF and
  // 0xFEFFFFFF give 0xFEFFFFFF, which is not white.
  uint32_t all = ~0u;
  for (int i = 0; i < n; ++i) {
    uint32_t colour;
    memcpy(&colour, vertices + size_t(i) * sizeof(Vertex24) + offsetof(Vertex24, colour), sizeof colour);
    all &= colour;
  }
  return n > 0 && all == ~0u;
}

// True when the blend in force gives back a source of alpha 1 unchanged, so that drawing it
// unblended writes the same pixels: colour weighted by the source alpha or by one and the target
// by one minus the source alpha or by zero, alpha likewise, into 8-bit targets only (in a float
// target an infinite pixel times zero is not zero).
bool BlendGivesOpaqueSource(const StateBlock& s) {
  // With blending already off there is nothing to gain. DrawBatchOrBuffer also relies on this test
  // when it switches blending back on after the draw.
  if (!s.blendEnable) return false;
  // At a source alpha of 1 each accepted source factor is 1 and each accepted target factor is 0,
  // so a source of 0.5 gives 0.5 * 1 + target * 0 = 0.5.
  if ((s.srcBlend != 5 && s.srcBlend != 2) || (s.destBlend != 6 && s.destBlend != 1)) return false;
  // Alpha factors: the source colour stands for the source alpha, one minus it for one minus.
  const int32_t sa = s.srcBlendAlpha, da = s.destBlendAlpha;
  if ((sa != 2 && sa != 3 && sa != 5) || (da != 1 && da != 4 && da != 6)) return false;
  for (int i = 0; i < 4; ++i)
    if (const GPUTexture* t = RenderTargetStack_GetTarget(i); t && t->format != 6) return false;
  return true;
}

// Draws with the built-in pair for the format, or the game's shader. A batch whose every vertex
// colour is white (`white`) draws the texture's texels as they are, through a pixel shader
// without the multiply by the colour; one whose every texel sampled and vertex alpha is opaque
// (`opaque`) draws unblended where the blend in force would give back the source whole. Both
// write the same pixels as the general path, at a fraction of the fill cost on a software
// rasteriser (an unblended copy of texels is its cheapest fill).
void DrawBatchOrBuffer(int kind, int count, uint32_t offset, int32_t format, plat::gpu::Buffer* buf, bool white, bool opaque) {
  if (!g_Display.device) return;
  int32_t stride = VertexFormat_Stride(format);
  // Defaults for whatever the branches below leave unset, such as a game shader without device
  // objects.
  plat::gpu::InputLayout* layout = g_layout36;
  plat::gpu::VertexShader* vs = g_vs[BUILTIN_COLOUR];
  plat::gpu::PixelShader* ps = g_ps[BUILTIN_COLOUR];
  int builtin = BUILTIN_COLOUR;  // the built-in pair drawn with, -1 for a game shader's
  bool builtinBuffers = true;
  bool lighting = RenderStateManager::GetRenderState(RS_LIGHTING) != 0;
  if (g_CurrentUserShader) {
    builtinBuffers = false;
    // Keeps the plain, copy and unblended shortcuts off, since they stand in for built-in pixel
    // shaders only.
    builtin = -1;
    GPUShader* s = g_CurrentUserShader;
    if (s->vs) {
      vs = s->vs;
      ps = s->ps;
      if (s->UploadConstants) s->UploadConstants(s);
      // A shader that has no layout for the format yields null, and the draw is then dropped with
      // a message further down.
      layout = s->LayoutForFormat ? s->LayoutForFormat(s, format) : nullptr;
      StateManager_SetDirty(SM_DIRTY_TRANSFORMS | SM_DIRTY_PIXEL_MATERIAL |
                            SM_DIRTY_VERTEX_MATERIAL | SM_DIRTY_LIGHTING);
    }
  } else if (format & VERTEX_FORMAT_ID_BIT) {
    VertexFormat* f = VertexFormat_Find(format);
    if (f) {
      const uint32_t P = 1u << VF_USAGE_POSITION, C = 1u << VF_USAGE_COLOUR,
                     N = 1u << VF_USAGE_NORMAL, T = 1u << VF_USAGE_TEXCOORD;
      int which = -1;
      // The usage sets are compared whole, not bit by bit: position, colour and texture coordinate
      // select the textured pair, while position, colour and normal match no pair and leave the
      // defaults.
      if (f->usageSet == (P | C))
        which = BUILTIN_COLOUR;
      else if (f->usageSet == (P | C | T))
        which = BUILTIN_TEXTURED;
      else if (f->usageSet == (P | C | N | T))
        which = lighting ? BUILTIN_LIT : BUILTIN_UNLIT;
      if (which >= 0) {
        vs = g_vs[which];
        ps = g_ps[which];
        layout = CachedLayout(which, f);
        builtin = which;
      }
    }
  } else if (format == 16) {
    layout = g_layout16;
  } else if (format == 24) {
    layout = g_layout24;
    vs = g_vs[BUILTIN_TEXTURED];
    ps = g_ps[BUILTIN_TEXTURED];
    builtin = BUILTIN_TEXTURED;
  } else if (format == 36) {
    int which = lighting ? BUILTIN_LIT : BUILTIN_UNLIT;
    vs = g_vs[which];
    ps = g_ps[which];
    builtin = which;
  }
  const StateBlock& states = StateBlock_Get();
  // The plain shaders know neither fog nor alpha test, so both must be off. If a plain shader
  // could not be created its slot is null and the general one stays in use.
  const bool plain = builtin >= 0 && !states.fogEnable && !states.alphaTestEnable && g_psPlain[builtin];
  const bool copy = plain && white && builtin == BUILTIN_TEXTURED && g_psCopy;
  if (plain) ps = copy ? g_psCopy : g_psPlain[builtin];
  const bool unblended = plain && opaque && builtin == BUILTIN_TEXTURED && BlendGivesOpaqueSource(states);
  g_stats.copiedBatches += copy ? 1 : 0;
  g_stats.unblendedBatches += unblended ? 1 : 0;
  if (!layout) {
    DebugConsole().Output("Draw failed due to invalid input layout\n");
    return;
  }
  plat::gpu::DeviceContext* ctx = g_Display.context;
  // The byte offset selects the first vertex, which is why Draw below starts at vertex 0.
  ctx->IASetVertexBuffers(0, buf, uint32_t(stride), offset);
  ctx->IASetPrimitiveTopology(TopologyFor(kind));
  ctx->IASetInputLayout(layout);
  ctx->VSSetShader(vs);
  ctx->PSSetShader(ps);
  // Has to come before StateManager_Apply so that this draw sees it.
  if (unblended) StateBlock_SetRenderState(RS_BLENDENABLE, 0);
  StateManager_Apply(builtinBuffers);
  ctx->Draw(uint32_t(count), 0);
  // Setting 1 is a true restore, because BlendGivesOpaqueSource accepts only states with blending
  // on.
  if (unblended) StateBlock_SetRenderState(RS_BLENDENABLE, 1);
}

// Copies the open batch from staging into a ring buffer and draws it. Every way out goes through
// ResetBatch, so callers find an empty batch afterwards even when the device is absent or a buffer
// cannot be created or mapped.
void Submit() {
  int c = g_b.count;
  if (c > g_stats.largestBatch) g_stats.largestBatch = c;
  bool fan = g_b.kind == PR_TRIANGLEFAN;
  // A fan of c vertices holds c - 2 triangles: 5 vertices become 9, and 2 become none, which drops
  // the batch just below.
  int vertices = fan ? (c >= 3 ? (c - 2) * 3 : 0) : c;
  int32_t stride = g_b.stride;
  if (!g_Display.device || vertices <= 0) {
    ResetBatch();
    return;
  }
  uint32_t bytes = uint32_t(vertices) * uint32_t(stride);

  RingNode* node = nullptr;
  if (g_b.current) {
    RingNode* cur = g_b.current;
    // Rounds up to a whole vertex: offset 100 with a stride of 24 becomes (100 + 23) / 24 * 24 =
    // 120.
    cur->offset = (cur->offset + uint32_t(stride) - 1) / uint32_t(stride) * uint32_t(stride);
    // Summed in 64 bits so that a large batch cannot wrap round and seem to fit.
    if (uint64_t(cur->offset) + bytes <= cur->size) node = cur;
  }
  if (!node && g_b.head) {
    // Starts with the node after the current one, wraps from the tail to the head and ends after
    // one full round. Only a node large enough and not yet written in this frame qualifies, and it
    // is refilled from offset 0.
    RingNode* start = g_b.current ? g_b.current->next : g_b.head;
    if (!start) start = g_b.head;
    RingNode* n = start;
    int visited = 0;
    do {
      ++visited;
      if (n->size >= bytes && n->lastFrame < g_b.frame) {
        node = n;
        node->offset = 0;
        break;
      }
      n = n->next ? n->next : g_b.head;
    } while (n != start);
    if (visited > g_stats.longestRingSearch) g_stats.longestRingSearch = visited;
  }
  if (!node) {
    uint32_t want = bytes > kMinRingBytes ? bytes : kMinRingBytes;
    int32_t nodeStride = VertexFormat_Stride(g_b.format);
    // Rounds the size down to whole vertices: a stride of 100 gives 5898 vertices and a buffer of
    // 589800 bytes.
    uint32_t capacity = want / uint32_t(nodeStride);
    plat::gpu::BufferDesc d{capacity * uint32_t(nodeStride), plat::gpu::kUsageDynamic, plat::gpu::kBindVertexBuffer,
                      plat::gpu::kCpuAccessWrite};
    plat::gpu::Buffer* buf = nullptr;
    GR_CHECK(g_Display.device->CreateBuffer(d, nullptr, &buf), "GR_D3D_Device->CreateBuffer");
    if (!buf) {
      ResetBatch();
      return;
    }
    node = new RingNode;
    if (!node) {
      // No memory for the ring's record: the batch is dropped, as without a device buffer.
      buf->Release();
      ResetBatch();
      return;
    }
    node->usage = 2;
    node->buffer = buf;
    node->format = g_b.format;
    node->stride = nodeStride;
    node->size = d.byteWidth;
    node->lastFrame = -1;
    if (g_b.tail)
      g_b.tail->next = node;
    else
      g_b.head = node;
    g_b.tail = node;
    ++g_b.nodes;
    ++g_stats.buffersCreated;
  }
  g_b.current = node;

  plat::gpu::MappedSubresource m;
  plat::gpu::HRESULT hr = g_Display.context->Map(
      node->buffer, node->offset == 0 ? plat::gpu::kMapWriteDiscard : plat::gpu::kMapWriteNoOverwrite, &m);
  if (plat::gpu::Failed(hr) || !m.data) {
    GR_CHECK(hr, "Map");
    ResetBatch();
    return;
  }
  node->lastFrame = g_b.frame;
  uint8_t* dst = static_cast<uint8_t*>(m.data) + node->offset;
  if (fan) {
    // Expand the fan on the copy: (0, i, i + 1) for i = 1 .. c - 2.
    const uint8_t* src = g_b.staging;
    size_t s = size_t(stride);
    for (int i = 1; i <= c - 2; ++i) {
      memcpy(dst, src, s);
      memcpy(dst + s, src + size_t(i) * s, s);
      memcpy(dst + 2 * s, src + size_t(i + 1) * s, s);
      dst += 3 * s;
    }
  } else {
    memcpy(dst, g_b.staging, bytes);
  }
  g_Display.context->Unmap(node->buffer);

  Graphics_SetTexture(g_BaseTextureStage, g_b.texture);
  DrawBatchOrBuffer(fan ? PR_TRIANGLELIST : g_b.kind, vertices, node->offset, g_b.format, node->buffer,
                    g_plainFills && g_b.format == 24 && AllVerticesWhite(g_b.staging, c),
                    g_plainFills && g_b.opaqueCount >= c);
  // Moved on only after the draw, which needs the offset where this batch begins.
  node->offset += bytes;
  g_stats.verticesThisFrame += c;
  ++g_stats.batches;
  ResetBatch();
}

}  // namespace

// The result is at least 1 on every path, so the divisions by stride in Submit and
// VertexBuilder_Alloc cannot divide by zero.
int32_t VertexFormat_Stride(int32_t format) {
  if (format & VERTEX_FORMAT_ID_BIT) {
    VertexFormat* f = VertexFormat_Find(format);
    if (!f || f->stride <= 0) {
      DebugConsole().Output("Invalid vertex format: 0x%x\n", unsigned(format));
      return 1;
    }
    return f->stride;
  }
  return format > 0 ? format : 1;
}

// Joins the open batch if kind, texture and format match, no render state change is pending,
// neither is a strip and the room suffices; otherwise it flushes and opens a new batch. Fill the
// returned room before the next reserve or flush: a flush reads it, and a reserve may move the
// memory.
void* VertexBuilder_Alloc(int kind, GPUTexture* texture, int32_t format, int n) {
  ++g_stats.reserveCalls;
  if (n < 0) n = 0;
  size_t term;
  if (texture == g_b.texture && kind == g_b.kind && format == g_b.format &&
      RenderStateManager::AnyDirty() == 0 && !g_b.strip && g_b.count + n <= g_b.capacity) {
    term = size_t(g_b.count);
  } else {
    // Read before the flush, which sets the count to zero.
    int old = g_b.count;
    int oldCapacity = g_b.capacity;
    VertexBuilder_Flush();
    g_b.kind = kind;
    g_b.texture = texture;
    g_b.format = format;
    g_b.stride = VertexFormat_Stride(format);
    g_b.strip = kind == PR_LINESTRIP || kind == PR_TRIANGLESTRIP || kind == PR_TRIANGLEFAN;
    int64_t sum = int64_t(old) + n;
    // If the old batch ended for lack of room, the buffer is grown to hold old and new together,
    // though the old vertices are already drawn. With 4096 bytes and a stride of 24 the capacity
    // is 170; 168 vertices plus 6 need 4176 bytes, so the buffer grows to 8192 and later batches
    // can reach 341. A batch ended for another reason asks only for its own room.
    term = (sum > oldCapacity && sum <= kMaxGrowVertices) ? size_t(old) : 0;
  }
  size_t need = (term + size_t(n)) * size_t(g_b.stride);
  if (need > g_b.stagingSize) {
    size_t size = NextPowerOfTwo(need);
    // Kept apart from g_b.staging, so that on failure the batch still describes the old block.
    void* grown = MM_REALLOC(g_b.staging, size);
    if (!grown) {
      // No room: the caller gets nothing rather than memory past the buffer's end.
      g_b.capacity = int(g_b.stagingSize / size_t(g_b.stride));
      return nullptr;
    }
    g_b.staging = static_cast<uint8_t*>(grown);
    g_b.stagingSize = size;
  }
  // Capacity always follows the current stride, so no reserve reaches past the buffer's end.
  g_b.capacity = int(g_b.stagingSize / size_t(g_b.stride));
  void* p = g_b.staging + size_t(g_b.count) * size_t(g_b.stride);
  g_b.count += n;
  return p;
}

void VertexBuilder_ForgetTexture(GPUTexture* texture) {
  // Vertices already made with the texture are drawn before it goes.
  if (texture && g_b.texture == texture) {
    VertexBuilder_Flush();
    // ResetBatch leaves the texture in place, so without this line the pointer would outlive the
    // texture.
    g_b.texture = nullptr;
  }
}

// Gives back room from the end of the batch; asking for more than is reserved empties it. With 6
// vertices reserved and vouched for, giving back 2 leaves 4 of each.
void VertexBuilder_Unreserve(int n) {
  if (n <= 0) return;
  g_b.count = n > g_b.count ? 0 : g_b.count - n;
  if (g_b.opaqueCount > g_b.count) g_b.opaqueCount = g_b.count;
}

// Only a total is kept, not which vertices were meant, so each vertex must be vouched for once at
// most: marking 4 twice would also cover 4 that were never marked.
void VertexBuilder_MarkOpaque(int n) {
  if (n > 0) g_b.opaqueCount = g_b.opaqueCount + n > g_b.count ? g_b.count : g_b.opaqueCount + n;
}

// The order matters: the batch is drawn under the states it was reserved with, and only then do
// pending changes take effect.
void VertexBuilder_Flush() {
  if (g_b.kind != -1) Submit();
  RenderStateManager::ApplyDirty();
}

void VertexBuilder_FreeStaging() {
  // Submit reads the staging memory, so the batch has to be drawn before that memory is freed.
  VertexBuilder_Flush();
  MM_FREE(g_b.staging);
  g_b.staging = nullptr;
  g_b.stagingSize = 0;
  // With no capacity left, the next reserve that needs room allocates afresh.
  g_b.capacity = 0;
}

// The vertices in a device buffer are not inspected here, so neither the white nor the opaque
// shortcut is claimed for them.
void VertexBuilder_Draw(int kind, int count, uint32_t offset, int32_t format, plat::gpu::Buffer* buf) {
  DrawBatchOrBuffer(kind, count, offset, format, buf, false, false);
}

// Advancing the frame number lets Submit reuse the ring buffers written until now. Vertices still
// reserved are dropped without a draw, so flush before calling this.
void VertexBuilder_EndFrame() {
  ++g_b.frame;
  if (g_stats.verticesThisFrame > g_stats.largestFrame)
    g_stats.largestFrame = g_stats.verticesThisFrame;
  g_b.kind = -1;
  g_b.count = 0;
  g_stats.verticesThisFrame = 0;
}

void VertexBuilder_CreateDeviceObjects() {
  // Releases the earlier set first, so a repeated call does not leak it. Without a device
  // everything stays null and draws return early.
  VertexBuilder_ReleaseDeviceObjects();
  if (!g_Display.device) return;
  plat::gpu::Device* dev = g_Display.device;
  for (int i = 0; i < 4; ++i) {
    const char* vsrc = BuiltinShader_VertexSource(i);
    const char* psrc = BuiltinShader_PixelSource(i);
    Graphics_CheckHResult(dev->CreateVertexShader(vsrc, strlen(vsrc), &g_vs[i]), "", __FILE__,
                          __LINE__);
    Graphics_CheckHResult(dev->CreatePixelShader(psrc, strlen(psrc), &g_ps[i]), "", __FILE__,
                          __LINE__);
    const char* plain = BuiltinShader_PlainPixelSource(i);
    Graphics_CheckHResult(dev->CreatePixelShader(plain, strlen(plain), &g_psPlain[i]), "", __FILE__, __LINE__);
    g_vsCode[i] = vsrc;
  }
  const char* copy = BuiltinShader_CopyPixelSource();
  Graphics_CheckHResult(dev->CreatePixelShader(copy, strlen(copy), &g_psCopy), "", __FILE__, __LINE__);
  // A layout is created against a vertex shader's inputs. The 36-byte layout is made with the
  // unlit shader and serves the lit one as well.
  const char* unlit = g_vsCode[BUILTIN_UNLIT];
  const char* colour = g_vsCode[BUILTIN_COLOUR];
  const char* textured = g_vsCode[BUILTIN_TEXTURED];
  GR_CHECK(dev->CreateInputLayout(kElements36, 4, unlit, strlen(unlit), &g_layout36),
           "GR_D3D_Device->CreateInputLayout");
  GR_CHECK(dev->CreateInputLayout(kElements16, 2, colour, strlen(colour), &g_layout16),
           "GR_D3D_Device->CreateInputLayout");
  GR_CHECK(dev->CreateInputLayout(kElements24, 3, textured, strlen(textured), &g_layout24),
           "GR_D3D_Device->CreateInputLayout");
}

void VertexBuilder_ReleaseDeviceObjects() {
  for (RingNode* n = g_b.head; n;) {
    // Read before the node is deleted.
    RingNode* next = n->next;
    plat::gpu::SafeRelease(n->buffer);
    delete n;
    n = next;
  }
  g_b.head = g_b.tail = g_b.current = nullptr;
  g_b.nodes = 0;
  plat::gpu::SafeRelease(g_layout16);
  plat::gpu::SafeRelease(g_layout24);
  plat::gpu::SafeRelease(g_layout36);
  plat::gpu::SafeRelease(g_psCopy);
  for (int i = 0; i < 4; ++i) {
    plat::gpu::SafeRelease(g_vs[i]);
    plat::gpu::SafeRelease(g_ps[i]);
    plat::gpu::SafeRelease(g_psPlain[i]);
    g_vsCode[i] = nullptr;
    for (auto& e : g_caches[i].entries) plat::gpu::SafeRelease(e.second);
    g_caches[i].entries.clear();
    // The shortcut entry must go with the list, or CachedLayout would return a released layout for
    // the same format id.
    g_caches[i].lastId = -1;
    g_caches[i].last = nullptr;
  }
}

const VertexBuilderStats& VertexBuilder_Stats() { return g_stats; }
void VertexBuilder_SetPlainFills(bool on) {
  // Vertices already reserved are drawn under the setting they were made with, since Submit reads
  // the flag.
  VertexBuilder_Flush();
  g_plainFills = on;
}
// Clears all counters except the largest frame, which is carried across the reset.
void VertexBuilder_ResetStats() {
  int64_t largestFrame = g_stats.largestFrame;
  g_stats = VertexBuilderStats{};
  g_stats.largestFrame = largestFrame;
}
size_t VertexBuilder_StagingSize() { return g_b.stagingSize; }
int VertexBuilder_Capacity() { return g_b.capacity; }
int VertexBuilder_BatchCount() { return g_b.count; }
int64_t VertexBuilder_RingOffset() { return g_b.current ? int64_t(g_b.current->offset) : -1; }
int VertexBuilder_RingNodes() { return g_b.nodes; }

// Returns true even when no buffer was made, so whether there is one shows in vb->buffer, which
// the update and submit functions test.
bool VertexBuffer_CreateDeviceBuffer(VertexBufferDevice* vb, int32_t format, int32_t count,
                                     int32_t flags) {
  vb->format = format;
  vb->stride = VertexFormat_Stride(format);
  vb->flags = flags;
  uint64_t size = uint64_t(vb->stride) * uint64_t(count < 0 ? 0 : count);
  // A size past 32 bits counts as 0, and like a count of zero or less it creates no buffer: 200
  // million vertices of 36 bytes would need 7.2 billion bytes.
  vb->size = size > 0xFFFFFFFFu ? 0 : uint32_t(size);
  if (!g_Display.device || vb->size == 0) return true;
  bool dynamic = (flags & 2) != 0;
  plat::gpu::BufferDesc d{vb->size, dynamic ? plat::gpu::kUsageDynamic : plat::gpu::kUsageDefault,
                    plat::gpu::kBindVertexBuffer, dynamic ? uint32_t(plat::gpu::kCpuAccessWrite) : 0u};
  plat::gpu::SafeRelease(vb->buffer);
  GR_CHECK(g_Display.device->CreateBuffer(d, nullptr, &vb->buffer), "GR_D3D_Device->CreateBuffer");
  return true;
}

void VertexBuffer_UpdateDeviceBuffer(VertexBufferDevice* vb, const void* data, uint32_t length) {
  if (!vb->buffer || !g_Display.device) return;
  // Data longer than the buffer is cut off at its end. For a buffer the box below counts bytes
  // along x, from 0 up to n.
  uint32_t n = length < vb->size ? length : vb->size;
  plat::gpu::Box box{0, 0, 0, n, 1, 1};
  g_Display.context->UpdateSubresource(vb->buffer, 0, &box, data, 0);
}

void VertexBuffer_ReleaseDeviceBuffer(VertexBufferDevice* vb) { plat::gpu::SafeRelease(vb->buffer); }

void VertexBuffer_SubmitDeviceBuffer(int kind, int count, uint32_t offset, int32_t format,
                                     GPUTexture* texture, VertexBufferDevice* vb) {
  if (!vb->buffer) return;
  // Draws earlier vertices first to keep the drawing order. It must also precede the texture
  // change, because Submit sets the texture of its own batch.
  VertexBuilder_Flush();
  Graphics_SetTexture(g_BaseTextureStage, texture);
  VertexBuilder_Draw(kind, count, offset, format, vb->buffer);
  ++g_stats.batches;
}

float Graphics_ClampDepth(float z) {
  if (z < -16000.0f) return -16000.0f;
  if (z > 16000.0f) return 16000.0f;
  return z;
}
void Graphics_SetDepth(float z) { g_GraphicsDepth = Graphics_ClampDepth(z); }

// Clears through the target views when the last viewport covers the whole target, and otherwise
// draws a quad that fills just the viewport. Bit 0 of flags selects colour and bit 1 depth; with
// flags 0 nothing happens.
void Graphics_ClearTargets(uint32_t colour, float depth, int32_t, uint32_t flags) {
  if (!g_Display.device || flags == 0) return;
  plat::gpu::DeviceContext* ctx = g_Display.context;
  GPUTexture* targets[4];
  int nTargets = 0;
  for (int i = 0; i < 4; ++i) {
    GPUTexture* t = RenderTargetStack_GetTarget(i);
    // Packs the usable targets to the front, so targets[0] is valid whenever nTargets is above 0,
    // even if slot 0 is empty.
    if (t && GPUTexture_TargetView(t)) targets[nTargets++] = t;
  }
  plat::gpu::DepthStencilView* dsv = nullptr;
  int32_t width, height;
  if (nTargets > 0) {
    GPUTexture* d = RenderTargetStack_GetDepth();
    if (d) dsv = GPUTexture_DepthView(d);
    width = targets[0]->width;
    height = targets[0]->height;
  } else {
    width = g_Display.requestedWidth;
    height = g_Display.requestedHeight;
  }
  int32_t vp[4];
  Graphics_GetLastViewport(vp);
  if (vp[0] == 0 && vp[1] == 0 && vp[2] == width && vp[3] == height) {
    StateBlock_Save();
    StateBlock_SetRenderState(RS_COLORWRITEENABLE, 15);
    if (flags & 1) {
      // The lowest byte is red: 0xFF0080FF unpacks to red 1, green 0.502, blue 0 and alpha 1.
      float rgba[4] = {float(colour & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                       float((colour >> 16) & 0xFF) / 255.0f, float(colour >> 24) / 255.0f};
      if (nTargets == 0) {
        ctx->ClearRenderTargetView(g_Display.backBufferView, rgba);
      } else {
        for (int i = 0; i < nTargets; ++i) ctx->ClearRenderTargetView(targets[i]->gpu->rtv, rgba);
      }
    }
    if ((flags & 2) && dsv)
      ctx->ClearDepthStencilView(dsv, plat::gpu::kClearDepth | plat::gpu::kClearStencil, 1.0f, 0);
    StateBlock_Restore();
  } else {
    // Earlier vertices must be drawn before the matrices, states and shader change beneath them.
    VertexBuilder_Flush();
    Matrix44 saved[3];
    for (int i = 0; i < 3; ++i) Graphics_GetMatrix(i, &saved[i]);
    Matrix44 id = Matrix44::Identity();
    // With identity matrices the corners at -1 and 1 land on the edges of the viewport.
    Graphics_SetMatrices(&id, &id, &id);
    StateBlock_Save();
    StateBlock_SetRenderState(RS_CULLMODE, 0);
    StateBlock_SetRenderState(RS_ALPHATESTENABLE, 0);
    StateBlock_SetRenderState(RS_BLENDENABLE, 0);
    // A clear of depth alone still draws the quad, with colour writes masked off.
    StateBlock_SetRenderState(RS_COLORWRITEENABLE, (flags & 1) ? 15 : 0);
    if (flags & 2) {
      // Depth is written only while the depth test is on, so the test is enabled here and switched
      // off in the other branch to leave depth untouched.
      StateBlock_SetRenderState(RS_ZTESTENABLE, 1);
      StateBlock_SetRenderState(RS_ZFUNC, 8);
      StateBlock_SetRenderState(RS_ZWRITEENABLE, 1);
    } else {
      StateBlock_SetRenderState(RS_ZTESTENABLE, 0);
    }
    bool pushed = nTargets > 1 && RenderTargetStack_Push();
    CShader* shader = Shader_Current();
    // Lifts the game's shader so that the quad draws with the built-in colour pair; it is put back
    // at the end.
    Shader_SetPending(nullptr);
    Shader_Commit();
    int passes = nTargets > 0 ? nTargets : 1;
    for (int i = 0; i < passes; ++i) {
      if (pushed) {
        // Binds one target at a time in slot 0 and empties the others, so each pass fills a single
        // target.
        for (int s = 0; s < 4; ++s) RenderTargetStack_SetTarget(s, s == 0 ? targets[i] : nullptr);
      }
      auto* v = static_cast<Vertex16*>(VertexBuilder_Alloc(PR_TRIANGLESTRIP, nullptr, 16, 4));
      const float xy[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
      for (int k = 0; k < 4; ++k) v[k] = {xy[k][0], xy[k][1], depth, colour};
      // Flushed inside the loop so that the quad reaches this pass's target before the next one is
      // bound.
      VertexBuilder_Flush();
    }
    if (pushed) RenderTargetStack_Pop();
    // The saved matrices go back in the order 2, 0, 1, not in the order they were read; keep it
    // that way.
    Graphics_SetMatrices(&saved[2], &saved[0], &saved[1]);
    StateBlock_Restore();
    Shader_SetPending(shader);
    Shader_Commit();
  }
  ++g_stats.clears;
}
