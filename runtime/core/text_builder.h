// A growing text buffer on the C runtime heap (text forms, disassembly).
#pragma once
#include <cstdint>

struct TextBuilder {
  char* data;
  int capacity;
  int length;

  // Makes room for `extra` more bytes: capacity x 3/2 (extra x 3/2 when empty), raised to
  // (length + extra) x 3/2 when that is still too small. The old contents are kept.
  void Grow(int extra);

  // Makes room for n more bytes (plus the terminator) and returns the write position.
  char* Reserve(int n);
  void Append(const char* text);
  void Append(const char* text, int n);
  // Builds the text form of value in a fresh 256-byte buffer and appends it.
  void AppendValue(const struct RValue* value);
  const char* Text() const { return data ? data : ""; }
  // Frees the data and clears capacity and length.
  void Free();
};
