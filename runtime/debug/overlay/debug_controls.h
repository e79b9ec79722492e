// What the overlay's controls show and write: reading and writing through debug references, the
// value each kind of control displays and the value it writes back when edited, and a section's
// values copied to and pasted from JSON. The ImGui drawing (overlay_imgui.cpp) is a thin layer over
// these, so every conversion here is the same with or without the ImGui back end.
//
// A reference that cannot be read leaves its control disabled with the fallback value below and
// writes nothing.
//
// Threads: main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/value.h"
#include "runtime/debug/debug_views.h"

// ---- references ----
// out (made unset first) = the referenced value; false when the owner is gone, the base holds
// no array, struct or instance, or the slot is invalid.
bool DbgRef_Read(int32_t slot, RValue* out);
// Writes through the reference (array elements grow the array); false, nothing written, when the
// target cannot be reached.
bool DbgRef_Write(int32_t slot, const RValue& value);

// ---- control values ----
// A value's text form, as the game's string() gives it.
std::string DbgValue_Text(const RValue& v);
// Check box: the value as a bool (false when unreadable).
bool DbgCheckBox_Get(const DbgControl& c, bool* ticked);
void DbgCheckBox_Set(const DbgControl& c, bool ticked);
// Colour: 0xAABBGGRR split into r, g, b, a in 0..1 (opaque white when unreadable); written back
// as a 64-bit integer.
bool DbgColour_Get(const DbgControl& c, float rgba[4]);
void DbgColour_Set(const DbgControl& c, const float rgba[4]);
// Drop-downs: the names shown, the entry the value selects (0 when none matches or unreadable),
// and choosing entry i writes its value.
struct DbgDropDownItems {
  std::vector<std::string> names;
  std::vector<int64_t> itemValues;  // item-text form only
};
// "a,b:5,c": names a, b, c with values 0, 5, 6 (an item without ":" takes the previous value + 1).
DbgDropDownItems DbgDropDown_ParseItems(const char* itemText);
bool DbgDropDown_Get(const DbgControl& c, int* selected);
void DbgDropDown_Choose(const DbgControl& c, int index);
// Sliders: the value as a float (real slider) or int (integer slider), 0 when unreadable.
bool DbgSlider_Get(const DbgControl& c, float* value);
bool DbgSliderInt_Get(const DbgControl& c, int* value);
void DbgSlider_Set(const DbgControl& c, double value);
// Text input: the value's text cut to 1,022 characters ("0" when unreadable); an edit writes the
// text as a string.
bool DbgTextInput_Get(const DbgControl& c, std::string* text);
void DbgTextInput_Set(const DbgControl& c, const char* text);
// Watches and bound texts: the value's text, or "Unable to evaluate".
std::string DbgControl_ValueText(int32_t slot);
// Buttons: enabled when the reference holds something callable; a click calls it with the
// global object as self and the real 0 as argument.
bool DbgButton_Enabled(const DbgControl& c);
void DbgButton_Click(const DbgControl& c);
// Runs the clicked buttons' calls (queued by DbgButton_Click), before the next update.
void DbgButton_RunQueued();
// Whether a control takes its section's whole row (buttons, texts, same-line markers).
bool DbgControl_FullRow(const DbgControl& c);

// ---- copy and paste ----
// A pretty-printed JSON object with one member per readable control, keyed by reference name.
std::string DbgSection_CopyJson(const DBGSection& section);
// Offers every member of a JSON object to every control whose reference name equals the key;
// false (nothing written) when the text is not a JSON object.
bool DbgSection_PasteJson(const DBGSection& section, const char* text);
