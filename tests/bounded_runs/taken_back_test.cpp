// What debugger code makes in the asset tables is taken back when its run fails, unless the game
// names it: on the real packed game each row's code makes one thing (a sprite, a surface, a
// font, a particle system or type, a sequence, a curve, a vertex buffer, a path, a timeline)
// and then asks for more memory than the run's bound. Kept in a local of the run, what it made
// goes, and every table holds what it held before (unless the game holds a number equal to its
// index, which names it as an index held as a number does); stored in a global first, it stays,
// and the global names a live one, as it would had the run succeeded. The same code with memory to spare
// keeps what it made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/metering/metered_creations.h"
#include "runtime/fonts/font.h"
#include "runtime/graphics/surfaces/surface.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer.h"
#include "runtime/particles/particles.h"
#include "runtime/sequences/anim_curve.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sprites/sprite.h"
#include "runtime/vm/vm.h"
#include "runtime/world/dispatch/timelines.h"
#include "runtime/world/instances/cobject.h"
#include "runtime/world/instances/instance.h"
#include "runtime/world/paths/path.h"
#include "tests/support/game_driver.h"
#include "tests/support/game_names.h"
#include "tests/support/vm_assembler.h"

namespace {

// The live entries of every table a row makes something in.
std::string Tables() {
  std::vector<int32_t> sprites, sequences, curves;
  Sprite_CollectIndices(&sprites);
  Sequence_ListIndices(sequences);
  AnimCurve_ListIds(curves);
  int32_t lastIndex = 0, length = 0, vertexBuffers = 0, paths = 0, timelines = 0;
  for (int32_t i = 0; i < VertexBuffer_TableCapacity(); ++i) vertexBuffers += VertexBuffer_GetByIndex(i) != nullptr;
  for (int32_t i = 0; i < Path_GetCount(); ++i) paths += Path_Exists(i);
  for (int32_t i = 0; i < TimeLine_GetCount(); ++i) timelines += TimeLine_Exists(i);
  return "sprites " + std::to_string(sprites.size()) + " surfaces " + std::to_string(Surface_Ids().size()) +
         " fonts " + std::to_string(Font_CountLoaded()) + " systems " +
         std::to_string(ParticleSystem_CountLive(&lastIndex, &length)) + " types " +
         std::to_string(ParticleType_CountLive(&lastIndex, &length)) + " sequences " +
         std::to_string(sequences.size()) + " curves " + std::to_string(curves.size()) + " vertex buffers " +
         std::to_string(vertexBuffers) + " paths " + std::to_string(paths) + " timelines " +
         std::to_string(timelines);
}

TEST(TakenBack, WhatAFailedRunMadeInTheAssetTablesGoes) {
  GameDriver game;
  ASSERT_TRUE(game.Boot()) << game.Error();
  ASSERT_TRUE(game.Step(2));
  auto* self = new CInstance(0, 0, 0, Object_GetInternalIndex());
  GC_KeepAlive(self);
  const struct {
    const char* what;
    const char* code;  // leaves what it made on the stack
  } rows[] = {
      {"sprite_duplicate", "push.d 0\nconv.d.v\ncall.i sprite_duplicate 1"},
      {"surface_create", "push.d 8\nconv.d.v\npush.d 8\nconv.d.v\ncall.i surface_create 2"},
      {"font_add_sprite", "push.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 0\nconv.d.v\npush.d 32\nconv.d.v\n"
                          "push.d 0\nconv.d.v\ncall.i font_add_sprite 4"},
      {"part_system_create", "call.i part_system_create 0"},
      {"part_type_create", "call.i part_type_create 0"},
      {"sequence_create", "call.i sequence_create 0"},
      {"animcurve_create", "call.i animcurve_create 0"},
      {"vertex_create_buffer", "call.i vertex_create_buffer 0"},
      {"path_add", "call.i path_add 0"},
      {"timeline_add", "call.i timeline_add 0"},
  };
  std::vector<CCode*> units;
  // Where the run puts what it made ("local" or "global"), and whether it then asks for too much.
  const auto run = [&](const std::string& made, const char* where, bool refused) {
    // Past a bound of 16 MB, the array of a hundred million elements is refused.
    const std::string text = made + "\npop.v.v " + where + ".made\n" +
                             (refused ? "push.d 100000000\nconv.d.v\ncall.i array_create 1\npopz.v\n" : "") +
                             "push.d 1\nconv.d.v\nret.v";
    const VMProgram p = VM_Assemble(text);
    EXPECT_TRUE(p.ok()) << p.error;
    CCode* code = VM_NewUnit(p.bytes, "taken_back", 0, 8, 0, int32_t(3000000 + units.size()));
    units.push_back(code);
    VMDebugBounds bounds;
    bounds.bytes = uint64_t(16) << 20;
    VMDebugSpent spent;
    RValue result;
    result.ConstructUndefined();
    const bool answered = VM_RunDebugBounded(code, self, self, nullptr, &result, bounds, &spent);
    RValue::FreeIfOwningNoThrow(result);
    return answered;
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string before = Tables();
    EXPECT_FALSE(run(r.code, "local", true));
    // Taken back unless the game holds a number equal to its index (a small index often is):
    // then it stays, and no number the game holds equals the index of one taken back.
    const GameNames names = GameNames::Now();
    for (const int32_t index : Metered_LastTakenBackIndices()) EXPECT_FALSE(names.HoldsNumber(index)) << index;
    if (Metered_LastTakeBack().kept == 0) {
      EXPECT_EQ(Tables(), before);
    }
    const std::string unnamed = Tables();
    EXPECT_FALSE(run(r.code, "global", true));
    const std::string kept = Tables();
    EXPECT_NE(kept, unnamed);
    EXPECT_EQ(GameNames::Now().Dead(), std::vector<std::string>{});
    game.SetGlobal("made", GameValue());
    EXPECT_TRUE(run(r.code, "local", false));
    EXPECT_NE(Tables(), kept);
  }
  for (CCode* c : units) delete c;
  GCObjectContainer_Remove(self);  // (as the refusal sweep's: it goes with the game)
}

}  // namespace
