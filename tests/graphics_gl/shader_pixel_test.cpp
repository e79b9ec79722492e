// Shader assets on headless OpenGL: a pass-through GLSL shader draws the same pixels as the
// built-in pipeline, its uniforms reach the GPU, and a program the driver refuses loads with the
// compilation error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "gl_fixture.h"
#include "runtime/core/error_report.h"
#include "runtime/graphics/primitives.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/textured_quads.h"
#include "tests/graphics/shader_specs.h"

namespace {

class ShaderPixels : public HeadlessGL {
 protected:
  void TearDown() override {
    if (backend_) {
      Shader_FreeAll();
      GPUShader_FreeAll();
      Texture_FreeAll();
    }
    HeadlessGL::TearDown();
  }
  // Colour rectangles, a half-transparent triangle and a textured quad over a grey background.
  std::vector<uint8_t> DrawScene() {
    EXPECT_TRUE(Graphics_BeginFrame());
    Graphics_ClearTargets(0xFF404040u, 1.0f, 0, 3);
    Graphics_ResetDrawState();
    Graphics_SetColour(0x0000FF);
    Graphics_DrawRectangle(10, 10, 200, 120, false);
    Graphics_SetColour(0xFF8000);
    Graphics_SetAlpha(0.5);
    Graphics_DrawTriangle(50, 50, 300, 80, 120, 260, false);
    Graphics_SetAlpha(1);
    Graphics_SetColour(0xFFFFFF);
    Graphics_TextureDraw(page, 0, 0, 350, 200, 4, 4, 0, 0xFFFFFF, 1);
    EXPECT_TRUE(Graphics_EndFrame(true));
    return ReadAll();
  }
  int32_t MakeGradientPage() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        uint8_t* p = &px[size_t(y * 32 + x) * 4];
        p[0] = uint8_t(x * 8), p[1] = uint8_t(y * 8), p[2] = uint8_t(255 - x * 4), p[3] = 255;
      }
    return Texture_CreateFromPixels(32, 32, px.data(), uint32_t(px.size()), 6);
  }
  int32_t page = -1;
  std::vector<uint8_t> image;
};

TEST_F(ShaderPixels, PassThroughShaderMatchesTheBuiltinPipeline) {
  page = MakeGradientPage();
  ASSERT_GE(page, 0);
  std::vector<uint8_t> builtin = DrawScene();
  ASSERT_TRUE(LoadShaderFile({PassThroughShader("pass")}, image));
  CShader* s = Shader_Get(0);
  ASSERT_NE(s->gpuShader, -1) << s->errorText;
  Shader_SetPending(s);
  Shader_Commit();
  ASSERT_TRUE(Shader_SetUniformF(Shader_GetUniformHandle(s, "u_tint"), 4, 1, 1, 1, 1));
  std::vector<uint8_t> shaded = DrawScene();
  size_t differ = 0;
  for (size_t i = 0; i < builtin.size(); ++i) differ += std::abs(int(builtin[i]) - int(shaded[i])) > 1;
  EXPECT_EQ(differ, 0u);
  EXPECT_EQ(At(shaded, 20, 20), 0xFF0000FFu);  // the red rectangle
  EXPECT_NE(At(shaded, 351, 201), At(shaded, 470, 320)) << "the gradient was sampled";

  // The tint uniform reaches the pixel stage: without red, the red rectangle turns black. The
  // cleared background and the frame's copy to the back buffer do not go through the shader.
  Shader_SetUniformF(Shader_GetUniformHandle(s, "u_tint"), 4, 0, 1, 1, 1);
  std::vector<uint8_t> tinted = DrawScene();
  EXPECT_EQ(At(tinted, 20, 20), 0xFF000000u);
  EXPECT_EQ(At(tinted, 600, 400), 0xFF404040u);
  Shader_SetPending(nullptr);
  Shader_Commit();
}

TEST_F(ShaderPixels, ProgramsTheDriverRefusesLoadWithTheCompilationMessage) {
  datafile::ShaderSpec broken = PassThroughShader("broken");
  broken.pixel.source = "#version 450 core\nvoid main() { this is not glsl; }\n";
  ASSERT_TRUE(LoadShaderFile({broken}, image));
  CShader* s = Shader_Get(0);
  EXPECT_EQ(s->gpuShader, -1);
  EXPECT_EQ(s->errorStage, 1);
  EXPECT_EQ(s->errorText, "Pixel shader not compatible with this device");
  Shader_SetPending(s);
  try {
    Shader_Commit();
    ADD_FAILURE() << "no error raised";
  } catch (TdBDLException& e) {
    RValue::FreeIfOwning(e.value);
    EXPECT_STREQ(Error_LastReport(),
                 "FATAL ERROR in Fragment Shader compilation\n\nShaderName: broken\n\n\n"
                 "Pixel shader not compatible with this device\n");
  }
  Shader_SetPending(nullptr);
  Shader_Commit();
}

}  // namespace
