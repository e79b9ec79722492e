// Particles without memory: whichever request finds none, a burst or a creation of particles is
// added whole or not at all, and a system or an emitter is made whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "runtime/particles/particles.h"
#include "tests/particles/particle_fixture.h"
#include "tests/support/refused_edits.h"

namespace {

using parttest::ParticleTest;

// Every system's emitters and their particle counts.
std::string Describe() {
  std::string out;
  for (int32_t s = 0; s < ParticleSystem_Count(); ++s) {
    const CParticleSystem* p = ParticleSystem_Get(s);
    if (!p) continue;
    out += "system " + std::to_string(s) + ":";
    for (int32_t e = 0; e < p->emitterCount; ++e)
      out += std::string(ParticleEmitter_Exists(s, e) ? " " : " gone ") + std::to_string(p->emitters[e]->particleCount);
    out += "\n";
  }
  return out;
}

TEST_F(ParticleTest, EachAdditionWithoutMemoryIsWholeOrNothing) {
  // System 0 with an emitter whose region holds a few particles already (the burst reuses their
  // slots' room before it must grow).
  int32_t type = -1;
  const auto setUp = [&] {
    Particle_FreeAll();
    parttest::InstallFakeHooks();
    type = ParticleType_Create();
    const int32_t s = ParticleSystem_Create(-1, true);
    const int32_t e = ParticleEmitter_Create(s);
    ParticleEmitter_SetRegion(s, e, 0, 100, 0, 100, 0, 0);
    ParticleEmitter_Burst(s, e, type, 5);
  };
  ExpectEachWholeOrAsItWas(
      {
          {"a burst over the region", [&] { return ParticleEmitter_Burst(0, 0, type, 300); }},
          {"particles at a point",
           [&] {
             ParticleSystem_CreateParticles(0, 5, 5, type, 0xFFFFFF, 300);
             return ParticleSystem_CountParticles(0) > 5;
           }},
          {"a system", [] { return ParticleSystem_Create(-1, true) >= 0; }},
          {"an emitter", [] { return ParticleEmitter_Create(0) >= 0; }},
      },
      setUp, Describe, [] { Particle_FreeAll(); });
}

}  // namespace
