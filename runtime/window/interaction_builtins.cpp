#include "runtime/window/interaction_builtins.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/code/error.h"
#include "runtime/core/console.h"
#include "runtime/core/debug_messages.h"
#include "runtime/core/error_report.h"
#include "runtime/core/metering/metered_work.h"
#include "runtime/data/general_info.h"
#include "runtime/files/save_area.h"
#include "runtime/input/gesture_settings.h"
#include "runtime/input/io_state.h"
#include "runtime/input/key_mouse_builtins.h"
#include "runtime/window/dialogs.h"
#include "runtime/window/window_builtins.h"
#include "runtime/window/window_services.h"
#include "runtime/world/instances/high_score.h"

namespace {

void ResultFlag(RValue& result, bool b) { Builtin_ResultReal(result, b ? 1.0 : 0.0); }
const char* Caption() { return Window_GetCaption().c_str(); }

// ---- dialogs ----
//
// A modal dialog waits for a person, as long as they take: under a bound (a debugger's watch)
// it is refused, and the watch fails, rather than hold the game. The asynchronous ones do not
// wait.

void PostModalDialog() {
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(1, "Show modal dialog");
}

// The message goes through the window's message box (the one a test answers); with no window to
// show it, the error path's box (standard error without a display) still shows the text.
void F_ShowMessage(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (MeteredWork_RefuseUnboundedWait()) return;
  const char* text = TdGS(args, 0);
  PostModalDialog();
  if (!InputQuery_ShowMessage(Caption(), text)) Error_MessageBox(text);
  IO_Clear();
}
void F_ShowQuestion(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (MeteredWork_RefuseUnboundedWait()) return;
  const char* text = TdGS(args, 0);
  PostModalDialog();
  ResultFlag(result, InputQuery_ShowQuestion(Caption(), text));
  IO_Clear();
}
void F_ShowMessageAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = TdGS(args, 0);
  Builtin_ResultReal(result, InputQuery_ShowMessageAsync(Caption(), text));
  IO_Clear();
}
void F_ShowQuestionAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const char* text = TdGS(args, 0);
  Builtin_ResultReal(result, InputQuery_ShowQuestionAsync(Caption(), text));
  IO_Clear();
}
// (text, abort): the text is the error's message as it stands, never a format.
void F_ShowError(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const std::string text = TdGS(args, 0);
  (void)TdGB(args, 1);
  if (Debug_NotificationsEnabled()) Debug_QueueMessage(1, "Show error");
  Error_Report("%s", text.c_str());
}
void F_ShowInfo(RValue&, CInstance*, CInstance*, int, RValue*) {
  OutputConsole().Output("show_info(str) not supported\n");
  IO_Clear();
}
void F_LoadInfo(RValue& result, CInstance*, CInstance*, int, RValue*) {
  OutputConsole().Output("load_info(str) not supported\n");
  Builtin_ResultReal(result, 0);
}

// ---- text and file queries ----

void F_GetString(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (MeteredWork_RefuseUnboundedWait()) return;
  const std::string prompt = TdGS(args, 0);
  const std::string def = TdGS(args, 1);
  std::string typed;
  Builtin_ResultText(result, InputQuery_GetString(Caption(), prompt.c_str(), def.c_str(), &typed) ? typed : std::string());
  IO_Clear();
}
// The typed text as a number (text that is not one gives 0); no result when cancelled.
void F_GetInteger(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (MeteredWork_RefuseUnboundedWait()) return;
  const std::string prompt = TdGS(args, 0);
  const std::string def = TdGS(args, 1);
  std::string typed;
  if (InputQuery_GetString(Caption(), prompt.c_str(), def.c_str(), &typed))
    Builtin_ResultReal(result, std::atof(typed.c_str()));
  IO_Clear();
}
void F_GetStringAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string prompt = TdGS(args, 0);
  const std::string def = TdGS(args, 1);
  Builtin_ResultReal(result, InputQuery_GetStringAsync(Caption(), prompt.c_str(), def.c_str()));
}
void F_GetLoginAsync(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const std::string user = TdGS(args, 0);
  const std::string password = TdGS(args, 1);
  Builtin_ResultReal(result, InputQuery_GetLoginAsync(user.c_str(), password.c_str()));
}
// A chosen path joins the outside files the game may read (open) or write (save).
template <bool Save, bool Ext>
void F_GetFilename(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (MeteredWork_RefuseUnboundedWait()) return;
  const std::string filter = TdGS(args, 0);
  const std::string name = TdGS(args, 1);
  const std::string directory = Ext ? TdGS(args, 2) : "";
  const std::string title = Ext ? TdGS(args, 3) : "";
  const char* dir = Ext ? directory.c_str() : nullptr;
  const char* caption = Ext ? title.c_str() : nullptr;
  const std::string chosen = Save ? InputQuery_GetSaveFilename(filter.c_str(), name.c_str(), dir, caption)
                                  : InputQuery_GetOpenFilename(filter.c_str(), name.c_str(), dir, caption);
  if (!chosen.empty()) PathList_Add(Save ? &g_SavePathList : &g_BundlePathList, chosen.c_str(), 0);
  Builtin_ResultText(result, chosen);
  IO_Clear();
}

const BuiltinFunctionEntry kDialogBuiltins[] = {
    {"show_message", F_ShowMessage, 1},
    {"show_question", F_ShowQuestion, 1},
    {"show_message_async", F_ShowMessageAsync, 1},
    {"show_question_async", F_ShowQuestionAsync, 1},
    {"show_error", F_ShowError, 2},
    {"show_info", F_ShowInfo, 0},
    {"load_info", F_LoadInfo, 1},
    {"get_integer", F_GetInteger, 2},
    {"get_integer_async", F_GetStringAsync, 2},
    {"get_string", F_GetString, 2},
    {"get_string_async", F_GetStringAsync, 2},
    {"get_login_async", F_GetLoginAsync, 2},
    {"get_open_filename", F_GetFilename<false, false>, 2},
    {"get_save_filename", F_GetFilename<true, false>, 2},
    {"get_open_filename_ext", F_GetFilename<false, true>, 4},
    {"get_save_filename_ext", F_GetFilename<true, true>, 4},
};

struct InteractionStep {
  const char* name;
  bool newerOnly;
};

// The family's registration order.
const InteractionStep kInteractionOrder[] = {
    {"show_message", false},
    {"show_question", false},
    {"show_message_async", false},
    {"show_question_async", false},
    {"show_error", false},
    {"show_info", false},
    {"load_info", false},
    {"highscore_clear", false},
    {"highscore_add", false},
    {"highscore_value", false},
    {"highscore_name", false},
    {"draw_highscore", false},
    {"get_integer", false},
    {"get_integer_async", false},
    {"get_string", false},
    {"get_string_async", false},
    {"get_login_async", false},
    {"get_open_filename", false},
    {"get_save_filename", false},
    {"get_open_filename_ext", false},
    {"get_save_filename_ext", false},
    {"keyboard_get_numlock", false},
    {"keyboard_set_numlock", false},
    {"keyboard_key_press", false},
    {"keyboard_key_release", false},
    {"keyboard_set_map", false},
    {"keyboard_get_map", false},
    {"keyboard_unset_map", false},
    {"keyboard_check", false},
    {"keyboard_check_pressed", false},
    {"keyboard_check_released", false},
    {"keyboard_check_direct", false},
    {"mouse_check_button", false},
    {"mouse_check_button_pressed", false},
    {"mouse_check_button_released", false},
    {"mouse_wheel_up", false},
    {"mouse_wheel_down", false},
    {"keyboard_virtual_show", true},
    {"keyboard_virtual_hide", true},
    {"keyboard_virtual_status", true},
    {"keyboard_virtual_height", true},
    {"keyboard_clear", false},
    {"mouse_clear", false},
    {"io_clear", false},
    {"device_mouse_dbclick_enable", false},
    {"browser_input_capture", false},
};

}  // namespace

std::vector<const BuiltinFunctionEntry*> Interaction_Builtins(bool newer) {
  const BuiltinTable owners[] = {BuiltinTable_Of(kDialogBuiltins), HighScore_Builtins(), Window_InteractionBuiltins(),
                                 Input_KeyMouseBuiltins()};
  std::vector<const BuiltinFunctionEntry*> out;
  for (const InteractionStep& step : kInteractionOrder) {
    if (step.newerOnly && !newer) continue;
    const BuiltinFunctionEntry* entry = nullptr;
    for (const BuiltinTable& t : owners)
      if ((entry = BuiltinTable_Find(t, step.name))) break;
    if (!entry) {
      // A name of the order that no owner defines is a build mistake; stop before a game runs
      // with a builtin missing (every later id would shift).
      fprintf(stderr, "Interaction family: no routine for %s\n", step.name);
      abort();
    }
    out.push_back(entry);
  }
  // The touch gestures' settings close the family in the newer behaviour.
  if (newer) {
    const BuiltinTable gestures = Gesture_SettingBuiltins();
    for (int i = 0; i < gestures.count; ++i) out.push_back(&gestures.entries[i]);
  }
  return out;
}

void Interaction_RegisterBuiltins() {
  // The dialogs' caption: the game's display name, or the runner's own name without one.
  const std::string& name = GeneralInfo_Get().displayName;
  Window_SetCaption(name.empty() ? "Stonewake" : name.c_str());
  for (const BuiltinFunctionEntry* e : Interaction_Builtins(GeneralInfo_Get().newerBehaviour))
    BuiltinFunction_RegisterTable(e, 1);
}
