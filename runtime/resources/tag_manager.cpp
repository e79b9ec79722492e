#include "runtime/core/process_object.h"
#include "runtime/resources/tag_manager.h"

#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/data/data_image.h"
#include "runtime/resources/resources.h"

namespace {

constexpr uint32_t kTagsChunkVersion = 1;

struct TagRegistry {
  // text -> the interned text (key and value are the same pointer)
  CHashMap<const char*, const char*, CHashMapStringTraits> table;
  // asset key -> its tags
  CHashMap<int32_t, TagEntry> assets;
  // The texts first met at run time, copied (the others live in the data image).
  std::vector<char*> copies;
};
TagRegistry& TheTags() {
  static ProcessObject<TagRegistry> t;
  return *t;
}

int32_t TagAssetKey(int32_t index, int32_t kind) { return int32_t((uint32_t(kind) << 24) | (uint32_t(index) & 0xFFFFFFu)); }
int32_t TagKeyKind(int32_t key) { return int32_t(uint32_t(key) >> 24); }
int32_t TagKeyIndex(int32_t key) { return int32_t(uint32_t(key) & 0xFFFFFFu); }

const char* InternedTag(const char* text) {
  auto* e = TheTags().table.Find(text);
  return e ? e->value : nullptr;
}

// The interned pointer; null when the table has no room for a new text.
const char* InternTag(const char* text) {
  if (const char* known = InternedTag(text)) return known;
  return TheTags().table.Insert(text, text) ? text : nullptr;
}

bool EntryHasTag(const TagEntry& e, const char* tag) {
  for (int32_t i = 0; i < e.count; ++i)
    if (e.tags[i] == tag) return true;
  return false;
}

TagEntry* TagEntryOf(int32_t index, int32_t kind) {
  if (index < 0) return nullptr;
  auto* e = TheTags().assets.Find(TagAssetKey(index, kind));
  return e ? &e->value : nullptr;
}

// The interned pointers of the known texts (no copies made). The list is a standard
// container's, charged to the allocation meter first: none when the meter refuses it.
std::vector<const char*> KnownTags(const char* const* texts, int32_t n, int32_t* unknown = nullptr) {
  std::vector<const char*> known;
  if (!MeteredWork_ChargeElements<const char*>(size_t(n > 0 ? n : 0))) return known;
  int32_t missing = 0;
  for (int32_t i = 0; i < n; ++i) {
    const char* t = texts[i] && *texts[i] ? InternedTag(texts[i]) : nullptr;
    if (t) known.push_back(t);
    else ++missing;
  }
  if (unknown) *unknown = missing;
  return known;
}

bool EntryHasAnyTag(const TagEntry& e, const std::vector<const char*>& tags) {
  for (const char* t : tags)
    if (EntryHasTag(e, t)) return true;
  return false;
}

void FreeTagEntries() {
  TheTags().assets.ForEach([](CHashMap<int32_t, TagEntry>::Entry& e) { MemoryManager_Free(e.value.tags); });
  TheTags().assets.Clear();
}

// One asset record of the chunk at image offset `at`; false when it does not lie in the file.
bool ReadTaggedAssetRecord(const DataChunk& c, uint32_t at, uint32_t number) {
  uint32_t key = 0, n = 0;
  if (!c.Word(at, &key) || !c.Word(uint64_t(at) + 4, &n)) return false;
  const uint8_t* refs = c.Record(uint64_t(at) + 8, uint64_t(n) * 4);
  if (!refs || !c.Charge(uint64_t(n) * sizeof(const char*), "asset tag record", number)) return false;
  TagEntry entry{0, int32_t(n), n ? static_cast<const char**>(MM_ALLOC(uint64_t(n) * sizeof(const char*), false)) : nullptr};
  if (n && !entry.tags) return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t offset;
    memcpy(&offset, refs + 4 * i, 4);
    bool ok = false;
    const char* text = c.String(offset, &ok);
    if (!ok || !text) {
      MemoryManager_Free(entry.tags);
      return false;
    }
    // A text the tag list did not name is entered too, so that identity holds.
    const char* tag = InternTag(text);
    if (!tag) {
      MemoryManager_Free(entry.tags);
      return false;
    }
    if (!EntryHasTag(entry, tag)) entry.tags[entry.count++] = tag;
  }
  if (auto* old = TheTags().assets.Find(int32_t(key))) MemoryManager_Free(old->value.tags);  // listed twice: the later holds
  TheTags().assets.Insert(int32_t(key), entry);
  return true;
}

}  // namespace

void TagManager_Clear() {
  FreeTagEntries();
  TheTags().table.Clear();
  for (char* copy : TheTags().copies) MemoryManager_Free(copy);
  TheTags().copies.clear();
}

TagsLoad TagManager_Load(const DataChunk& c) {
  TagManager_Clear();
  uint32_t version = 0, tagCount = 0;
  if (!c.ReadU32(0, &version)) return TagsLoad::Malformed;
  if (version != kTagsChunkVersion) {
    OutputConsole().Output("unknown TAGS_VERSION:%d expected:%d\n", int32_t(version), int32_t(kTagsChunkVersion));
    return TagsLoad::WrongVersion;
  }
  auto fail = [] {
    TagManager_Clear();
    return TagsLoad::Malformed;
  };
  if (!c.ReadU32(4, &tagCount) || uint64_t(tagCount) * 4 > c.length) return fail();
  uint32_t pos = 8;
  for (uint32_t i = 0; i < tagCount; ++i, pos += 4) {
    uint32_t offset = 0;
    bool ok = false;
    if (!c.ReadU32(pos, &offset)) return fail();
    const char* text = c.String(offset, &ok);
    if (!ok || !text) return fail();
    InternTag(text);
  }
  uint32_t assetCount = 0;
  if (!c.ReadU32(pos, &assetCount) || uint64_t(assetCount) * 4 > c.length) return fail();
  pos += 4;
  for (uint32_t i = 0; i < assetCount; ++i, pos += 4) {
    uint32_t at = 0;
    if (!c.ReadU32(pos, &at) || !ReadTaggedAssetRecord(c, at, i)) return fail();
  }
  return TagsLoad::Ok;
}

int32_t TagManager_InternTags(const char** texts, int32_t n, bool create) {
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    const char* text = texts[i];
    if (!text || !*text) continue;
    const char* tag = InternedTag(text);
    if (!tag && create) {
      // A new tag is the runtime's for the rest of the process: what metered code adds so (the
      // copy and the growth of the list of copies, a standard container) goes on the account of
      // what it keeps. Without memory the list is refused whole.
      MemoryMeterKeep keep;
      std::vector<char*>& copies = TheTags().copies;
      const uint64_t grown = copies.size() == copies.capacity() ? 2 * copies.capacity() + 1 : 0;
      char* copy = MeteredWork_ChargeElements<char*>(size_t(grown)) ? String_Duplicate(text) : nullptr;
      tag = copy ? InternTag(copy) : nullptr;
      if (!tag) {
        MM_FREE(copy);
        return -1;
      }
      copies.push_back(copy);
    }
    if (tag) texts[kept++] = tag;
  }
  return kept;
}

bool TagManager_AddTags(int32_t index, int32_t kind, const char* const* texts, int32_t n) {
  if (index < 0 || !MeteredWork_ChargeElements<const char*>(size_t(n > 0 ? n : 0))) return false;
  std::vector<const char*> tags(texts, texts + n);
  const int32_t kept = TagManager_InternTags(tags.data(), n, true);
  if (kept < 0) return false;
  const int32_t key = TagAssetKey(index, kind);
  auto* found = TheTags().assets.Find(key);
  if (!found) {
    TheTags().assets.Insert(key, TagEntry{0, 0, nullptr});
    found = TheTags().assets.Find(key);
    if (!found) return false;  // no memory for the asset's entry
  }
  TagEntry& e = found->value;
  if (e.capacity < e.count + kept) {
    const int32_t capacity = e.count + kept;
    auto** grown = static_cast<const char**>(MM_ALLOC(uint64_t(capacity) * sizeof(const char*), false));
    if (!grown) return false;  // no memory: the asset keeps the tags it had
    if (e.count) memcpy(grown, e.tags, size_t(e.count) * sizeof(const char*));
    MemoryManager_Free(e.tags);
    e.tags = grown;
    e.capacity = capacity;
  }
  bool added = false;
  for (int32_t i = 0; i < kept; ++i) {
    if (EntryHasTag(e, tags[size_t(i)])) continue;
    e.tags[e.count++] = tags[size_t(i)];
    added = true;
  }
  return added;
}

bool TagManager_HasTags(int32_t index, int32_t kind, const char* const* texts, int32_t n, bool all) {
  const TagEntry* e = TagEntryOf(index, kind);
  if (!e) return false;
  int32_t unknown = 0;
  const std::vector<const char*> known = KnownTags(texts, n, &unknown);
  if (all && unknown > 0) return false;
  if (known.empty()) return all;
  if (!all) return EntryHasAnyTag(*e, known);
  for (const char* t : known)
    if (!EntryHasTag(*e, t)) return false;
  return true;
}

bool TagManager_RemoveTags(int32_t index, int32_t kind, const char* const* texts, int32_t n) {
  TagEntry* e = TagEntryOf(index, kind);
  if (!e) return false;
  bool removed = false;
  for (const char* t : KnownTags(texts, n)) {
    for (int32_t i = 0; i < e->count; ++i) {
      if (e->tags[i] != t) continue;
      e->tags[i] = e->tags[--e->count];
      removed = true;
      break;
    }
  }
  return removed;
}

bool TagManager_ClearTags(int32_t index, int32_t kind) {
  TagEntry* e = TagEntryOf(index, kind);
  if (!e) return false;
  e->count = 0;
  return true;
}

const TagEntry* TagManager_GetTags(int32_t index, int32_t kind) { return TagEntryOf(index, kind); }

std::vector<TaggedAsset> TagManager_GetAssetIds(const char* const* texts, int32_t n, int32_t kind) {
  std::vector<TaggedAsset> found;
  const std::vector<const char*> known = KnownTags(texts, n);
  if (known.empty()) return found;
  found.reserve(256);
  TheTags().assets.ForEach([&](CHashMap<int32_t, TagEntry>::Entry& e) {
    if (kind != -1 && TagKeyKind(e.key) != kind) return;
    if (EntryHasAnyTag(e.value, known)) found.push_back({TagKeyIndex(e.key), TagKeyKind(e.key)});
  });
  return found;
}

std::vector<const char*> TagManager_GetAssets(const char* const* texts, int32_t n) {
  std::vector<const char*> names;
  for (const TaggedAsset& a : TagManager_GetAssetIds(texts, n, -1))
    if (const char* name = Asset_GetNameByKind(a.index, a.kind)) names.push_back(name);
  return names;
}
