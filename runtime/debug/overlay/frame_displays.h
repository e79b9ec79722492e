// The diagnostic displays drawn straight onto the frame at its end, in window pixels with the
// overlay's own text (debug_text.h): the audio sync-group text while OVERLAY_VOICE_TEXT is set
// and the texture-group panel while OVERLAY_TEXTURE_GROUPS is set, whether or not the overlay's
// windows are shown. The overlay reads what they show from the audio and sprite areas; neither
// area knows about the overlay.
//
// Threads: main thread only, between DebugOverlay_BeginScreenDraw and DebugOverlay_EndScreenDraw.
#pragma once
#include <cstdint>
#include <vector>

#include "runtime/audio/interface/audio_interface.h"
#include "runtime/sprites/texture_groups.h"

// "Texture Group Info", a "Name:"/"Status:" header and one row per listed group, from (10, 100).
void DebugOverlay_DrawTextureGroupPanel(const std::vector<TextureGroupDebugRow>& rows);
// The sync-group count, and with a watched group (`watched`) its queued buffers and one line per
// track coloured by the group's state, from (10, 100).
void DebugOverlay_DrawSyncGroupText(const AudioSyncGroupDebugInfo& info, bool watched);
// The displays `flags` asks for, from the audio and sprite areas' current state.
void DebugOverlay_DrawFrameEndDisplays(uint32_t flags);
