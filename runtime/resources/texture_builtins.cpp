// The texture-page and texture-group builtins: readiness, residency, the groups' lists and
// status, loading and unloading dynamic groups, the loader's mode and the texture debug level.
//
// A texture argument names a group when it is a string (exact name), otherwise a texture page
// id read as an int32.
#include "runtime/code/arguments.h"
#include "runtime/core/array.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/graphics/vertex_builder.h"
#include "runtime/resources/resource_internal.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/texture_groups.h"

using namespace res;

namespace {

// A page shows its own texture and that texture exists on the GPU. Never loads.
bool PageReady(int32_t id) {
  const TexturePage* p = Texture_Find(id);
  return p && !p->substituted && p->texture && (p->texture->flags & TEXTURE_RESIDENT);
}

// Loads the page on demand and makes its own texture resident; null when the page is missing
// or shows a borrowed fallback.
TexturePage* PrefetchPage(int32_t id) {
  TexturePage* p = Texture_Acquire(id);
  if (!p || p->substituted) return nullptr;
  if (p->texture) GPUTexture_Prefetch(p->texture);
  return p;
}

// Releases the page's own texture from the GPU (a borrowed fallback is left alone).
void FlushPage(int32_t id) {
  TexturePage* p = Texture_Find(id);
  if (p && !p->substituted && p->texture) GPUTexture_Unload(p->texture);
}

// The group a string argument names, or null after "<builtin>(): Texture group %s not found".
TextureGroup* NamedGroup(RValue* args, const char* builtin, int32_t* index) {
  const char* name = TdGS(args, 0);
  TextureGroup* g = TextureGroup_FindByName(name, index);
  if (!g) OutputConsole().Output("%s(): Texture group %s not found\n", builtin, name);
  return g;
}

bool IsName(const RValue* args) { return args[0].Kind() == VALUE_STRING; }
// The table registers one argument; a call without it does nothing.
bool HasArg(int argc) { return argc >= 1; }

// texturegroup_get_textures / _sprites / _fonts / _tilesets: a new array of the list's values,
// empty when no group has the name.
void GroupList(RValue& result, int argc, RValue* args, std::vector<int32_t> TextureGroup::*list,
               const char* builtin) {
  if (argc != 1) {
    Error_Report("%s() - needs the name of the texture group", builtin);
    return;
  }
  const TextureGroup* g = TextureGroup_FindByName(TdGS(args, 0));
  static const std::vector<int32_t> kNone;
  const std::vector<int32_t>& values = g ? g->*list : kNone;
  IndexArray(result, values.data(), int32_t(values.size()), 0);
}

}  // namespace

RES_FN(F_TextureIsReady) {
  RES_UNUSED;
  Real(result, 0);
  if (!HasArg(argc)) return;
  if (!IsName(args)) {
    Real(result, PageReady(TdGI32(args, 0)) ? 1 : 0);
    return;
  }
  const TextureGroup* g = NamedGroup(args, "texture_is_ready", nullptr);
  if (!g) return;
  bool ready = true;
  for (int32_t id : g->pages) ready = PageReady(id) && ready;
  Real(result, ready ? 1 : 0);
}

RES_FN(F_TexturePrefetch) {
  RES_UNUSED;
  Real(result, -1);
  if (!HasArg(argc)) return;
  if (!IsName(args)) {
    if (TexturePage* p = PrefetchPage(TdGI32(args, 0))) TextureGroup_UpdateStatus(TextureGroup_Get(p->group));
    return;
  }
  TextureGroup* g = NamedGroup(args, "texture_prefetch", nullptr);
  if (!g) return;
  for (int32_t id : g->pages) PrefetchPage(id);
  TextureGroup_UpdateStatus(g);
}

RES_FN(F_TextureFlush) {
  RES_UNUSED;
  Real(result, -1);
  if (!HasArg(argc)) return;
  // Batched vertices may still sample the pages about to go.
  if (!IsName(args)) {
    const int32_t id = TdGI32(args, 0);
    TextureLoadManager::CancelPageRequests(id, true);
    VertexBuilder_Flush();
    FlushPage(id);
    return;
  }
  int32_t index = -1;
  TextureGroup* g = NamedGroup(args, "texture_flush", &index);
  if (!g) return;
  TextureLoadManager::CancelGroupRequests(index, true);
  VertexBuilder_Flush();
  for (int32_t id : g->pages) FlushPage(id);
}

RES_FN(F_TextureGroupGetTextures) {
  RES_UNUSED;
  GroupList(result, argc, args, &TextureGroup::pages, "texturegroup_get_textures");
}
RES_FN(F_TextureGroupGetSprites) {
  RES_UNUSED;
  GroupList(result, argc, args, &TextureGroup::sprites, "texturegroup_get_sprites");
}
RES_FN(F_TextureGroupGetFonts) {
  RES_UNUSED;
  GroupList(result, argc, args, &TextureGroup::fonts, "texturegroup_get_fonts");
}
RES_FN(F_TextureGroupGetTilesets) {
  RES_UNUSED;
  GroupList(result, argc, args, &TextureGroup::tilesets, "texturegroup_get_tilesets");
}

RES_FN(F_TextureGroupGetNames) {
  RES_UNUSED;
  const int32_t count = TextureGroup_Count();
  if (count <= 0) return;
  ArrayRecord* rec = Array_CreateValue(result);
  if (!rec) return;
  ++rec->refCount;
  for (int32_t i = count - 1; i >= 0; --i) {
    const TextureGroup* g = TextureGroup_Get(i);
    RValue v;
    v.ConstructUndefined();
    RValue::InitString(v, g && g->name ? g->name : "");
    Array_SetElement(&result, &v, nullptr, i);
    RValue::FreeIfOwning(v);
  }
  --rec->refCount;
}

RES_FN(F_TextureGroupGetStatus) {
  RES_UNUSED;
  Real(result, -1);
  if (!HasArg(argc)) return;
  if (!IsName(args)) return;
  int32_t index = -1;
  if (!NamedGroup(args, "texturegroup_get_status", &index)) return;
  const int32_t status = TextureGroup_GetStatus(index);
  if (status < 0) {
    OutputConsole().Output("texturegroup_get_status(): status of texture group %s cannot be determined\n",
                           TdGS(args, 0));
    return;
  }
  Real(result, status);
}

RES_FN(F_TextureGroupLoad) {
  RES_UNUSED;
  Real(result, -1);
  if (argc < 1 || !IsName(args)) return;
  const char* name = TdGS(args, 0);
  int32_t index = -1;
  if (!TextureGroup_FindByName(name, &index)) {
    OutputConsole().Output("texturegroup_load(): Texture group \"%s\" not found\n", name);
    return;
  }
  const bool prefetch = argc < 2 || TdGB(args, 1);
  if (TextureLoadManager::LoadGroup(index, prefetch, TextureLoadManager::async)) Real(result, 0);
}

RES_FN(F_TextureGroupUnload) {
  RES_UNUSED;
  Real(result, -1);
  if (!HasArg(argc)) return;
  if (!IsName(args)) return;
  int32_t index = -1;
  if (!NamedGroup(args, "texturegroup_unload", &index)) return;
  if (TextureLoadManager::UnloadGroup(index)) Real(result, 0);
}

RES_FN(F_TextureGroupSetMode) {
  RES_UNUSED;
  Real(result, -1);
  if (argc >= 1) TextureLoadManager::implicit = !TdGB(args, 0);
  if (argc >= 2) TextureLoadManager::debugPanel = TdGB(args, 1);
  if (argc >= 3) {
    int32_t sprite = TdGI32(args, 2);
    if (!Sprite_Exists(sprite)) {
      OutputConsole().Output("texturegroup_mode: Specified sprite %d does not exist, switching back to default\n",
                             sprite);
      sprite = -1;
    }
    TextureLoadManager::fallbackSprite = sprite;
  }
}

RES_FN(F_TextureDebugMessages) {
  RES_UNUSED;
  Real(result, -1);
  if (!HasArg(argc)) return;
  g_TextureDebugLevel = TdGI32(args, 0);
}
