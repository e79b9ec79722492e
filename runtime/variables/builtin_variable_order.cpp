// The ordered name list of the builtin variables: the index of a name is its builtin id. The
// instance variables come first, then the globals, with the other areas' globals in their places
// (the platform variables, the rollback variables, the live-wallpaper variables). An area's table
// supplies the getters and setters; a name whose area is not in the build is skipped, so the
// names after it move down. Adding a variable is one name here, in its place, and one row in its
// area's table.
#include <string_view>
#include <unordered_map>

#include "runtime/core/console.h"
#include "runtime/core/variable_ids.h"
#include "runtime/variables/builtin_variables.h"

namespace {

// Builds the builtin registry in a fixed order, whatever order the tables arrive in.
// BuiltinVariable_RegisterAll first indexes the supplied rows by name, then walks the two lists
// below and passes each match to BuiltinVariable_Register, which gives it the next free id. The
// registry count taken between the two walks becomes g_InstanceBuiltinCount, the boundary that the
// lookup code uses to tell instance variables from globals. Rows that neither walk has used are
// reported at the end.
const char* const kInstanceVariableOrder[] = {
    "x", "y", "xprevious", "yprevious", "xstart", "ystart", "hspeed", "vspeed", "direction",
    "speed", "friction", "gravity", "gravity_direction", "in_collision_tree", "object_index", "id",
    "alarm", "solid", "visible", "managed", "persistent", "depth", "bbox_left", "bbox_right",
    "bbox_top", "bbox_bottom", "sprite_index", "image_index", "image_single", "image_number",
    "sprite_width", "sprite_height", "sprite_xoffset", "sprite_yoffset", "image_xscale",
    "image_yscale", "image_angle", "image_alpha", "image_blend", "image_speed", "mask_index",
    "path_index", "path_position", "path_positionprevious", "path_speed", "path_scale",
    "path_orientation", "path_endaction", "timeline_index", "timeline_position", "timeline_speed",
    "timeline_running", "timeline_loop", "async_load", "event_data", "phy_rotation",
    "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
    "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping",
    "phy_linear_damping", "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass",
    "phy_inertia", "phy_com_x", "phy_com_y", "phy_speed", "phy_dynamic", "phy_kinematic",
    "phy_sleeping", "phy_position_xprevious", "phy_position_yprevious", "phy_collision_points",
    "phy_collision_x", "phy_collision_y", "phy_col_normal_x", "phy_col_normal_y", "display_aa",
    "delta_time", "webgl_enabled", "layer", "in_sequence", "sequence_instance",
    "drawn_by_sequence",
};

// A name listed here gets an id at or above g_InstanceBuiltinCount. BuiltinVariable_GetById then
// hands any holder straight to its getter, and Variable_GetOnObject looks the id up as an ordinary
// member. Moving a name between the two lists therefore changes how it is dispatched, not just its
// number.
const char* const kGlobalVariableOrder[] = {
    "argument_relative", "argument", "argument0", "argument1", "argument2", "argument3",
    "argument4", "argument5", "argument6", "argument7", "argument8", "argument9", "argument10",
    "argument11", "argument12", "argument13", "argument14", "argument15", "argument_count",
    "debug_mode", "pointer_invalid", "pointer_null", "undefined", "NaN", "infinity", "room",
    "room_first", "room_last", "transition_kind", "transition_steps", "score", "lives", "health",
    "game_id", "game_display_name", "game_project_name", "game_save_id", "working_directory",
    "temp_directory", "cache_directory", "program_directory", "instance_count", "instance_id",
    "room_width", "room_height", "room_caption", "room_speed", "room_persistent",
    "background_color", "background_showcolor", "background_colour", "background_showcolour",
    "background_visible", "background_foreground", "background_index", "background_x",
    "background_y", "background_width", "background_height", "background_htiled",
    "background_vtiled", "background_xscale", "background_yscale", "background_hspeed",
    "background_vspeed", "background_blend", "background_alpha", "view_enabled", "view_current",
    "view_visible", "view_xview", "view_yview", "view_wview", "view_hview", "view_xport",
    "view_yport", "view_wport", "view_hport", "view_angle", "view_hborder", "view_vborder",
    "view_hspeed", "view_vspeed", "view_object", "view_surface_id", "view_camera", "mouse_x",
    "mouse_y", "mouse_button", "mouse_lastbutton", "keyboard_key", "keyboard_lastkey",
    "keyboard_lastchar", "keyboard_string", "cursor_sprite", "show_score", "show_lives",
    "show_health", "caption_score", "caption_lives", "caption_health", "fps", "fps_real",
    "current_time", "current_year", "current_month", "current_day", "current_weekday",
    "current_hour", "current_minute", "current_second", "event_type", "event_number",
    "event_object", "event_action", "error_occurred", "error_last", "application_surface",
    "font_texture_page_size", "audio_bus_main",
    // the platform area
    "os_type", "os_device", "os_version", "os_browser", "browser_width", "browser_height",
    // the rollback area
    "rollback_current_frame", "rollback_confirmed_frame", "rollback_event_id",
    "rollback_event_param", "rollback_game_running", "rollback_api_server",
    // the live-wallpaper area
    "wallpaper_config", "wallpaper_subscription_data",
};

}  // namespace

void BuiltinVariable_RegisterAll(const BuiltinVariableTable* tables, int32_t tableCount) {
  // Both counts are tested because names and entries live in separate tables that must stay in
  // step: a leftover name would make each new entry read back the wrong name.
  if (g_BuiltinVariableCount || BuiltinVariable_NameCount()) BuiltinVariable_Clear();
  std::unordered_map<std::string_view, const BuiltinVariableDef*> supplied;
  // emplace keeps the first row for a name, so if two tables supply the same variable the earlier
  // table wins and the later row is dropped without a message. The keys are views of the rows' own
  // strings, which must stay valid during this call.
  for (int32_t t = 0; t < tableCount; ++t)
    for (int32_t i = 0; i < tables[t].count; ++i)
      supplied.emplace(tables[t].entries[i].name, &tables[t].entries[i]);
  auto registerListed = [&](const char* name) {
    auto it = supplied.find(name);
    // No id is used up here. With x and y supplied but xprevious missing, yprevious gets id 2.
    if (it == supplied.end()) return;
    BuiltinVariable_Register(name, it->second->getter, it->second->setter, it->second->field);
    // Removing the row leaves only unlisted names for the report below, and a name listed twice
    // would still be registered once.
    supplied.erase(it);
  };
  for (const char* name : kInstanceVariableOrder) registerListed(name);
  // Must stay between the two walks. If the first walk registers 90 names, ids 0 to 89 are
  // instance variables and the first global gets id 90.
  g_InstanceBuiltinCount = g_BuiltinVariableCount;
  for (const char* name : kGlobalVariableOrder) registerListed(name);
  // The map is unordered, so these lines can appear in any order.
  for (const auto& [name, def] : supplied)
    DebugConsole().Output("builtin variable %s is not in the ordered name list\n", def->name);
}
