// The layout of the keyboard and mouse state, for the input area's own files: the input log and
// the input recorder copy the step state frame by frame, and the step itself runs them in its
// order. Other areas read the state through io_state.h. Main thread only.
#pragma once
#include <cstdint>

#include "runtime/input/io_state.h"

struct IOKeyArrays {
  uint8_t down[kIOKeyCount];
  uint8_t released[kIOKeyCount];
  uint8_t pressed[kIOKeyCount];
};

struct IOTypedText {
  uint32_t chars[kKeyboardStringMax + 1];  // code points, 0-terminated
  int32_t length;
};

// What game code reads for a whole step.
struct IOStepState {
  int32_t keyMap[kIOKeyCount];
  IOKeyArrays keys;
  int32_t key, lastKey, lastChar;
  IOTypedText text;
  uint8_t anyKey[3];  // down, pressed, released: only input playback sets them
  int32_t mouseLastButton[kIODeviceCount];
  int32_t mouseButton[kIODeviceCount];
  uint8_t mouseDown[kIODeviceCount][kIOButtonCount];
  uint8_t mouseReleased[kIODeviceCount][kIOButtonCount];
  uint8_t mousePressed[kIODeviceCount][kIOButtonCount];
  uint8_t wheelUp[kIODeviceCount], wheelDown[kIODeviceCount];
  int32_t cursorX, cursorY;  // the cursor's desktop position, for the input log
  int32_t windowMouseX, windowMouseY;
  int32_t deviceX[kIODeviceCount], deviceY[kIODeviceCount];
  int32_t deltaX, deltaY;
  int32_t previousX, previousY;
  bool mouseLocked;
  int32_t lockSkip;
};

// What the messages write between two steps.
struct IOLiveState {
  int32_t lastChar;
  IOTypedText text;
  int32_t key, lastKey, previousKey;
  IOKeyArrays keys;
  int32_t mouseLastButton, mouseButton;
  uint8_t mouseDown[kIOButtonCount], mouseReleased[kIOButtonCount], mousePressed[kIOButtonCount];
  uint8_t wheelUp, wheelDown;
  int32_t mouseX, mouseY;
  uint32_t touchWord[kIODeviceCount], previousTouchWord[kIODeviceCount];
};

IOStepState& IO_StepState();
