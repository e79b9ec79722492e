// The operating-system and device builtins of the platform family: timer, configuration, the
// machine's description map, locale, permissions, DPI, pause, network, power saving,
// orientation, ratings and the release-mode switch.
#include <cstring>
#include <string>

#include "platform/system/system.h"
#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_resets.h"
#include "runtime/core/memory/memory.h"
#include "runtime/core/timing.h"
#include "runtime/data/general_info.h"
#include "runtime/ds/builtins/ds_builtins.h"
#include "runtime/ds/ds.h"
#include "runtime/ds/ds_map.h"
#include "runtime/extensions/platform_routines.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/graphics/display.h"
#include "runtime/graphics/display_modes/display_modes.h"
#include "runtime/graphics/vertex_buffers/vertex_buffer_builtins.h"

namespace {
using Args = RValue*;

bool g_releaseMode = false;
const GameReset kNoReleaseMode("release mode", [] { g_releaseMode = false; });

void AddPointer(CDS_Map* map, const char* key, void* pointer) {
  RValue k, v;
  RValue::InitString(k, key);
  v.ConstructUndefined();
  v.ptr = pointer;
  v.kind = VALUE_PTR;
  map->Add(k, v);
  RValue::FreeIfOwning(k);
}

}  // namespace

void Platform_get_timer(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, double(Timing_Time()));
}

void Platform_os_get_config(RValue& result, CInstance*, CInstance*, int, Args) {
  const std::string& name = GeneralInfo_Get().configName;
  RValue::SetString(result, name.empty() ? "Default" : name.c_str());
}

// The machine's description: the graphics adapter (the device back end's name here, no
// vendor or memory figures to report), the device objects as pointers, the machine identifier
// and "is64bit".
void Platform_os_get_info(RValue& result, CInstance*, CInstance*, int, Args) {
  int32_t index;
  {
    DsLockScope ds;
    index = DSMap_CreateWithEntries(0);
    CDS_Map* map = DSMap_Get(index);
    if (!map) {
      Builtin_ResultReal(result, -1);
      return;
    }
    plat::gpu::Backend* backend = plat::gpu::GetBackend();
    map->AddPair("video_adapter_description", 0, backend ? backend->Name() : "");
    for (const char* key : {"video_adapter_vendorid", "video_adapter_deviceid", "video_adapter_subsysid",
                            "video_adapter_revision", "video_adapter_dedicatedvideomemory",
                            "video_adapter_dedicatedsystemmemory", "video_adapter_sharedsystemmemory"})
      map->AddPair(key, 0, nullptr);
    AddPointer(map, "video_d3d11_device", g_Display.device);
    AddPointer(map, "video_d3d11_context", g_Display.context);
    AddPointer(map, "video_d3d11_swapchain", g_Display.swapChain);
  }
  char* id = OS_GetMachineId();
  if (id && strcmp(id, "NOT YET SUPPORTED") != 0) {
    if (strlen(id) > 2047) id[2047] = 0;
    RValue v;
    RValue::InitString(v, id);
    DSMap_AddKeyed(index, "udid", v);
    RValue::FreeIfOwning(v);
  }
  MM_FREE(id);
  DSMap_AddRealByIndex(index, "is64bit", 1);
  Builtin_ResultReal(result, index);
}

void Platform_os_get_language(RValue& result, CInstance*, CInstance*, int, Args) {
  char language[16], region[16];
  plat::System_UserLocale(language, region);
  RValue::SetString(result, language[0] ? language : "en");
}

void Platform_os_get_region(RValue& result, CInstance*, CInstance*, int, Args) {
  char language[16], region[16];
  plat::System_UserLocale(language, region);
  RValue::SetString(result, region[0] ? region : "US");
}

void Platform_os_permission(RValue& result, CInstance*, CInstance*, int, Args) { Builtin_ResultReal(result, 0); }
void Platform_code_is_compiled(RValue& result, CInstance*, CInstance*, int, Args) { Builtin_ResultReal(result, 1); }
void Platform_Zero(RValue& result, CInstance*, CInstance*, int, Args) { Builtin_ResultReal(result, 0); }

void Platform_display_get_dpi_x(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, Display_GetDpiX());
}
void Platform_display_get_dpi_y(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, Display_GetDpiY());
}

void Platform_os_is_paused(RValue& result, CInstance*, CInstance*, int, Args) {
  Builtin_ResultReal(result, OS_IsPaused() ? 1 : 0);
}

// Modes 0 to 3 all ask whether the machine is connected; an optional argument, 1 when absent.
void Platform_os_is_network_connected(RValue& result, CInstance*, CInstance*, int argc, Args args) {
  Builtin_ResultBool(result, false);
  const int32_t mode = argc > 0 ? TdGI32(args, 0) : 1;
  if (mode < 0 || mode > 3) {
    Error_Report("os_is_network_connected called with unsupported attempt_connection parameter (%d)\n", mode);
    return;
  }
  Builtin_ResultBool(result, plat::System_IsNetworkConnected());
}

// A desktop has no power saving, orientation lock or store rating: the arguments are read and
// nothing happens.
void Platform_os_powersave_enable(RValue&, CInstance*, CInstance*, int, Args args) { (void)TdGB(args, 0); }

void Platform_os_lock_orientation(RValue& result, CInstance*, CInstance*, int, Args args) {
  (void)TdGI32(args, 0);
  Builtin_ResultReal(result, 0);
}

void Platform_os_set_orientation_lock(RValue& result, CInstance*, CInstance*, int, Args args) {
  (void)TdGB(args, 0), (void)TdGB(args, 1);
  Builtin_ResultReal(result, 0);
}

void Platform_shop_leave_rating(RValue&, CInstance*, CInstance*, int, Args args) {
  for (int i = 0; i < 4; ++i) (void)TdGS(args, i);
}

// Release mode binds the grid accessors and the vertex writers without their argument and
// bounds tests; off puts the validating routines (those registered at start-up) back.
void Platform_bdl_release_mode(RValue&, CInstance*, CInstance*, int, Args args) {
  g_releaseMode = TdGR(args, 0) >= 0.5;
  DS_SetGridAccessors(!g_releaseMode);
  VertexBuffer_SetReleaseMode(g_releaseMode);
}
