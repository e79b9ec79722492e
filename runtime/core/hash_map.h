// CHashMap: open addressing with Robin Hood linear probing. Capacity is a power of two (8 at
// creation); the map doubles when an insert finds count above 0.6 of the capacity. Entries are
// {value, key, hash}; hash 0 marks an empty entry and a live one holds keyHash AND 0x7FFFFFFF.
// Without a block for its entries a map goes on in what it has (a new map in one shared empty
// entry, which it never writes), and an insertion fails only when they are full.
#pragma once
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/core/hash.h"
#include "runtime/core/memory/memory.h"

// Key hashing and equality for a key type; specialise for other keys.
template <class K, class Enable = void>
struct CHashMapKeyTraits;

template <>
struct CHashMapKeyTraits<int32_t> {
  static uint32_t Hash(int32_t k) { return Hash_IntKey(k); }
  static bool Equals(int32_t a, int32_t b) { return a == b; }
};
template <>
struct CHashMapKeyTraits<int64_t> {
  static uint32_t Hash(int64_t k) { return Hash_Int64Key(k); }
  static bool Equals(int64_t a, int64_t b) { return a == b; }
};
template <class P>
struct CHashMapKeyTraits<P*> {
  static uint32_t Hash(const P* k) { return Hash_PointerKey(k); }
  static bool Equals(const P* a, const P* b) { return a == b; }
};
// Text keys hash their bytes; the map stores the pointer, the caller keeps the text alive.
struct CHashMapStringTraits {
  static uint32_t Hash(const char* k) { return Hash_String(k); }
  static bool Equals(const char* a, const char* b) { return String_Equals(a, b); }
};

template <class K, class V, class Traits = CHashMapKeyTraits<K>>
class CHashMap {
 public:
  struct Entry {
    V value;
    K key;
    int32_t hash;  // 0 = empty
  };
  static_assert(std::is_trivially_copyable_v<Entry>, "entries are moved as bytes");
  // Called for an entry that is replaced (before it is overwritten) or removed.
  typedef void (*ReleaseEntryFn)(K* key, Entry* entry);

  SW_ENGINE_ALLOC

  explicit CHashMap(int32_t initialCapacity = 8) {
    capacity = 1;
    while (capacity < initialCapacity && capacity < (1 << 30)) capacity <<= 1;
    if (!Init()) UseEmptyTable();
  }
  ~CHashMap() { FreeEntries(entries); }
  CHashMap(const CHashMap&) = delete;
  CHashMap& operator=(const CHashMap&) = delete;

  // Allocates zero-filled entries for the stored capacity; count 0, mask and threshold set.
  // False, with nothing changed, without a block for them.
  bool Init() {
    auto* fresh = static_cast<Entry*>(
        MemoryManager_Alloc(uint64_t(capacity) * sizeof(Entry), "Platform/MemoryManager", 72, true));
    if (!fresh) return false;
    entries = fresh;
    count = 0;
    mask = capacity - 1;
    threshold = int32_t(double(capacity) * 0.6);
    return true;
  }

  // Live hash of a key. A key whose hash masks to 0 would read as an empty entry; it takes 1.
  static int32_t HashOf(const K& key) {
    int32_t h = int32_t(Traits::Hash(key) & 0x7FFFFFFFu);
    return h ? h : 1;
  }
  int32_t ProbeDistance(int32_t index) const {
    return (capacity + index - (entries[index].hash & mask)) & mask;
  }

  // Inserts, or replaces the value of an existing key (releaseEntry runs on the old entry);
  // false, with nothing changed, when there is no room.
  bool Insert(K key, V value) {
    // Without a block for more entries the map goes on in those it has while one is free.
    if ((count > threshold || entries == EmptyTable()) && !Grow() &&
        (entries == EmptyTable() || (count >= capacity && !Contains(key))))
      return false;
    ++count;
    Entry carried{value, key, HashOf(key)};
    InsertEntry(carried, true);
    return true;
  }

  // Index of the key's entry, or -1.
  int32_t FindIndex(const K& key) const {
    int32_t h = HashOf(key);
    int32_t i = h & mask;
    // A live hash is never 0, so the match test comes first; the two ends of a miss (an empty
    // entry, or one nearer its home than we are to ours) share one branch.
    for (int32_t d = 0;; ++d) {
      const Entry& e = entries[i];
      if (e.hash == h && Traits::Equals(e.key, key)) return i;
      if ((e.hash == 0) | (((capacity + i - (e.hash & mask)) & mask) < d)) return -1;
      i = (i + 1) & mask;
    }
  }
  Entry* Find(const K& key) {
    int32_t i = FindIndex(key);
    return i < 0 ? nullptr : &entries[i];
  }
  const Entry* Find(const K& key) const {
    int32_t i = FindIndex(key);
    return i < 0 ? nullptr : &entries[i];
  }
  bool Contains(const K& key) const { return FindIndex(key) >= 0; }

  // Removes the key's entry when present (releaseEntry first), shifting its cluster back.
  bool Remove(const K& key) {
    int32_t i = FindIndex(key);
    if (i < 0) return false;
    if (releaseEntry) releaseEntry(&entries[i].key, &entries[i]);
    for (;;) {
      int32_t n = (i + 1) & mask;
      if (entries[n].hash == 0 || ProbeDistance(n) == 0) break;
      entries[i] = entries[n];
      i = n;
    }
    memset(static_cast<void*>(&entries[i]), 0, sizeof(Entry));
    --count;
    return true;
  }

  // Forgets every entry (releaseEntry is not called); the capacity stays.
  void Clear() {
    memset(static_cast<void*>(entries), 0, sizeof(Entry) * size_t(capacity));
    count = 0;
  }

  // Calls f(Entry&) for every live entry in index order. f must not insert or remove.
  template <class F>
  void ForEach(F&& f) {
    for (int32_t i = 0; i < capacity; ++i)
      if (entries[i].hash != 0) f(entries[i]);
  }

  int32_t capacity = 0;
  int32_t count = 0;
  int32_t mask = 0;
  int32_t threshold = 0;
  Entry* entries = nullptr;
  ReleaseEntryFn releaseEntry = nullptr;

 protected:
  // The one entry, empty, of every map that has no block of its own.
  static Entry* EmptyTable() {
    static Entry empty{};
    return &empty;
  }
  void UseEmptyTable() {
    capacity = 1;
    entries = EmptyTable();
    count = 0;
    mask = 0;
    threshold = 0;
  }
  static void FreeEntries(Entry* e) {
    if (e != EmptyTable()) MemoryManager_Free(e);
  }

 private:
  // Doubles the entries; false, keeping them as they are, without a block for more.
  bool Grow() {
    Entry* old = entries;
    const int32_t oldCapacity = capacity;
    capacity = entries == EmptyTable() ? 8 : oldCapacity * 2;
    if (!Init()) {
      capacity = oldCapacity;
      return false;
    }
    for (int32_t i = 0; i < oldCapacity; ++i) {
      if (old[i].hash > 0) {
        ++count;
        Entry e = old[i];
        InsertEntry(e, false);
      }
    }
    FreeEntries(old);
    return true;
  }

  // Robin Hood placement of `carried` (count already raised). A key equal to the one being
  // inserted can only be met while still carrying it: then the entry is replaced.
  void InsertEntry(Entry carried, bool mayReplace) {
    int32_t i = carried.hash & mask;
    int32_t d = 0;
    bool carryingNew = mayReplace;
    for (;;) {
      Entry& slot = entries[i];
      if (slot.hash == 0) {
        slot = carried;
        return;
      }
      int32_t e = ProbeDistance(i);
      if (e < d) {
        Entry tmp = slot;
        slot = carried;
        carried = tmp;
        carryingNew = false;
        d = e + 1;
      } else {
        if (carryingNew && e == d && slot.hash == carried.hash && Traits::Equals(slot.key, carried.key)) {
          if (releaseEntry) releaseEntry(&slot.key, &slot);
          slot = carried;
          --count;
          return;
        }
        ++d;
      }
      i = (i + 1) & mask;
    }
  }
};

// The job manager's token table: token -> reference count.
typedef CHashMap<int32_t, int32_t> IntIntMap;
