// Sequence playback in steady state: 100 playing sequence instances of 20 tracks each (graphic
// tracks with animated position, rotation and scale, so every step re-evaluates every node and
// rebuilds every matrix), stepped and evaluated as the sequence phase of a game step does,
// against the 16.7 ms frame. The first step (nodes made, emitters and instances spawned) runs
// before timing; afterwards the program counts the allocations the steps made (C++ heap and the
// memory manager's heap, pool chunks included), which must stay at 0.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/object_world.h"
#include "bench/ratio_reporter.h"
#include "runtime/sequences/playback/evaluation.h"
#include "runtime/sequences/playback/sequence_hooks.h"
#include "runtime/sequences/sequence.h"
#include "runtime/sprites/sprite.h"
#include "tools/alloc_meter/alloc_meter.h"

namespace {

constexpr int kInstances = 100;
constexpr int kTracks = 20;

CTrackKeyBase* RealKey(float v) {
  auto* k = new CRealTrackKey();
  k->value = v;
  return k;
}

void AddKey(CSequenceBaseTrack* t, float frame, float length, std::initializer_list<CTrackKeyBase*> keys) {
  auto* map = new KeyChannelMap(4);
  int32_t ch = 0;
  for (CTrackKeyBase* k : keys) {
    k->channel = ch;
    map->Insert(ch++, k);
  }
  t->keyframeStore->AddKeyframe(frame, length, false, false, map);
}

CSequenceBaseTrack* Param(CSequenceBaseTrack* owner, int32_t id, float a, float b, int rows) {
  auto* t = static_cast<CSequenceParameterTrack*>(Track_Create(TRACK_REAL));
  t->subType = id;
  t->interpolation = 1;
  AddKey(t, 0, 1, rows == 2 ? std::initializer_list<CTrackKeyBase*>{RealKey(a), RealKey(b)}
                            : std::initializer_list<CTrackKeyBase*>{RealKey(a)});
  AddKey(t, 119, 1, rows == 2 ? std::initializer_list<CTrackKeyBase*>{RealKey(b), RealKey(a)}
                              : std::initializer_list<CTrackKeyBase*>{RealKey(b)});
  owner->PushSubTrack(t);
  return t;
}

CSequence* BuildSequence(const int32_t sprites[4]) {
  CSequence* s = CSequenceManager::CreateSequence();
  s->length = 120;
  s->loopmode = 1;
  s->playbackSpeed = 60;
  for (int i = 0; i < kTracks; ++i) {
    CSequenceBaseTrack* g = Track_Create(TRACK_GRAPHIC);
    auto* key = new CGraphicTrackKey();
    key->spriteIndex = sprites[i % 4];
    AddKey(g, 0, 120, {key});
    Param(g, PARAM_POSITION, float(i), float(i * 2), 2);
    Param(g, PARAM_ROTATION, 0, 360, 1);
    Param(g, PARAM_SCALE, 1, 2, 2);
    s->PushTrack(g);
  }
  return s;
}

void BM_SequencePlayback_100x20(benchmark::State& state) {
  Bench_SetupObjectWorld();
  g_GCAutomatic = false;
  // The game speed is the clock's target, 60 until a frame loop runs.
  // Four sprites with their origin at (8, 8) for the graphic keys.
  int32_t sprites[4];
  for (int32_t& sprite : sprites) {
    sprite = Sprite_AddEmpty();
    Sprite_Get(sprite)->xorigin = Sprite_Get(sprite)->yorigin = 8;
  }
  CSequence* s = BuildSequence(sprites);
  std::vector<CSequenceInstance*> instances;
  std::vector<SequencePlacement> places(kInstances);
  for (int i = 0; i < kInstances; ++i) {
    CSequenceInstance* inst = CSequenceManager::CreateInstance();
    inst->sequenceIndex = s->index;
    inst->headPosition = float(i);
    instances.push_back(inst);
    places[size_t(i)].elementId = i;
    places[size_t(i)].x = float(i * 10);
  }
  const auto step = [&] {
    Sequence_ResetEventQueues();
    for (int i = 0; i < kInstances; ++i) Sequence_UpdatePlacement(instances[size_t(i)], &places[size_t(i)], false);
    Sequence_DispatchMessageEvents();
    Sequence_DispatchMoments();
  };
  step();  // the first step makes the nodes
  allocmeter::Start();
  for (auto _ : state) step();
  const allocmeter::Reading reading = allocmeter::Stop();
  state.counters["allocations"] = double(reading.allocations);
  state.counters["bytes_allocated"] = double(reading.allocated);
  if (reading.allocations != 0) state.SkipWithError("steady-state steps allocated");
  for (CSequenceInstance* inst : instances) CSequenceManager::DestroyInstance(inst);
  CSequenceManager::DestroySequence(s);
  Sequence_Hooks() = SequenceHooks{};
  for (int32_t sprite : sprites) Sprite_Delete(sprite);
}
BENCHMARK(BM_SequencePlayback_100x20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter_Main(argc, argv, [](RatioReporter& reporter) {
    const std::string name = "BM_SequencePlayback_100x20/real_time";
    auto it = reporter.perIteration.find(name);
    if (it != reporter.perIteration.end())
      printf("one step of 100 sequence instances x 20 tracks / the 16.7 ms frame: %.4fx\n", it->second / (1000.0 / 60));
  });
}
