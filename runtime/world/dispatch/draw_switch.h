// Whether the frame's Draw events run (draw_enable_drawevent): off, frames run without drawing or
// presenting until it is switched back on. The world keeps it because a saved game holds it;
// frame drawing and the frame loop read it. On at start and at every reset of the draw state.
// Main thread only.
#pragma once

bool World_DrawEventsEnabled();
void World_SetDrawEventsEnabled(bool on);
