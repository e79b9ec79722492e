// Value-to-text: the placeholder formatter and the builtins string,
// string_ext and string_format. The text form of one value is RValue_AppendText's
// (runtime/core/convert.h); the number text of string_format is independent of the user's locale.
#pragma once
#include <cstddef>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

class TextBuffer;
// Fills the placeholders {0}..{count-1} of format with texts[0..count-1]; every occurrence is
// filled, in any order, and inserted texts are not scanned again.
void String_FormatPlaceholders(TextBuffer& out, const char* format, const char* const* texts,
                               int count);

// string_format's text: value right-aligned in total + decimals (+1 for the point) columns with
// that many decimals; a longer number is not cut. False when the text could not be a string.
bool String_FormatNumber(TextBuffer& out, double value, int total, int decimals);

// The value-to-text builtins of the Function_Math family.
BuiltinTable Text_Builtins();
// show_debug_message and show_debug_message_ext (of the miscellaneous family): a value's text, or
// a format filled from further values or an array, as one line of the output console.
void DebugOutput_RegisterBuiltins();
