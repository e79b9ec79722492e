// Particle tests without rooms: a layered game whose layer elements are numbers in a small map
// (element id -> layer depth), seeded randomness, and helpers to read particles.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "runtime/clock/game_clock.h"
#include "runtime/code/error.h"
#include "runtime/core/error_report.h"
#include "runtime/data/general_info.h"
#include "runtime/language/random.h"
#include "runtime/particles/particles.h"
#include "runtime/particles/particles_hooks.h"
#include "tests/support/reported.h"

namespace parttest {

struct FakeLayers {
  std::map<int32_t, int32_t> depthOf;  // element -> layer depth
  int32_t next = 0;
};
inline FakeLayers& Fake() {
  static FakeLayers f;
  return f;
}

inline void InstallFakeHooks() {
  Fake() = FakeLayers{};
  ParticleHooks& h = Particle_Hooks();
  h = ParticleHooks{};
  h.addElement = [](int32_t, int32_t layerId, int32_t* depth) {
    *depth = layerId == -1 ? 0 : layerId * 10;  // layer n sits at depth 10n
    Fake().depthOf[Fake().next] = *depth;
    return Fake().next++;
  };
  h.addElementAtDepth = [](int32_t, int32_t depth) {
    Fake().depthOf[Fake().next] = depth;
    return Fake().next++;
  };
  h.findElement = [](int32_t id, ParticleElementPlace* out) {
    auto it = Fake().depthOf.find(id);
    if (it == Fake().depthOf.end()) return false;
    out->layerId = it->second / 10;
    out->layerDepth = it->second;
    return true;
  };
  h.deleteElement = [](int32_t id) { Fake().depthOf.erase(id); };
  Clock_SetMeasuredDeltaTime(16667);  // a 60-a-second step
}

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedBehaviour = GeneralInfo_Get().newerBehaviour;
    GeneralInfo_Get().newerBehaviour = true;
    InstallFakeHooks();
    Particle_FreeAll();
    Random_SetSeed(1234);
    Error_SetSuppressed(false);
  }
  void TearDown() override {
    Particle_Shutdown();
    Particle_Hooks() = ParticleHooks{};
    GeneralInfo_Get().newerBehaviour = savedBehaviour;
    Error_SetSuppressed(false);
  }
  // The one particle of slot 0 at i.
  static Particle& P(int32_t system, int32_t i, int32_t slot = 0) {
    return *ParticleEmitter_Get(system, slot)->particles[i];
  }
  static int32_t Count(int32_t system, int32_t slot) { return ParticleEmitter_Get(system, slot)->particleCount; }
  bool savedBehaviour = false;
};

}  // namespace parttest
