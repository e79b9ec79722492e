// SLinkedList: a doubly linked list of item pointers with a node allocated per entry. Entries are
// appended at the tail, so the list is in order of insertion.
#pragma once
#include <cstdint>

#include "runtime/core/memory/memory.h"

template <class T>
struct SLinkedListNode {
  SLinkedListNode* next;
  SLinkedListNode* previous;
  T* item;
};

template <class T>
struct SLinkedList {
  typedef SLinkedListNode<T> Node;
  Node* head = nullptr;
  Node* tail = nullptr;
  int32_t count = 0;

  SLinkedList() = default;
  ~SLinkedList() { Clear(); }
  SLinkedList(const SLinkedList&) = delete;
  SLinkedList& operator=(const SLinkedList&) = delete;

  // Without a node (the heap is exhausted) the item is not listed.
  void Append(T* item) {
    Node* n = static_cast<Node*>(MM_ALLOC(sizeof(Node), true));
    if (!n) return;
    n->item = item;
    n->previous = tail;
    n->next = nullptr;
    if (tail) tail->next = n;
    else head = n;
    tail = n;
    ++count;
  }
  // Unlinks and frees the first node holding the item; false when there is none.
  bool Remove(T* item) {
    for (Node* n = head; n; n = n->next) {
      if (n->item != item) continue;
      if (n->previous) n->previous->next = n->next;
      else head = n->next;
      if (n->next) n->next->previous = n->previous;
      else tail = n->previous;
      MM_FREE(n);
      --count;
      return true;
    }
    return false;
  }
  void Clear() {
    for (Node* n = head; n;) {
      Node* next = n->next;
      MM_FREE(n);
      n = next;
    }
    head = tail = nullptr;
    count = 0;
  }
};
