// A runner for the tests of errors that end a game: the shell's own start-up and frame loop over
// a small game of its own routines (the real runner hands the game's routines over the same way).
// Which object the room holds decides what goes wrong; every routine is named by the code index
// the test's data file gives it:
//   0 obj_failing's Step: calls scr_check, which raises "the check failed".
//   1 obj_maker's Step: creates an obj_broken, whose Create (2) raises "the broken one failed".
//   3 obj_calm's Step: creates an obj_quiet (its Create, 4, runs clean), performs its own User
//     Defined 0 (5, clean) and a `with` over the obj_quiet instances, then raises "the calm one
//     failed" itself.
//   6 the creation code of a placed obj_quiet: raises "the creation code failed" after the
//     instance's Create.
// The errors the frame loop meets outside any event, each set up by a Create (the scripts are
// script assets, so that the frame loop calls them by their index, as a game's):
//   7 scr_check as a script asset (raises "the check failed").
//   8, 9 obj_layer_begin, obj_layer_end: a new layer's begin or end script is scr_check.
//   10, 11 obj_camera_begin, obj_camera_update: view 0's camera's begin or update script is
//     scr_check.
//   12 obj_target_left's Draw: sets a new surface as the target and leaves it set.
//   13 scr_native: lets out a C++ exception, std::length_error("the native one failed"), as a
//     builtin's standard container might; 14 obj_layer_native: a new layer's begin script is
//     scr_native.
//   15 obj_native's Step: lets out std::bad_alloc itself.
//   16 scr_handler (the game's unhandled-error handler): prints "handled: " and the error's
//     message, and gives 3; 17 scr_handler_fails raises "the handler failed".
//   18, 19 obj_handled, obj_handler_fails: their Create sets scr_handler or scr_handler_fails as
//     the handler (placed before the object whose error it is to handle).
//   20 scr_handler_nests makes an obj_broken, whose Create raises in the handler's own run; 21
//     obj_handler_nests sets it as the handler.
// A game that leaves behind what a game can change, for the tests of a second game in one process:
//   22 obj_probe's Create prints "probe:" and what it reads of the settings a game can change
//     (tests/support/game_settings.h), then changes each of them ("probe refused:" names the
//     changes that raised an error).
// The game's folder, for the tests of working_directory:
//   23 obj_folder's Create prints "folder: [<working_directory>]" and what file_exists,
//     file_text_open_read (its first line) and buffer_load (its text) find of
//     working_directory + "beside.txt", and " data=<file_exists of working_directory +
//     "data.win">"; then it writes working_directory + "wd_written.txt" (a text file) and
//     working_directory + "wd_saved.bin" (a buffer's file) and prints what file_exists finds of
//     both by their bare names and by working_directory + name (" wrote: bare=<0|1>,<0|1>
//     named=<0|1>,<0|1>"), the text file's first line read by each name (" text=<bare>|<named>")
//     and the buffer's text loaded by its bare name (" buffer=<text>"); then it writes "wd_bare.txt"
//     by its bare name and prints what file_exists and a read find of it through working_directory
//     (" bare: named=<0|1> text=<first line>"), deletes working_directory + "wd_bare.txt" and prints
//     whether the bare name still exists (" deleted=<0|1>"), and makes the folder "wd_folder" by its
//     bare name and prints directory_exists of working_directory + "wd_folder" (" folder=<0|1>").
// Libraries a game defines functions of, for the tests of a second game in one process:
//   24 obj_library's Create prints "library: before=<functions defined> descriptors=<open>", then
//     defines build_answer of the game folder's libext_build1.so and build_twice of it, and
//     prints " defined=<id>,<id> answers=<build_answer()>,<build_twice(10)>".
#include <dirent.h>

#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/code/routine.h"
#include "runtime/core/error_report.h"
#include "runtime/core/variable_ids.h"
#include "runtime/extensions/dll_functions.h"
#include "runtime/core/objects/object_services.h"
#include "runtime/shell/startup.h"
#include "runtime/variables/builtin_variables.h"
#include "tests/support/game_settings.h"

namespace {

// A builtin called by name with number or text arguments; its result as a number (-1 when it is
// not one).
double Call(CInstance* self, CInstance* other, const char* name, std::vector<RValue> args) {
  int id = -1;
  if (!BuiltinFunction_Find(name, &id) || id < 0) {
    Error_Report("no builtin %s", name);
    return -1;
  }
  std::vector<RValue*> argv;
  for (RValue& a : args) argv.push_back(&a);
  RValue result;
  result.ConstructUndefined();
  Code_CallBuiltin(self, other, &result, int(argv.size()), id, argv.data());
  const uint32_t kind = result.Kind();
  const double number = kind == VALUE_REAL || kind == VALUE_INT32 || kind == VALUE_INT64 || kind == VALUE_REF ||
                                kind == VALUE_BOOL
                            ? result.AsReal()
                            : -1;
  RValue::FreeIfOwning(result);
  return number;
}

RValue Number(double d) {
  RValue v;
  v.ConstructFromDouble(d);
  v.flags = 0;
  return v;
}

RValue Text(const char* s) {
  RValue v;
  v.ConstructUndefined();
  RValue::SetString(v, s);
  return v;
}

// The index of an object by name (asset_get_index).
double ObjectIndex(CInstance* self, const char* name) {
  int id = -1;
  if (!BuiltinFunction_Find("asset_get_index", &id) || id < 0) return -1;
  RValue arg = Text(name);
  RValue* argv[] = {&arg};
  RValue result;
  result.ConstructUndefined();
  Code_CallBuiltin(self, self, &result, 1, id, argv);
  const double index = result.AsReal();
  RValue::FreeIfOwning(result);
  RValue::FreeIfOwning(arg);
  return index;
}

RValue& ScrCheck(CInstance*, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_check", 1);
  BDL_LINE(3);
  Error_Report("the check failed");
  return result;
}

void FailingStep(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_failing_Step_0");
  RValue result;
  result.ConstructUndefined();
  ScrCheck(self, other, result, 0, nullptr);
}

void MakerStep(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_maker_Step_0");
  Call(self, other, "instance_create_depth", {Number(0), Number(0), Number(0), Number(ObjectIndex(self, "obj_broken"))});
}

void BrokenCreate(CInstance*, CInstance*) {
  BDL_EVENT("bdl_Object_obj_broken_Create_0");
  Error_Report("the broken one failed");
}

void CalmStep(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_calm_Step_0");
  const double quiet = ObjectIndex(self, "obj_quiet");
  Call(self, other, "instance_create_depth", {Number(0), Number(0), Number(0), Number(quiet)});
  Call(self, other, "event_perform", {Number(7), Number(10)});  // ev_other, ev_user0
  BDL_WITH(bdl::Value(quiet)) { Call(self, other, "show_debug_message", {Text("with obj_quiet")}); }
  Error_Report("the calm one failed");
}

void QuietCreate(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_quiet_Create_0");
  Call(self, other, "show_debug_message", {Text("obj_quiet created")});
}

void CalmUser0(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_calm_Other_10");
  Call(self, other, "show_debug_message", {Text("obj_calm user event 0")});
}

void PlacedQuietCreationCode(CInstance*, CInstance*) {
  BDL_EVENT("bdl_RoomCC_rm_errors_0_Create");
  Error_Report("the creation code failed");
}

// A new layer's begin or end script, or view 0's camera's begin or update script, is `script`.
void SetLayerScript(CInstance* self, const char* setter, const char* script) {
  const double layer = Call(self, self, "layer_create", {Number(0)});
  Call(self, self, setter, {Number(layer), Number(ObjectIndex(self, script))});
}
void SetCameraScript(CInstance* self, const char* setter) {
  const double camera = Call(self, self, "view_get_camera", {Number(0)});
  Call(self, self, setter, {Number(camera), Number(ObjectIndex(self, "scr_check"))});
}

void LayerBeginCreate(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_layer_begin_Create_0");
  SetLayerScript(self, "layer_script_begin", "scr_check");
}
void LayerEndCreate(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_layer_end_Create_0");
  SetLayerScript(self, "layer_script_end", "scr_check");
}
void CameraBeginCreate(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_camera_begin_Create_0");
  SetCameraScript(self, "camera_set_begin_script");
}
void CameraUpdateCreate(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_camera_update_Create_0");
  SetCameraScript(self, "camera_set_update_script");
}

void TargetLeftDraw(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_target_left_Draw_0");
  const double surface = Call(self, other, "surface_create", {Number(64), Number(64)});
  Call(self, other, "surface_set_target", {Number(surface)});
}

RValue& ScrNative(CInstance*, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_native", 1);
  throw std::length_error("the native one failed");
}
void LayerNativeCreate(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_layer_native_Create_0");
  SetLayerScript(self, "layer_script_begin", "scr_native");
}
void NativeStep(CInstance*, CInstance*) {
  BDL_EVENT("bdl_Object_obj_native_Step_0");
  throw std::bad_alloc();
}

RValue& ScrHandler(CInstance* self, CInstance* other, RValue& result, int argc, RValue** argv) {
  BDL_SCRIPT("bdl_Script_scr_handler", 1);
  RValue message;
  message.ConstructUndefined();
  if (argc > 0 && argv[0]->Kind() == VALUE_OBJECT) Objects().getMember(argv[0]->pObj, "message", &message);
  const std::string text = std::string("handled: ") + (message.Kind() == VALUE_STRING ? RValue::GetString(message) : "?");
  RValue::FreeIfOwning(message);
  Call(self, other, "show_debug_message", {Text(text.c_str())});
  result.ConstructFromDouble(3);
  return result;
}
RValue& ScrHandlerFails(CInstance*, CInstance*, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_handler_fails", 1);
  Error_Report("the handler failed");
  return result;
}
void HandledCreate(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_handled_Create_0");
  Call(self, other, "exception_unhandled_handler", {Number(ObjectIndex(self, "scr_handler"))});
}
void HandlerFailsCreate(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_handler_fails_Create_0");
  Call(self, other, "exception_unhandled_handler", {Number(ObjectIndex(self, "scr_handler_fails"))});
}

RValue& ScrHandlerNests(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_scr_handler_nests", 1);
  Call(self, other, "instance_create_depth", {Number(0), Number(0), Number(0), Number(ObjectIndex(self, "obj_broken"))});
  return result;
}
void HandlerNestsCreate(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_handler_nests_Create_0");
  Call(self, other, "exception_unhandled_handler", {Number(ObjectIndex(self, "scr_handler_nests"))});
}

void ProbeCreate(CInstance* self, CInstance*) {
  BDL_EVENT("bdl_Object_obj_probe_Create_0");
  const std::string line = GameSettings_Line(GameSettings_Read(self));
  std::string refused;
  for (const std::string& r : GameSettings_Change(self)) refused += " " + r;
  printf("probe: %s\n", line.c_str());
  if (!refused.empty()) printf("probe refused:%s\n", refused.c_str());
  fflush(stdout);
}

// A builtin's result as text ("" when it is no string); the arguments as for Call.
std::string CallText(CInstance* self, CInstance* other, const char* name, std::vector<RValue> args) {
  int id = -1;
  if (!BuiltinFunction_Find(name, &id) || id < 0) return "";
  std::vector<RValue*> argv;
  for (RValue& a : args) argv.push_back(&a);
  RValue result;
  result.ConstructUndefined();
  Code_CallBuiltin(self, other, &result, int(argv.size()), id, argv.data());
  const char* text = result.Kind() == VALUE_STRING ? RValue::GetString(result) : nullptr;
  std::string out = text ? text : "";
  RValue::FreeIfOwning(result);
  for (RValue& a : args) RValue::FreeIfOwning(a);
  return out;
}

void FolderCreate(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_folder_Create_0");
  RValue folder;
  folder.ConstructUndefined();
  BuiltinVariable_Get(self, BuiltinVariable_Find("working_directory"), kNoIndex, &folder);
  const char* text = folder.Kind() == VALUE_STRING ? RValue::GetString(folder) : nullptr;
  const std::string wd = text ? text : "(not a string)";
  RValue::FreeIfOwning(folder);
  const std::string name = wd + "beside.txt";
  std::string line = "folder: [" + wd + "]";
  line += " exists=" + std::to_string(int(Call(self, other, "file_exists", {Text(name.c_str())})));
  const double file = Call(self, other, "file_text_open_read", {Text(name.c_str())});
  line += " text=";
  if (file >= 0) {
    line += CallText(self, other, "file_text_read_string", {Number(file)});
    Call(self, other, "file_text_close", {Number(file)});
  } else {
    line += "(none)";
  }
  const double buffer = Call(self, other, "buffer_load", {Text(name.c_str())});
  line += " buffer=";
  if (buffer >= 0) {
    line += CallText(self, other, "buffer_read", {Number(buffer), Number(11)});  // buffer_string
    Call(self, other, "buffer_delete", {Number(buffer)});
  } else {
    line += "(none)";
  }
  line += " data=" + std::to_string(int(Call(self, other, "file_exists", {Text((wd + "data.win").c_str())})));
  // Written through working_directory, found and read by both names.
  const std::string written = wd + "wd_written.txt", saved = wd + "wd_saved.bin";
  const double out = Call(self, other, "file_text_open_write", {Text(written.c_str())});
  Call(self, other, "file_text_write_string", {Number(out), Text("written through it")});
  Call(self, other, "file_text_close", {Number(out)});
  const double made = Call(self, other, "buffer_create", {Number(16), Number(1), Number(1)});  // buffer_grow
  Call(self, other, "buffer_write", {Number(made), Number(11), Text("saved through it")});   // buffer_string
  Call(self, other, "buffer_save", {Number(made), Text(saved.c_str())});
  Call(self, other, "buffer_delete", {Number(made)});
  auto exists = [&](const std::string& name) {
    return std::to_string(int(Call(self, other, "file_exists", {Text(name.c_str())})));
  };
  auto firstLine = [&](const std::string& name) {
    const double in = Call(self, other, "file_text_open_read", {Text(name.c_str())});
    if (in < 0) return std::string("(none)");
    const std::string read = CallText(self, other, "file_text_read_string", {Number(in)});
    Call(self, other, "file_text_close", {Number(in)});
    return read;
  };
  line += " wrote: bare=" + exists("wd_written.txt") + "," + exists("wd_saved.bin") + " named=" + exists(written) + "," +
          exists(saved) + " text=" + firstLine("wd_written.txt") + "|" + firstLine(written);
  const double loaded = Call(self, other, "buffer_load", {Text("wd_saved.bin")});
  line += " buffer=";
  if (loaded >= 0) {
    line += CallText(self, other, "buffer_read", {Number(loaded), Number(11)});
    Call(self, other, "buffer_delete", {Number(loaded)});
  } else {
    line += "(none)";
  }
  // Written by its bare name, found and read through working_directory, then deleted through it;
  // a folder made by its bare name, seen through it.
  const double bare = Call(self, other, "file_text_open_write", {Text("wd_bare.txt")});
  Call(self, other, "file_text_write_string", {Number(bare), Text("written bare")});
  Call(self, other, "file_text_close", {Number(bare)});
  line += " bare: named=" + exists(wd + "wd_bare.txt") + " text=" + firstLine(wd + "wd_bare.txt");
  Call(self, other, "file_delete", {Text((wd + "wd_bare.txt").c_str())});
  line += " deleted=" + exists("wd_bare.txt");
  Call(self, other, "directory_create", {Text("wd_folder")});
  line += " folder=" + std::to_string(int(Call(self, other, "directory_exists", {Text((wd + "wd_folder").c_str())})));
  Call(self, other, "show_debug_message", {Text(line.c_str())});
}

// The descriptors the process has open (the listing's own left out).
int OpenDescriptors() {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  int count = 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++count;
  closedir(d);
  return count - 1;
}

void LibraryCreate(CInstance* self, CInstance* other) {
  BDL_EVENT("bdl_Object_obj_library_Create_0");
  std::string line = "library: before=" + std::to_string(DLL_FunctionCount()) +
                     " descriptors=" + std::to_string(OpenDescriptors());
  const double answer = Call(self, other, "external_define",
                             {Text("libext_build1.so"), Text("build_answer"), Number(0), Number(0), Number(0)});
  const double twice = Call(self, other, "external_define",
                            {Text("libext_build1.so"), Text("build_twice"), Number(0), Number(0), Number(1), Number(0)});
  char text[160];
  snprintf(text, sizeof text, " defined=%g,%g answers=%g,%g", answer, twice,
           Call(self, other, "external_call", {Number(answer)}),
           Call(self, other, "external_call", {Number(twice), Number(10)}));
  line += text;
  Call(self, other, "show_debug_message", {Text(line.c_str())});
}

template <typename F>
GeneratedFunction Routine(const char* name, F* routine) {
  return GeneratedFunction{name, reinterpret_cast<void*>(routine), nullptr};
}

}  // namespace

int main(int argc, char** argv) {
  GameCode code;
  code.routines = {GeneratedFunction{"bdl_Object_obj_failing_Step_0", reinterpret_cast<void*>(FailingStep), nullptr},
                   GeneratedFunction{"bdl_Object_obj_maker_Step_0", reinterpret_cast<void*>(MakerStep), nullptr},
                   GeneratedFunction{"bdl_Object_obj_broken_Create_0", reinterpret_cast<void*>(BrokenCreate), nullptr},
                   GeneratedFunction{"bdl_Object_obj_calm_Step_0", reinterpret_cast<void*>(CalmStep), nullptr},
                   GeneratedFunction{"bdl_Object_obj_quiet_Create_0", reinterpret_cast<void*>(QuietCreate), nullptr},
                   GeneratedFunction{"bdl_Object_obj_calm_Other_10", reinterpret_cast<void*>(CalmUser0), nullptr},
                   GeneratedFunction{"bdl_RoomCC_rm_errors_0_Create", reinterpret_cast<void*>(PlacedQuietCreationCode),
                                     nullptr},
                   Routine("bdl_Script_scr_check", ScrCheck),
                   Routine("bdl_Object_obj_layer_begin_Create_0", LayerBeginCreate),
                   Routine("bdl_Object_obj_layer_end_Create_0", LayerEndCreate),
                   Routine("bdl_Object_obj_camera_begin_Create_0", CameraBeginCreate),
                   Routine("bdl_Object_obj_camera_update_Create_0", CameraUpdateCreate),
                   Routine("bdl_Object_obj_target_left_Draw_0", TargetLeftDraw),
                   Routine("bdl_Script_scr_native", ScrNative),
                   Routine("bdl_Object_obj_layer_native_Create_0", LayerNativeCreate),
                   Routine("bdl_Object_obj_native_Step_0", NativeStep),
                   Routine("bdl_Script_scr_handler", ScrHandler),
                   Routine("bdl_Script_scr_handler_fails", ScrHandlerFails),
                   Routine("bdl_Object_obj_handled_Create_0", HandledCreate),
                   Routine("bdl_Object_obj_handler_fails_Create_0", HandlerFailsCreate),
                   Routine("bdl_Script_scr_handler_nests", ScrHandlerNests),
                   Routine("bdl_Object_obj_handler_nests_Create_0", HandlerNestsCreate),
                   Routine("bdl_Object_obj_probe_Create_0", ProbeCreate),
                   Routine("bdl_Object_obj_folder_Create_0", FolderCreate),
                   Routine("bdl_Object_obj_library_Create_0", LibraryCreate)};
  Startup_SetGameCode(std::move(code));
  return Startup_Main(argc, argv);
}
