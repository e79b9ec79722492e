// The batching vertex builder through which all immediate-mode drawing passes, the built-in
// vertex layouts and shaders, device buffers of user vertex buffers, target clears and the
// current drawing depth.
//
// Built-in layouts (little-endian, no gaps; colour is 0xAABBGGRR, bytes R, G, B, A):
//   16 bytes: x, y, z, colour
//   24 bytes: u, v, colour, x, y, z      (texture coordinates first, position last)
//   36 bytes: x, y, z, nx, ny, nz, colour, u, v
#pragma once
#include <cstddef>
#include <cstdint>

struct GPUTexture;
struct Matrix44;
namespace plat::gpu {
class Buffer;
class VertexShader;
class PixelShader;
class InputLayout;
}  // namespace plat::gpu

// Primitive kinds.
enum { PR_POINTLIST = 1, PR_LINELIST = 2, PR_LINESTRIP = 3, PR_TRIANGLELIST = 4,
       PR_TRIANGLESTRIP = 5, PR_TRIANGLEFAN = 6 };

struct Vertex16 {
  float x, y, z;
  uint32_t colour;
};
struct Vertex24 {
  float u, v;
  uint32_t colour;
  float x, y, z;
};
struct Vertex36 {
  float x, y, z, nx, ny, nz;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(Vertex16) == 16 && sizeof(Vertex24) == 24 && sizeof(Vertex36) == 36);

// Room for n vertices of the batch; null only when the staging buffer cannot grow.
void* VertexBuilder_Alloc(int kind, GPUTexture* texture, int32_t format, int n);
void VertexBuilder_Unreserve(int n);
// Vouches that the last n vertices reserved draw only opaque texels at a vertex alpha of 1; a
// batch whose every vertex is vouched for draws unblended where that changes no pixel.
void VertexBuilder_MarkOpaque(int n);
// Draws what was reserved with the texture and forgets it as the batch texture (it is freed).
void VertexBuilder_ForgetTexture(GPUTexture* texture);
void VertexBuilder_Flush();
// Draws what is reserved and frees the staging memory (graphics shutdown); it grows again on use.
void VertexBuilder_FreeStaging();
inline int VertexBuilder_MaxBatchVertices() { return 16384; }
inline int VertexBuilder_MaxBatchBytes() { return 0x90000; }
void VertexBuilder_Draw(int kind, int vertexCount, uint32_t byteOffset, int32_t format,
                        plat::gpu::Buffer* buffer);
void VertexBuilder_EndFrame();
void VertexBuilder_CreateDeviceObjects();
void VertexBuilder_ReleaseDeviceObjects();

struct VertexBuilderStats {
  int64_t reserveCalls;
  int64_t batches;
  int64_t verticesThisFrame;
  int64_t largestBatch;
  int64_t largestFrame;
  int64_t buffersCreated;
  int64_t longestRingSearch;
  int64_t clears;
  int64_t copiedBatches;     // drawn through the texel-as-it-is pixel shader (all vertices white)
  int64_t unblendedBatches;  // drawn unblended (every vertex vouched for as opaque)
};
const VertexBuilderStats& VertexBuilder_Stats();
void VertexBuilder_ResetStats();
// Off: every batch draws by the general fill, blended, through the shader that multiplies by the
// vertex colour (the reference the cheaper fills are checked against). On by default.
void VertexBuilder_SetPlainFills(bool on);
// Staging buffer size in bytes and capacity in vertices of the current batch format.
size_t VertexBuilder_StagingSize();
int VertexBuilder_Capacity();
int VertexBuilder_BatchCount();
// Write offset of the current ring buffer (bytes), -1 when there is none.
int64_t VertexBuilder_RingOffset();
int VertexBuilder_RingNodes();

// The user shader in force, as the shader back end hands it over; null when drawing uses the
// built-in shaders. A shader without device objects (vs null) draws with the defaults.
struct GPUShader {
  plat::gpu::VertexShader* vs = nullptr;
  plat::gpu::PixelShader* ps = nullptr;
  plat::gpu::InputLayout* (*LayoutForFormat)(GPUShader* shader, int32_t format) = nullptr;
  void (*UploadConstants)(GPUShader* shader) = nullptr;
  // Receives the five matrix slots whenever one of them is set.
  void (*SetMatrices)(GPUShader* shader, const Matrix44* slots) = nullptr;
  void* user = nullptr;
};
// Set by the shader commit (shader.h); the frame copy to the back buffer lifts it for its draw.
extern GPUShader* g_CurrentUserShader;

// GLSL 4.50 sources of the built-in shaders ("bytecode" of this back end).
enum { BUILTIN_COLOUR = 0, BUILTIN_TEXTURED = 1, BUILTIN_UNLIT = 2, BUILTIN_LIT = 3 };
const char* BuiltinShader_VertexSource(int which);
const char* BuiltinShader_PixelSource(int which);
// The pixel shader of the pair for draws with fog and alpha test off.
const char* BuiltinShader_PlainPixelSource(int which);
// The textured pair's plain pixel shader at a white vertex colour: the texel as it is.
const char* BuiltinShader_CopyPixelSource();

// Device buffer of a user vertex buffer (the vertex-buffer objects embed one).
struct VertexBufferDevice {
  plat::gpu::Buffer* buffer = nullptr;
  int32_t format = 0;
  int32_t stride = 0;
  int32_t flags = 0;   // bit 1: dynamic
  uint32_t size = 0;   // bytes
};
bool VertexBuffer_CreateDeviceBuffer(VertexBufferDevice* vb, int32_t format, int32_t count,
                                     int32_t flags);
void VertexBuffer_UpdateDeviceBuffer(VertexBufferDevice* vb, const void* data, uint32_t length);
void VertexBuffer_ReleaseDeviceBuffer(VertexBufferDevice* vb);
void VertexBuffer_SubmitDeviceBuffer(int kind, int count, uint32_t byteOffset, int32_t format,
                                     GPUTexture* texture, VertexBufferDevice* vb);
inline bool VertexBuffer_CanDrawFrozen(int kind) { return kind != PR_TRIANGLEFAN; }
inline bool VertexBuffer_FrozenSupported() { return true; }

// Resolves a raw stride or custom format id to a stride (1 and a message for an unknown id).
int32_t VertexFormat_Stride(int32_t format);

void Graphics_ClearTargets(uint32_t colour, float depth, int32_t stencil, uint32_t flags);
float Graphics_ClampDepth(float z);
void Graphics_SetDepth(float z);
extern float g_GraphicsDepth;
