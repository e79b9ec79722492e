#include "runtime/world/collision/instance_commands.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "runtime/core/memory/memory.h"
#include "runtime/language/random.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/collision/collision_queries.h"
#include "runtime/world/collision/nearest_index.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/rooms/running_room.h"
#include "runtime/sprites/sprite.h"

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

bool CommandPlaceFree(CInstance* self, float px, float py, bool all) {
  return all ? Collision_PlaceEmpty(self, px, py, TARGET_ALL) : Collision_PlaceFree(self, px, py);
}

// The number of one-pixel steps a move may take: 1000 for a maximum that is not positive, else
// the maximum rounded halves to even.
int64_t StepBudget(float maximum) {
  if (!(maximum > 0)) return 1000;
  const double n = std::nearbyint(double(maximum));
  return n >= double(INT32_MAX) ? int64_t(INT32_MAX) : int64_t(n);
}
// Whether code under a time bound (a debugger's watch) that runs a loop of step i is stopped,
// asked every 4,096 steps: a budget of 2^31 pixel steps would otherwise hold it far past its bound.
bool StepsStopped(int64_t i) { return (i & 4095) == 4095 && MemoryManager_MeterStopped(); }

// The instance nearest to (or furthest from) the point among the target's; the first met of
// equal distances. The choice is made at compile time: the walk of an object's instances is the
// hot loop of every enemy's search for the nearest wall or player.
template <bool kNearest>
CInstance* FindByDistance(float x, float y, int32_t target) {
  if (!Collision_RoomRunning() || (target != TARGET_ALL && (target < 0 || target >= 100000))) return nullptr;
  CInstance* best = nullptr;
  float bestDistance = kNearest ? FLT_MAX : -1.0f;
  auto consider = [&](CInstance* in) {
    if (in->instanceFlags & (INSTANCE_INACTIVE_MASK | INSTANCE_FLAG_OBJECT_CHANGE_PENDING |
                             INSTANCE_FLAG_ACTIVATION_PENDING))
      return;
    const float dx = in->x - x, dy = in->y - y;
    const float d = dx * dx + dy * dy;
    if (kNearest ? d < bestDistance : d > bestDistance) {
      best = in;
      bestDistance = d;
    }
  };
  if (target == TARGET_ALL) {
    CInstanceIterator it;
    for (it.Begin(target, nullptr, nullptr, WALK_ACTIVE_ONLY); CInstance* in = it.Current(); it.Next()) consider(in);
  } else if (CObject* o = Object_FindByIndex(target)) {
    if constexpr (kNearest) {
      // Many instances: the cells near the point, which find what the walk finds.
      bool answered;
      CInstance* found = NearestIndex_Find(o, x, y, &answered);
      if (answered) return found;
    }
    // The object's own list, as the walk of an object target gives it.
    for (auto* node = o->instancesWithDescendants.head; node; node = node->next) consider(node->item);
  }
  return best;
}

bool OfObject(const CInstance* in, int32_t object) {
  return in->objectIndex == object || Instance_IsOfObject(in, object);
}

}  // namespace

// ---- movement commands ----
void CInstance::Bounce(bool advanced, bool all) {
  bool stuck = false;
  if (!CommandPlaceFree(this, x, y, all)) {
    SetPosition(xprevious, yprevious);
    stuck = true;
  }
  if (!advanced) {
    const bool h = CommandPlaceFree(this, x + hspeed, y, all);
    const bool v = CommandPlaceFree(this, x, y + vspeed, all);
    const bool d = CommandPlaceFree(this, x + hspeed, y + vspeed, all);
    if (!h) {
      SetHSpeed(-hspeed);
      if (!v) SetVSpeed(-vspeed);
    } else if (v) {
      if (!d) {
        SetHSpeed(-hspeed);
        SetVSpeed(-vspeed);
      }
    } else {
      SetVSpeed(-vspeed);
    }
    return;
  }
  const float d0 = float(std::nearbyint(double(direction) / 10.0)) * 10.0f;
  auto probe = [&](float a) {
    return CommandPlaceFree(this, x + std::cos(a * kDegToRad) * speed, y - std::sin(a * kDegToRad) * speed, all);
  };
  float a1 = d0;
  for (int i = 0; i < 35; ++i) {
    a1 = d0 - 10.0f * float(i + 1);
    if (probe(a1)) break;
    stuck = true;
  }
  float a2 = d0;
  for (int i = 0; i < 35; ++i) {
    a2 = d0 + 10.0f * float(i + 1);
    if (probe(a2)) {
      if (i == 0 && !stuck) return;
      break;
    }
  }
  SetDirection(a1 + a2 + 180.0f - d0);
}

void CInstance::MoveContact(float dir, float maximum, bool all) {
  if (!CommandPlaceFree(this, x, y, all)) return;
  const float dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
  const int64_t n = StepBudget(maximum);
  for (int64_t i = 0; i < n && !StepsStopped(i); ++i) {
    if (!CommandPlaceFree(this, x + dx, y + dy, all)) return;
    SetPosition(x + dx, y + dy);
  }
}

void CInstance::MoveOutside(float dir, float maximum, bool all) {
  if (CommandPlaceFree(this, x, y, all)) return;
  const float dx = std::cos(dir * kDegToRad), dy = -std::sin(dir * kDegToRad);
  const int64_t n = StepBudget(maximum);
  for (int64_t i = 0; i < n && !StepsStopped(i); ++i) {
    SetPosition(x + dx, y + dy);
    if (CommandPlaceFree(this, x, y, all)) return;
  }
}

void CInstance::MoveTowardsPoint(float px, float py, float newSpeed) {
  SetHSpeed(px - x);
  SetVSpeed(py - y);
  SetSpeed(newSpeed);
}

void CInstance::MoveSnap(float h, float v) {
  const float nx = h > 0 ? float(std::nearbyint(x / h)) * h : x;
  const float ny = v > 0 ? float(std::nearbyint(y / v)) * v : y;
  SetPosition(nx, ny);
}

// ---- searches ----
CInstance* Instance_NearestTo(float x, float y, int32_t target) { return FindByDistance<true>(x, y, target); }
CInstance* Instance_FurthestFrom(float x, float y, int32_t target) { return FindByDistance<false>(x, y, target); }

namespace {
// The active instances a target designates, counted up to `limit` (the count stops there).
int32_t CountUpTo(int32_t target, int32_t limit) {
  if (!Collision_RoomRunning()) return 0;
  if (target == TARGET_ALL) {
    int32_t n = 0;
    CInstanceIterator it;
    for (it.Begin(TARGET_ALL, nullptr, nullptr, WALK_ACTIVE_ONLY); it.Current() && n < limit; it.Next()) ++n;
    return n;
  }
  if (target >= 100000) return Instance_IsActive(CInstance_FindById(target)) ? 1 : 0;
  CObject* o = target >= 0 ? Object_FindByIndex(target) : nullptr;
  if (!o) return 0;
  // The object's own list: its kept count, or (for a stale count and a small limit) a walk that
  // stops at the limit.
  int32_t n = o->KnownActiveCount();
  if (n < 0 && limit == INT32_MAX) n = o->ActiveCount();
  if (n < 0) {
    n = 0;
    for (auto* node = o->instancesWithDescendants.head; node && n < limit; node = node->next)
      if (!(node->item->instanceFlags & (INSTANCE_INACTIVE_MASK | INSTANCE_FLAG_OBJECT_CHANGE_PENDING))) ++n;
  }
  n = std::min(n, limit);
  const InstanceList& changes = Instance_ObjectChanges();
  for (int32_t i = 0; i < changes.count && n < limit; ++i)
    if (Instance_IsActive(changes.items[i]) && OfObject(changes.items[i], target)) ++n;
  const InstanceList& queue = Instance_ActivationQueue();
  for (int32_t i = 0; i < queue.count && n < limit; ++i) {
    CInstance* in = queue.items[i];
    if ((in->instanceFlags & INSTANCE_FLAG_ACTIVATION_PENDING) && Instance_IsActive(in) && OfObject(in, target)) ++n;
  }
  return n;
}
}  // namespace

int32_t Instance_Count(int32_t target) { return CountUpTo(target, INT32_MAX); }
bool Instance_AnyOf(int32_t target) { return CountUpTo(target, 1) != 0; }

void Instance_MoveRandom(CInstance* inst, int32_t hsnap, int32_t vsnap) {
  int32_t width = 0, height = 0;
  if (!Room_RunningSize(&width, &height)) return;
  float lowX = 0, highX = float(width), lowY = 0, highY = float(height);
  if (Sprite_Exists(inst->spriteIndex) || Sprite_Exists(inst->maskIndex)) {
    inst->RefreshBBox(true);
    lowX = Instance_Nearest(inst->x - inst->bboxLeft);
    highX = Instance_Nearest(float(width) + inst->x - inst->bboxRight);
    lowY = Instance_Nearest(inst->y - inst->bboxTop);
    highY = Instance_Nearest(float(height) + inst->y - inst->bboxBottom);
  }
  // An empty range (the box as wide or as tall as the room, or more) has no place to pick.
  const double spanX = double(highX) - double(lowX), spanY = double(highY) - double(lowY);
  if (!(spanX >= 1) || !(spanY >= 1) || spanX > double(INT32_MAX) || spanY > double(INT32_MAX)) return;
  for (int tries = 0; tries < 100; ++tries) {
    float nx = lowX + float(Random_IntBelow(int32_t(spanX)));
    if (hsnap > 0) nx = float(hsnap) * std::floor(nx / float(hsnap));
    float ny = lowY + float(Random_IntBelow(int32_t(spanY)));
    if (vsnap > 0) ny = float(vsnap) * std::floor(ny / float(vsnap));
    if (Collision_PlaceFree(inst, nx, ny)) {
      inst->SetPosition(nx, ny);
      return;
    }
  }
}
