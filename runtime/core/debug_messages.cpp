/*
 * Keeps three kinds of debug output until a reader takes them: a bounded queue of formatted
 * messages, a fixed-size block of console text, and one pending error. Each text is copied into
 * memory-manager storage owned here, and running out of memory drops the text instead of raising
 * an error. Readers look at the queue or capture through the returned reference, then drop what
 * they have used from the front. The state is shared and used without a lock, and
 * Debug_FreeMessages releases all of it.
 */
#include "runtime/core/debug_messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "runtime/core/memory/memory.h"

namespace {
DebugMessageQueue g_queue;
DebugConsoleCapture g_capture;
char* g_pendingError = nullptr;
bool g_messagesNewerBehaviour = false;
bool g_supportDisabled = false;

// Null without memory for the copy.
char* CopyText(const char* text) {
  const size_t n = strlen(text);
  auto* copy = static_cast<char*>(MM_ALLOC(n + 1, false));
  if (copy) memcpy(copy, text, n + 1);
  return copy;
}
}  // namespace

DebugMessageQueue& Debug_MessageQueue() { return g_queue; }

void Debug_QueueMessage(int32_t level, const char* format, ...) {
  DebugMessageQueue& q = g_queue;
  if (q.count >= kDebugQueueLimit) {
    q.overflow = true;
    return;
  }
  // Without memory for the queue (or its growth) the message is dropped as a full queue drops it.
  if (!q.items) {
    q.items = static_cast<DebugMessage*>(MM_ALLOC(sizeof(DebugMessage) * q.capacity, false));
    if (!q.items) {
      q.overflow = true;
      return;
    }
  } else if (q.count + 1 >= q.capacity) {
    const uint16_t grown = uint16_t(q.capacity * 2);
    auto* items = static_cast<DebugMessage*>(MM_ALLOC(sizeof(DebugMessage) * grown, false));
    if (!items) {
      q.overflow = true;
      return;
    }
    // Moves the text pointers, not the texts, so the old block is freed without freeing the
    // messages.
    memcpy(items, q.items, sizeof(DebugMessage) * q.count);
    MM_FREE(q.items);
    q.items = items;
    q.capacity = grown;
  }
  char text[kDebugMessageMaxText + 1];
  va_list ap;
  va_start(ap, format);
  // Longer messages are cut to kDebugMessageMaxText characters.
  vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  char* copy = CopyText(text);
  if (!copy) {
    q.overflow = true;
    return;
  }
  q.items[q.count++] = DebugMessage{level, copy};
}

void Debug_ClearMessages() { Debug_DropMessages(g_queue.count); }

void Debug_DropMessages(uint16_t n) {
  DebugMessageQueue& q = g_queue;
  if (n > q.count) n = q.count;
  // The oldest texts are freed before the rest move down over their pointers. With 5 messages and
  // n = 2, the last 3 move to the front.
  for (uint16_t i = 0; i < n; ++i) MM_FREE(q.items[i].text);
  if (n < q.count) memmove(q.items, q.items + n, sizeof(DebugMessage) * (q.count - n));
  q.count = uint16_t(q.count - n);
  // The overflow mark outlasts a partial drop and goes once the queue is empty.
  if (q.count == 0) q.overflow = false;
}

void Debug_FreeMessages() {
  // Must come before the queue is reset, as it needs the items and count to free the texts.
  Debug_ClearMessages();
  MM_FREE(g_queue.items);
  g_queue = DebugMessageQueue{};
  MM_FREE(g_capture.text);
  g_capture = DebugConsoleCapture{};
  Debug_ClearPendingError();
}

void Debug_SetDataFileSwitches(bool newerBehaviour, bool debugSupportDisabled) {
  g_messagesNewerBehaviour = newerBehaviour;
  g_supportDisabled = debugSupportDisabled;
}
bool Debug_NotificationsEnabled() { return g_messagesNewerBehaviour && !g_supportDisabled; }
bool Debug_SupportDisabled() { return g_supportDisabled; }
bool Debug_NewerBehaviour() { return g_messagesNewerBehaviour; }

DebugConsoleCapture& Debug_ConsoleCapture() { return g_capture; }

void Debug_CaptureConsoleText(const char* text) {
  if (!g_capture.text) {
    g_capture.text = static_cast<char*>(MM_ALLOC(kDebugCaptureCapacity, false));
    if (!g_capture.text) return;  // no memory for the capture: the text is dropped, as one that does not fit
    g_capture.text[0] = '\0';
    g_capture.length = 0;
    g_capture.capacity = kDebugCaptureCapacity;
  }
  const size_t n = strlen(text);
  // Text that does not fit is dropped whole, so a shorter one may still be added later.
  if (size_t(g_capture.length) + n >= size_t(kDebugCaptureCapacity - 1)) return;
  memcpy(g_capture.text + g_capture.length, text, n + 1);
  g_capture.length += int32_t(n);
}

void Debug_ClearConsoleCapture() { Debug_DropCapturedText(g_capture.length); }

void Debug_DropCapturedText(int32_t n) {
  if (!g_capture.text || n <= 0) return;
  if (n > g_capture.length) n = g_capture.length;
  // The rest and its terminator move up.
  memmove(g_capture.text, g_capture.text + n, size_t(g_capture.length - n) + 1);
  g_capture.length -= n;
}

void Debug_SetPendingError(const char* text) {
  // The old copy is freed first, so `text` must not be the pointer from Debug_PendingError. Null
  // just clears the error.
  Debug_ClearPendingError();
  if (text) g_pendingError = CopyText(text);
}
const char* Debug_PendingError() { return g_pendingError; }
void Debug_ClearPendingError() {
  MM_FREE(g_pendingError);
  g_pendingError = nullptr;
}
