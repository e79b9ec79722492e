/*
 * Lays out two text displays from the top left of the window and picks which to draw from the
 * switch bits. DebugOverlay_DrawFrameEndDisplays fetches the current data and hands it to the
 * drawing functions, which keep no state between frames. Both displays start at (10, 100), so they
 * overlap when both bits are set.
 */
#include "runtime/debug/overlay/frame_displays.h"

#include <algorithm>

#include "runtime/core/overlay_switches.h"
#include "runtime/debug/overlay/debug_text.h"

namespace {

constexpr uint32_t kBlack = 0xff000000u, kWhite = 0xffffffffu;
constexpr uint32_t kRed = 0xff0000ffu, kGreen = 0xff00ff00u, kYellow = 0xff00ffffu, kBlue = 0xffff0000u,
                   kMagenta = 0xffff00ffu;
constexpr int kAll = 0x7fffffff;

// A track line's colour: the group's source state, then for a playing group whether the track is
// silent.
uint32_t TrackColour(int32_t state, bool silent) {
  // States 0, 2 and 3 have a fixed colour whatever the track does. For the remaining values the
  // track's own silence decides between green and red.
  switch (state) {
    case 0: return kYellow;
    case 2: return kBlue;
    case 3: return kMagenta;
    default: return silent ? kGreen : kRed;
  }
}

}  // namespace

void DebugOverlay_DrawTextureGroupPanel(const std::vector<TextureGroupDebugRow>& rows) {
  const float h = float(DebugOverlay_LineHeight());
  int widest = 0;
  for (const TextureGroupDebugRow& r : rows) widest = std::max(widest, DebugOverlay_TextWidth(r.name, kAll));
  // The status column starts 20 pixels past the widest name but at least 200 from the names: a
  // widest name of 150 gives 200, one of 230 gives 250.
  const float w = float(std::max(200, widest + 20));
  DebugOverlay_DrawOutlinedText(10, 100, kBlack, kWhite, "Texture Group Info");
  float y = 100 + 2 * h;
  DebugOverlay_DrawOutlinedText(10, y, kBlack, kWhite, "Name:");
  DebugOverlay_DrawOutlinedText(10 + w, y, kBlack, kWhite, "Status:");
  for (const TextureGroupDebugRow& r : rows) {
    y += h;
    // Names and statuses pass through "%s" so that a percent sign in them is printed rather than
    // read as a format.
    DebugOverlay_DrawOutlinedText(10, y, kBlack, kWhite, "%s", r.name);
    DebugOverlay_DrawOutlinedText(10 + w, y, kBlack, kWhite, "%s", r.status);
  }
}

void DebugOverlay_DrawSyncGroupText(const AudioSyncGroupDebugInfo& info, bool watched) {
  if (!watched) {
    DebugOverlay_DrawOutlinedText(10, 100, kBlack, kWhite, "Audio Sync Count %d", info.groupCount);
    return;
  }
  const float h = float(DebugOverlay_LineHeight());
  DebugOverlay_DrawOutlinedText(10, 100, kBlack, kWhite, "Audio Sync Count %d Debug %d, %d channels, %d fails",
                                info.groupCount, info.group, int(info.tracks.size()), info.fails);
  float y = 100 + 2 * h;
  for (int32_t i = 0; i < info.queuedBuffers; ++i) {
    // Boxes are 100 wide and 5 apart, so the third starts at x = 220. The first one carries a red
    // marker at the play position: a playFraction of 0.25 puts it 25 pixels in.
    const float x = 10 + 105 * float(i);
    DebugOverlay_FillRect(x, y, 100, h, kWhite);
    if (i == 0) DebugOverlay_FillRect(x + 100 * info.playFraction, y, 1, h, kRed);
  }
  // Drawn after the boxes, because with the z-test off the later drawing covers the earlier.
  DebugOverlay_DrawOutlinedText(10, y, kBlack, kWhite, "%d buffers queued", info.queuedBuffers);
  y += 2 * h;
  for (const AudioSyncGroupDebugTrack& t : info.tracks) {
    DebugOverlay_DrawOutlinedText(10, y, kBlack, TrackColour(info.state, t.silent),
                                  "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)", t.index,
                                  t.name ? t.name : "NULL", static_cast<long long>(t.bytePosition), t.channels,
                                  t.sampleRate, static_cast<long long>(t.syncLength),
                                  static_cast<long long>(info.syncLength));
    y += h;
  }
}

void DebugOverlay_DrawFrameEndDisplays(uint32_t flags) {
  if (flags & OVERLAY_VOICE_TEXT) {
    AudioSyncGroupDebugInfo info;
    // The return value tells whether a group is watched. Without one the text is reduced to the
    // count.
    const bool watched = AudioIF_SyncGroupDebugInfo(&info);
    DebugOverlay_DrawSyncGroupText(info, watched);
  }
  if (flags & OVERLAY_TEXTURE_GROUPS) DebugOverlay_DrawTextureGroupPanel(TextureGroup_DebugRows());
}
