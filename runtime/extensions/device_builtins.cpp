// The pointing-device and virtual-key builtins of the platform family: buttons and room
// positions of mouse devices 0-9, their raw window positions, and the virtual-key records.
#include "runtime/code/arguments.h"
#include "runtime/code/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/extensions/platform_routines.h"
#include "runtime/extensions/platform_services.h"
#include "runtime/input/input_recorder.h"
#include "runtime/input/io_state.h"
#include "runtime/input/key_mouse_builtins.h"
#include "runtime/input/virtual_keys.h"
#include "runtime/world/cameras/view_mapping.h"

#include <cmath>

#define DEVICE_FN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

namespace {
using Args = RValue*;

template <bool (*Check)(int32_t button, int32_t device)>
void MouseButton(RValue& result, CInstance*, CInstance*, int, Args args) {
  const int32_t device = TdGI32(args, 0), button = TdGI32(args, 1);
  Builtin_ResultReal(result, Check(button, device) ? 1 : 0);
}

VirtualKey* KeyOfHandle(RValue* args) {
  VirtualKey* k = VirtualKey_FromHandle(TdGI32(args, 0));
  if (!k) Error_Report("Illegal virtual key handle");
  return k;
}

}  // namespace

int32_t IO_DeviceMouseRawX(int32_t device) { return IO_DeviceWindowX(device); }
int32_t IO_DeviceMouseRawY(int32_t device) { return IO_DeviceWindowY(device); }

DEVICE_FN(Platform_device_mouse_check_button) {
  MouseButton<Interaction_MouseCheckButton>(result, self, other, argc, args);
}
DEVICE_FN(Platform_device_mouse_check_button_pressed) {
  MouseButton<Interaction_MouseCheckButtonPressed>(result, self, other, argc, args);
}
DEVICE_FN(Platform_device_mouse_check_button_released) {
  MouseButton<Interaction_MouseCheckButtonReleased>(result, self, other, argc, args);
}
// Room positions are whole numbers, as mouse_x and mouse_y give them.
DEVICE_FN(Platform_device_mouse_x) {
  Builtin_ResultReal(result, std::trunc(View_DeviceMouseX(TdGI32(args, 0))));
}
DEVICE_FN(Platform_device_mouse_y) {
  Builtin_ResultReal(result, std::trunc(View_DeviceMouseY(TdGI32(args, 0))));
}
DEVICE_FN(Platform_device_mouse_raw_x) {
  Builtin_ResultReal(result, IO_DeviceMouseRawX(TdGI32(args, 0)));
}
DEVICE_FN(Platform_device_mouse_raw_y) {
  Builtin_ResultReal(result, IO_DeviceMouseRawY(TdGI32(args, 0)));
}

DEVICE_FN(Platform_virtual_key_add) {
  Builtin_ResultReal(result, VirtualKey_Add(TdGI32(args, 0), TdGI32(args, 1), TdGI32(args, 2),
                                            TdGI32(args, 3), TdGI32(args, 4)));
}
DEVICE_FN(Platform_virtual_key_delete) {
  if (VirtualKey* k = KeyOfHandle(args)) k->flags = 0;
}
DEVICE_FN(Platform_virtual_key_show) {
  if (VirtualKey* k = KeyOfHandle(args)) k->flags |= VKEY_VISIBLE;
}
DEVICE_FN(Platform_virtual_key_hide) {
  if (VirtualKey* k = KeyOfHandle(args)) k->flags &= uint16_t(~VKEY_VISIBLE);
}

// The input recorder's three rows: play a recording back from a file, start recording (the flags
// say what each frame holds), save the recording as a file of the save area. A recording that
// does not load is not played.
DEVICE_FN(Platform_input_playback_start) {
  Builtin_ResultReal(result, 0);
  // While recording the load would reset the generator under the recording: only the refusal.
  if (InputRecorder_Recording() || InputRecorder_Load(TdGS(args, 0))) InputRecorder_StartPlayback();
}
DEVICE_FN(Platform_input_record_start) {
  Builtin_ResultReal(result, 0);
  InputRecorder_StartRecording(TdGI32(args, 0));
}
DEVICE_FN(Platform_input_record_save) {
  Builtin_ResultReal(result, 0);
  InputRecorder_Save(TdGS(args, 0));
}
