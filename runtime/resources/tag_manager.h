// The asset tags: interned tag texts and, per asset, the list of its tags. Filled from the TAGS
// chunk and changed at run time by the asset tag builtins.
//
// An asset is keyed by (kind << 24) | (index & 0xFFFFFF) with the asset kinds of resources.h.
// Tag texts compare by content, byte for byte ("Enemy" and "enemy" are two tags); each is
// interned once (a text of the data image, or a copy made at run time) and the tags on an asset
// are compared by the interned pointer. An asset's list has no repeats.
//
// TAGS chunk: u32 version (1), u32 tag count, that many string references (the tag texts), u32
// asset count, that many u32 offsets of asset records; a record is {i32 asset key, u32 n, n string
// references}.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

class DataChunk;

// One asset's tags (count used of capacity).
struct TagEntry {
  int32_t count;
  int32_t capacity;
  const char** tags;
};

enum class TagsLoad { Ok, WrongVersion, Malformed };

// Empties both maps, then reads the chunk. A version other than 1 prints
// "unknown TAGS_VERSION:%d expected:%d\n" and leaves every asset untagged; a count, offset or
// text outside the file is Malformed (the load's error), with the maps left empty.
TagsLoad TagManager_Load(const DataChunk& chunk);
// Both maps emptied and the run-time copies of tag texts freed (game data reset, tests).
void TagManager_Clear();

// Replaces each text by its interned pointer and returns how many were kept (in order); with
// `create` a text not yet known and not empty is copied and entered, otherwise it is dropped.
// -1 without memory for a new text (those entered before it stay known).
int32_t TagManager_InternTags(const char** texts, int32_t n, bool create);
// Appends the tags the asset does not have yet (a repeat within the list once); true when one
// was added. False for a negative index, and (with the asset's tags as they were) without
// memory for them.
bool TagManager_AddTags(int32_t index, int32_t kind, const char* const* texts, int32_t n);
// All: whether the asset has every tag (false when one was never a tag); any: at least one. With
// no known text the answer is `all` itself. False for an asset without entry.
bool TagManager_HasTags(int32_t index, int32_t kind, const char* const* texts, int32_t n, bool all);
// Removes the tags (the last tag takes a removed one's place); true when one was removed.
bool TagManager_RemoveTags(int32_t index, int32_t kind, const char* const* texts, int32_t n);
// The entry's count becomes 0; false for an asset without entry.
bool TagManager_ClearTags(int32_t index, int32_t kind);
// The asset's entry, or null.
const TagEntry* TagManager_GetTags(int32_t index, int32_t kind);

struct TaggedAsset {
  int32_t index;
  int32_t kind;
};
// The assets (of `kind`, or of every kind for -1) that carry at least one of the tags, each
// once, in the registry's order; the assets need not exist any more.
std::vector<TaggedAsset> TagManager_GetAssetIds(const char* const* texts, int32_t n, int32_t kind);
// The names of the existing assets of any kind that carry at least one of the tags.
std::vector<const char*> TagManager_GetAssets(const char* const* texts, int32_t n);
