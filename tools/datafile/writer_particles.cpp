#include "tools/datafile/writer_particles.h"

#include <cstring>

namespace datafile {

namespace {
uint32_t Bits(float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  return v;
}
uint32_t Word(bool b) { return b ? 1u : 0u; }
uint32_t Word(int32_t i) { return uint32_t(i); }
}  // namespace

Chunk BuildParticleEmitterChunk(const std::vector<ParticleEmitterSpec>& emitters) {
  Chunk c("PSEM");
  c.PutU32(0);
  c.PutU32(uint32_t(emitters.size()));
  c.Grow(4 * emitters.size());
  for (size_t i = 0; i < emitters.size(); ++i) {
    const ParticleEmitterSpec& e = emitters[i];
    const uint32_t at = c.Size();
    c.SetLocal(8 + 4 * uint32_t(i), at);
    c.SetString(at, e.name);
    const uint32_t words[] = {
        Word(e.enabled), Word(e.mode), Bits(e.number), Word(e.relative), Bits(e.delayMin), Bits(e.delayMax),
        Word(e.delayUnit), Bits(e.intervalMin), Bits(e.intervalMax), Word(e.intervalUnit), Word(e.distribution),
        Word(e.regionShape), Bits(e.centreX), Bits(e.centreY), Bits(e.width), Bits(e.height), 0,
        Word(e.sprite), Word(e.shape), Bits(e.subimage), Word(e.animate), Word(e.stretch), Word(e.random),
        e.colour1, e.colour2, e.colour3, Word(e.additive), Bits(e.lifeMin), Bits(e.lifeMax), Bits(e.xscale),
        Bits(e.yscale), Bits(e.sizeXMin), Bits(e.sizeXMax), Bits(e.sizeYMin), Bits(e.sizeYMax),
        Bits(e.sizeXIncr), Bits(e.sizeYIncr), Bits(e.sizeXWiggle), Bits(e.sizeYWiggle), Bits(e.speedMin),
        Bits(e.speedMax), Bits(e.speedIncr), Bits(e.speedWiggle), Bits(e.gravityAmount),
        Bits(e.gravityDirection), Bits(e.dirMin), Bits(e.dirMax), Bits(e.dirIncr), Bits(e.dirWiggle),
        Bits(e.angMin), Bits(e.angMax), Bits(e.angIncr), Bits(e.angWiggle), Word(e.angRelative),
        Word(e.deathType), Word(e.deathNumber), Word(e.stepType), Word(e.stepNumber)};
    static_assert(sizeof words == 236 - 4, "a PSEM record is 236 bytes");
    for (uint32_t w : words) c.PutU32(w);
  }
  return c;
}

Chunk BuildParticleSystemChunk(const std::vector<ParticleSystemSpec>& systems) {
  Chunk c("PSYS");
  c.PutU32(0);
  c.PutU32(uint32_t(systems.size()));
  c.Grow(4 * systems.size());
  for (size_t i = 0; i < systems.size(); ++i) {
    const ParticleSystemSpec& s = systems[i];
    const uint32_t at = c.Size();
    c.SetLocal(8 + 4 * uint32_t(i), at);
    c.SetString(at, s.name);
    c.PutU32(uint32_t(s.xorigin));
    c.PutU32(uint32_t(s.yorigin));
    c.PutU32(uint32_t(s.drawOrder));
    c.PutU32(s.globalSpace ? 1 : 0);
    c.PutU32(uint32_t(s.emitters.size()));
    for (int32_t e : s.emitters) c.PutU32(uint32_t(e));
  }
  return c;
}

void AddParticles(DataFileWriter& w, const std::vector<ParticleEmitterSpec>& emitters,
                  const std::vector<ParticleSystemSpec>& systems) {
  w.AddChunk(BuildParticleEmitterChunk(emitters));
  w.AddChunk(BuildParticleSystemChunk(systems));
}

}  // namespace datafile
