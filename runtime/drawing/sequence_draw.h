// Drawing of sequence elements: the element's instance is brought up to date (when a script
// changed the element since the step), then its sequence's tracks are walked together with the
// evaluation tree the last update left, each track drawn with its node's matrix over its
// parent's: sprite frames, game instances, particle systems, nested sequences, text (clipped to
// its frame when wrapped text overflows) and clip masks (the subject shows where the mask passed
// the alpha test, through the stencil buffer). Nothing is evaluated here, and the world matrix,
// the render states and the evaluation stack are as before when an element's drawing ends.
// Main thread only, inside the frame drawing.
#pragma once
#include <cstdint>

struct CLayer;
struct CSequenceElement;
class CInstance;

void Graphics_DrawSequenceElement(CLayer* layer, CSequenceElement* element);
// The clip-mask nesting being drawn (0 outside clip masks).
int32_t SequenceDraw_ClipMaskDepth();

// Draws an instance as the layer walk does: its Draw event when its object has one, else its
// sprite (layer_draw.cpp).
void LayerDraw_Instance(CInstance* instance);
