// CSkeletonSprite: loading the skeleton and atlas texts (from the data file's payload, from
// files, or for an asynchronous load), the textures of atlas pages, the sprite-level queries and
// lists, the slots under a point, and the skins scripts make.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_list.h"
#include "runtime/ds/ds_map.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/texture_page.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/skeleton/skel_atlas.h"
#include "runtime/sprites/skeleton/skel_bounds.h"
#include "runtime/sprites/skeleton/skel_json.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "runtime/sprites/skeleton/skel_state.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprite_load.h"

namespace {

// Pages of the data file's payload, used by the page hook while the atlas of a data constructor
// is read (main thread). Pages past the last use the last.
struct Presets {
  const std::vector<CSkeletonSprite::PagePreset>* pages = nullptr;
  size_t cursor = 0;
};
Presets g_presets;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A page image decoded by its first bytes into R, G, B, A pixels (null when it is no image this
// runtime reads). The caller frees the pixels with MM_FREE.
uint8_t* DecodePage(const uint8_t* bytes, int32_t length, int* w, int* h) {
  if (!bytes || length < 4) return nullptr;
  *w = *h = -1;
  const ImageKind kind = Image_Identify(bytes, uint32_t(length));
  switch (kind) {
    case ImageKind::Raw: {
      // "RAW ", width, height, a word not read, then width x height RGBA pixels.
      if (length < 16) return nullptr;
      int32_t rw, rh;
      memcpy(&rw, bytes + 4, 4);
      memcpy(&rh, bytes + 8, 4);
      if (rw <= 0 || rh <= 0 || int64_t(rw) * rh > kImageMaxPixels || int64_t(rw) * rh * 4 > int64_t(length) - 16)
        return nullptr;
      auto* px = static_cast<uint8_t*>(MM_ALLOC(size_t(rw) * size_t(rh) * 4, false));
      if (!px) return nullptr;  // no memory for the pixels: a page without its image
      memcpy(px, bytes + 16, size_t(rw) * size_t(rh) * 4);
      *w = rw, *h = rh;
      return px;
    }
    case ImageKind::Gif: return ReadGIF(bytes, uint32_t(length), w, h, false);
    case ImageKind::Png: return ReadPNG(bytes, uint32_t(length), w, h, false);
    case ImageKind::Qoi: return ReadQOI(bytes, uint32_t(length), w, h);
    case ImageKind::Jpeg: return ReadJPEG(bytes, uint32_t(length), w, h);
    default: return nullptr;
  }
}

// The page hook: a texture for each page as its atlas is read.
void CreatePageTexture(skel::Atlas* atlas, int32_t index, const char* path) {
  skel::AtlasPage& page = atlas->pages[size_t(index)];
  if (atlas->rendererObject) {
    // An asynchronous load: the page's file is read later by the load manager.
    SkeletonLoad_AddPage(static_cast<SpriteLoadRequest*>(atlas->rendererObject), index, path);
    return;
  }
  if (!g_presets.pages || g_presets.pages->empty()) {
    // Read at once, beside the atlas file.
    int32_t size = 0;
    uint8_t* bytes = LoadSave_ReadSaveOrBundleFile(path, &size);
    int w = -1, h = -1;
    uint8_t* pixels = DecodePage(bytes, size, &w, &h);
    MM_FREE(bytes);
    if (!pixels) return;
    if (w > 0 && h > 0) {
      // The texture has the image's own size, whatever the atlas text said.
      const int32_t id = Texture_CreateFromPixels(w, h, pixels, uint32_t(w) * uint32_t(h) * 4, 6);
      auto* record = id >= 0 ? new SkeletonPageTexture() : nullptr;
      if (record) {
        record->texture = id;
        page.rendererObject = record;
        page.width = w;
        page.height = h;
      } else if (id >= 0) {
        Texture_Free(id);  // no memory for the page's record: a page without its image
      }
    }
    MM_FREE(pixels);
    return;
  }
  const CSkeletonSprite::PagePreset& p = (*g_presets.pages)[g_presets.cursor];
  // (Without memory for the record the page stays without its image.)
  if (auto* record = new SkeletonPageTexture()) {
    record->entry = p.entry;
    page.rendererObject = record;
    page.width = p.width;
    page.height = p.height;
  }
  if (g_presets.cursor + 1 < g_presets.pages->size()) ++g_presets.cursor;
}

// The dispose hook: a page's own texture goes with it (a borrowed one, or a data-file page entry's,
// stays).
void DisposePageTexture(skel::Atlas* atlas, int32_t index) {
  skel::AtlasPage& page = atlas->pages[size_t(index)];
  auto* record = static_cast<SkeletonPageTexture*>(page.rendererObject);
  if (!record) return;
  if (record->texture >= 0 && !record->borrowed) Texture_Free(record->texture);
  delete record;
  page.rendererObject = nullptr;
}

struct HookInstaller {
  HookInstaller() {
    skel::Atlas_Hooks().createPage = CreatePageTexture;
    skel::Atlas_Hooks().disposePage = DisposePageTexture;
    skel::Bone::SetYDown(true);
  }
} g_hookInstaller;

CDS_List* ListAt(int32_t index) { return static_cast<CDS_List*>(DS_Find(DS_KIND_LIST, index)); }

void AddText(CDS_List* list, const std::string& text) {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  RValue::InitString(v, text.c_str());
  list->Add(v);
  RValue::FreeIfOwning(v);
}

void AddMapIndex(CDS_List* list, int32_t map) {
  RValue v;
  v.v64 = 0;
  v.flags = 0;
  v.kind = VALUE_UNDEFINED;
  v.SetReal(map);
  list->Add(v);
}

}  // namespace

// ---- scrambled texts ----
void Skeleton_Unscramble(uint8_t* bytes, size_t length) {
  uint8_t key = kSkeletonTextSeed;
  for (size_t k = 0; k < length; ++k) {
    bytes[k] = uint8_t(bytes[k] - key);
    key = uint8_t(key * (key + 1));
  }
}
void Skeleton_Scramble(uint8_t* bytes, size_t length) {
  uint8_t key = kSkeletonTextSeed;
  for (size_t k = 0; k < length; ++k) {
    bytes[k] = uint8_t(bytes[k] + key);
    key = uint8_t(key * (key + 1));
  }
}

int32_t SkeletonPageTexture::Index() const { return entry ? entry->page : texture; }

// ---- skins made by scripts ----
CSkeletonSkin::CSkeletonSkin(skel::Skin* s) : TdObjectBase(0, VALUE_UNSET), skin(s) {
  GC_RegisterNewObject(this);
  objectKind = OBJECT_KIND_SKELETON_SKIN;
}
CSkeletonSkin::~CSkeletonSkin() {
  if (owned) delete skin;
}
void CSkeletonSkin::Use() {
  if (useCount++ == 0 && g_GCEnabled) GC_KeepAlive(this);
}
void CSkeletonSkin::Unuse() {
  if (useCount > 0 && --useCount == 0 && g_GCEnabled) GCObjectContainer_Remove(this);
}

// ---- loading ----
CSkeletonSprite::~CSkeletonSprite() { Free(); }

void CSkeletonSprite::Free() {
  delete data;
  data = nullptr;
  delete json;
  json = nullptr;
  delete clipper;
  clipper = nullptr;
  delete atlas;  // each page's own texture is freed by the dispose hook
  atlas = nullptr;
}

bool CSkeletonSprite::Build(const char* jsonText, int32_t jsonLength, const char* atlasText, int32_t atlasLength,
                            const char* directory, void* rendererObject) {
  Free();
  error_.clear();
  atlas = new skel::Atlas(atlasText, atlasLength, directory, rendererObject);
  if (!atlas || !atlas->Ok()) {
    error_ = atlas ? atlas->Error() : "out of memory";
    delete atlas;
    atlas = nullptr;
    return false;
  }
  json = new skel::SkeletonJson(atlas);
  if (!json) {
    error_ = "out of memory";
    return false;
  }
  data = json->ReadSkeletonData(jsonText, jsonLength);
  if (!data) {
    error_ = json->Error();
    return false;
  }
  return true;
}

bool CSkeletonSprite::LoadFromDataV1(const uint8_t* jsonBytes, int32_t jsonLength, const uint8_t* atlasBytes,
                                     int32_t atlasLength, int32_t pageWidth, int32_t pageHeight) {
  // This layout names no page entry: the page has no texture unless the sprite's frames give one
  // (LoadFromDataV2 is given them).
  return LoadFromDataV2(jsonBytes, jsonLength, atlasBytes, atlasLength, {PagePreset{pageWidth, pageHeight, nullptr}});
}

bool CSkeletonSprite::LoadFromDataV2(const uint8_t* jsonBytes, int32_t jsonLength, const uint8_t* atlasBytes,
                                     int32_t atlasLength, const std::vector<PagePreset>& pages) {
  // The loaded image stays as it is: each text is unscrambled into a copy.
  std::vector<uint8_t> jsonText(jsonBytes, jsonBytes + (jsonLength > 0 ? jsonLength : 0));
  std::vector<uint8_t> atlasText(atlasBytes, atlasBytes + (atlasLength > 0 ? atlasLength : 0));
  Skeleton_Unscramble(jsonText.data(), jsonText.size());
  Skeleton_Unscramble(atlasText.data(), atlasText.size());
  const std::vector<PagePreset> none{PagePreset{0, 0, nullptr}};
  g_presets = Presets{pages.empty() ? &none : &pages, 0};
  const bool ok = Build(reinterpret_cast<const char*>(jsonText.data()), int32_t(jsonText.size()),
                        reinterpret_cast<const char*>(atlasText.data()), int32_t(atlasText.size()), "", nullptr);
  g_presets = Presets{};
  return ok;
}

bool CSkeletonSprite::LoadFromTexts(const char* jsonText, int32_t jsonLength, const char* atlasText,
                                    int32_t atlasLength, const char* directory) {
  g_presets = Presets{};
  if (!Build(jsonText, jsonLength, atlasText, atlasLength, directory, nullptr)) {
    DebugConsole().Output("Error: %s\n", error_.c_str());
    return false;
  }
  if (!atlas->regions.empty()) {
    const skel::AtlasRegion& r = atlas->regions.front();
    DebugConsole().Output("First region name: %s, x: %d, y: %d\n", r.name.c_str(), r.x, r.y);
  }
  if (!atlas->pages.empty()) {
    const skel::AtlasPage& p = atlas->pages.front();
    DebugConsole().Output("First page name: %s, size: %d, %d\n", p.name.c_str(), p.width, p.height);
  }
  if (data->defaultSkin) DebugConsole().Output("Default skin name: %s\n", data->defaultSkin->name.c_str());
  return true;
}

bool CSkeletonSprite::LoadFromFile(const char* path, int32_t requestId) {
  if (!path) return false;
  // The name is what lies between the last separator and the last dot after it; the folder is
  // everything up to and including that separator.
  const size_t n = strlen(path);
  size_t sep = n;
  for (size_t i = n; i-- > 0;)
    if (IsSeparator(path[i])) {
      sep = i;
      break;
    }
  const size_t nameStart = sep == n ? 0 : sep + 1;
  size_t dot = n;
  for (size_t i = n; i-- > nameStart;)
    if (path[i] == '.') {
      dot = i;
      break;
    }
  const std::string directory(path, nameStart);
  const std::string name(path + nameStart, dot - nameStart);
  const std::string atlasFile = directory + name + ".atlas", jsonFile = directory + name + ".json";
  if (requestId >= 0) return SkeletonLoad_StartRead(requestId, this, directory, atlasFile, jsonFile);
  int32_t atlasSize = 0, jsonSize = 0;
  uint8_t* atlasText = LoadSave_ReadSaveOrBundleFile(atlasFile.c_str(), &atlasSize);
  uint8_t* jsonText = atlasText ? LoadSave_ReadSaveOrBundleFile(jsonFile.c_str(), &jsonSize) : nullptr;
  bool ok = false;
  if (atlasText && jsonText)
    ok = LoadFromTexts(reinterpret_cast<const char*>(jsonText), jsonSize, reinterpret_cast<const char*>(atlasText),
                       atlasSize, directory.c_str());
  MM_FREE(atlasText);
  MM_FREE(jsonText);
  return ok;
}

bool CSkeletonSprite::AttachAsyncPages(void* request, const std::vector<SkeletonAsyncPage>& pages, bool upload) {
  if (!atlas || atlas->rendererObject != request) return false;
  for (const SkeletonAsyncPage& p : pages) {
    if (p.page < 0 || size_t(p.page) >= atlas->pages.size() || !p.bytes || p.length <= 0) continue;
    // The texture page keeps the file's bytes and decodes them itself.
    // (A page without memory for its copy or its record stays without its image.)
    auto* copy = static_cast<uint8_t*>(MM_ALLOC(size_t(p.length), false));
    if (!copy) continue;
    memcpy(copy, p.bytes, size_t(p.length));
    const int32_t id = Texture_CreateFromImage(copy, uint32_t(p.length));
    if (id < 0) continue;
    auto* record = new SkeletonPageTexture();
    if (!record) {
      Texture_Free(id);
      continue;
    }
    record->texture = id;
    atlas->pages[size_t(p.page)].rendererObject = record;
    if (upload && p.pixels && p.width > 0 && p.height > 0)
      if (TexturePage* page = Texture_Acquire(id)) GPUTexture_Upload(page->texture, p.pixels, p.width, p.height);
  }
  atlas->rendererObject = nullptr;
  return true;
}

// ---- queries ----
float CSkeletonSprite::FirstAnimationDuration() const {
  return data && !data->animations.empty() ? data->animations.front().duration : 0.0f;
}

int32_t CSkeletonSprite::GetAtlasPageCount() const { return atlas ? int32_t(atlas->pages.size()) : 0; }

int32_t CSkeletonSprite::GetAtlasTexture(int32_t n) const {
  if (!atlas || atlas->pages.empty()) return -1;
  if (n <= 0 || size_t(n) >= atlas->pages.size()) n = 0;
  const auto* record = static_cast<const SkeletonPageTexture*>(atlas->pages[size_t(n)].rendererObject);
  return record ? record->Index() : -1;
}

std::vector<std::string> CSkeletonSprite::GetSlotAttachmentNames(const char* slot) const {
  std::set<std::string> names;  // byte-wise order, each once
  const int32_t index = data && slot ? data->FindSlot(slot) : -1;
  if (index >= 0)
    for (const skel::Skin* skin : data->skins)
      for (const skel::Skin::Entry& e : skin->Entries())
        if (e.slot == index) names.insert(e.name);
  return std::vector<std::string>(names.begin(), names.end());
}

void CSkeletonSprite::ListAnimations(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::Animation& a : data->animations) AddText(l, a.name);
}
void CSkeletonSprite::ListBones(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::BoneData& b : data->bones) AddText(l, b.name);
}
void CSkeletonSprite::ListSkins(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::Skin* s : data->skins) AddText(l, s->name);
}
void CSkeletonSprite::ListSlots(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::SlotData& s : data->slots) AddText(l, s.name);
}
void CSkeletonSprite::ListSlotData(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::SlotData& s : data->slots) {
    const char* attachment = s.attachment.empty() ? "(none)" : s.attachment.c_str();
    AddMapIndex(l, DSMap_CreateWithEntries(3, "name", 0.0, s.name.c_str(), "bone", 0.0,
                                           data->bones[size_t(s.bone)].name.c_str(), "attachment", 0.0, attachment));
  }
}

void CSkeletonInstance::ListSlotAttachments(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !skeleton) return;
  for (const skel::Slot& s : skeleton->slots) {
    const char* attachment = s.attachment ? s.attachment->name.c_str() : "(none)";
    AddMapIndex(l, DSMap_CreateWithEntries(3, "name", 0.0, s.data->name.c_str(), "bone", 0.0,
                                           s.bone->data->name.c_str(), "attachment", 0.0, attachment));
  }
}

// ---- the slots under a point ----
namespace {
// (yb - ya)(px - xa) - (xb - xa)(py - ya): below 0 when p lies left of a->b on a y-down screen.
float EdgeSide(const float* a, const float* b, float px, float py) {
  return (b[1] - a[1]) * (px - a[0]) - (b[0] - a[0]) * (py - a[1]);
}
}  // namespace

void CSkeletonSprite::FindSlotsAt(CInstance* instance, CSkeletonInstance* given, const char* animation,
                                  const char* skin, float frame, float x, float y, float xscale, float yscale,
                                  float angle, float px, float py, int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  DsLockScope lock;
  l->Clear();
  CSkeletonInstance* temporary = nullptr;
  CSkeletonInstance* st = given;
  if (st) {
    if (animation) st->SetAnimation(animation, true, nullptr);
    if (skin) st->SetSkinByName(skin);
  } else {
    st = temporary = CreateInstance();
    if (!st) return;  // no memory for a pose: nothing is found
  }
  st->UpdateState(frame, x, y, xscale, yscale, angle, instance, nullptr);
  std::vector<std::string> hits;
  if (st->skeleton) {
    std::vector<float> v;
    for (const skel::Slot* slot : st->skeleton->drawOrder) {
      const skel::Attachment* a = slot->attachment;
      if (!a) continue;
      bool inside = false;
      if (a->type == skel::AttachmentType::Region) {
        v.resize(8);
        static_cast<const skel::RegionAttachment*>(a)->ComputeWorldVertices(*slot, v.data());
        const float* A = &v[0];
        const float* B = &v[2];
        const float* C = &v[4];
        const float* D = &v[6];
        inside = EdgeSide(A, B, px, py) < 0 && EdgeSide(C, D, px, py) < 0 && EdgeSide(B, C, px, py) < 0 &&
                 EdgeSide(D, A, px, py) < 0;
      } else if (a->type == skel::AttachmentType::BoundingBox) {
        const auto* box = static_cast<const skel::BoundingBoxAttachment*>(a);
        v.resize(size_t(box->worldVerticesLength));
        box->ComputeWorldVertices(*slot, v.data());
        const size_t n = v.size() / 2;
        inside = n > 0;
        for (size_t i = 0; i < n && inside; ++i) inside = EdgeSide(&v[2 * i], &v[2 * ((i + 1) % n)], px, py) > 0;
      } else if (a->type == skel::AttachmentType::Mesh) {
        const auto* mesh = static_cast<const skel::MeshAttachment*>(a);
        v.resize(size_t(mesh->worldVerticesLength));
        mesh->ComputeWorldVertices(*slot, v.data());
        for (size_t t = 0; t + 2 < mesh->triangles.size() && !inside; t += 3) {
          const float* t0 = &v[2 * size_t(mesh->triangles[t])];
          const float* t1 = &v[2 * size_t(mesh->triangles[t + 1])];
          const float* t2 = &v[2 * size_t(mesh->triangles[t + 2])];
          inside = EdgeSide(t0, t1, px, py) < 0 && EdgeSide(t1, t2, px, py) < 0 && EdgeSide(t2, t0, px, py) < 0;
        }
      }
      if (inside) hits.push_back(slot->data->name);
    }
  }
  // The topmost (last drawn) slot first.
  for (size_t i = hits.size(); i-- > 0;) AddText(l, hits[i]);
  delete temporary;
}

bool CSprite::FindSkeletonSlotsAt(CInstance* instance, CSkeletonInstance* state, float frame, float x, float y,
                                  float xscale, float yscale, float angle, float px, float py, int32_t list) const {
  if (kind != SPRITE_KIND_SKELETON || !skeleton || !instance || list < 0) return false;
  if (state) {
    const float n = state->FrameCount(this, 0);
    if (n > 0) {
      frame = std::fmod(frame, n);
      if (frame < 0) frame += n;
    }
  }
  skeleton->FindSlotsAt(instance, state, nullptr, nullptr, frame, x, y, xscale, yscale, angle, px, py, list);
  return true;
}

// ---- a sprite's size from its skeleton ----
bool CSprite::GetSkinBounds(CSkeletonInstance* state, SpriteBox* box, bool truncateEachPoint) const {
  float minX = 2147483648.0f, minY = 2147483648.0f, maxX = -2147483648.0f, maxY = -2147483648.0f;
  bool any = false;
  std::vector<float> v;
  const auto add = [&](float x, float y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    if (truncateEachPoint)
      minX = std::trunc(minX), maxX = std::trunc(maxX), minY = std::trunc(minY), maxY = std::trunc(maxY);
    any = true;
  };
  for (const skel::Slot& slot : state->skeleton->slots) {
    const skel::Attachment* a = slot.attachment;
    if (!a) continue;
    if (a->type == skel::AttachmentType::Region) {
      v.resize(8);
      static_cast<const skel::RegionAttachment*>(a)->ComputeWorldVertices(slot, v.data());
    } else if (a->type == skel::AttachmentType::Mesh) {
      const auto* mesh = static_cast<const skel::MeshAttachment*>(a);
      v.resize(size_t(mesh->worldVerticesLength));
      mesh->ComputeWorldVertices(slot, v.data());
    } else {
      continue;
    }
    for (size_t i = 0; i + 1 < v.size(); i += 2) add(v[i], v[i + 1]);
  }
  *box = SpriteBox{minX, minY, maxX, maxY};
  return any;
}

bool CSprite::GetSkeletonBounds(CSkeletonInstance* state, int32_t* outWidth, int32_t* outHeight) const {
  if (!state || !state->skeleton) return false;
  SpriteBox box;
  state->skeleton->UpdateWorldTransform();
  bool found = GetSkinBounds(state, &box, false);
  if (!found && state->data) {
    // No attachment shows in the current skin: the first skin that shows any gives the size.
    for (skel::Skin* skin : state->data->skins) {
      state->skeleton->SetSkin(skin);
      state->skeleton->SetSlotsToSetupPose();
      state->skeleton->UpdateWorldTransform();
      if ((found = GetSkinBounds(state, &box, true))) break;
    }
  }
  if (!found) return false;
  *outWidth = int32_t(box.right - box.left + 0.5f);
  *outHeight = int32_t(box.bottom - box.top + 0.5f);
  return true;
}
