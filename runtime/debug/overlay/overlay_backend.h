// The overlay's ImGui platform and renderer back end and the drawing of its windows. Built with
// Dear ImGui when the build found it (SW_HAVE_IMGUI); without it every call here is a no-op,
// DebugOverlay_BackendAvailable() is false and the windows are plain models that draw nothing.
//
// The renderer draws ImGui's triangle lists through the runtime's vertex builder with
// ImGui texture ids being GPUTexture pointers, so the overlay is batched and presented with the
// frame. ImGui's settings file is "imgui.ini" in the save area.
//
// Threads: main thread only.
#pragma once
#include <cstdint>

struct BdDebugWindowBase;

bool DebugOverlay_BackendAvailable();
// Creates the ImGui context and installs both back ends (first call only); false without ImGui.
bool DebugOverlay_StartImGui();
// Feeds display size, time, mouse and keys and starts an ImGui frame.
void DebugOverlay_NewImGuiFrame();
// Menu bar, the visible windows in list order, then ImGui::Render and the draw data drawn.
void DebugOverlay_DrawFrame();
// Ends a begun ImGui frame without drawing it (test support and shutdown).
void DebugOverlay_DiscardImGuiFrame();
// The four built-in windows linked FPS -> Log -> Audio -> DebugView.
BdDebugWindowBase* DebugOverlay_MakeWindows();
// Drops the font texture (the graphics are shutting down); the next frame makes a new one.
void DebugOverlay_ForgetFontTexture();
// Fonts queued by dbg_add_font_glyphs merged into the atlas, with a new font texture.
void DebugOverlay_LoadQueuedFonts();
