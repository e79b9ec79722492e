// The builtin variables of the drawing area (handed to the registry by the shell's start-up).
#pragma once

#include "runtime/code/builtin_variable_table.h"

// view_current, application_surface, font_texture_page_size, audio_bus_main, display_aa,
// webgl_enabled.
BuiltinVariableTable Drawing_BuiltinVariables();
