// The start-up splash: when the game's folder holds "splash.png" (and the run is not headless),
// five frames show it before the game loads, letterboxed in black over the window, with texture
// filtering on, about half a second apart. Main thread only.
#pragma once
#include <cstdint>

// Whether the game's folder holds "splash.png".
bool Splash_Available();
// Draws splash frame `index` into the frame begun by the caller; a negative index frees the
// image and its texture. Every call but the process's first then waits 500 ms.
void Splash_DrawFrame(int32_t index);
// The start-up step: the five frames, each begun, cleared to black, drawn, presented and
// followed by a message pump; then the image is freed and the filtering put back. Nothing
// without the file or without a graphics device.
void Splash_Show();
// Where the image goes on a W x H window for a w x h image: left, top, right, bottom (the whole
// window for equal aspects, bars at the sides for a wider window, above and below for a taller).
void Splash_Placement(float windowW, float windowH, float imageW, float imageH, float out[4]);
// The wait between frames (tests replace it; null restores the precise sleep).
void Splash_SetSleep(void (*sleep)(int64_t microseconds));
// Splash frames drawn in the process so far.
int32_t Splash_FramesDrawn();
