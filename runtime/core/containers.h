// Small engine containers: the bucket-chained integer-key table and the cArray family of
// pointer arrays with element-release policies. Storage comes from the memory manager.
#pragma once
#include <cstdint>
#include <cstring>

#include "runtime/core/memory/memory.h"

// Integer keys index buckets directly (key AND mask): the keys (instance ids, asset indices) are
// already dense. Nodes keep insertion order within a bucket; Insert does not check duplicates.
template <class T>
class ChainedHash {
 public:
  struct Node {
    Node* prev;
    Node* next;
    int32_t key;
    T* value;
  };
  struct Bucket {
    Node* first;
    Node* last;
  };

  SW_ENGINE_ALLOC

  // bucketCount is rounded up to a power of two.
  explicit ChainedHash(int32_t bucketCount = 64) {
    int32_t n = 1;
    while (n < bucketCount && n < (1 << 30)) n <<= 1;
    buckets = static_cast<Bucket*>(MemoryManager_Alloc(uint64_t(n) * sizeof(Bucket), "Platform/Hash", 187, true));
    mask = n - 1;
    count = 0;
  }
  ~ChainedHash() {
    Clear();
    MemoryManager_Free(buckets);
  }
  ChainedHash(const ChainedHash&) = delete;
  ChainedHash& operator=(const ChainedHash&) = delete;

  // Appends a node at the tail of the key's bucket.
  void Insert(int32_t key, T* value) {
    auto* node = static_cast<Node*>(MemoryManager_Alloc(sizeof(Node), "Platform/Hash", 306, true));
    if (!node) return;
    node->key = key;
    node->value = value;
    Bucket& b = buckets[key & mask];
    node->prev = b.last;
    if (b.last) b.last->next = node;
    else b.first = node;
    b.last = node;
    ++count;
  }
  // Value of the first node with the key, or null.
  T* Find(int32_t key) const {
    for (Node* n = buckets[key & mask].first; n; n = n->next)
      if (n->key == key) return n->value;
    return nullptr;
  }
  // Unlinks the first node with the key; true when one was found.
  bool Delete(int32_t key) {
    Bucket& b = buckets[key & mask];
    for (Node* n = b.first; n; n = n->next) {
      if (n->key != key) continue;
      if (n->prev) n->prev->next = n->next;
      else b.first = n->next;
      if (n->next) n->next->prev = n->prev;
      else b.last = n->prev;
      MemoryManager_Free(n);
      --count;
      return true;
    }
    return false;
  }
  // Spreads the nodes over bucketCount buckets (rounded up to a power of two), keeping their
  // order within each bucket; node addresses do not change. A table that grows with its
  // contents calls it as the count passes the bucket count, so look-ups stay a step or two.
  void Rehash(int32_t bucketCount) {
    int32_t n = 1;
    while (n < bucketCount && n < (1 << 30)) n <<= 1;
    auto* grown = static_cast<Bucket*>(MemoryManager_Alloc(uint64_t(n) * sizeof(Bucket), "Platform/Hash", 187, true));
    if (!grown) return;  // stays as it is: slower, still correct
    for (int32_t i = 0; i <= mask; ++i) {
      for (Node* node = buckets[i].first; node;) {
        Node* next = node->next;
        Bucket& b = grown[node->key & (n - 1)];
        node->prev = b.last;
        node->next = nullptr;
        if (b.last) b.last->next = node;
        else b.first = node;
        b.last = node;
        node = next;
      }
    }
    MemoryManager_Free(buckets);
    buckets = grown;
    mask = n - 1;
  }
  // Frees every node (the values are not the table's).
  void Clear() {
    for (int32_t i = 0; i <= mask; ++i) {
      for (Node* n = buckets[i].first; n;) {
        Node* next = n->next;
        MemoryManager_Free(n);
        n = next;
      }
      buckets[i].first = buckets[i].last = nullptr;
    }
    count = 0;
  }

  Bucket* buckets;
  int32_t mask;
  int32_t count;
};

template <class T>
class cArray;

// A length and an array of element pointers. The base class only forgets elements; the owning
// classes release them (cOwningArrayDelete deletes, cOwningArrayFree frees).
template <class T>
class cArray<T*> {
 public:
  SW_ENGINE_ALLOC

  cArray() = default;
  cArray(const cArray&) = delete;
  cArray& operator=(const cArray&) = delete;
  // Clear runs here under the base class, after the derived class's destructor already ran it
  // under its own class (a no-op by then).
  virtual ~cArray() { Clear(); }

  // False when index >= length or items is null; otherwise releases the element and sets it null.
  virtual bool ClearElement(uint64_t index) {
    if (index >= length || !items) return false;
    items[index] = nullptr;
    return true;
  }

  // Releases every element and frees the storage; nothing when length is 0.
  void Clear() {
    if (length == 0) return;
    for (uint64_t i = 0; i < length; ++i) ClearElement(i);
    MemoryManager_Free(items);
    items = nullptr;
    length = 0;
  }

  void SetLength(uint64_t n) {
    if (n == length) return;
    if (n < length && items)
      for (uint64_t i = n; i < length; ++i) ClearElement(i);
    if (n > 0) {
      if (n > (UINT64_MAX / sizeof(T*))) return;
      auto* p = static_cast<T**>(MemoryManager_ReAlloc(items, n * sizeof(T*), "Files/Platform/cArray", 77));
      if (!p) return;  // out of memory: keep the old storage and length
      items = p;
      for (uint64_t i = length; i < n; ++i) items[i] = nullptr;
    } else {
      MemoryManager_Free(items);
      items = nullptr;
    }
    length = n;
  }

  T*& operator[](uint64_t i) { return items[i]; }
  T* const& operator[](uint64_t i) const { return items[i]; }

  uint64_t length = 0;
  T** items = nullptr;
};

template <class T>
class cOwningArrayDelete;
template <class T>
class cOwningArrayDelete<T*> : public cArray<T*> {
 public:
  ~cOwningArrayDelete() override { this->Clear(); }
  bool ClearElement(uint64_t index) override {
    if (index >= this->length || !this->items) return false;
    T* e = this->items[index];
    this->items[index] = nullptr;
    delete e;
    return true;
  }
};

template <class T>
class cOwningArrayFree;
template <class T>
class cOwningArrayFree<T*> : public cArray<T*> {
 public:
  ~cOwningArrayFree() override { this->Clear(); }
  bool ClearElement(uint64_t index) override {
    if (index >= this->length || !this->items) return false;
    T* e = this->items[index];
    this->items[index] = nullptr;
    MemoryManager_Free(e);
    return true;
  }
};

static_assert(sizeof(cArray<void*>) == 24, "cArray is {vtable, length, items}");
