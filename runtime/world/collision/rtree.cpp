#include "runtime/world/collision/rtree.h"

#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline bool Overlap(const RTreeRect& a, const RTreeRect& b) {
  return !(a.min[0] > b.max[0] || b.min[0] > a.max[0] || a.min[1] > b.max[1] || b.min[1] > a.max[1]);
}
inline RTreeRect Combine(const RTreeRect& a, const RTreeRect& b) {
  RTreeRect r;
  for (int k = 0; k < 2; ++k) {
    r.min[k] = a.min[k] < b.min[k] ? a.min[k] : b.min[k];
    r.max[k] = a.max[k] > b.max[k] ? a.max[k] : b.max[k];
  }
  return r;
}
// The choices below compare areas and their differences, which must stay finite: a box of a huge
// instance (a scale of 1e18 is finite) would give an infinite area, infinity less infinity is NaN,
// and every comparison with NaN is false. Each extent is held to +-2^62 (NaN as 0), so an area is at
// most 2^124, an enlargement or a waste at most a few times that, and their differences are finite;
// a tree of boxes smaller than 2^62 is built as it was.
inline float Extent(float lo, float hi) {
  constexpr float kMaxExtent = 4611686018427387904.0f;  // 2^62
  const float d = hi - lo;
  if (d != d) return 0;
  return d > kMaxExtent ? kMaxExtent : d < -kMaxExtent ? -kMaxExtent : d;
}
inline float Area(const RTreeRect& r) { return Extent(r.min[0], r.max[0]) * Extent(r.min[1], r.max[1]); }

}  // namespace

struct RTree::Block {
  Block* next;
  Node nodes[kBlockNodes];
};

RTree::RTree() {
  m_root = AllocNode();
  m_root->level = 0;
}

RTree::~RTree() {
  while (m_blocks) {
    Block* next = m_blocks->next;
    MM_FREE(m_blocks);
    m_blocks = next;
  }
}

RTree::Node* RTree::AllocNode() {
  Node* n;
  if (m_free) {
    n = m_free;
    m_free = n->nextFree;
  } else {
    if (!m_blocks || m_blockUsed == kBlockNodes) {
      // The tree is the world's own index (a node for some instances), kept whatever bound the
      // allocation meter holds: code under a bound that moves or makes instances still finds them.
      MemoryMeterGrant grant;
      auto* b = static_cast<Block*>(MM_ALLOC(sizeof(Block), false));
      b->next = m_blocks;
      m_blocks = b;
      m_blockUsed = 0;
    }
    n = &m_blocks->nodes[m_blockUsed++];
  }
  n->count = 0;
  n->level = -1;
  n->parent = nullptr;
  n->nextFree = nullptr;
  ++m_nodesInUse;
  return n;
}

void RTree::FreeNode(Node* n) {
  n->nextFree = m_free;
  m_free = n;
  --m_nodesInUse;
}

RTreeRect RTree::NodeCover(const Node* node) {
  RTreeRect r = node->count > 0 ? node->branch[0].rect : RTreeRect{{0, 0}, {0, 0}};
  for (int32_t i = 1; i < node->count; ++i) r = Combine(r, node->branch[i].rect);
  return r;
}

void RTree::Insert(const RTreeRect& rect, CInstance* data) {
  const int32_t indexed = m_leafOf.count;
  InsertAtLevel(Branch{rect, nullptr, data}, 0);
  // A new entry adds to the index; one that only replaced a key was filed already.
  if (m_leafIndex && m_leafOf.count == indexed) {
    m_leafIndex = false;
    m_leafOf.Clear();
  }
}

void RTree::Adopt(Node* node, int32_t i) {
  Branch& b = node->branch[i];
  if (node->level > 0) b.child->parent = node;
  else if (m_leafIndex) m_leafOf.Insert(b.data, node);
}

void RTree::InsertAtLevel(const Branch& b, int32_t level) {
  Node* newNode = nullptr;
  if (InsertRec(b, m_root, &newNode, level)) {
    // The root split: a new root one level higher over both halves.
    Node* root = AllocNode();
    root->level = m_root->level + 1;
    AddBranch(Branch{NodeCover(m_root), m_root, nullptr}, root, nullptr);
    AddBranch(Branch{NodeCover(newNode), newNode, nullptr}, root, nullptr);
    m_root = root;
  }
}

bool RTree::InsertRec(const Branch& b, Node* node, Node** newNode, int32_t level) {
  if (node->level > level) {
    // The branch needing the least enlargement; then the smaller one; then the first.
    int32_t best = 0;
    float bestIncrease = 0, bestArea = 0;
    for (int32_t i = 0; i < node->count; ++i) {
      const float area = Area(node->branch[i].rect);
      const float increase = Area(Combine(b.rect, node->branch[i].rect)) - area;
      if (i == 0 || increase < bestIncrease || (increase == bestIncrease && area < bestArea)) {
        best = i;
        bestIncrease = increase;
        bestArea = area;
      }
    }
    Node* other = nullptr;
    if (!InsertRec(b, node->branch[best].child, &other, level)) {
      node->branch[best].rect = Combine(b.rect, node->branch[best].rect);
      return false;
    }
    node->branch[best].rect = NodeCover(node->branch[best].child);
    return AddBranch(Branch{NodeCover(other), other, nullptr}, node, newNode);
  }
  return AddBranch(b, node, newNode);
}

bool RTree::AddBranch(const Branch& b, Node* node, Node** newNode) {
  if (node->count < kMaxBranches) {
    node->branch[node->count] = b;
    Adopt(node, node->count++);
    return false;
  }
  SplitNode(node, b, newNode);
  return true;
}

void RTree::SplitNode(Node* node, const Branch& b, Node** newNode) {
  constexpr int32_t kTotal = kMaxBranches + 1;
  Branch buf[kTotal];
  memcpy(buf, node->branch, sizeof(Branch) * kMaxBranches);
  buf[kMaxBranches] = b;
  RTreeRect cover = buf[0].rect;
  for (int32_t i = 1; i < kTotal; ++i) cover = Combine(cover, buf[i].rect);
  float area[kTotal];
  for (int32_t i = 0; i < kTotal; ++i) area[i] = Area(buf[i].rect);

  int32_t group[kTotal];
  for (int32_t& g : group) g = -1;
  int32_t count[2] = {0, 0};
  RTreeRect groupCover[2];
  float groupArea[2] = {0, 0};
  auto classify = [&](int32_t i, int32_t g) {
    group[i] = g;
    groupCover[g] = count[g] == 0 ? buf[i].rect : Combine(groupCover[g], buf[i].rect);
    groupArea[g] = Area(groupCover[g]);
    ++count[g];
  };

  // Seeds: the pair that would waste the most area together; the first such pair wins ties.
  int32_t seed0 = 0, seed1 = 1;
  float worst = -Area(cover) - 1;
  for (int32_t i = 0; i < kTotal - 1; ++i)
    for (int32_t j = i + 1; j < kTotal; ++j) {
      const float waste = Area(Combine(buf[i].rect, buf[j].rect)) - area[i] - area[j];
      if (waste > worst) {
        worst = waste;
        seed0 = i;
        seed1 = j;
      }
    }
  classify(seed0, 0);
  classify(seed1, 1);

  constexpr int32_t kGroupLimit = kTotal - kMinBranches;
  while (count[0] + count[1] < kTotal && count[0] < kGroupLimit && count[1] < kGroupLimit) {
    int32_t chosen = -1, better = 0;
    float biggest = -1;
    for (int32_t i = 0; i < kTotal; ++i) {
      if (group[i] >= 0) continue;
      const float g0 = Area(Combine(buf[i].rect, groupCover[0])) - groupArea[0];
      const float g1 = Area(Combine(buf[i].rect, groupCover[1])) - groupArea[1];
      float diff = g1 - g0;
      int32_t g = 0;
      if (diff < 0) {
        g = 1;
        diff = -diff;
      }
      // (The first branch left is always taken, so a branch is chosen whatever the values.)
      if (diff > biggest || chosen < 0) {
        biggest = diff;
        chosen = i;
        better = g;
      } else if (diff == biggest && count[g] < count[better]) {
        chosen = i;
        better = g;
      }
    }
    classify(chosen, better);
  }
  if (count[0] + count[1] < kTotal) {
    const int32_t rest = count[0] >= kGroupLimit ? 1 : 0;
    for (int32_t i = 0; i < kTotal; ++i)
      if (group[i] < 0) classify(i, rest);
  }

  Node* other = AllocNode();
  other->level = node->level;
  node->count = 0;
  for (int32_t i = 0; i < kTotal; ++i) {
    Node* target = group[i] == 0 ? node : other;
    target->branch[target->count++] = buf[i];
    // The branches that stay in the node keep their owner; the new one and the moved ones not.
    if (target == other || i == kMaxBranches) Adopt(target, target->count - 1);
  }
  *newNode = other;
}

namespace {
int32_t IndexIn(const RTree::Node* parent, const RTree::Node* child) {
  int32_t k = 0;
  while (parent->branch[k].child != child) ++k;
  return k;
}
}  // namespace

bool RTree::Remove(const RTreeRect& rect, CInstance* data) {
  CutNodes cut;
  if (!m_leafIndex) {
    if (RemoveRec(rect, data, m_root, &cut)) return true;
    FinishRemoval(&cut);
    return false;
  }
  const auto* found = m_leafOf.Find(data);
  if (!found) return true;
  // The search finds the entry only when every branch on the way down overlaps the rectangle
  // (the entry's own rectangle is not looked at).
  for (const Node* n = found->value; n->parent; n = n->parent)
    if (!Overlap(rect, n->parent->branch[IndexIn(n->parent, n)].rect)) return true;
  RemoveEntry(found->value, data);
  return false;
}

void RTree::RemoveAnywhere(const RTreeRect& rect, CInstance* data) {
  if (!m_leafIndex) {
    if (Remove(rect, data)) Remove(RootCover(), data);
    return;
  }
  // The root's cover overlaps every branch, so the second search always finds a filed entry.
  if (const auto* found = m_leafOf.Find(data)) RemoveEntry(found->value, data);
}

bool RTree::Move(const RTreeRect& old, const RTreeRect& rect, CInstance* data) {
  const auto* found = m_leafIndex ? m_leafOf.Find(data) : nullptr;
  if (!found) {
    RemoveAnywhere(old, data);
    Insert(rect, data);
    return false;
  }
  Node* leaf = found->value;
  if (const Node* p = leaf->parent) {
    const RTreeRect& cover = p->branch[IndexIn(p, leaf)].rect;
    if (!(cover.min[0] <= rect.min[0] && cover.min[1] <= rect.min[1] && cover.max[0] >= rect.max[0] &&
          cover.max[1] >= rect.max[1])) {
      RemoveEntry(leaf, data);
      Insert(rect, data);
      return false;
    }
  }
  int32_t i = 0;
  while (leaf->branch[i].data != data) ++i;
  leaf->branch[i].rect = rect;
  // The covers above shrink to what they now hold, as far up as they change.
  for (Node* n = leaf; Node* p = n->parent; n = p) {
    RTreeRect& cover = p->branch[IndexIn(p, n)].rect;
    const RTreeRect tight = NodeCover(n);
    if (memcmp(&tight, &cover, sizeof tight) == 0) break;
    cover = tight;
  }
  return true;
}

void RTree::RemoveEntry(Node* leaf, CInstance* data) {
  int32_t i = 0;
  while (leaf->branch[i].data != data) ++i;
  leaf->branch[i] = leaf->branch[--leaf->count];
  m_leafOf.Remove(data);
  // Up the path: a node left with fewer than 2 branches is cut out of its parent (the parent's
  // last branch moving into its place); otherwise its branch shrinks to its cover.
  CutNodes cut;
  for (Node* n = leaf; Node* p = n->parent; n = p) {
    const int32_t k = IndexIn(p, n);
    if (n->count >= kMinBranches) {
      p->branch[k].rect = NodeCover(n);
    } else {
      cut.nodes[cut.count++] = n;
      p->branch[k] = p->branch[--p->count];
    }
  }
  FinishRemoval(&cut);
}

void RTree::FinishRemoval(CutNodes* cut) {
  while (cut->count > 0) {
    Node* n = cut->nodes[--cut->count];
    for (int32_t i = 0; i < n->count; ++i) InsertAtLevel(n->branch[i], n->level);
    FreeNode(n);
  }
  if (m_root->count == 1 && m_root->level > 0) {
    Node* child = m_root->branch[0].child;
    FreeNode(m_root);
    m_root = child;
    m_root->parent = nullptr;
  }
}

bool RTree::RemoveRec(const RTreeRect& rect, CInstance* data, Node* node, CutNodes* cut) {
  if (node->level > 0) {
    for (int32_t i = 0; i < node->count; ++i) {
      if (!Overlap(rect, node->branch[i].rect)) continue;
      Node* child = node->branch[i].child;
      if (RemoveRec(rect, data, child, cut)) continue;
      if (child->count >= kMinBranches) {
        node->branch[i].rect = NodeCover(child);
      } else {
        cut->nodes[cut->count++] = child;
        node->branch[i] = node->branch[--node->count];
      }
      return false;
    }
    return true;
  }
  for (int32_t i = 0; i < node->count; ++i)
    if (node->branch[i].data == data) {
      node->branch[i] = node->branch[--node->count];
      return false;
    }
  return true;
}

namespace {
struct SearchState {
  RTreeRect rect;
  RTree::Visitor visit;
  void* context;
  int32_t found;
#if defined(__SSE2__)
  __m128 query;  // the rectangle as (max x, max y, -min x, -min y)
#endif
};

// Bit i set when the node's branch i overlaps the searched rectangle (Overlap's test, NaN
// included: a comparison with NaN is false, so it does not part the rectangles). The branches are
// tested together, so the walk below branches only on the ones that overlap.
uint32_t OverlapMask(const RTree::Node* node, const SearchState& s) {
  uint32_t mask = 0;
#if defined(__SSE2__)
  // (min x, min y, -max x, -max y) > (max x', max y', -min x', -min y') in any lane: apart.
  const __m128 negateMax = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0));
  for (int32_t i = 0; i < node->count; ++i) {
    const __m128 r = _mm_xor_ps(_mm_loadu_ps(node->branch[i].rect.min), negateMax);
    mask |= uint32_t(_mm_movemask_ps(_mm_cmpgt_ps(r, s.query)) == 0) << i;
  }
#else
  for (int32_t i = 0; i < node->count; ++i) mask |= uint32_t(Overlap(s.rect, node->branch[i].rect)) << i;
#endif
  return mask;
}

bool SearchRec(const RTree::Node* node, SearchState& s) {
  uint32_t mask = OverlapMask(node, s);
  if (node->level > 0) {
    for (; mask != 0; mask &= mask - 1)
      if (!SearchRec(node->branch[std::countr_zero(mask)].child, s)) return false;
    return true;
  }
  for (; mask != 0; mask &= mask - 1) {
    ++s.found;
    if (!s.visit(node->branch[std::countr_zero(mask)].data, s.context)) return false;
  }
  return true;
}

// The segment as an origin and extents, the x extent non-negative.
struct Segment {
  float x, y, dx, dy;
  bool Meets(const RTreeRect& r) const {
    const float x2 = x + dx, y2 = y + dy;
    const float ylo = dy < 0 ? y2 : y, yhi = dy < 0 ? y : y2;
    if (!(x < r.max[0] + 1 && x2 >= r.min[0] && ylo < r.max[1] + 1 && yhi >= r.min[1])) return false;
    // Clip to the rectangle's columns; the y at the clipped ends follows the line.
    float ya = y, yb = y2;
    if (dx != 0) {
      const float slope = dy / dx;
      if (x < r.min[0]) ya = y + (r.min[0] - x) * slope;
      if (x2 > r.max[0]) yb = y + (r.max[0] - x) * slope;
    }
    const float lo = ya < yb ? ya : yb, hi = ya < yb ? yb : ya;
    return !(hi < r.min[1] || lo >= r.max[1] + 1);
  }
};

bool SearchSegmentRec(const RTree::Node* node, const Segment& seg, RTree::Visitor visit, void* context) {
  for (int32_t i = 0; i < node->count; ++i) {
    if (!seg.Meets(node->branch[i].rect)) continue;
    if (node->level > 0) {
      if (!SearchSegmentRec(node->branch[i].child, seg, visit, context)) return false;
    } else if (!visit(node->branch[i].data, context)) {
      return false;
    }
  }
  return true;
}
}  // namespace

int32_t RTree::Search(const float min[2], const float max[2], Visitor visit, void* context) const {
  SearchState s{{{min[0], min[1]}, {max[0], max[1]}}, visit, context, 0};
#if defined(__SSE2__)
  s.query = _mm_set_ps(-min[1], -min[0], max[1], max[0]);
#endif
  SearchRec(m_root, s);
  return s.found;
}

bool RTree::SegmentMeets(float x1, float y1, float x2, float y2, const RTreeRect& r) {
  if (x2 < x1) return Segment{x2, y2, x1 - x2, y1 - y2}.Meets(r);
  return Segment{x1, y1, x2 - x1, y2 - y1}.Meets(r);
}

void RTree::SearchSegment(float x1, float y1, float x2, float y2, Visitor visit, void* context) const {
  if (x2 < x1) {
    float t = x1;
    x1 = x2;
    x2 = t;
    t = y1;
    y1 = y2;
    y2 = t;
  }
  SearchSegmentRec(m_root, Segment{x1, y1, x2 - x1, y2 - y1}, visit, context);
}

bool RTree::CheckInvariants(const char** why) const {
  struct Checker {
    const RTree* tree;
    const Node* root;
    const char** why;
    int32_t entries = 0;
    bool Check(const Node* n, int32_t level) {
      if (n->level != level) return Fail("a node's level does not follow its parent's");
      if (n->count > kMaxBranches) return Fail("a node holds more than 6 branches");
      if (n != root && n->count < kMinBranches) return Fail("a node below the root holds fewer than 2 branches");
      if (n == root && n->parent) return Fail("the root has a parent");
      if (n->level == 0) {
        entries += n->count;
        for (int32_t i = 0; i < n->count && tree->m_leafIndex; ++i) {
          const auto* found = tree->m_leafOf.Find(n->branch[i].data);
          if (!found || found->value != n) return Fail("the leaf index does not give an entry's leaf");
        }
        return true;
      }
      for (int32_t i = 0; i < n->count; ++i) {
        const Node* c = n->branch[i].child;
        if (!c) return Fail("an inner branch without a child");
        if (c->parent != n) return Fail("a node's parent link does not give its parent");
        if (c->count > 0) {
          RTreeRect cover = NodeCover(c);
          const RTreeRect& r = n->branch[i].rect;
          if (cover.min[0] < r.min[0] || cover.min[1] < r.min[1] || cover.max[0] > r.max[0] || cover.max[1] > r.max[1])
            return Fail("a branch's rectangle does not cover its child");
        }
        if (!Check(c, level - 1)) return false;
      }
      return true;
    }
    bool Fail(const char* text) {
      *why = text;
      return false;
    }
  } checker{this, m_root, why};
  if (!checker.Check(m_root, m_root->level)) return false;
  if (m_leafIndex && checker.entries != m_leafOf.count) return checker.Fail("the leaf index holds an entry the tree does not");
  return true;
}
