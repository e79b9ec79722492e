// What the runner and the program that shows its message box (box_program/) say to each other,
// over a stream socket that is the program's descriptor kProgramSocket: the runner sends one
// request, and the program answers with records as the box comes up and as it closes. Both ends
// are builds of one source tree on one machine, so numbers go in the machine's own byte order;
// the program still takes nothing it reads on trust (every length is checked against what came).
// Header only: the program links none of the runner's libraries.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace plat::window::box {

// The program's file name, in the folder of the program that shows the box (the runner's, a test
// program's: the build puts them side by side).
inline constexpr const char* kProgramName = "stonewake_message_box";
// The socket's descriptor in the program.
inline constexpr int kProgramSocket = 3;
// What a request may hold: a message box's text is never near this, and the program reads no
// more than this before it refuses.
inline constexpr uint32_t kMaxRequestBytes = 64u << 20;
inline constexpr uint32_t kMaxButtons = 32;

struct Request {
  uint32_t parent = 0;  // the runner's process id: the program ends once that is not its parent
  bool error = false;   // an error's box (else an information box)
  // The X display to show the box on, and the game's window there (the box is its dialog:
  // WM_TRANSIENT_FOR; 0 for none). No display: the program shows SDL's own message box.
  std::string display;
  uint64_t over = 0;
  std::string title, text;
  std::vector<std::string> buttons;  // in order; the first is the default
};

// The program's records: Up once the box's window is on the screen, then Chosen with the index of
// the button chosen (-1: the box was closed without one), or Failed, whose value is the length of
// the text that follows it (the reason, in the system's words), at any point.
enum class Say : uint32_t { Up = 1, Chosen = 2, Failed = 3 };
struct Record {
  Say say = Say::Up;
  int32_t value = 0;
};
inline constexpr uint32_t kMaxReasonBytes = 4096;

namespace wire {
inline void Put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
inline void PutText(std::string& out, const std::string& s) {
  const uint32_t n = uint32_t(s.size());
  Put(out, &n, sizeof n);
  out += s;
}
// Reads from bytes[at..], moving `at`; false past the end.
inline bool Take(const std::string& bytes, size_t& at, void* p, size_t n) {
  if (bytes.size() - at < n) return false;
  memcpy(p, bytes.data() + at, n);
  at += n;
  return true;
}
inline bool TakeText(const std::string& bytes, size_t& at, std::string* s) {
  uint32_t n = 0;
  if (!Take(bytes, at, &n, sizeof n) || bytes.size() - at < n) return false;
  s->assign(bytes, at, n);
  at += n;
  return true;
}
}  // namespace wire

// The request as sent: its length (a 32-bit count of the bytes after it), then its fields.
inline std::string EncodeRequest(const Request& r) {
  std::string body;
  const uint32_t error = r.error ? 1 : 0, buttons = uint32_t(r.buttons.size());
  wire::Put(body, &r.parent, sizeof r.parent);
  wire::Put(body, &error, sizeof error);
  wire::PutText(body, r.display);
  wire::Put(body, &r.over, sizeof r.over);
  wire::PutText(body, r.title);
  wire::PutText(body, r.text);
  wire::Put(body, &buttons, sizeof buttons);
  for (const std::string& b : r.buttons) wire::PutText(body, b);
  std::string out;
  const uint32_t n = uint32_t(body.size());
  wire::Put(out, &n, sizeof n);
  return out + body;
}

// The request's fields from its body (what follows the length); false when the body is not
// exactly one well-formed request.
inline bool DecodeRequest(const std::string& body, Request* r) {
  size_t at = 0;
  uint32_t error = 0, buttons = 0;
  if (!wire::Take(body, at, &r->parent, sizeof r->parent) || !wire::Take(body, at, &error, sizeof error) ||
      !wire::TakeText(body, at, &r->display) || !wire::Take(body, at, &r->over, sizeof r->over) ||
      !wire::TakeText(body, at, &r->title) || !wire::TakeText(body, at, &r->text) ||
      !wire::Take(body, at, &buttons, sizeof buttons) || error > 1 || buttons == 0 || buttons > kMaxButtons)
    return false;
  r->error = error == 1;
  r->buttons.assign(buttons, std::string());
  for (std::string& b : r->buttons)
    if (!wire::TakeText(body, at, &b)) return false;
  return at == body.size();
}

}  // namespace plat::window::box
