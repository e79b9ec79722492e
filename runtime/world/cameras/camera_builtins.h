// The camera and view builtin family: cameras made, read, changed and destroyed by id, and the
// views of the current room read and changed by index.
#pragma once

// Registers the family once, before every other family (its ids come first). The view builtins
// read and write through the room variables of the same names (view_camera, view_visible,
// view_xport, view_yport, view_wport, view_hport, view_surface_id).
void Camera_RegisterBuiltins();
