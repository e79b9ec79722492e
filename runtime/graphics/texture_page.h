// Texture pages: the texture table behind every texture id, the texture-page entries that
// place sprite frames, font sheets and tiles on pages, the embedded-image list of the data file
// (EMBI) and the program's built-in image table.
//
// Texture handles in scripts: a number below the table's capacity is a texture id; any other
// number is the address of a texture-page entry, as the sprite and font queries hand them out.
// Such numbers are never dereferenced as they come: they are looked up among the live entries
// (TPE_Register), and an unknown number is refused like a bad id.
//
// Threads: main thread only. The texture load manager's requests go through Graphics_Hooks().
#pragma once
#include "runtime/data/data_image.h"
#include <cstdint>

#include "runtime/core/memory/memory.h"

struct GPUTexture;
class CBitmap32;

// A frame's place on a texture page: 22 bytes of the data file, eleven little-endian int16.
#pragma pack(push, 1)
struct TexturePageEntry {
  int16_t sourceX, sourceY, sourceWidth, sourceHeight;
  int16_t targetX, targetY, targetWidth, targetHeight;
  int16_t frameWidth, frameHeight;
  int16_t page;  // in the file the TXTR index; once loaded the texture id
};
#pragma pack(pop)
static_assert(sizeof(TexturePageEntry) == 22);

struct TexturePage {
  SW_ENGINE_ALLOC
  GPUTexture* texture = nullptr;  // borrowed (not owned) while `substituted`
  int16_t width = 0, height = 0;  // the size drawing uses
  float texelWidth = 1.0f, texelHeight = 1.0f;  // 1 / the texture's actual size
  int16_t textureWidth = 0, textureHeight = 0;  // the size of the GPUTexture record
  int32_t mipLevels = 0;
  int32_t fileIndex = -1;   // TXTR record index; -1 for pages made at run time
  int32_t fileNumber = 0;
  int32_t group = -1;       // texture group, -1 for none
  int32_t loadFailed = 0;   // -1 when loading its image failed
  uint8_t inUse = 0;
  uint8_t substituted = 0;  // `texture` is a fallback borrowed from another page
  uint8_t internal = 0;     // the page's group is internal: always loaded on demand
};

// ---- live texture-page entries ----
void TPE_Register(const TexturePageEntry* entry);
void TPE_Unregister(const TexturePageEntry* entry);
// Registers every entry of a TPAG chunk {u32 count; u32 offset[count]} of a data image; entries
// that lie outside the image are skipped. Returns the number registered.
int32_t TPE_RegisterChunk(const DataChunk& chunk);
void TPE_ClearRegistry();
// The number scripts see for an entry, and the entry a number names (null when none lives).
int64_t TPE_Handle(const TexturePageEntry* entry);
TexturePageEntry* TPE_FromHandle(int64_t handle);

// ---- the table ----
// Each creator gives -1, with nothing made (an image it was to own stays the caller's), without
// memory for the page or its texture.
int32_t Texture_AllocSlot();
int32_t Texture_TableCapacity();
// A TXTR record's page: the image (or null for an external file) stays where it is.
int32_t Texture_CreateFromFileImage(const uint8_t* image, uint32_t length, bool scalable);
// The image becomes the texture's (freed with it).
int32_t Texture_CreateFromImage(const uint8_t* image, uint32_t length);
// Raw pixels (length = width x height x bytes per pixel: copied), else an encoded image that
// becomes the texture's.
int32_t Texture_CreateFromPixels(int32_t width, int32_t height, const uint8_t* data,
                                 uint32_t length, int32_t format);
int32_t Texture_CreateFromBitmap(const CBitmap32* bitmap);
int32_t Texture_CreateFromGPUTexture(GPUTexture* texture, int32_t width, int32_t height);
int32_t Texture_CreateBlank(int32_t width, int32_t height, bool renderTarget,
                            uint32_t extraFlags, int32_t format);
int32_t Texture_CreateFromAlpha(int32_t width, int32_t height, const uint8_t* alpha);
void Texture_Free(int32_t id);
void Texture_FreeAll();
void Texture_ClearTable();
// Frees the table's records when no slot is in use (graphics shutdown, after the white page).
void Texture_ClearTableIfUnused();
void Texture_FlushAll(bool force);
// Whether new render targets get depth buffers (surface_depth_disable), on at start.
extern bool g_SurfaceDepthBuffers;

// The data loader's TXTR service: one record becomes one page; returns its texture id.
int32_t Texture_LoadFileRecord(int index, uint32_t flags, uint32_t mips, const uint8_t* data,
                               uint32_t length, uint32_t width, uint32_t height,
                               uint32_t fileNumber);

// ---- lookup and use ----
TexturePage* Texture_Find(int32_t id);
bool Texture_EnsureLoaded(int32_t id, bool dontWait = false, bool force = false,
                          bool synchronous = false, bool byGroup = true);
TexturePage* Texture_Acquire(int32_t id, bool dontWait = false, bool force = false,
                             bool synchronous = false, bool byGroup = true);
GPUTexture* Texture_GetGPUTexture(int32_t id);
void Texture_Prefetch(int32_t id);
void Texture_Touch(int32_t id);
// The fraction of the texture's width (height) that the handle's page uses; 1 for -1 and for
// handles that name nothing.
float Texture_GetUVWidth(double handle);
float Texture_GetUVHeight(double handle);
void Texture_RefreshGroupStatus(int32_t id);
// Texture debug messages for a texture made resident or released.
void Texture_ReportUnpacked(const GPUTexture* texture);
void Texture_ReportFlushed(const GPUTexture* texture);

// ---- embedded images (EMBI) ----
struct EmbeddedImage {
  const char* name;
  const TexturePageEntry* entry;
};
// Reads {u32 version; u32 count; count x {u32 name, u32 entry}}; false (nothing kept) for a
// version other than 1 or a chunk that does not hold.
bool EmbeddedImages_Load(const DataChunk& chunk);
const EmbeddedImage* EmbeddedImages_Find(const char* name, bool partial);
void EmbeddedImages_FindFallback();
const EmbeddedImage* EmbeddedImages_Fallback();
void EmbeddedImages_Clear();

// ---- the program's built-in image table: {i32 count; count x {i32 length, i32 offset}} ----
void EmbeddedImage_SetTable(const uint8_t* table);
GPUTexture* EmbeddedImage_CreateTexture(int32_t n);
bool EmbeddedImage_Contains(const void* pointer);
// The table this program carries (17 images), made on first use.
const uint8_t* BuiltinImages_Table();
