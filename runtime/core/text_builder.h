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
};
