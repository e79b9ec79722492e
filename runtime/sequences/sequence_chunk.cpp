// The SEQN chunk, the sequence records it and sprite records hold, and the preparation that binds
// the sequences' event functions once all code is loaded.
#include <cmath>
#include <cstring>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/methods.h"
#include "runtime/core/console.h"
#include "runtime/core/objects/gc.h"
#include "runtime/data/general_info.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/record_reader.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/sequence_records.h"
#include "runtime/sprites/sprite.h"

namespace {

// Sub-tracks nest no deeper than this (the reader recurses once per level).
constexpr int kMaxTrackDepth = 256;
// The smallest records, for checking counts against what is left of the chunk.
constexpr uint32_t kTrackHeaderBytes = 32;
constexpr uint32_t kKeyframeHeaderBytes = 20;

// Tracks read by the current chunk that carry a link tag (checked for cycles at the end).
std::vector<CSequenceBaseTrack*> g_linkedTracks;

CAnimCurve* ReadEmbeddedCurve(RecordReader& r, bool registered) {
  CAnimCurve* curve = registered ? CAnimCurveManager::AddCurve() : new CAnimCurve();
  if (!curve) {
    r.Fail("finds no memory for a curve");
    return nullptr;
  }
  r.U32();  // not read
  AnimCurve_ReadChannels(r, curve);
  return curve;
}

// A curve key's curve words: the curve and, when embedded, the curve's record.
void ReadCurveWords(RecordReader& r, CCurveTrackKey* key) {
  key->curveEmbedded = r.I32();
  key->curveIndex = r.I32();
  if (key->curveEmbedded != 0 && r.Ok()) {
    key->curve = ReadEmbeddedCurve(r, false);
    if (key->curve) GC_WriteBarrier(key, key->curve);
  }
}

// One channel entry's key (after its channel number).
CTrackKeyBase* ReadKey(RecordReader& r, int32_t keyType) {
  CTrackKeyBase* made = TrackKey_Create(keyType);
  if (!made) {
    r.Fail("finds no memory for a key");
    return nullptr;
  }
  switch (keyType) {
    case KEY_MESSAGE_EVENT: {
      auto* key = static_cast<CMessageEventKey*>(made);
      const int32_t n = r.Count(4);
      std::vector<const char*> names;
      for (int32_t i = 0; i < n && r.Ok(); ++i) names.push_back(r.Text());
      if (!key->SetEvents(names.data(), int32_t(names.size()))) r.Fail("finds no memory for a key's events");
      break;
    }
    case KEY_MOMENT_EVENT: {
      auto* key = static_cast<CMomentEventKey*>(made);
      if (r.I32() > 0) key->eventName = String_Duplicate(r.Text());
      break;
    }
    case KEY_GRAPHIC: static_cast<CGraphicTrackKey*>(made)->spriteIndex = r.I32(); break;
    case KEY_AUDIO: {
      auto* key = static_cast<CAudioTrackKey*>(made);
      key->soundIndex = r.I32();
      key->emitterIndex = r.I32();
      key->playbackMode = r.I32();
      break;
    }
    case KEY_REAL: {
      auto* key = static_cast<CRealTrackKey*>(made);
      key->value = r.F32();
      ReadCurveWords(r, key);
      break;
    }
    case KEY_COLOUR: {
      auto* key = static_cast<CColorTrackKey*>(made);
      key->colour = r.U32();
      ReadCurveWords(r, key);
      break;
    }
    case KEY_BOOL: static_cast<CBoolTrackKey*>(made)->value = (r.U32() & 0xFFu) != 0; break;
    case KEY_STRING: static_cast<CStringTrackKey*>(made)->value = String_Duplicate(r.Text()); break;
    case KEY_SEQUENCE: static_cast<CSequenceTrackKey*>(made)->sequence = r.I32(); break;
    case KEY_SPRITE_FRAMES: static_cast<CSpriteFramesTrackKey*>(made)->imageIndex = r.I32(); break;
    case KEY_INSTANCE: static_cast<CInstanceTrackKey*>(made)->objectIndex = r.I32(); break;
    case KEY_TEXT: {
      auto* key = static_cast<CTextTrackKey*>(made);
      key->text = String_Duplicate(r.Text());
      key->wrap = r.I32() == 1;
      key->alignment = r.I32();
      key->fontIndex = r.I32();
      break;
    }
    case KEY_PARTICLE: static_cast<CParticleTrackKey*>(made)->particleSystemIndex = r.I32(); break;
    default: break;
  }
  return made;
}

// A keyframe list into a store. Event keyframes (sequenceLength >= 0) just short of the end are
// taken as at the end, and last no frames.
void ReadKeyframes(RecordReader& r, IKeyframeStore* store, bool eventKeys, float sequenceLength) {
  const int32_t count = r.Count(kKeyframeHeaderBytes);
  for (int32_t i = 0; i < count && r.Ok(); ++i) {
    float frame = r.F32();
    float length = r.F32();
    const bool stretch = r.I32() != 0;
    const bool disabled = r.I32() != 0;
    const int32_t channels = r.Count(4);
    if (eventKeys) {
      if (sequenceLength - 0.0002f < frame && frame < sequenceLength) frame = sequenceLength;
      length = 0;
    }
    auto* map = new KeyChannelMap(1);
    if (!map) r.Fail("finds no memory for a keyframe");
    for (int32_t c = 0; c < channels && r.Ok(); ++c) {
      const int32_t channel = r.I32();
      CTrackKeyBase* key = ReadKey(r, store->keyType);
      if (!key) break;
      key->channel = channel;
      if (!map->Insert(channel, key)) r.Fail("finds no memory for a keyframe's key");
    }
    if (!r.Ok() || !store->AddKeyframe(frame, length, stretch, disabled, map)) {
      delete map;  // a keyframe at a frame the store has already; its keys go to the collector
      continue;
    }
    if (store->keyType == KEY_REAL)
      map->ForEach([store](KeyChannelMap::Entry& e) {
        const auto* key = KeyAs<CRealTrackKey>(e.value);
        if (CAnimCurve* curve = key ? CAnimCurveManager::GetCurve(key->curveIndex) : nullptr)
          GC_WriteBarrier(store, curve);
      });
  }
}

CSequenceBaseTrack* ReadTrack(RecordReader& r, int depth) {
  if (depth > kMaxTrackDepth) {
    r.Fail("nests tracks too deeply");
    return nullptr;
  }
  const char* model = r.Text();
  const int32_t trackType = Track_TypeFromModelName(model);
  if (!r.Ok()) return nullptr;
  if (trackType == 0) {
    // Without its class the keyframe section cannot be read, nor anything after it.
    r.Fail("holds a track of an unknown kind");
    return nullptr;
  }
  CSequenceBaseTrack* track = Track_Create(trackType);
  if (!track) {
    r.Fail("finds no memory for a track");
    return nullptr;
  }
  track->name = String_Duplicate(r.Text());
  track->subType = r.I32();
  track->traits = r.I32();
  track->creationOnly = r.I32() != 0;
  const int32_t tagCount = r.Count(4);
  const int32_t resourceCount = r.Count(4);
  const int32_t subTrackCount = r.Count(kTrackHeaderBytes);
  for (int32_t i = 0; i < tagCount && r.Ok(); ++i) {
    const int32_t tagType = r.I32();
    const bool link = tagType == TAG_LINK;
    if (!link && tagType != TAG_INVISIBLE && tagType != TAG_DISABLE) continue;
    if (!track->AddTag(link ? new TagLink(r.I32()) : new TrackTag(tagType)))
      r.Fail("finds no memory for a track's tag");
    else if (link)
      g_linkedTracks.push_back(track);
  }
  for (int32_t i = 0; i < resourceCount && r.Ok(); ++i) {
    const char* resource = r.Text();
    // A curve the track has no memory to list stays in the curve table only (the track's keys
    // do not find it).
    if (resource && strcmp(resource, "BdAnimCurve") == 0) track->AddOwnedCurve(ReadEmbeddedCurve(r, true));
  }
  for (int32_t i = 0; i < subTrackCount && r.Ok(); ++i)
    if (CSequenceBaseTrack* sub = ReadTrack(r, depth + 1)) track->PushSubTrack(sub);
  if (!track->keyType || !r.Ok()) return track;
  r.AlignTo4();
  if (track->type == TRACK_REAL || track->type == TRACK_COLOUR)
    static_cast<CSequenceParameterTrack*>(track)->interpolation = r.I32();
  // A link to a track read later does not resolve yet: those keyframes stay the track's own.
  if (r.Ok()) ReadKeyframes(r, track->GetEffectiveKeyframeStore(), false, -1);
  return track;
}

// Does following links from `track` come back to a track already met? Walks the ids without
// resolving (links resolve on first use).
bool LinksComeBack(const CSequenceBaseTrack* track) {
  std::vector<const CSequenceBaseTrack*> met{track};
  for (const CSequenceBaseTrack* t = track; t && t->tags;) {
    const TrackTagMap::Entry* e = t->tags->Find(TAG_LINK);
    if (!e) return false;
    t = TrackRegistry_Find(static_cast<const TagLink*>(e->value)->linkedTrackId);
    for (const CSequenceBaseTrack* seen : met)
      if (seen == t) return true;
    met.push_back(t);
  }
  return false;
}

// The first track read since the list was cleared whose links come round, or null.
CSequenceBaseTrack* FindLinkCycle() {
  for (CSequenceBaseTrack* t : g_linkedTracks)
    if (LinksComeBack(t)) return t;
  return nullptr;
}

}  // namespace

bool Sequence_ReadRecord(CSequence* s, RecordReader& r) {
  if (!s) return false;
  s->name = String_Duplicate(r.Text());
  s->loopmode = r.I32();
  s->playbackSpeed = r.F32();
  s->playbackSpeedType = r.I32();
  s->length = r.F32();
  // Playback divides by the speed and wraps by the length: they must be numbers.
  if (r.Ok() && (!std::isfinite(s->playbackSpeed) || !std::isfinite(s->length)))
    r.Fail("gives a playback speed or length that is not a finite number");
  s->xorigin = float(r.I32());
  s->yorigin = float(r.I32());
  s->volume = r.F32();
  ReadKeyframes(r, s->messageEventKeyframes, true, s->length);
  const int32_t trackCount = r.Count(kTrackHeaderBytes);
  for (int32_t i = 0; i < trackCount && r.Ok(); ++i)
    if (CSequenceBaseTrack* t = ReadTrack(r, 0)) s->PushTrack(t);
  const int32_t functions = r.Count(8);
  s->eventFunctionCount = 0;
  for (int32_t i = 0; i < functions && r.Ok(); ++i) {
    const int32_t eventId = r.I32();
    const char* function = r.Text();
    if (!function || !*function) continue;
    ++s->eventFunctionCount;
    int index = -1;
    if (eventId != -1 && BuiltinFunction_Find(function, &index) && index >= 0) s->eventFunctions.Insert(eventId, index);
  }
  ReadKeyframes(r, s->momentKeyframes, true, s->length);
  return r.Ok();
}

bool Sequence_LoadChunk(const DataChunk& c) {
  int32_t count = 0;
  if (!RecordTable_Count(c, "sequence", &count)) return false;
  if (count <= 0) return true;
  g_linkedTracks.clear();
  for (int32_t i = 0; i < count; ++i) {
    uint32_t record = 0;
    c.ReadU32(8 + uint32_t(i) * 4, &record);
    CSequence* s = CSequenceManager::CreateSequence();
    if (!s) {
      LoadGame_ChunkError(c, "sequence %d: no memory for it", i);
      return false;
    }
    if (record != 0) {
      RecordReader r(c, record);
      if (!Sequence_ReadRecord(s, r)) {
        LoadGame_ChunkError(c, "sequence %d: its record at offset %u %s", i, record, r.Why());
        return false;
      }
      if (!LoadGame_ChargeRecord(c, r.Position() - record, "sequence", uint32_t(i))) return false;
    }
    s->index = i;
    s->fromDataFile = true;
  }
  CSequenceBaseTrack* cycle = FindLinkCycle();
  g_linkedTracks.clear();
  if (cycle) {
    LoadGame_ChunkError(c, "track %d (%s): its links lead back to itself", cycle->trackId, cycle->name ? cycle->name : "");
    return false;
  }
  return true;
}

CSequence* Sequence_ReadSpriteSequence(const DataChunk& c, uint32_t offset) {
  g_linkedTracks.clear();
  RecordReader r(c, offset);
  CSequence* s = CSequence_New();
  if (!s) {
    DebugConsole().Output("%s chunk: no memory for the sequence record at offset %u\n", c.name, offset);
    return nullptr;
  }
  const bool read = Sequence_ReadRecord(s, r);
  const bool charged = read && LoadGame_ChargeRecord(c, r.Position() - offset, "sprite sequence", 0);
  CSequenceBaseTrack* cycle = charged ? FindLinkCycle() : nullptr;
  g_linkedTracks.clear();
  // The sprite goes without its frame sequence (the sequence is left to the collector).
  if (!read) DebugConsole().Output("%s chunk: the sequence record at offset %u %s\n", c.name, offset, r.Why());
  else if (cycle) DebugConsole().Output("%s chunk: the sequence record at offset %u links a track back to itself\n", c.name, offset);
  return charged && !cycle ? s : nullptr;
}

bool Sequence_LoadSpriteChunk(const DataChunk& chunk) {
  if (!Sprite_LoadChunk(chunk)) return false;
  for (int32_t i = 0; i < Sprite_Count(); ++i) {
    CSprite* sprite = Sprite_Exists(i) ? Sprite_Get(i) : nullptr;
    if (!sprite || sprite->sequenceRecordAt == 0) continue;
    if (CSequence* s = Sequence_ReadSpriteSequence(chunk, sprite->sequenceRecordAt))
      sprite->TakeFrameSequence(s, s->xorigin, s->yorigin);
  }
  return true;
}

bool Sequence_Prepare() {
  static const char* const kEvents[] = {"event_create",     "event_destroy",  "event_clean_up",
                                        "event_step",       "event_step_begin", "event_step_end",
                                        "event_async_system"};
  SequenceSlotTable<CSequence>& table = CSequenceManager::Sequences();
  for (int32_t i = 0; i < table.capacity; ++i) {
    CSequence* s = table.slots[i];
    if (!s) continue;
    s->eventFunctions.ForEach([s](CHashMap<int32_t, int32_t>::Entry& e) {
      if (e.key < 0 || e.key > 6) return;
      RValue method;
      method.ConstructUndefined();
      Method_CreateFromIndex(&method, e.value);
      if (method.Kind() == VALUE_OBJECT) s->SetMemberValue(kEvents[e.key], method, 0);
      RValue::FreeIfOwning(method);
    });
    IKeyframeStore* moments = s->momentKeyframes;
    for (int32_t k = 0; k < moments->keyframeCount; ++k) {
      auto* key = KeyAs<CMomentEventKey>(moments->keyframes[k]->GetFirstKey());
      if (!key) continue;
      int index = -1;
      if (key->eventName && BuiltinFunction_Find(key->eventName, &index) && index >= 0) {
        key->SetMemberReal("event", -1, 0);
        RValue method;
        method.ConstructUndefined();
        Method_CreateFromIndex(&method, index);
        key->SetMemberValue("event", method, 0);
        RValue::FreeIfOwning(method);
      }
      MM_FREE(key->eventName);
      key->eventName = nullptr;
    }
  }
  return true;
}
