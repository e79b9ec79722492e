// RTree: the collision tree's spatial index, a two-dimensional R-tree over float rectangles
// whose leaf entries carry an instance pointer (Guttman's R-tree with the quadratic split).
//
// Nodes hold at most 6 branches and, except the root, at least 2. A leaf has level 0; an inner
// node one more than its children. Nodes come from a pool of blocks of 1024 nodes: a released node
// goes on a free list and is reused; blocks are returned only when the tree is destroyed, so an
// update costs no allocation once the pool has grown.
//
// Every node knows its parent and the tree keeps the leaf of each entry by its instance, so a
// removal goes straight up from the entry's leaf instead of searching the overlapping branches;
// the tree it leaves is the one the search would leave (an entry is removed along its one path).
// An instance filed twice makes the leaf index ambiguous: from then on removals search.
//
// Rectangles are inclusive: two rectangles that touch overlap. Callers pass min <= max.
// Main thread only; a search must not change the tree.
#pragma once
#include <cstdint>

#include "runtime/core/hash_map.h"
#include "runtime/core/memory/memory.h"

class CInstance;

struct RTreeRect {
  float min[2];  // x, y
  float max[2];
};

class RTree {
 public:
  static constexpr int kMaxBranches = 6;
  static constexpr int kMinBranches = 2;
  static constexpr int kBlockNodes = 1024;

  struct Node;
  struct Branch {
    RTreeRect rect;
    Node* child;      // inner nodes
    CInstance* data;  // leaves
  };
  struct Node {
    int32_t count;  // branches in use
    int32_t level;  // 0 for a leaf; -1 in a fresh node
    Branch branch[kMaxBranches];
    Node* parent;    // null for the root
    Node* nextFree;  // pool link while released
  };
  // Return false to end the search.
  typedef bool (*Visitor)(CInstance* inst, void* context);

  SW_ENGINE_ALLOC
  RTree();
  virtual ~RTree();
  RTree(const RTree&) = delete;
  RTree& operator=(const RTree&) = delete;

  void Insert(const RTreeRect& rect, CInstance* data);
  // Removes the leaf entry of `data`, searching the branches that overlap `rect` (the entry is
  // removed whatever its own rectangle). True when none was found.
  bool Remove(const RTreeRect& rect, CInstance* data);
  // Remove under `rect`, falling back to a search of the whole tree.
  void RemoveAnywhere(const RTreeRect& rect, CInstance* data);
  // Moves the entry of `data` (filed under `old`) to `rect`: in place when its leaf's branch
  // already covers `rect` (no node moves; the covers above only shrink), true; otherwise it is
  // removed as RemoveAnywhere removes it and inserted again, false.
  bool Move(const RTreeRect& old, const RTreeRect& rect, CInstance* data);
  // Visits every entry overlapping the rectangle; returns the number of overlapping entries met
  // (up to and including the one whose visit ended the search).
  int32_t Search(const float min[2], const float max[2], Visitor visit, void* context) const;
  // The line query: visits the entries whose rectangles the segment from (x1, y1) to (x2, y2)
  // passes through (rectangles reach one unit past their max edges, as whole-pixel boxes do).
  void SearchSegment(float x1, float y1, float x2, float y2, Visitor visit, void* context) const;
  // Whether the line query's segment meets a rectangle (the test SearchSegment applies to every
  // branch).
  static bool SegmentMeets(float x1, float y1, float x2, float y2, const RTreeRect& r);
  static RTreeRect NodeCover(const Node* node);

  const Node* Root() const { return m_root; }
  int32_t RootLevel() const { return m_root->level; }
  RTreeRect RootCover() const { return NodeCover(m_root); }
  int32_t NodesInUse() const { return m_nodesInUse; }
  // Whether every entry is filed once (the leaf index holds): a search meets each instance once.
  bool FiledOnce() const { return m_leafIndex; }
  // Checks the tree's structure: levels, branch counts, that every branch's rectangle covers its
  // child, the parent links and the leaf index. For tests; `why` gets the first fault.
  bool CheckInvariants(const char** why) const;

 private:
  struct Block;

  Node* AllocNode();
  void FreeNode(Node* n);
  bool InsertRec(const Branch& b, Node* node, Node** newNode, int32_t level);
  void InsertAtLevel(const Branch& b, int32_t level);
  bool AddBranch(const Branch& b, Node* node, Node** newNode);
  void SplitNode(Node* node, const Branch& b, Node** newNode);
  // The cut-out nodes of a removal, bottom up (one at most per level).
  struct CutNodes {
    static constexpr int32_t kMax = 64;
    Node* nodes[kMax];
    int32_t count = 0;
  };
  // Records that branch i of the node now lives there (its child's parent, or its entry's leaf).
  void Adopt(Node* node, int32_t i);
  // Removes the entry from its leaf and mends the path above it.
  void RemoveEntry(Node* leaf, CInstance* data);
  bool RemoveRec(const RTreeRect& rect, CInstance* data, Node* node, CutNodes* cut);
  // Inserts the branches of the cut nodes again, the highest first, and shortens a root left
  // with one branch.
  void FinishRemoval(CutNodes* cut);

  Node* m_root = nullptr;
  CHashMap<CInstance*, Node*> m_leafOf;  // the leaf of each entry, while m_leafIndex holds
  bool m_leafIndex = true;
  Block* m_blocks = nullptr;  // newest first
  int32_t m_blockUsed = 0;    // nodes handed out from the newest block
  Node* m_free = nullptr;
  int32_t m_nodesInUse = 0;
};
