// CSkeletonInstance's life and time: making, copying and freeing a state, playing it to an
// instance's frame, its events, the posed and turned bounding polygons, and the collision tests
// on them.
#include <cmath>
#include <cstring>

#include "runtime/clock/game_clock.h"
#include "runtime/core/console.h"
#include "runtime/core/value_ops.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sprites/collision_internal.h"
#include "runtime/sprites/skeleton.h"
#include "runtime/sprites/skeleton/skeleton_math.h"
#include "runtime/sprites/skeleton/skel_atlas.h"
#include "runtime/sprites/skeleton/skel_bounds.h"
#include "runtime/sprites/skeleton/skel_pose.h"
#include "runtime/sprites/skeleton/skel_state.h"
#include "runtime/sprites/sprite.h"
#include "runtime/sprites/sprites_hooks.h"

namespace {

// Events of one update, heard by the kit's listener and delivered once the pose is applied.
struct PendingEvent {
  int32_t track;
  const skel::Event* event;
};
std::vector<PendingEvent>* g_pendingEvents = nullptr;

void Listener(skel::AnimationState*, int32_t type, int32_t track, const skel::Event* event) {
  if (type == skel::kEvent && event && g_pendingEvents) g_pendingEvents->push_back({track, event});
}

// Rewinds the entries a track entry mixes from, deepest first, by `delta` (< 0) seconds.
void RewindMixing(skel::TrackEntry* entry, float delta) {
  if (skel::TrackEntry* from = entry->mixingFrom) {
    RewindMixing(from, delta);
    const float t = from->trackTime + delta * from->timeScale;
    from->SetTrackTime(t > 0 ? t : 0);
  }
  entry->mixTime += std::fabs(delta);
}

// Turns every polygon point about (ox, oy) by -angle degrees (counter-clockwise on screen).
void TurnPolygons(skel::SkeletonBounds* b, float angle, float ox, float oy) {
  const double t = -double(angle) * kSkeletonPi / 180.0, c = std::cos(t), s = std::sin(t);
  for (skel::SkeletonBounds::Polygon& p : b->polygons)
    for (size_t i = 0; i + 1 < p.vertices.size(); i += 2) {
      const double dx = p.vertices[i] - ox, dy = p.vertices[i + 1] - oy;
      p.vertices[i] = float(dx * c - dy * s + ox);
      p.vertices[i + 1] = float(dx * s + dy * c + oy);
    }
  b->RecomputeBox();
}

}  // namespace

// Marks an update in progress; the destructor clears `alive` of every update running on the
// state, so an event that frees it ends them.
struct UpdateGuard {
  bool alive = true;
  UpdateGuard* outer = nullptr;
};

// ---- life ----
CSkeletonInstance::CSkeletonInstance(const CSkeletonSprite* sprite) : sprite_(sprite) {
  if (sprite && sprite->data) Init(sprite->data);
}

CSkeletonInstance::~CSkeletonInstance() {
  for (UpdateGuard* g = guard_; g; g = g->outer) g->alive = false;
  ReleaseSkinObject();
  delete state;
  delete stateData;
  delete bounds;
  delete skeleton;
  for (SkeletonCustomAttachment& c : custom) {
    c.attachment->Release();
    delete static_cast<SkeletonPageTexture*>(c.atlas->pages[0].rendererObject);
    delete c.atlas;
  }
}

bool CSkeletonInstance::Init(const skel::SkeletonData* d) {
  // Every part or none: the state's readers take a skeleton as coming with the rest.
  skeleton = new skel::Skeleton(d);
  stateData = skeleton ? new skel::AnimationStateData(d) : nullptr;
  state = stateData ? new skel::AnimationState(stateData) : nullptr;
  bounds = state ? new skel::SkeletonBounds() : nullptr;
  if (!bounds) {
    delete state;
    delete stateData;
    delete skeleton;
    state = nullptr;
    stateData = nullptr;
    skeleton = nullptr;
    return false;
  }
  data = d;
  state->rendererObject = this;
  state->listener = Listener;
  if (!d->animations.empty()) SetAnimation(nullptr, true, nullptr);
  SetSkinByName(nullptr);
  return true;
}

CSkeletonInstance* CSkeletonInstance::Clone() const {
  auto* copy = new CSkeletonInstance();
  if (!copy) return nullptr;
  copy->sprite_ = sprite_;
  copy->CopyFrom(*this);
  if (data && !copy->data) {  // no memory for the copy's pose
    delete copy;
    return nullptr;
  }
  return copy;
}

CSkeletonInstance* CSkeletonSprite::CreateInstance() const {
  auto* st = new CSkeletonInstance(this);
  if (st && data && !st->skeleton) {  // no memory for the pose
    delete st;
    return nullptr;
  }
  return st;
}

void CSkeletonInstance::CopyFrom(const CSkeletonInstance& src) {
  if (!src.data || !Init(src.data)) return;
  // The source's track-0 animation plays on from where the source is (other tracks are not
  // carried over).
  const skel::TrackEntry* from = src.state->GetCurrent(0);
  if (from && from->animation && from->animation != skel::AnimationState::Empty()) {
    StartAnimation(from->animation, 0, true, nullptr);
    if (skel::TrackEntry* e = state->GetCurrent(0)) e->SetTrackTime(from->trackTime);
  }
  if (src.skinObject) {
    skinObject = src.skinObject;
    skinObject->Use();
    if (skinObject->skin != skeleton->skin) {
      skeleton->SetSkin(skinObject->skin);
      skeleton->SetSlotsToSetupPose();
    }
  } else if (src.skeleton->skin) {
    const std::string& name =
        !src.skeleton->skin->name.empty() || !data->defaultSkin ? src.skeleton->skin->name : data->defaultSkin->name;
    if (!skeleton->skin || skeleton->skin->name != name) {
      skeleton->SetSkinByName(name);
      skeleton->SetSlotsToSetupPose();
    }
  } else {
    skeleton->SetSlotsToSetupPose();
  }
  for (const SkeletonCustomAttachment& c : src.custom) {
    const skel::RegionAttachment& a = *c.attachment;
    const skel::AtlasRegion& r = c.atlas->regions[0];
    const auto* record = static_cast<const SkeletonPageTexture*>(c.atlas->pages[0].rendererObject);
    CreateCustomAttachment(a.name.c_str(), c.atlas->pages[0].name.c_str(), record ? record->Index() : -1,
                           float(r.width), float(r.height), r.u, r.v, r.u2, r.v2, a.x, a.y, a.scaleX, a.scaleY,
                           a.rotation, a.color, false);
  }
  for (size_t i = 0; i < src.skeleton->slots.size(); ++i)
    if (const skel::Attachment* a = src.skeleton->slots[i].attachment)
      SetAttachmentByName(data->slots[i].name.c_str(), a->name.c_str(), false, true);
  for (const auto& m : src.stateData->Mixes()) stateData->SetMix(m.first.first, m.first.second, m.second);
  drawBounds = src.drawBounds;
  // The track time is the source's already: the update below applies it without moving on.
  lastFrame = src.lastFrame;
  forceUpdate = true;
  skeleton->x = -src.skeleton->x;
  UpdateState(src.lastFrame, src.skeleton->x, src.skeleton->y, src.skeleton->scaleX, src.skeleton->scaleY,
              src.lastAngle, nullptr, nullptr);
  lastDirection = 0;
  forceUpdate = false;
}

// ---- time ----
double CSkeletonInstance::SecondsPerFrame(const CSprite* sprite) {
  if (sprite && sprite->playbackSpeedType != 1 && sprite->playbackSpeed > 0) return 1.0 / double(sprite->playbackSpeed);
  const double fps = FrameTimer_FPS();
  return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
}

double CSkeletonInstance::FramesPerSecond() {
  if (GeneralInfo_Get().newerBehaviour) return FrameTimer_FPS();
  const double room = Clock_RoomSpeed();
  return room > 0 ? room : 30.0;
}

bool CSkeletonInstance::UpdateState(float frame, float x, float y, float xscale, float yscale, float angle,
                                    CInstance* instance, const CSprite* sprite) {
  if (!skeleton) return false;
  UpdateGuard guard;
  guard.outer = guard_;
  guard_ = &guard;
  const bool jump = std::fabs(double(lastFrame) - double(frame)) > Math_GetEpsilon();
  const bool apply = forceUpdate || jump || skeleton->x != x || skeleton->y != y || skeleton->scaleX != xscale ||
                     skeleton->scaleY != yscale || lastAngle != angle;
  if (!apply && !instance) {
    guard_ = guard.outer;
    return false;
  }
  std::vector<PendingEvent> events;
  if (apply) {
    if (!sprite && instance && Sprites_Hooks().instanceSprite)
      sprite = Sprite_Get(Sprites_Hooks().instanceSprite(instance));
    const double spf = SecondsPerFrame(sprite);
    const skel::TrackEntry* first = state->GetCurrent(0);
    const double length = first && first->animation ? double(first->animation->duration) / spf : 0.0;
    double v = Skeleton_Wrap(frame, length), w = Skeleton_Wrap(lastFrame, length);
    std::vector<PendingEvent>* const outerEvents = g_pendingEvents;
    g_pendingEvents = &events;
    if (forceUpdate && length == 0) {
      state->Update(1.0f);
    } else if (jump && v != w) {
      int32_t direction = 0;
      if (std::fabs(v - w) < length / 2) direction = v > w ? 1 : -1;
      if (lastDirection > 0 && w > v) v += length;  // playing on across the loop point
      else if (lastDirection < 0 && v > w) w += length;
      double delta = (v - w) * spf;
      if (delta < 0) {
        // Played backwards: every track moves back, a looping one wrapping round, others held at 0.
        for (int32_t t = 0; t < state->TrackCount(); ++t) {
          skel::TrackEntry* e = state->GetCurrent(t);
          if (!e) continue;
          float time = e->trackTime + float(delta);
          RewindMixing(e, float(delta));
          const float duration = e->animation ? e->animation->duration : 0;
          if (time < 0) time = e->loop && duration > 0 ? duration - std::fmod(-time, duration) : 0;
          e->SetTrackTime(time);
        }
        delta = 0;
      }
      state->Update(float(delta));
      lastDirection = direction;
      lastFrame = frame;
    }
    g_pendingEvents = outerEvents;
    state->Apply(skeleton);
    skeleton->x = x;
    skeleton->y = y;
    skeleton->scaleX = xscale;
    skeleton->scaleY = yscale;
    lastAngle = angle;
    forceUpdate = false;
  }
  // Events go to the instance being drawn (or boxed); without one they are dropped.
  CInstance* target = Skeleton_CurrentDraw().instance;
  if (target && Sprites_Hooks().skeletonEvent)
    for (const PendingEvent& p : events) {
      const skel::EventData& d = data->events[size_t(p.event->data)];
      const std::string& text = p.event->hasString ? p.event->stringValue : d.stringValue;
      const int32_t map = DSMap_CreateWithEntries(5, "name", 0.0, d.name.c_str(), "track", double(p.track), nullptr,
                                                  "integer", double(p.event->intValue), nullptr, "float",
                                                  double(p.event->floatValue), nullptr, "string", 0.0, text.c_str());
      Sprites_Hooks().skeletonEvent(target, 59, map);
      if (!guard.alive) return apply;  // the event freed this state
    }
  if (instance && Sprites_Hooks().skeletonEvent) {
    Sprites_Hooks().skeletonEvent(instance, 58, -1);
    if (!guard.alive) return apply;
  }
  UpdateBounds();
  guard_ = guard.outer;
  return apply;
}

void CSkeletonInstance::UpdateBounds() {
  if (!skeleton || !bounds) return;
  skeleton->UpdateWorldTransform();
  bounds->Update(*skeleton);
  TurnPolygons(bounds, lastAngle, skeleton->x, skeleton->y);
}

// ---- the collision face ----
// The polygons' own resolution where an overlap is too large to walk sample by sample: the
// smaller side of their bounding box (NaN if it is), and the pixels across a polygon test counts
// for its sampling threshold.
namespace {
constexpr int64_t kSkeletonPolygonCells = 256;
double SkeletonPolygonsExtent(const skel::SkeletonBounds& b) {
  return Collision_Finer(double(b.maxX) - double(b.minX), double(b.maxY) - double(b.minY));
}
}  // namespace

bool CSkeletonInstance::PoseAlive(const SkeletonPose& p, const CSprite* sprite, bool* applied) {
  UpdateGuard guard;
  guard.outer = guard_;
  guard_ = &guard;
  const bool result = UpdateState(p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr, sprite);
  if (!guard.alive) return false;
  guard_ = guard.outer;
  if (applied) *applied = result;
  return true;
}

bool CSkeletonInstance::UpdatePose(const SkeletonPose& p, const CSprite* sprite) {
  bool applied = false;
  return PoseAlive(p, sprite, &applied) && applied;
}

bool CSkeletonInstance::GetBoundingBox(SpriteBox* out, const SkeletonPose& p, const CSprite* sprite) {
  if (!PoseAlive(p, sprite, nullptr) || !bounds || bounds->polygons.empty()) return false;
  *out = SpriteBox{bounds->minX, bounds->minY, bounds->maxX, bounds->maxY};
  return true;
}

bool CSkeletonInstance::CollidePoint(const SkeletonPose& p, float px, float py) {
  return PoseAlive(p, nullptr, nullptr) && bounds && bounds->ContainsPoint(px, py);
}

bool CSkeletonInstance::CollideLine(const SkeletonPose& p, float x1, float y1, float x2, float y2) {
  return PoseAlive(p, nullptr, nullptr) && bounds && bounds->IntersectsSegment(x1, y1, x2, y2);
}

bool CSkeletonInstance::CollideRectangle(const SkeletonPose& p, float x1, float y1, float x2, float y2) {
  if (!PoseAlive(p, nullptr, nullptr) || !bounds) return false;
  // The diagonal and the four sides: a polygon wholly inside, touching none, does not count.
  const float segments[5][4] = {
      {x1, y1, x2, y2}, {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
  for (const auto& s : segments)
    if (bounds->IntersectsSegment(s[0], s[1], s[2], s[3])) return true;
  return false;
}

bool CSkeletonInstance::CollideSkeleton(const SkeletonPose& p, CSkeletonInstance* other, const SkeletonPose& op) {
  if (!other || !PoseAlive(p, nullptr, nullptr) || !bounds) return false;
  UpdateGuard mine;  // the other's update may free this state too
  mine.outer = guard_;
  guard_ = &mine;
  const bool otherAlive = other->PoseAlive(op, nullptr, nullptr);
  if (!mine.alive) return false;
  guard_ = mine.outer;
  if (!otherAlive || !other->bounds) return false;
  for (const skel::SkeletonBounds::Polygon& poly : other->bounds->polygons)
    if (bounds->IntersectsPolygon(poly.vertices)) return true;
  return false;
}

bool CSkeletonInstance::CollideMask(const SkeletonPose& p, const CSprite* other, const SpriteBox& box,
                                    const SkeletonPose& op) {
  if (!PoseAlive(p, nullptr, nullptr)) return false;
  if (!other || other->frameCount <= 0 || !bounds || bounds->polygons.empty()) return false;
  const uint8_t* mask = other->GetMaskBits(Real_ClampInt32(op.frame));
  const float phi = -op.angle * 0.017453292f, s = std::sin(phi), c = std::cos(phi);
  // Samples and mask pixels are held to the int32 range (a pixel past it is outside the image).
  const Collision_Whole is(std::max(bounds->minX, box.left), std::min(bounds->maxX, box.right));
  const Collision_Whole js(std::max(bounds->minY, box.top), std::min(bounds->maxY, box.bottom));
  auto sample = [&](int64_t i, int64_t j) {
    const float di = float(i) - op.x, dj = float(j) - op.y;
    const int32_t lx = Real_ClampInt32((dj * s + di * c) / op.xscale + float(other->xorigin));
    const int32_t ly = Real_ClampInt32((dj * c - di * s) / op.yscale + float(other->yorigin));
    return other->SolidAt(lx, ly, mask) && bounds->ContainsPoint(float(i), float(j));
  };
  // Past what can be walked (both scaled hugely), the overlap is sampled at the finer of the
  // mask's pixel and the polygons' own size.
  const double pixel = Collision_Finer(Collision_PixelExtent(op.xscale, op.yscale), SkeletonPolygonsExtent(*bounds));
  return Collision_EachSample(is.last - is.first + 1, other->width, js.last - js.first + 1, other->height, pixel,
                              [&](int64_t i, int64_t j) { return sample(is.first + i, js.first + j); });
}

bool CSkeletonInstance::CollideEllipse(const SkeletonPose& p, float left, float top, float right, float bottom) {
  if (!PoseAlive(p, nullptr, nullptr) || !bounds || bounds->polygons.empty()) return false;
  const float cx = (left + right) / 2, cy = (top + bottom) / 2, rx = (right - left) / 2, ry = (bottom - top) / 2;
  const float W = bounds->maxX - bounds->minX, H = bounds->maxY - bounds->minY;
  const float Dx = skeleton->x - bounds->minX, Dy = skeleton->y - bounds->minY;
  const bool plain = p.xscale == 1 && p.yscale == 1 && std::fabs(p.angle) < 0.0001f;
  const float phi = float(-double(p.angle) * kSkeletonPi / 180.0), s = std::sin(phi), c = std::cos(phi);
  const Collision_Whole is(std::max(bounds->minX, left), std::min(bounds->maxX, right));
  const Collision_Whole js(std::max(bounds->minY, top), std::min(bounds->maxY, bottom));
  auto sample = [&](int64_t i, int64_t j) {
    const float ex = (float(i) - cx) / rx, ey = (float(j) - cy) / ry;
    if (!(ex * ex + ey * ey <= 1)) return false;
    float u, v;
    if (plain) {
      u = float(i - Real_ClampInt32(p.x - Dx - 0.5f));
      v = float(j - Real_ClampInt32(p.y - Dy - 0.5f));
    } else {
      const float di = float(i) - p.x, dj = float(j) - p.y;
      u = std::floor((dj * s + di * c) / p.xscale + Dx);
      v = std::floor((dj * c - di * s) / p.yscale + Dy);
    }
    return u >= 0 && u < W && v >= 0 && v < H && bounds->ContainsPoint(float(i), float(j));
  };
  // Past what can be walked (a skeleton scaled hugely), the overlap is sampled at the finer of
  // the pose's unit and the polygons' own size, at most kSkeletonPolygonCells' threshold on an axis.
  const double pixel = Collision_Finer(Collision_PixelExtent(p.xscale, p.yscale), SkeletonPolygonsExtent(*bounds));
  return Collision_EachSample(is.last - is.first + 1, kSkeletonPolygonCells, js.last - js.first + 1, kSkeletonPolygonCells, pixel,
                              [&](int64_t i, int64_t j) { return sample(is.first + i, js.first + j); });
}
