// Runtime errors as the code area composes them: the context message, the stack trace of
// generated frames, the exception struct, the error dialog and the unhandled-exception path.
// Error_Report itself is the core's (runtime/core/error_report.h).
#pragma once
#include <cstdarg>
#include <cstdint>
#include <exception>

#include "runtime/core/error_report.h"
#include "runtime/core/value.h"

// Composes the context message and either throws the exception struct (once the variable
// tables exist) or shows and records the error (before that). abort/noThrow as the callers
// pass them (true/false everywhere in this runtime).
void Error_Raise(const char* text, bool abort, bool noThrow);
void Error_SetAndQuit(const char* text, bool abort);
bool Error_ShowDialog(const char* text, bool withChoice);
// A message box with the text, captioned with the window title (start-up failures); the box's
// result, or 0 when no window layer has installed one.
int Error_MessageBox(const char* utf8Text);
// The dialog text of Error_ShowDialog: the underscore line, tabs as seven spaces, each line
// break (CR LF, LF CR, CR CR, LF LF or a single CR or LF) as CR LF. Memory-manager text.
char* Error_LayoutDialogText(const char* text);

// Builds the exception struct into out (frames[i] are memory-manager texts, freed here).
void Exception_CreateStruct(RValue* out, CInstance* self, CInstance* other, const char* message,
                            const char* longMessage, const char* script, int line, char** frames,
                            int frameCount);
// The game's handler or the error text, then the process ends with the exit code. A handler that
// raises an error of its own ends the game with that error's text (exit code 1).
// (Inside metered code, a debugger's watch, the exception goes on to the code's run instead.)
[[noreturn]] void Exception_HandleUnhandled(TdBDLException* e);
// A C++ exception that a builtin or the runtime let out (a standard container or the system heap
// without memory, a thread the system would not start) raised as the runtime error it stands
// for: "Out of memory" for a failed allocation, else "Internal error: " and its text. It throws
// the script exception as Error_Report does (returning only while errors are suppressed), so
// raised where an event still runs it names that event.
void Error_ReportNativeFailure(const std::exception& e);
// Ends the game with an error that reached one of the runner's top-level entry points (the frame,
// the start, the end, the shutdown) or an event's wrapper uncaught, as an event's error does:
// Exception_HandleUnhandled for a script exception, and a C++ exception as the runtime error it
// stands for (Error_ReportNativeFailure). Never returns. Called from inside a catch block:
//   try { ... } catch (...) { Exception_HandleEscaped(std::current_exception()); }
[[noreturn]] void Exception_HandleEscaped(std::exception_ptr escaped);
// Runs `work`; an error that escapes it ends the game (Exception_HandleEscaped).
template <typename Work>
void Exception_RunGuarded(Work&& work) {
  try {
    work();
  } catch (...) {
    Exception_HandleEscaped(std::current_exception());
  }
}
// An "Error" struct for script-visible errors (message from args[0] as text).
void Error_CreateStruct(const char* name, TdObjectBase* prototype, RValue* out, int argc,
                        RValue* args);

// ---- error state ------------------------------------------------------------------------------
bool Error_ErrorHappened();
// The text of the last error shown or recorded by Error_SetAndQuit (null when none).
const char* Error_LastErrorText();
bool Error_AbortInProgress();
// Clears the flags, the last texts and the handler (tests and game restart).
void Error_ResetState();
// The unhandled-exception handler (a method value or undefined); copied in.
void Exception_SetUnhandledHandler(const RValue* handler);
const RValue* Exception_GetUnhandledHandler();

// What the error path reads of the event being run; kept by event dispatch and the room code.
struct ErrorEventContext {
  int32_t eventType;     // -2 room creation code, -1 shader compilation, 100000 time line
  int32_t eventSubtype;  // time-line step for time lines
  int32_t objectIndex;   // time-line index for time lines
  int32_t roomIndex;
  int32_t actionIndex;
  const char* shaderName;
  bool fragmentShader;
};
// Inline, since event dispatch names every event it runs here (main thread only).
inline ErrorEventContext g_errorEventContext = {0, 0, -1, -1, 0, nullptr, false};
inline ErrorEventContext& Error_EventContext() { return g_errorEventContext; }

// Names an event for the error path while in scope (action 0 of `type`/`subtype`; `object` is
// the object index, the time line's for time lines) and gives the enclosing one back however the
// scope ends, a script error unwinding through it included. Only the four fields an event sets
// are kept and put back (the room and shader fields are read only with their own event types):
// four loads and eight stores, and nothing is formatted until an error is raised, since event
// dispatch keeps one around every event it runs.
class ErrorEventScope {
 public:
  ErrorEventScope(int32_t type, int32_t subtype, int32_t object)
      : m_context(Error_EventContext()),
        m_type(m_context.eventType),
        m_subtype(m_context.eventSubtype),
        m_object(m_context.objectIndex),
        m_action(m_context.actionIndex) {
    m_context.eventType = type;
    m_context.eventSubtype = subtype;
    m_context.objectIndex = object;
    m_context.actionIndex = 0;
  }
  ~ErrorEventScope() {
    m_context.eventType = m_type;
    m_context.eventSubtype = m_subtype;
    m_context.objectIndex = m_object;
    m_context.actionIndex = m_action;
  }
  ErrorEventScope(const ErrorEventScope&) = delete;
  ErrorEventScope& operator=(const ErrorEventScope&) = delete;

 private:
  ErrorEventContext& m_context;
  const int32_t m_type, m_subtype, m_object, m_action;
};

// Settings of the error path (command line and game options).
struct ErrorSettings {
  bool headless = false;
  bool noErrors = false;        // -noerrors: no dialogs
  bool allErrorsFatal = false;  // the game option that makes every error abort
};
ErrorSettings& Error_Settings();

// The bytecode location of an error, when a bytecode frame is current (bytecode interpreter).
struct BytecodeErrorLocation {
  bool present;
  bool hasLines;
  const char* codeName;  // the code unit's name
  const char* functionName;  // from the source-line lookup (may be null)
  int32_t line;
  const char* lineText;
};
// (The interpreter fills it through Code_Hooks().bytecodeLocation.)

// The last raised error as composed, kept natively (what the exception struct holds) so that the
// unhandled path can print it even when the exception value is not a struct.
struct RaisedErrorRecord {
  const char* message;
  const char* longMessage;
  const char* script;
  int32_t line;
  int32_t frameCount;
  const char* const* frames;
};
const RaisedErrorRecord* Error_LastRaised();
