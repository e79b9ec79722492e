// uc_error_message(message): the camera interface's one error channel. The line names the calling
// script, cut from its call-stack entry ("bdl_Script_<name>:<two-digit line>"), and carries the
// message's code (its first seven characters) and its text (from the ninth). With a Camera the
// line is kept in its error_list and printed; without one a fixed CODE 01 line is printed.
// uc_time(): the wall-clock time as "hh:mm:ss".
#include "game/scripts/camera_interface.h"

using namespace game;

namespace {
bdl::Value Join(const RValue& a, const RValue& b) { return bdl::Add(a, b); }
// string_copy(text, from, count).
bdl::Value Copy(CInstance* self, CInstance* other, const RValue& text, double from, const RValue& count) {
  const bdl::Ctx c{self, other};
  return c.Call(F::string_copy, text, bdl::Value(from), count);
}
}  // namespace

BDL_DIRECT_SCRIPT(bdl_Script_uc_error_message, 1) {
  BDL_SCRIPT("bdl_Script_uc_error_message", 14);
  const bdl::Ctx c{self, other};
  const bdl::Value message = bdl::Arg(argc, argv, 0);
  bdl::Value stack = c.Call(F::debug_get_callstack);
  bdl::Value entry;
  bdl::GetElement(stack, 1, entry);
  bdl::Value trimmed = Copy(self, other, entry, 0, c.Call(F::string_length, entry) - 3.0);
  bdl::Value caller = Copy(self, other, trimmed, 12, c.Call(F::string_length, trimmed));
  bdl::Value line = c.Run(bdl_Script_uc_time);
  line = Join(line, cam::Text(" Davuriro Zuduzo Error "));
  line = Join(line, Copy(self, other, message, 0, bdl::Value(7.0)));
  line = Join(line, cam::Text(" at "));
  line = Join(line, caller);
  line = Join(line, cam::Text(" "));
  line = Join(line, Copy(self, other, message, 9, c.Call(F::string_length, message)));
  if (cam::Exists(self, other)) {
    CInstance* camera = bdl::InstanceOf(self, other, cam::CameraObject());
    const bdl::Value list = My(camera, V::error_list);
    const int32_t at = c.Call(F::array_length_1d, list).AsInt32();
    bdl::SetVarElement(camera, Var(V::error_list), at, line);
    c.Call(F::show_debug_message, line);
  } else {
    bdl::Value fixed = c.Run(bdl_Script_uc_time);
    fixed = Join(fixed, cam::Text("Davuriro Zuduzo Error CODE 01 at "));
    fixed = Join(fixed, caller);
    fixed = Join(fixed, cam::Text("  - The Camera instance does not exist in the room."));
    c.Call(F::show_debug_message, fixed);
  }
  return result;
}
GAME_BINDER(uc_error_message)

RValue& bdl_Script_uc_time(CInstance* self, CInstance* other, RValue& result, int, RValue**) {
  BDL_SCRIPT("bdl_Script_uc_time", 1);
  const bdl::Ctx c{self, other};
  const V fields[3] = {V::current_hour, V::current_minute, V::current_second};
  bdl::Value text = cam::Text("");
  for (int i = 0; i < 3; ++i) {
    const bdl::Value field = Own(self, fields[i]);
    if (i > 0) text = Join(text, cam::Text(":"));
    if (field < 10.0) text = Join(text, cam::Text("0"));
    text = Join(text, c.Call(F::string, field));
  }
  return bdl::Return(result, text);
}
GAME_BINDER(uc_time)
