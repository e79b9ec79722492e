// The input log of -record and -playback: a raw dump of the keyboard and mouse step state, one
// record of kInputLogRecordBytes per frame, no header, little-endian. Recording appends the step
// state at the end of each input step (and flushes); playback reads one record into the step
// state in place of the poll, and at the end of the file the state keeps what the last record
// left. The record, in order: keyboard_lastchar, keyboard_string (1,025 code points,
// 0-terminated), keyboard_lastkey, keyboard_key, the 256 keys down, released and pressed, then per
// device 0-9 mouse_lastbutton and mouse_button, the mouse buttons down, released and pressed
// (device-major, 5 per device), wheel up and wheel down of every device, the cursor's desktop
// position and the window mouse position.
//
// The file is named on the command line by the user, so it is opened where the user said. Main
// thread only.
#pragma once
#include <cstdint>

constexpr int32_t kInputLogRecordBytes = 5146;

// Opens the log: for playback, the file for reading; else created (or emptied) for recording.
// False, with a console line, when it does not open.
bool InputLog_Open(const char* path, bool playback);
void InputLog_Close();
bool InputLog_Playing();
bool InputLog_Recording();
// One record into the step state, device 0 (the mouse) at the window mouse position; nothing
// once the file is at its end (or holds only part of a record there).
void InputLog_PlayFrame();
// The step state as one record, flushed at once.
void InputLog_RecordFrame();

// The record of the current step state, and a record applied to it (tests, and the two above).
void InputLog_EncodeStepState(uint8_t record[kInputLogRecordBytes]);
void InputLog_DecodeIntoStepState(const uint8_t record[kInputLogRecordBytes]);
