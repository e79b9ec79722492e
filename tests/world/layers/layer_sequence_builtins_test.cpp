// The layer_sequence_* builtins on a live room: elements made and destroyed with their sequence
// instances, transforms that mark the element changed, playback control, and what each does on
// an element that no longer exists.
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/layers/sequence_elements.h"
#include "tests/world/rooms_fixture.h"

namespace {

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

}  // namespace
