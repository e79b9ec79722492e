// The kit's animation state: tracks, entries with their mixing chains, events, and the pose they
// apply (the rules are in skel_state.h).
#include "runtime/sprites/skeleton/skel_state.h"

#include <cmath>

#include "runtime/sprites/skeleton/skel_pose.h"

namespace skel {

namespace {

// Loops passed over by one update that still raise their events; an update longer than this
// many loops raises only the last ones' (a stalled frame must not loop for ever).
constexpr int64_t kMaxEventLoops = 1024;

float Wrap180(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  if (degrees > 180) degrees -= 360;
  if (degrees < -180) degrees += 360;
  return degrees;
}

// The chain of a track, newest first, with each entry's share of the pose.
struct Weighted {
  const TrackEntry* entry;
  float weight;
};
std::vector<Weighted> Chain(const TrackEntry* newest) {
  std::vector<Weighted> out;
  float rest = 1;
  for (const TrackEntry* e = newest; e; e = e->mixingFrom) {
    const float m = e->mixingFrom ? e->Mix() : 1.0f;
    out.push_back({e, rest * m});
    rest *= 1 - m;
  }
  return out;
}

// The offset a key gives from the setup value: angles, positions and shears are added to the
// setup; scales multiply it.
void SetupOf(const Skeleton& sk, const Timeline& t, float* out) {
  if (t.type == TimelineType::Color) {
    const Color& c = sk.slots[size_t(t.target)].data->color;
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
    return;
  }
  const BoneData& b = *sk.bones[size_t(t.target)].data;
  switch (t.type) {
    case TimelineType::Rotate: out[0] = b.rotation; break;
    case TimelineType::Translate: out[0] = b.x, out[1] = b.y; break;
    case TimelineType::Scale: out[0] = b.scaleX, out[1] = b.scaleY; break;
    case TimelineType::Shear: out[0] = b.shearX, out[1] = b.shearY; break;
    default: break;
  }
}
// The property's value the key gives (absolute).
void TargetOf(const Timeline& t, const float* setup, float time, float* out) {
  const int32_t n = t.Stride();
  for (int32_t c = 0; c < n; ++c) {
    const float v = t.ValueAt(time, c);
    out[c] = t.type == TimelineType::Scale ? setup[c] * v : t.type == TimelineType::Color ? v : setup[c] + v;
  }
}
float* Property(Skeleton& sk, const Timeline& t) {
  if (t.type == TimelineType::Color) return &sk.slots[size_t(t.target)].color.r;
  Bone& b = sk.bones[size_t(t.target)];
  switch (t.type) {
    case TimelineType::Rotate: return &b.rotation;
    case TimelineType::Translate: return &b.x;
    case TimelineType::Scale: return &b.scaleX;
    case TimelineType::Shear: return &b.shearX;
    default: return nullptr;
  }
}
bool Numeric(const Timeline& t) { return t.type != TimelineType::Attachment && t.type != TimelineType::Event; }
bool Started(const Timeline& t, float time) { return !t.times.empty() && time >= t.times[0]; }

void ApplyAttachments(Skeleton& sk, const TrackEntry& e) {
  const float time = e.AnimationTime();
  for (const Timeline& t : e.animation->timelines) {
    if (t.type != TimelineType::Attachment || !Started(t, time)) continue;
    const int32_t k = t.KeyAt(time);
    Slot& slot = sk.slots[size_t(t.target)];
    slot.attachment = t.present[size_t(k)] ? sk.GetAttachment(t.target, t.names[size_t(k)]) : nullptr;
  }
}

}  // namespace

// ---- mix durations ----
bool AnimationStateData::SetMix(const std::string& from, const std::string& to, float duration) {
  const Animation* a = data->FindAnimation(from);
  const Animation* b = data->FindAnimation(to);
  if (!a || !b) return false;
  SetMix(a, b, duration);
  return true;
}

void AnimationStateData::SetMix(const Animation* from, const Animation* to, float duration) {
  for (auto& m : mixes_)
    if (m.first.first == from && m.first.second == to) {
      m.second = duration;
      return;
    }
  mixes_.push_back({{from, to}, duration});
}

float AnimationStateData::GetMix(const Animation* from, const Animation* to) const {
  for (const auto& m : mixes_)
    if (m.first.first == from && m.first.second == to) return m.second;
  return defaultMix;
}

// ---- entries ----
float TrackEntry::AnimationTime() const {
  const float duration = animation ? animation->duration : 0;
  const float t = trackTime > 0 ? trackTime : 0;
  if (loop && duration > 0) return std::fmod(t, duration);
  return t < duration ? t : duration;
}

float TrackEntry::Mix() const {
  if (!mixingFrom || !(mixDuration > 0)) return 1;
  const float m = mixTime / mixDuration;
  return m < 1 ? (m > 0 ? m : 0) : 1;
}

// ---- the state ----
const Animation* AnimationState::Empty() {
  static const Animation empty{"<empty>", 0, {}};
  return &empty;
}

AnimationState::AnimationState(AnimationStateData* d) : data(d) {}

AnimationState::~AnimationState() { ClearTracks(); }

TrackEntry* AnimationState::SetAnimation(int32_t track, const Animation* animation, bool loop) {
  if (track < 0 || !animation) return nullptr;
  if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1, nullptr);
  TrackEntry* current = tracks_[size_t(track)];
  auto* entry = new TrackEntry();
  if (!entry) return nullptr;  // no memory for it: the track plays on as it was
  entry->animation = animation;
  entry->trackIndex = track;
  entry->loop = loop;
  if (current) {
    entry->mixDuration = current->animation ? data->GetMix(current->animation, animation) : 0;
    if (entry->mixDuration > 0) entry->mixingFrom = current;
    else Dispose(current, track);
  }
  tracks_[size_t(track)] = entry;
  return entry;
}

TrackEntry* AnimationState::SetEmptyAnimation(int32_t track, float mixDuration) {
  if (track < 0) return nullptr;
  if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1, nullptr);
  TrackEntry* current = tracks_[size_t(track)];
  auto* entry = new TrackEntry();
  if (!entry) return nullptr;  // no memory for it: the track plays on as it was
  entry->animation = Empty();
  entry->trackIndex = track;
  entry->mixDuration = mixDuration;
  if (current) {
    if (mixDuration > 0) entry->mixingFrom = current;
    else Dispose(current, track);
  }
  tracks_[size_t(track)] = entry;
  return entry;
}

TrackEntry* AnimationState::GetCurrent(int32_t track) const {
  return track >= 0 && size_t(track) < tracks_.size() ? tracks_[size_t(track)] : nullptr;
}

void AnimationState::Dispose(TrackEntry* entry, int32_t track) {
  if (track == 0)
    for (const TrackEntry* e = entry; e; e = e->mixingFrom)
      if (e->animation) retired_.push_back(e->animation);
  delete entry;
}

void AnimationState::ClearTrack(int32_t track) {
  if (track < 0 || size_t(track) >= tracks_.size()) return;
  Dispose(tracks_[size_t(track)], track);
  tracks_[size_t(track)] = nullptr;
}

void AnimationState::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(int32_t(i));
  tracks_.clear();
  retired_.clear();
}

void AnimationState::RaiseEvents(TrackEntry* entry, float from, float to) {
  if (!listener || !(to > from) || !entry->animation) return;
  const float duration = entry->animation->duration;
  for (const Timeline& t : entry->animation->timelines) {
    if (t.type != TimelineType::Event) continue;
    // An event key at time e happens at k * duration + e for every loop k the entry passes
    // through; it is raised when that moment lies in [from, to).
    int64_t first = 0, last = 0;
    if (entry->loop && duration > 0) {
      first = int64_t(std::floor(from / duration));
      last = int64_t(std::floor(to / duration));
      if (last - first > kMaxEventLoops) first = last - kMaxEventLoops;
    }
    for (int64_t k = first; k <= last; ++k)
      for (const Event& ev : t.events) {
        const float at = float(k) * duration + ev.time;
        if (at >= from && at < to) listener(this, kEvent, entry->trackIndex, &ev);
      }
  }
}

void AnimationState::Update(float delta) {
  for (size_t i = 0; i < tracks_.size(); ++i) {
    // Each entry of the chain moves on; mixes that have run their time drop what they mixed from.
    for (TrackEntry* e = tracks_[i]; e; e = e->mixingFrom) {
      const float before = e->eventTime;
      e->trackTime += delta * e->timeScale;
      if (e->mixingFrom) e->mixTime += delta;
      e->eventTime = e->trackTime;
      RaiseEvents(e, before, e->trackTime);
    }
    for (TrackEntry* e = tracks_[i]; e; e = e->mixingFrom)
      if (e->mixingFrom && e->mixTime >= e->mixDuration) {
        Dispose(e->mixingFrom, int32_t(i));
        e->mixingFrom = nullptr;
      }
  }
}

void AnimationState::Apply(Skeleton* sk) const {
  float setup[4], target[4];
  // What the gone entries of track 0 keyed goes back to setup (the entries there now key theirs
  // again below).
  for (const Animation* a : retired_)
    for (const Timeline& t : a->timelines) {
      if (Numeric(t)) {
        SetupOf(*sk, t, setup);
        float* p = Property(*sk, t);
        for (int32_t c = 0; c < t.Stride(); ++c) p[c] = setup[c];
      } else if (t.type == TimelineType::Attachment) {
        Slot& slot = sk->slots[size_t(t.target)];
        slot.attachment = slot.data->attachment.empty() ? nullptr : sk->GetAttachment(t.target, slot.data->attachment);
      }
    }
  retired_.clear();
  for (size_t i = 0; i < tracks_.size(); ++i) {
    if (!tracks_[i]) continue;
    const std::vector<Weighted> chain = Chain(tracks_[i]);
    if (i == 0) {
      // Each keyed property from its setup value plus every entry's weighted offset.
      for (const Weighted& w : chain)
        for (const Timeline& t : w.entry->animation->timelines)
          if (Numeric(t)) {
            SetupOf(*sk, t, setup);
            float* p = Property(*sk, t);
            for (int32_t c = 0; c < t.Stride(); ++c) p[c] = setup[c];
          }
      for (const Weighted& w : chain) {
        const float time = w.entry->AnimationTime();
        for (const Timeline& t : w.entry->animation->timelines) {
          if (!Numeric(t) || !Started(t, time)) continue;
          SetupOf(*sk, t, setup);
          TargetOf(t, setup, time, target);
          float* p = Property(*sk, t);
          for (int32_t c = 0; c < t.Stride(); ++c) p[c] += w.weight * (target[c] - setup[c]);
        }
      }
    } else {
      // Oldest first, each entry mixed over what is there by its own mix.
      for (size_t k = chain.size(); k-- > 0;) {
        const TrackEntry* e = chain[k].entry;
        const float alpha = k + 1 == chain.size() ? 1.0f : e->Mix(), time = e->AnimationTime();
        for (const Timeline& t : e->animation->timelines) {
          if (!Numeric(t) || !Started(t, time)) continue;
          SetupOf(*sk, t, setup);
          TargetOf(t, setup, time, target);
          float* p = Property(*sk, t);
          for (int32_t c = 0; c < t.Stride(); ++c) {
            const float diff = t.type == TimelineType::Rotate ? Wrap180(target[c] - p[c]) : target[c] - p[c];
            p[c] += alpha * diff;
          }
        }
      }
    }
    if (i == 0)
      for (const Weighted& w : chain)
        for (const Timeline& t : w.entry->animation->timelines)
          if (t.type == TimelineType::Attachment) {
            Slot& slot = sk->slots[size_t(t.target)];
            slot.attachment =
                slot.data->attachment.empty() ? nullptr : sk->GetAttachment(t.target, slot.data->attachment);
          }
    for (size_t k = chain.size(); k-- > 0;) ApplyAttachments(*sk, *chain[k].entry);
  }
  for (Slot& s : sk->slots) s.color.Clamp();
}

}  // namespace skel
