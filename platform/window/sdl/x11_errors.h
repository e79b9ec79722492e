// X errors passed over on one display connection while a DroppedErrors stands on it.
//
// Xlib keeps one error handler for the whole process, and its default answer to an error ends the
// process. Swapping a quiet handler in for a while and putting the old one back is not safe once
// two threads do it: the one that puts back last wins, so a stand can lose its handler while it
// still needs it, or leave another's in place for good. A stand here changes nothing global: it
// takes the errors of its own connection where Xlib turns them from the wire into the event it
// hands the handler, whichever thread's request made them, and leaves every other connection's
// errors to the process's handler. Stands may nest and stand on several connections at once, from
// any thread.
#pragma once

struct _XDisplay;  // Xlib's Display

namespace plat::window::x11 {

class DroppedErrors {
 public:
  // Errors that arrive from now on are the stand's; the caller flushes first when the errors of
  // its earlier requests must not be taken.
  explicit DroppedErrors(_XDisplay* display);
  // Flushes, so that the errors of the stand's own requests come back while it stands.
  ~DroppedErrors();
  DroppedErrors(const DroppedErrors&) = delete;
  DroppedErrors& operator=(const DroppedErrors&) = delete;

  // Whether a request on the connection has failed since the stand began (what was asked so far
  // is flushed first).
  bool Dropped();

 private:
  _XDisplay* m_display;
  unsigned long m_droppedBefore;
};

}  // namespace plat::window::x11
