// The camera and view builtin family: cameras made, read, changed and destroyed by id, and the
// views of the current room read and changed by index.
#pragma once
#include "runtime/code/builtin_variable_table.h"

// Registers the family once, before every other family (its ids come first).
void Camera_RegisterBuiltins();

// The view builtins read and write through the builtin variables of the same names
// (view_camera, view_visible, view_xport, view_yport, view_wport, view_hport, view_surface_id),
// taken from the table that defines them; the start-up hands it over. Until then the getters
// give -1 and the setters do nothing.
void Camera_SetViewVariables(const BuiltinVariableTable& table);
