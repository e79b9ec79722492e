// Drawing particle systems on the recording display.
#include <cmath>

#include "runtime/graphics/matrix.h"
#include "runtime/graphics/render_state.h"
#include "tests/graphics/drawing_fixture.h"
#include "tests/particles/particle_fixture.h"

namespace parttest {
namespace {

class ParticleDrawTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    savedBehaviour = GeneralInfo_Get().newerBehaviour;
    GeneralInfo_Get().newerBehaviour = true;
    InstallFakeHooks();
    Particle_FreeAll();
    Particle_CreateShapeTextures();
    Graphics_SetDepth(0);
    Drawn();
  }
  void TearDown() override {
    Particle_Shutdown();
    Particle_Hooks() = ParticleHooks{};
    GeneralInfo_Get().newerBehaviour = savedBehaviour;
    DrawingTest::TearDown();
  }
  // The textured vertices drawn since the last look.
  std::vector<Vertex24> Vertices() {
    std::vector<Vertex24> all;
    for (const DrawnBatch& b : Drawn()) all.insert(all.end(), b.v24.begin(), b.v24.end());
    return all;
  }
  bool savedBehaviour = false;
};

TEST_F(ParticleDrawTest, ShapeQuadsCentreOnTheTruncatedPositionPlusTheSystemOrigin) {
  const int32_t t = ParticleType_Create();
  ParticleType_SetSize(t, 0.5f, 0.5f, 0, 0);
  ParticleType_SetShape(t, 1);
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_SetPosition(s, 100, 0);
  ParticleSystem_SetColour(s, 0x00FF00FF, 0.5f);  // green dropped, red and blue kept
  ParticleSystem_CreateParticles(s, 10.7f, 5.2f, t, 0xFFFFFF, 1);
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  const std::vector<Vertex24> v = Vertices();
  ASSERT_EQ(v.size(), 6u);
  const float expected[6][4] = {{94, -11, 0, 0}, {126, -11, 1, 0}, {126, 21, 1, 1},
                                {126, 21, 1, 1}, {94, 21, 0, 1},   {94, -11, 0, 0}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FLOAT_EQ(v[size_t(i)].x, expected[i][0]) << i;
    EXPECT_FLOAT_EQ(v[size_t(i)].y, expected[i][1]) << i;
    EXPECT_FLOAT_EQ(v[size_t(i)].u, expected[i][2]) << i;
    EXPECT_FLOAT_EQ(v[size_t(i)].v, expected[i][3]) << i;
  }
  EXPECT_EQ(v[0].colour & 0xFFFFFF, 0xFF00FFu);
  EXPECT_NEAR(double(v[0].colour >> 24), 127, 1);
  // A position that is not a number (from a script) stays so with the origin added, and its
  // whole-pixel centre is taken as 0.
  ParticleSystem_ClearParticles(s);
  ParticleSystem_CreateParticles(s, NAN, NAN, t, 0xFFFFFF, 1);
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  const std::vector<Vertex24> nan = Vertices();
  ASSERT_EQ(nan.size(), 6u);
  EXPECT_FLOAT_EQ(nan[0].x, -16);
  EXPECT_FLOAT_EQ(nan[0].y, -16);
  EXPECT_FLOAT_EQ(nan[2].x, 16);
  EXPECT_FLOAT_EQ(nan[2].y, 16);
}

TEST_F(ParticleDrawTest, DrawOrderAndSlotsThatStopOrAreSkipped) {
  const int32_t t = ParticleType_Create();
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticles(s, 0, 0, t, 0x0000FF, 1);  // red, older
  ParticleSystem_CreateParticles(s, 0, 0, t, 0xFF0000, 1);  // blue, newer
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  std::vector<Vertex24> v = Vertices();
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].colour & 0xFFFFFF, 0x0000FFu);  // oldest first: the newer covers it
  ParticleSystem_SetDrawOrder(s, false);
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  v = Vertices();
  EXPECT_EQ(v[0].colour & 0xFFFFFF, 0xFF0000u);

  // A shape outside the table ends the slot; a disabled slot draws nothing.
  const int32_t bad = ParticleType_Create();
  ParticleType_SetShape(bad, 20);
  ParticleSystem_SetDrawOrder(s, true);
  ParticleSystem_ClearParticles(s);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, t, 1);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, bad, 1);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, t, 1);
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  EXPECT_EQ(Vertices().size(), 6u);
  ParticleEmitter_SetEnabled(s, 0, false);
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  EXPECT_EQ(Vertices().size(), 0u);
}

TEST_F(ParticleDrawTest, AdditiveParticlesSwitchBlendingAndTheStatesComeBack) {
  const int32_t glow = ParticleType_Create(), plain = ParticleType_Create();
  ParticleType_SetBlend(glow, true);
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, glow, 1);
  ParticleSystem_CreateParticlesDefault(s, 0, 0, plain, 1);
  const int states[4] = {RS_SRCBLEND, RS_DESTBLEND, RS_SRCBLENDALPHA, RS_DESTBLENDALPHA};
  int32_t before[4];
  for (int i = 0; i < 4; ++i) before[i] = RenderStateManager::GetRenderState(states[i]);
  CParticleSystem* ps = ParticleSystem_Get(s);
  CParticleEmitter* slot = ParticleEmitter_Get(s, 0);
  // Only the additive particle: the drawing ends with it switched on, then restores.
  ParticleSystem_DrawEmitter(ps, slot, 0, 1, 1, 0xFFFFFF, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RenderStateManager::GetRenderState(states[i]), before[i]) << i;
  ParticleSystem_Draw(s, 0xFFFFFF, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RenderStateManager::GetRenderState(states[i]), before[i]) << i;
  EXPECT_EQ(Vertices().size(), 18u);
}

TEST_F(ParticleDrawTest, TheLayerTransformScalesRotatesAndPlacesTheSystem) {
  const int32_t t = ParticleType_Create();
  const int32_t s = ParticleSystem_Create(-1, true);
  ParticleSystem_SetPosition(s, 5, 0);
  ParticleSystem_CreateParticlesDefault(s, 10, 0, t, 1);
  ParticleSystem_DrawElement(s, 100, 50, 2, 2, 90, 0xFFFFFF, 1);
  const float* m = ParticleSystem_Get(s)->matrix;
  // Local (10, 0) drawn at (15, 0) before the transform lands at 2 x 10 rotated a quarter turn
  // plus the element and the origin.
  const float x = 15 * m[0] + 0 * m[4] + m[12], y = 15 * m[1] + 0 * m[5] + m[13];
  EXPECT_NEAR(x, 105, 1e-3);
  EXPECT_NEAR(std::fabs(y - 50), 20, 1e-3);
  Matrix44 world;
  Graphics_GetMatrix(MATRIX_WORLD, &world);
  EXPECT_FLOAT_EQ(world.m[12], 0);  // restored
}

}  // namespace
}  // namespace parttest
