// The drawing builtins (colours, draw state and shapes, user primitives, sprites, text and
// fonts) and the typed entries compiled scripts call instead of going through the registry.
#pragma once
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

class CInstance;

// Every drawing family in registration order: colours, draw state and shapes, sprites, sprite
// information, skeletons, text, surfaces and textures, display.
void Drawing_RegisterBuiltins();
BuiltinTable Drawing_ColourBuiltins();
BuiltinTable Drawing_ShapeBuiltins();
BuiltinTable Drawing_SpriteBuiltins();
// sprite_get_info, sprite_get_uvs, sprite_get_texture.
BuiltinTable Drawing_SpriteInfoBuiltins();
// The skeleton animation builtins and the draw_skeleton family.
BuiltinTable Drawing_SkeletonBuiltins();
BuiltinTable Drawing_TextBuiltins();
// Surfaces, screen captures, textures and tilesets.
BuiltinTable Drawing_SurfaceBuiltins();
// The display and the window builtins not in the window family.
BuiltinTable Drawing_DisplayBuiltins();

// One pixel of a surface format as a value (the format table of surface_getpixel_ext): 1, or -1
// for a format it does not know.
int32_t Surface_DecodePixel(RValue& result, const uint8_t* pixel, int32_t format);
// screen_save_part's rectangle: negative corners move to 0 (the size shrinks by as much), then
// the size is cut at the edge of the frame (the window's client size).
void Screen_ClipPart(int32_t x, int32_t y, int32_t w, int32_t h, int32_t* outX, int32_t* outY, int32_t* outW,
                     int32_t* outH);
// display_reset's level: the low byte, 0 unless the device supports it.
void Display_SetAntialiasLevel(int32_t level);

// ---- typed entries ----
// A negative subimg is the caller's image index truncated to a whole number; a missing sprite
// raises "Unable to render sprite %d\n".
void Graphics_DrawSprite(CInstance* self, int32_t sprite, int32_t subimg, float x, float y);
// As Graphics_DrawSprite, with the colour masked to 24 bits; the caller is marked as drawing
// itself while the sprite is its own sprite_index.
void Graphics_DrawSpriteExt(CInstance* self, int32_t sprite, int32_t subimg, float x, float y, float xscale,
                            float yscale, float angle, int32_t colour, float alpha);
// result = a pointer value to the frame's texture (its texture-page entry, or its texture id).
void Graphics_SpriteGetTexture(RValue& result, int32_t sprite, int32_t subimg);
void Graphics_SetFont(int32_t font);
void Graphics_SetHAlign(int32_t align);
void Graphics_SetVAlign(int32_t align);
