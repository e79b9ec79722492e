// Filled rectangles whose corners differ in colour, drawn from a texture of their pixels.
//
// A software rasteriser fills a quad of one colour (or of one texture, texel for pixel) by a fast
// path, but one whose colours vary across it by its general path, and with it everything else
// drawn in the screen tiles it touches. A gradient drawn again frame after frame (a panel of a
// menu) is therefore drawn once into a texture of its own, by the very draw it stands for, and
// then copied texel for pixel wherever it is drawn again at the same place within a pixel (from
// its second draw on: one drawn once, or in colours new every frame, is drawn directly): the pixels
// are those the draw gives (but for a channel rounded apart by one where the interpolation of the
// two draws meets a rounding edge). Only where that holds: opaque colours, the current view
// mapping the world one unit to a pixel at whole-pixel offsets with the rectangle inside it, no
// shader of the game's own, fog, alpha test, lighting, depth or stencil test, and a blend under
// which a texel of alpha 0 changes nothing (so that the texture's edge, beyond the pixels the
// rectangle covers, can stay clear).
#pragma once
#include <cstdint>

// Draws the rectangle (corners as the filled rectangle gives them, colours top-left, top-right,
// bottom-right, bottom-left with their alpha) from its texture, making the texture when it is
// drawn again; false, having drawn nothing, where it is to be drawn directly.
bool GradientRect_Draw(float left, float top, float right, float bottom, uint32_t c1, uint32_t c2, uint32_t c3,
                       uint32_t c4);
// Frees the textures (the device going, or their draws no longer wanted).
void GradientRect_FreeAll();
// Off: every gradient is drawn directly (for comparing the two).
void GradientRect_SetEnabled(bool on);
// Textures held now.
int GradientRect_Count();
