// A sequence's message keys broadcast to the room's instances: one Other 76 event per text, with
// event_data naming the broadcast's map while it runs; an instance made by a handler waits for
// the next broadcast.
#include "runtime/ds/ds_map.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/layers/sequence_elements.h"
#include "tests/world/dispatch_fixture.h"

namespace {

using namespace dispatchtest;
using Log = std::vector<std::string>;

// Plays one message key through a sequence instance and checks which game instances hear each of
// its texts. The fixture swaps the process-wide sequence hooks for a set holding just the world's
// broadcaster, and puts the old set back afterwards. Updating the placement queues the key's
// texts, and a separate dispatch call then runs the handlers, which read the text from the event
// data map.
class SequenceBroadcastTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    saved = Sequence_Hooks();
    Sequence_Hooks() = SequenceHooks{};
    Sequence_Hooks().broadcastMessage = SequenceWorld_BroadcastMessage;
  }
  void TearDown() override {
    Sequence_Hooks() = saved;
    Sequence_ResetEventQueues();
    Sequences_Shutdown();
    DispatchTest::TearDown();
  }
  SequenceHooks saved;
};

TEST_F(SequenceBroadcastTest, AnInstanceMadeByTheFirstBroadcastHearsOnlyTheSecond) {
  LoadObjects({{"obj_listener", {{EVENT_OTHER, 76}}}});
  New(0);
  std::vector<std::string> messages;
  On(0, EVENT_OTHER, 76, [&](CInstance* self) {
    CDS_Map* map = DSMap_Get(Event_Context().eventDataMap);
    RValue key;
    key.ConstructUndefined();
    RValue::InitString(key, "message");
    DSMapEntry* e = map ? map->Find(key) : nullptr;
    RValue::FreeIfOwning(key);
    // A missing map or key is recorded as "?", so it fails the comparison below instead of
    // dereferencing null.
    messages.push_back(e ? RValue::GetString(e->value) : "?");
    // The size is 1 only during the first text, so exactly one instance is created.
    if (self->id == 100001 && messages.size() == 1) Instance_CreateAtDepth(0, 0, 0, 0, nullptr, nullptr);
  });

  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 30;
  s->playbackSpeed = 1;
  s->playbackSpeedType = 1;
  auto* key = new CMessageEventKey();
  const char* texts[] = {"first", "second"};
  key->SetEvents(texts, 2);
  key->channel = 0;
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  ASSERT_TRUE(s->messageEventKeyframes->AddKeyframe(1, 1, false, false, map));
  CSequenceInstance* inst = CSequenceManager::CreateInstance();
  inst->sequenceIndex = s->index;
  // At one frame per step the head goes from 0.5 to 1.5 and crosses the key at frame 1.
  inst->headPosition = 0.5f;
  SequencePlacement place;
  place.elementId = 5;
  Sequence_ResetEventQueues();
  Sequence_UpdatePlacement(inst, &place, false);
  W().log.clear();
  Sequence_DispatchMessageEvents();
  // "first" reaches 100001 alone; "second" reaches 100001 and the new 100002.
  EXPECT_EQ(TakeLog(), (Log{"100001:7/76", "100001:7/76", "100002:7/76"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"first", "second", "second"}));
  EXPECT_EQ(Event_Context().eventDataMap, -1) << "event_data names no map after the broadcasts";
}

}  // namespace
