// Values and JSON text, in two families: any value (structs, arrays, numbers, strings) to and from
// JSON (json_stringify, json_parse), and maps with the maps and lists nested in them through
// nesting marks to and from JSON (json_encode, json_decode). The builtins write text directly
// through the memory manager (json_text.cpp), the same text json-c writes of the trees made here
// (which the game's other writers still use); the maps' reading goes through json-c; json_parse
// reads plain JSON text directly and the rest through json-c, with json-c's results either way.
//
// JSON has no NaN, infinities or 64-bit integers beyond a double, so those travel as strings of
// fixed forms: "@@nan$$", "@@infinity$$", "@@-infinity$$" and "@i64@<hex>$i64$" (the 64 bits in
// lowercase hexadecimal, two's complement). A string read back in one of those forms becomes the
// number again.
//
// Depth: JSON text and values nest at most kJsonMaxDepth deep. Text nested deeper does not parse;
// a value nested deeper (or one that contains itself) writes null where the limit or the repeat
// is met. Every json-c object made here is released before the call returns unless the function
// hands it to the caller.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/value.h"

struct json_object;
class CDS_Map;
class CDS_List;

constexpr int kJsonMaxDepth = 256;

// json-c text styles.
enum : int { JSON_STYLE_PLAIN = 0, JSON_STYLE_SPACED = 1, JSON_STYLE_PRETTY = 2 };

// ---- values -----------------------------------------------------------------------------------------
// A new json-c object for the value (null for JSON null). Holds DsMutex while it runs (marked
// values reach into maps and lists).
json_object* Json_FromValue(const RValue& value);
// The same, as Struct_ToJsonObject's member writer (Code_Hooks().jsonValueWriter).
json_object* Json_ValueWriter(const RValue* value);
// out = the value of a json-c object (null gives a null pointer value; objects become structs
// whose class name is "___struct___"; arrays become arrays).
void Json_ToValue(RValue& out, json_object* json);
// The same for a tree the caller owns and puts afterwards: its arrays are emptied as they are
// converted (their elements released), so only the emptied containers are left to put.
void Json_ToValueConsuming(RValue& out, json_object* json);
// Parses text into a json-c object (null when it does not parse, is nested too deep, or is the
// text null), handing json-c the text as JsonCText gives it; the caller releases it. The tree
// json-c builds is charged to the allocation meter as it grows (by json-c's sizes, at most), and
// the parse asks the meter whether metered code is stopped as it goes: a refusal or a stop gives
// null too, and leaves the meter stopped.
json_object* Json_Parse(const char* text);
// Json_Parse with the text fed to json-c in pieces of that many bytes (Json_Parse's own are
// 16 KiB); json-c's result is the same for any size.
json_object* Json_ParseInPieces(const char* text, size_t piece);
// The most that json-c's tree of `length` bytes of JSON text can take from its allocator (what
// Json_Parse charges the allocation meter), for the other readers of JSON through json-c.
uint64_t Json_TreeBytesAtMost(const char* text, size_t length);
// out = undefined; null text: true; text that does not parse: false; else out = the value. The
// text is read directly into values where Json_ReadDirect settles it, else through json-c; the
// result is the same either way. Metered code stopped on the way (MeteredWork_Stopped) gives
// false, or a value left unfinished: the call that asked for it is refused.
bool Json_ParseText(RValue& out, const char* text);
// The direct reader alone: true with out = the value, or false with out undefined when it leaves
// the text to json-c (anything beyond the plain grammar, every error, null text).
bool Json_ReadDirect(RValue& out, const char* text);
// Json_ParseText through a json-c tree only (the reference the direct reader is held to).
bool Json_ParseTextThroughTree(RValue& out, const char* text);
// The text of a json-c object in a style (json-c's own buffer, valid until the object is released).
const char* Json_Text(json_object* json, int style);

// JSON text as json-c is to be handed it: every reader of JSON text through json-c hands it this.
// json-c (0.16) reads an escaped surrogate pair whose code point's low sixteen bits fall in
// D800-DFFF (U+1D800-U+1DFFF, U+2D800-U+2DFFF, ... U+10D800-U+10DFFF) as the replacement
// character (or, when they fall in D800-DBFF and a low surrogate is escaped next, joins the two
// into a code point of neither), while it keeps the UTF-8 bytes of any code point in a string as
// they are. Such a pair in a string (a real escape, strings and comments found as json-c finds
// them) is written as the UTF-8 bytes of its code point and every other byte stays as it was, so
// that json-c accepts and refuses what it did and makes the same of everything else. Text with no
// such pair is not copied (the common case costs one scan for backslashes). A copy is shorter
// than the text: json-c's positions in it (the end of the value read) are read in Text(), never
// in the text given.
class JsonCText {
 public:
  // `length` bytes of text (NULs among them are bytes like any other). The copy is charged to the
  // allocation meter; when the meter refuses it, Text() is null.
  JsonCText(const char* text, size_t length);
  JsonCText(const JsonCText&) = delete;
  JsonCText& operator=(const JsonCText&) = delete;
  // Length() bytes: a copy's with a terminator after them, else the text given itself.
  const char* Text() const { return text_; }
  size_t Length() const { return length_; }

 private:
  const char* text_;
  size_t length_;
  std::string copy_;
};

// ---- text -------------------------------------------------------------------------------------------
// JSON text written straight through the memory manager, with no json-c tree: byte for byte the
// text Json_Text gives of Json_FromValue's tree (of DSMap_ToJsonObject's for a map) in the same
// style. The writing asks the allocation meter every few thousand values whether metered code is
// stopped (MemoryManager_MeterStopped), and fails when it is, as when the manager has no block for
// the text (NoMemory) or the text would pass 2^31 - 2 bytes (TooLong); what it made is then
// released and `out` is untouched. Holds DsMutex while it runs.
enum class JsonTextStatus { Written, NoMemory, TooLong };
// out = the text of the value, as a string.
JsonTextStatus Json_ValueText(const RValue& value, int style, RValue& out);
// out = the text of the map, as a string.
JsonTextStatus DSMap_JsonText(CDS_Map* map, int style, RValue& out);
// The text of the map in a terminated memory-manager block, or null when the writing failed.
char* DSMap_JsonTextBlock(CDS_Map* map, int style);

// ---- maps and lists ------------------------------------------------------------------------------------
// A JSON object with a member per entry in iteration order (a later key whose text equals an
// earlier one replaces its value).
json_object* DSMap_ToJsonObject(CDS_Map* map);
// Holding DsMutex: when index names a map, *text (a memory-manager text or null) is freed and
// replaced by the map's JSON in the spaced style (DSMap_JsonTextBlock); otherwise, and when that
// fails, nothing changes.
void DSMap_ToJsonText(int32_t index, char** text);
// Parses text; index < 0: a new map of the members, its index returned; index >= 0: the members
// are added to that map and the result is -1. Text that is not a JSON object: -1, no change.
int32_t DSMap_FromJsonText(const char* text, int32_t index);
// Holding DsMutex: a new map (256 buckets) of the object's members in a new slot; its index.
int32_t DSMap_FromJsonObject(json_object* object);
// Adds the members in order (objects become new maps, arrays new lists, marked); an existing key
// keeps its value.
void DSMap_FillFromJsonObject(json_object* object, CDS_Map* map);
// A new list of the array's elements (of `member` of the value when a name is given) in a new
// slot; its index.
int32_t DSList_FromJsonArray(json_object* value, const char* member);
void DSList_FillFromJsonArray(json_object* array, CDS_List* list);
// out = the scalar a JSON value stores in a map or list (ints saturate to 32 bits); objects and
// arrays write nothing.
void Json_ToDSValue(json_object* json, RValue& out);
