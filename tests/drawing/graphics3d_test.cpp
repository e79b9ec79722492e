// The 3D family on the recording display: GPU state getters and setters with their messages, the
// state map round trip, the matrix builders, product and vertex transform, the matrix stack's
// ends, the light table, and the family's registration with and without the newer behaviour.
#include <cmath>
#include <cstring>

#include "drawing_fixture.h"
#include "runtime/core/console.h"
#include "runtime/drawing/graphics3d_builtins.h"
#include "runtime/drawing/matrix_stack.h"
#include "runtime/ds/ds_map.h"
#include "runtime/graphics/light_table.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/vertex_builder.h"
#include "tests/support/graphics3d_names.h"

namespace {

using drawtest::DrawingBuiltinsTest;

// Drives the 3D built-ins by name through the inherited call helpers and checks what they leave
// behind, either through the matching getters or directly in RenderStateManager, the light table
// and the matrix stack. Those stores are shared by all the tests, so the fixture puts them into a
// known state before a test body runs and keeps console output captured meanwhile. CallReals turns
// array results into plain vectors, and AllStates takes a snapshot that shows whether a refused
// call or a round trip changed anything.
class Graphics3DTest : public DrawingBuiltinsTest {
 protected:
  // The registry is cleared before registering so that it holds this family alone. Registering
  // with true also sets the draw colour to opaque white and empties the matrix stack, which the
  // stack test relies on when it expects index 0 at its start. Depth and lights are reset by calls
  // of their own, next to SetDefaults.
  void SetUp() override {
    DrawingBuiltinsTest::SetUp();
    BuiltinFunction_Clear();
    Graphics3D_RegisterBuiltins(true);
    RenderStateManager::SetDefaults();  // what a fresh start gives
    Graphics_SetDepth(0);
    LightTable_Reset();
    OutputConsole().StartCapture();
  }
  // Taking the capture ends it and drops whatever text the test left, so a test that takes the
  // capture itself has to start a new one. The base teardown runs last, mirroring SetUp.
  void TearDown() override {
    OutputConsole().TakeCapture();
    DrawingBuiltinsTest::TearDown();
  }

  // The reals of an array result (empty for anything else).
  static std::vector<double> Reals(const Result& r) {
    std::vector<double> out;
    // A result that is not an array becomes an empty vector, so a comparison with expected values
    // fails with a readable size difference instead of reading a null array.
    if (r.v.Kind() != VALUE_ARRAY || !r.v.pArray) return out;
    for (int32_t i = 0; i < r.v.pArray->length; ++i) out.push_back(r.v.pArray->items[i].AsReal());
    return out;
  }
  // The numbers are copied out while the local Result still exists, so the returned vector does
  // not depend on the array's lifetime.
  static std::vector<double> CallReals(const char* name, const std::vector<Arg>& args = {}) {
    Result r;
    CallInto(r, name, args);
    return Reals(r);
  }
  // Every render and sampler state, for before/after comparisons.
  static std::vector<int32_t> AllStates() {
    // Render states come first, then the sampler states stage by stage. A mismatch reported at
    // position RS_COUNT + n therefore belongs to stage n / RS_SAMPLER_STATES, state n %
    // RS_SAMPLER_STATES. Stage textures are not part of the snapshot.
    std::vector<int32_t> out;
    for (int k = 0; k < RS_COUNT; ++k) out.push_back(RenderStateManager::GetRenderState(k));
    for (int s = 0; s < RS_STAGES; ++s)
      for (int i = 0; i < RS_SAMPLER_STATES; ++i) out.push_back(RenderStateManager::GetSamplerState(s, i));
    return out;
  }
};

// ---- GPU state -------------------------------------------------------------------------------

TEST_F(Graphics3DTest, FreshStartValues) {
  // An empty argument list calls the form without a stage; the {7} for the _ext getter asks for
  // the last of the eight stages, showing that the defaults reach that far.
  const struct {
    const char* name;
    std::vector<Arg> args;
    double expected;
  } cases[] = {
      {"gpu_get_tex_max_mip", {}, 16},
      {"gpu_get_tex_mip_enable", {}, 2},
      {"gpu_get_zfunc", {}, 4},
      {"gpu_get_texrepeat", {}, 0},
      {"gpu_get_texfilter", {}, 1},
      {"gpu_get_blendmode", {}, 0},
      {"gpu_get_blendenable", {}, 1},
      {"gpu_get_zwriteenable", {}, 1},
      {"gpu_get_ztestenable", {}, 0},
      {"gpu_get_cullmode", {}, 0},
      {"gpu_get_tex_max_aniso_ext", {7}, 16},
      {"gpu_get_tex_mip_filter", {}, 1},
      {"gpu_get_tex_min_mip", {}, 0},
      {"gpu_get_depth", {}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CallReal(c.name, c.args), c.expected) << c.name;
  EXPECT_EQ(CallReals("gpu_get_colourwriteenable"), (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(CallReals("gpu_get_fog"), (std::vector<double>{0, 0, 0, 1}));
  EXPECT_EQ(CallReals("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{5, 6, 5, 6}));
}

TEST_F(Graphics3DTest, SettersStoreWhatGettersRead) {
  for (int mode : {0, 7}) {
    // Mode 1 is set first so that the following call has something to change. Both 0 and 7 must
    // then give the factors 5, 6, 5, 6 and read back as mode 0, so a 7 is not stored as a mode of
    // its own. The -1 is the setter's own result, not an error.
    CallReal("gpu_set_blendmode", {1});
    EXPECT_EQ(CallReal("gpu_get_blendmode"), 1);
    EXPECT_EQ(CallReal("gpu_set_blendmode", {mode}), -1);
    EXPECT_EQ(CallReals("gpu_get_blendmode_ext_sepalpha"), (std::vector<double>{5, 6, 5, 6})) << mode;
    EXPECT_EQ(CallReal("gpu_get_blendmode"), 0);
  }
  // Four separate factors match no simple mode, so the mode reads back as -1 and the separate
  // alpha flag goes on. The two-factor call below must switch that flag off again; its pair 1, 4
  // is recognised as mode 3 and the 99 is ignored.
  CallReal("gpu_set_blendmode_ext_sepalpha", {5, 2, 1, 4});
  EXPECT_EQ(CallReal("gpu_get_blendmode"), -1);
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_SEPALPHAENABLE), 1);
  CallReal("gpu_set_blendmode_ext", {Arg::Reals({1, 4, 99})});  // an array of at least two
  EXPECT_EQ(CallReal("gpu_get_blendmode"), 3);
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_SEPALPHAENABLE), 0);

  // The four arguments become bits 0 to 3 of one mask: {1, 0, 1, 0} is 1 + 4 = 5, and {0, 1, 0, 1}
  // below is 2 + 8 = 10. The getter unpacks the mask into four flags again, and both spellings
  // work on the same state.
  CallReal("gpu_set_colourwriteenable", {1, 0, 1, 0});
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_COLORWRITEENABLE), 5);
  EXPECT_EQ(CallReals("gpu_get_colorwriteenable"), (std::vector<double>{1, 0, 1, 0}));
  CallReal("gpu_set_colorwriteenable", {Arg::Reals({0, 1, 0, 1})});
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_COLORWRITEENABLE), 10);

  // Fog: white reads back with its alpha byte; turning it off keeps colour and range.
  CallReal("gpu_set_fog", {1, 0xFFFFFF, 10, 20});
  // The colour 0xFFFFFF is stored as 0xFFFFFFFF, which is 4294967295 as an unsigned number. The
  // array form that follows starts with 0, so only the enable flag changes and its 30 and 40 do
  // not replace 10 and 20.
  EXPECT_EQ(CallReals("gpu_get_fog"), (std::vector<double>{1, 4294967295.0, 10, 20}));
  CallReal("gpu_set_fog", {Arg::Reals({0, 0x0000FF, 30, 40})});
  EXPECT_EQ(CallReals("gpu_get_fog"), (std::vector<double>{0, 4294967295.0, 10, 20}));

  // Sampler setters: every stage, or one; a stage outside 0-7 stores nothing.
  CallReal("gpu_set_texrepeat", {1});
  EXPECT_EQ(CallReal("gpu_get_tex_repeat_ext", {7}), 1);
  // Stage 8 is the first index past the end. Reading all eight stages afterwards shows that the
  // call neither wrapped round to stage 0 nor was clamped to stage 7.
  EXPECT_EQ(CallReal("gpu_set_texfilter_ext", {8, 0}), -1);
  for (int s = 0; s < RS_STAGES; ++s) EXPECT_EQ(CallReal("gpu_get_texfilter_ext", {s}), 1) << s;
  CallReal("gpu_set_tex_filter_ext", {3, 0});
  EXPECT_EQ(RenderStateManager::GetSamplerState(3, SS_MINFILTER), 0);
  // The getter without a stage still gives 1 although stage 3 now holds 0, so a change to one
  // later stage is not visible through it.
  EXPECT_EQ(CallReal("gpu_get_texfilter"), 1);
  CallReal("gpu_set_tex_mip_bias_ext", {2, -0.5});
  EXPECT_EQ(CallReal("gpu_get_tex_mip_bias_ext", {2}), -0.5);
  EXPECT_EQ(CallReal("gpu_get_tex_mip_bias"), 0);
  EXPECT_EQ(CallReal("gpu_get_tex_mip_bias_ext", {9}), -1) << "initial result for a bad stage";

  // Anisotropy outside 1-16 prints and changes nothing; 16 and 1 are accepted.
  for (int bad : {0, 17}) {
    CallReal("gpu_set_tex_max_aniso", {bad});
    CallReal("gpu_set_tex_max_aniso_ext", {0, bad});
  }
  EXPECT_EQ(CallReal("gpu_get_tex_max_aniso"), 16);
  std::string printed;
  // Two bad values through two setters give four messages. Both setters print the same text, with
  // the name that has no _ext, and add no line break, so the expected output is one unbroken
  // string.
  for (int i = 0; i < 4; ++i) printed += "gpu_set_tex_max_aniso() - value must be between 1 and 16";
  EXPECT_EQ(OutputConsole().TakeCapture(), printed);
  // Taking the capture above ended it; starting another keeps later output off the console and
  // gives TearDown one to take.
  OutputConsole().StartCapture();
  CallReal("gpu_set_tex_max_aniso_ext", {4, 1});
  EXPECT_EQ(CallReal("gpu_get_tex_max_aniso_ext", {4}), 1);

  // 0.4 counts as false, so the conversion is not a plain test for nonzero.
  CallReal("gpu_set_zwriteenable", {0.4});  // read as a bool
  EXPECT_EQ(CallReal("gpu_get_zwriteenable"), 0);
  CallReal("gpu_set_depth", {-1234.5});
  EXPECT_EQ(CallReal("gpu_get_depth"), -1234.5);
}

TEST_F(Graphics3DTest, CountAndArrayErrorsKeepTheInitialResult) {
  // The messages are compared word for word, and the name inside them can differ from the name
  // called: gpu_get_tex_max_mip reports as gpu_get_texmaxmip(). The last column is the value
  // already in the result when the error is raised, which is 0 for some getters and -1 for others.
  const struct {
    const char* name;
    std::vector<Arg> args;
    const char* message;
    double result;
  } cases[] = {
      {"gpu_get_blendmode", {1}, "gpu_get_blendmode() - shouldn't take any arguments", -1},
      {"gpu_get_zfunc", {1}, "gpu_get_zfunc() - shouldn't take any arguments", 0},
      {"gpu_get_colourwriteenable", {1}, "gpu_get_colorwriteenable_r() - shouldn't take any arguments", 0},
      {"gpu_get_tex_max_mip", {1}, "gpu_get_texmaxmip() - shouldn't take any parameters", -1},
      {"gpu_get_texfilter_ext", {}, "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index", 0},
      {"gpu_get_tex_min_mip_ext",
       {},
       "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index",
       -1},
      {"gpu_set_blendenable",
       {},
       "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)",
       -1},
      {"gpu_set_tex_mip_enable", {1, 2}, "gpu_set_texmipenable() - should be passed a single parameter", -1},
      {"gpu_set_tex_max_mip_ext",
       {1},
       "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)",
       -1},
      {"gpu_set_blendmode_ext", {1, 2, 3}, "gpu_set_blendmode_ext() - should be passed two parameters", -1},
      {"gpu_set_blendmode_ext", {Arg::Reals({1})}, "gpu_set_blendmode_ext() - invalid array (must be 2 values)", -1},
      {"gpu_set_blendmode_ext_sepalpha",
       {Arg::Reals({1, 2, 3, 4, 5})},
       "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)",
       -1},
      {"gpu_set_colorwriteenable", {1, 1}, "gpu_set_colourwriteenable() - should be passed four parameters", -1},
      {"gpu_set_fog",
       {1, 2},
       "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
       -1},
      {"gpu_set_fog", {7}, "gpu_set_fog() - invalid array (must be 4 values)", -1},
      {"gpu_set_state", {}, "gpu_set_state() - wrong number of arguments - should take ds_map", -1},
      {"gpu_set_state", {12345}, "gpu_set_state() - ds_map index is invalid", -1},
  };
  // Taken once before the loop and compared once after it, so a single refused setter that stored
  // something makes the final check fail.
  const std::vector<int32_t> before = AllStates();
  for (const auto& c : cases) {
    // The Result lives outside the try block, so what the built-in wrote before raising can still
    // be read after the catch. If nothing is raised, the text stays empty and the message check
    // fails.
    Result r;
    std::string raised;
    try {
      CallInto(r, c.name, c.args);
    } catch (TdBDLException& e) {
      // The thrown value may own memory and the handler has to release it. The text is read from
      // the last error report, not from this value, so releasing it first loses nothing.
      RValue::FreeIfOwning(e.value);
      raised = Error_LastReport();
    }
    EXPECT_EQ(raised, c.message) << c.name;
    EXPECT_EQ(r.Real(), c.result) << c.name;
  }
  EXPECT_EQ(AllStates(), before);
}

TEST_F(Graphics3DTest, StateMapRoundTripAndKeys) {
  // Values unlike the defaults go in first, including fractions and a single stage, so that a map
  // holding only defaults could not pass the checks below.
  CallReal("gpu_set_fog", {1, 0x123456, 2.5, 9});
  CallReal("gpu_set_tex_mip_bias_ext", {5, 0.25});
  CallReal("gpu_set_cullmode", {2});
  const std::vector<int32_t> before = AllStates();
  // The getter creates a new map and hands over its index; the test owns that map and destroys it
  // once the round trip is done.
  const int32_t index = int32_t(CallReal("gpu_get_state"));
  CDS_Map* map = DSMap_Get(index);
  ASSERT_NE(map, nullptr);
  // One total covers the entire map, so adding or removing a state key means changing this number.
  EXPECT_EQ(map->Size(), 98);
  // Looks up one key with a temporary string value, which is freed after the search because the
  // map entry does not depend on it. A missing key gives NaN, which equals nothing, so even a
  // check that expects 0 fails when the key is absent.
  auto value = [&](const char* key) {
    RValue k;
    k.ConstructUndefined();
    RValue::InitString(k, key);
    DSMapEntry* e = map->Find(k);
    RValue::FreeIfOwning(k);
    return e ? e->value.AsReal() : std::nan("");
  };
  // Sampler keys are a name followed by the stage digit, so mipbias5 is the bias set on stage 5
  // above.
  EXPECT_EQ(value("mipmip0"), 0);
  EXPECT_EQ(value("maxaniso7"), 16);
  EXPECT_EQ(value("mipbias5"), 0.25);
  // The stored colour 0x123456 carries the alpha byte 0xFF. The unsigned literal keeps the
  // expected number positive.
  EXPECT_EQ(value("fogcolor"), double(0xFF123456u));
  EXPECT_EQ(value("fogstart"), 2.5);
  EXPECT_EQ(value("cullmode"), 2);

  // Back through gpu_set_state after other changes: everything as it was.
  CallReal("gpu_set_blendmode", {1});
  CallReal("gpu_set_texrepeat", {1});
  // With fog disabled, the colour and range arguments are not stored, so this call changes only
  // the enable flag that gpu_set_state has to turn back on.
  CallReal("gpu_set_fog", {0, 0, 0, 0});
  CallReal("gpu_set_state", {index});
  EXPECT_EQ(AllStates(), before);
  DSMap_DestroyByIndex(index);

  // Keys naming no state change nothing; a sampler prefix alone is stage 0.
  const int32_t other =
      DSMap_CreateWithEntries(3, "magfilter12", 0.0, nullptr, "speed", 3.0, nullptr, "blend", 0.0, nullptr);
  CallReal("gpu_set_state", {other});
  EXPECT_EQ(AllStates(), before);
  DSMap_DestroyByIndex(other);
  const int32_t bare = DSMap_CreateWithEntries(2, "magfilter", 0.0, nullptr, "maxmip", 4.5, nullptr);
  CallReal("gpu_set_state", {bare});
  EXPECT_EQ(RenderStateManager::GetSamplerState(0, SS_MAGFILTER), 0);
  EXPECT_EQ(RenderStateManager::GetSamplerState(1, SS_MAGFILTER), 1);
  // The fraction survives, and the getter without a stage shows the value that the bare key put on
  // stage 0.
  EXPECT_EQ(CallReal("gpu_get_tex_max_mip"), 4.5);
  DSMap_DestroyByIndex(bare);
}

TEST_F(Graphics3DTest, PopRestoresStatesButKeepsTextures) {
  // A made-up address that is only stored and compared, never dereferenced.
  GPUTexture* const marker = reinterpret_cast<GPUTexture*>(uintptr_t(0x1000));
  CallReal("gpu_push_state");
  CallReal("gpu_set_ztestenable", {1});
  CallReal("gpu_set_tex_mip_filter", {2});
  // The texture is bound after the push, so a pop that also restored textures would bring back the
  // earlier binding and fail the check below.
  RenderStateManager::SetStageTexture(1, marker);
  CallReal("gpu_pop_state");
  EXPECT_EQ(CallReal("gpu_get_ztestenable"), 0);
  EXPECT_EQ(CallReal("gpu_get_tex_mip_filter"), 1);
  EXPECT_EQ(RenderStateManager::GetStageTexture(1), marker);
  // Unbinds the made-up pointer so that later code cannot find it in the shared stage table.
  RenderStateManager::SetStageTexture(1, nullptr);
}

// ---- matrices ----------------------------------------------------------------------------------

std::vector<double> Identity16() {
  std::vector<double> m(16, 0.0);
  // Elements run in rows of four, so the diagonal is at 0, 5, 10 and 15, and a translation sits in
  // elements 12 to 14.
  m[0] = m[5] = m[10] = m[15] = 1;
  return m;
}
void ExpectNear16(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  // The size check stops this helper before the loop could index past a short result. It ends only
  // the helper; the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << what << " m" << i;
}

TEST_F(Graphics3DTest, MatrixBuilders) {
  std::vector<double> t = Identity16();
  t[12] = 3, t[13] = 4, t[14] = 5;
  ExpectNear16(CallReals("matrix_build", {3, 4, 5, 0, 0, 0, 1, 1, 1}), t, "translation");
  std::vector<double> z = Identity16();
  // With row vectors, the point (1, 0, 0) becomes (m0, m1, m2) = (0, -1, 0), so a positive angle
  // turns x towards negative y.
  z[0] = 0, z[1] = -1, z[4] = 1, z[5] = 0;
  ExpectNear16(CallReals("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1}), z, "zrotation 90");
  std::vector<double> s = Identity16();
  s[0] = 2, s[5] = 3, s[10] = 4;
  ExpectNear16(CallReals("matrix_build", {0, 0, 0, 0, 0, 0, 2, 3, 4}), s, "scales");
  EXPECT_EQ(CallError("matrix_build", {0, 0, 0}), "Illegal argument count or type");

  // A zero width is treated differently by the builders: the orthographic one quietly gives the
  // identity, while the perspective ones raise an error.
  ExpectNear16(CallReals("matrix_build_projection_ortho", {0, 100, 1, 10}), Identity16(), "ortho width 0");
  EXPECT_EQ(CallError("matrix_build_projection_perspective", {0, 100, 1, 10}),
            "matrix_build_projection_perspective() - can't have width or height of zero");
  EXPECT_EQ(CallError("matrix_build_projection_perspective_fov", {60, 0, 1, 10}),
            "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
  // Field of view 90, aspect 2, near 1, far 3: m5 = 1 / tan(45) = 1, m0 = 1 / 2, m10 = 3 / (3 - 1)
  // = 1.5 and m14 = -1 * 1.5. With m11 = 1 the divisor is z, so depth 1 maps to (1.5 - 1.5) / 1 =
  // 0 and depth 3 to (4.5 - 1.5) / 3 = 1.
  std::vector<double> fov = CallReals("matrix_build_projection_perspective_fov", {90, 2, 1, 3});
  ASSERT_EQ(fov.size(), 16u);
  EXPECT_NEAR(fov[5], 1.0, 1e-6);
  EXPECT_NEAR(fov[0], 0.5, 1e-6);
  EXPECT_NEAR(fov[10], 1.5, 1e-6);
  EXPECT_NEAR(fov[14], -1.5, 1e-6);
  EXPECT_EQ(fov[11], 1);
  // A look-at from (0, 0, -10) to the origin with y up is a translation by 10 along z.
  std::vector<double> look = Identity16();
  look[14] = 10;
  ExpectNear16(CallReals("matrix_build_lookat", {0, 0, -10, 0, 0, 0, 0, 1, 0}), look, "lookat");
}

TEST_F(Graphics3DTest, MatrixMultiplyAndTransform) {
  std::vector<double> m(16);
  // Multiples of 0.1 have no exact binary form, so passing through float changes them visibly.
  // Multiplying by the identity adds no further error, which is why an exact comparison with the
  // rounded values works.
  for (int i = 0; i < 16; ++i) m[i] = 0.1 * (i + 1);
  std::vector<double> rounded(16);
  for (int i = 0; i < 16; ++i) rounded[i] = double(float(m[i]));
  EXPECT_EQ(CallReals("matrix_multiply", {Arg::Reals(Identity16()), Arg::Reals(m)}), rounded) << "float precision";
  // A x B applies A first: a translation then a scale scales the translation too.
  std::vector<double> t = Identity16(), s = Identity16();
  t[12] = 1, s[0] = 2;
  const std::vector<double> ts = CallReals("matrix_multiply", {Arg::Reals(t), Arg::Reals(s)});
  ASSERT_EQ(ts.size(), 16u);
  // Element 12 is 1 * 2 = 2. In the opposite order the translation would stay 1, so this one
  // element tells the two orders apart.
  EXPECT_EQ(ts[12], 2);
  EXPECT_EQ(CallError("matrix_multiply", {Arg::Reals(t)}), "Illegal argument count expected 2 got 1");
  EXPECT_EQ(CallError("matrix_multiply", {Arg::Reals(t), 3}), "Illegal argument type expected array");
  EXPECT_EQ(CallError("matrix_multiply", {Arg::Reals(t), Arg::Reals({1, 2})}),
            "Illegal matrix expected array with 16 elements");

  // Element 12 is still 1 from above, which makes the translation (1, 2, 3).
  t[13] = 2, t[14] = 3;
  EXPECT_EQ(CallReals("matrix_transform_vertex", {Arg::Reals(t), 10, 20, 30}), (std::vector<double>{11, 22, 33}));
  // With three coordinates w counts as 1 and three values come back. A fourth argument supplies w,
  // and with w = 0 the translation drops out and four values are returned.
  EXPECT_EQ(CallReals("matrix_transform_vertex", {Arg::Reals(t), 10, 20, 30, 0}), (std::vector<double>{10, 20, 30, 0}));
  // A shorter array is refused, never read past its end; a longer one uses its first 16 values.
  EXPECT_EQ(CallError("matrix_transform_vertex", {Arg::Reals({1, 0, 0}), 1, 2, 3}), "Illegal argument type");
  EXPECT_EQ(CallError("matrix_transform_vertex", {5, 1, 2, 3}), "Illegal argument type");
  std::vector<double> longer = t;
  longer.push_back(99);
  EXPECT_EQ(CallReals("matrix_transform_vertex", {Arg::Reals(longer), 0, 0, 0}), (std::vector<double>{1, 2, 3}));
}

TEST_F(Graphics3DTest, MatrixGetAndSet) {
  std::vector<double> w = Identity16();
  w[12] = 7;
  // An empty string from CallError means that the call raised no error.
  EXPECT_EQ(CallError("matrix_set", {2, Arg::Reals(w)}), "");
  EXPECT_EQ(CallReals("matrix_get", {2}), w);
  // Read before the refused calls so that the last check can show that matrix 0 was left alone by
  // a wrong type and by a short array.
  const std::vector<double> view = CallReals("matrix_get", {0});
  EXPECT_EQ(CallError("matrix_set", {3, Arg::Reals(w)}), "Illegal matrix type");
  EXPECT_EQ(CallError("matrix_get", {-1}), "Illegal matrix type");
  EXPECT_EQ(CallError("matrix_set", {0, 5}), "Illegal argument type, expecting matrix");
  EXPECT_EQ(CallError("matrix_set", {0, Arg::Reals({1, 2, 3})}), "Illegal matrix");
  EXPECT_EQ(CallReals("matrix_get", {0}), view) << "refused sets change nothing";
}

TEST_F(Graphics3DTest, MatrixStackEndsAndProducts) {
  EXPECT_EQ(CallReal("matrix_stack_is_empty"), 1);
  // The base matrix already takes slot 0, so one push fewer than the number of slots fills the
  // stack. Pushing without an argument leaves the identity on top.
  for (int i = 0; i < kMatrixStackSlots - 1; ++i) ASSERT_EQ(CallError("matrix_stack_push"), "") << i;
  EXPECT_EQ(CallError("matrix_stack_push"), "matrix_stack_push() - stack is full");
  EXPECT_EQ(CallError("matrix_stack_push", {Arg::Reals(Identity16())}), "matrix_stack_push() - stack is full");
  EXPECT_EQ(MatrixStack_TopIndex(), kMatrixStackSlots - 1);
  EXPECT_EQ(CallReals("matrix_stack_top"), Identity16());
  // The stack is kMatrixStackSlots - 1 levels above its base, so the last six of these pops happen
  // at the base. They must not take the index below 0.
  for (int i = 0; i < kMatrixStackSlots + 5; ++i) CallReal("matrix_stack_pop");
  EXPECT_EQ(MatrixStack_TopIndex(), 0);
  EXPECT_EQ(CallReal("matrix_stack_is_empty"), 1);
  EXPECT_EQ(CallReals("matrix_stack_top"), Identity16()) << "popping past the base resets it";

  // The newest matrix applies first: push R, then T, leaves T x R on top.
  const std::vector<double> r = CallReals("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1});
  std::vector<double> t = Identity16();
  t[12] = 5;
  CallReal("matrix_stack_push", {Arg::Reals(r)});
  CallReal("matrix_stack_push", {Arg::Reals(t)});
  EXPECT_EQ(CallReal("matrix_stack_is_empty"), 0);
  // The product moves first and turns second: the origin goes to (5, 0, 0) and then to (0, -5, 0).
  // The reverse order would leave it at (5, 0, 0).
  EXPECT_EQ(CallReals("matrix_stack_top"), CallReals("matrix_multiply", {Arg::Reals(t), Arg::Reals(r)}));

  // A bad push leaves the top raised with the slot's old contents.
  CallReal("matrix_stack_clear");
  // The check for a full stack comes before the top is raised and the argument check after it. A
  // full stack therefore stays at its last slot, as seen above, while these two bad arguments move
  // the index from 0 to 1 and from 1 to 2.
  EXPECT_EQ(CallError("matrix_stack_push", {3}), "matrix_stack_push() - argument must be matrix");
  EXPECT_EQ(MatrixStack_TopIndex(), 1);
  EXPECT_EQ(CallError("matrix_stack_push", {Arg::Reals({1, 2})}), "matrix_stack_push() - matrix not valid");
  EXPECT_EQ(MatrixStack_TopIndex(), 2);
  EXPECT_EQ(CallError("matrix_stack_set", {3}), "matrix_stack_set() - expects matrix");
  EXPECT_EQ(CallError("matrix_stack_set", {Arg::Reals({})}), "matrix_stack_set() - Illegal matrix");
  EXPECT_EQ(CallError("matrix_stack_set", {Arg::Reals(t)}), "");
  // Setting replaces the top matrix without multiplying it by anything below, and the refused sets
  // before it did not stop it from working.
  EXPECT_EQ(CallReals("matrix_stack_top"), t);
  CallReal("matrix_stack_clear");
  EXPECT_EQ(CallReal("matrix_stack_is_empty"), 1);
}

// ---- lights ------------------------------------------------------------------------------------

TEST_F(Graphics3DTest, LightTable) {
  EXPECT_EQ(CallReal("draw_light_get_ambient"), 4294967295.0);
  EXPECT_EQ(CallReal("draw_get_lighting"), 0);
  // The seven values are the enabled flag, the kind (0 for direction, 1 for point), three
  // coordinates, a fourth component and the colour. An unused slot gives seven zeros.
  EXPECT_EQ(CallReals("draw_light_get", {0}), std::vector<double>(7, 0.0));

  CallReal("draw_light_define_direction", {1, 0, 0, 2, 0xFFFFFF});
  // The direction (0, 0, 2) comes back scaled to length 1 and negated, as (0, 0, -1), with 1 as
  // its fourth component. White gains its alpha byte, and the leading 0 shows that defining a
  // light does not enable it.
  EXPECT_EQ(CallReals("draw_light_get", {1}), (std::vector<double>{0, 0, 0, 0, -1, 1, 4294967295.0}));
  CallReal("draw_light_enable", {1, 1});
  EXPECT_EQ(CallReals("draw_light_get", {1})[0], 1);
  // Redefined as a point light: the direction goes, the position comes.
  CallReal("draw_light_define_point", {1, 10, 20, 30, 100, 0x0000FF});
  // The enabled flag is still 1, so redefining a light keeps it on. The range 100 stands where a
  // direction light has its 1.
  EXPECT_EQ(CallReals("draw_light_get", {1}), (std::vector<double>{1, 1, 10, 20, 30, 100, double(0xFF0000FFu)}));
  // Directions and positions are separate arrays under the same light index. Defining one kind
  // clears the fourth component of the other, so that a slot does not count as both; the next
  // define checks the opposite way.
  EXPECT_EQ(LightTable_Get().direction[1][3], 0);
  CallReal("draw_light_define_direction", {1, 3, 0, 0, 0});
  EXPECT_EQ(LightTable_Get().position[1][3], 0);

  // These are the nearest indices outside the eight slots. The three setters share one message,
  // while draw_light_get has its own.
  for (int bad : {-1, 8}) {
    EXPECT_EQ(CallError("draw_light_define_direction", {bad, 0, 0, 1, 0}),
              "Light index out of range - must be between 0 and 7 (inclusive)");
    EXPECT_EQ(CallError("draw_light_define_point", {bad, 0, 0, 1, 1, 0}),
              "Light index out of range - must be between 0 and 7 (inclusive)");
    EXPECT_EQ(CallError("draw_light_enable", {bad, 1}),
              "Light index out of range - must be between 0 and 7 (inclusive)");
    EXPECT_EQ(CallError("draw_light_get", {bad}), "draw_light_get() - light index out of range");
  }
  EXPECT_EQ(CallError("draw_light_get", {}), "draw_light_get() - wrong number of arguments - should take light index");

  CallReal("draw_light_define_ambient", {0x00FFFFFF});
  // Unlike the light colours above, the ambient colour is kept as given, with no alpha byte added.
  EXPECT_EQ(CallReal("draw_light_get_ambient"), double(0x00FFFFFF));
  CallReal("draw_set_lighting", {1});
  EXPECT_EQ(CallReal("draw_get_lighting"), 1);
  // The lighting switch is an ordinary render state, so AllStates includes it.
  EXPECT_EQ(RenderStateManager::GetRenderState(RS_LIGHTING), 1);
}

// ---- the family's registration ----------------------------------------------------------------

TEST_F(Graphics3DTest, RegistrationFollowsTheNewerBehaviour) {
  const auto& always = kGraphics3DAlwaysNames;
  BuiltinFunction_Clear();
  Graphics_SetColour(0x123456);
  // Read back instead of reusing the literal, because the stored colour may differ from the number
  // passed in. Registering with false must leave it as it is.
  const uint32_t before = Graphics_GetColour();
  Graphics3D_RegisterBuiltins(false);
  ASSERT_EQ(BuiltinFunction_Count(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_STREQ(BuiltinFunction_Entry(i)->name, always[i]);
  EXPECT_EQ(Graphics_GetColour(), before);

  BuiltinFunction_Clear();
  // Alpha and the matrix stack are moved off their initial values first; otherwise the checks for
  // opaque white and index 0 could pass without registration resetting anything.
  Graphics_SetAlpha(0.5);
  MatrixStack_Raise();
  Graphics3D_RegisterBuiltins(true);
  ASSERT_EQ(BuiltinFunction_Count(), 102);
  EXPECT_EQ(Graphics_GetColour(), 0xFFFFFFFFu) << "opaque white";
  EXPECT_EQ(MatrixStack_TopIndex(), 0);
  // The marks pin positions at the edges of the groups in the table, whose indices run from 0 to
  // 101. A built-in inserted in the middle shifts the marks after it as well as the total. The
  // argc of matrix_stack_push is 0 although it also accepts a matrix.
  const struct {
    int index;
    const char* name;
    int argc;
  } marks[] = {
      {11, "draw_flush", 0},
      {12, "matrix_stack_push", 0},
      {17, "matrix_stack_is_empty", 0},
      {18, "gpu_set_blendenable", 1},
      {51, "gpu_set_tex_mip_enable_ext", 2},
      {52, "gpu_get_blendenable", 1 - 1},
      {89, "gpu_get_tex_mip_enable_ext", 1},
      {90, "gpu_push_state", 0},
      {93, "gpu_set_state", 1},
      {94, "draw_light_define_ambient", 1},
      {101, "draw_get_lighting", 0},
  };
  for (const auto& m : marks) {
    const BuiltinFunctionEntry* e = BuiltinFunction_Entry(m.index);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->name, m.name) << m.index;
    EXPECT_EQ(e->argc, m.argc) << m.name;
  }
}

}  // namespace
