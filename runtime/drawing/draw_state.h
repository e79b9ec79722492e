// The reset of the whole draw state at game start (the colour, alpha and circle precision live
// with the primitives in runtime/graphics/primitives.h, the font and alignment with the text
// state in runtime/fonts/text.h, the switches vector and skeleton sprites read with the sprites
// in runtime/sprites/draw_switches.h, the Draw events' switch with the world in
// runtime/world/dispatch/draw_switch.h). Main thread only.
#pragma once
#include <cstdint>
#include <functional>

// Game start: draw colour white with alpha 255, circle precision 24, no user primitive, the
// default font with left/top alignment, corner ids off, the switches at their defaults.
void Drawing_ResetState();
// The game options' start colour ("@@DrawColour"): its colour bits become the draw colour, the
// draw alpha stays as it is. It is also the colour the game's end gives back.
void Drawing_SetStartColour(uint32_t colour);
// The end of the start-up, once the start-up runners have run and before the first room: the
// draw colour they leave (a game's "draw_set_colour" among them) becomes the start colour, so
// that a restart, which runs none of them again, draws with the colour the first start had.
void Drawing_KeepStartColour();
// Game end (a restart runs the game again on this state): the built-in font with left/top
// alignment, the start colour with alpha 255, no user primitive. Nothing the last run drew with
// carries into the next.
void Drawing_ResetTextAndColour();
// What puts the whole draw state back as it is now, for a caller that must leave it as it found
// it (a debugger's code run, which may change any of it outside a draw event and leave it so):
// the graphics state (runtime/graphics/graphics_state_keep.h: targets, GPU states and their
// stack, shader, colour and alpha, matrices and view, lights), the font and the alignment, the
// scripts' matrix stack, the active camera, the corner ids, the Draw events' switch and the
// sprite draw switches. Until it is called, the surfaces it holds as targets stay unfreeable.
std::function<void()> Drawing_KeepState();
// Tells the census of a failed debugger run what the draw state names: the font drawn with and
// the surfaces made by the run that are drawn to (a current or saved target, the application
// surface) (runtime/core/metering/metered_creations.h).
class MeteredCensus;
void Drawing_ReportHeld(MeteredCensus& census);
