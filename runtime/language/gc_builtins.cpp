// The collector builtins over the collector's state (runtime/core/objects/gc.h).
#include "runtime/language/gc_builtins.h"

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/builtins.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/gc.h"
#include "runtime/core/objects/object.h"
#include "runtime/core/objects/object_services.h"

namespace {
using Args = RValue*;

// A complete pass over generations 0-3 at the next step, even while collection is off.
void F_GcCollect(RValue&, CInstance*, CInstance*, int, Args) { GC_RequestCollect(); }
// Changes only the automatic setting. A pass asked for by gc_collect is a separate request.
void F_GcEnable(RValue&, CInstance*, CInstance*, int, Args args) { g_GCAutomatic = TdGB(args, 0); }
void F_GcIsEnabled(RValue& result, CInstance*, CInstance*, int, Args) { result.SetReal(g_GCAutomatic ? 1 : 0); }

// The microseconds of marking each step may take; negative values count as 0.
void F_GcTargetFrameTime(RValue&, CInstance*, CInstance*, int, Args args) {
  const int64_t us = Arg_GetInt64(args, 0);
  g_GCStepBudget = us < 0 ? 0 : us;
}
void F_GcGetTargetFrameTime(RValue& result, CInstance*, CInstance*, int, Args) {
  // The old payload has to be released first, because the next line constructs a new value over
  // it.
  RValue::FreeIfOwning(result);
  // Returned as a 64-bit integer, so large budgets are not rounded as they would be in a real.
  result.ConstructFromInt64(g_GCStepBudget);
}

// Fills a new struct with two kinds of figures: those recorded by the last pass, and object counts
// taken now by walking the object table. The two can therefore describe different moments.
void F_GcGetStats(RValue& result, CInstance*, CInstance*, int, Args) {
  TdObjectBase* stats = Objects().createStruct(&result);
  // Keeps the struct rooted until the function returns, since the array below is created while the
  // struct is still being filled.
  GCRootScope root(stats);
  // The last pass's figures, of the generation it collected when that pass kept statistics.
  const int32_t g = g_GCGenerationCollected;
  // The range test has to come first, as it guards the index into g_GCGenerations. Without a
  // record the three figures below are 0, while generation_collected still reports g as it is.
  const bool recorded = g >= 0 && g < kGCGenerations && g_GCGenerations[g].lastStatsPass >= 0;
  const GCGeneration* last = recorded ? &g_GCGenerations[g] : nullptr;
  stats->SetMemberReal("objects_touched", last ? last->objects_touched : 0, MEMBER_ATTR_ALL);
  stats->SetMemberReal("objects_collected", last ? last->objects_collected : 0, MEMBER_ATTR_ALL);
  stats->SetMemberReal("traversal_time", last ? double(last->traversal_time) : 0, MEMBER_ATTR_ALL);
  stats->SetMemberReal("collection_time", g_GCCollectionTime, MEMBER_ATTR_ALL);
  stats->SetMemberReal("gc_frame", g_GCFrame, MEMBER_ATTR_ALL);
  stats->SetMemberReal("generation_collected", g, MEMBER_ATTR_ALL);
  stats->SetMemberReal("num_generations", kGCGenerations, MEMBER_ATTR_ALL);
  int32_t counts[kGCGenerations] = {};
  // Walks the whole capacity, so empty slots turn up and are skipped. Objects whose generation
  // lies outside the table are left out of the counts, which also keeps the index into counts in
  // range.
  for (int32_t i = 0; i < g_ObjectTable.capacity; ++i)
    if (const TdObjectBase* o = g_ObjectTable.objects[i]; o && o->generation >= 0 && o->generation < kGCGenerations)
      ++counts[o->generation];
  RValue perGeneration;
  perGeneration.ConstructUndefined();
  Objects().createArray(&perGeneration, kGCGenerations);
  // The array gets a root of its own through its owner object, because it is not yet a member of
  // the struct.
  GCRootScope arrayRoot(static_cast<TdObjectBase*>(perGeneration.pArray->owner));
  for (int32_t k = 0; k < kGCGenerations; ++k) {
    RValue n;
    n.ConstructFromDouble(counts[k]);
    Objects().setElement(&perGeneration, k, &n);
  }
  stats->SetMemberValue("num_objects_in_generation", perGeneration, MEMBER_ATTR_ALL);
  // The local reference is given up only after the struct has been handed the array.
  RValue::FreeIfOwning(perGeneration);
}

const BuiltinFunctionEntry kGcBuiltins[] = {
    {"gc_collect", F_GcCollect, 0},
    {"gc_enable", F_GcEnable, 1},
    {"gc_is_enabled", F_GcIsEnabled, 0},
    {"gc_get_stats", F_GcGetStats, 0},
    {"gc_target_frame_time", F_GcTargetFrameTime, 1},
    {"gc_get_target_frame_time", F_GcGetTargetFrameTime, 1},
};
}  // namespace

void GC_RegisterBuiltins() { BuiltinFunction_RegisterTable(BuiltinTable_Of(kGcBuiltins)); }
