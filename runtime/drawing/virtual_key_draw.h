// The shown virtual keys (runtime/input/virtual_keys.h) drawn over the finished frame: white
// rectangles mapped from GUI coordinates onto the application surface's place in the window,
// in one batch of six vertices each. Called by the frame loop after the frame body; nothing is
// drawn (and no state touched) when no key is shown. Main thread only.
#pragma once

void VirtualKey_DrawAll();
