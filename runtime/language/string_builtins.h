// The string builtins: inspection (length, bytes, characters, searching, filters) and
// transformation (cutting, replacing, case, trimming, splitting, joining), over UTF-8 text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/code/builtins.h"
#include "runtime/core/value.h"

class TextBuffer;

// Replaces the first (or every) occurrence of sub in text by repl, matching only at sequence
// starts and never rescanning inserted text. An empty sub copies the text.
void String_ReplaceCore(TextBuffer& out, const char* text, size_t textLen, const char* sub,
                        size_t subLen, const char* repl, size_t replLen, bool all);

// Calls visit(character text, byte length, 1-based position) for each character of the range
// pos/length of string_foreach (pos counted from 1, negative from the end; a negative length
// walks backwards).
typedef void (*StringForEachVisit)(void* user, const char* ch, size_t len, int64_t position);
void String_ForEachRange(const char* text, bool hasPos, int64_t pos, bool hasLength, int64_t length,
                         StringForEachVisit visit, void* user);

// The start index and item count of the offset/length range rule over n items; a negative
// count walks backwards from the start.
void String_RangeOf(int64_t n, bool hasOffset, int64_t offset, bool hasLength, int64_t length,
                    int64_t* start, int64_t* count);

// The string builtins of the Function_Math family: inspection and transformation.
BuiltinTable String_InspectionBuiltins();
BuiltinTable String_TransformBuiltins();
