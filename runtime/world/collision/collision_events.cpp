#include "runtime/core/process_object.h"
#include "runtime/world/collision/collision_events.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "runtime/core/console.h"
#include "runtime/core/hash_map.h"
#include "runtime/core/timing.h"
#include "runtime/data/general_info.h"
#include "runtime/net/rollback_services.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_tree.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/world_hooks.h"
#include "runtime/sprites/sprite.h"
#include "runtime/world/physics/physics.h"

namespace {

constexpr uint64_t kPairSetFeatureBit = uint64_t(1) << 57;

// The object-pair set: membership by hash, iteration in insertion order.
struct PairSet {
  CHashMap<int64_t, int32_t> index;
  std::vector<int64_t> order;
  void Add(int64_t key) {
    if (index.Contains(key)) return;
    index.Insert(key, int32_t(order.size()));
    order.push_back(key);
  }
  void Clear() {
    index.Clear();
    order.clear();
  }
};
PairSet& Pairs() {
  static ProcessObject<PairSet> set;  // lives for the process (the hash map frees at exit otherwise)
  return *set;
}

struct GatheredPair {
  CInstance* first;
  CInstance* second;
};
std::vector<GatheredPair> g_pairs;      // refilled every step, never shrunk
std::vector<CInstance*> g_keepSearching;  // precise animated candidates kept for the next step
int32_t g_stepStamp = 1;

int64_t PairKey(int32_t a, int32_t b) {
  const int32_t hi = std::max(a, b), lo = std::min(a, b);
  return int64_t((uint64_t(uint32_t(hi)) << 32) | uint32_t(lo));
}

bool HasCollisionEvent(const CInstance* a, const CInstance* b) {
  const CObject* o = Object_FindByIndex(a->objectIndex);
  return o && o->HasEvent(EVENT_COLLISION, b->objectIndex);
}

// Which two objects have a collision event between them, one way or the other, as a bit matrix
// built with the event lists: the tree search asks it of every instance it meets, and a crowded
// step meets thousands. Objects made after it was built are asked of their event maps.
struct EventMatrix {
  static constexpr int32_t kMostObjects = 8192;  // 8 MB of bits at most
  int32_t objects = 0;
  size_t rowWords = 0;
  std::vector<uint64_t> bits;
  std::vector<std::vector<int32_t>> partners;  // by object, the objects of its row's set bits
  void Set(int32_t a, int32_t b) { bits[size_t(a) * rowWords + size_t(b) / 64] |= uint64_t(1) << (b % 64); }
  bool Get(int32_t a, int32_t b) const { return bits[size_t(a) * rowWords + size_t(b) / 64] >> (b % 64) & 1; }
  void FillPartners() {
    partners.assign(size_t(objects), {});
    for (int32_t a = 0; a < objects; ++a)
      for (size_t w = 0; w < rowWords; ++w)
        for (uint64_t word = bits[size_t(a) * rowWords + w]; word; word &= word - 1)
          partners[size_t(a)].push_back(int32_t(w * 64 + size_t(std::countr_zero(word))));
  }
  void Clear() {
    objects = 0;
    rowWords = 0;
    bits.clear();
    partners.clear();
  }
};
EventMatrix g_eventMatrix;

bool EitherHasCollisionEvent(const CInstance* a, const CInstance* b) {
  const int32_t i = a->objectIndex, j = b->objectIndex;
  if (uint32_t(i) < uint32_t(g_eventMatrix.objects) && uint32_t(j) < uint32_t(g_eventMatrix.objects))
    return g_eventMatrix.Get(i, j);
  return HasCollisionEvent(a, b) || HasCollisionEvent(b, a);
}

struct SearchContext {
  CInstance* searched;
  float min[2], max[2];  // the searched box
};

// Tree entries reach past their boxes: a pair is gathered when the boxes themselves touch, as
// the tree's own test would have it for entries that were the boxes.
bool GatherVisitor(CInstance* v, void* context) {
  const auto* ctx = static_cast<SearchContext*>(context);
  CInstance* e = ctx->searched;
  // The event matrix first: it reads only the header of the instance met, and most entries near
  // a crowded box belong to objects without an event between them.
  if (v == e || !EitherHasCollisionEvent(e, v) || v->collisionStamp == g_stepStamp) return true;
  // The four comparisons together (`&`, not `&&`): which of them fails is not predictable in a crowd.
  if ((std::min(v->bboxLeft, v->bboxRight) <= ctx->max[0]) & (ctx->min[0] <= std::max(v->bboxLeft, v->bboxRight)) &
      (std::min(v->bboxTop, v->bboxBottom) <= ctx->max[1]) & (ctx->min[1] <= std::max(v->bboxTop, v->bboxBottom)))
    g_pairs.push_back({e, v});
  return true;
}

// A candidate whose partners' objects hold few instances between them (explosions, which only
// players and walls answer, in a crowd of bullets; bullets, which a few hundred enemies answer,
// among thousands of other shots) has them tested one by one instead of the tree searched: the
// entries a search would meet are the instances filed in the tree whose entries overlap the box,
// and the visitor turns away every other object, so the pairs are the same (they are put in the
// room's order after). No event runs while pairs are gathered, so each partner object's filed
// entries are read once a step into a compact list, which every candidate then scans.
constexpr int32_t kMostPartnerInstances = 512;
std::vector<int32_t> g_partnerInstances;  // by object, this step's count, or -1 before it is made

struct FiledEntries {
  bool made = false;
  bool anyNaN = false;  // an entry that is not a number: only the search knows its place
  std::vector<CInstance*> instances;
  std::vector<RTreeRect> entries;
};
std::vector<FiledEntries> g_filedEntries;  // by object, made on first use each step

bool FewPartnerInstances(int32_t object) {
  int32_t& n = g_partnerInstances[size_t(object)];
  if (n < 0) {
    int64_t sum = 0;
    for (int32_t j : g_eventMatrix.partners[size_t(object)])
      if (const CObject* o = Object_FindByIndex(j)) sum += o->instances.count;
    n = int32_t(std::min<int64_t>(sum, kMostPartnerInstances + 1));
  }
  return n <= kMostPartnerInstances;
}

bool HasNaN(const RTreeRect& r) {
  return std::isnan(r.min[0]) || std::isnan(r.min[1]) || std::isnan(r.max[0]) || std::isnan(r.max[1]);
}

// The object's instances filed in the tree and their entries, in the object's list order.
const FiledEntries& FiledEntriesOf(int32_t object, const CObject* o) {
  FiledEntries& f = g_filedEntries[size_t(object)];
  if (f.made) return f;
  f.made = true;
  f.anyNaN = false;
  f.instances.clear();
  f.entries.clear();
  for (auto* node = o->instances.head; node; node = node->next) {
    RTreeRect entry;
    if (!CollisionTree_FiledEntry(node->item, &entry)) continue;
    f.anyNaN = f.anyNaN || HasNaN(entry);
    f.instances.push_back(node->item);
    f.entries.push_back(entry);
  }
  return f;
}

// Gathers the candidate's pairs from its partners' instances; false (nothing gathered) where a
// box or an entry is not a number, whose place in the tree's nodes the search alone knows.
bool GatherFromPartners(SearchContext& ctx) {
  if (HasNaN(RTreeRect{{ctx.min[0], ctx.min[1]}, {ctx.max[0], ctx.max[1]}})) return false;
  const size_t first = g_pairs.size();
  for (int32_t j : g_eventMatrix.partners[size_t(ctx.searched->objectIndex)]) {
    const CObject* o = Object_FindByIndex(j);
    if (!o) continue;
    const FiledEntries& f = FiledEntriesOf(j, o);
    if (f.anyNaN) {
      g_pairs.resize(first);
      return false;
    }
    // The tree's own overlap test (inclusive edges). No entry here is NaN, so an entry meets the
    // box when its minimum is at most the box's maximum and its maximum at least the box's
    // minimum: with SSE2, both pairs in two comparisons of the whole entry, and one branch.
    const RTreeRect* const entries = f.entries.data();
    CInstance* const* const instances = f.instances.data();
    const size_t n = f.entries.size();
#if defined(__SSE2__)
    static_assert(sizeof(RTreeRect) == 4 * sizeof(float), "an entry is its four floats");
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const __m128 atMost = _mm_setr_ps(ctx.max[0], ctx.max[1], kInf, kInf);
    const __m128 atLeast = _mm_setr_ps(-kInf, -kInf, ctx.min[0], ctx.min[1]);
    for (size_t k = 0; k < n; ++k) {
      const __m128 r = _mm_loadu_ps(reinterpret_cast<const float*>(&entries[k]));
      if (_mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(r, atMost), _mm_cmpge_ps(r, atLeast))) == 0xF)
        GatherVisitor(instances[k], &ctx);
    }
#else
    for (size_t k = 0; k < n; ++k) {
      const RTreeRect& r = entries[k];
      if (!(r.min[0] > ctx.max[0] || ctx.min[0] > r.max[0] || r.min[1] > ctx.max[1] || ctx.min[1] > r.max[1]))
        GatherVisitor(instances[k], &ctx);
    }
#endif
  }
  return true;
}

// Back to the previous position, and the path position with it.
void MoveBack(CInstance* in) {
  in->SetPosition(in->xprevious, in->yprevious);
  if (in->pathBlock) in->pathBlock->pathPosition = in->pathBlock->pathPositionPrevious;
}

bool IsSolid(const CInstance* in) { return (in->instanceFlags & INSTANCE_FLAG_SOLID) != 0; }

// Steps 3-6 of a dispatched pair, once it is known to collide.
void HandleCollidingPair(CInstance* first, CInstance* second) {
  const bool solid = IsSolid(first) || IsSolid(second);
  if (solid) {
    MoveBack(first);
    MoveBack(second);
  }
  Perform_Event(first, second, EVENT_COLLISION, second->objectIndex);
  Perform_Event(second, first, EVENT_COLLISION, first->objectIndex);
  if (!solid) return;
  first->AdvancePath();
  second->AdvancePath();
  first->SetPosition(first->x + first->hspeed, first->y + first->vspeed);
  second->SetPosition(second->x + second->hspeed, second->y + second->vspeed);
  // The boxes still stand where the instances were before the moves above: test with fresh ones.
  if (first->CollideInstance(second, true)) {
    MoveBack(first);
    MoveBack(second);
  }
}

// Managed instances stay out of the tree while a rollback game runs: their pairs are found by
// walking both objects' own instances.
void HandleManagedPairs() {
  for (int64_t key : Pairs().order) {
    CObject* a = Object_FindByIndex(int32_t(uint32_t(uint64_t(key))));
    CObject* b = Object_FindByIndex(int32_t(uint32_t(uint64_t(key) >> 32)));
    if (!a || !b || !((a->flags | b->flags) & OBJECT_MANAGED)) continue;
    for (auto* na = a->instances.head; na; na = na->next) {
      CInstance* c = na->item;
      if (!Instance_IsActive(c)) continue;
      for (auto* nb = b->instances.head; nb; nb = nb->next) {
        CInstance* d = nb->item;
        if (!Instance_IsActive(d) || !Instance_IsActive(c)) continue;
        if (c->CollideInstance(d, true)) HandleCollidingPair(c, d);
      }
    }
  }
}

}  // namespace

void CreateColPairs() {
  const int64_t start = Timing_Time();
  const int32_t n = Object_GetCount();
  bool buildSet = (GeneralInfo_Get().featureMask & kPairSetFeatureBit) != 0 || g_ManagedObjectsPresent;
  for (int32_t i = 0; i < n && !buildSet; ++i)
    if (CObject* o = Object_FindByIndex(i)) buildSet = o->usesPhysics || (o->flags & OBJECT_MANAGED);
  Pairs().Clear();
  g_eventMatrix.Clear();
  if (n > 0 && n <= EventMatrix::kMostObjects) {
    g_eventMatrix.objects = n;
    g_eventMatrix.rowWords = (size_t(n) + 63) / 64;
    g_eventMatrix.bits.assign(size_t(n) * g_eventMatrix.rowWords, 0);
  }
  int32_t counted = 0;
  for (int32_t i = 0; i < n; ++i) {
    CObject* o = Object_FindByIndex(i);
    if (!o) continue;
    bool first = true;
    std::vector<int32_t> others;
    o->events->ForEach([&](CHashMap<int64_t, CEvent*>::Entry& e) {
      if (Event_KeyType(e.key) == EVENT_COLLISION) others.push_back(Event_KeySubtype(e.key));
    });
    for (int32_t other : others) {
      if (g_eventMatrix.objects && other >= 0 && other < n) {
        g_eventMatrix.Set(i, other);
        g_eventMatrix.Set(other, i);
      }
      o->flags |= OBJECT_HAS_COLLISIONS;
      if (CObject* t = Object_FindByIndex(other)) t->flags |= OBJECT_HAS_COLLISIONS;
      if (!buildSet) continue;
      Pairs().Add(PairKey(i, other));
      if (first) ++counted;
      first = false;
    }
  }
  g_eventMatrix.FillPartners();
  const int64_t us = Timing_Time() - start;
  // A start-up progress line: printed only with -debugoutput.
  ProgressConsole().Output(
      "CreateColPairs took %lfs %lld usecs for %d object types obj_col_numb=%d physobjcount=%d resizes %d final "
      "size %d\n",
      double(us / 1000) / 1000.0, static_cast<long long>(us), n, 0, counted, 0, int32_t(Pairs().order.size()));
}

void Collision_FreePairs() {
  Pairs().Clear();
  g_eventMatrix.Clear();
}
int32_t Collision_PairCount() { return int32_t(Pairs().order.size()); }
int64_t Collision_PairKey(int32_t i) { return Pairs().order[size_t(i)]; }
int32_t Collision_StepStamp() { return g_stepStamp; }

void Collision_HandleEvents() {
  float scale = 0;
  if (Physics_RoomScale(&scale)) return;
  g_pairs.clear();
  g_keepSearching.clear();
  // Boxes first: refreshing an instance files it (and makes the tree on first use).
  CollisionTree_FlushRefreshList();
  if (RTree* tree = CollisionTree_Get()) {
    // Partners are known for the objects of the matrix, and a search meets each entry once.
    const bool partnersKnown =
        g_eventMatrix.objects > 0 && g_eventMatrix.objects == Object_GetCount() && tree->FiledOnce();
    if (partnersKnown) {
      g_partnerInstances.assign(size_t(g_eventMatrix.objects), -1);
      g_filedEntries.resize(size_t(g_eventMatrix.objects));
      for (FiledEntries& f : g_filedEntries) f.made = false;
    }
    CollisionList& candidates = CollisionTree_CandidateList();
    while (CInstance* e = candidates.head) {
      candidates.Unlink(e);
      if (!Instance_IsActive(e)) continue;
      SearchContext ctx{e,
                        {std::min(e->bboxLeft, e->bboxRight), std::min(e->bboxTop, e->bboxBottom)},
                        {std::max(e->bboxLeft, e->bboxRight), std::max(e->bboxTop, e->bboxBottom)}};
      const size_t first = g_pairs.size();
      const bool direct = partnersKnown && uint32_t(e->objectIndex) < uint32_t(g_eventMatrix.objects) &&
                          FewPartnerInstances(e->objectIndex) && GatherFromPartners(ctx);
      if (!direct) tree->Search(ctx.min, ctx.max, GatherVisitor, &ctx);
      // A candidate's pairs go in the room's order of the other instance, not the tree's.
      std::sort(g_pairs.begin() + ptrdiff_t(first), g_pairs.end(), [](const GatheredPair& a, const GatheredPair& b) {
        return a.second->roomOrder < b.second->roomOrder;
      });
      // A precise instance with an animated mask may start touching while it stands still.
      if (e->instanceFlags & INSTANCE_FLAG_PRECISE) {
        const CSprite* s = e->CollisionSprite();
        if (s && s->frameCount > 1) g_keepSearching.push_back(e);
      }
      e->collisionStamp = g_stepStamp;
    }
  }
  ++g_stepStamp;
  CollisionTree_CandidateList().Clear();
  for (CInstance* in : g_keepSearching) CollisionTree_CandidateList().MoveToHead(in);
  // Events may add pairs' instances to the candidate list again (the second of each pair, moved
  // instances); the list built here is the next step's.
  for (size_t i = 0; i < g_pairs.size(); ++i) Collision_DispatchPair(g_pairs[i].first, g_pairs[i].second);
  if (g_RollbackActive) HandleManagedPairs();
}

void Collision_DispatchPair(CInstance* first, CInstance* second) {
  // An earlier event of this step may have destroyed or deactivated either instance.
  if (!Instance_IsActive(first) || !Instance_IsActive(second)) return;
  if (!first->CollideInstance(second, false)) return;
  second->MarkCollisionCandidate();
  HandleCollidingPair(first, second);
}
