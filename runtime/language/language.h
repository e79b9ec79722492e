// Registration of the language builtin families of this area, in their fixed order.
#pragma once

// The Function_Math family: type tests, methods and weak references, arrays, random numbers,
// numbers and angles, value-to-text and strings, in the family's registration order.
void Math_RegisterBuiltins();
// The date builtins and the game-speed builtins (both of the miscellaneous family).
void Date_RegisterBuiltins();
void GameSpeed_RegisterBuiltins();
// The debug output builtins (show_debug_message, show_debug_message_ext).
void DebugOutput_RegisterBuiltins();

// All of the above, in the order given.
void Language_RegisterBuiltins();
