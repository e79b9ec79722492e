// Shader assets and their device side.
//
// A game's shaders come from the data file's SHDR chunk. Each record carries two shader blobs,
// one for the vertex stage and one for the pixel stage. A blob is a 13-word header (counts and
// blob-relative offsets of the constant-buffer, uniform, sampler and input tables and of the
// program) followed by the tables and the program. On this back end the program is GLSL 4.50
// source (platform/gpu compiles it) and the tables describe that GLSL program: one constant
// buffer per uniform block (its binding slot and std140 size), each uniform's block, byte offset,
// size, type code, columns, rows and array length, each sampler's texture unit, and each vertex
// input's semantic (the input named in_<SEMANTIC><index>).
//
// Shader type: our GLSL assets carry type 1. Uniform blocks keep GLSL's default column-major
// layout, so 4x4 float matrices (type code 5) written to a type-1 shader are stored transposed,
// and the shader multiplies row vectors on the left (vec4(p, 1.0) * bd_Matrices[4]) exactly as
// the engine composes its row-major matrices. Shaders of any other type get matrices as given.
//
// A shader whose blobs are missing or refused by the device still loads, with an error text
// raised whenever the game makes it current. Uniform writes go to a CPU shadow copy of each
// constant buffer and mark it dirty; the vertex builder uploads dirty buffers before each draw
// made with the shader. Device objects are released on device loss and made again afterwards
// from the kept reflection; the shadow data survives, so uniform values survive the loss.
//
// Everything here runs on the main thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/memory/memory.h"
#include "runtime/graphics/vertex_builder.h"

struct DataChunk;
namespace plat::gpu { class Buffer; class InputLayout; }

// Uniform type code of float matrices.
enum { SHADER_UNIFORM_TYPE_MATRIX = 5 };
// The shader type whose matrices are stored transposed.
enum { SHADER_TYPE_TRANSPOSED_MATRICES = 1 };

// One stage's tables, owned copies taken from its blob.
struct ShaderReflection {
  struct ConstantBuffer { std::string name; int32_t slot; int32_t size; };
  struct Uniform {
    std::string name;
    uint32_t buffer, offset, size, type, columns, rows, elements;
  };
  struct Sampler { std::string name; int32_t slot; };
  struct Input { std::string name; int32_t index; };
  std::vector<ConstantBuffer> buffers;
  std::vector<Uniform> uniforms;
  std::vector<Sampler> samplers;
  std::vector<Input> inputs;
  std::string bytecode;  // the stage's GLSL source
};

// Parses a blob at `offset` of the image; false (nothing kept) when a count, offset, name or the
// program lies outside the image or a table with entries has no offset. While the image's load
// runs, what the parse reads is charged to the load's read budget (data_image.h), and a refusal
// fails the parse.
bool ShaderBlob_Parse(const uint8_t* image, uint32_t imageSize, uint32_t offset, ShaderReflection* out);

struct ShaderConstantBuffer {
  int32_t slot;
  int32_t size;   // bytes
  int32_t stage;  // 0 vertex, 1 pixel
  std::vector<uint8_t> shadow;
  plat::gpu::Buffer* buffer;
  bool dirty;
};
struct ShaderSampler {
  std::string name;
  int32_t slot, stage;
};
struct ShaderUniform {
  std::string name;
  uint8_t* data;  // into its buffer's shadow copy
  int32_t buffer, offset, size, type, columns, rows, elements;
};
struct ShaderSemantic {
  int32_t kind, index;
};
struct InputLayoutCacheEntry {
  int32_t format;
  plat::gpu::InputLayout* layout;
};

// The device side of a shader. The GPUShader base is what the vertex builder draws with.
struct GPUShaderRecord : GPUShader {
  SW_ENGINE_ALLOC
  ShaderReflection vertex, pixel;
  std::vector<ShaderConstantBuffer> buffers;  // vertex stage's first
  std::vector<ShaderSampler> samplers;
  std::vector<ShaderUniform> uniforms;
  std::vector<ShaderSemantic> semantics;
  std::vector<InputLayoutCacheEntry> layouts;
  int32_t lastLayout = -1;
  int32_t index = -1;      // in the GPU shader table
  int32_t shaderType = 0;  // of the asset that made it
  int32_t matricesHandle = -1;

  void BindConstantBuffers();
  plat::gpu::InputLayout* GetInputLayout(int32_t format);
  // Writes `length` bytes to uniform `u` with the rules of short-vector arrays and transposed
  // matrices; never past the uniform's size.
  void SetUniformData(int32_t u, const void* bytes, int32_t length);
};

// One shader asset.
struct CShader {
  SW_ENGINE_ALLOC
  int32_t index = -1;
  const char* name = "";   // in the data file
  int32_t type = 0;
  uint32_t vertexBlob = 0, pixelBlob = 0;  // image offsets, 0 when absent
  std::string errorText;
  bool hasError = false;
  uint8_t errorStage = 0;  // 0 vertex, 1 pixel
  int32_t gpuShader = -1;
  int32_t baseTextureSlot = -1;
  int32_t hMatrices = -1, hLightsDirection = -1, hLightsPosRange = -1, hLightsColour = -1,
          hAmbientColour = -1, hLightingEnabled = -1;
};

// ---- the shader table ----
bool Shader_Load(const DataChunk& chunk);
bool Shader_Exists(int32_t index);
CShader* Shader_Get(int32_t index);
int32_t Shader_Count();
const char* Shader_GetName(int32_t index);
int32_t Shader_FindByName(const char* name);
void Shader_CollectIds(std::vector<int32_t>& out);
bool Shader_CreateDeviceShader(CShader* shader);
// Frees every shader asset (the next load, and the end of the game).
void Shader_FreeAll();

// ---- the GPU shader table ----
// Index of the new record, -1 when the vertex program was refused, -2 for the pixel program.
// The constant buffers it makes are charged like the blobs (ShaderBlob_Parse).
int32_t GPUShader_Create(const uint8_t* image, uint32_t imageSize, uint32_t vertexBlob,
                         uint32_t pixelBlob);
GPUShaderRecord* GPUShader_Get(int32_t index);
// Device loss: releases the device objects, keeping the shadow data / makes them again.
void GPUShader_ReleaseAll();
void GPUShader_RecreateAll();
// Frees every record (program end, tests).
void GPUShader_FreeAll();

int32_t Shader_GetUniformHandle(CShader* shader, const char* name);
int32_t Shader_GetSamplerIndex(CShader* shader, const char* name);

// ---- the current shader ----
void Shader_SetPending(CShader* shader);
void Shader_Commit();
CShader* Shader_Current();
CShader* Shader_Pending();
bool Shader_SwitchNeeded();
void Shader_RaiseError(CShader* shader);
// Setters on the current shader: false (nothing written) for a negative handle, no current
// shader or device record, or a handle past its uniforms.
bool Shader_SetUniformF(int32_t handle, int n, float x, float y, float z, float w);
bool Shader_SetUniformI(int32_t handle, int n, float x, float y, float z, float w);
bool Shader_SetUniformFArray(int32_t handle, int n, const float* values);
bool Shader_SetUniformIArray(int32_t handle, int n, const int32_t* values);
bool Shader_SetUniformMatrices(int32_t handle, int n, const float* matrices);
// The uniform's capacity in components (rows x columns x max(1, elements)); -1 for a bad handle.
int32_t Shader_UniformComponents(int32_t handle);
// Back to no shader (game end, tests).
void Shader_ResetState();

void Shader_RegisterBuiltins();
