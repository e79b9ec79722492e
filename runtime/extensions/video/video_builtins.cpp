// The video builtins: open, close, draw, volume, pause and resume, looping, seeking and the
// player's queries. They belong to the platform family's table.
#include <iterator>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/array.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/extensions/video/video_player.h"
#include "runtime/files/save_area.h"

namespace {
using Args = RValue*;

void F_VideoOpen(RValue& result, CInstance*, CInstance*, int, Args args) {
  Builtin_ResultReal(result, 0);
  // The result stays 0 whether or not the video opens; a refusal or failure shows on the console.
  const char* path = TdGS(args, 0);
  // A file of the game's folder is opened by its full path.
  char full[1024] = {};
  // A path that is no bundle file goes to the player as given. The array outlives the call to
  // Video_Open, so path may point into it.
  if (LoadSave_FileExists(path) && LoadSave_ResolveBundlePath(full, sizeof full, path) == 0 && full[0]) path = full;
  Video_Open(path);
}

void F_VideoClose(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, 0);
  // Only asks for the close: Video_Update ends the session later, and until then video_open is
  // refused.
  Video_Close();
}

// Gives the script 0, the surface index and -1 when there is a picture, else -1 three times.
// Video_Draw fills the three values before any early return.
void F_VideoDraw(RValue& result, CInstance*, CInstance*, int, Args) {
  double values[3];
  Video_Draw(values);
  result.SetUndefined();
  Objects().createArray(&result, 3);
  for (int i = 0; i < 3; ++i) result.pArray->items[i].SetReal(values[i]);
}

void F_VideoSetVolume(RValue& result, CInstance*, CInstance*, int, Args args) {
  Builtin_ResultReal(result, 0);
  // Before the soundtrack's feed exists the player only keeps the number; Video_Update applies it
  // once the feed is open.
  Video_SetVolume(TdGR(args, 0));
}

void F_VideoPause(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, 0);
  Video_Pause();
}

void F_VideoResume(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, 0);
  Video_Resume();
}

void F_VideoEnableLoop(RValue& result, CInstance*, CInstance*, int, Args args) {
  Builtin_ResultReal(result, 0);
  Video_EnableLoop(TdGR(args, 0) > 0.5);
}

void F_VideoSeekTo(RValue& result, CInstance*, CInstance*, int, Args args) {
  Builtin_ResultReal(result, 0);
  // The player turns milliseconds into 100 ns units: 1500 starts the session at 15000000. A source
  // that cannot seek stays where it is.
  Video_SeekTo(TdGR(args, 0));
}

void F_VideoGetDuration(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, Video_GetDuration());
}
void F_VideoGetPosition(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, Video_GetPosition());
}
// 1 is opening, 2 playing and 3 paused; 0 covers the rest, a stopped or closing player included.
void F_VideoGetStatus(RValue& result, CInstance*, CInstance*, int, Args) { Builtin_ResultReal(result, Video_GetStatus()); }
// Frames are handed out as 32-bit pixels.
void F_VideoGetFormat(RValue& result, CInstance*, CInstance*, int, Args) { Builtin_ResultReal(result, 0); }
void F_VideoIsLooping(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, Video_IsLooping() ? 1 : 0);
}
void F_VideoGetVolume(RValue& result, CInstance*, CInstance*, int, Args) { Builtin_ResultReal(result, Video_GetVolume()); }

// The handlers ignore argc, so the count here must be 1 wherever one reads args[0].
const BuiltinFunctionEntry kVideo[] = {
    {"video_open", F_VideoOpen, 1},
    {"video_close", F_VideoClose, 0},
    {"video_draw", F_VideoDraw, 0},
    {"video_set_volume", F_VideoSetVolume, 1},
    {"video_pause", F_VideoPause, 0},
    {"video_resume", F_VideoResume, 0},
    {"video_enable_loop", F_VideoEnableLoop, 1},
    {"video_seek_to", F_VideoSeekTo, 1},
    {"video_get_duration", F_VideoGetDuration, 0},
    {"video_get_position", F_VideoGetPosition, 0},
    {"video_get_status", F_VideoGetStatus, 0},
    {"video_get_format", F_VideoGetFormat, 0},
    {"video_is_looping", F_VideoIsLooping, 0},
    {"video_get_volume", F_VideoGetVolume, 0},
};

}  // namespace

BuiltinTable Video_Builtins() { return BuiltinTable_Of(kVideo); }
