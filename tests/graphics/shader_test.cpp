// Shader assets from a writer-built SHDR chunk on the recording device: loading and errors,
// lookups, input layouts, the current shader and its commit, uniform writes, device loss.
#include "builtin_calls.h"
#include "drawing_fixture.h"
#include "runtime/graphics/light_table.h"
#include "runtime/graphics/matrix.h"
#include "runtime/graphics/state_manager.h"
#include "runtime/graphics/vertex_format.h"
#include "shader_specs.h"
#include "tests/support/object_world.h"
#include "tests/support/builtins_present.h"

namespace {

using plat::gpu::Rec;

// The tests drive shaders both as scripts do, through CallReal and CallError, and directly through
// the shader and its GPU record. Console output is captured from SetUp on, so a test that takes
// the capture itself starts a new one for TearDown to take.
class ShaderTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ObjectWorld_SetUp();
    Test_EnsureBuiltins("shader_set", Shader_RegisterBuiltins);
    OutputConsole().StartCapture();
  }
  // Shaders are freed before the GPU records they refer to by index, and both before the object
  // world and the device fixture go.
  void TearDown() override {
    OutputConsole().TakeCapture();
    Shader_FreeAll();
    GPUShader_FreeAll();
    VertexFormat_FreeAll();
    ObjectWorld_TearDown();
    DrawingTest::TearDown();
  }
  // The shader with a set of test uniforms in one 256-byte vertex buffer.
  static datafile::ShaderSpec UniformShader(const std::string& name, uint32_t type) {
    datafile::ShaderSpec s = PassThroughShader(name);
    s.type = type;
    s.vertex.buffers.push_back({"Values", 1, 256});
    const uint32_t b = 1;
    s.vertex.uniforms.push_back({"u_vec2", b, 0, 8, 3, 2, 1, 0});
    // Each array element starts on a 16-byte boundary and the last one is not padded: 3 * 16 + 8 =
    // 56 bytes.
    s.vertex.uniforms.push_back({"u_arr", b, 16, 56, 3, 2, 1, 4});   // float2[4]
    s.vertex.uniforms.push_back({"u_short", b, 80, 8, 3, 2, 1, 1});  // float2[1]: 8 bytes
    // Lies in the 16-byte slot right after u_short, so a write that runs past u_short shows up
    // here.
    s.vertex.uniforms.push_back({"u_guard", b, 96, 8, 3, 2, 1, 0});
    s.vertex.uniforms.push_back({"u_mat", b, 128, 64, 5, 4, 4, 0});
    // Starts where u_mat ends (128 + 64 = 192), which makes it the witness for writes past the
    // matrix.
    s.vertex.uniforms.push_back({"u_ints", b, 192, 16, 2, 4, 1, 0});
    return s;
  }
  // Shader index and GPU record index are counted separately. A shader that failed to load keeps
  // its own index but has gpuShader -1, so this is for loaded shaders only.
  GPUShaderRecord* Record(int32_t index) { return GPUShader_Get(Shader_Get(index)->gpuShader); }
  // Points at the record's own copy of the value, which setters change at once, without a draw.
  // The uniform must exist: a handle of -1 would index far outside the vector.
  const uint8_t* Data(int32_t shader, const char* uniform) {
    GPUShaderRecord* r = Record(shader);
    return r->uniforms[size_t(Shader_GetUniformHandle(Shader_Get(shader), uniform))].data;
  }
  // Reads n floats on from the uniform's start without regard to its size, so tests can also look
  // at the padding and at what follows.
  std::vector<float> Floats(int32_t shader, const char* uniform, int n) {
    std::vector<float> v(static_cast<size_t>(n));
    memcpy(v.data(), Data(shader, uniform), size_t(n) * 4);
    return v;
  }
  // A member, so that the bytes of the loaded file live until after TearDown has freed the
  // shaders.
  std::vector<uint8_t> image;
};

TEST_F(ShaderTest, LoadingSlotsAndErrorTexts) {
  datafile::ShaderSpec absent;
  absent.absent = true;
  datafile::ShaderSpec vertexOnly;
  vertexOnly.name = "vonly";
  // The stage carries an error message where source would stand. Loading passes it on as the
  // shader's errorText.
  vertexOnly.vertex = {true, true, "ERROR: 0:3: 'x' : undeclared identifier"};
  vertexOnly.pixel.present = false;
  datafile::ShaderSpec pixelOnly = vertexOnly;
  pixelOnly.name = "ponly";
  // With the stages exchanged, the same message must be reported for stage 1, the pixel stage.
  std::swap(pixelOnly.vertex, pixelOnly.pixel);
  datafile::ShaderSpec neither;
  neither.name = "neither";
  neither.vertex.present = neither.pixel.present = false;
  datafile::ShaderSpec versioned = PassThroughShader("versioned");
  versioned.versionBlock = true;
  versioned.version = 2;
  versioned.attributes = {"in_Position", "in_Colour"};
  ASSERT_TRUE(LoadShaderFile({PassThroughShader("first"), absent, vertexOnly, pixelOnly, neither,
                              versioned},
                             image));
  // The absent entry sits second in the file, so the later shaders move up by one: vonly is 1,
  // ponly 2, neither 3 and versioned 4.
  ASSERT_EQ(Shader_Count(), 5) << "an offset of 0 takes no slot";
  EXPECT_STREQ(Shader_GetName(1), "vonly");
  EXPECT_EQ(Shader_FindByName("versioned"), 4);
  EXPECT_EQ(Shader_FindByName("Versioned"), -1);
  EXPECT_STREQ(Shader_GetName(7), "<undefined>");
  std::vector<int32_t> ids;
  Shader_CollectIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4}));

  struct Expect {
    int32_t index;
    bool gpu;
    const char* error;
    int stage;
  };
  // Stage 0 stands for the vertex stage and is also the value when there is no error or neither
  // stage is present, so only hasError tells whether loading failed.
  const Expect expect[] = {{0, true, nullptr, 0},
                           {1, false, "ERROR: 0:3: 'x' : undeclared identifier", 0},
                           {2, false, "ERROR: 0:3: 'x' : undeclared identifier", 1},
                           {3, false, "Invalid shader", 0},
                           {4, true, nullptr, 0}};
  for (const Expect& e : expect) {
    CShader* s = Shader_Get(e.index);
    EXPECT_EQ(s->gpuShader >= 0, e.gpu) << e.index;
    EXPECT_EQ(s->hasError, e.error != nullptr) << e.index;
    if (e.error) {
      EXPECT_EQ(s->errorText, e.error) << e.index;
    }
    EXPECT_EQ(s->errorStage, e.stage) << e.index;
    EXPECT_EQ(CallReal("shader_is_compiled", {double(e.index)}), e.error ? 0 : 1);
  }
  EXPECT_NE(OutputConsole().TakeCapture().find(
                "Invalid shader (is it marked as incompatible type for this target?) \"neither\":\n"),
            std::string::npos);
  // Starts a new capture so that TearDown again has one to take.
  OutputConsole().StartCapture();
  EXPECT_EQ(CallError("shader_is_compiled", {9}), "Illegal shader handle");
  EXPECT_EQ(CallError("shader_get_name", {-3}), "Illegal shader index -3");
}

TEST_F(ShaderTest, RefusedProgramsRaiseTheCompilationMessageOnEveryCommit) {
  // Armed before loading, because that is when the programs are created. Only the first creation
  // fails, the vertex shader of bad_vertex, and the second shader loads normally.
  rec.FailNext(Rec::CreateShader, plat::gpu::kFail, 1);
  ASSERT_TRUE(LoadShaderFile({PassThroughShader("bad_vertex"), PassThroughShader("fine")}, image));
  EXPECT_EQ(Shader_Get(0)->errorText, "Vertex shader not compatible with this device");
  EXPECT_EQ(Shader_Get(0)->gpuShader, -1);
  EXPECT_EQ(Shader_Get(1)->gpuShader, 0) << "the failed record leaves no GPU shader behind";
  const std::string vertexMessage =
      "FATAL ERROR in Vertex Shader compilation\n\nShaderName: bad_vertex\n\n\n"
      "Vertex shader not compatible with this device\n";
  EXPECT_EQ(CallError("shader_set", {0}), vertexMessage);
  EXPECT_EQ(Shader_Current(), Shader_Get(0)) << "the shader is current nonetheless";
  EXPECT_EQ(CallReal("shader_current"), 0);
  // Unsetting the shader first makes the next shader_set a real change. Setting the shader that is
  // already current commits nothing, so the error would not come up again.
  EXPECT_EQ(CallError("shader_set", {-1}), "");
  EXPECT_EQ(CallError("shader_set", {0}), vertexMessage) << "the error recurs at every commit";
  EXPECT_EQ(CallError("shader_set", {5}), "Illegal shader handle");
  CallReal("shader_reset", {0});
  EXPECT_EQ(CallReal("shader_current"), -1);
  EXPECT_EQ(Shader_Current(), nullptr);

}

TEST_F(ShaderTest, LookupsSemanticsAndInputLayouts) {
  datafile::ShaderSpec s = PassThroughShader("lookups");
  // Lookups leave out the leading "_" of this name and the "sampler__" of the next. The uniform
  // comes after bd_Matrices (handle 0), which gives it handle 1 and moves u_tint to 2.
  s.vertex.uniforms.push_back({"_u_prefixed", 0, 0, 16, 3, 4, 1, 0});
  s.pixel.samplers.push_back({"sampler__u_extra", 3});
  // Semantic names match in any case. One that is not known counts as a texture coordinate and
  // keeps its index, so WHATEVER 1 becomes kind 4, index 1.
  s.vertex.inputs = {{"position", 0}, {"texcoord", 0}, {"fog", 0}, {"WHATEVER", 1}, {"COLOR", 0}};
  ASSERT_TRUE(LoadShaderFile({s}, image));
  CShader* c = Shader_Get(0);
  GPUShaderRecord* r = Record(0);
  EXPECT_EQ(Shader_GetUniformHandle(c, "u_prefixed"), 1);
  EXPECT_EQ(CallReal("shader_get_uniform", {0, "u_tint"}), 2) << "pixel uniforms follow the vertex ones";
  EXPECT_EQ(CallReal("shader_get_uniform", {0, "missing"}), -1);
  // The result is the sampler's slot, 3, not its position in the list, which is 1.
  EXPECT_EQ(CallReal("shader_get_sampler_index", {0, "u_extra"}), 3);
  EXPECT_EQ(c->baseTextureSlot, 0);
  EXPECT_EQ(c->hMatrices, 0);
  // A built-in uniform the shader does not declare has the handle -1.
  EXPECT_EQ(c->hLightsColour, -1);
  EXPECT_EQ(CallError("shader_get_uniform", {4, "u_tint"}), "Illegal shader handle");
  std::vector<std::pair<int, int>> kinds;
  for (const ShaderSemantic& k : r->semantics) kinds.emplace_back(k.kind, k.index);
  EXPECT_EQ(kinds, (std::vector<std::pair<int, int>>{{1, 0}, {4, 0}, {12, 0}, {4, 1}, {2, 0}}));

  // The cast holds because the device under test is the recording one, whose layouts keep their
  // elements.
  auto layoutOf = [](plat::gpu::InputLayout* l) {
    std::vector<std::string> out;
    for (const auto& e : static_cast<plat::gpu::RecLayout*>(l)->elements)
      out.push_back(e.semantic + std::to_string(e.index) + "@" + std::to_string(e.offset));
    return out;
  };
  plat::gpu::InputLayout* l16 = r->GetInputLayout(16);
  ASSERT_NE(l16, nullptr);
  // A 16-byte vertex is a position of 12 bytes and a colour word. It has no texture coordinates,
  // so those inputs get no element.
  EXPECT_EQ(layoutOf(l16), (std::vector<std::string>{"POSITION0@0", "COLOR0@12"}));
  // The 24-byte vertex has its u, v at 0, colour at 8 and position at 12. With one pair of
  // coordinates to offer, both texture coordinate inputs read offset 0.
  EXPECT_EQ(layoutOf(r->GetInputLayout(24)),
            (std::vector<std::string>{"POSITION0@12", "TEXCOORD0@0", "TEXCOORD1@0", "COLOR0@8"}));
  EXPECT_EQ(r->GetInputLayout(16), l16) << "a cache hit";
  EXPECT_EQ(rec.Count(Rec::CreateInputLayout), 2u);
  const VertexElement el[] = {{0, VF_TYPE_FLOAT3, VF_USAGE_POSITION},
                              {12, VF_TYPE_FLOAT2, VF_USAGE_TEXCOORD},
                              {20, VF_TYPE_FLOAT4, VF_USAGE_TEXCOORD}};
  // Elements of the same usage are numbered in the order they appear, so the second TEXCOORD, at
  // 12 + 8 = 20, serves the input with index 1.
  int32_t f = VertexFormat_Register(el, 3);
  EXPECT_EQ(layoutOf(r->GetInputLayout(f)),
            (std::vector<std::string>{"POSITION0@0", "TEXCOORD0@12", "TEXCOORD1@20"}))
      << "fog and colour have no element in the format";
  // A refused layout is remembered: tried and reported once.
  rec.FailNext(Rec::CreateInputLayout, plat::gpu::kInvalidArg, 1);
  EXPECT_EQ(r->GetInputLayout(36), nullptr);
  EXPECT_EQ(r->GetInputLayout(36), nullptr);
  std::string out = OutputConsole().TakeCapture();
  OutputConsole().StartCapture();
  EXPECT_EQ(out, "Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
}

TEST_F(ShaderTest, UniformWritesShortVectorsAndClipping) {
  ASSERT_TRUE(LoadShaderFile({UniformShader("values", 2)}, image));
  CallReal("shader_set", {0});
  // Scripts pass handles as reals, hence the double.
  auto h = [](const char* name) { return double(Shader_GetUniformHandle(Shader_Get(0), name)); };
  CallReal("shader_set_uniform_f", {h("u_vec2"), 1, 2, 3});
  EXPECT_EQ(Floats(0, "u_vec2", 4), (std::vector<float>{1, 2, 0, 0})) << "a float2 takes 8 bytes";
  CallReal("shader_set_uniform_f", {h("u_arr"), 5, 6});
  EXPECT_EQ(Floats(0, "u_arr", 4), (std::vector<float>{5, 6, 0, 0}));
  // Element 0 takes 7 and 8 at byte 16 of the buffer, and 9 goes to element 1 at byte 32, float 4
  // of those read back. The two floats between them are padding and stay zero.
  CallReal("shader_set_uniform_f", {h("u_arr"), 7, 8, 9});
  EXPECT_EQ(Floats(0, "u_arr", 6), (std::vector<float>{7, 8, 0, 0, 9, 0}))
      << "the partial element starts the next slot";
  CallReal("shader_set_uniform_f", {h("u_arr")});
  EXPECT_NE(Console().find("Trying to set too little data for shader uniform u_arr...\n"), std::string::npos);
  // Laid out as array elements, sixteen floats would take 7 * 16 + 8 = 120 bytes, against the 56
  // of u_arr. The write is refused as a whole, not cut.
  CallReal("shader_set_uniform_matrix", {h("u_arr")});  // 64 bytes: eight float2 need 120
  EXPECT_NE(Console().find("Trying to set too much data for shader uniform u_arr...\n"), std::string::npos);
  EXPECT_EQ(Floats(0, "u_arr", 2), (std::vector<float>{7, 8})) << "nothing written";
  // Three floats for a float2[1] of 8 bytes: the element fits, and the third float would start
  // the next slot, past the uniform, on its neighbour.
  CallReal("shader_set_uniform_f", {h("u_guard"), 42, 43});
  CallReal("shader_set_uniform_f", {h("u_short"), 1, 2, 3});
  EXPECT_EQ(Floats(0, "u_short", 2), (std::vector<float>{1, 2}));
  EXPECT_EQ(Floats(0, "u_guard", 2), (std::vector<float>{42, 43})) << "the tail is clipped to the uniform";
  // Reals are truncated toward zero, so 1.9 gives 1 and -2.7 gives -2. The fifth value is dropped
  // because 16 bytes hold four ints.
  CallReal("shader_set_uniform_i", {h("u_ints"), 1.9, -2.7, 3, 4, 5});
  int32_t ints[4];
  memcpy(ints, Data(0, "u_ints"), 16);
  EXPECT_EQ(std::vector<int32_t>(ints, ints + 4), (std::vector<int32_t>{1, -2, 3, 4}));
  // Setters without a current shader or with a bad handle do nothing.
  CallReal("shader_reset", {0});
  EXPECT_FALSE(Shader_SetUniformF(0, 1, 1, 0, 0, 0));
  CallReal("shader_set", {0});
  EXPECT_FALSE(Shader_SetUniformF(-1, 1, 1, 0, 0, 0));
  EXPECT_FALSE(Shader_SetUniformF(99, 1, 1, 0, 0, 0));
  EXPECT_EQ(CallError("shader_set_uniform_f_array", {h("u_vec2"), 3}), "Illegal argument type");
  EXPECT_EQ(CallError("shader_set_uniform_f_array", {h("u_vec2"), Arg::Reals({})}), "Illegal array count");
  // Fifteen values are one short of a single 4x4 matrix.
  EXPECT_EQ(CallError("shader_set_uniform_matrix_array", {h("u_mat"), Arg::Reals(std::vector<double>(15, 1))}),
            "Illegal array count");
}

TEST_F(ShaderTest, MatricesArraysAndTheTooLargeMessage) {
  ASSERT_TRUE(LoadShaderFile({UniformShader("columns", 1), UniformShader("rows", 2)}, image));
  Matrix44 world{};
  // Sixteen different values, so that a transposed matrix cannot pass for a plain one.
  for (int i = 0; i < 16; ++i) world.m[i] = float(i + 1);
  Graphics_SetMatrix(MATRIX_WORLD, world);
  for (int32_t shader : {0, 1}) {
    CallReal("shader_set", {double(shader)});
    double h = Shader_GetUniformHandle(Shader_Get(shader), "u_mat");
    // Called without values, this writes the current world matrix. Type 1 stores it transposed and
    // type 2 as it is: float 1 is m[4] = 5 for the first shader and m[1] = 2 for the second.
    CallReal("shader_set_uniform_matrix", {h});
    std::vector<float> got = Floats(shader, "u_mat", 16);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(got[size_t(r * 4 + c)], shader == 0 ? world.m[c * 4 + r] : world.m[r * 4 + c])
            << "type " << (shader == 0 ? 1 : 2) << " at " << r << "," << c;
    // Twenty values hold one whole matrix and four left over, which are ignored. The floats
    // checked, 0 and 5, lie on the diagonal, so they are the same for both shader types.
    std::vector<double> twenty(20);
    for (int i = 0; i < 20; ++i) twenty[size_t(i)] = 100 + i;
    CallReal("shader_set_uniform_matrix_array", {h, Arg::Reals(twenty)});
    got = Floats(shader, "u_mat", 16);
    EXPECT_EQ(got[0], 100);
    EXPECT_EQ(got[5], 105) << "one matrix of the twenty elements";
  }
  // bd_Matrices of the current shader follows matrix changes.
  Matrix44 view = Matrix44::Identity();
  view.m[12] = 7;
  Graphics_SetMatrix(MATRIX_VIEW, view);
  // The loop left shader 1 current. It is of type 2, so the view matrix, first in bd_Matrices, is
  // not transposed and the 7 stays at float 12.
  EXPECT_EQ(Floats(1, "bd_Matrices", 16)[12], 7);
  // Seventeen values for a 4x4 matrix: the error, and with errors suppressed 64 bytes written.
  double h = Shader_GetUniformHandle(Shader_Get(1), "u_mat");
  std::vector<double> seventeen(17, 3);
  EXPECT_EQ(CallError("shader_set_uniform_f_array", {h, Arg::Reals(seventeen)}),
            "shader_set_uniform_f_array: Array too large for shader");
  Error_SetSuppressed(true);
  // The value past the matrix is made different, so an overrun would put 99 into u_ints, whose
  // first int must stay 0.
  seventeen.back() = 99;
  CallReal("shader_set_uniform_f_array", {h, Arg::Reals(seventeen)});
  Error_SetSuppressed(false);
  Error_TakeErrorWhileSuppressed();
  EXPECT_EQ(Floats(1, "u_mat", 16), std::vector<float>(16, 3));
  EXPECT_EQ(Floats(1, "u_ints", 1)[0], 0) << "nothing past the matrix";
}

TEST_F(ShaderTest, CommitUploadsBuiltinsOnceAndDrawsBindBuffers) {
  datafile::ShaderSpec s = PassThroughShader("lit");
  s.vertex.buffers.push_back({"Lights", 1, 432});
  s.vertex.uniforms.push_back({"bd_AmbientColour", 1, 0, 16, 3, 4, 1, 0});
  // The three light arrays hold eight float4 of 128 bytes each, one after the other: 16, 144 and
  // 272, and the lighting flag follows at 400.
  s.vertex.uniforms.push_back({"bd_Lights_Direction", 1, 16, 128, 3, 4, 1, 8});
  s.vertex.uniforms.push_back({"bd_Lights_Colour", 1, 144, 128, 3, 4, 1, 8});
  s.vertex.uniforms.push_back({"bd_Lights_PosRange", 1, 272, 128, 3, 4, 1, 8});
  s.vertex.uniforms.push_back({"bd_LightingEnabled", 1, 400, 4, 2, 1, 1, 0});
  ASSERT_TRUE(LoadShaderFile({s}, image));
  // The uniforms come from the script light table: directions negated with w = 1, colours
  // zero for a light switched off, the ambient word with its own alpha byte.
  LightTable_Reset();
  LightTable_SetAmbient(0x00FF8040);
  // Odd lights are points and even ones directions, so neighbours in the arrays show both kinds.
  // Light 3 is a point light and the only one switched off.
  for (int i = 0; i < 8; ++i) {
    if (i % 2)
      LightTable_DefinePoint(i, 1, 2, 3, 50, 0x808080);
    else
      LightTable_DefineDirection(i, 0, 0, 2, 0x808080);
    LightTable_Enable(i, i != 3);
  }
  LightTable_SetLighting(true);
  CallReal("shader_set", {0});
  // Red is the low byte of the colour word: 0x40 is 64, 0x80 is 128, 0xFF gives 1, and the top
  // byte 0 gives alpha 0.
  EXPECT_EQ(Floats(0, "bd_AmbientColour", 4), (std::vector<float>{64 / 255.0f, 128 / 255.0f, 1, 0}));
  // Each light has four floats, so light 3 starts at 12 and light 2 at 8. A light that is on gets
  // alpha 1 although the top byte of its colour word is 0, unlike the ambient colour.
  std::vector<float> colours = Floats(0, "bd_Lights_Colour", 32);
  EXPECT_EQ(std::vector<float>(colours.begin() + 12, colours.begin() + 16), std::vector<float>(4, 0))
      << "disabled light 3 uploads black";
  EXPECT_EQ(colours[8], 128 / 255.0f);
  EXPECT_EQ(colours[11], 1.0f);
  // Light 0's direction (0, 0, 2) is brought to length 1 as well as negated. An entry is zero in
  // the array that does not fit its kind: light 1 has no direction, and light 0 has no position or
  // range.
  EXPECT_EQ(Floats(0, "bd_Lights_Direction", 8), (std::vector<float>{0, 0, -1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(Floats(0, "bd_Lights_PosRange", 8), (std::vector<float>{0, 0, 0, 0, 1, 2, 3, 50}));
  int32_t lighting;
  memcpy(&lighting, Data(0, "bd_LightingEnabled"), 4);
  EXPECT_EQ(lighting, 1);
  // A second shader_set of the same shader commits nothing: values written since stay.
  memset(Record(0)->uniforms[0].data, 0x7F, 4);
  CallReal("shader_set", {0});
  EXPECT_EQ(Record(0)->uniforms[0].data[0], 0x7F);
  // shader_set(-1) with nothing current commits nothing either.
  CallReal("shader_reset", {0});
  rec.Clear();
  CallReal("shader_set", {-1});
  EXPECT_FALSE(Shader_SwitchNeeded());

  CallReal("shader_set", {0});
  CallReal("shader_set_uniform_f", {double(Shader_GetUniformHandle(Shader_Get(0), "u_tint")), 1, 1, 1, 1});
  // Cleared after the shader is set, so that the events counted below come from the draw.
  rec.Clear();
  Graphics_DrawRectangle(0, 0, 10, 10, false);
  // The rectangle is only collected by the builder until the flush sends it to the device.
  VertexBuilder_Flush();
  auto draws = rec.All(Rec::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->vs, Record(0)->vs);
  // Stage 1 is the pixel stage and the rest is vertex. In a binding event `object` is the buffer
  // and `a` its slot, so the sum counts exact matches only.
  for (const ShaderConstantBuffer& b : Record(0)->buffers) {
    size_t binds = 0;
    for (const plat::gpu::RecEvent* e : rec.All(b.stage == 1 ? Rec::SetPSConstants : Rec::SetVSConstants))
      binds += e->object == b.buffer && e->a == b.slot;
    EXPECT_EQ(binds, 1u) << "each buffer bound at its slot of its stage";
  }
  // Counted after the first draw has uploaded what had changed. The second draw changes no
  // uniform, so the number must stay the same.
  size_t uploads = rec.Count(Rec::Update);
  Graphics_DrawRectangle(0, 0, 10, 10, false);
  VertexBuilder_Flush();
  EXPECT_EQ(rec.Count(Rec::Update), uploads) << "clean buffers are not uploaded again";
}

TEST_F(ShaderTest, DeviceLossKeepsUniformValuesAndHandles) {
  ASSERT_TRUE(LoadShaderFile({UniformShader("survivor", 1)}, image));
  CallReal("shader_set", {0});
  double h = Shader_GetUniformHandle(Shader_Get(0), "u_vec2");
  CallReal("shader_set_uniform_f", {h, 11, 12});
  // Makes a layout on the old device, so that there is one to lose.
  EXPECT_NE(Record(0)->GetInputLayout(24), nullptr);
  // Leaves only the events of the re-creation, so a CreateShader found below belongs to the new
  // device.
  rec.Clear();
  Graphics_RecreateDevice();
  GPUShaderRecord* r = Record(0);
  ASSERT_NE(r->vs, nullptr);
  // A new vertex shader of the new device (the old object's address may well be reused).
  bool madeAgain = false;
  for (const plat::gpu::RecEvent* e : rec.All(Rec::CreateShader)) madeAgain = madeAgain || e->object == r->vs;
  EXPECT_TRUE(madeAgain);
  EXPECT_EQ(r->layouts.size(), 0u) << "layouts of the old device are gone";
  // Handles that a script looked up before the loss must go on working, since it has no reason to
  // ask again.
  EXPECT_EQ(Shader_GetUniformHandle(Shader_Get(0), "u_vec2"), int32_t(h));
  EXPECT_EQ(Floats(0, "u_vec2", 2), (std::vector<float>{11, 12}));
  rec.Clear();
  Graphics_DrawRectangle(0, 0, 10, 10, false);
  VertexBuilder_Flush();
  bool uploaded = false;
  for (const plat::gpu::RecEvent* e : rec.All(Rec::Update)) {
    float v[2];
    // 256 bytes is the size of the Values buffer, which has u_vec2 at offset 0, so the first two
    // floats of the upload are its value. The size is tested first, which also keeps the copy
    // inside the event's bytes.
    if (e->bytes.size() == 256 && (memcpy(v, e->bytes.data(), 8), v[0] == 11 && v[1] == 12)) uploaded = true;
  }
  EXPECT_TRUE(uploaded) << "the value set before the loss reaches the new buffer";
}

TEST_F(ShaderTest, TextureStagesAndTexelSizes) {
  // Width and height differ, so that exchanging them would show.
  int32_t page = MakePage(64, 32);
  EXPECT_EQ(CallReal("texture_get_texel_width", {-1}), 1);
  EXPECT_EQ(CallReal("texture_get_texel_width", {double(page)}), 1.0 / 64);
  EXPECT_EQ(CallReal("texture_get_texel_height", {double(page)}), 1.0 / 32);
  EXPECT_EQ(CallReal("texture_get_texel_height", {123456789.0}), 1) << "an unknown handle";
  // The stage ends up holding the page's device texture, not its handle, and a handle of -1
  // empties the stage again.
  CallReal("texture_set_stage", {2, double(page)});
  EXPECT_EQ(RenderStateManager::GetStageTexture(2), Texture_Find(page)->texture);
  CallReal("texture_set_stage", {2, -1});
  EXPECT_EQ(RenderStateManager::GetStageTexture(2), nullptr);
  EXPECT_EQ(CallReal("shaders_are_supported"), 1);
}

}  // namespace
