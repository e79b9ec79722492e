// The input log: one fixed record of the step state per frame.
#include "runtime/input/input_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "runtime/core/console.h"
#include "platform/fs/fs.h"
#include "runtime/input/io_state_internal.h"

namespace {

FILE* g_file = nullptr;
bool g_playback = false;

// Little-endian fields at a moving offset.
class RecordWriter {
 public:
  explicit RecordWriter(uint8_t* out) : m_out(out) {}
  void S32(int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) m_out[m_at++] = uint8_t(u >> (8 * i));
  }
  void Bytes(const uint8_t* b, int32_t n) {
    std::memcpy(m_out + m_at, b, size_t(n));
    m_at += n;
  }
  int32_t At() const { return m_at; }

 private:
  uint8_t* m_out;
  int32_t m_at = 0;
};

class RecordReader {
 public:
  explicit RecordReader(const uint8_t* in) : m_in(in) {}
  int32_t S32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t(m_in[m_at++]) << (8 * i);
    return int32_t(u);
  }
  // Flags are kept as 0 or 1 whatever the file holds.
  void Flags(uint8_t* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) b[i] = m_in[m_at++] != 0;
  }
  int32_t At() const { return m_at; }

 private:
  const uint8_t* m_in;
  int32_t m_at = 0;
};

}  // namespace

void InputLog_EncodeStepState(uint8_t record[kInputLogRecordBytes]) {
  const IOStepState& s = IO_StepState();
  RecordWriter w(record);
  w.S32(s.lastChar);
  for (int32_t i = 0; i <= kKeyboardStringMax; ++i) w.S32(i < s.text.length ? int32_t(s.text.chars[i]) : 0);
  w.S32(s.lastKey);
  w.S32(s.key);
  w.Bytes(s.keys.down, kIOKeyCount);
  w.Bytes(s.keys.released, kIOKeyCount);
  w.Bytes(s.keys.pressed, kIOKeyCount);
  for (int32_t v : s.mouseLastButton) w.S32(v);
  for (int32_t v : s.mouseButton) w.S32(v);
  for (const auto& d : s.mouseDown) w.Bytes(d, kIOButtonCount);
  for (const auto& d : s.mouseReleased) w.Bytes(d, kIOButtonCount);
  for (const auto& d : s.mousePressed) w.Bytes(d, kIOButtonCount);
  w.Bytes(s.wheelUp, kIODeviceCount);
  w.Bytes(s.wheelDown, kIODeviceCount);
  w.S32(s.cursorX);
  w.S32(s.cursorY);
  w.S32(s.windowMouseX);
  w.S32(s.windowMouseY);
}

void InputLog_DecodeIntoStepState(const uint8_t record[kInputLogRecordBytes]) {
  IOStepState& s = IO_StepState();
  RecordReader r(record);
  s.lastChar = r.S32();
  // The text runs to its terminator, at most kKeyboardStringMax characters.
  s.text.length = kKeyboardStringMax;
  for (int32_t i = 0; i <= kKeyboardStringMax; ++i) {
    const uint32_t c = uint32_t(r.S32());
    if (i < kKeyboardStringMax) s.text.chars[i] = c;
    if (c == 0 && s.text.length == kKeyboardStringMax && i < kKeyboardStringMax) s.text.length = i;
  }
  s.text.chars[s.text.length] = 0;
  s.lastKey = r.S32();
  s.key = r.S32();
  r.Flags(s.keys.down, kIOKeyCount);
  r.Flags(s.keys.released, kIOKeyCount);
  r.Flags(s.keys.pressed, kIOKeyCount);
  for (int32_t& v : s.mouseLastButton) v = r.S32();
  for (int32_t& v : s.mouseButton) v = r.S32();
  for (auto& d : s.mouseDown) r.Flags(d, kIOButtonCount);
  for (auto& d : s.mouseReleased) r.Flags(d, kIOButtonCount);
  for (auto& d : s.mousePressed) r.Flags(d, kIOButtonCount);
  r.Flags(s.wheelUp, kIODeviceCount);
  r.Flags(s.wheelDown, kIODeviceCount);
  s.cursorX = r.S32();
  s.cursorY = r.S32();
  s.windowMouseX = r.S32();
  s.windowMouseY = r.S32();
}

bool InputLog_Open(const char* path, bool playback) {
  InputLog_Close();
  if (!path || !*path) return false;
  // A regular file only, never waited on (a FIFO's open waits for its other end).
  g_file = plat::Fs_OpenRegularFile(path, playback ? "rb" : "w+b");
  if (!g_file) {
    DebugConsole().Output("Unable to open input log %s (%s)\n", path, strerror(errno));
    return false;
  }
  std::setvbuf(g_file, nullptr, _IONBF, 0);
  g_playback = playback;
  return true;
}

void InputLog_Close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
  g_playback = false;
}

bool InputLog_Playing() { return g_file && g_playback; }
bool InputLog_Recording() { return g_file && !g_playback; }

void InputLog_PlayFrame() {
  if (!InputLog_Playing()) return;
  uint8_t record[kInputLogRecordBytes];
  if (std::fread(record, 1, sizeof record, g_file) != sizeof record) return;
  InputLog_DecodeIntoStepState(record);
  // The record holds the window mouse but no device positions, and no poll runs to carry it
  // over: the mouse is device 0, as it is when no finger holds the first touch record.
  IOStepState& s = IO_StepState();
  s.deviceX[0] = s.windowMouseX;
  s.deviceY[0] = s.windowMouseY;
}

void InputLog_RecordFrame() {
  if (!InputLog_Recording()) return;
  uint8_t record[kInputLogRecordBytes];
  InputLog_EncodeStepState(record);
  std::fwrite(record, 1, sizeof record, g_file);
  std::fflush(g_file);
}
