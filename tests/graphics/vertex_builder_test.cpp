/*
 * Runs the vertex builder against a recording device and checks the draws, maps and state objects
 * that come out. A test reserves vertices with VertexBuilder_Alloc, which may close the open
 * batch, then calls VertexBuilder_Flush to draw what is still pending and reads the events back
 * from rec. The staging buffer, the ring, the render states and the current user shader are shared
 * between calls, so the fixture brings the builder to a known start and several tests put back
 * what they changed. Events count from the last rec.Clear, which is why many tests clear the list
 * just before the step they measure.
 */
#include <cstring>
#include <string>
#include <vector>

#include "graphics_fixture.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/graphics/vertex_format.h"

using plat::gpu::Rec;
using plat::gpu::RecEvent;

namespace {

class VertexBuilderTest : public RecordingDisplay {
 protected:
  // The reserve is flushed so that no open batch reaches the test, and the list is cleared last so
  // that nothing recorded here counts in a test's events.
  void SetUp() override {
    RecordingDisplay::SetUp();
    // Give the staging buffer room: a batch also ends when the staging room runs out, and the
    // buffer keeps its size from one test to the next within a process.
    VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, 1000);
    VertexBuilder_Flush();
    VertexBuilder_CreateDeviceObjects();  // an empty ring again
    rec.Clear();
  }
  // Reserves n vertices, whatever the name says, and fills them all. The fourth value of vertex i
  // is x + i, so a drawn vertex tells which reserve it came from and its place there: the second
  // vertex of a reserve with x = 100 carries 101.
  Vertex24* Quad(int kind, GPUTexture* tex, int n, float x) {
    auto* v = static_cast<Vertex24*>(VertexBuilder_Alloc(kind, tex, 24, n));
    for (int i = 0; i < n; ++i) v[i] = {0, 0, 0xFFFFFFFFu, x + float(i), 0, 0};
    return v;
  }
  // Reads back the number Quad stored in drawn vertex i. For i = 6 that is byte 6 * 24 + 12 = 156.
  // It copies with memcpy because the recorded bytes are not float objects.
  static float X24(const RecEvent* draw, int i) {
    float x;
    memcpy(&x, &draw->bytes[size_t(i) * 24 + 12], 4);
    return x;
  }
};

// Triangles of a list are independent, so two lists can simply be appended: 6 + 6 vertices give
// one draw of 12, with the second reserve starting at index 6. Appending a strip to a strip would
// add triangles across the join, so each strip gets its own draw.
TEST_F(VertexBuilderTest, ListsMergeAndStripsEndTheirBatch) {
  Quad(PR_TRIANGLELIST, DefaultWhiteTexture, 6, 0);
  Quad(PR_TRIANGLELIST, DefaultWhiteTexture, 6, 100);
  VertexBuilder_Flush();
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->a, 12);
  EXPECT_EQ(draws[0]->c, plat::gpu::kTopologyTriangleList);
  EXPECT_EQ(X24(draws[0], 6), 100.0f);

  rec.Clear();
  Quad(PR_TRIANGLESTRIP, DefaultWhiteTexture, 4, 0);
  Quad(PR_TRIANGLESTRIP, DefaultWhiteTexture, 4, 0);
  VertexBuilder_Flush();
  draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->c, plat::gpu::kTopologyTriangleStrip);

  // Another texture or format also starts a new batch.
  rec.Clear();
  // Each reserve differs from the one before in a single thing, first the texture and then the
  // vertex size, so both reasons for a split are covered and three draws result.
  Quad(PR_TRIANGLELIST, DefaultWhiteTexture, 3, 0);
  Quad(PR_TRIANGLELIST, nullptr, 3, 0);
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 16, 3);
  VertexBuilder_Flush();
  EXPECT_EQ(rec.Count(Rec::Draw), 3u);
}

TEST_F(VertexBuilderTest, RenderStateChangeSplitsTheBatchAndTheFirstPartKeepsTheOldState) {
  Quad(PR_TRIANGLELIST, nullptr, 3, 0);
  VertexBuilder_Flush();  // states of the defaults are now on the device
  rec.Clear();

  Quad(PR_TRIANGLELIST, nullptr, 3, 0);
  // The vertices already reserved belong to the old blend state, so they must reach the device
  // before the new state does. The split comes with the next reserve.
  RenderStateManager::SetRenderState(RS_SRCBLEND, 2);  // one
  Quad(PR_TRIANGLELIST, nullptr, 3, 10);
  VertexBuilder_Flush();
  ASSERT_EQ(rec.Count(Rec::Draw), 2u);
  // The new blend state is built after the first draw, before the second.
  int firstDraw = -1, blend = -1, secondDraw = -1;
  for (int i = 0; i < int(rec.events.size()); ++i) {
    const RecEvent& e = rec.events[size_t(i)];
    // The first draw found fills firstDraw and a later one fills secondDraw. This works because
    // exactly two draws were asserted above.
    if (e.kind == Rec::Draw) (firstDraw < 0 ? firstDraw : secondDraw) = i;
    if (e.kind == Rec::CreateBlendState) blend = i;
  }
  // An assertion, not an expectation, because blend is used as an index into the events below and
  // -1 would read outside them.
  ASSERT_GE(blend, 0);
  EXPECT_LT(firstDraw, blend);
  EXPECT_LT(blend, secondDraw);
  auto* bs = static_cast<plat::gpu::BlendState*>(rec.events[size_t(blend)].object);
  EXPECT_EQ(bs->desc.target[0].srcBlend, plat::gpu::kBlendOne);

  // Setting a state and setting it back before the next batch splits nothing.
  rec.Clear();
  Quad(PR_TRIANGLELIST, nullptr, 3, 0);
  // Blending has to be enabled before this step: writing 0 and then 1 ends at the value it had, so
  // AnyDirty reports 0 and the next reserve joins the open batch.
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 0);
  RenderStateManager::SetRenderState(RS_BLENDENABLE, 1);
  EXPECT_EQ(RenderStateManager::AnyDirty(), 0u);
  Quad(PR_TRIANGLELIST, nullptr, 3, 0);
  VertexBuilder_Flush();
  EXPECT_EQ(rec.Count(Rec::Draw), 1u);
  EXPECT_EQ(rec.Count(Rec::CreateBlendState), 0u);
}

// A fan of n vertices becomes (n - 2) * 3 list vertices, with triangle k made of vertices 0, k + 1
// and k + 2. Five vertices give 9, and the x values show both the shared centre and the winding
// order. VertexBuffer_CanDrawFrozen must refuse fans.
TEST_F(VertexBuilderTest, FanIsDrawnAsAListInFanOrder) {
  Quad(PR_TRIANGLEFAN, nullptr, 5, 0);  // x = 0, 1, 2, 3, 4
  VertexBuilder_Flush();
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->c, plat::gpu::kTopologyTriangleList);
  ASSERT_EQ(draws[0]->a, 9);
  const float want[9] = {0, 1, 2, 0, 2, 3, 0, 3, 4};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(X24(draws[0], i), want[i]) << i;
  EXPECT_FALSE(VertexBuffer_CanDrawFrozen(PR_TRIANGLEFAN));
}

TEST_F(VertexBuilderTest, StagingGrowthKeepsEveryReserveInsideTheBuffer) {
  // Fill a list batch to its capacity, then overflow it: the new buffer holds old + n.
  VertexBuilder_Flush();
  // Opens a batch of 24-byte vertices, so that the capacity read next is counted in that stride.
  Quad(PR_TRIANGLELIST, nullptr, 1, 0);
  int cap = VertexBuilder_Capacity();
  int fill = cap - VertexBuilder_BatchCount();
  // Brings the batch exactly to capacity, so that the next reserve of 100 cannot fit without
  // growth. A reserve of zero is avoided when the single vertex already filled it.
  if (fill > 0) Quad(PR_TRIANGLELIST, nullptr, fill, 0);
  int old = VertexBuilder_BatchCount();
  // The growth check below is meant for a batch that stays within 16384 vertices, so the test
  // stops here if the starting buffer is already too large for that.
  ASSERT_LE(old + 100, 16384);
  Quad(PR_TRIANGLELIST, nullptr, 100, 0);
  EXPECT_GE(VertexBuilder_StagingSize(), size_t(old + 100) * 24);

  // A single reserve far above the growth limit still gets its room.
  auto* big = static_cast<uint8_t*>(VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, 20000));
  // Writes the whole reserve, 480000 bytes, so that a buffer that is too short is really overrun
  // and not just reported with a wrong size.
  memset(big, 0x11, size_t(20000) * 24);
  EXPECT_GE(VertexBuilder_StagingSize(), size_t(20000) * 24);
  VertexBuilder_Flush();
  auto draws = rec.All(Rec::Draw);
  ASSERT_FALSE(draws.empty());
  // The last draw is the one to look at, since batches pending before the big reserve are drawn
  // ahead of it.
  EXPECT_EQ(draws.back()->a, 20000);

  // Capacity follows the stride: 36-byte vertices in a buffer grown for 16-byte ones.
  size_t size = VertexBuilder_StagingSize();
  // Fills the buffer with as many 16-byte vertices as it holds, then changes to 36 bytes. A buffer
  // of 480000 bytes would hold 30000 of the first but only 13333 of the second, so a capacity kept
  // from the old stride would let reserves run past the end.
  int n16 = int(size / 16);
  VertexBuilder_Alloc(PR_POINTLIST, nullptr, 16, n16);
  auto* p = static_cast<uint8_t*>(VertexBuilder_Alloc(PR_POINTLIST, nullptr, 36, 1));
  EXPECT_EQ(VertexBuilder_Capacity(), int(VertexBuilder_StagingSize() / 36));
  // One 36-byte vertex is already in the batch, so this reserve fills it to the last whole vertex.
  int room = VertexBuilder_Capacity() - 1;
  p = static_cast<uint8_t*>(VertexBuilder_Alloc(PR_POINTLIST, nullptr, 36, room));
  memset(p, 0x22, size_t(room) * 36);  // the sanitizer build checks the bound
  VertexBuilder_Flush();
}

// Draw offsets must be whole multiples of the stride. The first draw uses bytes 0 to 47, and the
// next multiple of 36 is 72, so 24 bytes are skipped. Discarding replaces the buffer's contents,
// so it suits only a write at the start; the second write lands behind data the device may still
// read and maps without overwriting.
TEST_F(VertexBuilderTest, RingOffsetsAlignToTheStrideAndMapDiscardOnlyAtOffsetZero) {
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 16, 3);  // 48 bytes
  VertexBuilder_Flush();
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 36, 3);
  VertexBuilder_Flush();
  auto draws = rec.All(Rec::Draw);
  auto maps = rec.All(Rec::Map);
  ASSERT_EQ(draws.size(), 2u);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_EQ(draws[0]->offset, 0u);
  EXPECT_EQ(draws[1]->offset, 72u);  // 48 rounded up to a multiple of 36
  EXPECT_EQ(maps[0]->a, plat::gpu::kMapWriteDiscard);
  EXPECT_EQ(maps[1]->a, plat::gpu::kMapWriteNoOverwrite);
}

TEST_F(VertexBuilderTest, RingNeverDiscardsABufferWrittenThisFrame) {
  const int big = 16384;  // 393216 bytes of 24-byte vertices; a ring buffer holds one
  // No vertex bytes are read in this test, so the recorder need not keep 384 KB for each large
  // draw.
  rec.recordDrawBytes = false;
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, big);
  VertexBuilder_Flush();
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, big);
  VertexBuilder_Flush();
  EXPECT_EQ(VertexBuilder_RingNodes(), 2);  // the first buffer was written this frame
  // The frame's end makes the first buffer available again: the third large write discards it and
  // no third node is added.
  VertexBuilder_EndFrame();
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, big);
  VertexBuilder_Flush();
  EXPECT_EQ(VertexBuilder_RingNodes(), 2);  // the first buffer is reused next frame
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, 3);
  VertexBuilder_Flush();
  auto maps = rec.All(Rec::Map);
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(maps.size(), 4u);
  EXPECT_EQ(maps[0]->a, plat::gpu::kMapWriteDiscard);
  EXPECT_EQ(maps[1]->a, plat::gpu::kMapWriteDiscard);
  EXPECT_NE(maps[0]->object, maps[1]->object);
  EXPECT_EQ(maps[2]->a, plat::gpu::kMapWriteDiscard);
  EXPECT_EQ(maps[2]->object, maps[0]->object);
  EXPECT_EQ(maps[3]->a, plat::gpu::kMapWriteNoOverwrite);
  // The small batch fits behind the large one in the same buffer. 16384 * 24 = 393216 is already a
  // multiple of 24, so nothing is rounded.
  EXPECT_EQ(draws[3]->offset, uint32_t(big) * 24);
  EXPECT_GE(rec.All(Rec::CreateBuffer).size(), 2u);
}

TEST_F(VertexBuilderTest, UnknownFormatAndMissingLayoutAreReported) {
  // With the id bit set the value is looked up as a registered format and not taken as a stride.
  // No format has this id, and the message prints the whole value, bit included.
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, VERTEX_FORMAT_ID_BIT | 0x4567, 3);
  VertexBuilder_Flush();
  std::string out = Console();
  EXPECT_NE(out.find("Invalid vertex format: 0x1004567\n"), std::string::npos);
  // Stride 1 and the default 36-byte layout: drawn, never past the staging buffer.
  EXPECT_EQ(rec.Count(Rec::Draw), 1u);

  // A user shader that has no layout for the format drops the draw with the message.
  GPUShader shader;
  const char src[] = "user";
  ASSERT_EQ(g_Display.device->CreateVertexShader(src, 4, &shader.vs), plat::gpu::kOk);
  // The global points at a local object, so it has to be cleared before the shader is released and
  // goes out of scope.
  g_CurrentUserShader = &shader;
  rec.Clear();
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 16, 3);
  VertexBuilder_Flush();
  g_CurrentUserShader = nullptr;
  shader.vs->Release();
  EXPECT_EQ(rec.Count(Rec::Draw), 0u);
  EXPECT_NE(Console().find("Draw failed due to invalid input layout\n"), std::string::npos);
}

// The shader pair follows from the usages, not from the stride or id: f1 has position and colour
// only, f2 adds texture coordinates. f2 and the built-in 24 share stride and shaders yet stay
// separate draws, because their layouts differ. The formats are freed only after the flush that
// draws with them.
TEST_F(VertexBuilderTest, CustomFormatsChooseTheBuiltinPairByUsage) {
  const VertexElement pc[] = {{0, VF_TYPE_FLOAT3, VF_USAGE_POSITION}, {12, VF_TYPE_COLOUR, VF_USAGE_COLOUR}};
  const VertexElement pct[] = {{0, VF_TYPE_FLOAT3, VF_USAGE_POSITION},
                               {12, VF_TYPE_COLOUR, VF_USAGE_COLOUR},
                               {16, VF_TYPE_FLOAT2, VF_USAGE_TEXCOORD}};
  int32_t f1 = VertexFormat_Register(pc, 2);
  int32_t f2 = VertexFormat_Register(pct, 3);
  ASSERT_NE(f1, -1);
  EXPECT_EQ(VertexFormat_Find(f2)->stride, 24);
  EXPECT_TRUE(VertexFormat_HasPositionAndColour(VertexFormat_Find(f1)->usageSet));
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, f1, 3);
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, f2, 3);
  VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 24, 3);
  VertexBuilder_Flush();
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]->stride, 16u);
  EXPECT_NE(draws[0]->vs, draws[1]->vs);
  EXPECT_EQ(draws[1]->vs, draws[2]->vs);       // textured pair for both
  EXPECT_NE(draws[1]->layout, draws[2]->layout);  // the format's own layout
  EXPECT_EQ(rec.Count(Rec::CreateInputLayout), 2u);
  VertexFormat_FreeAll();
}

// Fog and alpha test off, the built-in pairs draw with the plain pixel shader; either on, with
// the one that applies them.
TEST_F(VertexBuilderTest, PixelShaderFollowsFogAndAlphaTest) {
  struct Case {
    int32_t fog, alphaTest;
    bool plain;
  };
  // Covers all four combinations. One shader variant handles both features, so with fog alone the
  // source must still contain the alpha test's discard, and the other way round.
  for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{0, 1, false}, Case{1, 1, false}}) {
    StateBlock_SetRenderState(RS_FOGENABLE, c.fog);
    StateBlock_SetRenderState(RS_ALPHATESTENABLE, c.alphaTest);
    rec.Clear();
    VertexBuilder_Alloc(PR_TRIANGLELIST, nullptr, 16, 3);
    VertexBuilder_Alloc(PR_TRIANGLELIST, DefaultWhiteTexture, 24, 3);
    VertexBuilder_Flush();
    auto draws = rec.All(Rec::Draw);
    ASSERT_EQ(draws.size(), 2u);
    for (const RecEvent* d : draws) {
      const std::string& source = plat::gpu::RecordedShaderSource(d->ps);
      EXPECT_EQ(source.find("discard") == std::string::npos, c.plain) << c.fog << c.alphaTest;
      EXPECT_EQ(source.find("fogenable") == std::string::npos, c.plain) << c.fog << c.alphaTest;
    }
    EXPECT_NE(draws[0]->ps, draws[1]->ps);  // colour and textured
  }
  // Puts both states back to off, the values under which the plain shader is chosen.
  StateBlock_SetRenderState(RS_FOGENABLE, 0);
  StateBlock_SetRenderState(RS_ALPHATESTENABLE, 0);
}

// A clear that covers the whole target goes through the device's clear calls, so no draw is
// recorded and nothing has to be saved. In the colour 0x80FF0000 the top byte is alpha, 128 / 255,
// and the next is blue, 1.0. Matrices and the state block are compared byte for byte.
TEST_F(VertexBuilderTest, FullViewportClearLeavesMatricesShaderAndStatesAlone) {
  ASSERT_TRUE(Graphics_BeginFrame());
  Matrix44 before;
  Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &before);
  StateBlock blockBefore = StateBlock_Get();
  rec.Clear();
  Graphics_ClearTargets(0x80FF0000u, 1.0f, 0, 3);
  EXPECT_EQ(rec.Count(Rec::Draw), 0u);
  auto clears = rec.All(Rec::ClearTarget);
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_FLOAT_EQ(clears[0]->rgba[2], 1.0f);
  EXPECT_NEAR(clears[0]->rgba[3], 128.0f / 255.0f, 1e-6);
  EXPECT_EQ(rec.Count(Rec::ClearDepth), 1u);  // ScreenTexture has a depth buffer
  Matrix44 after;
  Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &after);
  EXPECT_EQ(memcmp(&before, &after, sizeof after), 0);
  EXPECT_EQ(memcmp(&blockBefore, &StateBlock_Get(), sizeof blockBefore), 0);
  Graphics_EndFrame(false);

  // The back buffer has no depth: a clear with no target bound clears colour only.
  RenderTargetStack_SetTarget(0, nullptr);
  rec.Clear();
  Graphics_ClearTargets(0, 1.0f, 0, 3);
  EXPECT_EQ(rec.Count(Rec::ClearTarget), 1u);
  EXPECT_EQ(rec.Count(Rec::ClearDepth), 0u);
}

// A device clear ignores the viewport, so a smaller area is filled by drawing a four-vertex strip
// in the clear colour. That draw passes through the normal pipeline, so the matrix and the state
// block must be the same afterwards as before.
TEST_F(VertexBuilderTest, PartialViewportClearIsDrawnAndRestoresEverything) {
  ASSERT_TRUE(Graphics_BeginFrame());
  Graphics_SetViewport(10, 10, 100, 100);
  StateBlock blockBefore = StateBlock_Get();
  Matrix44 before;
  Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &before);
  rec.Clear();
  Graphics_ClearTargets(0xFF00FF00u, 1.0f, 0, 1);
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->a, 4);
  EXPECT_EQ(draws[0]->c, plat::gpu::kTopologyTriangleStrip);
  uint32_t colour;
  memcpy(&colour, &draws[0]->bytes[12], 4);
  EXPECT_EQ(colour, 0xFF00FF00u);
  Matrix44 after;
  Graphics_GetMatrix(MATRIX_WORLD_VIEW_PROJECTION, &after);
  EXPECT_EQ(memcmp(&before, &after, sizeof after), 0);
  EXPECT_EQ(memcmp(&blockBefore, &StateBlock_Get(), sizeof blockBefore), 0);
  Graphics_EndFrame(false);
}

// Of 12 reserved vertices the last 3 are given back, which leaves 9. Index 8 is then the third
// vertex of the second reserve, 50 + 2 = 52, so the cut came off the end.
TEST_F(VertexBuilderTest, UnreserveGivesBackTheUnwrittenTail) {
  Quad(PR_TRIANGLELIST, nullptr, 6, 0);
  Quad(PR_TRIANGLELIST, nullptr, 6, 50);
  VertexBuilder_Unreserve(3);
  VertexBuilder_Flush();
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->a, 9);
  EXPECT_EQ(X24(draws[0], 8), 52.0f);
}

TEST_F(VertexBuilderTest, UserVertexBufferDeviceBuffers) {
  VertexBufferDevice dyn, fixed;
  // The last argument picks the kind of buffer: 2 gives a dynamic one the CPU can write, 0 a
  // default one filled through updates. The size is stride times count, here 16 * 4 = 64 bytes.
  ASSERT_TRUE(VertexBuffer_CreateDeviceBuffer(&dyn, 24, 10, 2));
  ASSERT_TRUE(VertexBuffer_CreateDeviceBuffer(&fixed, 16, 4, 0));
  ASSERT_TRUE(dyn.buffer && fixed.buffer);
  EXPECT_EQ(dyn.buffer->desc.usage, plat::gpu::kUsageDynamic);
  EXPECT_EQ(dyn.buffer->desc.cpuAccess, uint32_t(plat::gpu::kCpuAccessWrite));
  EXPECT_EQ(fixed.buffer->desc.usage, plat::gpu::kUsageDefault);
  EXPECT_EQ(fixed.size, 64u);
  std::vector<uint8_t> data(100, 0x5A);
  // The copy is cut to the buffer's 64 bytes, and the other 36 are dropped.
  VertexBuffer_UpdateDeviceBuffer(&fixed, data.data(), 100);  // more than the buffer holds
  auto updates = rec.All(Rec::Update);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0]->bytes.size(), 64u);

  Quad(PR_TRIANGLELIST, nullptr, 3, 0);  // pending batch is drawn first
  rec.Clear();
  // This draw bypasses the staging buffer, so the open batch has to go out first to keep the order
  // of the calls: draws[0] is that batch and draws[1] reads straight from the fixed buffer.
  VertexBuffer_SubmitDeviceBuffer(PR_TRIANGLESTRIP, 4, 0, 16, nullptr, &fixed);
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1]->object, fixed.buffer);
  EXPECT_EQ(draws[1]->c, plat::gpu::kTopologyTriangleStrip);
  EXPECT_EQ(draws[1]->bytes.size(), 64u);
  VertexBuffer_ReleaseDeviceBuffer(&dyn);
  VertexBuffer_ReleaseDeviceBuffer(&fixed);
  EXPECT_EQ(dyn.buffer, nullptr);
}

// Depth is held to the range -16000 to 16000: 20000 becomes 16000, while 123.5 passes unchanged.
TEST(GraphicsDepth, SetDepthClamps) {
  const struct { float in, out; } cases[] = {{20000, 16000}, {-20000, -16000}, {123.5f, 123.5f}};
  for (auto c : cases) {
    Graphics_SetDepth(c.in);
    EXPECT_EQ(g_GraphicsDepth, c.out);
  }
}

}  // namespace
