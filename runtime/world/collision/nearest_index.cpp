#include "runtime/world/collision/nearest_index.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <vector>

#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"

// A tree of boxes over the instances' places (each node halves its entries along its box's longer
// side), with the places copied out of the instances: they stand while the epoch does.
struct NearestIndex {
  struct Entry {
    float x, y;
    int32_t order;  // place in the object's list
    CInstance* in;
  };
  struct Node {
    float minX, minY, maxX, maxY;
    int32_t lo, hi;         // its entries
    int32_t near, far = -1;  // children (lower and upper half); -1 for a leaf
  };
  bool made = false;
  uint64_t epoch = 0;
  std::vector<Entry> entries;
  std::vector<Node> nodes;  // nodes[0] the root
};

namespace {

// Below this many instances the walk of the list is as quick.
constexpr int32_t kFewest = 32;
constexpr int32_t kLeafEntries = 8;
constexpr uint32_t kNotInPlay =
    INSTANCE_INACTIVE_MASK | INSTANCE_FLAG_OBJECT_CHANGE_PENDING | INSTANCE_FLAG_ACTIVATION_PENDING;
// A distance bound is trusted only this far below what it bounds (the single-precision rounding
// of a squared distance is far smaller).
constexpr double kBoundShare = 1 - 1e-6;

int32_t Build(NearestIndex& ix, int32_t lo, int32_t hi) {
  NearestIndex::Node n{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX, lo, hi, -1, -1};
  for (int32_t i = lo; i < hi; ++i) {
    const NearestIndex::Entry& e = ix.entries[size_t(i)];
    n.minX = std::min(n.minX, e.x), n.maxX = std::max(n.maxX, e.x);
    n.minY = std::min(n.minY, e.y), n.maxY = std::max(n.maxY, e.y);
  }
  const int32_t at = int32_t(ix.nodes.size());
  ix.nodes.push_back(n);
  if (hi - lo <= kLeafEntries) return at;
  const bool alongX = n.maxX - n.minX >= n.maxY - n.minY;
  const int32_t mid = lo + (hi - lo) / 2;
  std::nth_element(ix.entries.begin() + lo, ix.entries.begin() + mid, ix.entries.begin() + hi,
                   [alongX](const NearestIndex::Entry& a, const NearestIndex::Entry& b) {
                     return alongX ? a.x < b.x : a.y < b.y;
                   });
  const int32_t nearChild = Build(ix, lo, mid);
  const int32_t farChild = Build(ix, mid, hi);
  ix.nodes[size_t(at)].near = nearChild;
  ix.nodes[size_t(at)].far = farChild;
  return at;
}

void Make(NearestIndex& ix, CObject* o) {
  ix.entries.clear();
  ix.nodes.clear();
  int32_t order = 0;
  for (auto* node = o->instancesWithDescendants.head; node; node = node->next, ++order) {
    CInstance* in = node->item;
    // At a place that is not finite an instance is never nearest: its distance is NaN or infinite.
    if (std::isfinite(in->x) && std::isfinite(in->y)) ix.entries.push_back({in->x, in->y, order, in});
  }
  if (!ix.entries.empty()) Build(ix, 0, int32_t(ix.entries.size()));
  ix.epoch = o->placesEpoch;
  ix.made = true;
}

// The distance from v to the span [lo, hi] (0 inside it).
double Gap(double v, double lo, double hi) { return v < lo ? lo - v : v > hi ? v - hi : 0; }

struct Search {
  const NearestIndex& ix;
  float x, y;
  CInstance* best = nullptr;
  float bestDistance = FLT_MAX;
  int32_t bestOrder = INT32_MAX;

  double BoundOf(const NearestIndex::Node& n) const {
    const double gx = Gap(x, n.minX, n.maxX), gy = Gap(y, n.minY, n.maxY);
    return gx * gx + gy * gy;
  }
  void Visit(int32_t at, double bound) {
    if (best && bound * kBoundShare > double(bestDistance)) return;
    const NearestIndex::Node& n = ix.nodes[size_t(at)];
    if (n.near < 0) {
      for (int32_t i = n.lo; i < n.hi; ++i) {
        const NearestIndex::Entry& e = ix.entries[size_t(i)];
        // The distance as the walk of the list computes it; the first of equal ones in the list.
        const float dx = e.x - x, dy = e.y - y;
        const float d = dx * dx + dy * dy;
        if (!(d < bestDistance || (best && d == bestDistance && e.order < bestOrder))) continue;
        if (e.in->instanceFlags & kNotInPlay) continue;
        best = e.in;
        bestDistance = d;
        bestOrder = e.order;
      }
      return;
    }
    const double nearBound = BoundOf(ix.nodes[size_t(n.near)]), farBound = BoundOf(ix.nodes[size_t(n.far)]);
    if (nearBound <= farBound) {
      Visit(n.near, nearBound);
      Visit(n.far, farBound);
    } else {
      Visit(n.far, farBound);
      Visit(n.near, nearBound);
    }
  }
};

}  // namespace

CInstance* NearestIndex_Find(CObject* o, float x, float y, bool* answered) {
  *answered = false;
  if (!std::isfinite(x) || !std::isfinite(y) || o->instancesWithDescendants.count < kFewest) return nullptr;
  if (!o->nearestIndex) o->nearestIndex = new NearestIndex;
  NearestIndex& ix = *o->nearestIndex;
  if (!ix.made || ix.epoch != o->placesEpoch) Make(ix, o);
  *answered = true;
  if (ix.nodes.empty()) return nullptr;
  Search s{ix, x, y};
  s.Visit(0, s.BoundOf(ix.nodes[0]));
  return s.best;
}

void NearestIndex_Free(NearestIndex* index) { delete index; }
