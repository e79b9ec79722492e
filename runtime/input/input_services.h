// The least of the input state that the builtin variables read and write (device 0). The input
// area installs the entries.
#pragma once
#include <cstdint>

struct InputServices {
  double (*mouseX)() = nullptr;
  double (*mouseY)() = nullptr;
  int32_t (*getMouseButton)() = nullptr;
  void (*setMouseButton)(int32_t b) = nullptr;
  int32_t (*getMouseLastButton)() = nullptr;
  void (*setMouseLastButton)(int32_t b) = nullptr;
  int32_t (*getKey)() = nullptr;
  void (*setKey)(int32_t k) = nullptr;
  int32_t (*getLastKey)() = nullptr;
  void (*setLastKey)(int32_t k) = nullptr;
  uint32_t (*getLastChar)() = nullptr;  // a code point
  void (*setLastChar)(int32_t c) = nullptr;
  const char* (*getKeyboardString)() = nullptr;  // UTF-8
  void (*setKeyboardString)(const char* text) = nullptr;
};
InputServices& Input_Services();
