// Value-to-text: the text form of values, the placeholder formatter and the builtins string,
// string_ext and string_format. All number text is independent of the user's locale.
#pragma once
#include <cstddef>

#include "runtime/core/value.h"

class TextBuffer;
class TdObjectBase;

// Appends the text form of v (strings in double quotes while inside an array or struct; cycles
// through arrays and structs end in a warning text). An unset value reports
// "STRING argument is unset".
void Text_AppendValue(TextBuffer& out, const RValue& v);
// Appends a real's text form: "NaN", "inf", "-inf", a whole number, or two decimals.
void Text_AppendReal(TextBuffer& out, double x);

// Struct and instance text comes from the object's "toString" member, which the code-execution
// layer calls; until it installs this hook, objects other than null have no text.
typedef void (*TextObjectFormatter)(TextBuffer& out, TdObjectBase* object);
void Text_SetObjectFormatter(TextObjectFormatter formatter);

// Fills the placeholders {0}..{count-1} of format with texts[0..count-1]; every occurrence is
// filled, in any order, and inserted texts are not scanned again.
void String_FormatPlaceholders(TextBuffer& out, const char* format, const char* const* texts,
                               int count);

// string_format's text: value right-aligned in total + decimals (+1 for the point) columns with
// that many decimals; a longer number is not cut. False when the text could not be a string.
bool String_FormatNumber(TextBuffer& out, double value, int total, int decimals);

void Text_RegisterBuiltins();
