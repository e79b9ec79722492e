// The debug-view builtins (dbg_*, ref_create): the end of the "Graphic.." family.
#pragma once

void DebugView_RegisterBuiltins();
