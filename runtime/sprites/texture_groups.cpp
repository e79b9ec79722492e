// Texture groups: the TGIN chunk, pages tied to their groups, group status and file names.
#include "runtime/sprites/texture_groups.h"

#include <cstdio>
#include <cstring>

#include "runtime/data/data_image.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/texture_page.h"

namespace {

// Owns its groups. A group's position here is the index that pages store and the functions below
// take.
std::vector<TextureGroup*> g_textureGroups;

// A NUL-terminated text at an offset of the image; null for offset 0 or text that does not end
// inside the image.
const char* GroupText(const DataChunk& c, uint32_t offset, bool* ok) {
  // ok is only ever cleared, so one flag can gather failures over several calls.
  bool good = true;
  const char* text = c.String(offset, &good);
  if (!good) *ok = false;
  return text;
}

// {u32 n; u32 item[n]} at an offset of the image; offset 0 is an empty list.
bool GroupList(const DataChunk& c, uint32_t offset, std::vector<int32_t>* out) {
  out->clear();
  if (offset == 0) return true;
  uint32_t n;
  if (!c.Word(offset, &n)) return false;
  // The byte count is widened to 64 bits, since n = 0x40000000 times 4 would wrap to 0. The range
  // is checked before resize, so a bad count allocates nothing.
  const uint8_t* items = c.Record(uint64_t(offset) + 4, uint64_t(n) * 4);
  if (!items) return false;
  out->resize(n);
  if (n) memcpy(out->data(), items, size_t(n) * 4);
  return true;
}

bool GroupIsInternal(const TextureGroup* g) {
  return g->name && strncmp(g->name, kTextureGroupInternalPrefix, sizeof kTextureGroupInternalPrefix - 1) == 0;
}

}  // namespace

// The old groups go first, even if loading then fails; the new ones are installed only once every
// record has parsed. An empty chunk is a success with no groups.
bool TextureGroup_LoadChunk(const DataChunk& c) {
  TextureGroup_FreeAll();
  uint32_t version = 0, count = 0;
  if (!c.ReadU32(0, &version) || !c.ReadU32(4, &count)) return c.length == 0;
  // Dividing the length avoids overflow in the count check: a chunk of 20 bytes has room for 3
  // offsets.
  if (version > 1 || count > (c.length - 8) / 4) return false;
  std::vector<TextureGroup*> groups;
  bool ok = true;
  for (uint32_t i = 0; i < count && ok; ++i) {
    uint32_t at = 0, f[8];
    c.ReadU32(8 + 4 * i, &at);
    const uint8_t* record = c.Record(at, sizeof f);
    if (!record) {
      ok = false;
      break;
    }
    memcpy(f, record, sizeof f);
    auto* g = new TextureGroup;
    if (!g) {
      ok = false;
      break;
    }
    // Added before its fields are read, so the cleanup below also deletes a half-read group.
    groups.push_back(g);
    g->name = GroupText(c, f[0], &ok);
    g->directory = GroupText(c, f[1], &ok);
    g->extension = GroupText(c, f[2], &ok);
    g->type = int32_t(f[3]);
    // Dynamic groups start out unloaded, all others loaded.
    g->loaded = g->type == TEXGROUP_DYNAMIC ? 0 : 1;
    ok = ok && GroupList(c, f[4], &g->pages) && GroupList(c, f[5], &g->sprites) &&
         GroupList(c, f[6], &g->fonts) && GroupList(c, f[7], &g->tilesets);
  }
  if (!ok) {
    for (TextureGroup* g : groups) delete g;
    return false;
  }
  g_textureGroups = std::move(groups);
  return true;
}

// Turns page positions into texture ids: with ids {7, 9}, page 1 becomes 9 and page 5 stays. Run
// it once per load and before TextureGroup_BindPages, which looks pages up by id.
void TextureGroup_RemapPages(const std::vector<int32_t>& ids) {
  for (TextureGroup* g : g_textureGroups)
    for (int32_t& page : g->pages)
      if (page >= 0 && size_t(page) < ids.size()) page = ids[size_t(page)];
}

// A page listed in several groups ends up with the last one, and ids without a page are skipped.
void TextureGroup_BindPages() {
  for (size_t i = 0; i < g_textureGroups.size(); ++i) {
    const bool internal = GroupIsInternal(g_textureGroups[i]);
    for (int32_t id : g_textureGroups[i]->pages)
      if (TexturePage* p = Texture_Find(id)) {
        p->group = int32_t(i);
        p->internal = internal ? 1 : 0;
      }
  }
}

int32_t TextureGroup_Count() { return int32_t(g_textureGroups.size()); }

TextureGroup* TextureGroup_Get(int32_t index) {
  return index >= 0 && size_t(index) < g_textureGroups.size() ? g_textureGroups[size_t(index)] : nullptr;
}

// index is written only on a match.
TextureGroup* TextureGroup_FindByName(const char* name, int32_t* index) {
  if (!name) return nullptr;
  for (size_t i = 0; i < g_textureGroups.size(); ++i)
    if (g_textureGroups[i]->name && strcmp(g_textureGroups[i]->name, name) == 0) {
      if (index) *index = int32_t(i);
      return g_textureGroups[i];
    }
  return nullptr;
}

TextureGroup* TextureGroup_FindByTexture(int32_t textureId) {
  for (TextureGroup* g : g_textureGroups)
    for (int32_t id : g->pages)
      if (id == textureId) return g;
  return nullptr;
}

// Starts from fully ready and lets each page take flags away, so a group without pages counts as
// loaded and fetched. One page without its own texture clears both flags and ends the scan; a page
// that is merely not resident clears fetched alone.
void TextureGroup_UpdateStatus(TextureGroup* g) {
  if (!g) return;
  g->loaded = g->fetched = 1;
  g->failed = 0;
  for (int32_t id : g->pages) {
    TexturePage* p = Texture_Find(id);
    if (p && p->loadFailed) g->failed = 1;
    if (!p || !p->texture || p->substituted) {
      g->loaded = g->fetched = 0;
      return;
    }
    if (!(p->texture->flags & TEXTURE_RESIDENT)) g->fetched = 0;
  }
}

// Gives 3 fetched, 2 loaded, 1 requested, 0 unloaded and -1 unknown. It reads the flags that
// TextureGroup_UpdateStatus last set rather than the pages themselves.
int32_t TextureGroup_GetStatus(int32_t index) {
  TextureGroup* g = TextureGroup_Get(index);
  if (!g) return -1;
  if (g->fetched) return 3;
  if (!TextureLoadManager::Exists()) return -1;
  if (TextureLoadManager::FindGroupRequest(index, false) >= 0) return g->loaded ? 2 : 1;
  return g->loaded ? 2 : 0;
}

// Directory "tex", group "ui", file number 2 and extension ".png" give "tex/ui_2.png"; the
// extension brings its own dot. Names longer than 259 characters are cut.
std::string TextureGroup_PageFileName(int32_t textureId) {
  TexturePage* p = Texture_Find(textureId);
  if (!p) return std::string();
  char name[260];
  const TextureGroup* g = TextureGroup_Get(p->group);
  const char* ext = g && g->extension ? g->extension : "";
  if (g && g->directory && g->directory[0])
    snprintf(name, sizeof name, "%s/%s_%d%s", g->directory, g->name ? g->name : "", p->fileNumber, ext);
  else if (g)
    snprintf(name, sizeof name, "%s_%d%s", g->name ? g->name : "", p->fileNumber, ext);
  else
    snprintf(name, sizeof name, "texture_%d.tdtex", p->fileIndex);
  return name;
}

std::vector<TextureGroupDebugRow> TextureGroup_DebugRows() {
  // Ordered by the codes of TextureGroup_GetStatus, which index it directly; a negative code is
  // shown as Unknown.
  static const char* const kStatus[] = {"Unloaded", "Loading", "Loaded", "Fetched"};
  std::vector<TextureGroupDebugRow> rows;
  for (size_t i = 0; i < g_textureGroups.size(); ++i) {
    if (GroupIsInternal(g_textureGroups[i])) continue;
    int32_t s = TextureGroup_GetStatus(int32_t(i));
    rows.push_back({g_textureGroups[i]->name ? g_textureGroups[i]->name : "", s >= 0 ? kStatus[s] : "Unknown"});
  }
  return rows;
}

// Deletes the group records only; group indexes held by pages are not reset.
void TextureGroup_DropAll() {
  for (TextureGroup* g : g_textureGroups) delete g;
  g_textureGroups.clear();
}

bool TextureGroup_IsDynamic(int32_t index) {
  const TextureGroup* g = TextureGroup_Get(index);
  return g && g->type == TEXGROUP_DYNAMIC;
}
// An index without a group counts as loaded.
bool TextureGroup_IsLoaded(int32_t index) {
  const TextureGroup* g = TextureGroup_Get(index);
  return !g || g->loaded;
}
const char* TextureGroup_Name(int32_t index) {
  const TextureGroup* g = TextureGroup_Get(index);
  return g ? g->name : nullptr;
}
// An unknown index is harmless, because TextureGroup_UpdateStatus ignores null.
void TextureGroup_StatusChanged(int32_t index) { TextureGroup_UpdateStatus(TextureGroup_Get(index)); }
