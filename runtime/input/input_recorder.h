// The input recorder: a recording of the player's input frame by frame, held in a buffer while
// it is made, saved zlib-compressed as a file of the save area, and played back over the live
// input. A recording starts with the random generator's state, which loading puts back, so a
// replay of the same game draws the same numbers.
//
// The decompressed recording, every number a 32-bit little-endian value: version 20817, the
// generator's seed and index, its 16 state words, 0 (reserved), the frame count, the flags, the
// name (NUL-terminated; 0x04 for none); then the frames. Per frame, as the flags select:
//   RECORD_ALL_DEVICES (devices 0-9) or else RECORD_DEVICE0 (device 0): per device its window
//     x and y, mouse_lastbutton, mouse_button, for buttons 1-5 down, released and pressed, then
//     wheel up and wheel down;
//   RECORD_KEYBOARD: keyboard_lastkey, keyboard_key, for keys 0-255 down, released and pressed,
//     then the three any-key flags;
//   RECORD_GAMEPADS: the number of gamepad slots, then per slot whether it is connected, its
//     button, axis and hat counts, and the current and previous values of each (buttons and axes
//     as 32-bit floats).
// The typed text, keyboard_lastchar and the window mouse position are not recorded. During
// playback the recorded values overwrite what the poll found, for what the recording holds.
//
// Messages go to the debug console. Playing and recording exclude each other. Main thread only.
#pragma once
#include <cstdint>

enum : int32_t {
  RECORD_DEVICE0 = 1,
  RECORD_ALL_DEVICES = 2,
  RECORD_KEYBOARD = 4,
  RECORD_GAMEPADS = 8,
};
constexpr int32_t kInputRecordingVersion = 20817;

// Reads the named file (bundle area, else save area), checks it whole and makes it the play
// buffer; the generator takes the recorded state. False, with a message, when there is no such
// file or it is damaged (it does not decompress, or its header or frames are cut short or hold
// impossible counts); a recording of another version loads as one that ends at once.
bool InputRecorder_Load(const char* fileName);
void InputRecorder_StartPlayback();
void InputRecorder_StartRecording(int32_t flags);
// Ends the recording and writes it; a recording that cannot be compressed or written stays in
// its buffer for a later save.
void InputRecorder_Save(const char* fileName);
// One frame, from the input step: recorded while recording, else played while playing.
void InputRecorder_Step();
void InputRecorder_RecordFrame();
void InputRecorder_PlayFrame();
bool InputRecorder_Playing();
bool InputRecorder_Recording();
int32_t InputRecorder_FrameCount();
int32_t InputRecorder_FramesDone();
// Drops any recording or playback and its buffers (shutdown, tests).
void InputRecorder_Reset();
// Whether a recording is being made and one is playing (runtime/core/metering/metered_creations.h).
class MeteredTables;
void InputRecorder_ReportTables(MeteredTables& tables);
