// The data-structure text format: a little-endian byte stream written as uppercase hex pairs
// (read in either case). Each kind writes a version whose last digit is the value layout's
// revision; writers always use revision 3, readers accept 1 to 3 and, when asked, the legacy
// layout. Nesting marks are never written.
//
// Text read here often comes from saves or the network: every count and length is checked
// against the bytes that remain (a value takes at least its 4-byte kind), arrays nest at most
// kDSMaxArrayDepth deep, and a read that finds a violation stops there. The structure then keeps
// what was read before the fault and Read returns false.
#pragma once
#include <cstdint>

#include "runtime/core/value.h"

class CStream;

// Value layouts of DS_ReadValue.
enum : int32_t {
  DS_LAYOUT_LEGACY = 0,            // int32 kind, double, string: read as the string
  DS_LAYOUT_OLDEST = 1,            // revision 1
  DS_LAYOUT_TWO_DIMENSIONAL = 2,   // revision 2
  DS_LAYOUT_CURRENT = 3,           // revision 3
};

// Version numbers (base + revision).
enum : int32_t {
  DS_VERSION_STACK = 100,
  DS_VERSION_QUEUE = 200,
  DS_VERSION_LIST = 300,
  DS_VERSION_MAP = 400,
  DS_VERSION_PRIORITY = 500,
  DS_VERSION_GRID = 600,
};

constexpr int kDSMaxArrayDepth = 256;

// Writes one value: int32 kind (low 24 bits), then its payload. Kinds without a text form write
// nothing more and print "Attempting to WriteValue for unsupported type %d\n". Arrays nested
// deeper than kDSMaxArrayDepth (an array holding itself) are written as empty arrays.
void DS_WriteValue(CStream& s, const RValue& v);
// Releases slot's old value and reads one value by the layout. False when the data ran out or
// broke a limit (slot is then undefined); an unsupported kind is not a failure (undefined, with
// "Attempting to ReadValue for unsupported type %d\n").
bool DS_ReadValue(RValue& slot, CStream& s, int32_t layout);
// Decodes the hex pairs at the cursor up to the next ':' or ',' (or the end) into a new
// memory-manager text and moves the cursor there.
char* DS_DecodeHexText(const char*& cursor);
