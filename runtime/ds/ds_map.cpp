// CDS_Map and the maps-by-index entries.
#include "runtime/ds/ds_map.h"

#include <cstdarg>
#include <cstring>
#include <utility>

#include "runtime/code/error.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_codec.h"
#include "runtime/ds/ds_proxy.h"

namespace {
DSMapEntry* NewEntry() {
  auto* e = new DSMapEntry;  // zero-filled: key and value read as the number 0
  return e;
}

void ReleaseEntry(DSMapEntry* e) {
  RValue::FreeIfOwning(e->key);
  RValue::FreeIfOwning(e->value);
  delete e;
}

// Grows a bucket's arrays (one block: entry pointers, then hashes).
bool GrowBucket(DSMapBucket& b) {
  int32_t cap = b.capacity ? b.capacity * 2 : 4;
  auto* block = static_cast<uint8_t*>(MM_ALLOC((sizeof(DSMapEntry*) + sizeof(uint32_t)) * size_t(cap), false));
  if (!block) return false;
  auto* entries = reinterpret_cast<DSMapEntry**>(block);
  auto* hashes = reinterpret_cast<uint32_t*>(block + sizeof(DSMapEntry*) * size_t(cap));
  if (b.count) {
    memcpy(entries, b.entries, sizeof(DSMapEntry*) * size_t(b.count));
    memcpy(hashes, b.hashes, sizeof(uint32_t) * size_t(b.count));
  }
  MM_FREE(b.entries);
  b.entries = entries;
  b.hashes = hashes;
  b.capacity = cap;
  return true;
}

// The key test of a lookup (the hashes already agree): the data-structure comparison, with the
// common case of two strings answered here.
inline bool SameKey(const RValue& stored, const RValue& key) {
  if (stored.kind == VALUE_STRING && key.kind == VALUE_STRING) {
    if (stored.pString == key.pString) return true;
    const char* a = stored.pString ? stored.pString->text : nullptr;
    const char* b = key.pString ? key.pString->text : nullptr;
    if (a && b) return strcmp(a, b) == 0;
  }
  return DS_Compare(stored, key) == 0;
}

// The index slot a hash starts probing at: the hash mixed, so that keys filed in one bucket
// (equal low bits) spread over the whole index.
inline uint32_t IndexHome(uint32_t h, uint32_t mask) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h & mask;
}

bool IsIllegalKeyKind(uint32_t k) {
  return k == VALUE_VEC3 || k == VALUE_VEC4 || k == VALUE_VEC44 || k == VALUE_ACCESSOR || k == VALUE_NULL ||
         k == VALUE_ITERATOR || k > 15;
}
}  // namespace

CDS_Map::CDS_Map(int32_t n) {
  // Fewer than one bucket would leave no valid bucket to file into; very large counts would
  // allocate without bound.
  if (n < 1) n = kDSMapDefaultBuckets;
  if (n > kDSMapMaxBuckets) n = kDSMapMaxBuckets;
  auto* made = static_cast<DSMapHash*>(MM_ALLOC(sizeof(DSMapHash), true));
  if (!made) return;
  made->buckets = static_cast<DSMapBucket*>(MM_ALLOC(sizeof(DSMapBucket) * size_t(n), true));
  if (!made->buckets) {
    MM_FREE(made);
    return;
  }
  made->mask = n - 1;
  made->count = 0;
  table = made;
}

CDS_Map* CDS_Map::Make(int32_t n) {
  auto* m = new CDS_Map(n);
  if (m && !m->table) {
    delete m;
    m = nullptr;
  }
  return m;
}

CDS_Map::~CDS_Map() {
  if (!table) {
    DS_DetachProxy(proxy);
    return;
  }
  Clear();
  IndexDrop();
  for (int32_t b = 0; b <= table->mask; ++b) MM_FREE(table->buckets[b].entries);
  MM_FREE(table->buckets);
  MM_FREE(table);
  table = nullptr;
  DS_DetachProxy(proxy);
}

uint32_t CDS_Map::HashKey(const RValue& key) {
  switch (key.Kind()) {
    case VALUE_REAL: return DS_Crc32(&key.val, 8);
    case VALUE_STRING: {
      const char* t = key.pString ? key.pString->text : nullptr;
      return t ? DS_Crc32(t, int64_t(strlen(t))) : 0xFFFFFFFFu;
    }
    case VALUE_ARRAY:
    case VALUE_PTR:
    case VALUE_VEC3:
    case VALUE_OBJECT:
    case VALUE_VEC4:
    case VALUE_VEC44:
    case VALUE_ACCESSOR: return DS_Crc32(&key.v64, 8);
    case VALUE_UNDEFINED:
    case VALUE_UNSET: return 0;
    default: {
      double d = RValue_ToReal(&key);
      return DS_Crc32(&d, 8);
    }
  }
}

DSMapEntry* CDS_Map::FindHashed(const RValue& key, uint32_t hash) const {
  if (const DSMapIndex* ix = table->index) {
    for (uint32_t i = IndexHome(hash, ix->mask);; i = (i + 1) & ix->mask) {
      const DSMapIndexSlot& s = ix->slots[i];
      if (!s.entry) return nullptr;
      if (s.hash == hash && SameKey(s.entry->key, key)) return s.entry;
    }
  }
  const DSMapBucket& b = table->buckets[hash & uint32_t(table->mask)];
  for (int32_t i = 0; i < b.count; ++i)
    if (b.hashes[i] == hash && SameKey(b.entries[i]->key, key)) return b.entries[i];
  return nullptr;
}

DSMapEntry* CDS_Map::Find(const RValue& key) const { return FindHashed(key, HashKey(key)); }

void CDS_Map::AppendEntry(uint32_t hash, DSMapEntry* entry) {
  DSMapBucket& b = table->buckets[hash & uint32_t(table->mask)];
  if (b.count == b.capacity && !GrowBucket(b)) {
    ReleaseEntry(entry);
    return;
  }
  b.entries[b.count] = entry;
  b.hashes[b.count] = hash;
  ++b.count;
  ++table->count;
  if (table->index) IndexInsert(hash, entry);
  else if (table->count > kDSMapIndexedAverage * (table->mask + 1)) IndexGrow();
}

void CDS_Map::IndexInsert(uint32_t hash, DSMapEntry* entry) {
  DSMapIndex* ix = table->index;
  if (uint32_t(ix->used + 1) * 2 > ix->mask + 1) {
    IndexGrow();  // files every entry, this one included
    if (table->index != ix) return;
    // The larger index could not be had: the old one still has room for this entry.
  }
  uint32_t i = IndexHome(hash, ix->mask);
  while (ix->slots[i].entry) i = (i + 1) & ix->mask;
  ix->slots[i] = {entry, hash};
  ++ix->used;
}

void CDS_Map::IndexGrow() {
  uint32_t capacity = 1024;
  while (capacity < uint32_t(table->count) * 4 && capacity < (1u << 31)) capacity *= 2;
  auto* slots = static_cast<DSMapIndexSlot*>(MM_ALLOC(sizeof(DSMapIndexSlot) * capacity, true));
  if (!slots) return;  // lookups go on through the chains
  IndexDrop();
  auto* ix = static_cast<DSMapIndex*>(MM_ALLOC(sizeof(DSMapIndex), true));
  if (!ix) {
    MM_FREE(slots);
    return;
  }
  ix->slots = slots;
  ix->mask = capacity - 1;
  ix->used = 0;
  // Bucket by bucket, each in insertion order: entries of one hash (all in one bucket) enter
  // the index in their bucket's order.
  for (int32_t b = 0; b <= table->mask; ++b) {
    const DSMapBucket& bk = table->buckets[b];
    for (int32_t k = 0; k < bk.count; ++k) {
      uint32_t i = IndexHome(bk.hashes[k], ix->mask);
      while (slots[i].entry) i = (i + 1) & ix->mask;
      slots[i] = {bk.entries[k], bk.hashes[k]};
      ++ix->used;
    }
  }
  table->index = ix;
}

void CDS_Map::IndexRemove(DSMapEntry* entry, uint32_t hash) {
  DSMapIndex* ix = table->index;
  uint32_t i = IndexHome(hash, ix->mask);
  while (ix->slots[i].entry != entry) {
    if (!ix->slots[i].entry) return;
    i = (i + 1) & ix->mask;
  }
  // Shifts back each later slot of the run whose home does not lie after the hole, which keeps
  // the run unbroken and the order of slots that share a home.
  for (uint32_t j = i;;) {
    j = (j + 1) & ix->mask;
    if (!ix->slots[j].entry) break;
    const uint32_t home = IndexHome(ix->slots[j].hash, ix->mask);
    const bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
    if (stays) continue;
    ix->slots[i] = ix->slots[j];
    i = j;
  }
  ix->slots[i] = {nullptr, 0};
  --ix->used;
}

void CDS_Map::IndexDrop() {
  if (!table->index) return;
  MM_FREE(table->index->slots);
  MM_FREE(table->index);
  table->index = nullptr;
}

bool CDS_Map::Add(const RValue& key, const RValue& value) {
  uint32_t h = HashKey(key);
  if (FindHashed(key, h)) return false;
  DSMapEntry* e = NewEntry();
  if (!e) return false;
  DS_StorePair(e->key, key, e->value, value, proxy, DS_KIND_MAP, this);
  AppendEntry(h, e);
  return true;
}

void CDS_Map::Set(const RValue& key, const RValue& value, RValue* previous) {
  if (IsIllegalKeyKind(key.Kind())) Error_Report("Illegal key type for ds_map");
  uint32_t h = HashKey(key);
  if (DSMapEntry* e = FindHashed(key, h)) {
    if (previous) RValue::Assign(*previous, e->value);
    DS_StorePair(e->key, key, e->value, value, proxy, DS_KIND_MAP, this);
    return;
  }
  if (previous) RValue::Assign(*previous, value);
  DSMapEntry* e = NewEntry();
  if (!e) return;
  DS_StorePair(e->key, key, e->value, value, proxy, DS_KIND_MAP, this);
  AppendEntry(h, e);
}

bool CDS_Map::Replace(const RValue& key, const RValue& value) {
  uint32_t h = HashKey(key);
  if (DSMapEntry* e = FindHashed(key, h)) {
    DS_StoreValue(e->value, value, proxy, DS_KIND_MAP, this);
    return true;
  }
  DSMapEntry* e = NewEntry();
  if (!e) return false;
  DS_StorePair(e->key, key, e->value, value, proxy, DS_KIND_MAP, this);
  AppendEntry(h, e);
  return false;
}

void CDS_Map::Delete(const RValue& key) {
  uint32_t h = HashKey(key);
  DSMapBucket& b = table->buckets[h & uint32_t(table->mask)];
  // With an index the entry is found there and only its place in the chain is searched for.
  DSMapEntry* found = table->index ? FindHashed(key, h) : nullptr;
  if (table->index && !found) return;
  for (int32_t i = 0; i < b.count; ++i) {
    if (found ? b.entries[i] != found : (b.hashes[i] != h || !SameKey(b.entries[i]->key, key))) continue;
    DSMapEntry* e = b.entries[i];
    if (table->index) IndexRemove(e, h);
    int32_t rest = b.count - i - 1;
    memmove(b.entries + i, b.entries + i + 1, sizeof(DSMapEntry*) * size_t(rest));
    memmove(b.hashes + i, b.hashes + i + 1, sizeof(uint32_t) * size_t(rest));
    --b.count;
    --table->count;
    ReleaseEntry(e);
    return;
  }
}

DSMapEntry* CDS_Map::FindFirst() const {
  for (int32_t b = 0; b <= table->mask; ++b)
    if (table->buckets[b].count) return table->buckets[b].entries[0];
  return nullptr;
}

DSMapEntry* CDS_Map::FindLast() const {
  for (int32_t b = table->mask; b >= 0; --b) {
    const DSMapBucket& bk = table->buckets[b];
    if (bk.count) return bk.entries[bk.count - 1];
  }
  return nullptr;
}

DSMapEntry* CDS_Map::FindNext(const RValue& key) const {
  // The first entry in iteration order whose key compares equal and hashes alike lies in the
  // key's own bucket (its stored hash is its key's hash); the result follows it.
  uint32_t h = HashKey(key);
  int32_t bi = int32_t(h & uint32_t(table->mask));
  const DSMapBucket& b = table->buckets[bi];
  for (int32_t i = 0; i < b.count; ++i) {
    if (b.hashes[i] != h || !SameKey(b.entries[i]->key, key)) continue;
    if (i + 1 < b.count) return b.entries[i + 1];
    for (int32_t n = bi + 1; n <= table->mask; ++n)
      if (table->buckets[n].count) return table->buckets[n].entries[0];
    return nullptr;
  }
  return nullptr;
}

DSMapEntry* CDS_Map::FindPrevious(const RValue& key) const {
  DSMapEntry* last = nullptr;
  for (int32_t b = 0; b <= table->mask; ++b) {
    const DSMapBucket& bk = table->buckets[b];
    for (int32_t i = 0; i < bk.count; ++i) {
      if (DS_Compare(bk.entries[i]->key, key) == 0) return last;
      last = bk.entries[i];
    }
  }
  return nullptr;
}

void CDS_Map::FreeEntries() {
  for (int32_t b = 0; b <= table->mask; ++b) {
    DSMapBucket& bk = table->buckets[b];
    for (int32_t i = 0; i < bk.count; ++i) ReleaseEntry(bk.entries[i]);
    bk.count = 0;
  }
  table->count = 0;
  IndexDrop();
}

void CDS_Map::Clear() {
  DS_BeginClear(clearing);
  for (int32_t b = 0; b <= table->mask; ++b) {
    DSMapBucket& bk = table->buckets[b];
    for (int32_t i = 0; i < bk.count; ++i) {
      DSMapEntry* e = bk.entries[i];
      if (e->value.kind & DS_MARKS) {
        DS_DestroyMarked(e->value);
        e->value.kind &= ~DS_MARKS;
      }
    }
  }
  FreeEntries();
  DS_EndClear(clearing);
  DS_DetachProxy(proxy);
}

bool CDS_Map::Copy(const CDS_Map& source) {
  if (&source == this) return true;
  // The copies are filed in a table of their own, which takes the place of this map's only once
  // every entry is in it: without memory for one the map keeps what it held.
  CDS_Map* fresh = Make(table->mask + 1);
  if (!fresh) return false;
  if (!proxy && source.proxy) DS_EnsureProxy(proxy, DS_KIND_MAP, this);
  bool whole = true;
  {
    DsBarrierScope barrier(proxy);  // the copies end up held by this map
    source.ForEach([&](const DSMapEntry* s) {
      DSMapEntry* e = whole ? NewEntry() : nullptr;
      if (!e) {
        whole = false;
        return;
      }
      e->key.CopyConstruct(s->key);
      e->value.CopyConstruct(s->value);
      const int32_t before = fresh->table->count;
      fresh->AppendEntry(HashKey(e->key), e);
      whole = fresh->table->count > before;
    });
  }
  if (whole) std::swap(table, fresh->table);
  // The table that goes holds no structure of its own (a copy's marks name the source's), so its
  // entries are released without destroying what they mark.
  fresh->FreeEntries();
  delete fresh;
  return whole;
}

bool CDS_Map::AddPair(const char* key, double number, const char* text) {
  RValue k, v;
  RValue::InitString(k, key);
  if (text) RValue::InitString(v, text);
  else v.ConstructFromDouble(number), v.flags = 0;
  bool added = Add(k, v);
  RValue::FreeIfOwning(k);
  RValue::FreeIfOwning(v);
  return added;
}

// ---- maps by index ------------------------------------------------------------------------------
CDS_Map* DSMap_Get(int32_t index) {
  DsLockScope lock;
  DsTable* t = DS_GetTable(DS_KIND_MAP);
  if (index < 0 || index >= t->capacity || index >= t->count) return nullptr;
  return static_cast<CDS_Map*>(t->slots[index]);
}

int DSMap_AddKeyed(int32_t index, const char* key, const RValue& value) {
  if (!key) return -1;
  DsLockScope lock;
  CDS_Map* m = DSMap_Get(index);
  if (!m) return -1;
  RValue k;
  RValue::InitString(k, key);
  const bool added = m->Add(k, value);
  RValue::FreeIfOwning(k);
  return added ? 1 : 0;
}

bool DSMap_AddRealByIndex(int32_t index, const char* key, double number) {
  RValue v;
  v.ConstructFromDouble(number);
  v.flags = 0;
  return DSMap_AddKeyed(index, key, v) >= 0;
}

bool DSMap_AddBoolByIndex(int32_t index, const char* key, bool b) {
  RValue v;
  v.ConstructFromBool(b);
  v.flags = 0;
  return DSMap_AddKeyed(index, key, v) >= 0;
}

void DSMap_DestroyByIndex(int32_t index) { DS_Destroy(DS_KIND_MAP, index); }

int32_t DSMap_CreateWithEntries(int32_t n, ...) {
  CDS_Map* m = CDS_Map::Make();
  if (!m) return -1;
  va_list ap;
  va_start(ap, n);
  for (int32_t i = 0; i < n; ++i) {
    const char* key = va_arg(ap, const char*);
    double number = va_arg(ap, double);
    const char* text = va_arg(ap, const char*);
    m->AddPair(key, number, text);
  }
  va_end(ap);
  return DS_AddToTable(DS_KIND_MAP, m);
}
