// The shell's builtin variables: the legacy score, lives and health, the folders, the frame
// loop's frame rates and frame delta, the clock and the date.
#include "runtime/clock/game_clock.h"
#include "runtime/shell/shell_variables.h"

#include "runtime/debug/overlay/overlay_frame.h"

#include <cstring>
#include <ctime>
#include <string>

#include "runtime/code/arguments.h"
#include "runtime/code/game_state.h"
#include "runtime/code/variable_conventions.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/timing.h"
#include "runtime/language/date_builtins.h"
#include "runtime/files/file_system/support_folders.h"
#include "runtime/files/path_utils.h"
#include "runtime/world/dispatch/event.h"
#include "runtime/world/dispatch/event_dispatch.h"
#include "runtime/shell/frame_loop.h"
#include "runtime/shell/runner.h"

namespace {
using namespace bv;

// A folder text that ends with a separator (a backslash is appended to a copy), or the empty
// text for no folder (a game named by a bare file name has none): a lone separator would name the
// file system's root, and a game's working_directory + "name" would leave the game's folder.
bool DirectoryString(RValue* out, const char* text) {
  // A null folder is taken as the empty text, so strlen has something to read and the result is
  // empty as well.
  if (!text) text = "";
  size_t n = strlen(text);
  // The length test must come first, because with n == 0 the index n - 1 would wrap.
  // "/games/demo/" goes out unchanged, while "/games/demo" becomes "/games/demo\".
  if (n == 0 || text[n - 1] == '/' || text[n - 1] == '\\') return Text(out, text);
  // The temporary string lives until the end of this statement, so its c_str() stays valid for the
  // whole Text call.
  return Text(out, (std::string(text, n) + '\\').c_str());
}

// ---- score, lives, health ----
void PerformOther(int32_t subtype) { Perform_Event_All(EVENT_OTHER, subtype); }
// The instance and the number passed in are ignored here, as in the other accessors below: the
// values belong to the whole game, not to one instance.
bool GV_Score(CInstance*, int32_t, RValue* out) { return Real(out, g_Score); }
// Unlike lives and health, a score raises no event at any value.
bool SV_Score(CInstance*, int32_t, RValue* value) {
  g_Score = Int(value);
  return true;
}
bool GV_Lives(CInstance*, int32_t, RValue* out) { return Real(out, g_Lives); }
bool SV_Lives(CInstance*, int32_t, RValue* value) {
  // The old value is kept because the event marks a crossing, not a state. Going from 1 to 0
  // raises it, but from 0 to -1 does not, nor does setting 0 again. The store comes before the
  // event, so a handler that reads lives already sees the new count.
  int32_t old = g_Lives;
  g_Lives = Int(value);
  if (old > 0 && g_Lives < 1) PerformOther(EVENT_OTHER_NO_MORE_LIVES);
  return true;
}
bool GV_Health(CInstance*, int32_t, RValue* out) { return Real(out, g_Health); }
bool SV_Health(CInstance*, int32_t, RValue* value) {
  // The same crossing rule as for lives, but on a real number: 0.5 still counts as health left,
  // and only a step from above 0 to 0 or below raises the event.
  double old = g_Health;
  g_Health = Num(value);
  if (old > 0 && g_Health <= 0) PerformOther(EVENT_OTHER_NO_MORE_HEALTH);
  return true;
}
// Makes a getter and setter pair for a flag. The `extra` expression runs on each write, after the
// flag is stored, whatever value was written.
#define SHOW_VAR(Name, state, extra)                                                 \
  bool GV_##Name(CInstance*, int32_t, RValue* out) { return Real(out, state); }      \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    state = FlagByte(value);                                                         \
    extra;                                                                           \
    return true;                                                                     \
  }
// Any write to show_score also sets g_ShowScoreSet, even one that leaves the flag as it was. The
// other two pass a statement that does nothing.
SHOW_VAR(ShowScore, g_ShowScore, g_ShowScoreSet = 1)
SHOW_VAR(ShowLives, g_ShowLives, (void)0)
SHOW_VAR(ShowHealth, g_ShowHealth, (void)0)
#define CAPTION_VAR(Name, record)                                                    \
  bool GV_##Name(CInstance*, int32_t, RValue* out) { return RecordValue(out, record); } \
  bool SV_##Name(CInstance*, int32_t, RValue* value) {                               \
    StoreRecord(record, value);                                                      \
    return true;                                                                     \
  }
CAPTION_VAR(CaptionScore, g_CaptionScore)
CAPTION_VAR(CaptionLives, g_CaptionLives)
CAPTION_VAR(CaptionHealth, g_CaptionHealth)

// ---- folders ----
bool GV_GameSaveId(CInstance*, int32_t, RValue* out) {
  // The save directory is empty while the game has no name, and so is this text. Once found it
  // ends with '/', so no backslash is added.
  return DirectoryString(out, Runner_GetSaveDirectory().c_str());
}
bool GV_WorkingDirectory(CInstance*, int32_t, RValue* out) { return DirectoryString(out, g_WorkingDirectory); }
bool GV_ProgramDirectory(CInstance*, int32_t, RValue* out) {
  // The returned text belongs to this function, so it is freed below, after DirectoryString has
  // read it.
  char* dir = FilePath_GetDirectory(Runner_GetExePath().c_str(), true);
  if (!dir) {  // null only without memory for the copy
    Error_Report("no memory for the text of program_directory");
    return false;
  }
  DirectoryString(out, dir);
  MM_FREE(dir);
  return true;
}
// A missing folder reads as undefined here, not as empty text, and a folder that exists is passed
// on without adding a separator.
bool FolderOrUndefined(RValue* out, const char* dir) { return dir ? Text(out, dir) : Undefined(out); }
bool GV_TempDirectory(CInstance*, int32_t, RValue* out) { return FolderOrUndefined(out, Support_GetTempDirectory()); }
bool GV_CacheDirectory(CInstance*, int32_t, RValue* out) { return FolderOrUndefined(out, Support_GetCacheDirectory()); }

// ---- frame rates, clock, date ----
bool GV_Fps(CInstance*, int32_t, RValue* out) {
  return Real(out, Clock_Fps());
}
bool GV_FpsReal(CInstance*, int32_t, RValue* out) {
  // The rate the last frame's work alone would allow (its Total phase, waiting excluded).
  return Real(out, double(DebugOverlay_FpsReal()));
}
// Time runs from the clock's origin, which Runner_PreInit fixes with its early Timing_Time call.
// The division is done before the conversion to double.
bool GV_CurrentTime(CInstance*, int32_t, RValue* out) { return Real(out, double(Timing_Time() / 1000)); }
struct tm CurrentTm() {
  // Zeroed first, so no field is left indeterminate if a call below does not fill it.
  struct tm t {};
  // The date builtins' own time is preferred; the system's local time is used only when they
  // report failure.
  if (Date_GetCurrentTm(&t)) return t;
  time_t now = time(nullptr);
  localtime_r(&now, &t);
  return t;
}
// The expression is pasted in where `t` is in scope. Each read takes the time anew, so
// current_hour and current_minute read one after the other can fall on either side of a change of
// hour.
#define DATE_VAR(Name, expr)                                                         \
  bool GV_##Name(CInstance*, int32_t, RValue* out) {                                 \
    struct tm t = CurrentTm();                                                       \
    return Real(out, expr);                                                          \
  }
// struct tm counts years from 1900 and months from 0, hence the two offsets: a tm_year of 100
// gives 2000, and a tm_mon of 0 gives 1. The weekday stays as it is, with 0 for Sunday.
DATE_VAR(CurrentYear, t.tm_year + 1900)
DATE_VAR(CurrentMonth, t.tm_mon + 1)
DATE_VAR(CurrentDay, t.tm_mday)
DATE_VAR(CurrentWeekday, t.tm_wday)
DATE_VAR(CurrentHour, t.tm_hour)
DATE_VAR(CurrentMinute, t.tm_min)
DATE_VAR(CurrentSecond, t.tm_sec)

// ---- frame delta ----
bool GV_DeltaTime(CInstance*, int32_t, RValue* out) {
  return Real(out, Run_DeltaTime());
}

// Each row ties a script name to its getter and setter; a null setter marks a variable that has no
// write function here. A new accessor above cannot be reached by name until it has a row.
const BuiltinVariableDef kShellVariables[] = {
    {"score", GV_Score, SV_Score},
    {"lives", GV_Lives, SV_Lives},
    {"health", GV_Health, SV_Health},
    {"game_save_id", GV_GameSaveId, nullptr},
    {"working_directory", GV_WorkingDirectory, nullptr},
    {"temp_directory", GV_TempDirectory, nullptr},
    {"cache_directory", GV_CacheDirectory, nullptr},
    {"program_directory", GV_ProgramDirectory, nullptr},
    {"show_score", GV_ShowScore, SV_ShowScore},
    {"show_lives", GV_ShowLives, SV_ShowLives},
    {"show_health", GV_ShowHealth, SV_ShowHealth},
    {"caption_score", GV_CaptionScore, SV_CaptionScore},
    {"caption_lives", GV_CaptionLives, SV_CaptionLives},
    {"caption_health", GV_CaptionHealth, SV_CaptionHealth},
    {"fps", GV_Fps, nullptr},
    {"fps_real", GV_FpsReal, nullptr},
    {"current_time", GV_CurrentTime, nullptr},
    {"current_year", GV_CurrentYear, nullptr},
    {"current_month", GV_CurrentMonth, nullptr},
    {"current_day", GV_CurrentDay, nullptr},
    {"current_weekday", GV_CurrentWeekday, nullptr},
    {"current_hour", GV_CurrentHour, nullptr},
    {"current_minute", GV_CurrentMinute, nullptr},
    {"current_second", GV_CurrentSecond, nullptr},
    {"delta_time", GV_DeltaTime, nullptr},
};

}  // namespace

// The table has static storage, so what is returned may refer to its rows for the life of the
// process.
BuiltinVariableTable Shell_BuiltinVariables() { return BuiltinVariable_Table(kShellVariables); }
