/*
 * Builds one shared table on first use and returns it by reference.
 */
#include "runtime/particles/particles_hooks.h"

ParticleHooks& Particle_Hooks() {
  static ParticleHooks hooks;
  return hooks;
}
