/*
 * Holds one process-wide flag behind a plain getter and setter, without locking.
 */
#include "runtime/world/dispatch/draw_switch.h"

namespace {
bool g_drawEventsEnabled = true;
}  // namespace

bool World_DrawEventsEnabled() { return g_drawEventsEnabled; }
void World_SetDrawEventsEnabled(bool on) { g_drawEventsEnabled = on; }
