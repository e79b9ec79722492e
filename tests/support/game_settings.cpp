/*
 * A static table drives everything: each row pairs a way to read one setting with a way to change
 * it. The read pass turns the rows into text in table order, the change pass walks the same rows,
 * and the comparison matches two read passes by position. Builtin calls go through one helper that
 * turns a raised error into text, so a failing row does not end a pass. Reading has effects of its
 * own, because rows such as ds_list_create make a new thing on each read. Two passes are therefore
 * comparable only if both games made the same number of passes before them.
 */
#include "tests/support/game_settings.h"

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/audio/core/listener.h"
#include "runtime/audio/interface/audio_interface.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_call.h"
#include "runtime/core/array.h"
#include "runtime/core/error_report.h"
#include "runtime/core/overlay_switches.h"
#include "runtime/core/value.h"
#include "runtime/core/variable_ids.h"
#include "runtime/drawing/frame_draw.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_grid.h"
#include "runtime/graphics/gpu_texture.h"
#include "runtime/graphics/images/image_decode.h"
#include "runtime/graphics/render_state.h"
#include "runtime/graphics/textured_quads.h"
#include "runtime/input/key_mouse_builtins.h"
#include "runtime/net/save_load/async_save_load.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/rollback/rollback_runtime.h"
#include "runtime/shell/startup.h"
#include "runtime/sprites/draw_switches.h"
#include "runtime/sprites/texture_groups.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/window/game_window.h"
#include "runtime/world/dispatch/draw_switch.h"
#include "runtime/world/motion/motion_planning.h"

namespace {

// A builtin's argument: a number, or a text when `text` is set.
struct Arg {
  // The constructors are implicit so that a table row can list bare literals. The int overload is
  // needed beside the double one: a literal 0 would otherwise convert equally well to double and
  // to a null const char*, and the row would not compile.
  Arg(double n) : number(n) {}  // NOLINT
  Arg(int n) : number(n) {}  // NOLINT
  Arg(const char* t) : text(t) {}  // NOLINT
  double number = 0;
  // The pointer is borrowed, not copied. The table's string literals live as long as the program,
  // and any other text has to outlive its Arg.
  const char* text = nullptr;
};

// A row takes one of three forms on each side. If `engine` is set it does the reading and `read`
// is only a label; otherwise a leading '=' means a builtin variable, and anything else is a
// builtin's name. On the change side a null `change` hands over to `engineChange`, which must then
// be set, since it is called without a test.
struct Setting {
  const char* read;  // a builtin, "=variable", or the label of `engine`
  std::vector<Arg> readArgs;
  const char* change;  // a builtin or "=variable"
  // A "=variable" row needs at least one element here, because the first one is taken as the new
  // value without a size check.
  std::vector<Arg> changeArgs;
  std::string (*engine)() = nullptr;  // reads state no builtin reads
  void (*engineChange)() = nullptr;   // changes state no builtin changes (change is null)
};

std::string Number(double d) {
  char text[40];
  snprintf(text, sizeof text, "%.17g", d);
  return text;
}

// Each setting is changed to a value other than a new process's (the probes' own start reads
// show those).
const Setting kSettings[] = {
    // The language: the generator, the tolerance, the date's zone, the speed, the collector.
    {"random_get_seed", {}, "random_set_seed", {99}},
    {"irandom", {1000000}, "irandom", {1000000}},
    {"math_get_epsilon", {}, "math_set_epsilon", {0.01}},
    {"date_get_timezone", {}, "date_set_timezone", {1}},
    {"game_get_speed", {0}, "game_set_speed", {45, 0}},
    {"gc_get_target_frame_time", {}, "gc_target_frame_time", {500}},
    {"gc_is_enabled", {}, "gc_enable", {0}},
    {"scheduler_resolution_get", {}, "scheduler_resolution_set", {3}},
    {"ds precision", {}, "ds_set_precision", {0.5}, [] { return Number(DS_Epsilon()); }},
    {"grid bounds checks", {}, "bdl_release_mode", {1}, [] { return Number(DS_StrictMode()); }},
    // The window and the display.
    {"window_get_fullscreen", {}, "window_set_fullscreen", {1}},
    {"window_get_colour", {}, "window_set_colour", {255}},
    {"window_get_cursor", {}, "window_set_cursor", {-1}},
    {"window_get_caption", {}, "window_set_caption", {"the first game's caption"}},
    {"window_get_showborder", {}, "window_set_showborder", {0}},
    {"window_get_sizeable", {}, "window_set_sizeable", {1}},
    {"window_get_stayontop", {}, "window_set_stayontop", {1}},
    {"window_mouse_get_locked", {}, "window_mouse_set_locked", {1}},
    {"display_get_gui_width", {}, "display_set_gui_size", {100, 50}},
    {"display_get_gui_height", {}, "display_set_gui_maximise", {2, 3, 4, 5}},
    {"display_get_timing_method", {}, "display_set_timing_method", {1}},
    {"display_get_sleep_margin", {}, "display_set_sleep_margin", {7}},
    {"application_surface_is_enabled", {}, "application_surface_enable", {0}},
    {"application surface drawn", {}, "application_surface_draw_enable", {0},
     [] { return Number(FrameDraw_State().appSurfaceDrawEnabled); }},
    // The draw state.
    {"draw_get_colour", {}, "draw_set_colour", {255}},
    {"draw_get_alpha", {}, "draw_set_alpha", {0.5}},
    {"draw_get_halign", {}, "draw_set_halign", {1}},
    {"draw_get_valign", {}, "draw_set_valign", {1}},
    {"draw_get_lighting", {}, "draw_set_lighting", {1}},
    {"draw_get_circle_precision", {}, "draw_set_circle_precision", {64}},
    {"draw_get_swf_aa_level", {}, "draw_set_swf_aa_level", {0.5}},
    {"vector fringe", {}, "draw_enable_swf_aa", {1}, [] { return Number(Sprite_DrawSwitches().vectorFringe); }},
    {"draw_get_enable_skeleton_blendmodes", {}, "draw_enable_skeleton_blendmodes", {0}},
    {"draw_light_get_ambient", {}, "draw_light_define_ambient", {255}},
    {"draw_light_get", {1}, "draw_light_define_point", {1, 10, 20, 30, 40, 255}},
    {"draw events", {}, "draw_enable_drawevent", {0}, [] { return Number(World_DrawEventsEnabled()); }},
    {"font_add_get_enable_aa", {}, "font_add_enable_aa", {0}},
    // The GPU state.
    {"gpu_get_blendenable", {}, "gpu_set_blendenable", {0}},
    {"gpu_get_blendmode", {}, "gpu_set_blendmode", {1}},
    {"gpu_get_blendmode_ext", {}, "gpu_set_blendmode_ext", {2, 3}},
    {"gpu_get_alphatestenable", {}, "gpu_set_alphatestenable", {1}},
    {"gpu_get_alphatestref", {}, "gpu_set_alphatestref", {100}},
    {"gpu_get_colourwriteenable", {}, "gpu_set_colourwriteenable", {0, 1, 0, 1}},
    {"gpu_get_cullmode", {}, "gpu_set_cullmode", {1}},
    {"gpu_get_zwriteenable", {}, "gpu_set_zwriteenable", {0}},
    {"gpu_get_ztestenable", {}, "gpu_set_ztestenable", {1}},
    {"gpu_get_zfunc", {}, "gpu_set_zfunc", {3}},
    {"gpu_get_fog", {}, "gpu_set_fog", {1, 255, 10, 20}},
    {"gpu_get_depth", {}, "gpu_set_depth", {12}},
    {"surface_get_depth_disable", {}, "surface_depth_disable", {1}},
    {"gpu_get_texrepeat", {}, "gpu_set_texrepeat", {1}},
    {"gpu_get_tex_filter", {}, "gpu_set_tex_filter", {1}},
    {"gpu_get_tex_mip_enable", {}, "gpu_set_tex_mip_enable", {1}},
    {"gpu_get_tex_mip_filter", {}, "gpu_set_tex_mip_filter", {2}},
    {"gpu_get_tex_mip_bias", {}, "gpu_set_tex_mip_bias", {0.5}},
    {"gpu_get_tex_min_mip", {}, "gpu_set_tex_min_mip", {1}},
    {"gpu_get_tex_max_mip", {}, "gpu_set_tex_max_mip", {3}},
    {"gpu_get_tex_max_aniso", {}, "gpu_set_tex_max_aniso", {4}},
    {"matrix_stack_is_empty", {}, "matrix_stack_push", {}},
    {"GPU state stack", {}, "gpu_push_state", {}, [] { return Number(RenderStateManager::StackDepth()); }},
    {"vertex_format_end", {}, "vertex_format_begin", {}},
    // The world's switches.
    {"camera_get_default", {}, "camera_set_default", {0}},
    {"potential steps", {}, "mp_potential_settings", {50, 5, 2, 0},
     [] {
       // All four fields go into one reading, so a change that reaches only some of them still
       // shows as a difference.
       const MotionPotentialSettings& p = Motion_PotentialSettings();
       return Number(p.maxRotation) + "," + Number(p.rotationStep) + "," + Number(p.ahead) + "," + Number(p.onSpot);
     }},
    {"layer_is_draw_depth_forced", {}, "layer_force_draw_depth", {1, 7}},
    {"layer_get_forced_depth", {}, "layer_force_draw_depth", {1, 7}},
    {"layer_get_target_room", {}, "layer_set_target_room", {0}},
    {"tilemap_get_global_mask", {}, "tilemap_set_global_mask", {7}},
    {"texture group modes", {}, "texturegroup_set_mode", {1, 1},
     [] { return Number(TextureLoadManager::implicit) + "," + Number(TextureLoadManager::debugPanel); }},
    {"texture debug level", {}, "texture_debug_messages", {1}, [] { return Number(g_TextureDebugLevel); }},
    {"texture global scale", {}, "texture_global_scale", {2}, [] { return Number(Image_GetTextureGlobalScale()); }},
    {"shader corner ids", {}, "shader_enable_corner_id", {1}, [] { return Number(g_ShaderCornerId); }},
    // Sound.
    {"audio_get_master_gain", {0}, "audio_master_gain", {0.25}},
    {"audio_get_listener_mask", {}, "audio_set_listener_mask", {2}},
    {"audio debug flags", {}, "audio_debug", {1}, [] { return Number(AudioIF_DebugFlags()); }},
    {"audio falloff model", {}, "audio_falloff_set_model", {3}, [] { return Number(Audio_GetFalloffModel()); }},
    {"audio_group_get_gain", {0}, "audio_group_set_gain", {0, 0.5, 0}},
    {"video_get_volume", {}, "video_set_volume", {0.25}},
    // Input and the window's limits.
    {"double clicks", {}, "device_mouse_dbclick_enable", {0}, [] { return Number(Interaction_DoubleClickEnabled()); }},
    {"window limits", {}, "window_set_min_width", {320},
     [] { return Number(Window_State().minWidth) + "," + Number(Window_State().maxWidth); }},
    {"window height limits", {}, "window_set_max_height", {900},
     [] { return Number(Window_State().minHeight) + "," + Number(Window_State().maxHeight); }},
    {"keyboard_get_map", {65}, "keyboard_set_map", {65, 66}},
    {"=keyboard_string", {}, "=keyboard_string", {"typed"}},
    {"=keyboard_lastkey", {}, "=keyboard_lastkey", {65}},
    {"=keyboard_key", {}, "=keyboard_key", {66}},
    {"=keyboard_lastchar", {}, "=keyboard_lastchar", {"q"}},
    {"=mouse_lastbutton", {}, "=mouse_lastbutton", {2}},
    {"=cursor_sprite", {}, "=cursor_sprite", {0}},
    {"gesture_get_drag_time", {}, "gesture_drag_time", {0.75}},
    {"gesture_get_flick_speed", {}, "gesture_flick_speed", {9}},
    {"gesture_get_tap_count", {}, "gesture_tap_count", {1}},
    {"gesture_get_double_tap_distance", {}, "gesture_double_tap_distance", {0.2}},
    // The shell's game state.
    {"=score", {}, "=score", {10}},
    {"=lives", {}, "=lives", {9}},
    {"=health", {}, "=health", {50}},
    {"=show_score", {}, "=show_score", {0}},
    {"=caption_score", {}, "=caption_score", {"Points: "}},
    {"=transition_kind", {}, "=transition_kind", {3}},
    {"=show_lives", {}, "=show_lives", {0}},
    {"=caption_lives", {}, "=caption_lives", {"Lives: "}},
    {"=transition_steps", {}, "=transition_steps", {12}},
    {"=error_occurred", {}, "=error_occurred", {1}},
    {"=error_last", {}, "=error_last", {"the first game's error"}},
    {"variable_global_exists", {"settings_probe"}, "variable_global_set", {"settings_probe", 1}},
    {"is_debug_overlay_open", {}, "show_debug_overlay", {1}},
    {"debug overlay switches", {}, "show_debug_log", {1},
     [] { return Number(DebugOverlayFlags) + "," + Number(DebugOverlayScale) + "," + Number(DebugOverlayAlpha); }},
    {"overlay scale and alpha", {}, "show_debug_overlay", {0, 1, 2, 0.5},
     [] { return Number(DebugOverlayFlags) + "," + Number(DebugOverlayScale) + "," + Number(DebugOverlayAlpha); }},
    // A group of asynchronous saves left open.
    {"buffer group open", {}, "buffer_async_group_begin", {"settings_probe"}, [] { return Number(Buffer_AsyncGroupActive()); }},
    // Rollback options a game set without starting a rollback game.
    {"rollback random input", {}, "rollback_use_random_input", {0}, [] { return Number(Rollback_Runtime().randomInput); }},
    {"rollback manual start", {}, "rollback_use_manual_start", {}, [] { return Number(Rollback_Runtime().manualStart); }},
    {"rollback late join", {}, "rollback_use_late_join", {}, [] { return Number(Rollback_Runtime().lateJoinOption); }},
    {"rollback input delay", {}, "rollback_define_input_frame_delay", {3}, [] { return Number(Rollback_Runtime().inputDelay); }},
    {"rollback extra latency", {}, "rollback_define_extra_network_latency", {40},
     [] { return Number(Rollback_Runtime().extraLatency); }},
    // The network.
    {"network connect settings", {}, "network_set_config", {0, 1234},
     [] { return Number(Network_Settings().connectTimeoutMs) + "," + Number(Network_Settings().asyncConnect); }},
    {"network async connect", {}, "network_set_config", {1, 1}, [] { return Number(Network_Settings().asyncConnect); }},
    // The loader.
    // The loader's message of a game that could not start, which the start-up does not print twice.
    {"loader's last message", {}, nullptr, {}, [] { return Startup_LastShownMessage(); },
     [] { Startup_ShowLoaderMessage("(a loader's message, shown by the settings' probe)"); }},
    // The next ids of new tables and assets.
    {"ds_list_create", {}, "ds_list_create", {}},
    {"ds_map_create", {}, "ds_map_create", {}},
    {"ds_grid_create", {2, 2}, "ds_grid_create", {2, 2}},
    {"ds_stack_create", {}, "ds_stack_create", {}},
    {"ds_queue_create", {}, "ds_queue_create", {}},
    {"ds_priority_create", {}, "ds_priority_create", {}},
    {"buffer_create", {16, 1, 1}, "buffer_create", {16, 1, 1}},
    {"layer_create", {5}, "layer_create", {5}},
    {"part_system_create", {}, "part_system_create", {}},
    {"part_type_create", {}, "part_type_create", {}},
    {"path_add", {}, "path_add", {}},
    {"mp_grid_create", {0, 0, 2, 2, 8, 8}, "mp_grid_create", {0, 0, 2, 2, 8, 8}},
    {"camera_create", {}, "camera_create", {}},
    {"timeline_add", {}, "timeline_add", {}},
    {"room_add", {}, "room_add", {}},
    {"surface_create", {8, 8}, "surface_create", {8, 8}},
    {"audio_emitter_create", {}, "audio_emitter_create", {}},
    {"vertex_create_buffer", {}, "vertex_create_buffer", {}},
    {"physics_fixture_create", {}, "physics_fixture_create", {}},
    {"audio_create_sync_group", {0}, "audio_create_sync_group", {0}},
    {"virtual_key_add", {0, 0, 10, 10, 65}, "virtual_key_add", {0, 0, 10, 10, 65}},
    {"gif_open", {8, 8}, "gif_open", {8, 8}},
    {"dbg_view", {"settings probe", 0}, "dbg_view", {"settings probe", 0}},
    {"network_create_socket", {1}, "network_create_socket", {1}},
    // What a game leaves open: an INI file, a search of files.
    {"ini_read_string", {"s", "k", "no INI open"}, "ini_open", {"settings_probe.ini"}},
    {"file_find_next", {}, "file_find_first", {"*", 0}},
};

// The argument as a value (v is made from nothing).
void SetValue(RValue& v, const Arg& a) {
  v.ConstructUndefined();
  // The pointer decides, not the number: an Arg made from 0 has a null text and goes in as a
  // number.
  if (a.text)
    RValue::SetString(v, a.text);
  else
    v.ConstructFromDouble(a.number);
}

// A builtin called by name; false (with the text in *error) when it is not registered or raised
// an error.
bool CallBuiltin(CInstance* self, const char* name, const std::vector<Arg>& args, RValue* result,
                 std::string* error) {
  // A failed lookup and a negative id are treated alike, so the call below gets an id of 0 or
  // more.
  int id = -1;
  if (!BuiltinFunction_Find(name, &id) || id < 0) {
    *error = std::string("no builtin ") + name;
    return false;
  }
  // The vector gets its full size before the loop because argv keeps pointers to its elements.
  // Growing it inside the loop could move the elements and leave the earlier pointers dangling.
  std::vector<RValue> values(args.size());
  std::vector<RValue*> argv;
  for (size_t i = 0; i < args.size(); ++i) {
    SetValue(values[i], args[i]);
    argv.push_back(&values[i]);
  }
  bool ok = true;
  try {
    // The same instance is passed twice, as both of the call's instances. The result goes into the
    // caller's value, which the caller has to construct beforehand and free afterwards, also when
    // the call fails.
    Code_CallBuiltin(self, self, result, int(argv.size()), id, argv.data());
  } catch (TdBDLException& e) {
    // The exception carries a value that nobody else frees once it is caught here. The error text
    // does not come from that value but from the last error report.
    RValue::FreeIfOwningNoThrow(e.value);
    *error = std::string(name) + ": " + Error_LastReport();
    ok = false;
  }
  // The arguments are freed on success and on error alike, which is why the handler above only
  // clears `ok` and does not return.
  for (RValue& v : values) RValue::FreeIfOwningNoThrow(v);
  return ok;
}

// The text is made for comparing. The four number kinds print alike, so a getter that answers
// INT32 5 in one game and REAL 5 in the other shows no difference. Strings are put in quotes,
// which keeps the string "5" apart from the number 5. Kinds without a case of their own give only
// their kind number, so two different values of such a kind read the same.
std::string Text(const RValue& v, int depth = 0) {
  switch (v.Kind()) {
    case VALUE_REAL:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL: return Number(v.AsReal());
    case VALUE_REF: return "ref " + Number(v.AsReal());
    case VALUE_STRING: return std::string("\"") + RValue::GetString(v) + "\"";
    case VALUE_UNDEFINED: return "undefined";
    case VALUE_ARRAY: {
      // Arrays are written out at depths 0 to 3, and an array at depth 4 becomes "[...]". The
      // limit also ends the recursion for an array that contains itself. An array value with a
      // null pointer gives the same text.
      if (depth > 3 || !v.pArray) return "[...]";
      std::string s = "[";
      for (int32_t i = 0; i < v.pArray->Length(); ++i) s += (i ? "," : "") + Text(v.pArray->items[i], depth + 1);
      return s + "]";
    }
    default: return "kind " + Number(v.Kind());
  }
}

// Names the reading so that rows sharing a getter with different arguments stay apart:
// audio_group_get_gain with {0} becomes "audio_group_get_gain(0)". Variables, and reads without
// arguments, keep the bare name. Text arguments are written without quotes.
std::string Describe(const char* name, const std::vector<Arg>& args) {
  std::string s = name;
  if (*name == '=' || args.empty()) return s;
  s += "(";
  for (size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + (args[i].text ? std::string(args[i].text) : Number(args[i].number));
  return s + ")";
}

}  // namespace

// Each row yields exactly one reading, whatever goes wrong in it, because the comparison relies on
// positions. A failure becomes the value itself, so a getter that raises the same error in both
// games counts as unchanged.
std::vector<SettingReading> GameSettings_Read(CInstance* self) {
  std::vector<SettingReading> readings;
  for (const Setting& s : kSettings) {
    SettingReading r{Describe(s.read, s.readArgs), ""};
    // This test has to come first: the `read` of such a row is a label like "ds precision", which
    // the builtin lookup is not meant to find.
    if (s.engine) {
      r.value = s.engine();
    } else if (*s.read == '=') {
      // The search skips the leading '=', so "=score" looks up "score".
      const int32_t index = BuiltinVariable_Find(s.read + 1);
      RValue v;
      v.ConstructUndefined();
      // The index is tested first, so the getter is not called for an unknown name. A getter that
      // returns false gives the same "no variable" text.
      r.value = index >= 0 && BuiltinVariable_Get(self, index, -1, &v) ? Text(v) : "no variable";
      RValue::FreeIfOwningNoThrow(v);
    } else {
      RValue v;
      v.ConstructUndefined();
      std::string error;
      // The condition is fully evaluated before either branch, so `v` and `error` are already
      // filled when one of them is turned into text.
      r.value = CallBuiltin(self, s.read, s.readArgs, &v, &error) ? Text(v) : "error: " + error;
      // Freeing comes after Text has built its own string, so the reading does not depend on the
      // value any more.
      RValue::FreeIfOwningNoThrow(v);
    }
    readings.push_back(std::move(r));
  }
  return readings;
}

// Rows are applied in table order, and some act on the same state: both layer_force_draw_depth
// rows do, and so do the two that set the GUI size. What remains is the outcome of the last one. A
// refused change is noted and the loop goes on, so one run reports all refusals.
std::vector<std::string> GameSettings_Change(CInstance* self) {
  std::vector<std::string> refused;
  for (const Setting& s : kSettings) {
    if (!s.change) {
      // This form has no way to report a failure, so it adds nothing to the refusals.
      s.engineChange();
      continue;
    }
    if (*s.change == '=') {
      const int32_t index = BuiltinVariable_Find(s.change + 1);
      RValue v;
      // The value is built before the index is tested, so the free below is right for a found and
      // an unknown variable alike.
      SetValue(v, s.changeArgs[0]);
      if (index < 0 || !BuiltinVariable_Set(self, index, -1, &v)) refused.push_back(std::string("no variable ") + s.change);
      RValue::FreeIfOwningNoThrow(v);
      continue;
    }
    RValue v;
    v.ConstructUndefined();
    std::string error;
    // The call's result is dropped. For rows that create something this is the point: if the read
    // got list 0, the change makes list 1, and a later read that gives 0 again shows that the
    // numbering started over.
    if (!CallBuiltin(self, s.change, s.changeArgs, &v, &error)) refused.push_back(error);
    RValue::FreeIfOwningNoThrow(v);
  }
  return refused;
}

// Compares by position, not by looking up names, so both lists should come from the same table. A
// changed speed would read "game_get_speed(0): 60 -> 45".
std::vector<std::string> GameSettings_Differences(const std::vector<SettingReading>& first,
                                                  const std::vector<SettingReading>& second) {
  std::vector<std::string> differences;
  // Runs to the end of the longer list, so readings that only one side has are reported too.
  for (size_t i = 0; i < first.size() || i < second.size(); ++i) {
    // `a` and `b` may refer to this placeholder, so it has to live until the end of the loop body.
    const SettingReading none{"(none)", "(none)"};
    const SettingReading& a = i < first.size() ? first[i] : none;
    const SettingReading& b = i < second.size() ? second[i] : none;
    // A different name counts as a difference even when the values agree. The second name is then
    // added to the message, as in "x: 1 -> y 2".
    if (a.setting != b.setting || a.value != b.value)
      differences.push_back(a.setting + ": " + a.value + " -> " + (a.setting == b.setting ? "" : b.setting + " ") + b.value);
  }
  return differences;
}

// The count comes first, so an empty list still gives a line, "0 settings differ:".
std::string GameSettings_Lines(const std::vector<std::string>& differences) {
  std::string text = std::to_string(differences.size()) + " settings differ:\n";
  for (const std::string& d : differences) text += "  " + d + "\n";
  return text;
}

// Nothing is escaped, so reading the line back gives the same list only if no name or value
// contains " | ".
std::string GameSettings_Line(const std::vector<SettingReading>& readings) {
  std::string line;
  for (const SettingReading& r : readings) {
    // Once one reading is written the line holds at least its '=', so this test puts the separator
    // before every reading but the first.
    if (!line.empty()) line += " | ";
    line += r.setting + "=" + r.value;
  }
  return line;
}

// Undoes GameSettings_Line. From "=score=10 | draw_get_alpha=0.5" the first item is "=score=10";
// the search for '=' starts at 1 and stops at 6, which gives the setting "=score" and the value
// "10".
std::vector<SettingReading> GameSettings_FromLine(const std::string& line) {
  std::vector<SettingReading> readings;
  size_t at = 0;
  // The bound includes the size itself, so an empty line gives one reading with empty texts, not
  // an empty list.
  while (at <= line.size()) {
    size_t end = line.find(" | ", at);
    if (end == std::string::npos) end = line.size();
    const std::string item = line.substr(at, end - at);
    // Only the first '=' after the start splits the item, so a value may contain more of them. An
    // item without one becomes a name with an empty value.
    const size_t eq = item.find('=', 1);  // a variable's name starts with '='
    readings.push_back(eq == std::string::npos ? SettingReading{item, ""}
                                               : SettingReading{item.substr(0, eq), item.substr(eq + 1)});
    // Steps over the three characters of " | ". After the last item `end` is the line's size, so
    // this goes past it and ends the loop.
    at = end + 3;
  }
  return readings;
}
