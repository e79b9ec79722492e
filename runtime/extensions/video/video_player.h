// Video playback: one video at a time, opened from a file or URL, its frames drawn into a
// surface the game asks for each frame (video_draw) and its soundtrack mixed into the main bus.
// The media pipeline (runtime/extensions/video/video_session.h) plays on a thread of its own and
// reports session events, which move the player through its states:
//
//   0 made  1 opening  2 playing  4 stopped  5 paused  6 close requested  7 closing  8 closed
//   9 shut down (the player opens the next video)
//
// video_open -> 1 -> session started -> 2 ("video_start") -> pause/resume between 5 and 2 -> at
// the end without looping 6 -> Video_Update -> 7 -> session closed -> 8 -> Video_Update -> 9
// ("video_end"). With looping the end restarts at 0 and the state stays 2. Errors, failed event
// statuses and invalidated sinks request closing; a failed open deletes the player.
//
// Frames: each decoded frame (packed YUY2) is converted into the frame buffer, sized exactly
// width x height x 4 bytes for the frame's own size (a change of size makes it anew); the copy
// into the drawing buffer is bounded by both sizes.
//
// Threads: the session thread delivers events and frames; everything else is the main thread's.
// The state changes by atomic exchange; "VIDEOMutex" guards the frame buffer, its size and the
// frame size.
#pragma once
#include <cstdint>

// Async event of the video events ("video_start", "video_end"): the Social subtype.
constexpr int32_t kVideoAsyncEvent = 70;

void Video_Open(const char* path);
// The per-frame step (after the layers' scroll step): volume, the soundtrack handed to the mixer,
// closing.
void Video_Update();
// min(width x height x 4, the frame buffer's size) bytes of the newest frame into `destination`;
// false without a player or a frame sink.
bool Video_CopyFrame(uint8_t* destination, int32_t width, int32_t height);
// Ends the video at once (the session's thread joined) and forgets the player and the drawing
// surface (runner shutdown, tests).
void Video_Shutdown();
// The drawing buffer and surface video_draw keeps for the game, for the census of a failed
// debugger run (runtime/core/metering/metered_creations.h); how many videos are open.
class MeteredCensus;
class MeteredTables;
void Video_ReportHeld(MeteredCensus& census);
void Video_ReportTables(MeteredTables& tables);

// The state (-1 without a player) and the builtins' views of the player.
int32_t Video_State();
void Video_Close();
void Video_Pause();
void Video_Resume();
void Video_EnableLoop(bool loop);
bool Video_IsLooping();
void Video_SeekTo(double milliseconds);
double Video_GetDuration();   // milliseconds
double Video_GetPosition();   // milliseconds
int32_t Video_GetStatus();    // 1 opening, 2 playing, 3 paused, else 0
void Video_SetVolume(double volume);
double Video_GetVolume();
// video_draw's three values: status (0 a frame, -1 none), the surface (or -1), -1.
void Video_Draw(double out[3]);

#include "runtime/code/builtins.h"
// The 14 video builtins, for the platform family's table.
BuiltinTable Video_Builtins();
