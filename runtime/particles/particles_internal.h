// Shared between the files of the particle area only.
#pragma once
#include <cstdint>

struct CParticleEmitter;
struct CParticleSystem;

// The legacy effects' types are gone (the type table was emptied).
void Effect_ForgetTypes();
// Destroys the shared effect systems' ids (system table emptied).
void Effect_ForgetSystems();
// The system-table slot's layer names saved at room end are dropped.
void ParticleSystem_FreeSavedNames();
void ParticleShapes_Free();
// Live entries of a table of pointers, the highest live index (-1 none) and the table length.
int32_t Particle_CountLiveSlots(void* const* table, int32_t length, int32_t* lastIndex, int32_t* tableLength);
// Frees a slot's particle records and array.
void ParticleEmitter_FreeParticles(CParticleEmitter* e);
