/*
 * Serialises particle emitters into the PSEM chunk and particle systems into PSYS. Both builders
 * write a zero word and the count, reserve the offset slots, then append the records and point the
 * slots at them. Systems name their emitters by position in the emitter list, so both vectors
 * given to AddParticles must agree; the indices are written unchecked.
 */
#include "tools/datafile/writer_particles.h"

#include <cstring>

namespace datafile {

namespace {
// The overloads take bool and int32_t. A uint32_t argument would be ambiguous between them, which
// is why the colours go into the table unwrapped.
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
    // The zero word and the count come first, so the slots start at byte 8: emitter 2 uses the one
    // at byte 16.
    c.SetLocal(8 + 4 * uint32_t(i), at);
    c.SetString(at, e.name);
    // The order here is the order in the file. The bare 0 after the height fills the unused word
    // at byte 68 of the record.
    const uint32_t words[] = {
        Word(e.enabled), Word(e.mode), FloatBits(e.number), Word(e.relative), FloatBits(e.delayMin), FloatBits(e.delayMax),
        Word(e.delayUnit), FloatBits(e.intervalMin), FloatBits(e.intervalMax), Word(e.intervalUnit), Word(e.distribution),
        Word(e.regionShape), FloatBits(e.centreX), FloatBits(e.centreY), FloatBits(e.width), FloatBits(e.height), 0,
        Word(e.sprite), Word(e.shape), FloatBits(e.subimage), Word(e.animate), Word(e.stretch), Word(e.random),
        e.colour1, e.colour2, e.colour3, Word(e.additive), FloatBits(e.lifeMin), FloatBits(e.lifeMax), FloatBits(e.xscale),
        FloatBits(e.yscale), FloatBits(e.sizeXMin), FloatBits(e.sizeXMax), FloatBits(e.sizeYMin), FloatBits(e.sizeYMax),
        FloatBits(e.sizeXIncr), FloatBits(e.sizeYIncr), FloatBits(e.sizeXWiggle), FloatBits(e.sizeYWiggle), FloatBits(e.speedMin),
        FloatBits(e.speedMax), FloatBits(e.speedIncr), FloatBits(e.speedWiggle), FloatBits(e.gravityAmount),
        FloatBits(e.gravityDirection), FloatBits(e.dirMin), FloatBits(e.dirMax), FloatBits(e.dirIncr), FloatBits(e.dirWiggle),
        FloatBits(e.angMin), FloatBits(e.angMax), FloatBits(e.angIncr), FloatBits(e.angWiggle), Word(e.angRelative),
        Word(e.deathType), Word(e.deathNumber), Word(e.stepType), Word(e.stepNumber)};
    // The name reference takes the other 4 bytes, leaving 58 words. This catches a missing or
    // extra word, but not two that are swapped.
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
    // The record's length depends on this count: 24 bytes plus 4 for each emitter, so three
    // emitters make 36.
    c.PutU32(uint32_t(s.emitters.size()));
    for (int32_t e : s.emitters) c.PutU32(uint32_t(e));
  }
  return c;
}

void AddParticles(DataFileWriter& w, const std::vector<ParticleEmitterSpec>& emitters,
                  const std::vector<ParticleSystemSpec>& systems) {
  // Both chunks are added even for empty vectors; an empty one holds just the zero word and a
  // count of 0.
  w.AddChunk(BuildParticleEmitterChunk(emitters));
  w.AddChunk(BuildParticleSystemChunk(systems));
}

}  // namespace datafile
