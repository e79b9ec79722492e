// The surface registry: records keyed by id, the application surface, creation, resizing and
// freeing, and the format table.
#include "runtime/graphics/surfaces/surface.h"

#include <algorithm>
#include <unordered_map>

#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"

namespace {

std::unordered_map<int32_t, CSurface*>& SurfaceMap() {
  static std::unordered_map<int32_t, CSurface*> map;
  return map;
}
int32_t g_surfaceNextId = 0;
int32_t g_surfaceAppId = SURFACE_NONE;
int32_t g_surfaceAppWidth = -1, g_surfaceAppHeight = -1;

// Gives the surface a new blank texture of the size, releasing the one it had; false, with the
// surface as it was, without memory for the new one.
bool Retexture(CSurface* s, int32_t width, int32_t height, int32_t format) {
  const int32_t texture = Texture_CreateBlank(width, height, true, 0, format);
  if (texture < 0) return false;
  if (s->textureId >= 0) Surface_ReleaseTexture(s->id);
  s->textureId = texture;
  s->width = width;
  s->height = height;
  if (s->id == g_surfaceAppId) {
    g_surfaceAppWidth = width;
    g_surfaceAppHeight = height;
  }
  return true;
}

}  // namespace

int32_t Surface_Create(int32_t width, int32_t height, int32_t id, int32_t format) {
  if (id >= 0) {
    CSurface* s = Surface_Find(id);
    return s && Retexture(s, width, height, format) ? id : -1;
  }
  id = g_surfaceNextId;
  while (SurfaceMap().count(id)) id = id == INT32_MAX ? 0 : id + 1;
  auto* s = new CSurface;
  if (!s) return -1;
  s->id = id;
  s->textureId = -1;
  if (!Retexture(s, width, height, format)) {
    delete s;
    return -1;
  }
  g_surfaceNextId = id == INT32_MAX ? 0 : id + 1;
  SurfaceMap()[id] = s;
  return id;
}

CSurface* Surface_Find(int32_t id) {
  auto it = SurfaceMap().find(id);
  return it == SurfaceMap().end() ? nullptr : it->second;
}
bool Surface_Exists(int32_t id) { return Surface_Find(id) != nullptr; }
int32_t Surface_Count() { return int32_t(SurfaceMap().size()); }
void Surface_ReportTables(MeteredTables& tables) { tables.Table("surfaces", SurfaceMap().size()); }
std::vector<int32_t> Surface_Ids() {
  std::vector<int32_t> ids;
  ids.reserve(SurfaceMap().size());
  for (const auto& entry : SurfaceMap()) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}

CSurface* Surface_ReleaseTexture(int32_t id) {
  CSurface* s = Surface_Find(id);
  if (!s) return nullptr;
  for (int slot = 0; slot < 4; ++slot)
    if (Surface_GetTargetExt(slot) == id) {
      Surface_ResetTarget();
      break;
    }
  if (s->textureId >= 0) Texture_Free(s->textureId);
  return s;
}

void Surface_Free(int32_t id, bool force) {
  if (!force && id == g_surfaceAppId) return;
  CSurface* s = Surface_Find(id);
  if (!s) return;
  VertexBuilder_Flush();
  Surface_ReleaseTexture(id);
  // Still a target after that one reset (set again beneath it, or held by a stack kept to be put
  // back): its texture's free was refused, and the record stays with it.
  if (Surface_IsTarget(id)) return;
  SurfaceMap().erase(id);
  delete s;
}

void Surface_FreeAll() {
  Surface_ClearStack();
  if (!SurfaceMap().empty()) {
    // No surface may stay bound in the device's target stack while its texture goes.
    RenderTargetStack_Reset();
    RenderTargetStack_Apply();
  }
  for (auto& [id, s] : SurfaceMap()) {
    if (s->textureId >= 0) Texture_Free(s->textureId);
    delete s;
  }
  SurfaceMap().clear();
  g_surfaceAppId = SURFACE_NONE;
}

void Surface_Reset() {
  Surface_FreeAll();
  g_surfaceNextId = 0;
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height) {
  if (Surface_IsTarget(id)) {
    Error_Report("Surface in use via surface_set_target(). It can not be resized until it has "
                 "been removed from the surface stack.");
    return false;
  }
  VertexBuilder_Flush();
  return Surface_Create(width, height, id, SURFACE_RGBA8UNORM) >= 0;
}

int32_t Surface_GetWidth(int32_t id) {
  if (id == g_surfaceAppId) return g_surfaceAppWidth;
  CSurface* s = Surface_Find(id);
  return s ? s->width : -1;
}
int32_t Surface_GetHeight(int32_t id) {
  if (id == g_surfaceAppId) return g_surfaceAppHeight;
  CSurface* s = Surface_Find(id);
  return s ? s->height : -1;
}
int32_t Surface_GetTexture(int32_t id) {
  CSurface* s = Surface_Find(id);
  return s ? s->textureId : -1;
}
int32_t Surface_GetFormat(int32_t id) {
  CSurface* s = Surface_Find(id);
  if (!s) return 0;
  TexturePage* p = Texture_Acquire(s->textureId);
  return p && p->texture ? p->texture->format : 0;
}

bool Surface_IsValidFormat(int32_t format) {
  return format == SURFACE_RGBA8UNORM || (format >= SURFACE_R16FLOAT && format <= SURFACE_RGBA32FLOAT);
}

const char* Surface_FormatName(int32_t format) {
  switch (format) {
    case SURFACE_RGBA8UNORM: return "surface_rgba8unorm";
    case SURFACE_R16FLOAT: return "surface_r16float";
    case SURFACE_R32FLOAT: return "surface_r32float";
    case SURFACE_RGBA4UNORM: return "surface_rgba4unorm";
    case SURFACE_R8UNORM: return "surface_r8unorm";
    case SURFACE_RG8UNORM: return "surface_rg8unorm";
    case SURFACE_RGBA16FLOAT: return "surface_rgba16float";
    case SURFACE_RGBA32FLOAT: return "surface_rgba32float";
    default: return "surface_unknown";
  }
}

// Without a device the answer is the usual hardware's: every format but rgba4 renders, samples
// and blends. OpenGL 4.5 core requires all eight to be renderable, filterable and blendable, so
// with a device every format the texture table maps to a device format is supported.
bool Surface_IsFormatSupported(int32_t format) {
  if (!Surface_IsValidFormat(format)) return false;
  if (!g_Display.device) return format != SURFACE_RGBA4UNORM;
  return SurfaceFormat_ToDXGI(format) != plat::gpu::kFormatUnknown;
}

int32_t Surface_GetApplicationId() { return g_surfaceAppId; }
void Surface_SetApplicationId(int32_t id) {
  g_surfaceAppId = id;
  if (const CSurface* s = Surface_Find(id)) {
    g_surfaceAppWidth = s->width;
    g_surfaceAppHeight = s->height;
  }
}
void Surface_GetApplicationSize(int32_t* width, int32_t* height) {
  *width = g_surfaceAppWidth;
  *height = g_surfaceAppHeight;
}
