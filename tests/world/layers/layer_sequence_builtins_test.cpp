// The layer_sequence_* builtins on a live room: elements made and destroyed with their sequence
// instances, transforms that mark the element changed, playback control, and what each does on
// an element that no longer exists.
#include <functional>

#include "runtime/core/objects/object_classes.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/instance_changes.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sequences/track_keys.h"
#include "runtime/sequences/tracks.h"
#include "runtime/world/layers/sequence_elements.h"
#include "tests/world/rooms_fixture.h"

namespace {

// A builtin called with one number, as the game's code calls it.
void CallWithNumber(const char* builtin, double n, RValue& result) {
  int id = -1;
  if (!BuiltinFunction_Find(builtin, &id)) return;
  RValue arg;
  arg.v64 = 0;
  arg.flags = 0;
  arg.ConstructFromDouble(n);
  RValue* argv[] = {&arg};
  Code_CallBuiltin(nullptr, nullptr, &result, 1, id, argv);
}

// A sequence method that destroys a layer, as a game's would: layer_destroy(g_doomedLayer).
int32_t g_doomedLayer = -1;
int g_methodCalls = 0;
void DestroyTheDoomedLayer(RValue& result, CInstance*, CInstance*, int, RValue*) {
  ++g_methodCalls;
  CallWithNumber("layer_destroy", g_doomedLayer, result);
}

// A sequence method that counts its calls and, at call g_destroyAtCall, destroys an element:
// layer_sequence_destroy(g_doomedElement).
int32_t g_doomedElement = -1;
int g_destroyAtCall = 0;
void CountAndDestroyTheDoomedElement(RValue& result, CInstance*, CInstance*, int, RValue*) {
  if (++g_methodCalls == g_destroyAtCall) CallWithNumber("layer_sequence_destroy", g_doomedElement, result);
}

class LayerSequenceBuiltinsTest : public RoomsTest {
 protected:
  void SetUp() override {
    RoomsTest::SetUp();
    sequence = CSequenceManager::CreateSequence();
    sequence->length = 60;
    sequence->playbackSpeed = 1;
    sequence->playbackSpeedType = 1;  // a frame per step
    layer = Dynamic(100);
  }
  void TearDown() override {
    Layer_FreeAll(room);
    Sequences_Shutdown();
    RoomsTest::TearDown();
  }
  CSequenceElement* ElementOf(int32_t id) {
    CLayerElement* e = Layer_FindElement(room, id);
    return e && e->kind == LAYER_ELEMENT_SEQUENCE ? static_cast<CSequenceElement*>(e) : nullptr;
  }
  // The sequence's method of that name runs the routine (null: it has none).
  void SetMethod(const char* name, TRoutine routine) {
    RValue v;
    v.v64 = 0;
    v.flags = 0;
    if (routine) {
      auto* m = new CScriptRef();
      m->builtinRoutine = routine;
      v.ConstructFromObject(m);
    } else {
      v.ConstructFromDouble(-1);
    }
    v.flags = 0;
    sequence->SetMemberValue(name, v, MEMBER_ATTR_HIDDEN);
  }
  static int32_t LiveInstances() {
    int32_t n = 0;
    for (int32_t i = 0; i < CSequenceManager::InstanceCapacity(); ++i) n += CSequenceManager::GetInstance(i) != nullptr;
    return n;
  }
  // Records of a layer pool not in its free list, less those the room's layers hold (with no
  // more than `bound` looked at, so that a list that leads round ends the count).
  int32_t RecordsAstray(int pool, int32_t bound = 100000) {
    const LayerPoolStats s = Layer_PoolStats(pool);
    int32_t held = 0;
    for (CLayer* l = room->layers.head; l && bound > 0; l = l->next, --bound) {
      if (pool == 0) ++held;
      for (CLayerElement* e = l->elementHead; e && bound > 0; e = e->next, --bound) held += e->kind == pool;
    }
    return s.made - s.freeCount - held;
  }

  CSequence* sequence = nullptr;
  CLayer* layer = nullptr;
};

TEST_F(LayerSequenceBuiltinsTest, CreatePlayPauseHeadAndSpeedOnALiveRoom) {
  const double id = Real("layer_sequence_create", {double(layer->id), 10, 20, double(sequence->index)});
  ASSERT_GE(id, 0);
  CSequenceElement* e = ElementOf(int32_t(id));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->x, 10);
  CSequenceInstance* inst = CSequenceManager::GetInstance(e->instanceIndex);
  ASSERT_NE(inst, nullptr) << "a sequence element of the running room plays at once";
  EXPECT_EQ(room->layers.sequenceCount, 1);
  EXPECT_EQ(Real("layer_sequence_exists", {double(layer->id), id}), 1);
  EXPECT_EQ(Real("layer_sequence_get_length", {id}), 60);

  SequenceRoom_Update(room);
  SequenceRoom_Update(room);
  EXPECT_EQ(Real("layer_sequence_get_headpos", {id}), 2);

  Real("layer_sequence_speedscale", {id, 3});
  SequenceRoom_Update(room);
  EXPECT_EQ(Real("layer_sequence_get_headpos", {id}), 5);
  EXPECT_EQ(Real("layer_sequence_get_speedscale", {id}), 3);

  Real("layer_sequence_pause", {id});
  EXPECT_EQ(Real("layer_sequence_is_paused", {id}), 1);
  SequenceRoom_Update(room);
  EXPECT_EQ(Real("layer_sequence_get_headpos", {id}), 5) << "paused";

  Real("layer_sequence_headpos", {id, 500});
  EXPECT_EQ(Real("layer_sequence_get_headpos", {id}), 60) << "limited to the length";
  EXPECT_EQ(e->changeFlags, 0x1000000000ull);
  Real("layer_sequence_x", {id, 40});
  EXPECT_EQ(e->changeFlags, 0x1000004000ull);
  SequenceRoom_Update(room);
  EXPECT_EQ(e->changeFlags, 0u) << "the change forced an update while paused";
  EXPECT_EQ(Real("layer_sequence_get_x", {id}), 40);

  EXPECT_EQ(Real("layer_sequence_is_finished", {id}), 1) << "the forced update found the one-shot at its end";
  Real("layer_sequence_play", {id});
  EXPECT_EQ(Real("layer_sequence_is_paused", {id}), 0);
  EXPECT_EQ(Real("layer_sequence_is_finished", {id}), 0);
  EXPECT_EQ(Real("layer_sequence_get_headpos", {id}), 0) << "a finished forward play restarts at 0";
  Real("layer_sequence_headdir", {id, -0.5});
  EXPECT_EQ(Real("layer_sequence_get_headdir", {id}), -1);
  SequenceRoom_Update(room);
  EXPECT_EQ(Real("layer_sequence_is_finished", {id}), 1) << "backwards through 0";
  Real("layer_sequence_play", {id});
  EXPECT_EQ(Real("layer_sequence_get_headpos", {id}), 59) << "a finished backwards play restarts at length - 1";

  const int32_t index = inst->index;
  Real("layer_sequence_destroy", {id});
  EXPECT_EQ(ElementOf(int32_t(id)), nullptr);
  EXPECT_EQ(room->layers.sequenceCount, 0);
  EXPECT_EQ(CSequenceManager::GetInstance(index), nullptr) << "the instance went with its element";
}

TEST_F(LayerSequenceBuiltinsTest, EachBuiltinOnADestroyedElement) {
  const double id = Real("layer_sequence_create", {double(layer->id), 0, 0, double(sequence->index)});
  Real("layer_sequence_destroy", {id});
  ClearConsole();
  const struct {
    const char* name;
    double want;
  } silent[] = {{"layer_sequence_get_x", -1},         {"layer_sequence_get_headpos", -1},
                {"layer_sequence_get_headdir", 1},      {"layer_sequence_get_speedscale", -1},
                {"layer_sequence_get_length", -1},      {"layer_sequence_is_paused", -1},
                {"layer_sequence_is_finished", -1},     {"layer_sequence_get_instance", -1},
                {"layer_sequence_get_sequence", -1},    {"layer_sequence_pause", -1},
                {"layer_sequence_play", -1},            {"layer_sequence_destroy", -1}};
  for (const auto& c : silent) EXPECT_EQ(Real(c.name, {id}), c.want) << c.name;
  for (const char* name : {"layer_sequence_headpos", "layer_sequence_headdir", "layer_sequence_speedscale"})
    EXPECT_EQ(Real(name, {id, 1}), -1) << name;
  EXPECT_EQ(Console(), "");
  for (const char* name : {"layer_sequence_x", "layer_sequence_y", "layer_sequence_angle", "layer_sequence_xscale",
                           "layer_sequence_yscale"}) {
    EXPECT_EQ(Real(name, {id, 1}), -1);
    EXPECT_EQ(Console(), std::string(name) + "() - invalid sequence element specified");
  }
  layer = Dynamic(200);  // the emptied dynamic layer went with the element
  EXPECT_EQ(Real("layer_sequence_exists", {double(layer->id), id}), 0);
  EXPECT_EQ(ErrorOf("layer_sequence_play", {}), "layer_sequence_play() - wrong number of arguments");
  EXPECT_EQ(ErrorOf("layer_sequence_create", {9999, 0, 0, double(sequence->index)}),
            "layer_sequence_create() - could not find specified layer in current room");
  EXPECT_EQ(ErrorOfMixed("layer_sequence_create", {double(layer->id), 0, 0, "no_such_sequence"}),
            "layer_sequence_create() - couldn't find specified sequence\n");
}

// A sequence's create or clean-up method may destroy the layer of the element playing it, as the
// element is made, destroyed, goes with its layer or with the room: the method runs once, the
// element and its instance go once, and what the room holds after is whole.
TEST_F(LayerSequenceBuiltinsTest, AMethodThatDestroysTheElementsLayerLeavesTheRoomWhole) {
  const double other = Num("layer_create", {200, "Other"});
  CSequence* plain = CSequenceManager::CreateSequence();  // without methods
  plain->length = 60;
  struct Case {
    const char* what;
    const char* method;
    std::function<void(double element)> end;
  };
  const Case cases[] = {
      {"made", "event_create", [](double) {}},
      {"destroyed", "event_clean_up", [&](double id) { Real("layer_sequence_destroy", {id}); }},
      {"its layer destroyed", "event_clean_up", [&](double) { Real("layer_destroy", {double(g_doomedLayer)}); }},
      {"the room's end", "event_clean_up", [&](double) { Layer_ReleaseRoom(room); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t instances = LiveInstances();
    g_doomedLayer = int32_t(Num("layer_create", {50, "Doomed"}));
    // Another element on the layer, and one on a layer after it (which the room's end releases
    // too), both of a sequence without methods.
    const double beside = Real("layer_sequence_create", {double(g_doomedLayer), 0, 0, double(plain->index)});
    const double after = Real("layer_sequence_create", {other, 0, 0, double(plain->index)});
    g_methodCalls = 0;
    SetMethod(c.method, DestroyTheDoomedLayer);
    const double id = Real("layer_sequence_create", {double(g_doomedLayer), 0, 0, double(sequence->index)});
    c.end(id);
    SetMethod(c.method, nullptr);
    EXPECT_EQ(g_methodCalls, 1);
    EXPECT_EQ(Num("layer_exists", {double(g_doomedLayer)}), 0);
    ASSERT_EQ(RecordsAstray(LAYER_ELEMENT_SEQUENCE), 0);
    ASSERT_EQ(RecordsAstray(0), 0);
    EXPECT_EQ(ElementOf(int32_t(beside)), nullptr);
    CSequenceElement* kept = ElementOf(int32_t(after));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->instantiated, std::string(c.what) != "the room's end");
    Real("layer_sequence_destroy", {after});
    EXPECT_EQ(LiveInstances(), instances);
    // Two elements made now are two, each playing.
    const double a = Real("layer_sequence_create", {other, 0, 0, double(sequence->index)});
    const double b = Real("layer_sequence_create", {other, 0, 0, double(sequence->index)});
    ASSERT_NE(ElementOf(int32_t(a)), ElementOf(int32_t(b)));
    EXPECT_EQ(Call("layer_sequence_get_instance", {a}).Kind(), uint32_t(VALUE_OBJECT));
    EXPECT_EQ(Call("layer_sequence_get_instance", {b}).Kind(), uint32_t(VALUE_OBJECT));
    Real("layer_sequence_destroy", {a});
    Real("layer_sequence_destroy", {b});
  }
}

// A sequence's step method that destroys its element, or one before it, leaves every other
// sequence element's method to run that step: the room's list of them moves its last element
// into the hole a removed one leaves.
TEST_F(LayerSequenceBuiltinsTest, AStepMethodThatDestroysAnElementLeavesTheOthersTheirs) {
  SetMethod("event_step", CountAndDestroyTheDoomedElement);
  const double steps = Num("layer_create", {200, "Steps"});
  for (int call : {1, 2}) {  // the first element's own method, the second element's
    SCOPED_TRACE(call);
    std::vector<double> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(Real("layer_sequence_create", {steps, 0, 0, double(sequence->index)}));
    g_methodCalls = 0;
    g_destroyAtCall = call;
    g_doomedElement = int32_t(ids[0]);
    SequenceRoom_PerformEvent(room, 3, 0);
    EXPECT_EQ(g_methodCalls, 3);
    EXPECT_EQ(room->layers.sequenceCount, 2);
    for (double id : ids) Real("layer_sequence_destroy", {id});
  }
  SetMethod("event_step", nullptr);
}

// An update that runs the game's code (the Create event of an instance an instance track makes)
// which destroys an element the walk met before leaves every other element's update to run.
TEST_F(LayerSequenceBuiltinsTest, AnUpdateThatDestroysAnElementLeavesTheOthersTheirs) {
  CSequence* tracked = CSequenceManager::CreateSequence();
  tracked->length = 60;
  CSequenceBaseTrack* t = Track_Create(TRACK_INSTANCE);
  tracked->PushTrack(t);
  auto* key = new CInstanceTrackKey();
  key->objectIndex = 0;
  key->channel = 0;
  auto* map = new KeyChannelMap(1);
  map->Insert(0, key);
  ASSERT_TRUE(t->keyframeStore->AddKeyframe(0, 60, false, false, map));
  const double updates = Num("layer_create", {200, "Updates"});
  std::vector<double> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(Real("layer_sequence_create", {updates, 0, 0, double(tracked->index)}));
  // Each element's first update makes its track's instance; the second one made destroys the
  // first element, as that instance's Create event would.
  static std::vector<double>* s_ids;
  static int s_made;
  s_ids = &ids;
  s_made = 0;
  const SequenceHooks saved = Sequence_Hooks();
  Sequence_Hooks().applyInstanceChanges = [](SequenceInstanceChange* changes, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
      if (changes[k].kind != SEQ_CHANGE_CREATE) continue;
      changes[k].id = -1;
      if (++s_made == 2) {
        RValue result;
        result.v64 = 0;
        result.flags = 0;
        CallWithNumber("layer_sequence_destroy", (*s_ids)[0], result);
      }
    }
  };
  SequenceRoom_Update(room);
  Sequence_Hooks() = saved;
  EXPECT_EQ(s_made, 3);
  for (double id : ids) Real("layer_sequence_destroy", {id});
}

}  // namespace
