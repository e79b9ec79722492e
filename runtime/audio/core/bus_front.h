// Buses and effects by integer id: the thin layer between the script-side bus and effect
// structs and the bus manager. Bus 0 is the main bus. Every change of a bus's slots happens
// under the bus lock (mix_bus.h); effects are shared by the registry, bus slots and (weakly)
// EQ bands.
//
// Main thread only. Each operation does nothing (or answers its failure) while there is no bus
// manager.
#pragma once
#include <cstdint>

// A new bus; its id (-1 without a bus manager).
int32_t Audio_CreateBus();
// Moves the bus's emitters to the main bus and frees it; nothing for 0 and unknown ids.
void Audio_DestroyBus(int32_t busId);
// 0 on success, 1 for an unknown effect, 2 for an unknown bus; a slot outside 0 .. 7 is
// ignored.
int32_t Audio_SetBusEffect(int32_t busId, int32_t slot, int32_t effectId);
// Empties the slot; the id of the effect it held, or -1 (no bus, empty slot, slot outside 0..7).
int32_t Audio_TakeBusEffect(int32_t busId, int32_t slot);
// which 0: bypass (1 or 0), 1: gain. Answers 0, or 1 for an unknown bus (out untouched).
int32_t Audio_GetBusParam(int32_t busId, int32_t which, double* out);
// which 0: bypass := value is not 0 (NaN counts as not 0); 1: gain. Unknown bus or which:
// nothing.
void Audio_SetBusParam(int32_t busId, int32_t which, double value);
// A new effect at the current output format from its parameters (bypass first); its id, or -1.
int32_t Audio_CreateEffect(int32_t type, const double* params, int32_t count);
// The registry forgets the effect (slots and EQs holding it keep it while they do).
void Audio_DestroyEffect(int32_t effectId);
void Audio_SetEffectParam(int32_t effectId, int32_t index, float value);
// Band slot `band` of the EQ effect refers to the band effect.
void Audio_SetEQBand(int32_t eqEffectId, int32_t band, int32_t bandEffectId);

double Audio_DbToLinear(double db);
double Audio_LinearToDb(double linear);
