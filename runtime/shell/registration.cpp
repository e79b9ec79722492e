// The composition root's registrations: every builtin family and every builtin-variable table,
// in id order. A new area adds its registration here.
#include <iterator>

#include "runtime/sequences/sequence_builtins.h"
#include "runtime/sequences/time_sources/time_source_builtins.h"
#include "runtime/audio/interface/audio_builtins.h"
#include "runtime/code/builtins.h"
#include "runtime/code/code_variables.h"
#include "runtime/code/game_state.h"
#include "runtime/code/internal_builtins.h"
#include "runtime/core/console.h"
#include "runtime/data/game_variables.h"
#include "runtime/data/general_info.h"
#include "runtime/data/load_game.h"
#include "runtime/debug/debug_event.h"
#include "runtime/debug/debug_view_builtins.h"
#include "runtime/debug/overlay/overlay_builtins.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/csv/csv_builtins.h"
#include "runtime/ds/json/json_builtins.h"
#include "runtime/drawing/drawing_builtins.h"
#include "runtime/drawing/effects/layer_effects.h"
#include "runtime/drawing/drawing_variables.h"
#include "runtime/drawing/graphics3d_builtins.h"
#include "runtime/extensions/dll_functions.h"
#include "runtime/extensions/extension_builtins.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/extensions/wallpaper/wallpaper.h"
#include "runtime/files/buffers/buffer_builtins.h"
#include "runtime/files/file_system/file_builtins.h"
#include "runtime/files/save_area.h"
#include "runtime/graphics/gif/gif_builtins.h"
#include "runtime/graphics/shader.h"
#include "runtime/graphics/surfaces/surface_buffer_builtins.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer_builtins.h"
#include "runtime/graphics/vertex_format_builtins.h"
#include "runtime/input/gamepad/gamepad_builtins.h"
#include "runtime/input/input_variables.h"
#include "runtime/window/interaction_builtins.h"
#include "runtime/window/window_builtins.h"
#include "runtime/language/gc_builtins.h"
#include "runtime/language/language.h"
#include "runtime/net/http_builtins.h"
#include "runtime/net/save_load/save_load_builtins.h"
#include "runtime/net/save_load/zip_builtins.h"
#include "runtime/rollback/rollback_builtins.h"
#include "runtime/net/sockets/network_builtins.h"
#include "runtime/net/sockets/network_settings.h"
#include "runtime/shell/command_line.h"
#include "runtime/world/dispatch/event_builtins.h"
#include "runtime/world/instances/game_builtins.h"
#include "runtime/world/instances/high_score.h"
#include "runtime/world/instances/instance_variables.h"
#include "runtime/resources/resources.h"
#include "runtime/world/cameras/camera_builtins.h"
#include "runtime/world/cameras/view_mapping.h"
#include "runtime/world/layers/layer_builtins.h"
#include "runtime/shell/runner.h"
#include "runtime/shell/shell_variables.h"
#include "runtime/particles/particle_builtins.h"
#include "runtime/physics/physics_world.h"
#include "runtime/world/physics/physics.h"
#include "runtime/shell/startup.h"
#include "runtime/variables/builtin_variables.h"
#include "runtime/world/rooms/room_variables.h"
#include "runtime/variables/variable_builtins.h"
#include "runtime/vm/vm.h"

void Startup_RegisterBuiltins() {
  // Builtin functions: a builtin's id is its place in this sequence of families.
  BuiltinFunction_Clear();
  // Each family's label goes to the progress console before it registers (the families that
  // have not landed print their label and register nothing).
  TConsole& progress = ProgressConsole();
  // The game's name is known now (the general information is read just before): the save and
  // bundle areas are set unless a test or an earlier pass set them.
  if (!*LoadSave_GetSaveDirectory()) LoadSave_SetSaveDirectory(Runner_GetSaveDirectory().c_str());
  if (!*LoadSave_GetBundleDirectory()) LoadSave_SetBundleDirectory(Runner_GetBundleDirectory().c_str());
  // The game's working_directory names the bundle area too (a folder given as an absolute path
  // from elsewhere than the current directory, most of all).
  if (!*LoadSave_GetWorkingDirectory() && g_WorkingDirectory)
    LoadSave_SetWorkingDirectory(g_WorkingDirectory);
  // The camera and view family is registered by the pre-initialisation, ahead of every family
  // the loader registers: its ids come first.
  Camera_RegisterBuiltins();
  Internal_RegisterBuiltins();
  progress.Output("HighScore..");
  if (*LoadSave_GetSaveDirectory()) HighScore_Load();
  progress.Output("Game..");
  Game_RegisterBuiltins();
  progress.Output("Math..");
  Language_RegisterBuiltins();
  DebugEvent_RegisterBuiltins();  // the last of the debug-output builtins, which reads every area
  Variable_RegisterBuiltins();
  progress.Output("Graphic..");
  Drawing_RegisterBuiltins();  // colours, draw state and shapes, sprites, text and fonts
  Window_RegisterBuiltins();
  DebugView_RegisterBuiltins();  // the family ends with the debug views
  progress.Output("Action..");
  progress.Output("File..");
  Event_RegisterBuiltins();
  // Native calls of the game's own libraries, unless the data file or -steam switch them off.
  if (!GeneralInfo_Get().noExternalCalls) Extension_RegisterExternalCallBuiltins();
  File_RegisterBuiltins();  // files, folders, file names, command line, environment, then INI
  // The file family ends with the JSON conversions and load_csv, which the data structures
  // provide (the files area sits below them), and the HTTP requests and zip builtins of the net
  // area.
  Json_RegisterBuiltins();
  Csv_RegisterBuiltins();
  Http_RegisterBuiltins();
  Zip_RegisterBuiltins();  // the zip builtins work through the net area's asynchronous requests
  progress.Output("Resource..");
  Resource_RegisterBuiltins();
  SequenceBuiltins_Register();  // sequences and animation curves, newer behaviour only
  Effects_RegisterBuiltins();  // the fx and layer-fx names, newer behaviour only
  Resource_RegisterTagBuiltins();
  progress.Output("Interaction..");
  Interaction_RegisterBuiltins();
  progress.Output("3D..");
  Graphics3D_RegisterBuiltins(GeneralInfo_Get().newerBehaviour);
  progress.Output("Particle..");
  ParticleBuiltins_Register();  // particle types, systems, emitters, assets and legacy effects
  progress.Output("Misc..");
  if (GeneralInfo_Get().newerBehaviour) {
    Gif_RegisterBuiltins();  // GIF recordings of surfaces
    GC_RegisterBuiltins();   // the collector's switches and statistics
  }
  Extension_RegisterBuiltins();  // the packages' presence, versions and options
  DLL_Settings().externalCallsDisabled = Runner_Options().externalCallsDisabled;
  progress.Output("Time..");
  TimeSource_RegisterBuiltins();
  progress.Output("DS..");
  DS_RegisterBuiltins();
  progress.Output("Sound..");
  Audio_RegisterBuiltins();
  progress.Output("Physics..");
  if (Runner_StartupFlags().debugOption || Runner_StartupFlags().debugMode) Physics_EnableAsserts();
  Physics_RegisterBuiltins();
  progress.Output("Gamepad..");
  Gamepad_RegisterBuiltins();
  progress.Output("Buffers..");
  Buffer_RegisterBuiltins({Surface_BufferBuiltins(), VertexBuffer_BufferBuiltins(), AsyncSaveLoad_BufferBuiltins()});
  VertexBuffer_RegisterBuiltins();
  progress.Output("Networking..");
  Network_RegisterBuiltins();
  Network_Settings().debug = Runner_Options().networkDebug;
  Network_Settings().liveWallpaper = Runner_StartupFlags().liveWallpaper;
  progress.Output("Shaders..");
  VertexFormat_RegisterBuiltins();
  Shader_RegisterBuiltins();
  progress.Output("Tandem..");
  Platform_RegisterBuiltins();
  Platform_RegisterWindows8Builtins();
  Wallpaper_RegisterBuiltins();
  Layer_RegisterBuiltins();
  progress.Output("Multiplayer..");
  VM_RegisterBuiltins();
  DebugOverlay_RegisterBuiltins();
  Rollback_RegisterBuiltins();
  progress.Output("Fini\n");

  // Builtin variables: every area's table; the registry's ordered name list gives the ids.
  int32_t count = 0;
  const BuiltinVariableTable* tables = Startup_BuiltinVariableTables(&count);
  BuiltinVariable_RegisterAll(tables, count);
}

const BuiltinVariableTable* Startup_BuiltinVariableTables(int32_t* count) {
  static const BuiltinVariableTable kTables[] = {
      Instance_BuiltinVariables(), Event_BuiltinVariables(),   Code_BuiltinVariables(),
      GameData_BuiltinVariables(), Room_BuiltinVariables(),    Physics_BuiltinVariables(),
      Input_BuiltinVariables(),    View_MouseBuiltinVariables(), Drawing_BuiltinVariables(),
      Shell_BuiltinVariables(),    Rollback_BuiltinVariables(),  Platform_BuiltinVariables(),
      Wallpaper_BuiltinVariables(),
  };
  *count = int32_t(std::size(kTables));
  return kTables;
}
