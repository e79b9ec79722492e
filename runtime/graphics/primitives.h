// The draw colour and alpha, and the untextured primitives of the drawing builtins: points,
// lines, wide lines, arrows, rectangles, rounded rectangles, ellipses and circles, triangles,
// buttons, health bars, clears, user primitives built vertex by vertex, and the light table.
//
// Each shape computes its vertices and hands them to the vertex builder in one reservation
// (two for rectangle outlines and arrows), with the white texture page's texture, so shapes
// batch with textured quads. Colours are 0x00BBGGRR; the alpha byte always comes from the draw
// alpha. Main thread only.
#pragma once
#include <cstdint>
#include <functional>

#include "runtime/graphics/colour.h"

struct GPUTexture;

// ---- colour routines ----
uint32_t Colour_WithAlpha(uint32_t colour, int32_t alpha);
int32_t Colour_AlphaToByte(double alpha);
uint32_t Colour_PackRGB(int32_t r, int32_t g, int32_t b);

// ---- draw state ----
uint32_t Graphics_SetColour(uint32_t colour);
void Graphics_SetAlpha(double alpha);
uint32_t Graphics_GetColour();
float Graphics_GetAlpha();
void Graphics_SetCirclePrecision(int32_t n);
int32_t Graphics_GetCirclePrecision();
void Graphics_InitCircleTable();
// Start values of the draw state (opaque black, alpha 255, precision 24, no user primitive).
void Graphics_ResetDrawState();
// What puts that draw state back (the colour with its alpha, the circle precision and the user
// primitive being built) as it is now, for a caller that must leave it as it found it
// (runtime/graphics/graphics_state_keep.h).
std::function<void()> Graphics_KeepDrawState();

// The white texture page: a 1x1 page of one opaque white pixel (made by graphics start).
void Graphics_CreateWhitePage();
void Graphics_FreeWhitePage();
int32_t Graphics_WhitePage();
GPUTexture* Graphics_WhiteTexture();

// ---- shapes ----
void Graphics_Clear(uint32_t colour);
void Graphics_ClearAlpha(uint32_t colour, double alpha);
void Graphics_DrawPoint(float x, float y);
void Graphics_DrawPointColour(float x, float y, uint32_t colour);
void Graphics_DrawLine(float x1, float y1, float x2, float y2);
void Graphics_DrawLineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
void Graphics_DrawLineWidth(float x1, float y1, float x2, float y2, float width);
void Graphics_DrawLineWidthColour(float x1, float y1, float x2, float y2, float width,
                                  uint32_t c1, uint32_t c2);
void Graphics_DrawArrow(float x1, float y1, float x2, float y2, float size);
void Graphics_DrawRectangle(float x1, float y1, float x2, float y2, bool outline);
void Graphics_DrawRectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2,
                                  uint32_t c3, uint32_t c4, bool outline);
void Graphics_DrawRoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void Graphics_DrawRoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry,
                                  uint32_t c1, uint32_t c2, bool outline);
void Graphics_DrawRoundRectGradient(float x1, float y1, float x2, float y2, float rx, float ry,
                                    uint32_t centre, uint32_t edge, bool outline);
void Graphics_DrawCircle(float x, float y, float r, bool outline);
void Graphics_DrawCircleColour(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline);
void Graphics_DrawEllipse(float x1, float y1, float x2, float y2, bool outline);
void Graphics_DrawEllipseColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2,
                                bool outline);
void Graphics_DrawEllipseGradient(float x1, float y1, float x2, float y2, uint32_t centre,
                                  uint32_t edge, bool outline);
void Graphics_DrawTriangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void Graphics_DrawTriangleColour(float x1, float y1, float x2, float y2, float x3, float y3,
                                 uint32_t c1, uint32_t c2, uint32_t c3, bool outline);
void Graphics_DrawButton(float x1, float y1, float x2, float y2, bool up);
void Graphics_DrawHealthBar(float x1, float y1, float x2, float y2, float amount, uint32_t back,
                            uint32_t low, uint32_t middle, uint32_t high, int32_t direction,
                            bool showBack, bool showBorder);

// ---- user primitives ----
// `texture` is a texture id, -1 for none, or a texture-page entry handle; anything else raises
// "Illegal texture supplied." and starts nothing (the following end draws nothing).
void Graphics_PrimitiveBegin(int32_t kind, double texture);
void Graphics_PrimitiveVertex(float x, float y);
void Graphics_PrimitiveVertexColour(float x, float y, uint32_t colour, double alpha);
void Graphics_PrimitiveVertexTexture(float x, float y, float u, float v);
void Graphics_PrimitiveVertexTextureColour(float x, float y, float u, float v, uint32_t colour,
                                           double alpha);
void Graphics_PrimitiveEnd();
int32_t Graphics_PrimitiveVertexCount();

// ---- lights ----
void Light_DefineDirection(int32_t index, float x, float y, float z, uint32_t colour);
void Light_DefinePoint(int32_t index, float x, float y, float z, float range, uint32_t colour);
void Light_Enable(int32_t index, bool enable);
void Light_SetAmbient(uint32_t colour);
