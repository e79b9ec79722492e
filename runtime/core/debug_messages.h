// Text kept for the remote debugger: a bounded queue of notifications that other areas post
// when something happens (a surface is created, a room changes, a game is saved,
// show_debug_message...), and a capture of console output. Both are emptied only when a
// debugger reply copies them out, so in a run without a debugger the queue fills to its bound
// and then only counts: it holds at most kDebugQueueLimit messages of at most 511 characters.
//
// Posters post only when Debug_NotificationsEnabled() (the newer data-file behaviour and debug
// support not disabled by the data file); the test is the poster's.
//
// Threads: main thread only, no lock.
#pragma once
#include <cstdint>

constexpr int32_t kDebugQueueLimit = 4096;
constexpr int32_t kDebugMessageMaxText = 511;
constexpr int32_t kDebugCaptureCapacity = 32768;

struct DebugMessage {
  int32_t level;
  char* text;  // memory-manager copy of exactly its length + 1 bytes
};

struct DebugMessageQueue {
  DebugMessage* items = nullptr;  // allocated at the first post
  uint16_t count = 0;
  uint16_t capacity = 64;
  bool overflow = false;  // a post was dropped since the queue was last emptied
};
DebugMessageQueue& Debug_MessageQueue();

// Formats (at most 511 characters) and queues one message; a full queue, or one without memory
// to grow, drops it and sets the overflow flag.
void Debug_QueueMessage(int32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Frees every queued text; count 0, overflow cleared (after a reply carried them).
void Debug_ClearMessages();
// Frees the first n queued texts (those a reply carried; n is cut to the count) and moves the
// rest up; the overflow flag clears once the queue is empty.
void Debug_DropMessages(uint16_t n);
// Frees the queue's array, the capture and the pending error: the start state (runner shutdown).
void Debug_FreeMessages();

// The data-file switches the posters test, set by the start-up from the general information.
void Debug_SetDataFileSwitches(bool newerBehaviour, bool debugSupportDisabled);
bool Debug_NotificationsEnabled();
bool Debug_SupportDisabled();
bool Debug_NewerBehaviour();

// The console capture: a 32,768-byte text allocated at the first append; a text that would not
// fit whole (with its terminator) is dropped whole. Appended only while forwarding is on, which
// nothing in an ordinary run switches on.
struct DebugConsoleCapture {
  char* text = nullptr;
  int32_t length = 0;
  int32_t capacity = 0;
  bool forwarding = false;
};
DebugConsoleCapture& Debug_ConsoleCapture();
void Debug_CaptureConsoleText(const char* text);
// Empties the capture (length 0, first byte 0) after a reply carried it.
void Debug_ClearConsoleCapture();
// Removes the first n bytes of the capture (what a reply carried; n is cut to the length).
void Debug_DropCapturedText(int32_t n);

// The text of the last runtime error shown while a debugger was connected (owned copy), or null.
void Debug_SetPendingError(const char* text);
const char* Debug_PendingError();
void Debug_ClearPendingError();
