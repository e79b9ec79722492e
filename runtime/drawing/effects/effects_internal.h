// What the effect files share and nothing else includes.
#pragma once
#include <cstdint>

class CInstance;

// The instance script effects are constructed with; made by EffectsManager::Init (or on first
// need) and kept alive until EffectsManager::Cleanup.
CInstance* EffectsInternal_KeepAliveInstance();
// Frees a pooled surface now (not forced) and drops its pool record; nothing for -1.
void EffectsInternal_FreeSurface(int32_t surface);
