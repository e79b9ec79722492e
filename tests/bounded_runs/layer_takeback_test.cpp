// What a failed debugger run made on the rooms' layers, on the real packed game in the arena:
// layers (layer_create, the dynamic layers of an instance's depth and of legacy effects), every
// kind of element, in the running room and in a room layer_set_target_room chose, goes, and each
// table the layer area reports (Core_Hooks().reportTables) holds what it held before; what the
// game names stays whole (a kept element with its layer, a kept particle system or instance with
// the layer it is on), and a layer the game's own instance was moved onto stays with it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/core_hooks.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_creations.h"
#include "runtime/core/objects/object_classes.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/sequence.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/instances/instance_walk.h"
#include "runtime/world/layers/layer.h"
#include "runtime/world/layers/layer_internal.h"
#include "runtime/world/layers/sequence_elements.h"
#include "runtime/world/rooms/running_room.h"
#include "tests/support/watch_runs.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_names.h"

namespace {

// Every table's live entries, by name.
struct ReportedTables final : MeteredTables {
  std::map<std::string, size_t> live;
  void Table(const char* name, size_t n) override { live[name] = n; }
  static std::map<std::string, size_t> Now() {
    ReportedTables t;
    Core_Hooks().reportTables(t);
    return t.live;
  }
};

std::string Number(double v) { return "push.d " + std::to_string(v) + "\nconv.d.v\n"; }
std::string Text(const char* t) { return "push.ds \"" + std::string(t) + "\"\nconv.ds.v\n"; }
// The builtin called with the numbers, after `first` (what leaves its first argument).
std::string Call(const std::string& name, const std::vector<double>& args, const std::string& first = "") {
  std::string text;
  for (size_t i = args.size(); i-- > 0;) text += Number(args[i]);
  return text + first + "call.i " + name + " " + std::to_string(args.size() + (first.empty() ? 0 : 1)) + "\n";
}
// `code` run with the layer builtins aimed at another room (the credits screen's asset).
std::string InTheCredits(const std::string& code) {
  return Text("rm_credits") + "call.i asset_get_index 1\ncall.i layer_set_target_room 1\npopz.v\n" + code +
         "call.i layer_reset_target_room 0\npopz.v\n";
}

const std::string kNewLayer = Call("layer_create", {-7777});
const std::string kBackground = Text("Background");
const std::string kWallwood = Text("obj_wallwood") + "call.i asset_get_index 1\n";
const std::string kSequence = "call.i sequence_create 0\n" + Number(0) + Number(0);

const std::pair<const char*, const char*> kFailures[] = {
    {"refused", "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\npush.d 1\nconv.d.v\nret.v"},
    {"thrown", "push.d 1\nconv.d.v\ncall.i @@throw@@ 1\nret.v"},
};

class LayerTakeBack : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_game.Boot()) << m_game.Error();
    ASSERT_TRUE(m_game.Step(2));
    m_game.GotoRoom("rm_survival");
    ASSERT_TRUE(m_game.Step(60));
    ASSERT_EQ(m_game.RoomName(), "rm_survival");
    m_self = m_runs.MakeSelf();
    // The legacy effects' two shared systems, which the runtime makes once for the game.
    m_game.Call("effect_create_above", {12.0, 0.0, 0.0, 0.0, 0.0});
    ASSERT_TRUE(m_game.Step(1));
    // A number the game holds equal to an id keeps what has it (the arena holds most of the
    // small ones: positions, depths, counters): the runs here are given ids past all of them.
    LayerSystem& s = Layer_System();
    s.layerIdCounter = s.elementIdCounter = 50000000;
    const GameNames names = GameNames::Now({m_self});
    for (int32_t id = 50000000; id < 50001000; ++id) ASSERT_FALSE(names.HoldsNumber(id)) << id;
  }
  // Runs the code (assembler text) as a debugger's watch; whether it was answered.
  bool Run(const std::string& text) { return m_runs.Run(text, m_self); }

  GameDriver m_game;
  CInstance* m_self = nullptr;
  WatchRuns m_runs{"layer_takeback", 3200000};
};

// Each row makes one thing (leaving it on the stack) and the run then fails: every table is as
// it was, with the particle systems and the instances. The same code in a run that succeeds
// shows in the tables, so the counts see what each row makes.
TEST_F(LayerTakeBack, WhatAFailedRunMadeOnTheLayersGoes) {
  const struct {
    const char* what;
    std::string code;
  } rows[] = {
      {"a layer", kNewLayer},
      {"a sprite on a new layer", Call("layer_sprite_create", {100, 100, 0}, kNewLayer)},
      {"a tilemap on a new layer", Call("layer_tilemap_create", {0, 0, 2, 64, 64}, kNewLayer)},
      {"a background", Call("layer_background_create", {0}, kBackground)},
      {"a sprite", Call("layer_sprite_create", {100, 100, 0}, kBackground)},
      {"a tile", Call("layer_tile_create", {0, 0, 0, 0, 0, 16, 16}, kBackground)},
      {"a tilemap", Call("layer_tilemap_create", {0, 0, 2, 64, 64}, kBackground)},
      {"a sequence", kSequence + kBackground + "call.i layer_sequence_create 4\n"},
      {"an instance at a new depth", kWallwood + Number(-7001) + Number(300) + Number(300) + "call.i instance_create_depth 4\n"},
      {"legacy effects at a new depth", Call("effect_create_depth", {-7002, 0, 100, 100, 1, 255})},
      {"a layer of another room", InTheCredits(kNewLayer)},
      {"a sprite on a layer of another room", InTheCredits(Call("layer_sprite_create", {100, 100, 0}, kBackground))},
      {"a tilemap on a new layer of another room", InTheCredits(Call("layer_tilemap_create", {0, 0, 2, 64, 64}, kNewLayer))},
      {"an instance waiting in another room", InTheCredits(Call("layer_add_instance", {123456}, kBackground))},
  };
  for (const auto& r : rows) {
    for (const auto& [how, failure] : kFailures) {
      SCOPED_TRACE(std::string(r.what) + ", " + how);
      const std::map<std::string, size_t> before = ReportedTables::Now();
      const int32_t systems = ParticleSystem_CountLive(nullptr, nullptr);
      const size_t instances = m_game.AllInstances().size();
      EXPECT_FALSE(Run(r.code + "popz.v\n" + failure));
      // (What stays because the game holds a number equal to its index goes now, as the game
      // would let it go: the sequence a row makes is sequence 0, a number the game holds.)
      if (Metered_LastTakeBack().kept > 0) Metered_UndoLastKept();
      EXPECT_EQ(ReportedTables::Now(), before);
      EXPECT_EQ(ParticleSystem_CountLive(nullptr, nullptr), systems);
      EXPECT_EQ(m_game.AllInstances().size(), instances);
    }
    SCOPED_TRACE(std::string(r.what) + ", succeeded");
    const std::map<std::string, size_t> before = ReportedTables::Now();
    EXPECT_TRUE(Run(r.code + "popz.v\npush.d 1\nconv.d.v\nret.v")) << Error_LastReport();
    EXPECT_NE(ReportedTables::Now(), before);
  }
  EXPECT_TRUE(m_game.Step(30));
}

// What the game names stays, and whole: a layer or element the run stored in a global (an
// element with the layer it is on, a tilemap by its reference, a sequence element by the
// instance that plays it), a particle system or an instance with the layer it is on; and a
// layer the run made and moved one of the game's own instances or particle systems onto stays
// with it there, the instance alive.
TEST_F(LayerTakeBack, WhatTheGameNamesStaysWhole) {
  const int32_t floor = m_game.Instances("obj_floor").at(0);
  const int32_t background = Layer_FindByName(g_RunRoom, "Background")->elementHead->id;
  m_game.SetGlobal("lt_system", m_game.Call("part_system_create"));
  const int32_t system = int32_t(RValue_RefIndex(m_game.Global("lt_system").v));
  const auto made = [this] {
    const RValue& v = m_game.Global("lt_made").v;
    return v.Kind() == VALUE_REF ? RValue_RefIndex(v) : int32_t(v.AsReal());
  };
  const auto element = [](int32_t id) { return Layer_FindElement(g_RunRoom, id); };
  const auto onLayer = [](const CInstance* in) {
    return in && !(in->instanceFlags & INSTANCE_GONE_MASK) && (in->instanceFlags & INSTANCE_FLAG_ON_LAYER) &&
           Layer_FindById(g_RunRoom, in->layerId);
  };
  const std::string store = "pop.v.v global.lt_made\n";
  const struct {
    const char* what;
    std::string code;
    std::function<bool()> whole;
  } rows[] = {
      {"a layer", kNewLayer + store, [&] { return Layer_FindById(g_RunRoom, made()) != nullptr; }},
      {"a layer held as a number", kNewLayer + "call.i real 1\nconv.v.i\nconv.i.v\n" + store,
       [&] { return Layer_FindById(g_RunRoom, made()) != nullptr; }},
      {"a sprite on a new layer", Call("layer_sprite_create", {100, 100, 0}, kNewLayer) + store,
       [&] {
         const CLayerElement* e = element(made());
         return e && e->kind == LAYER_ELEMENT_SPRITE && e->layer && Layer_FindById(g_RunRoom, e->layer->id) == e->layer;
       }},
      {"a tilemap on a new layer", Call("layer_tilemap_create", {0, 0, 2, 64, 64}, kNewLayer) + store,
       [&] {
         const CLayerElement* e = element(made());
         return e && e->kind == LAYER_ELEMENT_TILEMAP && static_cast<const CTilemapElement*>(e)->cells && e->layer;
       }},
      {"the instance playing a sequence on a new layer",
       kSequence + kNewLayer + "call.i layer_sequence_create 4\ncall.i layer_sequence_get_instance 1\n" + store,
       [&] {
         for (const CLayer* l = g_RunRoom->layers.head; l; l = l->next)
           for (const CLayerElement* e = l->elementHead; e; e = e->next)
             if (e->kind == LAYER_ELEMENT_SEQUENCE &&
                 static_cast<TdObjectBase*>(SequenceElement_Instance(static_cast<const CSequenceElement*>(e))) ==
                     m_game.Global("lt_made").v.pObj)
               return true;
         return false;
       }},
      {"a particle system on a new layer", Call("part_system_create_layer", {0}, kNewLayer) + store,
       [&] { return ParticleSystem_Exists(made()) && Layer_FindById(g_RunRoom, ParticleSystem_GetLayer(made())); }},
      {"an instance at a new depth", kWallwood + Number(-7003) + Number(300) + Number(300) + "call.i instance_create_depth 4\n" + store,
       [&] { return onLayer(CInstance_FindById(made())); }},
      {"the game's instance moved onto a new layer", Call("layer_add_instance", {double(floor)}, kNewLayer),
       [&] { return onLayer(CInstance_FindById(floor)) && CInstance_FindById(floor)->layerId != 1; }},
      {"the game's instance given a new layer as its own",
       kNewLayer + "pop.v.v local.lt_layer\npush.v local.lt_layer\n" + Text("layer") + Number(floor) +
           "call.i variable_instance_set 3\n",
       [&] { return onLayer(CInstance_FindById(floor)); }},
      {"the game's particle system moved onto a new layer",
       kNewLayer + "push.v global.lt_system\ncall.i part_system_layer 2\n",
       [&] { return Layer_FindById(g_RunRoom, ParticleSystem_GetLayer(system)) != nullptr; }},
      {"the game's background moved onto a new layer", kNewLayer + Number(background) + "call.i layer_element_move 2\n",
       [&] {
         const CLayerElement* e = element(background);
         return e && e->layer && e->layer->depth == -7777 && Layer_FindById(g_RunRoom, e->layer->id) == e->layer;
       }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::map<std::string, size_t> before = ReportedTables::Now();
    EXPECT_FALSE(Run(r.code + "popz.v\n" + kFailures[0].second));
    EXPECT_GE(Metered_LastTakeBack().kept, 1u);
    EXPECT_TRUE(r.whole());
    EXPECT_NE(ReportedTables::Now(), before);
    m_game.SetGlobal("lt_made", GameValue());
  }
  EXPECT_EQ(GameNames::Now({m_self}).Dead(), std::vector<std::string>{});
  EXPECT_TRUE(m_game.Step(30));
}

// A failed run that aims the layer builtins at another room, or back at the running one, leaves
// them aimed where the game had them: the game's next layer_create goes to the room it chose.
// A run that succeeds keeps its choice, as the code asked.
TEST_F(LayerTakeBack, AFailedRunLeavesTheLayerBuiltinsAimedWhereTheGameHadThem) {
  const int32_t credits = int32_t(m_game.Call("asset_get_index", {GameValue::Text("rm_credits")}).AsReal());
  const std::string aim = Text("rm_credits") + "call.i asset_get_index 1\ncall.i layer_set_target_room 1\npopz.v\n";
  const std::string reset = "call.i layer_reset_target_room 0\npopz.v\n";
  for (const auto& [how, failure] : kFailures) {
    SCOPED_TRACE(how);
    EXPECT_FALSE(Run(aim + failure));
    EXPECT_EQ(Layer_TargetRoomIndex(), -1);
    m_game.Call("layer_set_target_room", {GameValue(double(credits))});
    EXPECT_FALSE(Run(reset + aim + reset + failure));
    EXPECT_EQ(Layer_TargetRoomIndex(), credits);
    m_game.Call("layer_reset_target_room");
  }
  EXPECT_TRUE(Run(aim + "push.d 1\nconv.d.v\nret.v"));
  EXPECT_EQ(Layer_TargetRoomIndex(), credits);
  m_game.Call("layer_reset_target_room");
}

}  // namespace
