// CDS_Map: the key-value map behind the map builtins, and the form in which the runtime hands
// structured results (async events, queries) to scripts.
//
// Keys and values are any values. A key is found by its hash (CRC-32 of its bytes, HashKey) and
// the data-structure comparison: both must agree, so keys that compare equal but hash apart
// (0 and -0, the string "10" and the number 10) are different keys. The bucket count is fixed
// when the map is made (256 unless given) and never changes. Iteration order is bucket 0 up to
// the mask, and within a bucket the order of insertion.
//
// Chains are arrays: a bucket keeps the stored hashes of its entries side by side with the entry
// pointers, so a lookup scans a run of 32-bit hashes and touches an entry only on a hash match.
// Entries never move while they live (pointers returned by Find stay valid until the entry is
// deleted or the map cleared).
//
// Since the bucket count is fixed, a map that holds far more entries than buckets would make
// every lookup scan a long chain. Past kDSMapIndexedAverage entries a bucket on average, the map
// also keeps an index: an open-addressing table of (full hash, entry) that finds an entry
// without walking its chain. The buckets stay what iteration walks, so the order scripts see
// does not depend on the index; entries of one hash sit in the index in their order of
// insertion, which is their order in their bucket, so the first match is the same either way.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"
#include "runtime/core/value.h"

class DS_GCProxy;

struct DSMapEntry {
  RValue key;
  RValue value;  // its kind word may carry nesting marks
  SW_ENGINE_ALLOC
};

// One bucket: `count` entries in insertion order; hashes[i] is the key hash entries[i] was filed
// under. Both arrays live in one block of `capacity` slots.
struct DSMapBucket {
  DSMapEntry** entries;
  uint32_t* hashes;
  int32_t count;
  int32_t capacity;
};

// The lookup index of a crowded map (see above): linear probing from the slot the mixed hash
// names; an empty slot has no entry. Deletion shifts the rest of a run back, so no tombstones.
struct DSMapIndexSlot {
  DSMapEntry* entry;
  uint32_t hash;
};
struct DSMapIndex {
  DSMapIndexSlot* slots;  // mask + 1 slots, at most half of them used
  uint32_t mask;
  int32_t used;
};

struct DSMapHash {
  DSMapBucket* buckets;  // mask + 1 buckets
  int32_t mask;          // an entry goes to bucket hash AND mask
  int32_t count;
  DSMapIndex* index;     // null until the map is crowded
};

// Entries a bucket holds on average before the map keeps its lookup index.
constexpr int32_t kDSMapIndexedAverage = 64;

// Buckets of maps made without a count; the largest count a map may ask for.
constexpr int32_t kDSMapDefaultBuckets = 256;
constexpr int32_t kDSMapMaxBuckets = 1 << 20;

class CDS_Map {
 public:
  DSMapHash* table = nullptr;
  uint32_t visitStamp = 0;
  DS_GCProxy* proxy = nullptr;
  bool clearing = false;

  SW_ENGINE_ALLOC

  // n buckets; n < 1 gives the default 256 and n is capped at kDSMapMaxBuckets. A map made here
  // without memory for its table has none (only its destructor may run): make maps with Make.
  explicit CDS_Map(int32_t n = kDSMapDefaultBuckets);
  // A new map, or null when the memory manager has no blocks for it.
  static CDS_Map* Make(int32_t n = kDSMapDefaultBuckets);
  ~CDS_Map();
  CDS_Map(const CDS_Map&) = delete;
  CDS_Map& operator=(const CDS_Map&) = delete;

  static uint32_t HashKey(const RValue& key);
  DSMapEntry* Find(const RValue& key) const;
  // False and no change when the key exists; else appends copies of both.
  bool Add(const RValue& key, const RValue& value);
  // Overwrites or appends. Keys of kind vec3, vec4, vec44, accessor, null, iterator or above 15
  // raise "Illegal key type for ds_map" (the pair is still stored when the error returns).
  // previous (may be null) receives the old value, or the new one when the key was absent.
  void Set(const RValue& key, const RValue& value, RValue* previous);
  // True when the key existed (its value replaced); otherwise Add and false.
  bool Replace(const RValue& key, const RValue& value);
  void Delete(const RValue& key);
  bool Exists(const RValue& key) const { return Find(key) != nullptr; }
  int32_t Size() const { return table->count; }
  bool Empty() const { return table->count == 0; }
  DSMapEntry* FindFirst() const;
  DSMapEntry* FindLast() const;
  // The entry after the one whose key compares equal and hashes alike; null at the end or when
  // no entry matches.
  DSMapEntry* FindNext(const RValue& key) const;
  // The entry before the first one (in iteration order) whose key compares equal; null when
  // that is the first entry or nothing matches.
  DSMapEntry* FindPrevious(const RValue& key) const;
  // Destroys the structures that marked values name, releases and frees every entry and
  // detaches the proxy; the buckets stay. Holds DsMutex.
  void Clear();
  // Replaces the entries with copies of the source's (marks included), filed by this map's own
  // bucket count; the old entries' marks are not examined. False, with the map as it was, without
  // memory for the copies.
  bool Copy(const CDS_Map& source);
  // Add of a string key and, as value, the text when given else the number.
  bool AddPair(const char* key, double number, const char* text);

  // Text form (ds_text.cpp). Write returns a memory-manager text the caller frees.
  char* Write() const;
  bool Read(const char* text);

  // Walks the entries in iteration order.
  template <typename F>
  void ForEach(F&& f) const {
    for (int32_t b = 0; b <= table->mask; ++b) {
      const DSMapBucket& bk = table->buckets[b];
      for (int32_t i = 0; i < bk.count; ++i) f(bk.entries[i]);
    }
  }
  // Appends an entry under `hash` without looking for the key (legacy text, copies). The entry
  // belongs to the map from then on.
  void AppendEntry(uint32_t hash, DSMapEntry* entry);

 private:
  DSMapEntry* FindHashed(const RValue& key, uint32_t hash) const;
  void FreeEntries();
  // The index: kept in step with every insertion and removal once it exists.
  void IndexInsert(uint32_t hash, DSMapEntry* entry);
  void IndexRemove(DSMapEntry* entry, uint32_t hash);
  void IndexGrow();
  void IndexDrop();
};

// ---- maps by index (other areas; each takes DsMutex around its use of the map table) ----------
// The map in a slot, or null when the index is outside the table or the slot is empty.
CDS_Map* DSMap_Get(int32_t index);
// Add of (key as a string, a copy of value) to the map in a slot, holding DsMutex throughout: 1
// added, 0 the key existed (nothing changed), -1 no key or no map there.
int DSMap_AddKeyed(int32_t index, const char* key, const RValue& value);
// Add of (key as a string, number); false when the key is null or the map does not exist, true
// otherwise (also when the key existed).
bool DSMap_AddRealByIndex(int32_t index, const char* key, double number);
// The same with a bool value (kind 13).
bool DSMap_AddBoolByIndex(int32_t index, const char* key, bool b);
// Destroys the map in a slot as ds_map_destroy does.
void DSMap_DestroyByIndex(int32_t index);
// A new 256-bucket map of n entries given as n triples (const char* key, double number,
// const char* text or null): the value is the text when given, else the number (pass a
// double); a repeated key keeps its first value. The map is filled before it enters the table;
// returns its index.
int32_t DSMap_CreateWithEntries(int32_t n, ...);
