// Fixture for playback tests: sequences built in code, ten sprites (0 to 9) with their origin at
// (16, 16), and a recording stand-in for the world, which applies the instance changes playback
// hands its hook table.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "runtime/audio/core/emitters.h"
#include "runtime/core/objects/gc.h"
#include "runtime/ds/ds_map.h"
#include "runtime/sequences/playback/eval_node.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/instance_changes.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sprites/sprite.h"
#include "tests/sequences/sequence_fixture.h"

namespace seqtest {

// What playback asked of the services, in order, and the little state behind the answers.
struct Recorder {
  // Created instances are numbered from here, so a test's first two are 100001 and 100002, and
  // tests name them by these ids.
  int32_t nextInstance = 100001;
  struct Inst {
    int32_t object;
    bool visible = true;
    float x = 0, y = 0, angle = 0, xscale = 1, yscale = 1;
    uint32_t flags = 0;
    CSequenceInstance* owner = nullptr;
  };
  // Playback tests hold references to entries across updates. A std::map keeps those valid while
  // others are added, but erasing an entry ends the reference to it.
  std::map<int32_t, Inst> instances;
  std::vector<std::string> broadcasts;  // "type|element|message" of each broadcast
};

// The hook lambdas capture nothing, so they reach the running test's recorder through this one
// pointer. It is set in SetUp and is null between tests.
inline Recorder*& ActiveRecorder() {
  static Recorder* r = nullptr;
  return r;
}

class PlaybackTest : public SequenceTest {
 protected:
  Recorder rec;

  void SetUp() override {
    SequenceTest::SetUp();
    ActiveRecorder() = &rec;
    SequenceHooks& h = Sequence_Hooks();
    // Starting from an empty table leaves only the two hooks assigned below set, whatever was
    // installed before.
    h = SequenceHooks{};
    // Applies the changes strictly in array order, so a create must come before any change that
    // names the new id.
    h.applyInstanceChanges = [](SequenceInstanceChange* changes, int32_t count) {
      Recorder& r = *ActiveRecorder();
      for (int32_t k = 0; k < count; ++k) {
        SequenceInstanceChange& c = changes[k];
        if (c.kind == SEQ_CHANGE_CREATE) {
          // The new id is written back into the change record, which is how the caller can learn
          // it.
          c.id = r.nextInstance++;
          Recorder::Inst& made = r.instances[c.id] = Recorder::Inst{c.object};
          made.owner = c.owner;
          made.flags = SEQ_INSTANCE_CREATED | SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED;
          continue;
        }
        auto found = r.instances.find(c.id);
        // A change for an id the recorder does not hold, such as one already destroyed, is skipped
        // without an error.
        if (found == r.instances.end()) continue;
        Recorder::Inst& i = found->second;
        // Sets bits first and clears second, so a bit given in both masks ends up cleared.
        const auto link = [&](CSequenceInstance* owner, uint32_t set, uint32_t clear) {
          i.owner = owner;
          i.flags = (i.flags | set) & ~clear;
        };
        switch (c.kind) {
          // The erase ends the life of the entry that i refers to, so nothing may touch i after
          // it.
          case SEQ_CHANGE_DESTROY: r.instances.erase(found); break;
          case SEQ_CHANGE_LINK: link(c.owner, c.set, c.clear); break;
          // Hiding keeps the instance linked to its owner and leaves its last position, angle and
          // scale as they were.
          case SEQ_CHANGE_HIDE:
            link(c.owner, SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED, 0);
            i.visible = false;
            break;
          case SEQ_CHANGE_DRIVE:
            link(c.owner, SEQ_INSTANCE_IN_SEQUENCE | SEQ_INSTANCE_CONTROLLED, 0);
            // The node learns which instance it drives only here, so a drive change must carry a
            // node.
            c.node->instanceID = c.id;
            i.visible = true;
            // Only the parts named in the drive mask are copied; the others keep their previous
            // values.
            if (c.drive & SEQ_DRIVE_POSITION) i.x = c.x, i.y = c.y;
            if (c.drive & SEQ_DRIVE_ANGLE) i.angle = c.angle;
            if (c.drive & SEQ_DRIVE_SCALE) i.xscale = c.xscale, i.yscale = c.yscale;
            break;
          default: break;
        }
      }
    };
    Sprite_FreeAll();
    for (int32_t sprite = 0; sprite < 10; ++sprite) {
      CSprite* made = Sprite_Get(Sprite_AddEmpty());
      made->xorigin = made->yorigin = 16;
    }
    // Reads the event map during the call, since it exists only while a broadcast runs. A missing
    // map or key gives "?", so the test fails on a string comparison instead of crashing.
    h.broadcastMessage = [] {
      CDS_Map* map = DSMap_Get(Sequence_EventData());
      const auto text = [&](const char* key) -> std::string {
        DSMapEntry* e = map ? map->Find(Val(key).v) : nullptr;
        if (!e) return "?";
        if (e->value.Kind() == VALUE_STRING) return RValue::GetString(e->value);
        // Numbers are cut to whole ones, so element id 7 is recorded as "7".
        return std::to_string(int(e->value.val));
      };
      ActiveRecorder()->broadcasts.push_back(text("event_type") + "|" + text("element_id") + "|" + text("message"));
    };
  }
  void TearDown() override {
    // The hooks go before the recorder pointer is cleared, so none can run with a null recorder
    // during the rest of the cleanup.
    Sequence_Hooks() = SequenceHooks{};
    Sprite_FreeAll();
    ActiveRecorder() = nullptr;
    Sequence_ResetEventQueues();
    Sequence_ClearSpriteEvents();
    Audio_FreeEmitters();  // the sound keys' emitters, made through the real audio layer
    SequenceTest::TearDown();
  }

  // With the defaults one update moves the head one frame (5 to 6). With speedType 1 the speed
  // itself is the number of frames per update, so 0.5 moves 2 to 2.5.
  static CSequence* NewSequence(float length, int32_t loopmode = 0, float speed = 60, int32_t speedType = 0) {
    CSequence* s = CSequenceManager::CreateSequence();
    s->length = length;
    s->loopmode = loopmode;
    s->playbackSpeed = speed;
    s->playbackSpeedType = speedType;
    return s;
  }
  // Writes the head field directly; a write through the struct view would move lastHeadPosition as
  // well.
  static CSequenceInstance* Play(CSequence* s, float head = 0) {
    CSequenceInstance* i = CSequenceManager::CreateInstance();
    i->sequenceIndex = s->index;
    i->headPosition = head;
    return i;
  }
  // A track of a type, added to the sequence's top-level list (or a track's sub-tracks).
  static CSequenceBaseTrack* AddTrack(CSequence* s, int32_t type, const char* name = nullptr) {
    CSequenceBaseTrack* t = Track_Create(type);
    s->PushTrack(t);
    Name(t, name);
    return t;
  }
  static CSequenceBaseTrack* AddSubTrack(CSequenceBaseTrack* parent, int32_t type, const char* name) {
    CSequenceBaseTrack* t = Track_Create(type);
    parent->PushSubTrack(t);
    Name(t, name);
    return t;
  }
  static void Name(CSequenceBaseTrack* t, const char* name) {
    if (!name) return;
    t->name = static_cast<char*>(MM_ALLOC(strlen(name) + 1, false));
    memcpy(t->name, name, strlen(name) + 1);
    // Must follow the copy, because the subtype is worked out from the name. A track without a
    // name returns above and never gets this call.
    t->SetSubTypeFromName();
  }
  // A keyframe holding the keys on channels 0, 1 ...
  static void Key(CSequenceBaseTrack* t, float frame, float length, std::initializer_list<CTrackKeyBase*> keys,
                  bool stretch = false) {
    auto* map = new KeyChannelMap(4);
    int32_t ch = 0;
    for (CTrackKeyBase* k : keys) {
      // Channels follow the order of the list. A failed ASSERT below leaves only this helper, and
      // the calling test goes on.
      k->channel = ch;
      map->Insert(ch++, k);
    }
    ASSERT_TRUE(t->keyframeStore->AddKeyframe(frame, length, stretch, false, map));
  }
  static void Key(IKeyframeStore* store, float frame, float length, CTrackKeyBase* key) {
    auto* map = new KeyChannelMap(1);
    key->channel = 0;
    map->Insert(0, key);
    ASSERT_TRUE(store->AddKeyframe(frame, length, false, false, map));
  }
  // A real parameter track with one key per row value at frame 0.
  static CSequenceBaseTrack* Param(CSequenceBaseTrack* owner, const char* name, std::initializer_list<float> rows,
                                  bool creationOnly = false) {
    // Each value becomes one channel: {10, 20} for a position puts x on channel 0 and y on channel
    // 1.
    CSequenceBaseTrack* t = AddSubTrack(owner, TRACK_REAL, name);
    t->creationOnly = creationOnly;
    std::vector<CTrackKeyBase*> keys;
    for (float v : rows) {
      auto* k = new CRealTrackKey();
      k->value = v;
      keys.push_back(k);
    }
    auto* map = new KeyChannelMap(4);
    for (size_t i = 0; i < keys.size(); ++i) {
      keys[i]->channel = int32_t(i);
      map->Insert(int32_t(i), keys[i]);
    }
    // The keyframe is stretched, so its length of 1 does not matter and the value holds for the
    // whole sequence. EXPECT is used because a fatal ASSERT cannot stand in a function that
    // returns a value.
    EXPECT_TRUE(t->keyframeStore->AddKeyframe(0, 1, true, false, map));
    return t;
  }
  static CSequenceBaseTrack* ColourParam(CSequenceBaseTrack* owner, const char* name, uint32_t colour) {
    CSequenceBaseTrack* t = AddSubTrack(owner, TRACK_COLOUR, name);
    auto* k = new CColorTrackKey();
    k->colour = colour;
    auto* map = new KeyChannelMap(1);
    k->channel = 0;
    map->Insert(0, k);
    EXPECT_TRUE(t->keyframeStore->AddKeyframe(0, 1, true, false, map));
    return t;
  }
  template <class K>
  static K* New() {
    return new K();
  }
  static CAudioTrackKey* Sound(int32_t sound, int32_t mode = 1) {
    auto* k = new CAudioTrackKey();
    k->soundIndex = sound;
    k->playbackMode = mode;
    return k;
  }
  static CMessageEventKey* Message(std::initializer_list<const char*> texts) {
    auto* k = new CMessageEventKey();
    std::vector<const char*> v(texts);
    k->SetEvents(v.data(), int32_t(v.size()));
    return k;
  }
};

}  // namespace seqtest
