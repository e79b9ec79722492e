// Texts of the interpreter: the string tables its push instructions read, and the small text
// conversions the instructions share (the same parsing as the runtime's value conversions).
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

// A new string record (one reference) holding entry `index` of the data file's string table;
// null when the table has no such entry or the entry has no text.
SharedString* VM_DataFileString(int32_t index);
// The string table that came with debugger-supplied code (type-7 strings); the texts stay owned
// by the caller while code that uses them runs.
void VM_SetDebugStrings(const char* const* texts, int32_t count);
SharedString* VM_DebugString(int32_t index);

// Text conversions; each returns whether the text was accepted. "0b" selects base 2; a real may
// also be written after "ref ".
bool String_ParseReal(const char* text, double* out);
bool String_ParseBool(const char* text, bool* out);
bool String_ParseInt32(const char* text, int32_t* out);
bool String_ParseInt64(const char* text, int64_t* out);
// The reporting forms: on rejection *failed is set and, when report is set, Error_Report gets
// "unable to convert string \"%s\" to bool" / "... to float" / "... to int64"; the value then is
// false / what was parsed (0 when nothing) / 0.
bool String_ToBoolReport(const char* text, bool report, bool* failed);
double String_ToRealReport(const char* text, bool report, bool* failed);
int64_t String_ToInt64Report(const char* text, bool report, bool* failed);

// Fills a record with a new text buffer of length + 1 bytes (length set, one reference); false,
// with the record untouched, without memory for the buffer.
bool SharedString_CreateBuffer(SharedString* record, int32_t length);
const char* String_Empty();
// Writes value in radix 2..36 into buffer (at least 66 bytes); returns buffer.
char* Util_Itoa(int64_t value, char* buffer, int radix);
// Reports a text through the error reporter as it is (never as a format).
void Error_ReportText(const char* text);
